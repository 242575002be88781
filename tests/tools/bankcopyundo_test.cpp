// Ctrl+Z after Copy/Move/Swap Memory Banks, on every road to the bank
// window (the Edit menu, the trunk ID editor, the trunk settings window),
// with every action and with and without the trunk settings, the trunk IDs
// and the frequencies: the banks the Apply changed come back whole, their
// channels, trunk IDs, scan-list tags, trunk type, trunk settings, fleet
// map and tag as they were, each bank by the Ctrl+Z of the window the user
// is in (the ID editor's for what it shows, the main window's for the bank
// it shows); banks the Apply left alone keep their last change.
#include <QAction>
#include <QDialog>

#include "app/commands.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "support/channels.h"
#include "tools/editmenu.h"
#include "trunk/trtags.h"
#include "trunk/trunkconfig.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace bank_copy_undo {
namespace {

enum class Road { EditMenu, IdEditor, SettingsWindow };

// What banks hold beside the settings of the program.
struct Banks {
    decltype(State::memdata) memdata;
    decltype(State::memcomment) memcomment;
    decltype(State::bank_tags) bank_tags;
    decltype(State::trunk_type) trunk_type;
    decltype(State::trunk_id_table) trunk_id_table;
    decltype(State::list_tags) list_tags;
    decltype(State::trunk_bank_settings) trunk_bank_settings;
    decltype(State::fleetmap_table) fleetmap_table;
    static Banks now() {
        const State& s = state();
        return {s.memdata,        s.memcomment, s.bank_tags,           s.trunk_type,
                s.trunk_id_table, s.list_tags,  s.trunk_bank_settings, s.fleetmap_table};
    }
};

// The parts of `a` and `b` that differ, named, for banks 1 and 2.
QStringList differences(const Banks& a, const Banks& b) {
    QStringList out;
    for (int bank = 0; bank <= 1; ++bank) {
        const QString at = QStringLiteral("Bank %1 ").arg(bank + 1);
        for (int slot = 1; slot <= 100; ++slot)
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                if (a.memdata[bank][slot][f] != b.memdata[bank][slot][f])
                    out << at + QStringLiteral("channel %1 field %2: \"%3\" / \"%4\"")
                                    .arg(slot)
                                    .arg(f)
                                    .arg(a.memdata[bank][slot][f], b.memdata[bank][slot][f]);
        if (a.bank_tags[bank] != b.bank_tags[bank]) out << at + QStringLiteral("tag");
        if (a.trunk_type[bank] != b.trunk_type[bank])
            out << at + QStringLiteral("trunk type \"%1\" / \"%2\"")
                            .arg(a.trunk_type[bank], b.trunk_type[bank]);
        if (a.trunk_id_table[bank] != b.trunk_id_table[bank]) out << at + QStringLiteral("IDs");
        for (int l = 0; l <= 10; ++l)
            if (a.list_tags[bank][l] != b.list_tags[bank][l])
                out << at + QStringLiteral("scan-list %1 tag \"%2\" / \"%3\"")
                                .arg(l + 1)
                                .arg(a.list_tags[bank][l], b.list_tags[bank][l]);
        if (a.trunk_bank_settings[bank] != b.trunk_bank_settings[bank])
            out << at + QStringLiteral("trunk settings");
        if (a.fleetmap_table[bank] != b.fleetmap_table[bank]) out << at + QStringLiteral("fleet map");
    }
    return out;
}

class BankCopyUndo : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(1, 1, 0);
        ui_.answer_all_messages(Answer::Ok);
    }

    // Banks 1 and 2 with channels, trunk systems of two types, IDs each type
    // takes, scan-list tags, settings, fleet maps and tags of their own.
    void fill() {
        State& s = state();
        const char* const types[] = {"1", "6"};
        const char* const ids[] = {"000100", "05-153"};
        for (int bank = 0; bank <= 1; ++bank) {
            const QString type = QLatin1String(types[bank]);
            s.trunk_type[bank] = type;
            s.bank_tags[bank] = QStringLiteral("TAG %1").arg(bank + 1);
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[bank][slot] =
                    test::channel_of({{fld::kChanNo, ""}, {fld::kFreq, ""}, {fld::kTag, ""}});
                s.memdata[bank][slot][fld::kFreq] = QStringLiteral("0");
            }
            for (int slot = 1; slot <= 4 + bank; ++slot)
                s.memdata[bank][slot] = test::channel_of(
                    {{fld::kChanNo, ""},
                     {fld::kFreq, QStringLiteral("0%1.%2")
                                      .arg(146 + 300 * bank)
                                      .arg(slot * 1250, 4, 10, QChar(u'0'))},
                     {fld::kTag, QStringLiteral("B%1 CH%2").arg(bank + 1).arg(slot)},
                     {fld::kRecord785, "1"},
                     {fld::kDelay, "2"},
                     {fld::kBeep, "1"},
                     {fld::kPlDpl, QString::number(slot)},
                     {fld::kAtten, "1"},
                     {fld::kMode, QString::number(bank * 2)},
                     {fld::kStep, "3"}});
            for (int slot = 1; slot <= 6; ++slot)
                s.trunk_id_table[bank][slot] = {QLatin1String(ids[bank]),
                                                QStringLiteral("UNIT %1").arg(slot), "0", "1", ""};
            for (int l = 0; l < 10; ++l)
                s.list_tags[bank][l] = QStringLiteral("LIST %1-%2").arg(bank + 1).arg(l + 1);
            for (int i = 0; i < 10; ++i) s.trunk_bank_settings[bank][i] = QString::number((i + bank) % 2);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 8; ++i)
                    s.fleetmap_table[bank][c][i] = QString::number((c + i + bank) % 5);
        }
        w->tabbed1->set_tab(0);
        show_bank(grid());
        // The trunk tables as the ID editor keeps them (its Ok writes the
        // flags of the empty entries of each bank it showed).
        ui_.expect_modal(QStringLiteral("trtags"), [](QDialog& d) {
            auto& ids = static_cast<TrTags&>(d);
            for (int bank : {1, 0}) ids.SSTab1->set_tab(bank);
            ids.Command4->click();
            return d.result();
        });
        run_command(*w, QStringLiteral("mnu_idlist"));
        ASSERT_TRUE(ui_.script_done());
        s.datachanged = 0;
    }

    // The bank window as it opens: `ticks` (frequencies, trunk IDs, trunk
    // settings) set, `action` chosen, bank 1 onto bank 2, Ok.
    static void apply(QDialog& d, const std::array<bool, 3>& ticks, int action) {
        auto& m = static_cast<EditMenu&>(d);
        ASSERT_TRUE(m.bank_mode());
        for (int k = 0; k < 3; ++k)
            if (m.check3d2[k]->isChecked() != ticks[k]) m.check3d2[k]->click();
        m.option3d1[action]->set_value(true);
        m.Combo1[0]->set_list_index(0);
        m.Combo1[1]->set_list_index(1);
        m.Command3->click();
    }

    // Ctrl+Z in the main window on each of `banks`.
    void undo_in_main_window(const std::vector<int>& banks) {
        for (int bank : banks) {
            w->tabbed1->set_tab(bank);
            grid().setFocus();
            key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        }
    }
};

