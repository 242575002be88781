/*
 * Checks the CSV export: csv_bank_lines, csv_search_lines and csv_trunk_lines turn the bank,
 * search-range and trunk-ID tables of the shared state into text lines, export_csv writes one of
 * five choices to a file with a header line and CRLF endings, and csv_file_name settles the
 * written name. Each test fills state() and then compares whole lines, so column order and the
 * mapping from codes to text are checked together. The last two tests drive the ExpCsvD dialog
 * through scripted modal, message and file prompts, by button click, pointer events and the
 * accessible action.
 */
#include "exchange/csvexport.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

#include "exchange/exchange_fixture.h"
#include "exchange/exchangecommands.h"
#include "exchange/expcsvd.h"
#include "memory/tables.h"
#include "support/channels.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

// Adds only a reader for written files; the inherited fixture leaves every channel Empty before
// each test.
class CsvExport : public test::ExchangeTest {
  protected:
    static QByteArray read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened gives empty bytes, so a missing file fails the later
        // comparisons instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The line of an unused slot: Empty and eleven commas, one field fewer than the thirteen columns
// of a used channel's line.
const QString kEmptyChannel = QStringLiteral("Empty,,,,,,,,,,,");

TEST_F(CsvExport, BankLines) {
    State& s = state();
    // Index 2 is the third bank, so its lines begin with 3 and number the channels 201..300
    // (channel = index * 100 + slot).
    auto& b = s.memdata[2];
    // The tag's comma and semicolon each become a space ("Fire  Rescue 2"), so the tag stays one
    // field; the other codes come out as the grid's text, e.g. mode 3 as NFM and step 9 as 20.0.
    b[1] = test::channel_of({{fld::kChanNo, ""},
                             {fld::kFreq, "0146.5200"},
                             {fld::kTag, "Fire, Rescue;2"},
                             {fld::kRecord785, "1"},
                             {fld::kDelay, "3"},
                             {fld::kRecord, "1"},
                             {fld::kPlDpl, "150"},
                             {fld::kLockout, "1"},
                             {fld::kMode, "3"},
                             {fld::kStep, "9"}});
    b[2] = test::channel_of({{fld::kChanNo, ""},
                             {fld::kFreq, "0118.1000"},
                             {fld::kTag, "Tower"},
                             {fld::kTrunk, "1"},
                             {fld::kBeep, "1"},
                             {fld::kAtten, "1"},
                             {fld::kMode, "2"},
                             {fld::kStep, "6"}});
    b[3] = test::channel_of({{fld::kChanNo, ""},
                             {fld::kFreq, "0460.0250"},
                             {fld::kTag, "Odd"},
                             {fld::kTrunk, " "},
                             {fld::kDelay, "9"},
                             {fld::kRecord, "2"},
                             {fld::kPlDpl, "145"},
                             {fld::kMode, "7"},
                             {fld::kStep, "x"}});
    // Fields not given come out as Off for the flags, None for delay and PL/DPL, and FM for the
    // mode.
    b[4] = test::channel_of({{fld::kChanNo, ""},
                             {fld::kFreq, "0851.0125"},
                             {fld::kTag, "Neg"},
                             {fld::kDelay, "7"},
                             {fld::kPlDpl, "188"},
                             {fld::kStep, "8"}});
    // A frequency of 0000.0000 marks the slot unused: its line is the Empty line whatever the tag
    // says.
    b[5] = test::channel_of(
        {{fld::kChanNo, ""}, {fld::kFreq, "0000.0000"}, {fld::kTag, "not used"}}, "1");
    const QStringList lines = csv_bank_lines(2);
    // One line per slot and no header; export_csv adds the header.
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines[0],
              QStringLiteral("3,201,0146.5200,Fire  Rescue 2,Off,4,On,Off,-67.0,On,Off,NFM,20.0"));
    EXPECT_EQ(lines[1],
              QStringLiteral("3,202,0118.1000,Tower,On,None,Off,On,None,Off,On,AM,100.0"));
    // Codes that no table holds give empty fields, never another channel's.
    EXPECT_EQ(lines[2], QStringLiteral("3,203,0460.0250,Odd,,,,Off,,Off,Off,,"));
    EXPECT_EQ(lines[3], QStringLiteral("3,204,0851.0125,Neg,Off,-10,Off,Off,-023,Off,Off,FM,6.25"));
    EXPECT_EQ(lines[4], kEmptyChannel);
    EXPECT_EQ(lines[99], kEmptyChannel);

