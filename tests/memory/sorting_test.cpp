/*
 * Tests the bank sorting routines sort_all and sort_alld on the shared program state. The fixture
 * fills every slot of bank 2 with an empty channel whose tag and comment name the slot. Each test
 * then places frequencies and tags in chosen slots and sets sort_from/sort_to. It checks where
 * channels, comments and field 0 end up afterwards. The progress hooks are swapped for lambdas
 * that record every reported value and whether the display was hidden.
 */
#include "memory/sorting.h"

#include "support/fixture.h"

namespace kyv {
namespace {

class Sorting : public test::AppTest {
  protected:
    // The base set-up runs first; the bank filling and the hook replacement come after it.
    void SetUp() override {
        AppTest::SetUp();
        fill_bank();
        // Both lambdas capture this and write into the progress and hidden members below.
        hooks().show_progress = [this](int p) { progress.push_back(p); };
        hooks().hide_progress = [this] { hidden = true; };
    }

    void fill_bank() {
        State& s = state();
        s.current_bank = 2;
        // Every slot: field 0 names the slot, an empty channel with settings
        // and a comment that names the channel's old slot.
        for (int slot = 0; slot <= 111; ++slot) {
            auto& ch = s.memdata[2][slot];
            ch[0] = QStringLiteral("slot %1").arg(slot);
            ch[1] = QStringLiteral("Empty");
            ch[2] = QStringLiteral("empty %1").arg(slot);
            // Fields from fld::kTrunk on are set to "1", so a channel the sort resets shows up as
            // cleared fields, while one it keeps still reads "1".
            for (int f = fld::kTrunk; f < kFieldCount; ++f) ch[f] = QStringLiteral("1");
            s.memcomment[2][slot] = QStringLiteral("c%1").arg(slot);
        }
    }

    // Only field 1 (frequency) and field 2 (tag) change; the other fields and the comment keep the
    // fixture's fill.
    void put(int slot, const char* freq, const char* tag) {
        state().memdata[2][slot][1] = QString::fromLatin1(freq);
        state().memdata[2][slot][2] = QString::fromLatin1(tag);
    }
    QString freq(int slot) const { return state().memdata[2][slot][1]; }
    QString tag(int slot) const { return state().memdata[2][slot][2]; }
    QString comment(int slot) const { return state().memcomment[2][slot]; }

    // The range may be given in either order; PartOfABankAndRangeGivenUpward passes it reversed.
    void range(int from, int to) {
        state().sort_from = static_cast<i16>(from);
        state().sort_to = static_cast<i16>(to);
    }

