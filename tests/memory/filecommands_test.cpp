// The File commands' rules without the main window: the title, the
// clear-table question, New's tables, the Save As names, the automatic
// backup and the reopening of the last file.
#include "memory/filecommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

#include "memory/bandplans.h"
#include "memory/memfile.h"
#include "support/file_limits.h"
#include "support/fixture.h"

namespace kyv {
namespace {

// Each test gets CRLF line ends and a "files" folder under the temp path as opendir, which is the
// folder the file dialogs start in and where file_path puts names.
class FileCommands : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Set before any memory file is written, so the files use CRLF.
        state().crlf = QStringLiteral("\r\n");
        cfg().opendir = temp_path(QStringLiteral("files"));
        // The folder must exist, or every write into opendir would fail with "The folder does not
        // exist."
        QDir().mkpath(cfg().opendir);
    }
    QString file_path(const QString& name) const { return cfg().opendir + u'/' + name; }
    // A memory file holding `tag` on channel 1 of bank 1.
    QString memory_file(const QString& name, const QString& tag) {
        State& s = state();
        // keep is a copy of the whole table, and assigning it back undoes the two fields set
        // below. The caller's table is then unchanged, and only the written file holds the tag.
        const auto keep = s.memdata;
        s.memdata[0][1][fld::kFreq] = QStringLiteral("0146.5200");
        s.memdata[0][1][fld::kTag] = tag;
        EXPECT_TRUE(write_memfile(file_path(name)));
        s.memdata = keep;
        return file_path(name);
    }
};

TEST_F(FileCommands, WindowTitleNamesTheModelAndTheFile) {
    struct Case {
        ScannerModel model;
        const char* name;
    } cases[] = {{ScannerModel::BC250D, "BC250D"},
                 {ScannerModel::BC785D, "BC785D"},
                 {ScannerModel::BC296D, "BC296D"},
                 {ScannerModel::BC796D, "BC796D"},
                 {ScannerModel::UBC3300, "UBC3300"}};
    // Each of the five models puts its own name into the same title pattern; the path is shown as
    // given, spaces and drive letter included.
    for (const Case& c : cases) {
        EXPECT_EQ(window_title(QStringLiteral("C:/a b/x.mem"), c.model),
                  QStringLiteral("Zentrakon for Uniden %1 - [ C:/a b/x.mem ]")
                      .arg(QLatin1String(c.name)));
    }
    // Per these cases, "Untitled" and "Untitled2.mem" count as untitled, but a name with a folder
    // does not.
    EXPECT_TRUE(is_untitled(QStringLiteral("Untitled")));
    EXPECT_TRUE(is_untitled(QStringLiteral("Untitled2.mem")));
    EXPECT_FALSE(is_untitled(QStringLiteral("/home/Untitled.mem")));
}

TEST_F(FileCommands, ClearTablePromptSavesBeforeGoingOn) {
    State& s = state();
    // clear_table_prompt returns whether the command may go on: with datachanged 0 it returns true
    // and asks nothing.
    EXPECT_TRUE(clear_table_prompt());  // nothing changed: no question
    EXPECT_TRUE(ui_.prompts.empty());

    s.datachanged = 1;
    ui_.expect_message(QStringLiteral("This will clear your table."), Answer::Cancel);
    EXPECT_FALSE(clear_table_prompt());
    const auto& p = ui_.prompts.back();
    EXPECT_EQ(p.text, QStringLiteral("This will clear your table.\r\nIf not saved, data is "
                                     "lost!\r\nSave data?"));
    EXPECT_EQ(p.title, QStringLiteral("Warning"));
    EXPECT_EQ(p.buttons, Buttons::YesNoCancel);
    EXPECT_EQ(p.icon, Icon::Critical);

    // No goes on without saving, so datachanged stays 1.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    EXPECT_TRUE(clear_table_prompt());
    EXPECT_EQ(s.datachanged, 1);

    // Yes without a file: the Save As dialog; a cancel there stops the
    // command, the table stays unsaved.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    // nullopt answers the Save As dialog with a cancel.
    ui_.expect_file(std::nullopt);
    EXPECT_FALSE(clear_table_prompt());
    EXPECT_EQ(s.datachanged, 1);

    // Yes and a file that cannot be written: reported, and the command stops.
    set_fnaam(temp_path(QStringLiteral("missing/folder/x.mem")));
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    ui_.expect_message(QStringLiteral("The folder does not exist."));
    EXPECT_FALSE(clear_table_prompt());
    EXPECT_TRUE(ui_.messages().back().contains(s.fnaam));
    EXPECT_EQ(s.datachanged, 1);

    // Yes and a written file: the command goes on.
    set_fnaam(file_path(QStringLiteral("ok.mem")));
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    EXPECT_TRUE(clear_table_prompt());
    EXPECT_TRUE(QFile::exists(file_path(QStringLiteral("ok.mem"))));
    // A successful save clears datachanged.
    EXPECT_EQ(s.datachanged, 0);
}