    // The Dummy bank is index 10, written as bank 11; slot 100 gives channel 10 * 100 + 100 =
    // 1100.
    s.memdata[kDummyBank][100][fld::kFreq] = "0155.0000";
    EXPECT_TRUE(csv_bank_lines(kDummyBank)[99].startsWith(QStringLiteral("11,1100,0155.0000,")));
}

// The Record column holds the record flag the grid's Record column shows:
// field 4 on the BC785D family, field 6 on the BC250D family; the rest of
// the line is the same for both.
TEST_F(CsvExport, TheRecordColumnIsTheRecordFlagOfTheModelsFamily) {
    State& s = state();
    // Delay 5 shows as -2 and step 8 as 6.25 for every model; only the Record column differs
    // between the cases.
    s.memdata[0][1] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "0146.5200"},
                                        {fld::kTag, "REC"},
                                        {fld::kRecord785, "1"},
                                        {fld::kDelay, "5"},
                                        {fld::kStep, "8"}});
    const struct {
        ScannerModel model;
        const char* line;
    } cases[] = {
        {ScannerModel::BC785D, "1,1,0146.5200,REC,Off,-2,On,Off,None,Off,Off,FM,6.25"},
        {ScannerModel::BC796D, "1,1,0146.5200,REC,Off,-2,On,Off,None,Off,Off,FM,6.25"},
        {ScannerModel::BC250D, "1,1,0146.5200,REC,Off,-2,Off,Off,None,Off,Off,FM,6.25"},
        {ScannerModel::BC296D, "1,1,0146.5200,REC,Off,-2,Off,Off,None,Off,Off,FM,6.25"},
    };
    for (const auto& c : cases) {
        // The model is read when the lines are made, so setting it before each call is enough;
        // field 6 is unset, which gives Off for the BC250D family.
        s.model = c.model;
        EXPECT_EQ(csv_bank_lines(0)[0], QLatin1String(c.line)) << c.model.name().toStdString();
    }
}

TEST_F(CsvExport, SearchRangeLines) {
    State& s = state();
    // A row is start, end, mode code, step code, tag; the line moves the tag before mode and step.
    s.sd_table[0] = {"0025.00000", "0030.00000", "0", "0", "Low, band"};
    s.sd_table[1] = {"0406.00000", "0512.00000", "4", "10", "UHF"};
    // A start of 0 makes the row unused: its line is Empty with four commas, whatever its end
    // says.
    s.sd_table[2] = {"0", "0512.00000", "2", "2", "free"};
    // Mode 6 and step 11 have no text, so both fields are empty, while codes 0 and 0 give - and -.
    s.sd_table[3] = {"0118.00000", "0136.97500", "6", "11", "Air"};
    const QStringList lines = csv_search_lines();
    // A header and ten ranges, table rows 0..9.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("Start,End,Tag,Mode,Step"));
    EXPECT_EQ(lines[1], QStringLiteral("0025.00000,0030.00000,Low  band,-,-"));
    EXPECT_EQ(lines[2], QStringLiteral("0406.00000,0512.00000,UHF,NFM,20"));
    EXPECT_EQ(lines[3], QStringLiteral("Empty,,,,"));
    EXPECT_EQ(lines[4], QStringLiteral("0118.00000,0136.97500,Air,,"));
    EXPECT_EQ(lines[10], QStringLiteral("Empty,,,,"));
}

