/*
 * Tests the trunk ID copy, move and swap helpers and the window that uses them. SetUp writes every
 * entry's own bank and slot into its ID and tag, so any result shows where an entry came from.
 * editrunk_items builds picker texts for entries or lists, in one bank or all. editrunk_apply
 * takes the same picker indexes plus the Active Bank and changes trunk_id_table and list_tags.
 * EditTrunk shows those texts and makes those changes on Apply or Ok.
 */
#include "trunk/editrunk.h"

#include "trunk/trunk_fixture.h"

namespace kyv {
namespace {

class EditTrunkTest : public test::TrunkTest {
  protected:
    // Slot 110 is filled too, so a swap that passes through it leaves a visible trace.
    void SetUp() override {
        TrunkTest::SetUp();
        // Every entry holds its own place: ID "b.s", tag "T b.s", flags "1"
        // / "0" by slot parity.
        for (int b = 0; b <= 10; ++b) {
            for (int s = 0; s <= 110; ++s) {
                auto& e = state().trunk_id_table[b][s];
                // Flags follow slot parity: slot 1 gives "10x" and slot 2 gives "01x". The tests
                // check that these stay put when IDs travel.
                e = {QStringLiteral("%1.%2").arg(b).arg(s), QStringLiteral("T %1.%2").arg(b).arg(s),
                     QString::number(s % 2), QString::number(1 - s % 2), QStringLiteral("x")};
            }
            for (int l = 0; l <= 10; ++l)
                state().list_tags[b][l] = QStringLiteral("L%1.%2").arg(b).arg(l);
        }
    }
    QString id(int b, int s) const { return state().trunk_id_table[b][s][0]; }
    QString tag(int b, int s) const { return state().trunk_id_table[b][s][1]; }
    QString flags(int b, int s) const {
        const auto& e = state().trunk_id_table[b][s];
        return e[2] + e[3] + e[4];
    }
};

TEST_F(EditTrunkTest, PickerEntriesStandForTheirPlaces) {
    // In Active Bank mode an item's index is its slot. Its text is "list - position : ID - tag",
    // with list = slot / 10 + 1 and position = slot % 10, so slot 13 gives "2 - 3".
    const QStringList active = editrunk_items(EditItems::Ids, EditBanks::Active, 2);
    ASSERT_EQ(active.size(), 110);
    EXPECT_EQ(active[0], QStringLiteral("1 - 0 : 2.0 - T 2.0"));
    EXPECT_EQ(active[13], QStringLiteral("2 - 3 : 2.13 - T 2.13"));
    EXPECT_EQ(active[105], QStringLiteral("11 - 5 : 2.105 - T 2.105"));
    const QStringList all = editrunk_items(EditItems::Ids, EditBanks::All, 2);
    // In All Banks mode item i is slot i % 100 of bank i / 100, shown one higher. So item 250 is
    // slot 50 of bank index 2.
    ASSERT_EQ(all.size(), 1000);
    EXPECT_EQ(all[250], QStringLiteral("Bank 3: 6 - 0 : 2.50 - T 2.50"));
    EXPECT_EQ(all[999], QStringLiteral("Bank 10: 10 - 9 : 9.99 - T 9.99"));
    const QStringList lists = editrunk_items(EditItems::Lists, EditBanks::Active, 4);
    // Active Bank lists ten lists plus Dummy, while All Banks lists only ten per bank; item 57 is
    // list 7 of bank index 5.
    ASSERT_EQ(lists.size(), 11);
    EXPECT_EQ(lists[0], QStringLiteral("1: L4.0"));
    EXPECT_EQ(lists[10], QStringLiteral("Dummy: L4.10"));
    const QStringList all_lists = editrunk_items(EditItems::Lists, EditBanks::All, 4);
    ASSERT_EQ(all_lists.size(), 100);
    EXPECT_EQ(all_lists[57], QStringLiteral("Bank 6: L5.7"));
    // An empty slot still has its entry.
    state().trunk_id_table[0][1][0].clear();
    state().trunk_id_table[0][1][1].clear();
    EXPECT_EQ(editrunk_items(EditItems::Ids, EditBanks::Active, 0)[1],
              QStringLiteral("1 - 1 :  - "));
}

TEST_F(EditTrunkTest, EntriesCopyMoveAndSwapWithoutTheirFlags) {
    // A copy writes only ID and tag: slot 2 keeps its own flags "01x", and the source is
    // unchanged.
    editrunk_apply(EditItems::Ids, EditBanks::Active, EditAction::Copy, 1, 2, 3);
    EXPECT_EQ(id(3, 2), QStringLiteral("3.1"));
    EXPECT_EQ(tag(3, 2), QStringLiteral("T 3.1"));
    EXPECT_EQ(flags(3, 2), QStringLiteral("01x"));
    EXPECT_EQ(id(3, 1), QStringLiteral("3.1"));

    editrunk_apply(EditItems::Ids, EditBanks::Active, EditAction::Move, 5, 6, 3);
    EXPECT_EQ(id(3, 6), QStringLiteral("3.5"));
    // A move clears the source's ID and tag but leaves its flags.
    EXPECT_EQ(id(3, 5), QString());
    EXPECT_EQ(tag(3, 5), QString());
    EXPECT_EQ(flags(3, 5), QStringLiteral("10x"));

    editrunk_apply(EditItems::Ids, EditBanks::Active, EditAction::Swap, 7, 108, 3);
    EXPECT_EQ(id(3, 7), QStringLiteral("3.108"));
    EXPECT_EQ(id(3, 108), QStringLiteral("3.7"));
    EXPECT_EQ(id(3, 110), QStringLiteral("3.108"));  // the swap passed through slot 110
    EXPECT_EQ(flags(3, 7), QStringLiteral("10x"));

    // All Banks: item 250 is bank 3 slot 50, item 999 bank 10 slot 99.
    editrunk_apply(EditItems::Ids, EditBanks::All, EditAction::Swap, 250, 999, 0);
    EXPECT_EQ(id(2, 50), QStringLiteral("9.99"));
    EXPECT_EQ(id(9, 99), QStringLiteral("2.50"));
    // The pass-through slot is in the target's bank: slot 110 of bank 9 now holds "9.99".
    EXPECT_EQ(id(9, 110), QStringLiteral("9.99"));

    // The same item for both changes nothing.
    const auto before = state().trunk_id_table;
    editrunk_apply(EditItems::Ids, EditBanks::All, EditAction::Move, 17, 17, 0);
    EXPECT_EQ(state().trunk_id_table, before);
}

TEST_F(EditTrunkTest, ListsTravelWithTheirTagsOnlyWithinTheBank) {
    // List n covers slots 10n..10n+9. Moving list 1 to list 4 takes slots 10..19 to 40..49. It
    // carries the list tag and leaves a single space in the tag's old place.
    editrunk_apply(EditItems::Lists, EditBanks::Active, EditAction::Move, 1, 4, 2);
    for (int e = 0; e < 10; ++e) {
        EXPECT_EQ(id(2, 40 + e), QStringLiteral("2.%1").arg(10 + e));
        EXPECT_EQ(id(2, 10 + e), QString());
        EXPECT_EQ(flags(2, 10 + e), QStringLiteral("%1%2x").arg(e % 2).arg(1 - e % 2));
    }
    EXPECT_EQ(state().list_tags[2][4], QStringLiteral("L2.1"));
    EXPECT_EQ(state().list_tags[2][1], QStringLiteral(" "));

    editrunk_apply(EditItems::Lists, EditBanks::Active, EditAction::Swap, 10, 0, 2);
    // List 10 covers slots 100..109, so swapping it with list 0 puts "2.100" into slot 0 and "2.9"
    // into slot 109.
    EXPECT_EQ(id(2, 0), QStringLiteral("2.100"));
    EXPECT_EQ(id(2, 109), QStringLiteral("2.9"));
    EXPECT_EQ(state().list_tags[2][0], QStringLiteral("L2.10"));
    EXPECT_EQ(state().list_tags[2][10], QStringLiteral("L2.0"));

    editrunk_apply(EditItems::Lists, EditBanks::Active, EditAction::Copy, 5, 6, 2);
    EXPECT_EQ(id(2, 60), QStringLiteral("2.50"));
    EXPECT_EQ(id(2, 50), QStringLiteral("2.50"));
    EXPECT_EQ(state().list_tags[2][6], QStringLiteral("L2.5"));

    // All Banks: item 57 is bank 6 list 8; no list tag changes.
    const auto tags_before = state().list_tags;
    // Slots 30..39 of bank 0 pair in order with slots 70..79 of bank 5, so slot 39 trades with
    // slot 79.
    editrunk_apply(EditItems::Lists, EditBanks::All, EditAction::Swap, 57, 3, 0);
    EXPECT_EQ(id(0, 30), QStringLiteral("5.70"));
    EXPECT_EQ(id(5, 79), QStringLiteral("0.39"));
    editrunk_apply(EditItems::Lists, EditBanks::All, EditAction::Move, 11, 99, 0);
    // Item 11 covers slots 10..19 of bank 1 and item 99 covers slots 90..99 of bank 9, so slot 15
    // lands in slot 95.
    EXPECT_EQ(id(9, 95), QStringLiteral("1.15"));
    EXPECT_EQ(id(1, 15), QString());
    EXPECT_EQ(state().list_tags, tags_before);
}

TEST_F(EditTrunkTest, WindowAppliesAndRefreshesItsPickers) {
    // The move below changes bank 1's slots, the bank given here.
    EditTrunk d(1);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Trunk ID's"));
    // Apply stays disabled until a choice changes; choosing Move enables it.
    EXPECT_FALSE(d.Command1->isEnabled());
    EXPECT_EQ(d.Combo1[0]->list_index(), 0);
    EXPECT_EQ(d.Combo1[1]->list_index(), 0);
    // Same item: nothing changes, Apply stays enabled, nothing is pending.
    d.Option3D1[1]->set_value(true);
    EXPECT_TRUE(d.Command1->isEnabled());
    d.Command1->click();
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_FALSE(d.apply_pending());

    d.Combo1[0]->set_list_index(3);
    d.Combo1[1]->set_list_index(4);
    d.Command1->click();
    EXPECT_EQ(id(1, 4), QStringLiteral("1.3"));
    EXPECT_EQ(id(1, 3), QString());
    // After a real Apply the button is disabled again and the pickers keep their indexes. Their
    // texts are rebuilt, so item 4 now shows the moved entry.
    EXPECT_FALSE(d.Command1->isEnabled());
    EXPECT_EQ(d.Combo1[0]->list_index(), 3);
    EXPECT_EQ(d.Combo1[1]->list_index(), 4);
    EXPECT_EQ(d.Combo1[1]->list_item(4), QStringLiteral("1 - 4 : 1.3 - T 1.3"));
    EXPECT_EQ(state().datachanged, 1);

    // A change of choices refills the pickers and selects the first item.
    d.Option3D3[1]->set_value(true);
    // Option3D3 picks the banks and Option3D2 the items: All Banks gives 1000 ID items, and
    // switching to Lists gives 100.
    EXPECT_EQ(d.Combo1[0]->list_count(), 1000);
    EXPECT_EQ(d.Combo1[0]->list_index(), 0);
    d.Option3D2[1]->set_value(true);
    EXPECT_EQ(d.Combo1[1]->list_count(), 100);

    // Ok applies what is pending.
    d.Option3D1[0]->set_value(true);
    d.Combo1[0]->set_list_index(12);  // bank 2 list 3
    d.Combo1[1]->set_list_index(0);   // bank 1 list 1
    d.Command3->click();
    EXPECT_TRUE(d.unloaded());
    // Slots 20..29 of bank index 1 are copied onto slots 0..9 of bank index 0, so slot 5 gets
    // "1.25".
    EXPECT_EQ(id(0, 5), QStringLiteral("1.25"));
}

}  // namespace
}  // namespace kyv
