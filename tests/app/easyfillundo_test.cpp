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
    for (int bank = 0; bank <= 1; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) {
            s.memdata[bank][slot][fld::kFreq] =
                QStringLiteral("0%1.%2").arg(150 + bank).arg(slot * 25, 4, 10, QChar(u'0'));
            s.memdata[bank][slot][fld::kTag] = QStringLiteral("B%1 %2").arg(bank + 1).arg(slot);
        }
    }
    hooks().show_bank();
    // An older undo copy of bank 2, which Ctrl+Z must not bring back.
    for (int slot = 1; slot <= 100; ++slot) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) s.undo_bank[1][slot][f] = s.memdata[1][slot][f];
        s.undo_bank[1][slot][fld::kTag] = QStringLiteral("OLD");
    }
    s.undo_available[1] = 1;
    const auto before = s.memdata;

    // Tag "EF" into every channel of banks 1 and 2, with Apply, then Ok.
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

}  // namespace
}  // namespace kyv
