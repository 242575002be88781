// The table work behind the line, table and clipboard commands, without any
// window.
#include <gtest/gtest.h>

#include "editor/bankrules.h"
#include "editor/cliptext.h"
#include "editor/fillshift.h"
#include "memory/tables.h"
#include "support/fixture.h"

namespace kyv {
namespace {

// Each test starts from SetUp's bank 2. Every slot from 0 to 100 holds an empty channel with
// channel number 200 + slot, frequency "Empty", tag " " and comment "c<slot>". A test can
// therefore tell from the number or the comment which slot a line came from after it moved.
class BankRules : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        state().grid_rows = 100;
        // Bank 2: every slot an empty channel, as a file leaves it.
        for (int slot = 0; slot <= 100; ++slot) {
            // The loop runs to 100 inclusive, so slot 0 is filled as well; the undo test relies on
            // slot 0's comment being "c0".
            auto& ch = chan(slot);
            // Filling with "0" first gives every field that is not set below (step, mode, lockout,
            // trunk) the value "0".
            ch.fill(QStringLiteral("0"));
            // For example, slot 4 gets "204"; the insert test expects "202" at slot 4 to show that
            // slot 2's number moved with its channel.
            ch[fld::kChanNo] = QString::number(200 + slot);
            ch[fld::kFreq] = QStringLiteral("Empty");
            ch[fld::kTag] = QStringLiteral(" ");
            comment(slot) = QStringLiteral("c%1").arg(slot);
        }
    }
    // This returns a reference into the shared state, so writes here are what the functions under
    // test read, and what they write is what the checks see.
    static std::array<QString, kFieldCount>& chan(int slot) { return state().memdata[kBank][slot]; }
    static QString& comment(int slot) { return state().memcomment[kBank][slot]; }
    // Only the frequency and the tag are set; every other field keeps the value SetUp gave it.
    static void put(int slot, const char* freq, const char* tag) {
        chan(slot)[fld::kFreq] = QString::fromLatin1(freq);
        chan(slot)[fld::kTag] = QString::fromLatin1(tag);
    }
    // The tags of slots 1..n, "-" for a slot without a frequency.
    static QStringList tags(int n) {
        QStringList out;
        for (int slot = 1; slot <= n; ++slot) {
            const auto& ch = chan(slot);
            // Any frequency text that val reads as 0, as the tests treat "Empty" and an empty
            // field, shows as "-".
            out << (val(ch[fld::kFreq]) == 0 ? QStringLiteral("-") : ch[fld::kTag]);
        }
        return out;
    }

    // All tests but BankEmptyMessage touch only this bank; that test also writes other bank
    // indexes directly.
    static constexpr int kBank = 2;
};

// ---------------------------------------------------------------- tags

