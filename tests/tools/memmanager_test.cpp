/*
 * Tests the memory manager's copy, move and swap of channels, of whole banks and of their trunk
 * data, and the window that drives them in channel mode and in bank mode. The fixture fills every
 * table with values that spell out where they were stored, for example "3:4.110" for field 3 of
 * trunk ID entry 110 of bank 4, so any value that lands in the wrong place shows where it came
 * from. Each operation is checked for what it moves and for what it must leave alone. The last
 * test opens the bank mode from the two trunk editors through hooks and counts the hook calls.
 */
#include "tools/memmanager.h"

#include "tools/editmenu.h"
#include "tools/toolcommands.h"
#include "tools/tools_fixture.h"
#include "trunk/trtags.h"
#include "trunk/trunkconfig.h"
#include "trunk/trunkdata.h"

namespace kyv {
namespace {

// Every test starts from the tables fill_tables writes; tests that loop over cases call it again
// so each case starts from the same values.
class MemManagerTest : public test::ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        fill_tables();
    }
    static void fill_tables() {
        fill_channels();
        State& s = state();
        // Twelve bank tags, 0 to 11; index 11 lies past the Dummy bank and is only checked for
        // staying as it was.
        for (int b = 0; b <= 11; ++b) s.bank_tags[b] = QStringLiteral("Tag %1").arg(b);
        // Banks 0 to 10, the tenth index being the Dummy bank, each with its own trunk IDs, list
        // tags, settings, fleet maps and type.
        for (int b = 0; b <= 10; ++b) {
            for (int k = 0; k <= 110; ++k) {
                for (int f = 0; f <= 4; ++f)
                    s.trunk_id_table[b][k][f] = QStringLiteral("%1:%2.%3").arg(f).arg(b).arg(k);
            }
            for (int l = 0; l <= 10; ++l)
                s.list_tags[b][l] = QStringLiteral("L%1.%2").arg(b).arg(l);
            for (int i = 0; i <= 10; ++i)
                s.trunk_bank_settings[b][i] = QStringLiteral("S%1.%2").arg(b).arg(i);
            for (int c = 0; c < 3; ++c) {
                for (int i = 0; i < 8; ++i)
                    s.fleetmap_table[b][c][i] = QStringLiteral("F%1.%2.%3").arg(b).arg(c).arg(i);
            }
            // Bank 10 gets type "0", the same as bank 0, so a swap of those two leaves both types
            // at "0".
            s.trunk_type[b] = QString::number(b % 10);
        }
        // Only banks 0 to 9 get a priority channel, 100 * b + 7, so bank 3 holds 307.
        for (int b = 0; b <= 9; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 7);
    }
    // Everything of a bank that a bank operation must leave alone.
    static QString untouched(int b) {
        const State& s = state();
        QStringList out;
        // Slots 0, 101, 102 and 111 lie outside channels 1 to 100; a bank operation must not touch
        // them, unlike the channel swap, which passes through slot 101.
        for (int slot : {0, 101, 102, 111}) out << s.memdata[b][slot][1] << s.memdata[b][slot][5];
        // Field 0 and the comment stay with their slot when frequencies travel.
        for (int slot = 1; slot <= 100; ++slot)
            out << s.memdata[b][slot][0] << s.memcomment[b][slot];
        // std::min maps the Dummy bank 10 onto priority entry 9, the last one fill_tables sets.
        out << s.trunk_bank_settings[b][10] << QString::number(s.priority_channel[std::min(b, 9)]);
        return out.join(u'|');
    }
};

