#include "memory/datafiles.h"

#include "memory/settings.h"
#include "platform/textfile.h"
#include "support/fixture.h"

namespace kyv {
namespace {

using DataFiles = test::AppTest;

// The bank tags come in with the form every tag has, without a word: the
// program writes no other into the file, and the tabs show them as kept.
TEST_F(DataFiles, BankTags) {
    State& s = state();
    for (int i = 0; i <= 11; ++i) s.bank_tags[i] = QStringLiteral("old,%1").arg(i);
    write_program_file(QStringLiteral("names.dat"),
                       "Police, Fire\r\nA very long bank tag text\r\n\r\nFour\r\n"
                       "Q\"uote\x81"
                       "B\x80\xe9\xff\tC\r\n"
                       "A \x9f"
                       "CHARACTER OF 0x9F AND MORE\r\n"
                       "6\r\n7\r\n8\r\n9\r\n"
                       "THE DUMMY BANK'S TAG\r\n");
    load_bank_tags();
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("Police; Fire"));
    EXPECT_EQ(s.bank_tags[1], QStringLiteral("A very long bank"));  // cut to 16
    EXPECT_EQ(s.bank_tags[2], QString());
    EXPECT_EQ(s.bank_tags[3], QStringLiteral("Four"));
    EXPECT_EQ(s.bank_tags[4], QStringLiteral("Q uote B    C"));  // blanked
    EXPECT_EQ(s.bank_tags[5], QStringLiteral("A  CHARACTER OF "));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("THE DUMMY BANK'S"));
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("old,11"));  // "Search" is not in the file
    EXPECT_TRUE(ui_.prompts.empty());

    // Written back at exit with the semicolon, as kept.
    save_bank_tags();
    EXPECT_TRUE(
        read_program_file(QStringLiteral("names.dat"))
            .startsWith("Police; Fire\r\nA very long bank\r\n\r\nFour\r\nQ uote B    C\r\n"));

    // A tag without a line keeps its value, its commas still turned.
    write_program_file(QStringLiteral("names.dat"), "Police\r\n");
    s.bank_tags[4] = QStringLiteral("old,4");
    load_bank_tags();
    EXPECT_EQ(s.bank_tags[4], QStringLiteral("old;4"));
}

TEST_F(DataFiles, BankTagsWithoutFileKeepTheirValues) {
    state().bank_tags[0] = QStringLiteral("Bank: 1");
    load_bank_tags();
    EXPECT_EQ(state().bank_tags[0], QStringLiteral("Bank: 1"));
}

TEST_F(DataFiles, TrunkTypesFoundWhateverTheCase) {
    State& s = state();
    for (auto& t : s.trunk_type) t = QStringLiteral("k");
    // A file that ends before its tenth type sets the types it holds; the
    // others keep theirs.
    write_program_file(QStringLiteral("ttype.DAT"), "1\r\n-1\r\n12\r\nword\r\n5\r\n");
    load_trunk_types();
    EXPECT_EQ(s.trunk_type[0], QStringLiteral("1"));
    EXPECT_EQ(s.trunk_type[1], QStringLiteral("0"));
    EXPECT_EQ(s.trunk_type[4], QStringLiteral("5"));
    for (int k = 5; k <= 10; ++k) EXPECT_EQ(s.trunk_type[k], QStringLiteral("k")) << k;

    for (auto& t : s.trunk_type) t = QStringLiteral("k");

    write_program_file(QStringLiteral("ttype.DAT"),
                       "1\r\n-1\r\n12\r\nword\r\n5\r\n0\r\n0\r\n0\r\n0\r\n9\r\n");
    load_trunk_types();
    EXPECT_EQ(s.trunk_type[0], QStringLiteral("1"));
    EXPECT_EQ(s.trunk_type[1], QStringLiteral("0"));
    EXPECT_EQ(s.trunk_type[2], QStringLiteral("12"));
    EXPECT_EQ(s.trunk_type[3], QStringLiteral("word"));
    EXPECT_EQ(s.trunk_type[4], QStringLiteral("5"));
    EXPECT_EQ(s.trunk_type[9], QStringLiteral("9"));
    EXPECT_EQ(s.trunk_type[10], QStringLiteral("k"));  // the Dummy bank has none in the file
    // The writer replaces the file under its own name.
    save_trunk_types();
    EXPECT_TRUE(QFile::exists(program_path(QStringLiteral("TTYPE.dat"))));
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("ttype.DAT"))));
}

