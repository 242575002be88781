// The Applies of the trunk ID editor's copy windows (Copy/Move/Swap ID's,
// Copy/Move/Swap Banks) change the table at once; Ctrl+Z in the editor takes
// the last Apply of the bank shown back, in the grid and in the table. So
// after any sequence of Applies, Ctrl+Z and bank changes, the table holds
// exactly the Applies still in effect: what the grid shows, kept by Ok and
// by Cancel alike. The Replace window changes only the grid: Cancel drops
// its Applies, Ok keeps those Ctrl+Z left.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <optional>
#include <vector>

#include "tools/editmenu.h"
#include "tools/toolcommands.h"
#include "trunk/editrunk.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/vervangtrunk.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace id_apply_cancel {
namespace {

// One Apply of the ID copy window: items (0 ID's, 1 Lists), banks (0 Active
// Bank, 1 All Banks), action (0 Copy, 1 Move, 2 Swap) and the two pickers'
// items; of the bank window: action and the source and target banks.
struct Apply {
    int items = 0, banks = 0, action = 0, source = 0, target = 0;
};
struct Step {
    enum Kind { IdWindow, BankWindow, Undo, ShowBank } kind;
    std::vector<Apply> applies{};
    int bank = 0;
};

// Banks 1 and 2 as the table holds them: each entry's ID, tag and marks, and
// the ten scan-list tags.
using Banks = std::array<QStringList, 2>;

class IdApplyCancel : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        fill();
    }
    // Banks 1 and 2 of trunk type "1", every entry holding an ID.
    static void fill() {
        State& s = state();
        s.crlf = QStringLiteral("\r\n");
        s.model = ScannerModel::BC785D;
        hooks().make_bank_manager = make_bank_manager;
        for (int bank = 0; bank <= 1; ++bank) {
            s.trunk_type[bank] = QStringLiteral("1");
            for (int slot = 0; slot <= 99; ++slot)
                s.trunk_id_table[bank][slot] = {
                    QStringLiteral("%1").arg(100 * (bank + 1) + slot, 6, 10, QChar(u'0')),
                    QStringLiteral("UNIT %1").arg(100 * (bank + 1) + slot),
                    QString::number(slot % 2), QString::number(slot % 3 == 0 ? 1 : 0), ""};
            for (int l = 0; l < 10; ++l)
                s.list_tags[bank][l] = QStringLiteral("LIST %1.%2").arg(bank + 1).arg(l + 1);
        }
    }
    static QStringList bank_now(int b) {
        QStringList out;
        for (int slot = 0; slot <= 99; ++slot) {
            const auto& e = state().trunk_id_table[b][slot];
            out << QStringLiteral("%1: %2|%3|%4|%5").arg(slot).arg(e[0], e[1], e[2], e[3]);
        }
        for (int l = 0; l < 10; ++l)
            out << QStringLiteral("list %1: %2").arg(l).arg(state().list_tags[b][l]);
        return out;
    }
    static Banks banks_now() { return {bank_now(0), bank_now(1)}; }

    // Ctrl+Z as the user gives it: the window's shortcut.
    static void ctrl_z(TrTags& d) {
        const QKeySequence typed(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
        for (QAction* a : d.findChildren<QAction*>()) {
            if (a->isEnabled() && a->shortcuts().contains(typed)) {
                a->trigger();
                return;
            }
        }
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        QApplication::sendEvent(d.grid1, &e);
    }

    // The steps run in the editor. `expected` follows what the user keeps:
    // each Apply the table as the window leaves it; Ctrl+Z the bank shown as
    // it stood before its last Apply (once; a second Ctrl+Z changes nothing
    // more). After every step the table holds it.
    void run(TrTags& d, const std::vector<Step>& steps, Banks& expected) {
        std::array<std::optional<QStringList>, 2> before_last_apply;
        int shown = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("step %1").arg(i + 1).toStdString());
            const Step& step = steps[i];
            const auto applied = [&] {
                const Banks after = banks_now();
                for (int b = 0; b <= 1; ++b) {
                    if (after[b] == expected[b]) continue;
                    before_last_apply[b] = expected[b];
                    expected[b] = after[b];
                }
            };
            switch (step.kind) {
                case Step::IdWindow:
                    ui_.expect_modal(QStringLiteral("editrunk"), [&](QDialog& w) {
                        auto& e = static_cast<EditTrunk&>(w);
                        for (const Apply& a : step.applies) {
                            e.Option3D2[a.items]->set_value(true);
                            e.Option3D3[a.banks]->set_value(true);
                            e.Option3D1[a.action]->set_value(true);
                            e.Combo1[0]->set_list_index(a.source);
                            e.Combo1[1]->set_list_index(a.target);
                            e.Command1->click();
                            applied();
                        }
                        e.Command2->click();
                        return 0;
                    });
                    d.Command1->click();
                    break;
                case Step::BankWindow:
                    ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& w) {
                        auto& m = static_cast<EditMenu&>(w);
                        EXPECT_TRUE(m.check3d2[1]->isChecked());
                        for (const Apply& a : step.applies) {
                            m.option3d1[a.action]->set_value(true);
                            m.Combo1[0]->set_list_index(a.source);
                            m.Combo1[1]->set_list_index(a.target);
                            m.Command1->click();
                            applied();
                        }
                        m.Command2->click();
                        return 0;
                    });
                    d.Command2->click();
                    break;
                case Step::Undo:
                    ctrl_z(d);
                    if (before_last_apply[shown]) expected[shown] = *before_last_apply[shown];
                    break;
                case Step::ShowBank:
                    d.SSTab1->set_tab(step.bank);
                    shown = step.bank;
                    break;
            }
            ASSERT_TRUE(ui_.script_done());
            EXPECT_EQ(banks_now(), expected);
        }
    }
};