TEST_F(MemManagerTest, ListEntriesStandForTheirChannelsAndBanks) {
    State& s = state();
    s.current_bank = 2;
    s.memdata[2][5][fld::kFreq] = QStringLiteral("Empty");  // tag kept, listed "Empty"
    // A cleared frequency is listed "Empty" as well, and its tag is left out.
    s.memdata[2][6][fld::kFreq].clear();
    // A frequency stored in another form is listed as the grid shows it.
    s.memdata[2][7][fld::kFreq] = QStringLiteral("146.52345");
    s.memdata[2][8][fld::kFreq] = QStringLiteral("155.5");
    // Entries of the current bank are numbered 100 * bank + slot, so bank 2 lists 201 to 300.
    const QStringList current = manager_current_bank_entries();
    ASSERT_EQ(current.size(), 100);
    EXPECT_EQ(current[0], QStringLiteral("201 : 0102.0001 - T 2.1"));
    EXPECT_EQ(current[4], QStringLiteral("205 : Empty"));
    EXPECT_EQ(current[5], QStringLiteral("206 : Empty"));
    EXPECT_EQ(current[6], QStringLiteral("207 : 0146.5234 - T 2.7"));
    EXPECT_EQ(current[7], QStringLiteral("208 : 0155.5000 - T 2.8"));
    EXPECT_EQ(current[99], QStringLiteral("300 : 0102.0100 - T 2.100"));

    // Banks 0 to 9 show as "Bank 1" to "Bank 10" and the Dummy bank shows as "Dummy", numbered on
    // from 1001.
    const QStringList all = manager_all_banks_entries();
    ASSERT_EQ(all.size(), 1100);
    EXPECT_EQ(all[0], QStringLiteral("Bank 1 - 1 : 0100.0001 - T 0.1"));
    EXPECT_EQ(all[999], QStringLiteral("Bank 10 - 1000 : 0109.0100 - T 9.100"));
    EXPECT_EQ(all[1000], QStringLiteral("Dummy - 1001 : 0110.0001 - T 10.1"));
    EXPECT_EQ(all[204], QStringLiteral("Bank 3 - 205 : Empty"));
    // An index i in the all-banks list stands for bank i / 100 and slot i % 100 + 1: 999 gives
    // bank 9, slot 100, and 1000 gives bank 10, slot 1.
    EXPECT_EQ(channel_of_entry(ChannelScope::AllBanks, 999).bank, 9);
    EXPECT_EQ(channel_of_entry(ChannelScope::AllBanks, 999).slot, 100);
    EXPECT_EQ(channel_of_entry(ChannelScope::AllBanks, 1000).bank, 10);
    EXPECT_EQ(channel_of_entry(ChannelScope::AllBanks, 1000).slot, 1);
    EXPECT_EQ(channel_of_entry(ChannelScope::CurrentBank, 4).slot, 5);

    // A bank whose every frequency is "0" gets the suffix "  -  EMPTY"; any other bank ends in a
    // single blank.
    for (int slot = 1; slot <= 100; ++slot) s.memdata[3][slot][fld::kFreq] = QStringLiteral("0");
    const QStringList banks = manager_bank_entries();
    ASSERT_EQ(banks.size(), 11);
    EXPECT_EQ(banks[0], QStringLiteral("1: Tag 0 "));
    EXPECT_EQ(banks[3], QStringLiteral("4: Tag 3  -  EMPTY"));
    EXPECT_EQ(banks[9], QStringLiteral("10: Tag 9 "));
    EXPECT_EQ(banks[10], QStringLiteral("Dummy: Tag 10 "));
}

