/*
 * Tests for importing foreign memory files into the table: sibling KYV780 files through openfile7,
 * the special CSV file through open_spfile, and the two menu commands that pick a file and call
 * them. prepare() fills the shared State with recognisable "old" values and points the UI hooks at
 * counters, so each test can see both what an import took over and what it left alone. file780
 * builds a sibling file that grows record group by record group with `level`, and special_file
 * builds the CSV form. Successful reads are checked cell by cell. Failing reads must show one
 * message naming the reader's position and leave the table, the file name and the tag counts as
 * prepare() set them.
 */
#include "memory/foreignfiles.h"

#include "support/channels.h"
#include "support/fixture.h"

#include <sys/stat.h>

namespace kyv {
namespace {

// The `why` text for paths that exist but are not regular files; the cases use it for /dev/zero
// and a named pipe, both of which give error 75.
constexpr const char* kNotAFile = "It is not a regular file.";

// A file a reader refuses: its bytes (or a path instead) and the message,
// which for a file that cannot be read at all (`why` given) goes on to
// name the file and why.
struct BadFile {
    // Bytes written to a temporary file; used only when `path` is empty.
    QByteArray bytes;
    const char* message;
    // When set, the reader opens this path directly; the test loops choose between the two by
    // path.isEmpty().
    QString path;
    // Null for a file that opens but is malformed; then said() is the message alone.
    const char* why = nullptr;
    // The full text the UI must show. For example, a missing file gives "Not a valid file! Line:
    // /  /  Error: 53", CRLF, the path, CRLF, "No such file or directory".
    QString said() const {
        const QString m = QString::fromLatin1(message);
        if (!why) return m;
        return m + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") +
               QString::fromLatin1(why);
    }
};

// Writes each item as ,"item" so the result begins with a comma and can follow a record key
// directly; {"a", ""} gives ,"a","". Items go through toLatin1.
QByteArray quoted(const QStringList& items) {
    QByteArray out;
    for (const QString& i : items) out += ",\"" + i.toLatin1() + "\"";
    return out;
}

// A memory file of the sibling product at `level` (1..7), every value naming
// where it stands.
QByteArray file780(int level, const char* version) {
    // Header line with the caller's version; the refusal test shows that a header without a
    // version, or with V1.08, is rejected.
    QByteArray f = QByteArray("KYV780 MEM ") + version + " - sibling file\r\n";
    // Ten banks of 50 channels. Channel c of bank b gets frequency 0(100+b).cccc and tag Tb/c, so
    // bank 9 channel 50 becomes 0109.0050 and T9/50.
    for (int b = 0; b <= 9; ++b) {
        for (int c = 1; c <= 50; ++c) {
            test::Channel ch = test::channel_of(
                {{fld::kFreq, QStringLiteral("0%1.%2").arg(100 + b).arg(c, 4, 10, QChar(u'0'))},
                 {fld::kTag, QStringLiteral("T%1/%2").arg(b).arg(c)}});
            // Flags and codes as the table check leaves them (no trunk flag
            // below 136 MHz).
            for (int field = fld::kRecord785; field < kFieldCount; ++field)
                ch[field] = QString::number(field % 2);
            const QString note = QStringLiteral("note %1 %2").arg(b).arg(c);
            // Record numbers run from 1 to 500. Only level 7 carries a note per channel, which is
            // why the Levels test expects empty comments below level 7.
            f += test::file780_line(50 * b + c, ch, level == 7 ? &note : nullptr);
        }
    }
    // Each level adds to the one before it: 2 adds bank tags; 3 adds SR, TD and TID records; 4
    // adds trunk settings, types and fleet maps; 5 only widens the fleet maps; 6 adds #$SD; 7 adds
    // the lockout lines.
    if (level < 2) return f;
    f += " \r\n";
    // Twelve bank tags, #$BT0 to #$BT11, each holding "Tag k"; the level-2 test expects banks 10
    // and 11 to get tags as well.
    for (int k = 0; k <= 11; ++k)
        f += "#$BT" + QByteArray::number(k) + " Tag " + QByteArray::number(k) + "\r\n";
    if (level < 3) return f;
    // Ten SR records, each with five empty quoted items.
    for (int k = 0; k <= 9; ++k)
        f += "SR" + QByteArray::number(k) + " ,\"\",\"\",\"\",\"\",\"\"\r\n";
    for (int b = 0; b <= 9; ++b) {
        // 100 IDs per bank, keyed 100*b+s, whose first item is 1000+100*b+s. Bank 2 slot 5
        // therefore gives 1205, as Levels expects. Slot 105 is never written, so it keeps its
        // "slot 105" value.
        for (int s = 0; s <= 99; ++s) {
            f += "TD" + QByteArray::number(100 * b + s) + " " +
                 quoted({QStringLiteral("%1").arg(1000 + 100 * b + s),
                         QStringLiteral("Id %1/%2").arg(b).arg(s), QStringLiteral("1"),
                         QStringLiteral("0"), QString()}) +
                 "\r\n";
        }
    }
    for (int b = 0; b <= 9; ++b) {
        QStringList items;
        for (int l = 0; l <= 9; ++l) items << QStringLiteral("L%1/%2").arg(b).arg(l);
        // One TID line per bank holding ten list tags, Lb/0 to Lb/9.
        f += "TID" + QByteArray::number(b) + " " + quoted(items) + "\r\n";
    }
    if (level < 4) return f;
    // Trunk settings and fleet maps hold codes of their lists where the
    // bank's trunk type (9 - bank) uses them: block size codes for the
    // Motorola Type 1 boxes (types 1..3), base configurations for UHF and
    // VHF (types 4, 5); a cell the type does not use names where it stands.
    for (int b = 0; b <= 9; ++b) {
        QStringList items;
        // Settings alternate 0 and 1. Bank 2, item 0 gives (2+0)%2 = 0, which Levels expects from
        // level 4 on.
        for (int i = 0; i <= 9; ++i) items << QString::number((b + i) % 2);
        f += "TSI" + QByteArray::number(b) + " " + quoted(items) + "\r\n";
    }
    // Trunk type 9-b, so bank 2 reads as type 7, which Levels expects in place of the 4 that
    // prepare() set.
    for (int b = 0; b <= 9; ++b)
        f += "#$TT" + QByteArray::number(b) + " " + QByteArray::number(9 - b) + "\r\n";
    for (int b = 0; b <= 9; ++b) {
        const int type = 9 - b;
        for (int c = 0; c <= 2; ++c) {
            QStringList items;
            // Level 4 writes three items per configuration and higher levels write eight, so item
            // 5 changes only from level 5 on.
            for (int i = 0; i < (level == 4 ? 3 : 8); ++i) {
                QString v = QStringLiteral("F%1/%2/%3").arg(b).arg(c).arg(i);
                // Types 1 to 3 (banks 8, 7 and 6) get block size codes (b+i)%15 in configuration
                // 0.
                if (type >= 1 && type <= 3 && c == 0) v = QString::number((b + i) % 15);
                // Types 4 and 5 (banks 5 and 4) get, in items 0 to 2 of every configuration, a
                // base frequency (460 or 150), the step 012.50 and the offset 380+c. Bank 2 has
                // type 7, so it keeps the Fb/c/i names that Levels checks.
                if ((type == 4 || type == 5) && i <= 2)
                    v = i == 0   ? (type == 4 ? QStringLiteral("0460.0000")
                                              : QStringLiteral("0150.0000"))
                        : i == 1 ? QStringLiteral("012.50")
                                 : QString::number(380 + c);
                items << v;
            }
            // Three #$TBSb lines per bank, in configuration order, with the quoted items written
            // straight after the key.
            f += "#$TBS" + QByteArray::number(b) + quoted(items) + "\r\n";
        }
    }
    // Levels 6 and 7 add one #$SD line per range. Its item 4 is S<r>, so range 4 reads S4; Levels
    // expects field 7 to keep "sd 7" although the record carries an empty item there.
    if (level < 6) return f;
    for (int r = 0; r <= 9; ++r) {
        f += "#$SD" + QByteArray::number(r) +
             quoted({QStringLiteral("0025.0000"), QStringLiteral("0030.0000"), QStringLiteral("2"),
                     QStringLiteral("1"), QStringLiteral("S%1").arg(r), QStringLiteral("x"),
                     QString(), QString(), QString(), QString()}) +
             "\r\n";
    }
    if (level < 7) return f;
    // Ten lockout flags each. LKM item 0 is 1, and LKS item 9 is 0.4, which Levels expects to come
    // out as 0 in search_bank_active[9].
    f += "#$LKM" + quoted({"1", "0", "1", "0", "1", "0", "1", "0", "1", "0"}) + "\r\n";
    f += "#$LKS" + quoted({"0", "1", "0", "1", "0", "1", "0", "1", "0", "0.4"}) + "\r\n";
    return f;
}

// Fixture on AppTest, which supplies ui_ and temp_path; the counters below record which UI hooks
// an import fired.
class ForeignFiles : public test::AppTest {
  protected:
    // Loops call prepare() again for each case, so every case starts from the same table and
    // zeroed counters.
    void SetUp() override {
        AppTest::SetUp();
        prepare();
    }