// A trunk type file of another letter case that may not be replaced by one
// in capitals stays under its own name: read-only, it is left as it is; in
// a folder that takes no new file, it is written in place.
TEST_F(DataFiles, TrunkTypesOfAnotherCaseThatCannotBeReplaced) {
    const QString lower = program_path(QStringLiteral("ttype.DAT"));
    const QString folder = QDir::cleanPath(program_path({}));
    struct Case {
        const char* what;
        bool read_only;
        bool locked_folder;
        QByteArray after;  // ttype.DAT afterwards
    } cases[] = {
        {"read-only", true, false, "1\r\n"},
        {"a folder that takes no new file", false, true, "7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lower);
        QFile::remove(program_path(QStringLiteral("TTYPE.dat")));
        write_program_file(QStringLiteral("ttype.DAT"), "1\r\n");
        if (c.read_only) {
            ASSERT_TRUE(QFile::setPermissions(lower, QFile::ReadOwner));
        }
        if (c.locked_folder)
            set_new_file_check([&](const QString& f) { return QDir::cleanPath(f) != folder; });
        state().trunk_type[0] = QStringLiteral("7");
        save_trunk_types();
        set_new_file_check(nullptr);
        EXPECT_TRUE(read_program_file(QStringLiteral("ttype.DAT")).startsWith(c.after));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("ttype.DAT")});
        QFile::setPermissions(lower, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(DataFiles, BandplanLines) {
    State& s = state();
    s.memdata[12][0][1] = QStringLiteral("keep");
    s.memdata[12][3][1] = QStringLiteral("keep3");
    QByteArray file = "; my band plan\r\n"       // slot 0: a comment, kept
                      "FR25.5 MD2 ST0\r\n"       // slot 1
                      "FR144MD0 ST3\r\n"         // slot 2: the edge loses its last character
                      "MD1 FR30 ST4\r\n"         // slot 3: MD before FR: edge kept
                      "FR400 MD3 ST\r\n"         // slot 4: step empty
                      "fr100 md1 st1\r\n";       // slot 5: lower case is no band line
    for (int i = 6; i < 60; ++i) file += "FR" + QByteArray::number(i * 10) + " MD0 ST0\r\n";
    write_program_file(QStringLiteral("bandplan.dat"), file);
    load_bandplan();
    const auto& b = s.memdata[12];
    EXPECT_EQ(b[0][1], QStringLiteral("keep"));
    EXPECT_EQ(b[1][1], QStringLiteral("25.5"));
    EXPECT_EQ(b[1][2], QStringLiteral("2"));
    EXPECT_EQ(b[1][3], QStringLiteral("0"));
    EXPECT_EQ(b[2][1], QStringLiteral("14"));
    EXPECT_EQ(b[3][1], QStringLiteral("keep3"));
    EXPECT_EQ(b[3][2], QStringLiteral("1"));
    EXPECT_EQ(b[3][3], QStringLiteral("4"));
    EXPECT_EQ(b[4][3], QString());
    EXPECT_TRUE(b[5][1].isEmpty());
    EXPECT_EQ(b[49][1], QStringLiteral("490"));
    EXPECT_TRUE(b[50][1].isEmpty());  // lines after the 50th are not read
}

TEST_F(DataFiles, MissingBandplan) {
    cfg().bandplan = 1;
    load_bandplan();  // no message
    EXPECT_EQ(cfg().bandplan, 1);

    cfg().bandplan = 2;
    ui_.expect_message(QStringLiteral("Custum Bandplan bandplan.dat not found in working directory!"));
    load_bandplan();
    EXPECT_EQ(cfg().bandplan, 0);
}

// A custom band plan that is there but cannot be read is not "not found":
// it is named with the other refused files, and the choice of the custom
// plan stays for the start that can read it.
TEST_F(DataFiles, ACustomBandplanThatCannotBeReadIsNamedNotDropped) {
    cfg().bandplan = 2;
    ASSERT_TRUE(QDir().mkpath(program_path(QStringLiteral("bandplan.dat"))));
    load_bandplan();
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(cfg().bandplan, 2);
    ui_.expect_message(QStringLiteral("This settings file could not be read and was ignored:\r\n") +
                       program_path(QStringLiteral("bandplan.dat")) +
                       QStringLiteral("\r\nIt is not a regular file.\r\n"));
    tell_refused_files();
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(DataFiles, SearchPresets) {
    write_program_file(QStringLiteral("SEARCH.TXT"),
                       "header 1\r\nheader 2\r\nheader 3\r\n"
                       "25.5,30,nfm,6.25,Low band\r\n"
                       "118,137,AM,12.5,Air\r\n"
                       "144,148,LSB,12.50,\"Ham, 2m\"\r\n"
                       "150,151,WFM,100,Wide\r\n"
                       "400,410,FM,5.0,UHF\r\n");
    load_searchtxt();
    const auto& p = state().search_presets;
    struct Row {
        const char *lo, *hi, *mode, *step, *tag;
    } expected[] = {
        {"0025.5000", "0030.0000", "NFM", "25", "Low band"},
        {"0118.0000", "0137.0000", "AM", "12.5", "Air"},
        {"0144.0000", "0148.0000", "FM", "12.5", "Ham, 2m"},
        {"0150.0000", "0151.0000", "WFM", "100", "Wide"},
        {"0400.0000", "0410.0000", "FM", "5", "UHF"},
        {"0000.0000", "0000.0000", "FM", "5", ""},  // the row after the end
    };
    for (int r = 1; r <= 6; ++r) {
        const auto& e = expected[r - 1];
        EXPECT_EQ(p[r][0].toStdString(), e.lo) << r;
        EXPECT_EQ(p[r][1].toStdString(), e.hi) << r;
        EXPECT_EQ(p[r][2].toStdString(), e.mode) << r;
        EXPECT_EQ(p[r][3].toStdString(), e.step) << r;
        EXPECT_EQ(p[r][4].toStdString(), e.tag) << r;
    }
    EXPECT_TRUE(p[7][0].isEmpty());
}

// A preset's tag comes in as a search range holds it (a blank for each
// character a tag cannot hold, 16 characters), since the windows put it into
// a range and send it. The tags of rows in use so changed are named in one
// message; the same file read again names nothing, another one names its
// own.
TEST_F(DataFiles, SearchPresetTagsGetTheFormOfARangeTag) {
    const QByteArray head = "h1\r\nh2\r\nh3\r\n";
    write_program_file(QStringLiteral("SEARCH.TXT"), head +
                                                         "118,137,AM,25,MARINE AND AIR BANDS\r\n"
                                                         "144,148,FM,5,Air\x81"
                                                         "band\xe9\r\n"
                                                         "150,151,FM,5,T\"Q\r\n"
                                                         "0,0,FM,5,UNUSED ROW OF TWENTY\r\n"
                                                         "160,162,FM,5,Fine\r\n");
    ui_.expect_message(QStringLiteral("These preset tags of SEARCH.TXT are used changed"));
    load_searchtxt();
    ASSERT_TRUE(ui_.script_done());
    const auto& p = state().search_presets;
    EXPECT_EQ(p[1][4], QStringLiteral("MARINE AND AIR B"));
    EXPECT_EQ(p[2][4], QStringLiteral("Air band "));
    EXPECT_EQ(p[3][4], QStringLiteral("T Q"));
    EXPECT_EQ(p[4][4], QStringLiteral("UNUSED ROW OF TW"));
    EXPECT_EQ(p[5][4], QStringLiteral("Fine"));
    const QString told = ui_.prompts.back().text;
    for (const char* line :
         {"Row 1 (0118.0000 - 0137.0000), Tag: \"MARINE AND AIR BANDS\" became \"MARINE AND AIR "
          "B\"",
          "Row 2 (0144.0000 - 0148.0000), Tag: \"Air<81>band\u00e9\" became \"Air band \"",
          "Row 3 (0150.0000 - 0151.0000), Tag: \"T\"Q\" became \"T Q\""})
        EXPECT_TRUE(told.contains(QString::fromUtf8(line))) << line;
    // The row not in use is formed, not named.
    EXPECT_EQ(told.count(QStringLiteral(" became ")), 3) << told.toStdString();

    // Read again (a window that offers the presets opened again): nothing
    // named; the same file gives the same rows.
    const std::size_t prompts = ui_.prompts.size();
    load_searchtxt();
    EXPECT_EQ(ui_.prompts.size(), prompts);
    EXPECT_EQ(p[1][4], QStringLiteral("MARINE AND AIR B"));

    // Another file names its own.
    write_program_file(QStringLiteral("SEARCH.TXT"),
                       head + "118,137,AM,25,THE AIR BAND OF VHF\r\n");
    ui_.expect_message(
        QStringLiteral("Row 1 (0118.0000 - 0137.0000), Tag: \"THE AIR BAND OF "
                       "VHF\" became \"THE AIR BAND OF \""));
    load_searchtxt();
    EXPECT_TRUE(ui_.script_done());
    // A file the user mended names nothing, and names again once it is
    // changed back.
    write_program_file(QStringLiteral("SEARCH.TXT"), head + "118,137,AM,25,AIR\r\n");
    load_searchtxt();
    EXPECT_EQ(ui_.prompts.size(), prompts + 1);
    EXPECT_EQ(p[1][4], QStringLiteral("AIR"));
}

TEST_F(DataFiles, SearchPresetsShortFiles) {
    // Three lines or fewer: row 1 is treated like the row after the end.
    write_program_file(QStringLiteral("SEARCH.TXT"), "a\r\nb\r\n");
    load_searchtxt();
    EXPECT_EQ(state().search_presets[1][0], QStringLiteral("0000.0000"));
    EXPECT_EQ(state().search_presets[1][2], QStringLiteral("FM"));
    EXPECT_TRUE(state().search_presets[2][0].isEmpty());

    // A row with four items takes its tag from the next line.
    reset_state();
    write_program_file(QStringLiteral("SEARCH.TXT"), "a\r\nb\r\nc\r\n25,30,FM,5\r\n40,50,AM,10,T\r\n");
    load_searchtxt();
    EXPECT_EQ(state().search_presets[1][4], QStringLiteral("40"));
    EXPECT_EQ(state().search_presets[2][0], QStringLiteral("0050.0000"));

    // No file: the table keeps its rows.
    QFile::remove(program_path(QStringLiteral("SEARCH.TXT")));
    reset_state();
    state().search_presets[1][0] = QStringLiteral("x");
    load_searchtxt();
    EXPECT_EQ(state().search_presets[1][0], QStringLiteral("x"));
}

}  // namespace
}  // namespace kyv