    std::vector<int> progress;
    bool hidden = false;
};

TEST_F(Sorting, AscendingPutsEmptyChannelsLastAndBlanksThem) {
    put(1, "145.5", "A");
    put(3, "118.1", "C");
    // "0145.5000" compares equal to "145.5" as a number, so the sort keeps A ahead of B.
    put(4, "0145.5000", "B");  // the same value as 145.5: keeps its order
    range(1, 100);
    sort_all();
    EXPECT_EQ(freq(1), QStringLiteral("118.1"));
    EXPECT_EQ(tag(1), QStringLiteral("C"));
    EXPECT_EQ(tag(2), QStringLiteral("A"));
    EXPECT_EQ(tag(3), QStringLiteral("B"));
    for (int slot = 4; slot <= 100; ++slot) {
        EXPECT_EQ(freq(slot), QStringLiteral("Empty")) << slot;
        for (int f = fld::kTag; f < kFieldCount; ++f)
            EXPECT_TRUE(state().memdata[2][slot][f].isEmpty()) << slot;
    }
    // The comments go with their channels; those of empty lines follow them.
    EXPECT_EQ(comment(1), QStringLiteral("c3"));
    EXPECT_EQ(comment(2), QStringLiteral("c1"));
    EXPECT_EQ(comment(3), QStringLiteral("c4"));
    // Trace: the channels from slots 3, 1 and 4 take slots 1, 2 and 3 with c3, c1 and c4. The
    // empty lines follow in their old order, so slot 2's comment lands in slot 4 and c5 stays in
    // slot 5.
    EXPECT_EQ(comment(4), QStringLiteral("c2"));
    EXPECT_EQ(comment(5), QStringLiteral("c5"));
    EXPECT_EQ(comment(100), QStringLiteral("c100"));
    // Field 0 stays with the slot.
    for (int slot = 1; slot <= 100; ++slot) {
        EXPECT_EQ(state().memdata[2][slot][0], QStringLiteral("slot %1").arg(slot));
    }
    EXPECT_TRUE(hidden);
    // The first progress value reported is 1.
    EXPECT_EQ(progress.front(), 1);
    EXPECT_FALSE(ui_.busy);
}

TEST_F(Sorting, DescendingKeepsTheEmptyChannelsSettings) {
    put(1, "145.5", "A");
    put(3, "118.1", "C");
    put(4, "145.5", "B");
    range(1, 100);
    sort_alld();
    EXPECT_EQ(tag(1), QStringLiteral("A"));
    EXPECT_EQ(tag(2), QStringLiteral("B"));
    EXPECT_EQ(tag(3), QStringLiteral("C"));
    EXPECT_EQ(freq(3), QStringLiteral("118.1"));
    // Descending keeps the empty channels' tags and settings. Old slot 2 moves to slot 4 with c2,
    // while B from slot 4 takes slot 2 and brings c4.
    EXPECT_EQ(tag(4), QStringLiteral("empty 2"));
    EXPECT_EQ(comment(4), QStringLiteral("c2"));
    EXPECT_EQ(tag(5), QStringLiteral("empty 5"));
    EXPECT_EQ(state().memdata[2][5][7], QStringLiteral("1"));
    EXPECT_EQ(comment(2), QStringLiteral("c4"));
}

TEST_F(Sorting, PartOfABankAndRangeGivenUpward) {
    put(10, "150", "outside");
    put(20, "160", "X");
    put(25, "150", "Y");
    put(40, "155", "Z");
    put(41, "140", "outside too");
    // Slots 20 to 40 are sorted, giving Y (150), Z (155), X (160), then empties; slots 10, 19, 41
    // and 42 lie outside and are left alone.
    range(40, 20);  // selected from the bottom up
    sort_all();
    EXPECT_EQ(tag(20), QStringLiteral("Y"));
    EXPECT_EQ(tag(21), QStringLiteral("Z"));
    EXPECT_EQ(tag(22), QStringLiteral("X"));
    EXPECT_EQ(freq(23), QStringLiteral("Empty"));
    EXPECT_EQ(freq(40), QStringLiteral("Empty"));
    EXPECT_EQ(tag(10), QStringLiteral("outside"));
    EXPECT_EQ(tag(41), QStringLiteral("outside too"));
    EXPECT_EQ(tag(19), QStringLiteral("empty 19"));
    EXPECT_EQ(tag(42), QStringLiteral("empty 42"));
}

TEST_F(Sorting, SingleSlotAndAllEmptyRanges) {
    // Each pass refills the bank, so both sorts start from the same slots.
    for (auto sort : {sort_all, sort_alld}) {
        fill_bank();
        range(7, 7);
        sort();
        EXPECT_EQ(tag(7), QStringLiteral("empty 7"));
        put(8, "146", "one");
        range(8, 8);
        sort();
        EXPECT_EQ(tag(8), QStringLiteral("one"));

        // Every channel empty: the first keeps its fields, the rest are reset.
        range(50, 60);
        sort();
        EXPECT_EQ(tag(50), QStringLiteral("empty 50"));
        for (int slot = 51; slot <= 60; ++slot) {
            EXPECT_EQ(freq(slot), QStringLiteral("Empty"));
            EXPECT_TRUE(tag(slot).isEmpty());
            // Comments of reset empty channels stay in their own slots.
            EXPECT_EQ(comment(slot), QStringLiteral("c%1").arg(slot));
        }
        EXPECT_EQ(tag(61), QStringLiteral("empty 61"));
    }
}

TEST_F(Sorting, DummyBankSortsLikeAnyOther) {
    state().current_bank = 10;
    state().memdata[10][1][1] = QStringLiteral("200");
    state().memdata[10][2][1] = QStringLiteral("100");
    range(1, 2);
    sort_all();
    // Bank 10 is sorted the same way: 100 moves ahead of 200.
    EXPECT_EQ(state().memdata[10][1][1], QStringLiteral("100"));
}

TEST_F(Sorting, RangeOutsideTheBankIsReported) {
    struct Case {
        void (*sort)();
        int bank, from, to;
        const char* message;
    } cases[] = {
        {sort_all, 2, 0, 10, "System Error - sort_all: 9 Subscript out of range"},
        {sort_alld, 2, 90, 101, "System Error - sort_alld: 9 Subscript out of range"},
        {sort_all, 11, 1, 100, "System Error - sort_all: 9 Subscript out of range"},
    };
    for (const Case& c : cases) {
        state().current_bank = static_cast<i16>(c.bank);
        put(1, "300", "A");
        put(2, "200", "B");
        range(c.from, c.to);
        // The message is announced before the call so the scripted UI can answer it. A from of 0,
        // a to of 101, or bank 11 gives error 9 naming the routine, and slot 1 keeps A.
        ui_.expect_message(QString::fromLatin1(c.message));
        c.sort();
        EXPECT_EQ(ui_.messages().back(), QString::fromLatin1(c.message));
        EXPECT_EQ(tag(1), QStringLiteral("A"));
    }
}

}  // namespace
}  // namespace kyv