    // A fresh table holding data of its own, and fresh counters.
    void prepare() {
        // State is reset before the counters and hooks are set; the hooks capture `this`, so they
        // count for this fixture only.
        reset_state();
        show_bank_calls = caption_calls = clear_combo_calls = fill_combo_calls = 0;
        progress_visible = false;
        hooks().show_bank = [this] { ++show_bank_calls; };
        hooks().bank_captions_changed = [this] { ++caption_calls; };
        hooks().clear_tag_combos = [this] { ++clear_combo_calls; };
        hooks().fill_tag_combos = [this] { ++fill_combo_calls; };
        hooks().show_progress = [this](int) { progress_visible = true; };
        hooks().hide_progress = [this] { progress_visible = false; };
        // What was in the table before the import.
        State& s = state();
        // Bank 3 is the bank shown in the grid. The level-2 test expects slot 0 of that bank
        // cleared to "Empty" where the other banks get "0".
        s.current_bank = 3;
        // A named file, so the tests can tell that a successful import sets "Untitled" and a
        // failed one keeps this name.
        s.fnaam = QStringLiteral("/home/user/mine.mem");
        // Banks 0 to 11 at 0999.xxxx with the tag "old". CommandsAskBeforeClearingChangedData
        // relies on these frequencies, which the save's table check reports.
        for (int b = 0; b <= 11; ++b) {
            for (int slot = 0; slot <= 100; ++slot) {
                s.memdata[b][slot][1] = QStringLiteral("0999.%1").arg(slot, 4, 10, QChar(u'0'));
                s.memdata[b][slot][2] = QStringLiteral("old");
                s.memcomment[b][slot] = QStringLiteral("old note");
            }
        }
        // Bank 12, which no sibling file writes; the level-2 test expects it untouched.
        s.memdata[12][0][1] = QStringLiteral("25");
        s.bank_tags[3] = QStringLiteral("Old tag");
        s.trunk_id_table[2][5][0] = QStringLiteral("old id");
        // A slot past the 100 IDs per bank that a sibling file carries; Levels expects it kept.
        s.trunk_id_table[2][105][0] = QStringLiteral("slot 105");
        s.list_tags[2][0] = QStringLiteral("old list");
        s.trunk_bank_settings[2][0] = QStringLiteral("old setting");
        // Level 2 and 3 imports keep this type; from level 4 the file's type 7 replaces it.
        s.trunk_type[2] = QStringLiteral("4");
        s.fleetmap_table[2][0][5] = QStringLiteral("old fleet");
        s.fleetmap_table[2][0][0] = QStringLiteral("old fleet 0");
        s.sd_table[4][0] = QStringLiteral("0144.0000");
        s.sd_table[4][7] = QStringLiteral("sd 7");
        s.scan_bank_active[0] = 0;
        s.search_bank_active[9] = 1;
        s.fips_table[0] = QStringLiteral("006037");
        s.priority_channel[2] = 250;
    }