TEST_F(BankCopyUndo, CtrlZTakesBackTheBanksWholeOnEveryRoad) {
    const char* const road_names[] = {"the Edit menu", "the trunk ID editor",
                                      "the trunk settings window"};
    const char* const action_names[] = {"Copy", "Move", "Swap"};
    for (const Road road : {Road::EditMenu, Road::IdEditor, Road::SettingsWindow}) {
        for (int action = 0; action < 3; ++action) {
            // Every set of ticks but none: frequencies, trunk IDs, trunk settings.
            for (int set = 1; set < 8; ++set) {
                const std::array<bool, 3> ticks{(set & 1) != 0, (set & 2) != 0, (set & 4) != 0};
                SCOPED_TRACE(QStringLiteral("%1, %2, frequencies %3, IDs %4, settings %5")
                                 .arg(QLatin1String(road_names[static_cast<int>(road)]),
                                      QLatin1String(action_names[action]))
                                 .arg(ticks[0])
                                 .arg(ticks[1])
                                 .arg(ticks[2])
                                 .toStdString());
                ASSERT_NO_FATAL_FAILURE(fill());
                const Banks before = Banks::now();
                // The banks the action changes: the target, and the source
                // but for a copy.
                std::vector<int> changed = {1};
                if (action != 0) changed.push_back(0);
                switch (road) {
                    case Road::EditMenu:
                        ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& d) {
                            apply(d, ticks, action);
                            return d.result();
                        });
                        run_command(*w, QStringLiteral("swapbanks"));
                        ASSERT_TRUE(ui_.script_done());
                        ASSERT_FALSE(differences(before, Banks::now()).isEmpty());
                        undo_in_main_window(changed);
                        break;
                    case Road::IdEditor:
                        ui_.expect_modal(QStringLiteral("trtags"), [&](QDialog& d) {
                            auto& ids = static_cast<TrTags&>(d);
                            ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& m) {
                                apply(m, ticks, action);
                                return m.result();
                            });
                            ids.Command2->click();
                            // The editor's Ctrl+Z on each bank it shows.
                            QAction* undo = ids.findChild<QAction*>(QStringLiteral("undo"));
                            EXPECT_NE(undo, nullptr);
                            for (int bank : changed) {
                                ids.SSTab1->set_tab(bank);
                                if (undo) undo->trigger();
                            }
                            ids.Command4->click();  // Ok
                            return d.result();
                        });
                        run_command(*w, QStringLiteral("mnu_idlist"));
                        ASSERT_TRUE(ui_.script_done());
                        // The channels are the main window's to take back.
                        if (ticks[0]) undo_in_main_window(changed);
                        break;
                    case Road::SettingsWindow:
                        ui_.expect_modal(QStringLiteral("trunkconfig"), [&](QDialog& d) {
                            auto& settings = static_cast<TrunkConfig&>(d);
                            ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& m) {
                                apply(m, ticks, action);
                                return m.result();
                            });
                            settings.Command9->click();
                            settings.Command2->click();  // Close
                            return d.result();
                        });
                        run_command(*w, QStringLiteral("trunkset"));
                        ASSERT_TRUE(ui_.script_done());
                        undo_in_main_window(changed);
                        break;
                }
                const Banks after = Banks::now();
                const QStringList diff = differences(before, after);
                EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
            }
        }
    }
}

