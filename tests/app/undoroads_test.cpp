// Ctrl+Z takes back exactly the last change of the bank shown, whatever
// road the change took: typing, a paste, Fill Down, Fill Series, the channel
// shifts, a pick in the edit bar, a double-click, the Delete keys, Clear
// Selected Lines, an import (Easy Fill over two banks: easyfillundo_test).
// Another change before or after it is one of its own; looking at another
// bank in between takes nothing out of reach.
#include <QClipboard>
#include <QGuiApplication>
#include <functional>

#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "exchange/bankimport.h"
#include "memory/memfile.h"

namespace kyv {
namespace undo_roads {
namespace {

using Banks = decltype(State::memdata);
using Comments = decltype(State::memcomment);

class UndoRoads : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(1, 1, 0);  // BC796D
        cfg().expert = 1;      // no "Are you sure?" between the keys
        cfg().bandplan = 0;
        State& s = state();
        for (int bank = 0; bank <= 1; ++bank) {
            for (int slot = 1; slot <= 100; ++slot) {
                auto& ch = s.memdata[bank][slot];
                ch[fld::kFreq] = QStringLiteral("0%1.%2").arg(150 + bank).arg(slot * 25, 4, 10, QChar(u'0'));
                ch[fld::kTag] = QStringLiteral("B%1 %2").arg(bank + 1).arg(slot);
                for (int f = fld::kTrunk; f < kFieldCount; ++f) ch[f] = QStringLiteral("0");
                ch[fld::kStep] = QStringLiteral("3");
            }
        }
        s.memdata[0][5][fld::kTag] = QStringLiteral("UNIT7");
        start_banks_ = s.memdata;
        start_comments_ = s.memcomment;
        // The file an import reads: bank 1 of it holds other channels.
        for (int slot = 1; slot <= 100; ++slot)
            s.memdata[0][slot][fld::kFreq] = QStringLiteral("0460.%1").arg(slot * 25, 4, 10, QChar(u'0'));
        import_file_ = temp_path(QStringLiteral("import.mem"));
        ASSERT_TRUE(write_memfile(import_file_));
        fresh();
    }

    // The banks as they stood at the start, no undo copy, bank 1 shown.
    void fresh() {
        State& s = state();
        if (s.current_bank != 0) w->tabbed1->set_tab(0);
        s.memdata = start_banks_;
        s.memcomment = start_comments_;
        s.undo_available = {};
        show_bank(grid());
        click(100, 1);
    }

    struct Stored {
        Banks banks;
        Comments comments;
    };
    // What the tables hold, the grid committed.
    Stored stored() {
        commit_bank(grid());
        return {state().memdata, state().memcomment};
    }
    // Where `now` differs from `was` in bank `bank` ("" for nowhere).
    static QString differences(const Stored& was, const Stored& now, int bank) {
        QStringList out;
        for (int slot = 1; slot <= 100; ++slot) {
            for (int f = fld::kFreq; f < kFieldCount; ++f) {
                if (was.banks[bank][slot][f] != now.banks[bank][slot][f])
                    out << QStringLiteral("%1/%2: %3 -> %4")
                               .arg(slot)
                               .arg(f)
                               .arg(was.banks[bank][slot][f], now.banks[bank][slot][f]);
            }
            if (was.comments[bank][slot] != now.comments[bank][slot])
                out << QStringLiteral("%1: comment").arg(slot);
        }
        return out.join(u' ');
    }

    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void look_at_bank_2_and_back() {
        w->tabbed1->set_tab(1);
        w->tabbed1->set_tab(0);
    }

    // The other change: a tag typed into channel 60.
    void type_a_tag() {
        click(60, 2);
        type(QStringLiteral("OTHER"));
        enter();
    }

