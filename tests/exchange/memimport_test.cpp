/*
 * Tests the import windows that copy frequency data or trunk IDs from another memory file into the
 * open table, and the reader behind them. The fixture first writes a small table to a memory file
 * using the program's own writer and keeps its bytes, then resets the state and fills a different
 * table for the imports to land in. The tests read cut copies of those bytes to find where each
 * reader stops, then script the file prompt, the modal window and its message boxes through `ui_`
 * and check which cells changed.
 */
#include "exchange/memimport.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "exchange/exchange_fixture.h"
#include "exchange/exchangecommands.h"
#include "exchange/memimportwindow.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "support/channels.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// The two stages must run in order: write_fixture calls reset_state, so the target table filled
// afterwards in SetUp never mixes with the file's contents.
class MemImport : public test::ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        write_fixture();
        // The tables the imports go into.
        State& s = state();
        // Every target channel gets the number 100 * bank + slot (bank 5 slot 7 is 407) and the
        // frequency "Empty", so any cell an import writes stands out.
        for (int b = 0; b <= 10; ++b) {
            s.bank_tags[b] = QStringLiteral("  Mine %1").arg(b + 1);
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[b][slot][fld::kChanNo] = QString::number(100 * b + slot);
                s.memdata[b][slot][fld::kFreq] = "Empty";
                s.memcomment[b][slot] = "comment";
            }
        }
        // Bank 5 slot 7 is the one channel with a frequency in banks 1 to 10, which turns bank 5
        // red and makes Apply into it ask first.
        s.memdata[4][7] = test::channel_of(
            {{fld::kChanNo, "407"}, {fld::kFreq, "0453.0000"}, {fld::kTag, "Mine"}}, "1");
        // Row 105 lies beyond the 100 trunk ID rows a bank import copies, so the tests can show
        // that an exact copy still leaves it alone.
        s.trunk_id_table[4][3] = {"999", "Old", "1", "1", "x"};
        s.trunk_id_table[4][105] = {"105", "beyond", "", "", ""};
        s.list_tags[4][0] = "my list";
        // The dummy bank also holds a channel, so Apply into it asks the override question as
        // well.
        s.memdata[kDummyBank][1][fld::kFreq] = "0155.0000";
    }

    // A memory file written by the program itself from a small table.
    void write_fixture() {
        State& s = state();
        // With savenames set, the writer includes the bank tags, which the readers return through
        // mem_import_tag.
        s.cfg.savenames = 1;
        for (int b = 0; b <= 9; ++b) {
            s.bank_tags[b] = QStringLiteral("File %1").arg(b + 1);
            for (int slot = 1; slot <= 100; ++slot) s.memdata[b][slot][fld::kFreq] = "0";
        }
        // The leading space is kept: the source label later reads "2:  Fire", with two spaces.
        s.bank_tags[1] = QStringLiteral(" Fire");
        s.bank_tags[10] = QStringLiteral("Dummy");
        s.memdata[0][1] = test::channel_of({{fld::kChanNo, ""},
                                            {fld::kFreq, "0146.5200"},
                                            {fld::kTag, "Repeater"},
                                            {fld::kRecord785, "1"},
                                            {fld::kDelay, "2"},
                                            {fld::kBeep, "1"},
                                            {fld::kPlDpl, "12"},
                                            {fld::kAtten, "1"},
                                            {fld::kStep, "3"}});
        // A zero frequency with a trunk flag and a tag: the viewer shows nothing for it, but Apply
        // still copies its tag.
        s.memdata[0][2] = test::channel_of({{fld::kChanNo, ""},
                                            {fld::kFreq, "0"},
                                            {fld::kTag, "zero freq"},
                                            {fld::kTrunk, "1"},
                                            {fld::kMode, "3"},
                                            {fld::kStep, "4"}});
        // Bank 3 slot 100 is the last channel in the file, numbered 2 * 100 + 100 = 300. Its trunk
        // flag is what the checks clear when it is imported.
        s.memdata[2][100] = test::channel_of({{fld::kChanNo, ""},
                                              {fld::kFreq, "0851.0125"},
                                              {fld::kTag, "Last"},
                                              {fld::kTrunk, "1"},
                                              {fld::kMode, "2"},
                                              {fld::kStep, "4"}});
        s.memcomment[0][1] = "file comment";
        s.trunk_id_table[0][0] = {"100", "Ops", "0", "1", ""};
        // An ID of "0" shows as blank in the viewer, yet it is still copied together with its
        // other fields.
        s.trunk_id_table[0][1] = {"0", "zero id", "1", "0", ""};
        s.trunk_id_table[2][99] = {"4095", "End", "1", "1", ""};
        s.list_tags[0][0] = "file list";
        fixture = temp_path(QStringLiteral("other.mem"));
        ASSERT_TRUE(write_memfile(fixture));
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
        // The file is on disk and in `bytes`, so the state can be cleared before SetUp builds the
        // target table.
        reset_state();
    }
    // The fixture cut after `lines` lines.
    QByteArray first_lines(int lines) const {
        qsizetype at = 0;
        // Each step moves just past the next newline, so the cut ends on a whole line, line end
        // included.
        for (int i = 0; i < lines; ++i) at = bytes.indexOf('\n', at) + 1;
        return bytes.left(at);
    }

    QString fixture;
    QByteArray bytes;
};