// Sequences of Applies (entries and lists, one bank and all banks, copy,
// move and swap; the ID window and the bank window), Ctrl+Z and bank
// changes; then Cancel, or Ok: the table holds what the user kept.
TEST_F(IdApplyCancel, TheTableKeepsExactlyTheAppliesStillInEffect) {
    using S = Step;
    const Apply copy_1_1_to_1_8{0, 0, 0, 1, 8}, copy_1_2_to_1_9{0, 0, 0, 2, 9};
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"two copies, the second taken back",
         {{S::IdWindow, {copy_1_1_to_1_8, copy_1_2_to_1_9}}, {S::Undo}}},
        {"a move and a swap, Ctrl+Z twice",
         {{S::IdWindow, {{0, 0, 1, 3, 4}, {0, 0, 2, 5, 6}}}, {S::Undo}, {S::Undo}}},
        {"one copy taken back", {{S::IdWindow, {copy_1_1_to_1_8}}, {S::Undo}}},
        {"a list copied with its tag, taken back", {{S::IdWindow, {{1, 0, 0, 0, 1}}}, {S::Undo}}},
        {"a list moved, then a list swapped, the swap taken back",
         {{S::IdWindow, {{1, 0, 1, 2, 3}, {1, 0, 2, 4, 5}}}, {S::Undo}}},
        {"an entry copied into bank 2, taken back there",
         {{S::IdWindow, {{0, 1, 0, 5, 105}}}, {S::Undo}, {S::ShowBank, {}, 1}, {S::Undo}}},
        {"lists swapped between banks, taken back in bank 1 only",
         {{S::IdWindow, {{1, 1, 2, 0, 11}}}, {S::Undo}, {S::ShowBank, {}, 1}}},
        {"two windows, the second's Apply taken back",
         {{S::IdWindow, {copy_1_1_to_1_8}}, {S::IdWindow, {copy_1_2_to_1_9}}, {S::Undo}}},
        {"taken back, then another Apply",
         {{S::IdWindow, {copy_1_1_to_1_8}}, {S::Undo}, {S::IdWindow, {{0, 0, 1, 7, 17}}}}},
        {"bank 1 copied onto bank 2, taken back there",
         {{S::BankWindow, {{0, 0, 0, 0, 1}}}, {S::ShowBank, {}, 1}, {S::Undo}}},
        {"banks swapped, taken back in bank 1 only",
         {{S::BankWindow, {{0, 0, 2, 0, 1}}}, {S::Undo}, {S::ShowBank, {}, 1}}},
        {"bank 2 moved onto bank 1 and an entry copied, both taken back",
         {{S::BankWindow, {{0, 0, 1, 1, 0}}},
          {S::IdWindow, {{0, 0, 0, 11, 12}}},
          {S::Undo},
          {S::ShowBank, {}, 1},
          {S::Undo}}},
    };
    for (const Case& c : cases) {
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(
                (QLatin1String(c.name) + QLatin1String(ok ? ", Ok" : ", Cancel")).toStdString());
            reset_state();
            fill();
            Banks expected = banks_now();
            TrTags d;
            run(d, c.steps, expected);
            ui_.answer_all_messages(Answer::Yes);
            (ok ? d.Command4 : d.Command11)->click();
            EXPECT_TRUE(d.unloaded());
            EXPECT_EQ(banks_now(), expected);
            ui_.answer_all_messages(Answer::Ok);
        }
    }
}