    // Writes `bytes` to a temporary path and returns that path. A failed open is recorded as a
    // test failure, but the path is still returned.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = temp_path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The table as it stood before the import.
    void expect_old_table() {
        const State& s = state();
        EXPECT_EQ(s.memdata[0][1][1], QStringLiteral("0999.0001"));
        EXPECT_EQ(s.memdata[3][60][2], QStringLiteral("old"));
        EXPECT_EQ(s.memcomment[0][1], QStringLiteral("old note"));
        EXPECT_EQ(s.bank_tags[3], QStringLiteral("Old tag"));
        EXPECT_EQ(s.trunk_id_table[2][5][0], QStringLiteral("old id"));
        EXPECT_EQ(s.sd_table[4][0], QStringLiteral("0144.0000"));
        EXPECT_EQ(show_bank_calls, 0);
    }

    int show_bank_calls = 0, caption_calls = 0, clear_combo_calls = 0, fill_combo_calls = 0;
    bool progress_visible = false;
};

// ---------------------------------------------------------------- KYV780

TEST_F(ForeignFiles, Level2FileCarriesChannelsAndBankTags) {
    // Tag lists are rebuilt when easy_tags is on; 4 existing tags plus 500 imported channels gives
    // the 504 checked below.
    state().cfg.easy_tags = 1;
    state().tag_count = 4;  // the import does not reset the tag counts
    ASSERT_TRUE(openfile7(file(QStringLiteral("a.mem"), file780(2, "V1.02"))));
    const State& s = state();
    EXPECT_EQ(s.memdata[0][1][0], QStringLiteral("1"));
    EXPECT_EQ(s.memdata[0][1][1], QStringLiteral("0100.0001"));
    EXPECT_EQ(s.memdata[9][50][1], QStringLiteral("0109.0050"));
    EXPECT_EQ(s.memdata[9][50][2], QStringLiteral("T9/50"));
    EXPECT_EQ(s.memdata[9][50][fld::kStep], QStringLiteral("0"));
    EXPECT_TRUE(s.memcomment[0][1].isEmpty());
    // Channels 51..100 and the other banks are empty, in the table's form
    // once checked as a save checks them; slot 0 and the banks the file does
    // not carry as cleared, the bank shown in the grid the way clear_bank
    // clears it.
    for (int b = 0; b <= 11; ++b) {
        // Slot 0 of the shown bank 3 is cleared to "Empty", while every other bank gets "0".
        const QString empty = b == 3 ? QStringLiteral("Empty") : QStringLiteral("0");
        // Banks 0 to 9 come from the file and pass through the check, so their empty channels read
        // 0000.0000; banks 10 and 11 keep the cleared form.
        const QString checked = b <= 9 ? QStringLiteral("0000.0000") : empty;
        EXPECT_EQ(s.memdata[b][51][1], checked) << b;
        EXPECT_EQ(s.memdata[b][100][1], checked) << b;
        EXPECT_EQ(s.memdata[b][0][1], empty) << b;
    }
    // The empty channel's tag in the shown bank ends as a single blank.
    EXPECT_EQ(s.memdata[3][60][2], QStringLiteral(" "));
    EXPECT_EQ(s.memdata[10][1][1], QStringLiteral("0"));
    EXPECT_EQ(s.memdata[12][0][1], QStringLiteral("25"));
    EXPECT_EQ(s.bank_tags[3], QStringLiteral("Tag 3"));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("Tag 10"));
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("Tag 11"));
    // The trunk tables keep their content; the search ranges lose fields 0..4.
    EXPECT_EQ(s.trunk_id_table[2][5][0], QStringLiteral("old id"));
    EXPECT_EQ(s.list_tags[2][0], QStringLiteral("old list"));
    EXPECT_EQ(s.trunk_type[2], QStringLiteral("4"));
    // Field 0 of range 4 loses its old 0144.0000, while field 7 stays as it was.
    EXPECT_TRUE(s.sd_table[4][0].isEmpty());
    EXPECT_EQ(s.sd_table[4][7], QStringLiteral("sd 7"));
    EXPECT_EQ(s.fips_table[0], QStringLiteral("006037"));
    EXPECT_EQ(s.priority_channel[2], 250);
    // The imported file does not become the current file.
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));
    // A successful import redraws the bank once, updates the captions once and clears the tag
    // pick-lists once.
    EXPECT_EQ(show_bank_calls, 1);
    EXPECT_EQ(caption_calls, 1);
    EXPECT_EQ(clear_combo_calls, 1);
    EXPECT_EQ(s.tag_count, 4 + 500);
    EXPECT_EQ(s.bank_tag_list[9][1], QStringLiteral("T9/1"));
    // An import that succeeds asks nothing and shows no message.
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(ForeignFiles, Levels) {
    // One file per level. Each version string is accepted; only V1.08 and a missing version are
    // refused.
    struct Case {
        int level;
        const char* version;
    } cases[] = {{1, "V1.00"}, {2, "V1.01"}, {3, "V1.03"}, {4, "V1.04"},
                 {5, "V1.05"}, {6, "V1.06"}, {7, "V1.07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        prepare();
        ASSERT_TRUE(openfile7(file(QStringLiteral("l.mem"), file780(c.level, c.version))));
        const State& s = state();
        EXPECT_EQ(s.memdata[2][7][2], QStringLiteral("T2/7"));
        EXPECT_EQ(s.memcomment[2][7], QString::fromLatin1(c.level == 7 ? "note 2 7" : ""));
        EXPECT_EQ(s.bank_tags[3], QString::fromLatin1(c.level >= 2 ? "Tag 3" : "Old tag"));
        // Captions are redrawn only when the file carries bank tags, that is, from level 2 on.
        EXPECT_EQ(caption_calls, c.level >= 2 ? 1 : 0);
        EXPECT_EQ(s.trunk_id_table[2][5][0], QString::fromLatin1(c.level >= 3 ? "1205" : "old id"));
        EXPECT_EQ(s.trunk_id_table[2][5][1], QString::fromLatin1(c.level >= 3 ? "Id 2/5" : ""));
        EXPECT_EQ(s.trunk_id_table[2][105][0], QStringLiteral("slot 105"));
        EXPECT_EQ(s.list_tags[2][0], QString::fromLatin1(c.level >= 3 ? "L2/0" : "old list"));
        EXPECT_EQ(s.trunk_bank_settings[2][0],
                  QString::fromLatin1(c.level >= 4 ? "0" : "old setting"));
        EXPECT_EQ(s.trunk_type[2], QString::fromLatin1(c.level >= 4 ? "7" : "4"));
        // Three fleet-map values at level 4, eight from level 5.
        EXPECT_EQ(s.fleetmap_table[2][0][0],
                  QString::fromLatin1(c.level >= 4 ? "F2/0/0" : "old fleet 0"));
        EXPECT_EQ(s.fleetmap_table[2][0][5],
                  QString::fromLatin1(c.level >= 5 ? "F2/0/5" : "old fleet"));
        EXPECT_EQ(s.sd_table[4][4], QString::fromLatin1(c.level >= 6 ? "S4" : ""));
        EXPECT_EQ(s.sd_table[4][7], QStringLiteral("sd 7"));
        // prepare() set 0; the level-7 LKM line's first item, 1, replaces it.
        EXPECT_EQ(s.scan_bank_active[0], c.level == 7 ? 1 : 0);
        EXPECT_EQ(s.search_bank_active[9], c.level == 7 ? 0 : 1);  // 0.4 rounds to 0
        EXPECT_EQ(s.fips_table[0], QStringLiteral("006037"));
        EXPECT_EQ(s.priority_channel[2], 250);
        EXPECT_TRUE(ui_.prompts.empty());
    }
}

// Headers the reader refuses: the program's own KYV250 file, a sibling header without a version,
// and a version it does not know.
TEST_F(ForeignFiles, FilesThatAreNotSiblingFilesChangeNothing) {
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"KYV250 MEM V1.02 - this program's own file\r\n",
         "This is not an KYV780 file! For KYV250 mem files select FILE _ OPEN"},
        {"KYV780 MEM - no version\r\n", "File is not compatible."},
        {"KYV780 MEM V1.08\r\n", "File is not compatible."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Queues the expected message; the checks below confirm it was the last one shown and that
        // it carried the KYV250 title.
        ui_.expect_message(QString::fromLatin1(c.message));
        EXPECT_FALSE(openfile7(file(QStringLiteral("x.mem"), c.bytes)));
        EXPECT_EQ(ui_.messages().back(), QString::fromLatin1(c.message));
        EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("KYV250"));
        expect_old_table();
        EXPECT_EQ(state().fnaam, QStringLiteral("/home/user/mine.mem"));
    }
}