TEST_F(FileCommands, NewEmptiesTheTablesButKeepsTrunkTypesFipsAndTheBandPlan) {
    State& s = state();
    // With cleartag 0, New leaves the bank tags alone; the second call below sets it to 1.
    s.cfg.cleartag = 0;
    s.memdata[10][7][fld::kFreq] = QStringLiteral("0462.5625");
    s.memdata[3][100][fld::kTag] = QStringLiteral("X");
    s.memcomment[2][5] = QStringLiteral("note");
    s.memdata[kBandplanBank][1][fld::kFreq] = QStringLiteral("0108.0000");
    s.trunk_id_table[2][50][1] = QStringLiteral("ID tag");
    // Row 10 of the trunk ID table is the Dummy bank's and survives New, while row 2 is cleared.
    s.trunk_id_table[10][5][1] = QStringLiteral("dummy id");
    s.trunk_bank_settings[1][10] = QStringLiteral("1");
    s.fleetmap_table[9][2][7] = QStringLiteral("3");
    s.list_tags[0][9] = QStringLiteral("L10");
    s.sd_table[4][4] = QStringLiteral("S");
    // Column 7 of sd_table is kept while column 4 of the same row is cleared.
    s.sd_table[4][7] = QStringLiteral("kept");
    s.trunk_type[3] = QStringLiteral("6");
    s.fips_table[2] = QStringLiteral("006037");
    s.bank_tags[0] = QStringLiteral("Air");
    s.scan_bank_active[5] = 1;
    s.search_bank_active[9] = 1;
    s.priority_channel[4] = 455;
    s.tag_list[7] = QStringLiteral("T");
    s.tag_count = 7;
    s.single_bank_read = 1;
    s.channel_prefix = QStringLiteral("1");
    s.datachanged = 1;
    set_fnaam(QStringLiteral("/x.mem"));

    clear_tables_for_new();

    // The frequency becomes "0", the channel number empty, and the tag and comment a single blank.
    EXPECT_EQ(s.memdata[10][7][fld::kFreq], QStringLiteral("0"));
    EXPECT_EQ(s.memdata[10][7][fld::kChanNo], QString());
    EXPECT_EQ(s.memdata[3][100][fld::kTag], QStringLiteral(" "));
    EXPECT_EQ(s.memdata[kEdgeBank][0][fld::kStep], QStringLiteral(" "));
    EXPECT_EQ(s.memcomment[2][5], QStringLiteral(" "));
    // The band plan bank keeps its frequencies.
    EXPECT_EQ(s.memdata[kBandplanBank][1][fld::kFreq], QStringLiteral("0108.0000"));
    EXPECT_EQ(s.trunk_id_table[2][50][1], QString());
    EXPECT_EQ(s.trunk_id_table[10][5][1], QStringLiteral("dummy id"));
    EXPECT_EQ(s.trunk_bank_settings[1][10], QString());
    EXPECT_EQ(s.fleetmap_table[9][2][7], QString());
    EXPECT_EQ(s.list_tags[0][9], QString());
    EXPECT_EQ(s.sd_table[4][4], QString());
    EXPECT_EQ(s.sd_table[4][7], QStringLiteral("kept"));
    EXPECT_EQ(s.trunk_type[3], QStringLiteral("6"));
    EXPECT_EQ(s.fips_table[2], QStringLiteral("006037"));
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("Air"));  // cleartag 0
    EXPECT_EQ(s.scan_bank_active[5], 0);
    EXPECT_EQ(s.search_bank_active[9], 0);
    // Each bank's priority channel goes back to its first channel: index 4 is bank 5, so 4 * 100 +
    // 1 = 401.
    EXPECT_EQ(s.priority_channel[4], 401);
    EXPECT_EQ(s.tag_list[7], QString());
    EXPECT_EQ(s.tag_count, 0);
    EXPECT_EQ(s.single_bank_read, 0);
    EXPECT_EQ(s.channel_prefix, QString());
    EXPECT_EQ(s.datachanged, 0);
    // The file name goes back to "Untitled" and the change flag to 0, so the next Save asks for a
    // name.
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));

    s.cfg.cleartag = 1;
    clear_tables_for_new();
    // With cleartag 1, banks 1 to 10 get "Bank N", index 10 gets "Dummy" and index 11 gets
    // "Search".
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("Bank 1"));
    EXPECT_EQ(s.bank_tags[9], QStringLiteral("Bank 10"));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("Dummy"));
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("Search"));
}

