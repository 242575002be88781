// The command forms and reply readers of the trunk and search transfer.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "memory/tables.h"
#include "support/qt_printers.h"
#include "trunklink/trunkmenus.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkwire.h"

namespace kyv {
namespace {

// Entries not read are named by bank, then by list and place in the list
// (the tenth entry, digit 0, as 10).
TEST(TrunkWire, EntriesNotReadByBankListAndPlace) {
    // Each code is read as bank, list and digit, all counted from zero, and the digit 0 is shown
    // as 10. For example, 110 is bank index 1, list index 1 and digit 0, so it prints as bank 2
    // entry 2-10. Codes of the same bank share one "bank" clause, and the banks come in ascending
    // order.
    EXPECT_EQ(trunkmsg::ids_not_read({102, 103, 110, 301, 390}),
              QStringLiteral("Trunk IDs not read: bank 2 entries 1-2, 1-3, 2-10; bank 4 entries "
                             "1-1, 10-10; their old values are kept."));
    // 999 is the highest code and gives the last bank and list, with the digit shown as 9.
    EXPECT_EQ(
        trunkmsg::ids_not_read({999}),
        QStringLiteral("Trunk IDs not read: bank 10 entries 10-9; their old values are kept."));
}

// On the wire, a bank or list index becomes a letter from A, and an entry becomes its list letter
// followed by its digit. An empty list tag still sends its blank, so the command ends in two
// blanks. An empty fleet code keeps its trailing blank too. A deleted ID is sent as "0".
TEST(TrunkWire, CommandFormsAreByteExact) {
    // Bank 0, list 1, digit 3: "A B3" on the wire.
    const EntryAddress b3{0, 1, 3};
    // The last bank and list, with digit 0: "J J0".
    const EntryAddress j0{9, 9, 0};
    // Each case pairs the string the code builds with the exact bytes expected.
    const struct {
        QString got;
        const char* want;
    } cases[] = {
        {list_tag_query(2, 4), "TA L C E"},
        {list_tag_command(0, 1, QStringLiteral("NORTH")), "TA L A B NORTH"},
        {list_tag_command(0, 1, QString()), "TA L A B  "},
        {list_tag_command(0, 1, QStringLiteral("-")), "TA L A B -"},
        {id_query(b3), "TG A B3"},
        {id_command(j0, QStringLiteral("012345")), "TG J J0 012345"},
        {id_delete_command(j0), "TG J J0 0"},
        {bank_opening_query(2), "TG C A0"},
        {id_tag_query(b3), "TA I A B3"},
        {id_tag_command(j0, QStringLiteral("--")), "TA I J J0 --"},
        {beep_query(b3), "BA I A B3"},
        {beep_command(j0, true), "BAN I J J0"},
        {beep_command(b3, false), "BAF I A B3"},
        {type_command(0, 1), "TR A 2"},
        {type_command(9, 8), "TR J 9"},
        {type_command(9, 9), "TR J 8"},
        {*type_change_command(1, 2), "TR B 1"},
        {*type_change_command(0, 4), "TR A 4 04160000 0125 381"},
        {*type_change_command(0, 5), "TR A 5 01360000 0125 381"},
        {base_config_command(0, QStringLiteral("4"), 1, QStringLiteral("0416.0000"),
                             QStringLiteral("012.50"), QStringLiteral("381")),
         "TR A 4 04160000 0125 381 1"},
        {base_config_command(0, QStringLiteral("4"), 2, QStringLiteral("0000.0000"),
                             QStringLiteral("012.50"), QStringLiteral("381")),
         "TR A 4 00000000 0000 000 2"},
        {base_config_command(0, QStringLiteral("5"), 2, QStringLiteral("0000.0000"), QString(),
                             QString()),
         "TR A 5 00000000 0000 000 2"},
        {tbn_query(3), "TBN D"},
        {tbn_command(3), "TBND"},
        {control_query(0), "TC A"},
        {control_off_command(0), "TCF A"},
        {control_plan_command(0, QStringLiteral("3")), "TCN A P3"},
        {control_on_command(0), "TCN A"},
        {fleet_query(0, 0), "FB A 0"},
        {fleet_command(0, 0, QStringLiteral("11")), "FB A 0 11"},
        {fleet_command(1, 7, QString()), "FB B 7 "},
    };
    // The expected text is plain ASCII, so a Latin-1 view compares it byte for byte.
    for (const auto& c : cases) EXPECT_EQ(c.got, QLatin1String(c.want));
    // type_change_command gives a command only for the type numbers it knows; 0 and 10 give none,
    // while 1, 2, 4 and 5 above give one.
    EXPECT_FALSE(type_change_command(0, 0));
    EXPECT_FALSE(type_change_command(0, 10));
}

// entry_address splits a three-digit code into bank, list and digit. slot() is list × 10 + digit,
// so 957 gives slot 57. menu_digit(i) counts from 1 and wraps the tenth index to 0.
TEST(TrunkWire, EntryAddressingAndMenuDigits) {
    const EntryAddress e = entry_address(957);
    EXPECT_EQ(e.bank, 9);
    EXPECT_EQ(e.list, 5);
    EXPECT_EQ(e.digit, 7);
    EXPECT_EQ(e.slot(), 57);
    // For 910 the list is 1 and the digit is 0, so the slot is 1 × 10 + 0 = 10.
    EXPECT_EQ(entry_address(910).slot(), 10);  // the tenth entry of list B
    EXPECT_EQ(menu_digit(0), 1);
    EXPECT_EQ(menu_digit(8), 9);
    EXPECT_EQ(menu_digit(9), 0);
    // The keypress path is compared whole and in order, as a QStringList built from whatever
    // sequence record_path returns.
    const auto path = record_path(EntryAddress{9, 1, 0});
    const QStringList want = {"KEY09",   "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY02 3",
                              "KEY02 2", "KEY03", "KEY02 0", "KEY04",   "KEY02 3"};
    EXPECT_EQ(QStringList(path.begin(), path.end()), want);
}

// List tag replies are stored by bank and list. An ERR line is skipped, and a second reply for A A
// (LATER) does not replace the first.
TEST(TrunkWire, ListTagRepliesAreFoundByKey) {
    const QString replies = QStringLiteral(
        "ERR\rTA L A A POLICE\rTA L A B    \rTA L C J 12345678901234567890\r"
        "TA L D D SAY \"HI\"\x01\rTA L A A LATER\r");
    // Each cell is optional: a list with no reply stays empty, which is not the same as a blank
    // tag.
    const ListTagReplies tags = parse_list_tags(replies);
    EXPECT_EQ(tags[0][0], QStringLiteral("POLICE"));  // the first reply counts
    // A tag of blanks only is stored as "-".
    EXPECT_EQ(tags[0][1], QStringLiteral("-"));
    // The twenty-digit tag is cut to its first 16 characters.
    EXPECT_EQ(tags[2][9], QStringLiteral("1234567890123456"));
    // The quotes and the control byte do not survive as they came; the stored tag keeps only
    // letters and blanks.
    EXPECT_EQ(tags[3][3], QStringLiteral("SAY  HI"));
    // List C of bank A had no reply at all, so nothing is stored.
    EXPECT_FALSE(tags[0][2]);
}

// ID replies are stored by bank and slot, where slot = list × 10 + digit: B0 is slot 10 and bank
// B's C3 is slot 23.
TEST(TrunkWire, IdRepliesEndAtTheirCr) {
    const QString replies = QStringLiteral(
        "TG A A1 012345\rTG A A2 ------\rTG A B0 123\rTG A B1 100-12\rTG B C3 12345\r");
    const IdReplies ids = parse_trunk_ids(replies);
    EXPECT_EQ(ids[0][1], QStringLiteral("012345"));
    // An ID of dashes only is stored as an empty string, not as "no value".
    EXPECT_EQ(ids[0][2], QString());
    // The ID ends at its own CR and never takes text from the following reply.
    EXPECT_EQ(ids[0][10], QStringLiteral("123"));  // not "123\rTG"
    EXPECT_EQ(ids[0][11], QStringLiteral("100-12"));
    EXPECT_EQ(ids[1][23], QStringLiteral("12345"));
    // A3 got no reply, so it has no value; compare A2, whose dashes give an empty value.
    EXPECT_FALSE(ids[0][3]);
    // An ERR reply fills nothing.
    EXPECT_FALSE(parse_trunk_ids(QStringLiteral("ERR\r"))[0][1]);
    // A reply that ends right after its key has no ID: the next reply is
    // none of it.
    const IdReplies cut = parse_trunk_ids(QStringLiteral("TG A B3\rTG A B4 012345\r"));
    // The key arrived complete with its CR, so this is an empty ID rather than a missing one.
    EXPECT_EQ(cut[0][13], QString());
    EXPECT_EQ(cut[0][14], QStringLiteral("012345"));
}

// A reply counts only under its whole key: followed by its blank, or by the
// CR at once when the scanner leaves out the blank of an empty value.
TEST(TrunkWire, RepliesAreKnownByTheirWholeKey) {
    // parse_id_tag reads the tag of one entry (A B3 here) out of a buffer that may hold other
    // replies.
    const EntryAddress b3{0, 1, 3};
    const struct {
        const char* reply;
        const char* tag;  // nullptr: no value
    } tags[] = {
        {"TA I A B3 DISPATCH\r", "DISPATCH"},
        {"TA I A B3 \r", "--"},
        {"TA I A B3\r", "--"},                             // empty, without its blank
        {"TA I A B3\rTA I A B4 NEXT\r", "--"},             // not the next reply's tag
        {"TA I A B30 WRONG\rTA I A B3 RIGHT\r", "RIGHT"},  // a longer key is another
        {"TA I A B3", nullptr},                            // cut off after its key
        {"TA I A B3 DISPA", nullptr},                      // cut off in its tag
        {"TA I A B4 OTHER\r", nullptr},
        {"OK\r", nullptr},
    };
    // A null expected tag means the parser must give no value at all.
    for (const auto& c : tags) {
        const auto got = parse_id_tag(QLatin1String(c.reply), b3);
        if (c.tag)
            EXPECT_EQ(got, QLatin1String(c.tag)) << c.reply;
        else
            EXPECT_FALSE(got) << c.reply;
    }
    // A list tag key with an empty value and no blank still yields "-"; "A CX" is not the key "A
    // C".
    const ListTagReplies lists =
        parse_list_tags(QStringLiteral("TA L A A\rTA L A B NORTH\rTA L A CX\r"));
    EXPECT_EQ(lists[0][0], QStringLiteral("-"));
    EXPECT_EQ(lists[0][1], QStringLiteral("NORTH"));
    EXPECT_FALSE(lists[0][2]);
    // "B31" is another key, so the later "B3" reply is the one that counts.
    const IdReplies ids = parse_trunk_ids(QStringLiteral("TG A B31 999999\rTG A B3 012345\r"));
    EXPECT_EQ(ids[0][13], QStringLiteral("012345"));

    // Fleet map codes: only the block's own reply, the newest when several
    // came.
    const struct {
        const char* reply;
        int bank, block;
        const char* code;
    } blocks[] = {
        {"OK\rFB A 3 11\r", 0, 3, "11"}, {"FB A 2 04\rFB A 3 11\r", 0, 3, "11"},
        {"FB A 2 04\r", 0, 3, nullptr},  {"FB B 3 04\r", 0, 3, nullptr},
        {"FB A 3 4\r", 0, 3, "4"},       {"FB A 3 \r", 0, 3, ""},
        {"ERR\r", 0, 3, nullptr},        {"FB J 0 12\rOK\r", 9, 0, "12"},
        {"FB A 3 1", 0, 3, nullptr},  // the rest of "FB A 3 11" still to come
    };
    // Unlike IDs, fleet codes take the newest complete reply for the block. A code is kept exactly
    // as sent ("4" stays "4"), and a blank code gives "".
    for (const auto& c : blocks) {
        const auto got = parse_fleet_code(QLatin1String(c.reply), c.bank, c.block);
        if (c.code)
            EXPECT_EQ(got, QLatin1String(c.code)) << c.reply;
        else
            EXPECT_FALSE(got) << c.reply;
    }

    // Control channel replies of the bank asked for.
    EXPECT_EQ(control_reply(QStringLiteral("TCN A P3\r"), 0), QStringLiteral("TCN A P3"));
    // The TCF reply belongs to bank B and is passed over.
    EXPECT_EQ(control_reply(QStringLiteral("TCF B\rTCN A\r"), 0), QStringLiteral("TCN A"));
    EXPECT_FALSE(control_reply(QStringLiteral("TCN B P2\r"), 0));
    EXPECT_FALSE(control_reply(QStringLiteral("OK\rERR\r"), 0));
    // The rest of "TCN A P3" still to come.
    EXPECT_FALSE(control_reply(QStringLiteral("TCN A"), 0));
    // The unfinished "TCN A" is ignored, so the earlier complete reply for bank A is returned.
    EXPECT_EQ(control_reply(QStringLiteral("TCF A\rTCN A"), 0), QStringLiteral("TCF A"));
}

// A display has come whole when the lines it needs end in "]" and CR; the
// cut takes the newest display.
TEST(TrunkWire, DisplaysComeWholeAndTheNewestCounts) {
    // Each built line is 42 characters: "LCDn " (5), "[" and 16 characters of text and "]" (18),
    // the star field in brackets (18), and the CR.
    const auto line = [](int n, const char* text) {
        return QStringLiteral("LCD%1 [").arg(n) + QString::fromLatin1(text).leftJustified(16) +
               QStringLiteral("][****************]\r");
    };
    // whole and newer are two full four-line displays, 168 characters each; newer follows whole in
    // the buffers below.
    QString whole;
    for (int n = 1; n <= 4; ++n) whole += line(n, "OLD");
    QString newer;
    for (int n = 1; n <= 4; ++n) newer += line(n, "NEW");
    // complete tells whether display_complete should accept the reply for that display kind.
    const struct {
        QString reply;
        DisplayKind kind;
        bool complete;
    } cases[] = {
        {line(3, "1:ON"), DisplayKind::Line3, true},
        {line(3, "1:ON").chopped(1), DisplayKind::Line3, false},  // no CR yet
        {line(3, "1:ON").left(30), DisplayKind::Line3, false},
        {line(4, "1:ON"), DisplayKind::Line3, false},
        {line(4, "2:DECIMAL"), DisplayKind::Line4, true},
        {whole, DisplayKind::Whole, true},
        {whole.chopped(1), DisplayKind::Whole, false},
        {whole.left(130), DisplayKind::Whole, false},         // three lines of four
        {whole + newer.left(60), DisplayKind::Whole, false},  // the newest is cut off
        {QStringLiteral("OK\rOK\r") + whole + newer, DisplayKind::Whole, true},
        {QStringLiteral("ERR\r"), DisplayKind::Whole, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display_complete(c.reply, c.kind), c.complete) << c.reply.toStdString();
    // With two full displays in the buffer, the cut starts at the later one.
    const auto cut = cut_display(whole + newer, DisplayKind::Whole);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->startsWith(QLatin1String("LCD1 [NEW")));
    // A Line3 cut is 27 characters: from "[", the 16-character text in brackets, then "[" and 8 of
    // the stars.
    EXPECT_EQ(cut_display(line(3, "OLD") + line(3, "NEW"), DisplayKind::Line3),
              QStringLiteral("[NEW             ][********"));
    // A reply before the line does not prevent the line from counting as complete.
    EXPECT_TRUE(display_line_complete(QStringLiteral("OK\r") + line(2, "0406.0000"), 2));
    // The first 20 characters of a line do not reach its "]" and CR.
    EXPECT_FALSE(display_line_complete(line(2, "0406.0000").left(20), 2));
}

// In a buffer of many replies the first reply of a key counts, wherever the
// key stands, and a text that only looks like a key is none.
TEST(TrunkWire, TheFirstReplyOfEachKeyCounts) {
    // Bank letters run A to J, so "TG K A1" is no key and the later A1 reply counts. A key is
    // found even when other text stands right before it, as in "TGTG" or "XTG".
    const struct {
        const char* replies;
        int bank, slot;
        std::optional<QString> id;
    } ids[] = {
        {"TG A A1 111111\rTG A A1 222222\r", 0, 1, QStringLiteral("111111")},
        {"TG J J9 999999\r", 9, 99, QStringLiteral("999999")},
        {"TG K A1 111111\rTG A A1 222222\r", 0, 1, QStringLiteral("222222")},
        {"TGTG A A1 333333\r", 0, 1, QStringLiteral("333333")},
        {"XTG A A1 444444\r", 0, 1, QStringLiteral("444444")},
        {"TG A A1", 0, 1, std::nullopt},  // cut off right after its key
        {"TG A A", 0, 1, std::nullopt},
        {"TG AA1 555555\r", 0, 1, std::nullopt},
    };
    // "TG J J9" gives bank 9 slot 99. A key with no blank before its entry ("AA1") is not
    // recognized.
    for (const auto& c : ids)
        EXPECT_EQ(parse_trunk_ids(QLatin1String(c.replies))[c.bank][c.slot], c.id) << c.replies;

    // List tags follow the same first-reply rule.
    const struct {
        const char* replies;
        int bank, list;
        std::optional<QString> tag;
    } tags[] = {
        {"TA L B C FIRST\rTA L B C SECOND\r", 1, 2, QStringLiteral("FIRST")},
        {"TA L J J LAST\r", 9, 9, QStringLiteral("LAST")},
        {"TA L K C NOT\rTA L B C KEPT\r", 1, 2, QStringLiteral("KEPT")},
        {"TA L B C ", 1, 2, QStringLiteral("-")},
        {"TA L B C", 1, 2, std::nullopt},
        {"TA L B CX\r", 1, 2, std::nullopt},
    };
    for (const auto& c : tags)
        EXPECT_EQ(parse_list_tags(QLatin1String(c.replies))[c.bank][c.list], c.tag) << c.replies;
}

// ID tags come back blank as "--", where list tags use "-". A quote and a tab each become a blank.
TEST(TrunkWire, IdTagBeepAndRecordReplies) {
    const EntryAddress e{0, 1, 3};
    EXPECT_EQ(parse_id_tag(QStringLiteral("TA I A B3 DISPATCH\r"), e), QStringLiteral("DISPATCH"));
    EXPECT_EQ(parse_id_tag(QStringLiteral("TA I A B3 \r"), e), QStringLiteral("--"));
    EXPECT_EQ(parse_id_tag(QStringLiteral("TA I A B3 A\"B\tC\r"), e), QStringLiteral("A B C"));
    EXPECT_FALSE(parse_id_tag(QStringLiteral("TA I A B4 X\r"), e));

    // parse_beep gives "1" for BAN and "0" for BAF, but only for this entry's reply, or for a bare
    // "BAN" with no address.
    const struct {
        const char* reply;
        const char* beep;  // nullptr: no value
    } beeps[] = {
        {"OK\rBAN I A B3\r", "1"},
        {"BAF I A B3\r", "0"},
        {"BAN\r", "1"},
        {"BAN I A B2\rBAF I A B3\r\n", "0"},
        {"ERR\r", nullptr},
        {"", nullptr},
        {"BAN I A B2\r", nullptr},       // another entry's
        {"TA I A B3 URBAN\r", nullptr},  // a tag that holds "BAN"
        {"BA", nullptr},                 // the rest of "BAN I A B3" still to come
        {"BAN I A B3", nullptr},
    };
    // The address-free BAN counts. With two addressed replies, the one for B3 is used even though
    // a B2 reply stands first.
    for (const auto& c : beeps) {
        const auto got = parse_beep(QLatin1String(c.reply), e);
        if (c.beep)
            EXPECT_EQ(got, QLatin1String(c.beep)) << c.reply;
        else
            EXPECT_FALSE(got) << c.reply;
    }

    // chosen_choice builds the start of a display line that marks the choice as chosen: "[", the
    // text padded to 16, "][", then five stars, 24 characters in all.
    const QString on = chosen_choice(QStringLiteral("1:ON"));
    const QString off = chosen_choice(QStringLiteral("2:OFF"));
    EXPECT_EQ(on, QStringLiteral("[1:ON            ][*****"));
    EXPECT_EQ(parse_record_choice(QStringLiteral("LCD3 ") + on), QStringLiteral("1"));
    EXPECT_EQ(parse_record_choice(QStringLiteral("LCD4 ") + off), QStringLiteral("0"));
    // When both the on and the off lines show as chosen, the result is on.
    EXPECT_EQ(parse_record_choice(off + on), QStringLiteral("1"));  // both: on wins
    // Blanks instead of stars mean nothing is chosen, so there is no value.
    EXPECT_FALSE(parse_record_choice(QStringLiteral("LCD3 [1:ON            ][     ")));
}

// cut_display needs the line of its kind somewhere in the buffer, but for a line cut it does not
// need the CR; the last check cuts line3 with no CR at all.
TEST(TrunkWire, DisplayCutsNeedTheirLine) {
    const QString line3 = QStringLiteral("LCD3 [1:ON            ][****************]");
    EXPECT_EQ(cut_display(QStringLiteral("OK\r") + line3 + u'\r', DisplayKind::Line3),
              QStringLiteral("[1:ON            ][********"));
    EXPECT_FALSE(cut_display(line3, DisplayKind::Line4));
    EXPECT_FALSE(cut_display(QStringLiteral("ERR\r"), DisplayKind::Line3));
    // Four lines of 42 characters make 168 characters.
    QString whole;
    for (int l = 1; l <= 4; ++l)
        whole += QStringLiteral("LCD%1 [%2][%2]\r").arg(l).arg(QString(16, u'x'));
    // The whole cut starts at "LCD1 [" past the junk and runs 180 characters, which is 168 plus 12
    // of the trailing y's.
    const auto all =
        cut_display(QStringLiteral("junk") + whole + QString(40, u'y'), DisplayKind::Whole);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 180);
    EXPECT_TRUE(all->startsWith(QLatin1String("LCD1 [")));
    EXPECT_TRUE(shows_chosen(*cut_display(line3, DisplayKind::Line3), QStringLiteral("[1:ON")));
}

// parse_control_channel gives the plan number from "P n", "1" for TCN with no plan and "0" for
// TCF. Anything it cannot read returns the fallback it was passed.
TEST(TrunkWire, ControlChannelReply) {
    const struct {
        const char* reply;
        const char* want;
    } cases[] = {
        {"TCN A P3\r", "3"}, {"TCN A\r", "1"},  {"TCF A\r", "0"},
        {"TCN A P1\r", "1"}, {"ERR\r", "keep"}, {"", "keep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_control_channel(QLatin1String(c.reply), QStringLiteral("keep")),
                  QLatin1String(c.want))
            << c.reply;
}

// fleet_preset_of gives the number of the preset whose eight codes match exactly, and 0 when none
// matches.
TEST(TrunkWire, FleetMapCodesAndPresets) {
    const auto preset = [](std::array<const char*, 8> codes) {
        std::array<QString, 8> b;
        for (int i = 0; i < 8; ++i) b[i] = QLatin1String(codes[i]);
        return fleet_preset_of(b);
    };
    EXPECT_EQ(preset({"11", "11", "11", "11", "11", "11", "11", "11"}), 1);
    EXPECT_EQ(preset({"04", "04", "04", "04", "04", "04", "12", "12"}), 3);
    EXPECT_EQ(preset({"03", "10", "10", "11", "00", "00", "12", "12"}), 16);
    // "4" is not "04", so the match is by exact text and this map has no preset.
    EXPECT_EQ(preset({"4", "04", "04", "04", "04", "04", "12", "12"}), 0);
    EXPECT_EQ(preset({"", "", "", "", "", "", "", ""}), 0);

    // Blocks a larger code covers are not sent.
    const struct {
        int block;
        const char* code;
        bool skipped;
    } skips[] = {{1, "12", true}, {2, "12", false}, {4, "13", false}, {5, "13", true},
                 {2, "13", true}, {0, "14", false}, {7, "14", true},  {1, "11", false}};
    for (const auto& c : skips)
        EXPECT_EQ(fleet_block_skipped(c.block, QLatin1String(c.code)), c.skipped)
            << c.block << " " << c.code;
}

// A size code that covers more blocks than its own sits where its group
// starts, or in a block its group's start covers; elsewhere the scanner
// cannot take it there.
TEST(TrunkWire, FleetMapCodesOutOfTheirPlace) {
    // blocks fills the map from the front; any slots not given stay empty strings.
    const auto blocks = [](std::initializer_list<const char*> codes) {
        std::array<QString, 8> out;
        int i = 0;
        for (const char* c : codes) out[i++] = QLatin1String(c);
        return out;
    };
    const struct {
        std::array<QString, 8> map;
        std::vector<int> misplaced;
    } cases[] = {
        {blocks({"12", "12", "04", "04", "04", "04", "12", "12"}), {}},
        {blocks({"04", "12", "04", "04", "04", "04", "04", "04"}), {1}},
        {blocks({"12", "12", "12", "04", "13", "13", "13", "13"}), {}},
        {blocks({"04", "04", "13", "13", "04", "13", "04", "04"}), {2, 3, 5}},
        {blocks({"14", "14", "14", "14", "14", "14", "14", "14"}), {}},
        {blocks({"04", "14", "04", "04", "04", "04", "04", "04"}), {1}},
        {blocks({"12", "13", "00", "00", "00", "00", "00", "00"}), {1}},
        {blocks({"11", "11", "11", "11", "11", "11", "11", "11"}), {}},
    };
    // The indexes of misplaced blocks are gathered in order and compared whole, so extra or
    // missing indexes both fail.
    for (const auto& c : cases) {
        std::vector<int> got;
        for (int b = 0; b < 8; ++b)
            if (fleet_block_misplaced(c.map, b)) got.push_back(b);
        EXPECT_EQ(got, c.misplaced) << QStringList(c.map.begin(), c.map.end()).join(u' ').toStdString();
    }
}

// The ID an EDACS bank sends, and the ID a read keeps: the table's own
// when it goes out as the scanner's, else the scanner's in a form the
// editor takes.
TEST(TrunkWire, IdsOnTheWireAndBackInTheTable) {
    // For types 6 and 7, trailing dashes after the fleet part are dropped on the wire ("05----" →
    // "05-", "05-15-" → "05-15"). The other types send the table's ID unchanged.
    const struct {
        const char* type;
        const char* table;  // the table's ID
        const char* wire;   // as it is sent
    } sent[] = {
        {"6", "05----", "05-"},   {"7", "05-15-", "05-15"}, {"6", "05-15", "05-15"},
        {"6", "05-153", "05-153"}, {"6", "2047", "2047"},    {"7", "i00005", "i00005"},
        {"2", "05----", "05----"}, {"1", "000123", "000123"}, {"8", "120254", "120254"},
    };
    // Each ID is also read back with the table's own ID as the old value, and it must come back
    // exactly as the table had it.
    for (const auto& c : sent) {
        const QString type = QLatin1String(c.type);
        EXPECT_EQ(wire_id(type, QLatin1String(c.table)), QLatin1String(c.wire)) << c.type << " " << c.table;
        // Read back over the table that sent it: as it was.
        EXPECT_EQ(table_id(type, QLatin1String(c.wire), QLatin1String(c.table)),
                  QLatin1String(c.table))
            << c.type << " " << c.table;
    }
    // When the table does not hold the same ID, a type 6 or 7 reply such as "05-" is padded with
    // dashes to six characters. Types 2 and 8 keep the scanner's text whatever the old value was.
    const struct {
        const char* type;
        const char* wire;
        const char* old;
        const char* kept;
    } read[] = {
        // Without the same ID in the table: the form the editor takes.
        {"6", "05-", "", "05----"},
        {"7", "12-", "03-151", "12----"},
        {"6", "05-15", "", "05-15"},
        {"6", "05-153", "05----", "05-153"},
        // Another trunk system's ID stays as the scanner has it.
        {"2", "05-", "", "05-"},
        {"8", "120254", "120255", "120254"},
    };
    for (const auto& c : read)
        EXPECT_EQ(table_id(QLatin1String(c.type), QLatin1String(c.wire), QLatin1String(c.old)),
                  QLatin1String(c.kept))
            << c.type << " " << c.wire << " over " << c.old;
}

TEST(TrunkWire, BandPlanCuts) {
    const auto line2 = [](const char* text) {
        return QStringLiteral("OK\rLCD2 [") + QString::fromLatin1(text).leftJustified(16) +
               QStringLiteral("][                ]\r");
    };
    // The frequency is cut from fixed columns of the line and trimmed: "  406.0000" gives its
    // first nine characters, "  406.000", trimmed to "406.000".
    EXPECT_EQ(parse_base_frequency(line2("0406.0000")), QStringLiteral("0406.0000"));
    EXPECT_EQ(parse_base_frequency(line2("  406.0000")), QStringLiteral("406.000"));
    // The step is also read by column, so one leading blank fewer gives "012.5 " instead of
    // "012.50".
    EXPECT_EQ(parse_base_step(line2("  12.5 KHZ")), QStringLiteral("012.50"));
    EXPECT_EQ(parse_base_step(line2("  6.25 KHZ")), QStringLiteral("006.25"));
    EXPECT_EQ(parse_base_step(line2("   100 KHZ")), QStringLiteral("100.00"));
    EXPECT_EQ(parse_base_step(line2(" 12.5 KHZ")), QStringLiteral("012.5 "));
    EXPECT_EQ(parse_base_offset(line2("OFS 381")), QStringLiteral("381"));
    EXPECT_FALSE(parse_base_frequency(QStringLiteral("ERR\r")));
    EXPECT_FALSE(parse_base_step(QString()));
}

// value_digit turns a stored item into the menu digit to key, or into none. OnOff keys 1 for "1"
// and 2 for "0"; Delay8 keys the item plus 1 and refuses "8"; DelayOnOff keys 1 for any nonzero
// digit.
TEST(TrunkMenus, ValueDigitsByMap) {
    const struct {
        ValueMap map;
        const char* item;
        int want;  // 0: nothing keyed
    } cases[] = {
        {ValueMap::OnOff, "1", 1},      {ValueMap::OnOff, "0", 2},
        {ValueMap::OnOff, "", 0},       {ValueMap::Format, "0", 1},
        {ValueMap::Format, "1", 2},     {ValueMap::ICall, "2", 3},
        {ValueMap::ICall, "0", 2},      {ValueMap::Delay8, "0", 1},
        {ValueMap::Delay8, "7", 8},     {ValueMap::Delay8, "8", 0},
        {ValueMap::DelayOnOff, "0", 2}, {ValueMap::DelayOnOff, "1", 1},
        {ValueMap::DelayOnOff, "2", 1}, {ValueMap::DelayOnOff, "", 0},
        {ValueMap::DelayOnOff, "x", 0},
    };
    // value_or(0) lets "nothing keyed" be compared as 0.
    for (const auto& c : cases)
        EXPECT_EQ(value_digit(c.map, QLatin1String(c.item)).value_or(0), c.want)
            << static_cast<int>(c.map) << " " << c.item;
}

// With the OnOff rule, a display that shows the step's own text as chosen gives the step's value
// "2"; a display without the stars gives "0".
TEST(TrunkMenus, DisplayValuesByRule) {
    const ReadStep delay250{tbs::kDelay,     Walk::Item, 4,  DisplayKind::Line3,
                            ReadRule::OnOff, "[1:ON",    "2"};
    EXPECT_EQ(read_value(delay250, chosen_choice(QStringLiteral("1:ON"))), QStringLiteral("2"));
    EXPECT_EQ(read_value(delay250, QStringLiteral("[1:ON            ][     ")),
              QStringLiteral("0"));

    // With the ICall rule, choice 3 gives "2". A display with no chosen line gives no value, not
    // "0".
    const ReadStep icall{tbs::kICall, Walk::Item, 8, DisplayKind::Whole, ReadRule::ICall};
    EXPECT_EQ(read_value(icall, chosen_choice(QStringLiteral("3:ONLY"))), QStringLiteral("2"));
    EXPECT_FALSE(read_value(icall, QStringLiteral("LCD1 [I-CALL")));

    // DelayFull gives the chosen number minus one: choice 8 gives "7". When nothing is chosen it
    // gives "0".
    const ReadStep full{tbs::kDelay, Walk::Item, 4, DisplayKind::Whole, ReadRule::DelayFull};
    EXPECT_EQ(read_value(full, chosen_choice(QStringLiteral("8:-10 SECONDS"))),
              QStringLiteral("7"));
    EXPECT_EQ(read_value(full, QStringLiteral("LCD1 [DELAY")), QStringLiteral("0"));

    // DelayShort also subtracts one from the choice: choice 6 gives "5".
    const ReadStep shortform{tbs::kDelay, Walk::Item, 4, DisplayKind::Line3, ReadRule::DelayShort};
    EXPECT_EQ(read_value(shortform, chosen_choice(QStringLiteral("6:-2 SECONDS"))),
              QStringLiteral("5"));
}

}  // namespace
}  // namespace kyv