// Files that end early, whose records do not end where they should, or that
// cannot be read: the message names where the reader stood, and nothing was
// taken over (tables, file name and tag pick-lists as they were).
TEST_F(ForeignFiles, ShortMisalignedOrUnreadableSiblingFile) {
    const QByteArray full = file780(7, "V1.07");
    // cut keeps the bytes before the first occurrence of a key; with replaces every occurrence and
    // first checks that the text is present.
    auto cut = [&](const char* before) { return full.left(full.indexOf(before)); };
    auto with = [&](const char* from, const char* to) {
        QByteArray b = full;
        EXPECT_TRUE(b.contains(from)) << from;
        b.replace(from, to);
        return b;
    };
    // A named pipe, created with mode 0600 and opened by its path; the reader rejects it with
    // error 75, the same as /dev/zero.
    const QString pipe = temp_path(QStringLiteral("pipe.mem"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // In the messages, each of the three slots after "Line:" is empty or shows where the reader
    // stood. The cases map error 62 to a file that ends early, 59 to a record with the wrong
    // items, 53 to a missing path and 75 to a path that is not a regular file.
    const BadFile cases[] = {
        {full.left(full.indexOf("2,\"")), "Not a valid file! Line: 0 / 2 / 1 Error: 62", {}},
        {cut("#$BT5"), "Not a valid file! Line:  / 5 /  Error: 62", {}},
        {cut("TD305 "), "Not a valid file! Line: 3 / 5 / 1 Error: 62", {}},
        {cut("#$TBS4"), "Not a valid file! Line: 4 / 0 / 1 Error: 62", {}},
        {cut("#$LKS"), "Not a valid file! Line:  /  / 1 Error: 62", {}},
        // A quote and a comma inside a value, an item too many or too few:
        // every later item would land in the wrong place.
        {with("\"T2/7\"", "\"T2\"/,7\""), "Not a valid file! Line: 2 / 7 / 14 Error: 59", {}},
        {with("\"note 4 9\"", "\"note 4 9\",\"x\""),
         "Not a valid file! Line: 4 / 9 / 14 Error: 59",
         {}},
        {with(",\"note 5 1\"", ""), "Not a valid file! Line: 5 / 1 / 14 Error: 59", {}},
        {with("\"Id 3/5\"", "\"Id\" 3,/5\""), "Not a valid file! Line: 3 / 5 / 6 Error: 59", {}},
        {with("\"L6/9\"", "\"L6/9\",\"\""), "Not a valid file! Line: 6 /  / 11 Error: 59", {}},
        {with("\"F2/1/7\"", "\"F2/1/7\",\"\""), "Not a valid file! Line: 2 / 1 / 9 Error: 59", {}},
        {with("\"S8\"", "\"S8\",\"\""), "Not a valid file! Line:  / 8 / 6 Error: 59", {}},
        {with("\"0.4\"", "\"0.4\",\"\""), "Not a valid file! Line:  /  / 11 Error: 59", {}},
        {{},
         "Not a valid file! Line:  /  /  Error: 53",
         temp_path(QStringLiteral("missing.mem")),
         "No such file or directory"},
        {{}, "Not a valid file! Line:  /  /  Error: 75", QStringLiteral("/dev/zero"), kNotAFile},
        {{}, "Not a valid file! Line:  /  /  Error: 75", pipe, kNotAFile},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.message);
        prepare();
        State& s = state();
        // Settings an import could change; the checks below expect a failed read to leave each of
        // them as set here.
        s.cfg.easy_tags = 1;
        s.cfg.loadlast = 1;
        s.tag_count = 4;
        s.channel_prefix = QStringLiteral("P");
        ui_.expect_message(c.said());
        EXPECT_FALSE(
            openfile7(c.path.isEmpty() ? file(QStringLiteral("bad.mem"), c.bytes) : c.path));
        EXPECT_EQ(ui_.messages().back(), c.said());
        expect_old_table();
        EXPECT_EQ(s.fnaam, QStringLiteral("/home/user/mine.mem"));
        EXPECT_EQ(s.tag_count, 4);
        EXPECT_EQ(clear_combo_calls, 0);
        EXPECT_EQ(s.channel_prefix, QStringLiteral("P"));
        EXPECT_EQ(s.cfg.loadlast, 1);
    }
}

// ---------------------------------------------------------------- special file

QByteArray special_file(int banks = 10) {
    // Two header lines, then for each bank a "bank b" line, 50 channel lines of five items (quoted
    // tag third, frequency 400+b.cccc fourth) and 150 ID lines with the name fourth and the ID
    // fifth.
    QByteArray f = "header 1\r\nheader 2\r\n";
    for (int b = 0; b < banks; ++b) {
        f += "bank " + QByteArray::number(b) + "\r\n";
        for (int c = 1; c <= 50; ++c) {
            f += QStringLiteral("x,y,\"Tag %1/%2\",%3.%4,z\r\n")
                     .arg(b)
                     .arg(c)
                     .arg(400 + b)
                     .arg(c, 4, 10, QChar(u'0'))
                     .toLatin1();
        }
        for (int k = 0; k <= 149; ++k) {
            // ID 7 is 0 and ID 8 is not a number; SpecialFile expects both of their slots to stay
            // empty.
            const QByteArray id = k == 7 ? "0" : k == 8 ? "none" : QByteArray::number(2000 + k);
            f += "a,b,c,\"Id " + QByteArray::number(b) + "/" + QByteArray::number(k) + "\"," + id +
                 "\r\n";
        }
    }
    return f;
}

// A run with easy_tags on; the tag count, 7 before the import, is counted again from 0 and ends at
// 500.
TEST_F(ForeignFiles, SpecialFile) {
    State& s = state();
    s.cfg.easy_tags = 1;
    s.tag_count = 7;
    // Cells the special file carries no column for: a trunk ID's third field and a list tag, both
    // expected to survive the import.
    s.trunk_id_table[4][3][2] = QStringLiteral("rec");
    s.list_tags[4][1] = QStringLiteral("kept list");
    // A delay the file does not carry; clearing and then checking sets it to the default 2.
    s.memdata[0][1][5] = QStringLiteral("delay");
    ASSERT_TRUE(open_spfile(file(QStringLiteral("sp.csv"), special_file())));
    // The channels in the table's form, as a save checks them.
    EXPECT_EQ(s.memdata[4][1][1], QStringLiteral("0404.0001"));
    EXPECT_EQ(s.memdata[4][1][2], QStringLiteral("Tag 4/1"));
    EXPECT_EQ(s.memdata[9][50][2], QStringLiteral("Tag 9/50"));
    // Cleared, not in the file: the check gives the delay its default.
    EXPECT_EQ(s.memdata[0][1][5], QStringLiteral("2"));
    EXPECT_EQ(s.memdata[4][51][1], QStringLiteral("0000.0000"));
    EXPECT_EQ(s.memdata[3][51][1],
              QStringLiteral("0000.0000"));  // no second clear of the shown bank
    EXPECT_EQ(s.memdata[3][0][1], QStringLiteral("0"));
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(s.trunk_id_table[4][3][0], QStringLiteral("2003"));
    EXPECT_EQ(s.trunk_id_table[4][3][1], QStringLiteral("Id 4/3"));
    EXPECT_EQ(s.trunk_id_table[4][3][2], QStringLiteral("rec"));
    EXPECT_TRUE(s.trunk_id_table[4][7][0].isEmpty());  // ID 0
    EXPECT_TRUE(s.trunk_id_table[4][8][0].isEmpty());  // not a number
    // SpecialFile expects ID 3 in slot 3, the name of ID 100 in slot 100, and ID 149 in slot 101.
    EXPECT_EQ(s.trunk_id_table[4][101][0], QStringLiteral("2149"));
    EXPECT_EQ(s.trunk_id_table[4][101][1], QStringLiteral("Id 4/149"));
    EXPECT_EQ(s.trunk_id_table[4][100][1], QStringLiteral("Id 4/100"));
    EXPECT_EQ(s.list_tags[4][1], QStringLiteral("kept list"));
    EXPECT_EQ(s.bank_tags[3], QStringLiteral("Old tag"));
    EXPECT_EQ(s.sd_table[4][0], QStringLiteral("0144.0000"));
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));
    // After the import no single bank is marked as read, the progress display is hidden again, and
    // the pick-lists are filled once.
    EXPECT_EQ(s.single_bank_read, 0);
    EXPECT_EQ(show_bank_calls, 1);
    EXPECT_EQ(fill_combo_calls, 1);
    EXPECT_EQ(s.tag_count, 500);  // counted again from 0
    EXPECT_FALSE(progress_visible);
}

