// Easy Fill from the main window over two banks: each bank it changed keeps
// its channels as they were as its undo copy, so Ctrl+Z in each brings it
// back, not an older state.
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "tools/easy2.h"

namespace kyv {
namespace {

class EasyFillUndo : public test::EditorWindowTest {
  protected:
    // Banks 1 and 2 hold channels of their own.
    void fill_banks() {
        State& s = state();
        for (int bank = 0; bank <= 1; ++bank) {
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[bank][slot][fld::kFreq] =
                    QStringLiteral("0%1.%2").arg(150 + bank).arg(slot * 25, 4, 10, QChar(u'0'));
                s.memdata[bank][slot][fld::kTag] = QStringLiteral("B%1 %2").arg(bank + 1).arg(slot);
            }
        }
        hooks().show_bank();
    }
    // Tag "EF" into every channel of banks 1 and 2, with Apply, then Ok.
    void fill_two_banks() {
        ui_.expect_modal(QStringLiteral("easy2"), [](QDialog& d) {
            auto& easy = static_cast<Easy2&>(d);
            easy.Text1->setText(QStringLiteral("1"));
            easy.Text2->setText(QStringLiteral("200"));
            easy.ef[2]->setChecked(true);
            easy.Text3->setText(QStringLiteral("EF"));
            easy.Command5->click();
            easy.Command4->click();
            return d.result();
        });
        choose("tabeasy");
        ASSERT_TRUE(ui_.script_done());
        ASSERT_EQ(state().memdata[1][100][fld::kTag], QStringLiteral("EF"));
    }
    // The channels of `bank` that differ from `before` ("" for none).
    template <typename Table>
    static QString changed_channels(const Table& before, int bank) {
        QStringList out;
        for (int slot = 1; slot <= 100; ++slot)
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                if (state().memdata[bank][slot][f] != before[bank][slot][f])
                    out << QStringLiteral("%1/%2: %3").arg(slot).arg(f).arg(state().memdata[bank][slot][f]);
        return out.join(u' ');
    }
};

TEST_F(EasyFillUndo, CtrlZInEachBankBringsItBack) {
    start_model(1, 1, 0);  // BC796D
    State& s = state();
    fill_banks();
    // An older undo copy of bank 2, which Ctrl+Z must not bring back.
    for (int slot = 1; slot <= 100; ++slot) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) s.undo_bank[1][slot][f] = s.memdata[1][slot][f];
        s.undo_bank[1][slot][fld::kTag] = QStringLiteral("OLD");
    }
    s.undo_available[1] = 1;
    const auto before = s.memdata;

    fill_two_banks();
    EXPECT_EQ(s.memdata[0][1][fld::kTag], QStringLiteral("EF"));
    EXPECT_EQ(s.memdata[1][100][fld::kTag], QStringLiteral("EF"));
    EXPECT_EQ(grid().text_matrix(1, 2), QStringLiteral("EF"));

    key(Qt::Key_Z, Qt::ControlModifier);
    hooks().commit_bank();
    EXPECT_EQ(changed_channels(before, 0), QString());
    w->tabbed1->set_tab(1);
    ASSERT_EQ(s.current_bank, 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    hooks().commit_bank();
    EXPECT_EQ(changed_channels(before, 1), QString());
    EXPECT_EQ(s.memdata[1][5][fld::kTag], QStringLiteral("B2 5"));
}

// Easy Fill over banks 1 and 2, then the banks looked at with the tabs'
// keys (Right to bank 2, Left back): Ctrl+Z in bank 2 takes the fill back
// there, and Ctrl+Z back in bank 1 takes back bank 1's last change (the
// fill, or a tag typed after it): looking at bank 2 kept bank 1's copy.
TEST_F(EasyFillUndo, LookingAtTheOtherBankKeepsEachBanksUndo) {
    start_model(1, 1, 0);  // BC796D
    w->show();
    QApplication::setActiveWindow(w);
    for (const bool typed_after : {false, true}) {
        SCOPED_TRACE(typed_after ? "a tag typed after the fill" : "the fill last");
        w->tabbed1->set_tab(0);
        fill_banks();
        state().undo_available = {};
        const auto before = state().memdata;
        fill_two_banks();
        hooks().commit_bank();
        const auto after_fill = state().memdata;
        if (typed_after) {
            click(60, 2);
            type(QStringLiteral("TYPED"));
            enter();
        }
        w->tabbed1->setFocus(Qt::TabFocusReason);
        press(w->tabbed1, Qt::Key_Right);
        ASSERT_EQ(state().current_bank, 1);
        key(Qt::Key_Z, Qt::ControlModifier);
        hooks().commit_bank();
        EXPECT_EQ(changed_channels(before, 1), QString());
        press(w->tabbed1, Qt::Key_Left);
        ASSERT_EQ(state().current_bank, 0);
        EXPECT_TRUE(w->action(QStringLiteral("tabundo"))->isEnabled());
        key(Qt::Key_Z, Qt::ControlModifier);
        hooks().commit_bank();
        EXPECT_EQ(changed_channels(typed_after ? after_fill : before, 0), QString());
    }
}

}  // namespace
}  // namespace kyv