TEST_F(MemManagerTest, ChannelsCopyMoveAndSwap) {
    struct Case {
        const char* name;
        ManagerAction action;
        ChannelPlace source, target;
        QString source_after, target_after;
        ChannelPlace scratch;  // slot 101 that the swap passed through
    };
    // Copy keeps the source, move leaves it emptied and swap exchanges the two; a swap across
    // banks passes through slot 101 of the target's bank.
    const Case cases[] = {
        {"copy", ManagerAction::Copy, {1, 3}, {1, 9}, original(1, 3), original(1, 3), {}},
        {"move", ManagerAction::Move, {1, 3}, {1, 9}, emptied(), original(1, 3), {}},
        {"swap in a bank",
         ManagerAction::Swap,
         {1, 3},
         {1, 9},
         original(1, 9),
         original(1, 3),
         {1, 101}},
        {"swap across banks",
         ManagerAction::Swap,
         {0, 100},
         {10, 1},
         original(10, 1),
         original(0, 100),
         {10, 101}},
        {"move into the Dummy bank",
         ManagerAction::Move,
         {9, 100},
         {10, 100},
         emptied(),
         original(9, 100),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fill_channels undoes the previous case, including the slot-101 scratch of a swap.
        fill_channels();
        copy_channel(c.action, c.source, c.target);
        EXPECT_EQ(fields(c.source.bank, c.source.slot), c.source_after);
        EXPECT_EQ(fields(c.target.bank, c.target.slot), c.target_after);
        // Field 0 and the comments stay with their slots.
        EXPECT_EQ(state().memdata[c.source.bank][c.source.slot][0],
                  QStringLiteral("0 %1.%2").arg(c.source.bank).arg(c.source.slot));
        EXPECT_EQ(state().memcomment[c.target.bank][c.target.slot],
                  QStringLiteral("c %1.%2").arg(c.target.bank).arg(c.target.slot));
        if (c.action == ManagerAction::Swap) {
            // The scratch slot of the target's bank keeps the former target;
            // the source bank's stays as it was.
            EXPECT_EQ(fields(c.scratch.bank, 101), c.source_after);
            if (c.source.bank != c.target.bank) {
                EXPECT_EQ(fields(c.source.bank, 101), original(c.source.bank, 101));
            }
        } else {
            // Copy and move never touch slot 101 of the target's bank.
            EXPECT_EQ(fields(c.target.bank, 101), original(c.target.bank, 101));
        }
    }
}

TEST_F(MemManagerTest, BankFrequenciesTravelWithOrWithoutTheTag) {
    struct Case {
        const char* name;
        ManagerAction action;
        bool tag;
        QString source_tag, target_tag;
        int source_fields_from;  // -1: emptied
        int target_fields_from;
    };
    // Without the tag the target keeps "Tag 10"; a move with the tag leaves the source tag empty,
    // and a swap with the tag exchanges the two tags.
    const Case cases[] = {
        {"copy", ManagerAction::Copy, false, "Tag 2", "Tag 10", 2, 2},
        {"copy with tag", ManagerAction::Copy, true, "Tag 2", "Tag 2", 2, 2},
        {"move", ManagerAction::Move, false, "Tag 2", "Tag 10", -1, 2},
        {"move with tag", ManagerAction::Move, true, "", "Tag 2", -1, 2},
        {"swap", ManagerAction::Swap, false, "Tag 2", "Tag 10", 10, 2},
        {"swap with tag", ManagerAction::Swap, true, "Tag 10", "Tag 2", 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_tables();
        // Taken before the operation; slots 0 and 101 to 111, field 0, comments, settings item 10
        // and the priority channel must stay unchanged.
        const QString keep2 = untouched(2), keep10 = untouched(10);
        // A copy of the whole tag array, used to check that tags of uninvolved banks stay.
        const auto others = state().bank_tags;
        copy_bank_frequencies(c.action, 2, 10, c.tag);
        EXPECT_EQ(state().bank_tags[2], c.source_tag);
        EXPECT_EQ(state().bank_tags[10], c.target_tag);
        for (int slot : {1, 50, 100}) {
            EXPECT_EQ(fields(2, slot),
                      c.source_fields_from < 0 ? emptied() : original(c.source_fields_from, slot));
            EXPECT_EQ(fields(10, slot), original(c.target_fields_from, slot));
        }
        EXPECT_EQ(untouched(2), keep2);
        EXPECT_EQ(untouched(10), keep10);
        for (int b : {0, 1, 3, 9, 11}) EXPECT_EQ(state().bank_tags[b], others[b]);
        // bank_status gives the suffix the bank list shows: an emptied source reads "  -  EMPTY".
        EXPECT_EQ(bank_status(2),
                  c.source_fields_from < 0 ? QStringLiteral("  -  EMPTY") : QStringLiteral(" "));
    }
}

TEST_F(MemManagerTest, BankTrunkIdsAndSettingsTravelWhole) {
    const State& s = state();
    // const auto makes copies of the arrays, so the later checks compare against the state before
    // any operation.
    const auto ids = s.trunk_id_table;
    const auto lists = s.list_tags;
    const auto settings = s.trunk_bank_settings;
    const auto maps = s.fleetmap_table;
    const auto memory = s.memdata;

    // The swap carries all of trunk ID entries 0 to 110 and the list tags, so entry 110 of bank 4
    // now holds bank 10's "3:10.110".
    copy_bank_trunk_ids(ManagerAction::Swap, 4, 10);
    EXPECT_EQ(s.trunk_id_table[4], ids[10]);  // slot 110 and the Dummy list too
    EXPECT_EQ(s.trunk_id_table[10], ids[4]);
    EXPECT_EQ(s.list_tags[4], lists[10]);
    EXPECT_EQ(s.list_tags[10], lists[4]);
    EXPECT_EQ(s.trunk_id_table[4][110][3], QStringLiteral("3:10.110"));

    // A move leaves every ID field and list tag of the source empty.
    copy_bank_trunk_ids(ManagerAction::Move, 1, 2);
    EXPECT_EQ(s.trunk_id_table[2], ids[1]);
    for (const auto& entry : s.trunk_id_table[1]) {
        for (const QString& f : entry) EXPECT_EQ(f, QString());
    }
    for (const QString& t : s.list_tags[1]) EXPECT_EQ(t, QString());

    copy_bank_trunk_ids(ManagerAction::Copy, 3, 5);
    EXPECT_EQ(s.trunk_id_table[5], ids[3]);
    EXPECT_EQ(s.trunk_id_table[3], ids[3]);

    // A settings swap exchanges fleet maps, types and settings items 0 to 9; item 10 stays with
    // its bank.
    copy_bank_trunk_settings(ManagerAction::Swap, 6, 7);
    EXPECT_EQ(s.fleetmap_table[6], maps[7]);
    EXPECT_EQ(s.fleetmap_table[7], maps[6]);
    EXPECT_EQ(s.trunk_type[6], QStringLiteral("7"));
    EXPECT_EQ(s.trunk_type[7], QStringLiteral("6"));
    EXPECT_EQ(s.trunk_bank_settings[6][9], QStringLiteral("S7.9"));
    EXPECT_EQ(s.trunk_bank_settings[6][10], QStringLiteral("S6.10"));  // item 10 stays

    // A move resets the source's type to "0" and empties its fleet map and settings, except item
    // 10.
    copy_bank_trunk_settings(ManagerAction::Move, 8, 10);
    EXPECT_EQ(s.fleetmap_table[10], maps[8]);
    EXPECT_EQ(s.trunk_type[10], QStringLiteral("8"));
    EXPECT_EQ(s.trunk_type[8], QStringLiteral("0"));
    EXPECT_EQ(s.trunk_bank_settings[8][0], QString());
    EXPECT_EQ(s.trunk_bank_settings[8][10], QStringLiteral("S8.10"));
    EXPECT_EQ(s.fleetmap_table[8][2][7], QString());

    copy_bank_trunk_settings(ManagerAction::Copy, 9, 0);
    EXPECT_EQ(s.trunk_bank_settings[0][3], QStringLiteral("S9.3"));
    EXPECT_EQ(s.trunk_type[0], QStringLiteral("9"));
    EXPECT_EQ(s.trunk_type[9], QStringLiteral("9"));

    // No trunk operation touches the channels; equal banks change nothing.
    EXPECT_EQ(s.memdata, memory);
    const auto before = s.trunk_id_table;
    // Source and target the same bank: the move would otherwise empty the bank it fills.
    copy_bank_trunk_ids(ManagerAction::Move, 3, 3);
    EXPECT_EQ(s.trunk_id_table, before);
}

TEST_F(MemManagerTest, ChannelModeWindow) {
    State& s = state();
    s.current_bank = 1;
    EditMenu d;
    // An empty manager_mode opens the channel mode; "Memory Manager1" opens the bank mode.
    EXPECT_FALSE(d.bank_mode());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Memory Data"));
    EXPECT_EQ(d.Label1[0]->text(), QStringLiteral("From"));
    EXPECT_EQ(d.Label1[1]->text(), QStringLiteral("To"));
    EXPECT_FALSE(own_visible(d.frame3d3));
    EXPECT_FALSE(own_visible(d.check3d1));
    // The window opens on the current bank and on Copy.
    EXPECT_TRUE(d.option3d2[0]->value());
    EXPECT_TRUE(d.option3d1[0]->value());
    EXPECT_FALSE(d.Command1->isEnabled());
    // One entry per channel of bank 1; both lists start on the first entry.
    EXPECT_EQ(d.Combo1[0]->list_count(), 100);
    EXPECT_EQ(d.Combo1[1]->list_index(), 0);

    // Equal entries: nothing changes, nothing is said, Apply keeps its state.
    d.option3d1[1]->set_value(true);
    EXPECT_TRUE(d.Command1->isEnabled());
    const auto before = s.memdata;
    d.Command1->click();
    EXPECT_EQ(s.memdata, before);
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_FALSE(d.apply_pending());
    EXPECT_EQ(s.datachanged, 0);
    // Bank-mode boxes mean nothing here.
    d.check3d2[0]->setChecked(false);
    d.check3d1->setChecked(true);

    // Index 2 is channel 103 and index 40 is channel 141.
    d.Combo1[0]->set_list_index(2);
    d.Combo1[1]->set_list_index(40);
    d.Command1->click();
    EXPECT_EQ(fields(1, 41), original(1, 3));
    EXPECT_EQ(fields(1, 3), emptied());
    // Both lists are rebuilt and keep their selections; Apply greys only after a fill that changed
    // data.
    EXPECT_EQ(d.Combo1[0]->list_item(2), QStringLiteral("103 : Empty"));
    EXPECT_EQ(d.Combo1[1]->list_item(40), QStringLiteral("141 : 0101.0003 - T 1.3"));
    EXPECT_EQ(d.Combo1[0]->list_index(), 2);
    EXPECT_EQ(d.Combo1[1]->list_index(), 40);
    EXPECT_FALSE(d.Command1->isEnabled());
    EXPECT_EQ(s.datachanged, 1);
    // The channel mode never stores the tag choice.
    EXPECT_EQ(cfg().copytags, 0);

    // All Banks: 1100 entries from the first; a swap across banks.
    d.option3d2[1]->set_value(true);
    // Switching to all banks lists 1100 entries and resets the selection to the first.
    EXPECT_EQ(d.Combo1[0]->list_count(), 1100);
    EXPECT_EQ(d.Combo1[0]->list_index(), 0);
    d.option3d1[2]->set_value(true);
    // Index 1000 is Dummy slot 1 (channel 1001); index 249 is bank 2, slot 50 (channel 250).
    d.Combo1[0]->set_list_index(1000);
    d.Combo1[1]->set_list_index(249);
    d.Command1->click();
    EXPECT_EQ(fields(10, 1), original(2, 50));
    EXPECT_EQ(fields(2, 50), original(10, 1));
    EXPECT_EQ(d.Combo1[1]->list_item(249), QStringLiteral("Bank 3 - 250 : 0110.0001 - T 10.1"));

    // Ok applies what is pending and closes; after an Apply nothing more.
    d.option3d1[0]->set_value(true);
    // A Copy from bank 0 slot 1 to Dummy slot 100 is pending; Ok applies it before closing.
    d.Combo1[0]->set_list_index(0);
    d.Combo1[1]->set_list_index(1099);
    d.Command3->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(fields(10, 100), original(0, 1));
}

TEST_F(MemManagerTest, BankModeWindow) {
    State& s = state();
    s.manager_mode = QStringLiteral("Memory Manager1");
    // copytags 1 makes the tag box start ticked.
    cfg().copytags = 1;
    {
        EditMenu d;
        EXPECT_TRUE(d.bank_mode());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Memory Banks"));
        EXPECT_EQ(d.Label1[0]->text(), QStringLiteral("&Load Bank:"));
        EXPECT_EQ(d.Label1[1]->text(), QStringLiteral("&Save Bank:"));
        EXPECT_FALSE(own_visible(d.option3d2[0]));
        EXPECT_TRUE(own_visible(d.frame3d3));
        EXPECT_TRUE(d.check3d1->isChecked());
        // Only the frequency box is ticked at the opening.
        EXPECT_TRUE(d.check3d2[0]->isChecked());
        EXPECT_FALSE(d.check3d2[1]->isChecked());
        // Ten banks and the Dummy bank.
        EXPECT_EQ(d.Combo1[0]->list_count(), 11);

        // Equal banks do not store the tag choice.
        d.check3d1->setChecked(false);
        d.option3d1[2]->set_value(true);
        d.Command1->click();
        EXPECT_EQ(cfg().copytags, 1);

        // Swap of everything between bank 1 and the Dummy bank.
        const auto ids = s.trunk_id_table;
        for (QCheckBox* box : d.check3d2) box->setChecked(true);
        d.check3d1->setChecked(true);
        // Target index 10 is the Dummy bank; all three kinds of data are swapped with bank 0, tags
        // included.
        d.Combo1[1]->set_list_index(10);
        d.Command1->click();
        EXPECT_EQ(fields(0, 7), original(10, 7));
        EXPECT_EQ(fields(10, 7), original(0, 7));
        EXPECT_EQ(s.bank_tags[0], QStringLiteral("Tag 10"));
        EXPECT_EQ(s.trunk_id_table[0], ids[10]);
        EXPECT_EQ(s.trunk_type[10], QStringLiteral("0"));
        EXPECT_EQ(s.trunk_type[0], QStringLiteral("0"));  // bank 10's type is "0" (10 % 10)
        EXPECT_EQ(s.fleetmap_table[10][1][1], QStringLiteral("F0.1.1"));
        EXPECT_EQ(d.Combo1[1]->list_item(10), QStringLiteral("Dummy: Tag 0 "));
        EXPECT_EQ(cfg().copytags, 1);
        EXPECT_EQ(s.datachanged, 1);

        // Move of frequencies without the tag: the source is listed empty.
        for (QCheckBox* box : d.check3d2) box->setChecked(false);
        d.check3d2[0]->setChecked(true);
        d.check3d1->setChecked(false);
        d.option3d1[1]->set_value(true);
        d.Combo1[0]->set_list_index(4);
        d.Combo1[1]->set_list_index(5);
        d.Command1->click();
        EXPECT_EQ(d.Combo1[0]->list_item(4), QStringLiteral("5: Tag 4  -  EMPTY"));
        EXPECT_EQ(s.bank_tags[5], QStringLiteral("Tag 5"));
        EXPECT_EQ(cfg().copytags, 0);

        // No box ticked: no table changes, the tag choice is still stored.
        d.check3d2[0]->setChecked(false);
        d.check3d1->setChecked(true);
        d.Combo1[0]->set_list_index(6);
        const auto memory = s.memdata;
        d.Command2->click();  // Cancel leaves what was applied
        EXPECT_TRUE(d.unloaded());
        EXPECT_EQ(s.memdata, memory);
    }
    // The Cancel above did not store the ticked tag box, so the new window reads copytags 0.
    EditMenu again;
    EXPECT_FALSE(again.check3d1->isChecked());  // the last stored choice
    again.check3d1->setChecked(true);
    again.check3d2[0]->setChecked(false);
    again.Combo1[0]->set_list_index(6);
    const auto memory = s.memdata;
    // With no data box ticked, Ok changes no table but still stores the tag choice.
    again.Command3->click();
    EXPECT_EQ(s.memdata, memory);
    EXPECT_EQ(cfg().copytags, 1);
}

// Ok applies only what changed since the last Apply: a move applied once
// more would carry the emptied source over the target.
TEST_F(MemManagerTest, OkAfterAnAppliedMoveAppliesNothingMore) {
    State& s = state();
    s.current_bank = 1;
    // The same move in both modes: in channel mode channel 105 to 161, in bank mode bank 2 to bank
    // 7.
    for (const bool bank_mode : {false, true}) {
        SCOPED_TRACE(bank_mode);
        fill_tables();
        s.manager_mode = bank_mode ? QStringLiteral("Memory Manager1") : QString();
        EditMenu d;
        ASSERT_EQ(d.bank_mode(), bank_mode);
        d.option3d1[1]->set_value(true);  // Move
        // Channel 105 to 161, or bank 3 to bank 8.
        d.Combo1[0]->set_list_index(bank_mode ? 2 : 4);
        d.Combo1[1]->set_list_index(bank_mode ? 7 : 60);
        d.Command1->click();
        // Slot 9 stands for the whole of the moved bank.
        const QString moved = bank_mode ? original(2, 9) : original(1, 5);
        const auto target = [&] { return bank_mode ? fields(7, 9) : fields(1, 61); };
        EXPECT_EQ(target(), moved);
        d.Command3->click();  // Ok
        EXPECT_TRUE(d.unloaded());
        EXPECT_EQ(target(), moved);
    }
}

// The trunk editors' "Copy/Move/Swap Banks" open the bank mode with their
// own kind of data ticked.
TEST_F(MemManagerTest, TrunkEditorsHandTheirBanksToTheBankMode) {
    State& s = state();
    s.model = ScannerModel::BC785D;
    // The trunk editors enable their bank button only while make_bank_manager is set; clearing it
    // at the end disables the button.
    hooks().make_bank_manager = make_bank_manager;
    int committed = 0, redrawn = 0;
    // commit_bank is called before the window opens and show_bank after it closes, as the two
    // counts show.
    hooks().commit_bank = [&] { ++committed; };
    hooks().show_bank = [&] { ++redrawn; };
    {
        TrTags ids;
        ASSERT_TRUE(ids.Command2->isEnabled());
        // The ID editor opens the bank mode with only the trunk ID box ticked; the script moves
        // bank 0's IDs to bank 3 and closes with Ok.
        ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& w) {
            auto& d = static_cast<EditMenu&>(w);
            EXPECT_EQ(s.manager_mode, QStringLiteral("Memory Manager1"));
            EXPECT_TRUE(d.bank_mode());
            EXPECT_FALSE(d.check3d2[0]->isChecked());
            EXPECT_TRUE(d.check3d2[1]->isChecked());
            EXPECT_FALSE(d.check3d2[2]->isChecked());
            EXPECT_EQ(committed, 1);
            d.option3d1[1]->set_value(true);
            d.Combo1[1]->set_list_index(3);
            d.Command3->click();
            return 1;
        });
        // The editor, active for the first time after the window, names the
        // IDs of the fixture its banks' trunk systems cannot take.
        ui_.expect_message(QStringLiteral("These IDs do not fit the trunk system of their bank."));
        ids.Command2->click();
        EXPECT_EQ(redrawn, 1);
        // The editor resets manager_mode when the window closes.
        EXPECT_EQ(s.manager_mode, QStringLiteral("Memory Manager"));
        EXPECT_EQ(s.trunk_id_table[3][5][0], QStringLiteral("0:0.5"));
        EXPECT_EQ(s.trunk_id_table[0][5][0], QString());
        EXPECT_EQ(fields(3, 5), original(3, 5));  // frequencies stayed
    }
    {
        TrunkConfig settings;
        ASSERT_TRUE(settings.Command9->isEnabled());
        // The settings editor ticks only the settings box; the script swaps banks 5 and 6,
        // applies, then cancels.
        ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& w) {
            auto& d = static_cast<EditMenu&>(w);
            EXPECT_FALSE(d.check3d2[0]->isChecked());
            EXPECT_FALSE(d.check3d2[1]->isChecked());
            EXPECT_TRUE(d.check3d2[2]->isChecked());
            d.option3d1[2]->set_value(true);
            d.Combo1[0]->set_list_index(5);
            d.Combo1[1]->set_list_index(6);
            // The types swapped with the settings: the fixture's IDs the new
            // types cannot take are named at the Apply.
            ui_.expect_message(QStringLiteral("The trunk type Edacs Wide cannot take these IDs of "
                                              "Bank 6, the trunk type Motorola Type 2 - VHF those "
                                              "of Bank 7."));
            d.Command1->click();
            EXPECT_TRUE(ui_.script_done());
            d.Command2->click();
            return 0;
        });
        settings.Command9->click();
        // Cancel leaves the applied swap in place.
        EXPECT_EQ(s.trunk_type[5], QStringLiteral("6"));
        EXPECT_EQ(s.trunk_type[6], QStringLiteral("5"));
        EXPECT_EQ(s.fleetmap_table[5][0][0], QStringLiteral("F6.0.0"));
        EXPECT_EQ(redrawn, 2);
    }
    hooks().make_bank_manager = nullptr;
    TrTags ids;
    EXPECT_FALSE(ids.Command2->isEnabled());
}

}  // namespace
}  // namespace kyv