// As the user found it: Copy 1-1 to 1-8, Apply, 1-2 to 1-9, Apply, close
// the window, Ctrl+Z, Cancel and lose the changes: the file holds 1-8 as
// copied and 1-9 as it was.
TEST_F(IdApplyCancel, AnApplyTakenBackStaysTakenBackAfterCancel) {
    {
        TrTags d;
        ui_.expect_modal(QStringLiteral("editrunk"), [](QDialog& w) {
            auto& e = static_cast<EditTrunk&>(w);
            for (const auto& [from, to] : {std::pair{1, 8}, std::pair{2, 9}}) {
                e.Combo1[0]->set_list_index(from);
                e.Combo1[1]->set_list_index(to);
                e.Command1->click();
            }
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QApplication::sendEvent(e.Combo1[1], &esc);
            EXPECT_TRUE(e.unloaded());
            return 0;
        });
        d.Command1->click();
        ASSERT_TRUE(ui_.script_done());
        ctrl_z(d);
        EXPECT_EQ(d.grid1->text_matrix(9, 1), QStringLiteral("000109"));
        ui_.expect_message(QStringLiteral("Close it and lose them?"), Answer::Yes);
        d.Command11->click();
        EXPECT_TRUE(ui_.script_done());
    }
    EXPECT_EQ(memfile_lines(QStringLiteral("TD8")).value(0),
              QStringLiteral("TD8 ,\"000101\",\"UNIT 101\",\"0\",\"0\",\"\""));
    EXPECT_EQ(memfile_lines(QStringLiteral("TD9")).value(0),
              QStringLiteral("TD9 ,\"000109\",\"UNIT 109\",\"1\",\"1\",\"\""));
}

// The Replace window changes the grid alone: two Applies, Ctrl+Z; Cancel
// leaves the table as it was, Ok keeps the first Apply.
TEST_F(IdApplyCancel, ReplaceAppliesReachTheTableOnlyByOk) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "Ok" : "Cancel");
        reset_state();
        fill();
        const Banks start = banks_now();
        TrTags d;
        ui_.expect_modal(QStringLiteral("vervangtrunk"), [](QDialog& w) {
            auto& r = static_cast<VervangTrunk&>(w);
            for (const char* find : {"UNIT 10", "UNIT 12"}) {
                r.Text1->setText(QLatin1String(find));
                r.Text2->setText(QStringLiteral("CAR"));
                r.Command1->click();
            }
            r.Command2->click();
            return 0;
        });
        d.findChild<QToolButton*>(QStringLiteral("Command9"))->click();
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(banks_now(), start);
        ctrl_z(d);
        ui_.answer_all_messages(Answer::Yes);
        (ok ? d.Command4 : d.Command11)->click();
        ui_.answer_all_messages(Answer::Ok);
        if (!ok) {
            EXPECT_EQ(banks_now(), start);
            continue;
        }
        // "UNIT 101" .. "UNIT 109" became "CAR1" .. "CAR9"; "UNIT 12x" stay.
        EXPECT_EQ(state().trunk_id_table[0][1][1], QStringLiteral("CAR1"));
        EXPECT_EQ(state().trunk_id_table[0][0][1], QStringLiteral("CAR0"));
        EXPECT_EQ(state().trunk_id_table[0][21][1], QStringLiteral("UNIT 121"));
    }
}

}  // namespace
}  // namespace id_apply_cancel
}  // namespace kyv