    struct Road {
        const char* name;
        std::function<void(UndoRoads&)> change;
    };
    std::vector<Road> roads() {
        const int tag = col_of(fld::kTag);
        return {
            {"typing", [](UndoRoads& t) {
                 t.click(5, 1);
                 t.type(QStringLiteral("155.2"));
                 t.enter();
             }},
            {"paste", [](UndoRoads& t) {
                 t.select(1, 1, 2, state().grid_cols);
                 t.choose("tab_copy");
                 t.select(10, 1);
                 t.choose("tab_paste");
             }},
            {"Fill Down", [tag](UndoRoads& t) {
                 t.select(3, tag, 6, tag);
                 t.choose("menu_fd");
             }},
            {"Fill Series", [tag](UndoRoads& t) {
                 t.click(5, tag);
                 t.key(Qt::Key_Down, Qt::ShiftModifier);
                 t.key(Qt::Key_Down, Qt::ShiftModifier);
                 t.key(Qt::Key_T, Qt::ControlModifier);
             }},
            {"Ctrl+D", [](UndoRoads& t) {
                 t.click(8, 1);
                 t.key(Qt::Key_D, Qt::ControlModifier);
             }},
            {"Ctrl+U", [](UndoRoads& t) {
                 t.click(8, 1);
                 t.key(Qt::Key_U, Qt::ControlModifier);
             }},
            {"edit-bar pick", [](UndoRoads& t) {
                 t.click(9, t.col_of(fld::kDelay));
                 t.w->offsetcombo->set_list_index(3);
             }},
            {"double-click", [](UndoRoads& t) { t.double_click(11, t.col_of(fld::kTrunk)); }},
            {"Delete", [](UndoRoads& t) {
                 t.select(12, 1, 13, 2);
                 t.key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
             }},
            {"Clear Selected Lines", [](UndoRoads& t) {
                 t.select(14, 1, 15, 1);
                 t.choose("memtab_delline");
             }},
            {"import", [](UndoRoads& t) {
                 t.ui_.expect_file(t.import_file_)
                     .expect_modal(QStringLiteral("i2cpart"), [](QDialog& d) {
                         auto& i = static_cast<BankImportDialog&>(d);
                         i.target_option(0)->click();
                         i.apply_button()->click();
                         i.ok_button()->click();
                         return d.result();
                     })
                     .expect_message(QStringLiteral("Bank is not empty!"), Answer::Yes);
                 t.choose("imp_ic2");
                 EXPECT_TRUE(t.ui_.script_done());
             }},
        };
    }

    Banks start_banks_;
    Comments start_comments_;
    QString import_file_;
};

// For every road: another change, then the road's; Ctrl+Z takes back the
// road's change alone, also after a look at bank 2. The road's change, then
// another; Ctrl+Z takes back the other alone.
TEST_F(UndoRoads, CtrlZTakesBackExactlyTheLastChange) {
    for (const Road& road : roads()) {
        for (const bool look_away : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(QLatin1String(road.name),
                                                    look_away ? ", bank 2 looked at" : "")
                             .toStdString());
            fresh();
            type_a_tag();
            const Stored before = stored();
            road.change(*this);
            ASSERT_NE(differences(before, stored(), 0), QString()) << "the road changed nothing";
            if (look_away) look_at_bank_2_and_back();
            const Stored bank_2 = stored();
            undo();
            EXPECT_EQ(differences(before, stored(), 0), QString());
            EXPECT_EQ(differences(bank_2, stored(), 1), QString());
        }
        SCOPED_TRACE(QStringLiteral("%1, then another change").arg(QLatin1String(road.name)).toStdString());
        fresh();
        road.change(*this);
        const Stored after_road = stored();
        type_a_tag();
        undo();
        EXPECT_EQ(differences(after_road, stored(), 0), QString());
    }
}

// Tag UNIT7 typed on channel 5, two lines selected below it, Ctrl+T: UNIT8,
// UNIT9; Ctrl+Z brings back the two tags the series wrote over and keeps
// UNIT7 as typed.
TEST_F(UndoRoads, FillSeriesIsAChangeOfItsOwn) {
    click(5, 2);
    type(QStringLiteral("UNIT7"));
    enter();
    click(5, 2);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(cell(6, fld::kTag), QStringLiteral("UNIT8"));
    EXPECT_EQ(cell(7, fld::kTag), QStringLiteral("UNIT9"));
    undo();
    EXPECT_EQ(cell(5, fld::kTag), QStringLiteral("UNIT7"));
    EXPECT_EQ(cell(6, fld::kTag), QStringLiteral("B1 6"));
    EXPECT_EQ(cell(7, fld::kTag), QStringLiteral("B1 7"));
}

}  // namespace
}  // namespace undo_roads
}  // namespace kyv