TEST_F(CsvExport, TrunkIdLines) {
    State& s = state();
    // Labels run g_p from 1_1 to 10_10, and label g_p reads table row (g - 1) * 10 + p % 10: 1_1
    // is row 1, 1_10 row 0, 10_10 row 90. Only the ID and the tag are written.
    s.trunk_id_table[3][1] = {"100", "Ops, north", "0", "1", ""};
    s.trunk_id_table[3][0] = {"200", "Tenth", "", "", ""};
    s.trunk_id_table[3][90] = {"4095", "Last", "", "", ""};
    const QStringList lines = csv_trunk_lines(3);
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines[0], QStringLiteral("1_1,100,Ops  north"));
    EXPECT_EQ(lines[9], QStringLiteral("1_10,200,Tenth"));
    // 4_2 reads row 32, which was never set, so both fields are empty.
    EXPECT_EQ(lines[31], QStringLiteral("4_2,,"));
    EXPECT_EQ(lines[99], QStringLiteral("10_10,4095,Last"));
}

TEST_F(CsvExport, FilesOfEveryChoice) {
    State& s = state();
    // With the Dummy bank current, the current-bank choice starts with its slot 1, while the
    // all-banks choice starts with bank 1's Empty slot.
    s.current_bank = kDummyBank;
    s.memdata[kDummyBank][1][fld::kFreq] = "0155.0000";
    s.trunk_id_table[kDummyBank][1][0] = "77";
    // Line counts are the header plus rows: 100 for one bank, 1000 for the ten banks without the
    // Dummy bank, 10 search ranges. Fields the fixture never set come out empty, except PL/DPL,
    // which reads None.
    const struct {
        int choice;
        int lines;
        const char* first;
        const char* second;
    } cases[] = {
        {kCsvCurrentBank, 101,
         "Bank,Channel,Frequency,Tag,Trunk,Delay Time,Record,Beep Alert,PL/DPL,Lockout,Attenuator,"
         "Mode,Step",
         "11,1001,0155.0000,,,,,,None,,,,"},
        {kCsvAllBanks, 1001, "Bank,Channel,Frequency,Tag,Trunk", "Empty,,,,,,,,,,,"},
        {kCsvSearchRanges, 11, "Start,End,Tag,Mode,Step", "Empty,,,,"},
        {kCsvTrunkIdsCurrent, 101, "Index,ID,Tag", "1_1,77,"},
        {kCsvTrunkIdsAll, 1001, "Index,ID,Tag", "1_1,,"},
    };
    for (const auto& c : cases) {
        const QString path = temp_path(QStringLiteral("out%1.csv").arg(c.choice));
        ASSERT_TRUE(export_csv(c.choice, path));
        const QByteArray bytes = read(path);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Dropping the final CRLF and splitting on LF leaves a CR at the end of each line, so the
        // expected second line gets one too.
        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        EXPECT_EQ(lines.size(), c.lines) << "choice " << c.choice;
        EXPECT_TRUE(lines[0].startsWith(c.first)) << "choice " << c.choice;
        EXPECT_EQ(lines[1], QByteArray(c.second) + '\r') << "choice " << c.choice;
    }
    // No export asked a question or showed a message.
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(CsvExport, FileNamesAndFailures) {
    const struct {
        const char* chosen;
        const char* written;
    } names[] = {{"data", "data.CSV"},
                 {"data.csv", "data.csv"},
                 {"data.CSV", "data.CSV"},
                 {"Data.Csv", "Data.Csv"},
                 {"data.txt", "data.txt"},
                 {"/x.d/data", "/x.d/data.CSV"},
                 {"/x/a.csv.bak", "/x/a.csv.bak"}};
    // A suffix of any kind or case is kept; .CSV is added only when the last path part has none,
    // so the dot in /x.d does not count.
    for (const auto& n : names) {
        EXPECT_EQ(csv_file_name(QString::fromLatin1(n.chosen)), QString::fromLatin1(n.written));
    }

    ui_.expect_message(QStringLiteral("Problem in export routine 1."));
    // A directory that does not exist makes the write fail; export_csv shows the message and
    // returns false.
    EXPECT_FALSE(export_csv(kCsvSearchRanges, temp_path(QStringLiteral("no/such/dir/x.csv"))));
    EXPECT_EQ(ui_.messages().value(0),
              QStringLiteral("Problem in export routine 1.\r\n Err = 75\r\n Error: Path/File "
                             "access error"));
}

TEST_F(CsvExport, DialogFromTheMenuCommand) {
    State& s = state();
    s.sd_table[0] = {"0025.00000", "0030.00000", "1", "1", "Low"};
    const QString chosen = temp_path(QStringLiteral("ranges"));
    // The first OK meets a cancelled save dialog and writes nothing; the second gets the chosen
    // path; the dialog's own result ends the modal run.
    ui_.expect_modal(
           QStringLiteral("expcsvd"),
           [&](QDialog& d) {
               auto& dialog = static_cast<ExpCsvD&>(d);
               EXPECT_EQ(dialog.export_choice(), kCsvCurrentBank);
               dialog.option(kCsvSearchRanges)->click();
               dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();  // cancelled
               EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".CSV")));
               dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
               return dialog.result();
           })
        .expect_file(std::nullopt)
        .expect_file(chosen);
    show_csv_export();
    EXPECT_EQ(read(chosen + QStringLiteral(".CSV")).left(40),
              QByteArray("Start,End,Tag,Mode,Step\r\n0025.00000,0030"));
    // ".CSV" was added inside the save dialog, so its overwrite question
    // could ask about the file really written.
    const auto& req = ui_.prompts[1].file;
    EXPECT_EQ(req.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(req.filter, QStringLiteral("Comma Separated Files (*.csv)|*.csv"));
    EXPECT_TRUE(req.flags & dlgflag::kOverwritePrompt);
    ASSERT_TRUE(req.adjust_name);
    // A name without a suffix gets .CSV before the dialog asks about overwriting.
    EXPECT_EQ(req.adjust_name(QStringLiteral("x")), QStringLiteral("x.CSV"));
}