// Three banks where ten are expected give error 62 at bank 3. An extra or a missing channel item,
// or a quote inside an ID name, gives error 59 at item 5.
TEST_F(ForeignFiles, ShortMisalignedOrUnreadableSpecialFile) {
    const QByteArray full = special_file();
    auto with = [&](const char* from, const char* to) {
        QByteArray b = full;
        EXPECT_TRUE(b.contains(from)) << from;
        b.replace(from, to);
        return b;
    };
    const BadFile cases[] = {
        {special_file(3), "Not a valid file! Line: 3 /  /  Error: 62", {}},
        {with("\"Tag 2/9\",402.0009,z", "\"Tag 2/9\",402.0009,z,extra"),
         "Not a valid file! Line: 2 / 9 / 5 Error: 59",
         {}},
        {with("\"Tag 2/9\",402.0009,z", "\"Tag 2/9\",402.0009"),
         "Not a valid file! Line: 2 / 9 / 5 Error: 59",
         {}},
        {with("\"Id 6/40\",2040", "\"Id\" 6,/40\",2040"),
         "Not a valid file! Line: 6 / 40 / 5 Error: 59",
         {}},
        {{},
         "Not a valid file! Line:  /  /  Error: 53",
         temp_path(QStringLiteral("missing.csv")),
         "No such file or directory"},
        {{}, "Not a valid file! Line:  /  /  Error: 75", QStringLiteral("/dev/zero"), kNotAFile},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.message);
        prepare();
        State& s = state();
        s.cfg.easy_tags = 1;
        s.tag_count = 4;
        ui_.expect_message(c.said());
        EXPECT_FALSE(
            open_spfile(c.path.isEmpty() ? file(QStringLiteral("sp.csv"), c.bytes) : c.path));
        EXPECT_EQ(ui_.messages().back(), c.said());
        expect_old_table();
        EXPECT_EQ(s.fnaam, QStringLiteral("/home/user/mine.mem"));
        EXPECT_EQ(s.tag_count, 4);
        EXPECT_EQ(clear_combo_calls, 0);
        // The progress display must also be hidden again after a failed read.
        EXPECT_FALSE(progress_visible);
    }
}

