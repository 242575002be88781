// The trunk ID editor as the user edits it: every change of its lines, by a
// key, a double-click, a check box, a toolbar button, a pop-up item or an
// entry box, is one undo step, and Ctrl+Z in the grid takes back exactly the
// last change of the bank shown (also after a look at another bank). An ID
// cell and the "ID:" box take what the bank's notation takes and no more.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QToolButton>
#include <functional>
#include <memory>

#include "trunk/idrules.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/vervangtrunk.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace id_undo {
namespace {

using test::press_key;
using test::type_keys;

class IdEditor : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        State& s = state();
        s.model = ScannerModel::BC785D;
        for (int bank = 0; bank <= 1; ++bank) {
            s.trunk_type[bank] = QStringLiteral("1");  // Motorola Type 2
            for (int slot = 0; slot <= 99; ++slot) {
                s.trunk_id_table[bank][slot] = {
                    QStringLiteral("%1").arg(100 * (bank + 1) + slot, 6, 10, QChar(u'0')),
                    QStringLiteral("UNIT %1").arg(slot), QString::number(slot % 2),
                    QString::number(slot / 2 % 2), QString()};
            }
        }
        s.trunk_id_table[0][20][1] = QStringLiteral("  LEAD");
    }

    static void select(TrTags& d, int row, int col, int row_sel, int col_sel) {
        d.grid1->set_selection(row, col, row_sel, col_sel);
    }
    static void select(TrTags& d, int row, int col) { select(d, row, col, row, col); }
    // The ID lines of the grid (ID, tag, record, beep alert), one text each.
    static QStringList lines(const TrTags& d) {
        QStringList out;
        for (int row = 1; row <= 100; ++row) {
            QStringList cells;
            for (int col = 1; col <= 4; ++col) cells << d.grid1->text_matrix(row, col);
            out << cells.join(u'|');
        }
        return out;
    }
    // Where two sets of lines differ ("" for nowhere).
    static QString differences(const QStringList& was, const QStringList& now) {
        QStringList out;
        for (qsizetype i = 0; i < was.size(); ++i)
            if (was[i] != now[i]) out << QStringLiteral("%1: %2 -> %3").arg(i + 1).arg(was[i], now[i]);
        return out.join(u' ');
    }
    static void undo(TrTags& d) { press_key(d.grid1, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier); }
    static void tool(TrTags& d, const char* name) {
        auto* b = d.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    static void popup(TrTags& d, const char* name) {
        QAction* a = d.pop1->findChild<QAction*>(QLatin1String(name));
        if (!a) {
            for (QAction* item : d.pop1->actions())
                if (item->objectName() == QLatin1String(name)) a = item;
        }
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // The other change: an ID typed into row 2.
    static void type_an_id(TrTags& d) {
        select(d, 2, 1);
        type_keys(d.grid1, QStringLiteral("42"));
        press_key(d.grid1, Qt::Key_Return, QStringLiteral("\r"));
    }

    struct Road {
        const char* name;
        std::function<void(IdEditor&, TrTags&)> change;
    };
    std::vector<Road> roads() {
        return {
            {"an ID typed, Enter",
             [](IdEditor&, TrTags& d) {
                 select(d, 5, 1);
                 type_keys(d.grid1, QStringLiteral("123"));
                 press_key(d.grid1, Qt::Key_Return, QStringLiteral("\r"));
             }},
            {"a tag typed",
             [](IdEditor&, TrTags& d) {
                 select(d, 6, 2);
                 type_keys(d.grid1, QStringLiteral("NEW"));
             }},
            {"Backspace",
             [](IdEditor&, TrTags& d) {
                 select(d, 7, 2);
                 press_key(d.grid1, Qt::Key_Backspace, QStringLiteral("\b"));
             }},
            {"Delete key",
             [](IdEditor&, TrTags& d) {
                 select(d, 8, 1, 9, 2);
                 press_key(d.grid1, Qt::Key_Delete, QStringLiteral("\x7f"));
             }},
            {"double-click on Beep Al.",
             [](IdEditor&, TrTags& d) {
                 select(d, 3, 4);
                 d.grid1->on_dbl_click();
             }},
            {"Record box",
             [](IdEditor&, TrTags& d) {
                 select(d, 4, 1);
                 d.Check1[0]->click();
             }},
            {"Cut", [](IdEditor&, TrTags& d) {
                 select(d, 10, 1, 10, 2);
                 tool(d, "GroupPush3D11");
             }},
            {"Paste", [](IdEditor&, TrTags& d) {
                 QApplication::clipboard()->setText(QStringLiteral("000777\tPASTED"));
                 select(d, 11, 1);
                 tool(d, "GroupPush3D10");
             }},
            {"delete selected area", [](IdEditor&, TrTags& d) {
                 select(d, 12, 1, 12, 2);
                 tool(d, "GroupPush3D2");
             }},
            {"Center Tags", [](IdEditor&, TrTags& d) { tool(d, "Command6"); }},
            {"Align Left", [](IdEditor&, TrTags& d) { tool(d, "Command7"); }},
            {"Move single line down", [](IdEditor&, TrTags& d) {
                 select(d, 15, 1);
                 tool(d, "GroupPush3D33");
             }},
            {"Move single line up", [](IdEditor&, TrTags& d) {
                 select(d, 16, 1);
                 tool(d, "GroupPush3D31");
             }},
            {"Insert single id", [](IdEditor&, TrTags& d) {
                 select(d, 13, 1);
                 tool(d, "GroupPush3D3");
             }},
            {"Remove single id", [](IdEditor&, TrTags& d) {
                 select(d, 14, 1);
                 tool(d, "Command8");
             }},
            {"Sort descending", [](IdEditor&, TrTags& d) { tool(d, "Command14"); }},
            {"Find and Replace", [](IdEditor& t, TrTags& d) {
                 t.ui_.expect_modal(QStringLiteral("vervangtrunk"), [](QDialog& w) {
                     auto& r = static_cast<VervangTrunk&>(w);
                     r.Text1->setText(QStringLiteral("UNIT"));
                     r.Text2->setText(QStringLiteral("CAR"));
                     r.Command1->click();
                     return QDialog::Accepted;
                 });
                 tool(d, "Command9");
             }},
            {"pop-up Cut", [](IdEditor&, TrTags& d) {
                 select(d, 17, 2);
                 popup(d, "mcut");
             }},
            {"pop-up Paste", [](IdEditor&, TrTags& d) {
                 QApplication::clipboard()->setText(QStringLiteral("POP"));
                 select(d, 18, 2);
                 popup(d, "mpaste");
             }},
            {"pop-up Delete", [](IdEditor&, TrTags& d) {
                 select(d, 19, 1);
                 popup(d, "delb");
             }},
            {"ID box", [](IdEditor&, TrTags& d) {
                 select(d, 21, 2);
                 d.Text4->clear();
                 type_keys(d.Text4, QStringLiteral("55"));
                 press_key(d.Text4, Qt::Key_Return, QStringLiteral("\r"));
             }},
            {"Tag box", [](IdEditor&, TrTags& d) {
                 select(d, 22, 1);
                 d.Text5->clear();
                 type_keys(d.Text5, QStringLiteral("BOX"));
                 press_key(d.Text5, Qt::Key_Return, QStringLiteral("\r"));
             }},
        };
    }
};

// For every road: another change, then the road's; Ctrl+Z takes back the
// road's change alone, also after a look at bank 2. The road's change, then
// another: Ctrl+Z takes back the other alone.
TEST_F(IdEditor, CtrlZTakesBackExactlyTheLastChange) {
    for (const Road& road : roads()) {
        for (const bool look_away : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(QLatin1String(road.name),
                                                    look_away ? ", bank 2 looked at" : "")
                             .toStdString());
            TrTags d;
            type_an_id(d);
            const QStringList before = lines(d);
            road.change(*this, d);
            ASSERT_NE(differences(before, lines(d)), QString()) << "the road changed nothing";
            if (look_away) {
                d.SSTab1->set_tab(1);
                d.SSTab1->set_tab(0);
            }
            undo(d);
            EXPECT_EQ(differences(before, lines(d)), QString());
            EXPECT_TRUE(ui_.script_done());
        }
        SCOPED_TRACE(QStringLiteral("%1, then another change").arg(QLatin1String(road.name)).toStdString());
        TrTags d;
        road.change(*this, d);
        const QStringList after_road = lines(d);
        type_an_id(d);
        undo(d);
        EXPECT_EQ(differences(after_road, lines(d)), QString());
        EXPECT_TRUE(ui_.script_done());
    }
}