TEST_F(BankRules, CentredTags) {
    // Leading spaces are (16 − length) / 2, with halves going to the even number. "POLICE" gives
    // 5, "AIR" gives 6.5 → 6, "A" gives 7.5 → 8 and a 15-character tag gives 0.5 → 0. A longer
    // text is cut to 16 before trimming: the 19-character case becomes "    SHORT AFTER ", then
    // "SHORT AFTER" (11 characters), then 2.5 → 2 spaces.
    const struct {
        const char* tag;
        const char* centred;
    } cases[] = {
        {"POLICE", "     POLICE"},
        {"FIRE", "      FIRE"},
        {"AIR", "      AIR"},
        {"A", "        A"},
        {"SEVENCH", "    SEVENCH"},
        {"FIFTEEN CHARS15", "FIFTEEN CHARS15"},
        {"SIXTEEN CHARS 16", "SIXTEEN CHARS 16"},
        {"  FIRE  ", "      FIRE"},
        {"SEVENTEEN CHARS17", "SEVENTEEN CHARS1"},  // cut first
        {"    SHORT AFTER CUT", "  SHORT AFTER"},   // cut to 16, then trimmed
        {" ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString tag = QString::fromLatin1(c.tag);
        EXPECT_EQ(centred_tag(tag), QString::fromLatin1(c.centred)) << c.tag;
        // Taking the spaces off again gives the trimmed tag.
        EXPECT_EQ(trimmed_tag(centred_tag(tag)), centred_tag(tag).trimmed()) << c.tag;
    }
}

TEST_F(BankRules, TrimmedTags) {
    EXPECT_EQ(trimmed_tag(QStringLiteral("  FIRE  ")), QStringLiteral("FIRE"));
    // A blank tag comes out as an empty string, just as centring " " gives "".
    EXPECT_EQ(trimmed_tag(QStringLiteral(" ")), QString());
    // A 16-character text keeps its spaces; a longer one is cut first.
    EXPECT_EQ(trimmed_tag(QStringLiteral("  FOURTEEN CHARS")), QStringLiteral("  FOURTEEN CHARS"));
    EXPECT_EQ(trimmed_tag(QStringLiteral(" FIFTEEN CHARS  and more")),
              QStringLiteral(" FIFTEEN CHARS  "));
}

// Both bank commands go over every slot, empty channels included, not only the slots that hold a
// frequency.
TEST_F(BankRules, BankTagsOfEverySlot) {
    put(1, "0155.2500", "POLICE");
    chan(100)[fld::kTag] = QStringLiteral("  X  ");  // an empty channel's tag too
    centre_bank_tags(kBank);
    EXPECT_EQ(chan(1)[fld::kTag], QStringLiteral("     POLICE"));
    EXPECT_EQ(chan(100)[fld::kTag], QStringLiteral("        X"));
    // Slot 50 still holds SetUp's " ", which centring turns into an empty tag.
    EXPECT_EQ(chan(50)[fld::kTag], QString());
    trim_bank_tags(kBank);
    EXPECT_EQ(chan(1)[fld::kTag], QStringLiteral("POLICE"));
    // Trimming after centring gives back the plain tags.
    EXPECT_EQ(chan(100)[fld::kTag], QStringLiteral("X"));
}

// ---------------------------------------------------------------- channels

// Duplicates are one frequency in the table's form, however each is written
// (as a file or a typed entry left it: the commit keeps both).
TEST_F(BankRules, DuplicatesAreTheSameFrequencyInTheTablesForm) {
    // Slots 3, 7 and 9 share one text, and slot 4 holds the same value written another way. Only
    // the first of them, slot 3, keeps its frequency. Slot 6 at 155.255 is a different value from
    // 155.2500, so it stays.
    for (int slot : {3, 7, 9}) put(slot, "0155.2500", "DUP");
    put(4, "155.25", "SAME VALUE");
    put(5, "0460.0000", "OTHER");
    put(6, "155.255", "CLOSE BY");
    // A non-default mode on a duplicate shows that only the frequency is removed; the other fields
    // stay.
    chan(7)[fld::kMode] = QStringLiteral("2");
    remove_duplicate_channels(kBank);
    EXPECT_EQ(chan(3)[fld::kFreq], QStringLiteral("0155.2500"));
    // A removed duplicate gets an empty frequency, unlike a locked-out channel, which gets
    // "Empty".
    EXPECT_EQ(chan(7)[fld::kFreq], QString());
    EXPECT_EQ(chan(9)[fld::kFreq], QString());
    EXPECT_EQ(chan(7)[fld::kTag], QStringLiteral("DUP"));
    EXPECT_EQ(chan(7)[fld::kMode], QStringLiteral("2"));
    EXPECT_EQ(chan(4)[fld::kFreq], QString());
    EXPECT_EQ(chan(5)[fld::kFreq], QStringLiteral("0460.0000"));
    EXPECT_EQ(chan(6)[fld::kFreq], QStringLiteral("155.255"));
}

// The lockout flag and the tag survive; only the frequency becomes "Empty", and a channel that is
// not locked out is untouched.
TEST_F(BankRules, LockedOutChannelsLoseTheirFrequencyOnly) {
    put(2, "0155.2500", "LOCKED");
    chan(2)[fld::kLockout] = QStringLiteral("1");
    put(3, "0156.0000", "OPEN");
    clear_lockout_channels(kBank);
    EXPECT_EQ(chan(2)[fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(chan(2)[fld::kLockout], QStringLiteral("1"));
    EXPECT_EQ(chan(2)[fld::kTag], QStringLiteral("LOCKED"));
    EXPECT_EQ(chan(3)[fld::kFreq], QStringLiteral("0156.0000"));
}

// Every line and the heading end in CR LF. With all banks empty, the message names ten numbered
// banks and then the Dummy bank.
TEST_F(BankRules, BankEmptyMessage) {
    const QString heading = QStringLiteral("Bank Empty Status:\r\n\r\n");
    QString none = heading;
    for (int b = 1; b <= 10; ++b) none += QStringLiteral("Bank %1: Empty\r\n").arg(b);
    none += QStringLiteral("Bank Dummy: Empty\r\n");
    EXPECT_EQ(bank_empty_message(), none);

    State& s = state();
    // Indexes 0, 1 and 9 get a frequency in their last slot, so "Bank 1", "Bank 2" and "Bank 10"
    // drop out. Memdata index b is listed as "Bank b+1", and index 10 as "Dummy". Slot 100 counts
    // as data just like any other slot.
    for (int b : {0, 1, 9}) s.memdata[b][100][fld::kFreq] = QStringLiteral("0146.5200");
    QString some = heading;
    for (int b = 3; b <= 9; ++b) some += QStringLiteral("Bank %1: Empty\r\n").arg(b);
    some += QStringLiteral("Bank Dummy: Empty\r\n");
    EXPECT_EQ(bank_empty_message(), some);

    // Even "25" counts as a frequency. Once every index 0 to 10 holds one, only the heading
    // remains.
    for (int b = 0; b <= 10; ++b) s.memdata[b][1][fld::kFreq] = QStringLiteral("25");
    EXPECT_EQ(bank_empty_message(), heading);
}

// The warning is due only for a bank with a trunk channel. Type "6" always gets it. Type "7" gets
// it only while quiet_edacs_narrow_sort is 0. Types "9" and "1" never get it.
TEST_F(BankRules, EdacsSortWarning) {
    const struct {
        const char* type;
        int quiet_edacs_narrow_sort;
        bool trunk_channel;
        bool due;
    } cases[] = {
        {"6", 0, true, true},   {"6", 1, true, true},   {"7", 0, true, true},
        {"7", 1, true, false},  {"9", 0, true, false},  {"1", 0, true, false},
        {"6", 0, false, false}, {"7", 0, false, false},
    };
    State& s = state();
    for (const auto& c : cases) {
        s.trunk_type[kBank] = QString::fromLatin1(c.type);
        s.cfg.quiet_edacs_narrow_sort = static_cast<i16>(c.quiet_edacs_narrow_sort);
        // A single trunk channel, slot 77, is enough to make the warning due.
        chan(77)[fld::kTrunk] = c.trunk_channel ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(edacs_sort_warning_due(kBank), c.due)
            << c.type << " quiet_edacs_narrow_sort " << c.quiet_edacs_narrow_sort << " trunk " << c.trunk_channel;
    }
}

// ---------------------------------------------------------------- lines

TEST_F(BankRules, ClearLinesLeavesFieldZeroAndComments) {
    // clear_lines empties the frequency and step of slots 4 to 5 inclusive, but keeps the channel
    // number and the comment.
    put(4, "0155.2500", "A");
    put(5, "0156.0000", "B");
    clear_lines(kBank, 4, 5);
    for (int slot : {4, 5}) {
        EXPECT_EQ(chan(slot)[fld::kFreq], QString());
        EXPECT_EQ(chan(slot)[fld::kStep], QString());
        EXPECT_EQ(chan(slot)[fld::kChanNo], QString::number(200 + slot));
        EXPECT_EQ(comment(slot), QStringLiteral("c%1").arg(slot));
    }
    // A range drawn upwards holds no line.
    put(6, "0157.0000", "C");
    clear_lines(kBank, 7, 6);
    EXPECT_EQ(chan(6)[fld::kFreq], QStringLiteral("0157.0000"));
}

TEST_F(BankRules, InsertingLinesMovesChannelsWithTheirComments) {
    put(1, "0151.0000", "A");
    put(2, "0152.0000", "B");
    put(3, "0153.0000", "C");
    // Inserting 2 lines at slot 2 moves A's neighbours down: old slots 2 and 3 become 4 and 5.
    // Their comments and channel numbers travel with them, so slot 4 reads "c2" and "202".
    insert_empty_lines(kBank, 2, 2);
    EXPECT_EQ(tags(6), QStringList({"A", "-", "-", "B", "C", "-"}));
    EXPECT_EQ(comment(4), QStringLiteral("c2"));
    EXPECT_EQ(chan(4)[fld::kChanNo], QStringLiteral("202"));
    EXPECT_EQ(comment(2), QStringLiteral(" "));
    EXPECT_EQ(chan(2)[fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(chan(2)[fld::kTag], QStringLiteral(" "));
    // An inserted line gets " " in its channel number and comment, not SetUp's values.
    EXPECT_EQ(chan(2)[fld::kChanNo], QStringLiteral(" "));
    // Nothing for a count of 0 or less (a selection drawn upwards).
    insert_empty_lines(kBank, 1, 0);
    EXPECT_EQ(tags(1), QStringList({"A"}));
}

TEST_F(BankRules, WhatAnInsertionPushesOut) {
    // Nothing is lost while slots 98 to 100 all hold "Empty".
    EXPECT_EQ(slot_lost_by_insert(kBank, 5, 3), std::nullopt);
    put(98, "0151.0000", "A");
    // Three lines push out slots 98..100: slot 98 holds data.
    EXPECT_EQ(slot_lost_by_insert(kBank, 5, 3), 98);
    EXPECT_EQ(slot_lost_by_insert(kBank, 5, 2), std::nullopt);
    put(100, "0152.0000", "B");
    EXPECT_EQ(slot_lost_by_insert(kBank, 5, 1), 100);
    // Slots 98 and 100 both hold data here, and the answer is 100: the highest lost slot that
    // holds data is reported.
    EXPECT_EQ(slot_lost_by_insert(kBank, 5, 3), 100);
    // Inserting at 99 loses 99 and 100 whatever the count.
    EXPECT_EQ(slot_lost_by_insert(kBank, 99, 5), 100);
    chan(100)[fld::kFreq] = QStringLiteral("Empty");
    EXPECT_EQ(slot_lost_by_insert(kBank, 99, 5), std::nullopt);
    // At 98, the five lines are clamped to slots 98 to 100, and slot 98 still holds A.
    EXPECT_EQ(slot_lost_by_insert(kBank, 98, 5), 98);
    EXPECT_EQ(slot_lost_by_insert(kBank, 5, 0), std::nullopt);
}

// remove_lines takes a first and a last slot. Removing slots 2 to 3 moves everything below up by
// two, so slot 100 lands on 98.
TEST_F(BankRules, RemovingLines) {
    for (int slot = 1; slot <= 5; ++slot) {
        // Tags A to E go into slots 1 to 5 in turn, so the result shows which slots went.
        put(slot, "0150.0000", "");
        chan(slot)[fld::kTag] = QString(QChar(u'A' + slot - 1));
    }
    put(100, "0160.0000", "LAST");
    remove_lines(kBank, 2, 3);
    EXPECT_EQ(tags(4), QStringList({"A", "D", "E", "-"}));
    EXPECT_EQ(comment(2), QStringLiteral("c4"));
    EXPECT_EQ(chan(98)[fld::kTag], QStringLiteral("LAST"));
    for (int slot : {99, 100}) {
        EXPECT_EQ(chan(slot)[fld::kFreq], QStringLiteral("Empty"));
        // The lines freed at the bottom get an empty tag and channel number, unlike inserted
        // lines, which get " ".
        EXPECT_EQ(chan(slot)[fld::kTag], QString());
        EXPECT_EQ(chan(slot)[fld::kChanNo], QString());
        EXPECT_EQ(comment(slot), QStringLiteral(" "));
    }
    // The last line alone.
    remove_lines(kBank, 98, 100);
    EXPECT_EQ(chan(98)[fld::kFreq], QStringLiteral("Empty"));
    // Upwards: nothing.
    remove_lines(kBank, 2, 1);
    EXPECT_EQ(tags(2), QStringList({"A", "D"}));
}

TEST_F(BankRules, RemovingEmptyLines) {
    put(2, "0151.0000", "A");
    put(5, "0152.0000", "B");
    chan(3)[fld::kTag] = QStringLiteral("NO FREQUENCY");
    put(7, "9999", "MARKER TEXT");
    put(100, "0153.0000", "C");
    // Lines with a frequency are packed to the top in order: slot 2 → 1, 5 → 2, 7 → 3 and 100 → 4.
    // Slot 3 has a tag but no frequency, so it is dropped like any empty line.
    remove_empty_lines(kBank);
    EXPECT_EQ(tags(4), QStringList({"A", "B", "-", "C"}));
    // The channel at "9999" kept its place and came out "Empty".
    EXPECT_EQ(chan(3)[fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(chan(3)[fld::kTag], QStringLiteral("MARKER TEXT"));
    // Comments move with their channels: slot 2's comment goes to 1, and slot 100's to 4.
    EXPECT_EQ(comment(1), QStringLiteral("c2"));
    EXPECT_EQ(comment(4), QStringLiteral("c100"));
    for (int slot = 5; slot <= 100; ++slot) {
        ASSERT_EQ(chan(slot)[fld::kFreq], QStringLiteral("Empty")) << slot;
        ASSERT_EQ(chan(slot)[fld::kTag], QStringLiteral(" ")) << slot;
        ASSERT_EQ(chan(slot)[fld::kMode], QStringLiteral(" ")) << slot;
    }

    // A bank without any frequency: every line blank.
    clear_lines(kBank, 1, 100);
    // clear_lines left empty frequencies. Packing an all-empty bank still rewrites every line as
    // "Empty" with a " " channel number.
    remove_empty_lines(kBank);
    for (int slot = 1; slot <= 100; ++slot) {
        ASSERT_EQ(chan(slot)[fld::kFreq], QStringLiteral("Empty")) << slot;
        ASSERT_EQ(chan(slot)[fld::kChanNo], QStringLiteral(" ")) << slot;
    }
}

TEST_F(BankRules, TheUndoCopyBringsBackChannelsAndComments) {
    State& s = state();
    s.undo_bank[kBank][4][fld::kFreq] = QStringLiteral("0151.0000");
    s.undo_bank[kBank][4][fld::kStep] = QStringLiteral("3");
    s.undo_comment[kBank][4] = QStringLiteral("kept");
    s.undo_bank[kBank][4][fld::kChanNo] = QStringLiteral("not used");
    // The frequency, step and comment come from the undo copy, but the channel number stays
    // SetUp's "204" rather than the copy's text.
    restore_undo_copy(kBank);
    EXPECT_EQ(chan(4)[fld::kFreq], QStringLiteral("0151.0000"));
    EXPECT_EQ(chan(4)[fld::kStep], QStringLiteral("3"));
    EXPECT_EQ(chan(4)[fld::kChanNo], QStringLiteral("204"));
    EXPECT_EQ(comment(4), QStringLiteral("kept"));
    EXPECT_EQ(comment(0), QStringLiteral("c0"));
}

// ---------------------------------------------------------------- clipboard text

TEST_F(BankRules, ClipboardLinesAndFields) {
    // rows counts the line breaks. A CR LF is one break, a lone CR counts as one, and a CR LF at
    // the very end is dropped. cols divides the TAB count by rows + 1 lines and rounds. For
    // example, 5 TABs over 3 lines is 1.67 → 2; 4 over 3 is 1.33 → 1; 2 TABs with a trailing lone
    // CR is 2 over 3 lines, 0.67 → 1.
    const struct {
        const char* text;
        int rows;
        int cols;
    } cases[] = {
        {"", 0, 0},
        {"a", 0, 0},
        {"a\tb\tc", 0, 2},
        {"a\tb\r\nc\td", 1, 1},
        {"a\tb\r\nc\td\r\n", 1, 1},           // a spreadsheet's trailing break
        {"a\tb\r\nc\td\r", 2, 1},             // a lone CR counts a line
        {"a\tb\tc\r\nd", 1, 1},               // 2 TABs over 2 lines
        {"a\tb\tc\r\nd\te\tf\r\ng", 2, 1},    // 4 / 3 rounds to 1
        {"a\t\t\r\n\t\t\r\n\t", 2, 2},        // 5 / 3 rounds to 2
        {"a\tb\tc\r\nd\te\r\n\t\r\n", 2, 1},  // 4 / 3
        {"\r\n", 0, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const int rows = count_clip_rows(text);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(count_clip_cols(text, rows), c.cols) << c.text;
    }
    // Halves go to the even number: 3 TABs over 2 lines is 2, 5 over 2 is 2.
    EXPECT_EQ(count_clip_cols(QStringLiteral("\t\t\t\r"), 1), 2);
    EXPECT_EQ(count_clip_cols(QStringLiteral("\t\t\t\t\t\r"), 1), 2);
}

TEST_F(BankRules, ClipboardTextBothWays) {
    // A lone CR between lines becomes CR LF in the text put on the clipboard.
    EXPECT_EQ(clipboard_text(QStringLiteral("a\tb\rc\td")), QStringLiteral("a\tb\r\nc\td"));
    // Bare LF line breaks of other programs count as CR LF.
    EXPECT_EQ(with_crlf_breaks(QStringLiteral("\na\tb\nc\r\nd\re\n")),
              QStringLiteral("\r\na\tb\r\nc\r\nd\re\r\n"));
    // On paste, é, € and the DEL character are dropped and TAB is kept. The inner CR LF becomes a
    // single CR, and the final LF disappears.
    EXPECT_EQ(paste_text(QStringLiteral("Caf\u00e9 \u20ac1\x7f\tX\r\nY\n")),
              QStringLiteral("Caf 1\tX\rY"));
}

// The program's own clipboard format comes back as it went; data under its
// name that is not a whole clip of it (another program's, cut short, with
// more than a bank's lines or a field that is none) is refused.
TEST(ChannelClipFormat, RoundTripAndRefusedData) {
    ChannelClip clip;
    clip.fields = {fld::kDelay, fld::kRecord785, fld::kBeep};
    // The second row holds an empty value and one with a TAB and quote marks; both must come back
    // unchanged.
    clip.rows = {{"5", "1", "0"}, {"", "\t\"x\"", "1"}};
    const QByteArray data = encode_channel_clip(clip);
    EXPECT_EQ(decode_channel_clip(data), clip);

    EXPECT_FALSE(decode_channel_clip(QByteArray()));
    EXPECT_FALSE(decode_channel_clip(QByteArrayLiteral("146.52\tTAG")));
    // A clip one byte short, or one byte too long, is refused whole.
    EXPECT_FALSE(decode_channel_clip(data.left(data.size() - 1)));
    EXPECT_FALSE(decode_channel_clip(data + QByteArrayLiteral("x")));
    ChannelClip bad = clip;
    // kFieldCount is one past the last field index.
    bad.fields[1] = kFieldCount;
    EXPECT_FALSE(decode_channel_clip(encode_channel_clip(bad)));
    // The channel number is refused too, though it is a real field.
    bad.fields[1] = fld::kChanNo;
    EXPECT_FALSE(decode_channel_clip(encode_channel_clip(bad)));
    bad = clip;
    // 101 rows is one more than a bank's 100 lines.
    bad.rows.assign(101, {"0", "0", "0"});
    EXPECT_FALSE(decode_channel_clip(encode_channel_clip(bad)));
}

// The trailing digits, after trailing spaces are ignored, form the value and the text before them
// forms the head. At most six digits are taken: "1234567" splits into "1" and 234567. A tag with
// no trailing digit has no series start.
TEST_F(BankRules, SeriesStartOfATag) {
    const struct {
        const char* tag;
        bool found;
        const char* head;
        long value;
    } cases[] = {
        {"TAG 009", true, "TAG ", 9}, {"TAG 001  ", true, "TAG ", 1},
        {"UNIT9", true, "UNIT", 9},   {"1234567", true, "1", 234567},
        {"42", true, "", 42},         {"TAG A", false, "", 0},
        {"", false, "", 0},           {"   ", false, "", 0},
    };
    for (const auto& c : cases) {
        const auto start = series_start(QString::fromLatin1(c.tag));
        ASSERT_EQ(start.has_value(), c.found) << c.tag;
        if (!start) continue;
        EXPECT_EQ(start->head, QString::fromLatin1(c.head)) << c.tag;
        EXPECT_EQ(start->value, c.value) << c.tag;
    }
}

}  // namespace
}  // namespace kyv