// A change of a bank's trunk data by a road that keeps no undo copy (the
// trunk settings window's type list) after the bank copy stays: Ctrl+Z takes
// back what the copy did and still holds, the channels, and not the type
// the user chose since.
TEST_F(BankCopyUndo, CtrlZLeavesALaterChangeOfTheTrunkData) {
    ASSERT_NO_FATAL_FAILURE(fill());
    const Banks before = Banks::now();
    ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& d) {
        apply(d, {true, true, true}, 0);
        return d.result();
    });
    run_command(*w, QStringLiteral("swapbanks"));
    ASSERT_EQ(state().trunk_type[1], QStringLiteral("1"));
    state().trunk_type[1] = QStringLiteral("8");
    undo_in_main_window({1});
    const Banks after = Banks::now();
    EXPECT_EQ(after.trunk_type[1], QStringLiteral("8"));
    EXPECT_EQ(after.trunk_id_table[1], before.trunk_id_table[1]);
    EXPECT_EQ(after.fleetmap_table[1], before.fleetmap_table[1]);
    EXPECT_EQ(after.bank_tags[1], before.bank_tags[1]);
    for (int slot = 1; slot <= 100; ++slot)
        for (int f = fld::kFreq; f < kFieldCount; ++f)
            EXPECT_EQ(after.memdata[1][slot][f], before.memdata[1][slot][f]) << slot << " " << f;
}

}  // namespace
}  // namespace bank_copy_undo
}  // namespace kyv