// An ID typed on row 2, then a double-click on "Beep Al." of row 3: Ctrl+Z
// clears the mark and keeps the ID. The sort's own undo button is a change
// Ctrl+Z takes back as well.
TEST_F(IdEditor, TheDoubleClickAndTheSortUndoAreChangesOfTheirOwn) {
    TrTags d;
    type_an_id(d);
    ASSERT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000042"));
    select(d, 3, 4);
    const QString mark = d.grid1->text();
    d.grid1->on_dbl_click();
    ASSERT_NE(d.grid1->text(), mark);
    undo(d);
    EXPECT_EQ(d.grid1->text_matrix(3, 4), mark);
    EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000042"));

    tool(d, "Command14");
    const QStringList sorted = lines(d);
    tool(d, "Command10");
    EXPECT_NE(lines(d), sorted);
    undo(d);
    EXPECT_EQ(differences(sorted, lines(d)), QString());
}

// Each trunk type's ID at its notation's limit and one key past it, in an ID
// cell and in the "ID:" box: the key past it is refused with a sound, and
// Enter takes the ID in its notation. A character the notation lacks is
// refused the same way.
TEST_F(IdEditor, IdCellsAndTheIdBoxTakeTheNotationsLength) {
    const struct {
        const char* type;
        const char* id;     // at the limit
        const char* taken;  // as Enter leaves it
    } cases[] = {
        {"1", "065535", "065535"}, {"3", "i12345", "712345"}, {"4", "765535", "765535"},
        {"5", "7", "000007"},      {"2", "100-01", "100-01"}, {"2", "i65536", "i65536"},
        {"6", "15-157", "15-157"}, {"7", "2047", "2047"},     {"8", "120254", "120254"},
        {"0", "12345678", "12345678"}, {"9", "1.23i456", "1.23i456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2").arg(QLatin1String(c.type), QLatin1String(c.id)).toStdString());
        state().trunk_type[0] = QLatin1String(c.type);
        TrTags d;
        const int max = id_notation(QLatin1String(c.type)).max_length;
        // The grid: the first key starts new text (row 1 held an ID).
        select(d, 1, 1);
        type_keys(d.grid1, QLatin1String(c.id));
        const int beeps = ui_.beeps;
        if (QLatin1String(c.id).size() == max) {
            type_keys(d.grid1, QStringLiteral("1"));
            EXPECT_EQ(ui_.beeps, beeps + 1);
        }
        EXPECT_EQ(d.grid1->text_matrix(1, 1), QLatin1String(c.id));
        press_key(d.grid1, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(d.grid1->text_matrix(1, 1), QLatin1String(c.taken));
        EXPECT_EQ(d.grid1->row(), 2);
        // The box: the same length, and Enter writes the row's ID.
        d.Text4->clear();
        type_keys(d.Text4, QLatin1String(c.id));
        const int box_beeps = ui_.beeps;
        if (QLatin1String(c.id).size() == max) {
            type_keys(d.Text4, QStringLiteral("1"));
            EXPECT_EQ(ui_.beeps, box_beeps + 1);
        }
        EXPECT_EQ(d.Text4->text(), QLatin1String(c.id));
        press_key(d.Text4, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(d.grid1->text_matrix(2, 1), QLatin1String(c.taken));
        if (QLatin1String(c.type) == QLatin1String("1")) {
            // No "-", no "." and no letter but "i" in a Motorola Type 2 ID.
            select(d, 3, 1);
            const int before = ui_.beeps;
            type_keys(d.grid1, QStringLiteral("-.a"));
            EXPECT_EQ(ui_.beeps, before + 3);
            EXPECT_EQ(d.grid1->text_matrix(3, 1), QStringLiteral("000103"));
        }
        EXPECT_TRUE(ui_.script_done());
    }
}

// An entry the notation cannot take is refused with the allowed forms,
// never stored as "0" or as another ID: at Enter in a cell or the box it
// stays as typed, marked, named in the status line (no box takes the keys
// typed after it); where the grid is stored (Ok, a change of tab) an ID the
// user brought in (typed, pasted) keeps the bank, with a message.
TEST_F(IdEditor, AnIdTheNotationCannotTakeIsRefusedWithItsForms) {
    TrTags d;
    const QString form = trunk_legend(QStringLiteral("1"))->format;
    select(d, 1, 1);
    type_keys(d.grid1, QStringLiteral("765536"));
    press_key(d.grid1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d.grid1->text_matrix(1, 1), QStringLiteral("765536"));
    EXPECT_EQ(d.grid1->cell_note(1, 1), id_refusal(QStringLiteral("1"), QStringLiteral("765536")));
    EXPECT_TRUE(d.status_line->text().contains(form));
    EXPECT_EQ(d.grid1->row(), 2);
    // Mended (Backspace edits the text in place), it is taken.
    press_key(d.grid1, Qt::Key_Up, QString());
    press_key(d.grid1, Qt::Key_Backspace, QStringLiteral("\b"));
    type_keys(d.grid1, QStringLiteral("5"));
    press_key(d.grid1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d.grid1->text_matrix(1, 1), QStringLiteral("765535"));
    EXPECT_TRUE(d.grid1->cell_note(1, 1).isEmpty());

    // The box takes six characters of "123456789012"; 123456 is no ID of
    // the system: it goes into the row as typed, marked; mended in the box,
    // it is taken.
    d.Text4->clear();
    type_keys(d.Text4, QStringLiteral("123456789012"));
    EXPECT_EQ(d.Text4->text(), QStringLiteral("123456"));
    press_key(d.Text4, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("123456"));
    EXPECT_FALSE(d.grid1->cell_note(2, 1).isEmpty());
    EXPECT_TRUE(ui_.prompts.empty());
    d.Text4->clear();
    type_keys(d.Text4, QStringLiteral("102"));
    press_key(d.Text4, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000102"));

    // Pasted: Ok and another tab keep the window and the bank, the cursor
    // on the ID to mend.
    QApplication::clipboard()->setText(QStringLiteral("99999"));
    select(d, 40, 1);
    press_key(d.grid1, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    select(d, 1, 2);
    ui_.expect_message(form);
    d.Command4->click();
    EXPECT_FALSE(d.unloaded());
    EXPECT_EQ(d.grid1->row(), 40);
    ui_.expect_message(form);
    d.SSTab1->set_tab(1);
    EXPECT_EQ(d.SSTab1->tab(), 0);
    EXPECT_EQ(d.shown_tab(), 0);
    EXPECT_EQ(d.grid1->text_matrix(40, 1), QStringLiteral("99999"));
    EXPECT_TRUE(ui_.script_done());
    // Mended, the window stores it.
    d.grid1->set_text_matrix(40, 1, QStringLiteral("9999"));
    d.Command4->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(state().trunk_id_table[0][table_slot_of_row(40)][0], QStringLiteral("009999"));
}

}  // namespace
}  // namespace id_undo
}  // namespace kyv
