// Windows that stay open after Apply (Replace, Easy Fill, the memory manager,
// the advanced import): each Apply is a change of its own, so Ctrl+Z after
// two or three Applies takes back the last one alone, and the ones before it
// stay. Ctrl+Z with the focus on each control of the edit bar takes back the
// last change of the bank, once.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <functional>

#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "exchange/csvfile.h"
#include "tools/easy2.h"
#include "tools/editmenu.h"
#include "tools/vervang.h"

namespace kyv {
namespace apply_undo {
namespace {

using Banks = decltype(State::memdata);

class ApplyUndo : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(1, 1, 0);  // BC796D
        cfg().expert = 1;
        cfg().bandplan = 0;
        State& s = state();
        for (int slot = 1; slot <= 100; ++slot) {
            auto& ch = s.memdata[0][slot];
            ch[fld::kFreq] = QStringLiteral("0150.%1").arg(slot * 25, 4, 10, QChar(u'0'));
            ch[fld::kTag] = QStringLiteral("B1 %1").arg(slot);
            for (int f = fld::kTrunk; f < kFieldCount; ++f) ch[f] = QStringLiteral("0");
            ch[fld::kStep] = QStringLiteral("3");
        }
        s.undo_available = {};
        show_bank(grid());
        click(100, 1);
    }

    // Bank 1 as the table holds it, the grid committed.
    Banks stored() {
        commit_bank(grid());
        return state().memdata;
    }
    // Where bank 1 differs ("" for nowhere).
    static QString differences(const Banks& was, const Banks& now) {
        QStringList out;
        for (int slot = 1; slot <= 100; ++slot)
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                if (was[0][slot][f] != now[0][slot][f])
                    out << QStringLiteral("%1/%2: %3 -> %4").arg(slot).arg(f).arg(was[0][slot][f],
                                                                                  now[0][slot][f]);
        return out.join(u' ');
    }

    struct Window {
        const char* name;
        const char* object;  // the window's object name
        const char* item;    // the main window's menu item that shows it
        // Apply number k (0, 1, 2), with its own channels.
        std::function<void(QDialog&, int k)> apply;
        std::function<void(QDialog&)> close;
    };
    static std::vector<Window> windows() {
        return {
            {"Replace", "vervang", "menu_repl",
             [](QDialog& d, int k) {
                 auto& r = static_cast<Vervang&>(d);
                 r.Text1->setText(QStringLiteral("B1 %1").arg(k + 2));
                 r.Text2->setText(QStringLiteral("R%1").arg(k));
                 r.Command1->click();
             },
             [](QDialog& d) { static_cast<Vervang&>(d).Command2->click(); }},
            {"Easy Fill", "easy2", "tabeasy",
             [](QDialog& d, int k) {
                 auto& e = static_cast<Easy2&>(d);
                 e.Text1->setText(QString::number(10 * k + 1));
                 e.Text2->setText(QString::number(10 * k + 5));
                 e.ef[fld::kTag]->setChecked(true);
                 e.Text3->setText(QStringLiteral("EF%1").arg(k));
                 e.Command5->click();
             },
             [](QDialog& d) { static_cast<Easy2&>(d).Command3->click(); }},
            {"memory manager", "editmenu", "copy_channhels",
             [](QDialog& d, int k) {
                 auto& m = static_cast<EditMenu&>(d);
                 m.Combo1[0]->set_list_index(0);
                 m.Combo1[1]->set_list_index(40 + k);
                 m.Command1->click();
             },
             [](QDialog& d) { static_cast<EditMenu&>(d).Command2->click(); }},
            {"advanced import", "csvfile", "imp_csv",
             [](QDialog& d, int k) {
                 auto& c = static_cast<CsvFile&>(d);
                 QGuiApplication::clipboard()->setText(QStringLiteral("146.%1").arg(k + 1));
                 c.clear_found();
                 c.clear_selected();
                 c.import_from_clipboard();
                 c.move_all_right();
                 c.bank_list()->set_list_index(0);
                 c.start_box()->setText(QString::number(60 + k));
                 c.export_to_table();
             },
             [](QDialog& d) { d.reject(); }},
        };
    }
};

// Two and three Applies, the window closed, Ctrl+Z: the last Apply is
// taken back and the ones before it stay; Ctrl+Z again brings back the same
// (one undo copy per bank).
TEST_F(ApplyUndo, EachApplyIsAChangeOfItsOwn) {
    for (const Window& window : windows()) {
        for (const int applies : {2, 3}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 Applies").arg(QLatin1String(window.name)).arg(applies)
                             .toStdString());
            std::vector<Banks> after;
            ui_.expect_modal(QLatin1String(window.object), [&](QDialog& d) {
                for (int k = 0; k < applies; ++k) {
                    window.apply(d, k);
                    after.push_back(state().memdata);
                }
                window.close(d);
                return 0;
            });
            const Banks start = stored();
            choose(window.item);
            ASSERT_TRUE(ui_.script_done());
            ASSERT_EQ(static_cast<int>(after.size()), applies);
            ASSERT_NE(differences(start, after[0]), QString());
            ASSERT_NE(differences(after[applies - 2], after[applies - 1]), QString());
            EXPECT_EQ(differences(after[applies - 1], stored()), QString());
            key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(differences(after[applies - 2], stored()), QString());
            key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(differences(after[applies - 2], stored()), QString());
            // Back to the start for the next round.
            state().memdata = start;
            show_bank(grid());
        }
    }
}

// A change, then a value picked in the edit bar: Ctrl+Z with the focus on
// each control of the edit bar takes back the pick alone, once.
TEST_F(ApplyUndo, CtrlZFromEveryControlOfTheEditBar) {
    const auto& c = ed().controls();
    std::vector<QWidget*> controls = {c.Text1, c.textcombo, c.combostep, c.ctc, c.offsetcombo};
    if (c.ctc->lineEdit()) controls.push_back(c.ctc->lineEdit());
    for (ListCombo* b : c.bankcombo) controls.push_back(b);
    for (OptionButton* b : c.option3d1) controls.push_back(b);
    for (QAbstractButton* b : c.frame3d2->findChildren<QAbstractButton*>()) controls.push_back(b);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        click(60, 2);
        type(QStringLiteral("OTHER"));
        enter();
        const Banks before = stored();
        click(9, col_of(fld::kDelay));
        w->offsetcombo->set_list_index(3);
        ASSERT_NE(differences(before, stored()), QString());
        press(control, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        EXPECT_EQ(differences(before, stored()), QString());
        press(control, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        EXPECT_EQ(differences(before, stored()), QString());
    }
}

}  // namespace
}  // namespace apply_undo
}  // namespace kyv