TEST_F(FileCommands, SaveAsNames) {
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"bank", "bank.mem"},   {"bank.Mem", "bank.Mem.mem"}, {"bank.MEM", "bank.MEM"},
        {"my.memo", "my.memo"}, {"a, b c", "a, b c.mem"},
    };
    // Per the table, "bank" and "a, b c" get ".mem" added, as does "bank.Mem"; "bank.MEM" and
    // "my.memo" are written as chosen. Each case checks the dialog's kind, filter, start folder
    // and flags.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ui_.expect_file(file_path(QString::fromLatin1(c.chosen)));
        EXPECT_TRUE(save_as_command());
        EXPECT_TRUE(QFile::exists(file_path(QString::fromLatin1(c.written))));
        EXPECT_EQ(state().fnaam, file_path(QString::fromLatin1(c.written)));
        const auto& p = ui_.prompts.back();
        EXPECT_EQ(p.file.kind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(p.file.filter, QStringLiteral("KYV250 data files|*.mem"));
        EXPECT_EQ(p.file.initial_dir, cfg().opendir);
        EXPECT_EQ(p.file.flags, 4102);
    }

    // A name the dialog took as typed, whose ".mem" file exists already: the
    // replacement is asked for. Declined, nothing is written and the file
    // name stays.
    ui_.expect_file(file_path(QStringLiteral("bank")));
    ui_.expect_message(QStringLiteral("bank.mem already exists."), Answer::No);
    EXPECT_FALSE(save_as_command());
    EXPECT_EQ(state().fnaam, file_path(QStringLiteral("a, b c.mem")));

    // A cancelled Save As leaves the file name as it was.
    set_fnaam(file_path(QStringLiteral("bank.MEM")));
    ui_.expect_file(std::nullopt);
    EXPECT_FALSE(save_as_command());
    EXPECT_EQ(state().fnaam, file_path(QStringLiteral("bank.MEM")));
}

TEST_F(FileCommands, SaveWritesTheOpenFileWithoutADialogAndChecksTheTableFirst) {
    State& s = state();
    const QString path = file_path(QStringLiteral("open.mem"));
    // A file name is set, so Save writes to it without opening the dialog.
    set_fnaam(path);
    s.memdata[0][1][fld::kFreq] = QStringLiteral("146.52");
    s.memdata[0][1][fld::kTag] = QStringLiteral("A tag longer than sixteen");
    s.datachanged = 1;
    // The table check runs before the write and cuts the tag to 16 characters; its message is the
    // only prompt.
    ui_.expect_message(
        QStringLiteral("Channel 1, Tag: \"A tag longer than sixteen\" became "
                       "\"A tag longer tha\""));
    EXPECT_TRUE(save_command());
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.size(), 1u);  // the check's message, no dialog
    EXPECT_EQ(s.datachanged, 0);
    EXPECT_EQ(s.memdata[0][1][fld::kTag].size(), 16);  // the table check ran
    reset_state();
    // Reading the file back into a fresh state shows that the frequency was written in its padded
    // form, 146.52 becoming 0146.5200.
    ASSERT_TRUE(read_memfile(path));
    EXPECT_EQ(state().memdata[0][1][fld::kFreq], QStringLiteral("0146.5200"));
}