// Cuts the fixture one line short of each reader's end to show that a file counts as valid only up
// to the last line that reader needs.
TEST_F(MemImport, ReadersStopWhereTheirDataEnds) {
    // The header, 1000 channel lines, the blank line and 12 tag lines.
    const QString channels = write_file(QStringLiteral("a.mem"), first_lines(1014));
    // At 1014 lines (1 + 1000 + 1 + 12) the frequency reader has all it needs. One line fewer is
    // NotValid.
    const MemImportRead f = read_mem_import(channels, MemImportKind::Frequencies);
    ASSERT_EQ(f.status, MemImportRead::Status::Ok);
    EXPECT_EQ(f.image->memdata[0][1][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(mem_import_tag(*f.image, 1), QStringLiteral(" Fire"));
    EXPECT_EQ(read_mem_import(write_file(QStringLiteral("b.mem"), first_lines(1013)),
                              MemImportKind::Frequencies)
                  .status,
              MemImportRead::Status::NotValid);

    // Trunk IDs need the file on to the scan-list tags.
    const int trunk_end = 1014 + 10 + 1000 + 10;
    EXPECT_EQ(read_mem_import(channels, MemImportKind::TrunkIds).status,
              MemImportRead::Status::NotValid);
    const MemImportRead t = read_mem_import(
        write_file(QStringLiteral("c.mem"), first_lines(trunk_end)), MemImportKind::TrunkIds);
    ASSERT_EQ(t.status, MemImportRead::Status::Ok);
    EXPECT_EQ(t.image->trunk_id_table[2][99][0], QStringLiteral("4095"));
    EXPECT_EQ(read_mem_import(write_file(QStringLiteral("d.mem"), first_lines(trunk_end - 1)),
                              MemImportKind::TrunkIds)
                  .status,
              MemImportRead::Status::NotValid);

    // A file that does not begin like a memory file is NotCompatible, which differs from a valid
    // file cut short.
    const MemImportRead text = read_mem_import(write_file(QStringLiteral("e.mem"), "just text\r\n"),
                                               MemImportKind::TrunkIds);
    EXPECT_EQ(text.status, MemImportRead::Status::NotCompatible);
    EXPECT_EQ(text.message(), QStringLiteral("File is not compatible."));
    // For a missing file, the message puts the path and the system's error text on separate lines
    // joined by CR LF.
    EXPECT_EQ(read_mem_import(temp_path(QStringLiteral("none.mem")), MemImportKind::Frequencies)
                  .message(),
              QStringLiteral("Not a valid file!\r\n") + temp_path(QStringLiteral("none.mem")) +
                  QStringLiteral("\r\nNo such file or directory"));

    // Tag lines written without tags read " None"... as "None" after the blank.
    QByteArray untagged = bytes;
    // Each of the 12 tag labels keeps its text up to the CR, which is replaced by "None".
    for (int i = 0; i <= 11; ++i) {
        const QByteArray label = "#$BT" + QByteArray::number(i) + ' ';
        const qsizetype at = untagged.indexOf(label);
        const qsizetype end = untagged.indexOf('\r', at);
        untagged.replace(at, end - at, label + "None");
    }
    const MemImportRead none =
        read_mem_import(write_file(QStringLiteral("f.mem"), untagged), MemImportKind::Frequencies);
    ASSERT_EQ(none.status, MemImportRead::Status::Ok);
    EXPECT_EQ(mem_import_tag(*none.image, 0), QStringLiteral("None"));
    EXPECT_EQ(mem_import_tag(*none.image, 11), QStringLiteral("None"));
}

// Takes one window through three Apply cases: into an empty bank, into a full bank answered No,
// and into the dummy bank run by Ok and answered Yes. It then checks that Apply copies whole
// channels but leaves comments and tags alone.
TEST_F(MemImport, FrequenciesApplyWithTheOverrideQuestion) {
    State& s = state();
    // expect_file answers the file prompt. The lambda runs once the named window is open, and its
    // return value is the window's result.
    ui_.expect_file(fixture).expect_modal(QStringLiteral("i2cpart"), [&](QDialog& d) {
        auto& w = static_cast<MemImportWindow&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Import frequency data from MEM files"));
        EXPECT_TRUE(w.file_read());
        EXPECT_EQ(w.viewer()->text_matrix(0, 1), QStringLiteral("Bank 1:"));
        EXPECT_EQ(w.viewer()->text_matrix(1, 1), QStringLiteral("0146.5200"));
        // Row r shows slot r, and column c + 1 shows file bank c. Row 0 holds the bank headers.
        EXPECT_EQ(w.viewer()->text_matrix(2, 1), QString());  // frequency "0"
        EXPECT_EQ(w.viewer()->text_matrix(100, 3), QStringLiteral("0851.0125"));
        EXPECT_EQ(w.target_option(0)->text(), QStringLiteral("1: Mine 1"));
        EXPECT_EQ(w.target_option(10)->text(), QStringLiteral("Dummy"));
        EXPECT_TRUE(w.source_option(0)->isChecked());
        EXPECT_TRUE(w.note()->isVisibleTo(&w));  // bank 5 holds data
        EXPECT_FALSE(w.apply_button()->isEnabled());

        w.target_option(0)->click();  // empty: the note goes, no question
        EXPECT_FALSE(w.note()->isVisibleTo(&w));
        w.apply_button()->click();
        EXPECT_FALSE(w.apply_button()->isEnabled());

        // Choosing column 3 selects file bank 3, which source_bank reports as index 2.
        w.viewer()->set_col(3);
        w.grid_clicked();
        EXPECT_EQ(w.source_bank(), 2);
        // Answered No, so the channel stays and Apply remains enabled for another try.
        w.target_option(4)->click();  // red: the note shows; No keeps the bank
        EXPECT_TRUE(w.note()->isVisibleTo(&w));
        w.apply_button()->click();
        EXPECT_EQ(s.memdata[4][7][fld::kFreq], QStringLiteral("0453.0000"));
        EXPECT_TRUE(w.apply_button()->isEnabled());
        // Choosing the dummy bank keeps file bank 3 as the source, so the pending copy goes there.
        w.target_option(10)->click();  // Dummy holds a channel: asked too
        w.ok_button()->click();        // Ok runs the pending Apply
        return d.result();
    });
    // The file's AM channel 300 carries a trunk flag, which no AM channel
    // keeps: the check of the bank as it goes in clears it, and says so.
    ui_.expect_message(QStringLiteral("Bank is not empty!"), Answer::No)
        .expect_message(QStringLiteral("Bank is not empty!"), Answer::Yes)
        .expect_message(QStringLiteral("Channel 1100, Trunk: \"On\" became \"Off\""));
    // The script lists events in the order they happen: two questions, No then Yes, then the
    // trunk-flag message for dummy slot 100 (10 * 100 + 100 = 1100).
    show_mem_frequencies_import();
    EXPECT_TRUE(ui_.script_done());

    // prompts keeps the file prompt first and the boxes after it in order, so index 2 is the Yes
    // question for the dummy bank.
    EXPECT_EQ(ui_.prompts[2].text,
              QStringLiteral("Bank is not empty!\nDo you want to override the data in this bank?"));
    EXPECT_EQ(ui_.prompts[2].title, QStringLiteral("Override?"));
    EXPECT_EQ(ui_.prompts[0].file.filter, QStringLiteral("Mem Files|*.mem"));
    // Bank 1 is an exact copy of file bank 1 in its data fields, empty channels too.
    const auto& ch1 = s.memdata[0][1];
    // The channel number comes from the target position, not from the file's empty field.
    EXPECT_EQ(ch1[fld::kChanNo], QStringLiteral("1"));
    EXPECT_EQ(ch1[fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(ch1[fld::kStep], QStringLiteral("3"));
    EXPECT_EQ(s.memdata[0][2][fld::kTag], QStringLiteral("zero freq"));
    // A "0" frequency is written back in its padded form over the table's "Empty".
    EXPECT_EQ(s.memdata[0][3][fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(s.memcomment[0][1], QStringLiteral("comment"));
    // File bank 3 went into the dummy bank, replacing the 0155.0000 that its slot 1 held.
    EXPECT_EQ(s.memdata[kDummyBank][100][fld::kFreq], QStringLiteral("0851.0125"));
    EXPECT_EQ(s.memdata[kDummyBank][1][fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("  Mine 1"));
    EXPECT_EQ(s.trunk_id_table[4][3][0], QStringLiteral("999"));
    EXPECT_EQ(s.datachanged, 0);  // the command table marks the change
}

// The names button toggles the source labels between the file's tags and "Bank N", and its own
// caption changes with them. Import All copies without any override question.
TEST_F(MemImport, NamesAndImportAll) {
    State& s = state();
    ui_.expect_file(fixture).expect_modal(QStringLiteral("i2cpart"), [&](QDialog& d) {
        auto& w = static_cast<MemImportWindow&>(d);
        w.names_button()->click();
        EXPECT_EQ(w.source_option(1)->text(), QStringLiteral("2:  Fire"));
        EXPECT_EQ(w.names_button()->text(), QStringLiteral("Default"));
        w.names_button()->click();
        EXPECT_EQ(w.source_option(1)->text(), QStringLiteral("Bank 2"));
        w.import_all_button()->click();
        return d.result();
    });
    ui_.expect_message(QStringLiteral("Channel 300, Trunk: \"On\" became \"Off\""));
    show_mem_frequencies_import();
    EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0146.5200"));
    // Import All overwrote bank 5 even though it held data. The channel number 407 (100 * 4 + 7)
    // is the same before and after.
    EXPECT_EQ(s.memdata[4][7][fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(s.memdata[4][7][fld::kChanNo], QStringLiteral("407"));
    // The dummy bank is not part of Import All.
    EXPECT_EQ(s.memdata[kDummyBank][1][fld::kFreq], QStringLiteral("0155.0000"));
    EXPECT_EQ(s.memcomment[0][1], QStringLiteral("comment"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages().size(), 1);
}

// Trunk ID Apply asks only when the target bank holds a channel with a frequency, and it copies
// exactly the 100 rows of one bank and nothing else.
TEST_F(MemImport, TrunkIds) {
    State& s = state();
    ui_.expect_file(fixture).expect_modal(QStringLiteral("trcpart"), [&](QDialog& d) {
        auto& w = static_cast<MemImportWindow&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Import trunk data from MEM files"));
        // The trunk window offers no dummy bank.
        EXPECT_FALSE(w.target_option(10)->isVisibleTo(&w));
        // Row s + 1 shows slot s; an ID of "0" shows nothing.
        EXPECT_EQ(w.viewer()->text_matrix(1, 1), QStringLiteral("100"));
        EXPECT_EQ(w.viewer()->text_matrix(2, 1), QString());
        EXPECT_EQ(w.viewer()->text_matrix(100, 3), QStringLiteral("4095"));
        EXPECT_EQ(w.note()->text(),
                  QStringLiteral("KYV250/785780 memory banks in red are not empty."));
        // Bank 1's frequencies all read "Empty", so it counts as empty here despite its channel
        // numbers.
        w.target_option(0)->click();  // no channel with a frequency: no question
        w.apply_button()->click();
        w.source_option(2)->click();
        w.target_option(4)->click();  // bank 5 holds a channel: asked
        w.apply_button()->click();
        return QDialog::Accepted;
    });
    ui_.expect_message(QStringLiteral("Bank is not empty!"), Answer::Yes);
    show_mem_trunk_ids_import();

    EXPECT_EQ(s.trunk_id_table[0][0][1], QStringLiteral("Ops"));
    EXPECT_EQ(s.trunk_id_table[0][1][1], QStringLiteral("zero id"));
    EXPECT_EQ(s.trunk_id_table[0][1][2], QStringLiteral("1"));
    // File bank 3's row 99 landed in bank 5.
    EXPECT_EQ(s.trunk_id_table[4][99][0], QStringLiteral("4095"));
    EXPECT_EQ(s.trunk_id_table[4][3][0], QString());  // an exact copy: emptied
    // Row 105 and the scan-list tag are outside what Apply copies.
    EXPECT_EQ(s.trunk_id_table[4][105][0], QStringLiteral("105"));
    EXPECT_EQ(s.list_tags[4][0], QStringLiteral("my list"));
    EXPECT_EQ(s.memdata[4][7][fld::kFreq], QStringLiteral("0453.0000"));

    // A second run using Import All, which replaces whole banks without asking.
    ui_.expect_file(fixture).expect_modal(QStringLiteral("trcpart"), [](QDialog& d) {
        static_cast<MemImportWindow&>(d).import_all_clicked();
        return d.result();
    });
    show_mem_trunk_ids_import();
    EXPECT_EQ(s.trunk_id_table[2][99][0], QStringLiteral("4095"));
    // File bank 5 has no IDs, so Import All clears the 4095 that Apply put there earlier.
    EXPECT_EQ(s.trunk_id_table[4][99][0], QString());
}

// Each refused file leaves both windows with nothing to import: the buttons stay off and even
// direct calls to the click handlers write nothing.
TEST_F(MemImport, RefusedFilesChangeNothing) {
    State& s = state();
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {write_file(QStringLiteral("text.mem"), "just a text file\r\n"), "File is not compatible."},
        {write_file(QStringLiteral("cut.mem"), first_lines(500)), "Not a valid file!"},
        {write_file(QStringLiteral("case.Mem"), bytes), nullptr},  // not read, no message
    };
    // Each case is tried in both windows, with its message expected before the window opens.
    for (const auto& c : cases) {
        for (const char* name : {"i2cpart", "trcpart"}) {
            ui_.expect_file(c.path);
            if (c.message) ui_.expect_message(QString::fromLatin1(c.message));
            ui_.expect_modal(QString::fromLatin1(name), [](QDialog& d) {
                auto& w = static_cast<MemImportWindow&>(d);
                EXPECT_FALSE(w.file_read());
                EXPECT_FALSE(w.import_all_button()->isEnabled());
                EXPECT_FALSE(w.ok_button()->isEnabled());
                w.target_option(1)->click();
                EXPECT_FALSE(w.apply_button()->isEnabled());
                // Called directly, bypassing the disabled buttons, to show that the handlers
                // themselves do nothing without a file.
                w.apply_clicked();
                w.import_all_clicked();
                EXPECT_EQ(w.viewer()->text_matrix(1, 1), QString());
                return QDialog::Rejected;
            });
            if (QLatin1String(name) == QLatin1String("i2cpart")) {
                show_mem_frequencies_import();
            } else {
                show_mem_trunk_ids_import();
            }
        }
    }
    // The values SetUp put in the target table survived all six runs.
    EXPECT_EQ(s.memdata[1][1][fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(s.memdata[4][7][fld::kFreq], QStringLiteral("0453.0000"));
    EXPECT_EQ(s.trunk_id_table[4][3][0], QStringLiteral("999"));

    // A cancelled file choice: nothing shown.
    ui_.expect_file(std::nullopt);
    // With no file chosen, the function returns false and no window opens.
    EXPECT_FALSE(show_mem_trunk_ids_import());
}

}  // namespace
}  // namespace kyv