// ---------------------------------------------------------------- commands

TEST_F(ForeignFiles, OpenSiblingFileCommand) {
    State& s = state();
    // An upper-case .MEM extension is accepted here, while CommandsStopWithoutAFittingName expects
    // the command to stop for "/x/file.Mem".
    const QString path = file(QStringLiteral("sib.MEM"), file780(2, "V1.02"));
    s.cmdialog2_dir = QStringLiteral("/last/folder");
    // Queues the path that the file dialog will return.
    ui_.expect_file(path);
    open_780file_command();
    // Exactly one prompt, the file dialog, whose request is checked field by field below.
    ASSERT_EQ(ui_.prompts.size(), 1u);
    const FileDialogRequest& req = ui_.prompts[0].file;
    EXPECT_EQ(req.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(req.filter, QStringLiteral("Bank Files|*.mem|All Files|*.*"));
    EXPECT_EQ(req.initial_dir, QStringLiteral("/last/folder"));
    EXPECT_TRUE(req.file_name.isEmpty());
    EXPECT_EQ(req.flags, dlgflag::kMainWindow);
    EXPECT_EQ(s.memdata[2][7][2], QStringLiteral("T2/7"));
    // The import does not set the start folder of the file dialogs.
    EXPECT_EQ(s.cmdialog2_dir, QStringLiteral("/last/folder"));
}

// Each case either cancels the dialog or picks a name the command must not open; after each case
// no queued UI step may remain, and the table must be as prepare() left it.
TEST_F(ForeignFiles, CommandsStopWithoutAFittingName) {
    struct Case {
        void (*command)();
        std::optional<QString> chosen;
    } cases[] = {
        {open_780file_command, std::nullopt},
        {open_780file_command, QStringLiteral("/x/file.txt")},
        {open_780file_command, QStringLiteral("/x/file.Mem")},
        {openspecial_command, std::nullopt},
        {openspecial_command, QStringLiteral("/x/file.mem")},
        {openspecial_command, QStringLiteral("/x/file.Csv")},
    };
    for (const Case& c : cases) {
        ui_.expect_file(c.chosen);
        c.command();
        EXPECT_TRUE(ui_.script_done());
        expect_old_table();
    }
}

TEST_F(ForeignFiles, CommandsAskBeforeClearingChangedData) {
    State& s = state();
    // Marked as changed, so both commands ask before clearing the table.
    s.datachanged = 1;
    // Cancel: no dialog at all.
    ui_.expect_message(QStringLiteral("This will clear your table."), Answer::Cancel);
    open_780file_command();
    ui_.expect_message(QStringLiteral("This will clear your table."), Answer::Cancel);
    openspecial_command();
    // Yes saves first, then goes on.
    const QString saved = temp_path(QStringLiteral("saved.mem"));
    // A temporary path, so answering Yes saves there; the file's existence below proves the save
    // ran before the import.
    s.fnaam = saved;
    const QString path = file(QStringLiteral("sp.CSV"), special_file());
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    // The table's channels at 999 MHz lie in no scanner's coverage: the
    // save's table check names them.
    ui_.expect_message(QStringLiteral("The table check changed these values:"));
    ui_.expect_file(path);
    openspecial_command();
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(s.memdata[4][1][2], QStringLiteral("Tag 4/1"));
    // Yes, but the Save As dialog cancelled: the import stops.
    s.datachanged = 1;
    // With the name "Untitled", Yes leads to a Save As dialog; the queued nullopt cancels it, so
    // the cell set here must keep its value.
    s.fnaam = QStringLiteral("Untitled");
    s.memdata[4][1][2] = QStringLiteral("kept");
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    ui_.expect_file(std::nullopt);
    openspecial_command();
    EXPECT_EQ(s.memdata[4][1][2], QStringLiteral("kept"));
}

}  // namespace
}  // namespace kyv