// Frequencies outside the scanners' coverage are clamped by the save's
// table check, which names them once with every other value it changed (a
// frequency the step logic rounds down and the step it sets, a tone on an
// AM channel); the table saved again writes the same bytes and names
// nothing.
TEST_F(FileCommands, ASecondSaveWritesTheSameBytes) {
    State& s = state();
    const QString path = file_path(QStringLiteral("clamped.mem"));
    set_fnaam(path);
    // Step logic and band plan 1 are turned on so that the check also rounds channel 207 and sets
    // its step.
    s.cfg.step_logic = 1;
    s.cfg.bandplan = 1;
    // These six frequencies go to channels 201 to 206; all but 930 (channel 204) are named.
    // Together with the two changes on 207 and the tone on 208, that makes the eight "became"
    // counted below.
    const char* const freqs[] = {"513", "700.125", "805.9", "930", "1000", "12"};
    for (int i = 0; i < 6; ++i) s.memdata[2][i + 1][fld::kFreq] = QLatin1String(freqs[i]);
    auto& rounded = s.memdata[2][7];
    rounded[fld::kFreq] = QStringLiteral("146.5225");
    rounded[fld::kStep] = QStringLiteral("3");
    auto& am = s.memdata[2][8];
    am[fld::kFreq] = QStringLiteral("0155.1250");
    am[fld::kMode] = QStringLiteral("2");
    am[fld::kPlDpl] = QStringLiteral("5");
    // fill_ctcss fills the tone list, so PL/DPL code 5 is shown by its text, "79.7".
    fill_ctcss();  // the message names a tone by its text
    ui_.expect_message(QStringLiteral("The table check changed these values:"));
    EXPECT_TRUE(save_command());
    const QString told = ui_.messages().last();
    EXPECT_EQ(told.count(QStringLiteral("became")), 8) << told.toStdString();
    for (const char* line :
         {"Channel 202, Freq. (MHz): \"700.125\" became \"0512.0000\"",
          "Channel 207, Freq. (MHz): \"146.5225\" became \"0146.5200\"",
          "Channel 207, Step: \"12.5\" became \"7.5\"",
          "Channel 208, PL/DPL: \"79.7\" became \"None\""})
        EXPECT_TRUE(told.contains(QLatin1String(line))) << line;
    EXPECT_FALSE(told.contains(QStringLiteral("Channel 204")));  // 930 MHz is covered
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();
    EXPECT_TRUE(bytes.contains("\"0512.0000\""));
    // datachanged is set again, so the second save really writes. The table is already checked, so
    // no message is added and the bytes must come out equal.
    s.datachanged = 1;
    EXPECT_TRUE(save_command());
    EXPECT_EQ(ui_.prompts.size(), 1u);
    QFile second(path);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);
}

TEST_F(FileCommands, WriteFailureReasons) {
    EXPECT_EQ(write_failure_reason(temp_path(QStringLiteral("nowhere/x.mem"))),
              QStringLiteral("The folder does not exist."));
    // opendir is itself a folder, so using it as a file name gets this reason.
    EXPECT_EQ(write_failure_reason(cfg().opendir), QStringLiteral("A folder has that name."));
    // A file where the folder should be: the system's reason, whether the
    // writer gave one or not.
    const QString file = temp_path(QStringLiteral("plain"));
    // A plain file sits where a folder should be, so writes under it, one level down or deeper,
    // fail with the system's ENOTDIR text.
    ASSERT_TRUE(save_file(file, "x"));
    for (const QString& in :
         {file + QStringLiteral("/x.mem"), file + QStringLiteral("/sub/x.mem")}) {
        QString error;
        EXPECT_FALSE(save_file(in, "x", &error));
        EXPECT_EQ(write_failure_reason(in, error), QStringLiteral("Not a directory"));
        EXPECT_EQ(write_failure_reason(in), QStringLiteral("Not a directory"));
    }
    // fnaam points at a folder, so Save fails with a Critical message.
    set_fnaam(cfg().opendir);
    ui_.expect_message(QStringLiteral("The file could not be saved:"));
    EXPECT_FALSE(save_command());
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
}