// A screen reader user chooses the export through the option button's
// accessible action; the file written is the one a pointer click chooses.
TEST_F(CsvExport, ExportChosenThroughAssistiveTechnologyIsTheOneExported) {
    State& s = state();
    // Bank 1 is current, so only an All Memory Banks export holds bank 8's channel 703; the file
    // shows which option took effect.
    s.current_bank = 0;
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0155.0000");
    s.memdata[7][3][fld::kFreq] = QStringLiteral("0460.5000");
    const struct {
        const char* how;
        std::function<void(OptionButton&)> choose;
    } ways[] = {
        {"pointer",
         [](OptionButton& b) {
             // A press and a release at the button's centre: the press carries LeftButton in its
             // held buttons and the release none, as a real click does.
             for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                 const QPointF at = QRectF(b.rect()).center();
                 QMouseEvent e(t, at, b.mapToGlobal(at), Qt::LeftButton,
                               t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                               Qt::NoModifier);
                 QApplication::sendEvent(&b, &e);
             }
         }},
        {"accessible action",
         [](OptionButton& b) {
             QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&b);
             ASSERT_NE(i, nullptr);
             EXPECT_EQ(i->role(), QAccessible::RadioButton);
             EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Export All Memory Banks"));
             EXPECT_FALSE(i->state().checked);
             // The toggle action must check the button as a click does; the state is asserted
             // before and after.
             i->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
             EXPECT_TRUE(i->state().checked);
         }},
    };
    QList<QByteArray> files;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        // One file per way; the space is replaced, so the file is named accessible_action.
        const QString chosen = temp_path(QString::fromLatin1(w.how).replace(u' ', u'_'));
        ui_.expect_modal(QStringLiteral("expcsvd"),
                         [&](QDialog& d) {
                             auto& dialog = static_cast<ExpCsvD&>(d);
                             dialog.show();
                             w.choose(*dialog.option(kCsvAllBanks));
                             dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                             return dialog.result();
                         })
            .expect_file(chosen);
        show_csv_export();
        files << read(chosen + QStringLiteral(".CSV"));
    }
    ASSERT_EQ(files.size(), 2);
    // All ten banks: the channel of bank 8 is in the file.
    EXPECT_TRUE(files[0].contains("8,703,0460.5000")) << files[0].left(200).toStdString();
    // Byte-for-byte equal files show that both ways chose the same export.
    EXPECT_EQ(files[1], files[0]);
}

}  // namespace
}  // namespace kyv