// A disk that fills up while the memory file is saved: the old file stays
// byte for byte, the table stays unsaved, and the message names the file and
// the system's reason.
TEST_F(FileCommands, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    State& s = state();
    const QString path = memory_file(QStringLiteral("scan.mem"), QStringLiteral("Old"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    set_fnaam(path);
    // New tags on all 100 slots of bank 1 make the new file longer than the old one, which had one
    // tag, so it cannot be written under a limit of half the old size.
    for (int slot = 1; slot <= 100; ++slot)
        s.memdata[0][slot][fld::kTag] = QStringLiteral("NEW TAG %1").arg(slot);
    s.datachanged = 1;
    ui_.expect_message(QStringLiteral("The file could not be saved:"));
    {
        // The limit holds only inside this block, so writes that go past it fail with EFBIG, whose
        // system text ends the message below.
        test::FileSizeLimit full(static_cast<rlim_t>(old.size() / 2));
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(save_command());
    }
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.back().text, QStringLiteral("The file could not be saved:\r\n") + path +
                                           QStringLiteral("\r\n") +
                                           QString::fromLocal8Bit(std::strerror(EFBIG)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // Only scan.mem remains: the failed save left no other file beside it.
    EXPECT_EQ(QDir(cfg().opendir).entryList(QDir::Files), QStringList{QStringLiteral("scan.mem")});
    EXPECT_EQ(s.datachanged, 1);
}

TEST_F(FileCommands, OpenTakesMemoryFileNamesOnly) {
    struct Case {
        const char* name;
        bool read;
    } cases[] = {{"ABC.txt", false}, {"x.R3C", true}, {"my.memo", true}, {"b.MEM", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        // reset_state clears opendir, so it is set again before memory_file writes into it.
        cfg().opendir = temp_path(QStringLiteral("files"));
        const QString path = memory_file(QString::fromLatin1(c.name), QStringLiteral("Found"));
        ui_.expect_file(path);
        open_command();
        EXPECT_EQ(state().memdata[0][1][fld::kTag] == QLatin1String("Found"), c.read);
        EXPECT_EQ(state().fnaam == path, c.read);
        const auto& p = ui_.prompts.back();
        EXPECT_EQ(p.file.kind, FileDialogRequest::Kind::Open);
        EXPECT_EQ(p.file.filter, QStringLiteral("KYV250 Data Files|*.mem|All Files|*.*"));
        EXPECT_EQ(p.file.initial_dir, cfg().opendir);
    }
}

TEST_F(FileCommands, ReopenTheLastFile) {
    // The path holds a comma and a space, so the test shows the whole first line is taken as the
    // path.
    const QString path = memory_file(QStringLiteral("a, b c.mem"), QStringLiteral("Last"));
    write_program_file(QStringLiteral("lastfile.ini"), path.toLatin1() + "\r\n");

    // With loadlast 0, lastfile.ini is ignored.
    cfg().loadlast = 0;
    reopen_last_file();
    EXPECT_EQ(state().fnaam, QStringLiteral("Untitled"));

    cfg().loadlast = 1;
    reopen_last_file();
    EXPECT_EQ(state().fnaam, path);
    EXPECT_EQ(state().memdata[0][1][fld::kTag], QStringLiteral("Last"));

    // An empty first line or no file: nothing happens.
    set_fnaam(QStringLiteral("Untitled"));
    // The path stands only on the second line; an empty first line opens nothing and gives no
    // message.
    write_program_file(QStringLiteral("lastfile.ini"), "\r\n" + path.toLatin1() + "\r\n");
    reopen_last_file();
    QFile::remove(program_path(QStringLiteral("lastfile.ini")));
    reopen_last_file();
    EXPECT_EQ(state().fnaam, QStringLiteral("Untitled"));
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(FileCommands, TheLastFileComesBackWhateverTheLettersOfItsPath) {
    State& s = state();
    s.cfg.loadlast = 1;
    struct Case {
        const char* folder;
        // A path that Latin-1 can hold is stored as Latin-1 bytes, and the Cyrillic one as UTF-8.
        // Either way, reopen_last_file must find it without a message and keep loadlast on.
        QByteArray stored;  // the path's bytes in lastfile.ini
    } cases[] = {
        {"Fréquences", QString::fromUtf8("Fréquences").toLatin1()},  // 8-bit text as ever
        {"Частоты", QByteArray("Частоты")},                          // only UTF-8 holds it
    };
    for (const Case& c : cases) {
        const QString folder = temp_path(QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/scan.mem");
        ASSERT_TRUE(write_memfile(path));
        set_fnaam(path);
        write_exit_copy();
        EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")),
                  temp_path(QString()).toLatin1() + c.stored + "/scan.mem\r\n");

        reset_state();
        state().cfg.loadlast = 1;
        reopen_last_file();
        EXPECT_EQ(state().fnaam, path) << c.folder;
        EXPECT_EQ(state().cfg.loadlast, 1);
        EXPECT_TRUE(ui_.prompts.empty()) << c.folder;
    }
}

// A path that cannot stand on the one line of lastfile.ini (it holds a line
// break) is not remembered: the file keeps the previous path, and the next
// start opens that one without a message and keeps `loadlast` on.
TEST_F(FileCommands, OnlyAPathThatFitsOneLineIsRemembered) {
    const QString previous = memory_file(QStringLiteral("previous.mem"), QStringLiteral("Prev"));
    // LF, CR and CRLF are each tried on their own, since any of them would split the path over two
    // lines.
    for (const char* name : {"two\nlines.mem", "two\rlines.mem", "two\r\nlines.mem"}) {
        SCOPED_TRACE(name);
        reset_state();
        cfg().loadlast = 1;
        write_program_file(QStringLiteral("lastfile.ini"), previous.toLatin1() + "\r\n");
        set_fnaam(file_path(QString::fromLatin1(name)));
        write_exit_copy();
        EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), previous.toLatin1() + "\r\n");

        reset_state();
        cfg().loadlast = 1;
        reopen_last_file();
        EXPECT_EQ(state().fnaam, previous);
        EXPECT_EQ(state().cfg.loadlast, 1);
        EXPECT_TRUE(ui_.prompts.empty());
    }
}

// A lastfile.ini that cannot be read (too large, a pipe, a link that leads
// nowhere) is named once, no file is opened, and the exit leaves it as it is.
TEST_F(FileCommands, ALastFileListThatCannotBeReadIsKept) {
    const QString path = program_path(QStringLiteral("lastfile.ini"));
    const QString gone = temp_path(QStringLiteral("gone/lastfile.ini"));
    // 2 MiB, over the 1 MB that reopen_last_file accepts.
    const QByteArray big(2 * 1024 * 1024, 'x');
    struct Case {
        const char* what;
        std::function<void()> make;
        QString why;
    } cases[] = {
        {"too large", [&] { write_program_file(QStringLiteral("lastfile.ini"), big); },
         QStringLiteral("The file is larger than 1 MB.")},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
         QStringLiteral("It is not a regular file.")},
        {"a link that leads nowhere", [&] { ASSERT_TRUE(QFile::link(gone, path)); },
         QStringLiteral("It is a link to ") + gone + QStringLiteral(", which is not there.")},
    };
    const QString files = cfg().opendir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_state();
        cfg().opendir = files;
        // Clearing the prompts lets the check at the end count one message for each case: the one
        // from the reopen, with none from the exit.
        ui_.prompts.clear();
        QFile::remove(path);
        c.make();
        const QFileInfo before(path);
        cfg().loadlast = 1;
        ui_.expect_message(
            QStringLiteral("This settings file could not be read and was ignored:\r\n") + path +
            QStringLiteral("\r\n") + c.why + QStringLiteral("\r\n"));
        reopen_last_file();
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(state().fnaam, QStringLiteral("Untitled"));
        // A file is open, so write_exit_copy would normally write its path; the checks below show
        // that lastfile.ini keeps its kind and size and that the link's target is not created.
        set_fnaam(memory_file(QStringLiteral("open.mem"), QStringLiteral("Open")));
        write_exit_copy();
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_EQ(ui_.prompts.size(), 1u);
    }
}

TEST_F(FileCommands, BackupFileName) {
    // The name is month-day-year and then hour_minute_second, each part padded to two digits,
    // followed by " membackup.mem".
    EXPECT_EQ(backup_file_name(QDateTime(QDate(2005, 12, 31), QTime(14, 5, 9))),
              QStringLiteral("12-31-2005_14_05_09 membackup.mem"));
    EXPECT_EQ(backup_file_name(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("01-02-2024_03_04_05 membackup.mem"));
}

TEST_F(FileCommands, BackupCountsOnlyTheMinutesItMayWrite) {
    State& s = state();
    s.cfg.backena = 1;
    s.cfg.backupdelay = 3;
    s.cfg.backdir = temp_path(QStringLiteral("back"));
    QDir().mkpath(s.cfg.backdir);
    s.datachanged = 1;
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0146.5200");
    const QDateTime t0(QDate(2005, 12, 31), QTime(14, 5, 9));
    // The backup is due on the third counted minute, t0 plus 180 seconds, and the name comes from
    // the time passed to that call.
    const QString first = QDir(backup_folder()).filePath(backup_file_name(t0.addSecs(180)));

    int minutes = 0;
    // backup_minute adds one to minutes when it may write, and returns true only when the count
    // reaches backupdelay, setting it back to 0.
    EXPECT_FALSE(backup_minute(minutes, t0.addSecs(60)));
    EXPECT_EQ(minutes, 1);
    EXPECT_TRUE(QFileInfo(backup_folder()).isDir());  // made in every counted minute
    // Minutes that are not counted: the panel runs, a transfer holds the
    // backup, a modal window is open, the backup is off.
    s.panel_open = 1;
    EXPECT_FALSE(backup_minute(minutes, t0.addSecs(120)));
    s.panel_open = 0;
    s.backup_hold = 1;
    EXPECT_FALSE(backup_minute(minutes, t0.addSecs(120)));
    s.backup_hold = 0;
    {
        const ModalScope dialog;
        EXPECT_FALSE(backup_minute(minutes, t0.addSecs(120)));
    }
    s.cfg.backena = 0;
    EXPECT_FALSE(backup_minute(minutes, t0.addSecs(120)));
    s.cfg.backena = 1;
    EXPECT_EQ(minutes, 1);

    // The second counted minute is 2 of 3, so nothing is written yet.
    EXPECT_FALSE(backup_minute(minutes, t0.addSecs(120)));
    EXPECT_TRUE(backup_minute(minutes, t0.addSecs(180)));
    EXPECT_EQ(minutes, 0);
    EXPECT_TRUE(QFile::exists(first));
    // A backup is no save of the user's file.
    EXPECT_EQ(s.datachanged, 1);

    // A missing backup folder: nothing is written, the count starts again.
    s.cfg.backdir = temp_path(QStringLiteral("gone"));
    // With a delay of 1 this minute is due, but the folder is missing: it returns false with no
    // message, and the count is back at 0.
    s.cfg.backupdelay = 1;
    EXPECT_FALSE(backup_minute(minutes, t0.addSecs(240)));
    EXPECT_EQ(minutes, 0);
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(FileCommands, ExitCopy) {
    State& s = state();
    s.memdata[0][1][fld::kFreq] = QStringLiteral("146.52");
    s.memdata[0][1][fld::kMode] = QStringLiteral("9");
    s.cfg.loadlast = 1;
    // Without a file open, the exit copy must leave this line in lastfile.ini.
    write_program_file(QStringLiteral("lastfile.ini"), "old\r\n");
    // The table check ran before the copy: the mode is clamped, and named
    // once the copy is written.
    ui_.expect_message(QStringLiteral("Channel 1, Mode: \"9\" became \"FM\""));
    write_exit_copy();  // no file open: lastfile.ini stays
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), QByteArray("old\r\n"));
    // lastused.sav is written whether a file is open or not, and starts with the memory file
    // header.
    const QByteArray copy = read_program_file(QStringLiteral("lastused.sav"));
    EXPECT_TRUE(copy.startsWith(kMemfileHeader));
    // The check clamped mode 9 to "0", which the message shows as FM.
    EXPECT_EQ(s.memdata[0][1][fld::kMode], QStringLiteral("0"));

    set_fnaam(QStringLiteral("/data/a, b.mem"));
    write_exit_copy();
    // loadlast 1 and an open file: the path is stored as one CRLF line, comma and space kept.
    EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), QByteArray("/data/a, b.mem\r\n"));
    s.cfg.loadlast = 0;
    set_fnaam(QStringLiteral("/data/other.mem"));
    write_exit_copy();
    // With loadlast 0 the stored path stays that of the previous file.
    EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), QByteArray("/data/a, b.mem\r\n"));
    // busy must be off again once the exit copy has returned.
    EXPECT_FALSE(ui_.busy);
}

}  // namespace
}  // namespace kyv
