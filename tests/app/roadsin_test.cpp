// Every road into the table gives its values the table's form at once: a
// frequency typed into a cell gets what Enter gives it however the cell is
// left; the imports, a paste and Easy Fill show what the next save keeps,
// and that save names nothing; the duplicate reports see the table as the
// save leaves it; the edit bar shows what the grid shows after a bank
// switch; a memory file's tags that hold a character a tag cannot hold
// come in with a blank in its place, named once; the automatic backup
// writes what Save would write, without a change or a message while the
// user types.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/commands.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "exchange/csvexport.h"
#include "exchange/csvfile.h"
#include "exchange/expcsvd.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/clock.h"
#include "platform/textfile.h"
#include "support/channels.h"
#include "support/qt_printers.h"
#include "support/scripted_ui.h"
#include "tools/easy2.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

QStringList saved_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return decode_8bit(f.readAll()).split(QStringLiteral("\r\n"));
}

// The lines of two files that differ, each as "line n".
QStringList differing_lines(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            out << QStringLiteral("line %1: %2 / %3").arg(i + 1).arg(a.value(i), b.value(i));
    return out;
}

// ---------------------------------------------------------------- typing

struct RoadsInModel {
    const char* name;
    int bc785d, x96, ubc33;
};
const RoadsInModel kRoadsInModels[] = {
    {"BC250D", 0, 0, 0},
    {"BC796D", 1, 1, 0},
    {"UBC3300", 0, 1, 1},
};

struct TypingCase {
    const RoadsInModel* model;
    int bandplan;
};
std::vector<TypingCase> typing_cases() {
    std::vector<TypingCase> out;
    for (const RoadsInModel& m : kRoadsInModels)
        for (int plan = 0; plan <= 5; ++plan) out.push_back({&m, plan});
    return out;
}

// Frequencies typed into empty channels: a 12.5 kHz channel of the 800 MHz
// band, five decimals, the 7.5 kHz raster shifted by 5 kHz in the VHF
// window, an odd multiple of 6.25 kHz, one above the scanners' range.
const char* const kTyped[] = {"855.9625", "146.52345", "151.0025", "146.00625", "1400"};
constexpr int kFirstRow = 5;

class TypedFrequency : public test::EditorWindowTest,
                       public ::testing::WithParamInterface<TypingCase> {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        const TypingCase& c = GetParam();
        start_model(c.model->bc785d, c.model->x96, c.model->ubc33);
        Settings& s = cfg();
        s.bandplan = static_cast<i16>(c.bandplan);
        s.vhf_7k5_step = 1;
        s.round = 0;
        // Default channel data: trunk on, delay "2", beep alert on.
        State& st = state();
        for (auto& on : st.default_field_enabled) on = 0;
        st.default_field_enabled[0] = 1;
        st.default_field_value[0] = 1;
        st.default_field_enabled[1] = 1;
        st.default_field_value[1] = 2;
        st.default_field_enabled[2] = 1;
        st.default_field_value[2] = 1;
    }

    void empty_bank() {
        State& s = state();
        for (int slot = 1; slot <= 100; ++slot) {
            for (int f = fld::kFreq; f < kFieldCount; ++f) s.memdata[0][slot][f].clear();
            s.memdata[0][slot][fld::kFreq] = QStringLiteral("0");
        }
        show_bank(grid());
        s.datachanged = 0;
    }

    // The texts of the rows typed into.
    QStringList rows() {
        QStringList out;
        for (int r = kFirstRow; r < kFirstRow + int(std::size(kTyped)); ++r) {
            QStringList cells;
            for (int c = 1; c <= state().grid_cols; ++c) cells << grid().text_matrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};

// Whichever way the cell is left, the frequency gets what Enter gives it
// (its form, clamp, the band's mode and step, the step marks, the default
// channel data), shown at once; the save then names nothing and shows
// nothing else.
TEST_P(TypedFrequency, EveryWayOfLeavingTheCellEntersIt) {
    QStringList by_enter;
    const QString path = temp_path(QStringLiteral("typed.mem"));
    for (const auto& l : test::kCellLeaves) {
        SCOPED_TRACE(l.name);
        empty_bank();
        for (int i = 0; i < int(std::size(kTyped)); ++i) {
            select(kFirstRow + i, 1);
            type(QLatin1String(kTyped[i]));
            leave_cell(l.leave, kFirstRow + i, 2);
        }
        const QStringList shown = rows();
        if (l.leave == test::CellLeave::Enter) by_enter = shown;
        EXPECT_EQ(shown, by_enter);
        // The frequency is in the table's form; a clamped one too.
        EXPECT_EQ(grid().text_matrix(kFirstRow + 4, 1), QStringLiteral("1300.0000"));
        EXPECT_EQ(grid().text_matrix(kFirstRow, 1), QStringLiteral("0855.9625"));

        // Save: no message (the script expects none), and the grid shows
        // what it showed.
        set_fnaam(path);
        run_command(*w, QStringLiteral("savenu"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(rows(), shown);
        EXPECT_EQ(state().datachanged, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ModelsAndBandPlans, TypedFrequency, ::testing::ValuesIn(typing_cases()),
                         [](const ::testing::TestParamInfo<TypingCase>& i) {
                             return std::string(i.param.model->name) + "_plan" +
                                    std::to_string(i.param.bandplan);
                         });

// On the BC796D with the US band plan a frequency of the 800 MHz band left
// by an arrow key is NFM with a 12.5 kHz step, as with Enter and as an
// import makes it.
class TypedOn796 : public test::EditorWindowTest {};

TEST_F(TypedOn796, AnArrowKeyGivesTheBandsModeAndStep) {
    start_model(1, 1, 0);
    cfg().bandplan = 1;
    for (auto& on : state().default_field_enabled) on = 0;
    select(3, 1);
    type(QStringLiteral("855.9625"));
    key(Qt::Key_Down);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("0855.9625"));
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("NFM"));
    EXPECT_EQ(cell(3, fld::kStep), QStringLiteral("12.5"));
    EXPECT_EQ(sel(), QStringLiteral("4,1-4,1"));
    // Typed into several rows at once: every row gets the frequency, the
    // cursor row the band's mode and step, and Enter moves below them.
    select(10, 1, 12, 1);
    type(QStringLiteral("855.9625"));
    enter();
    for (int r = 10; r <= 12; ++r) EXPECT_EQ(cell(r, fld::kFreq), QStringLiteral("0855.9625")) << r;
    EXPECT_EQ(cell(10, fld::kMode), QStringLiteral("NFM"));
    EXPECT_EQ(sel(), QStringLiteral("13,1-13,1"));
    // Ctrl+Z takes back the typing with what the entry gave the row.
    run_command(*w, QStringLiteral("tabundo"));
    EXPECT_EQ(cell(10, fld::kFreq), QString());
    EXPECT_EQ(cell(10, fld::kMode), QString());
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("NFM"));
}

// ---------------------------------------------------------------- the other roads in

test::Channel channel(const char* freq, const char* tag) {
    return test::channel_of({{fld::kChanNo, ""}, {fld::kFreq, freq}, {fld::kTag, tag}});
}

class RoadsIn : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(1, 1, 0);  // a BC796D
        cfg().step_logic = 0;    // no step logic: the steps stay as they go in
        path = temp_path(QStringLiteral("roads.mem"));
        set_fnaam(path);
    }
    // Every used channel of bank `bank` shows in the grid what the table
    // holds; then Save names nothing and changes nothing the grid shows.
    void expect_saved_as_shown() {
        hooks().show_bank();
        const auto shown = grid_texts();
        run_command(*w, QStringLiteral("savenu"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(grid_texts(), shown);
    }
    QStringList grid_texts() {
        QStringList out;
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c <= state().grid_cols; ++c) out << grid().text_matrix(r, c);
        return out;
    }
    QString path;
};

// The advanced import writes the harvested texts in the table's form at
// once and names what that changed; the save names nothing.
TEST_F(RoadsIn, AdvancedImportShowsWhatTheSaveKeeps) {
    CsvFile import;
    QGuiApplication::clipboard()->setText(
        QStringLiteral("146.52345 10.7.2 0146.5000 1400.5 85.0125"));
    import.import_from_clipboard();
    EXPECT_EQ(import.found(),
              (QStringList{"146.52345", "10.7.", "0146.5000", "1400.5", "85.0125"}));
    import.move_all_right();
    import.bank_list()->set_list_index(0);
    ui_.expect_message(
        QStringLiteral("Channel 1, Freq. (MHz): \"146.52345\" became \"0146.5234\""));
    import.export_to_table();
    EXPECT_TRUE(ui_.script_done());
    const QString& named = ui_.prompts.back().text;
    EXPECT_TRUE(
        named.contains(QStringLiteral("Channel 2, Freq. (MHz): \"10.7.\" became \"0025.0000\"")));
    EXPECT_TRUE(
        named.contains(QStringLiteral("Channel 4, Freq. (MHz): \"1400.5\" became \"1300.0000\"")));
    EXPECT_FALSE(named.contains(QStringLiteral("Channel 3,")));  // only padded
    EXPECT_EQ(cell(1, fld::kFreq), QStringLiteral("0146.5234"));
    EXPECT_EQ(cell(2, fld::kFreq), QStringLiteral("0025.0000"));
    EXPECT_EQ(state().memdata[0][1][fld::kFreq], QStringLiteral("0146.5234"));
    expect_saved_as_shown();
}

// A paste of text and Easy Fill: what the grid shows after them is what the
// save keeps; the channels a paste makes are whole, as typed ones.
TEST_F(RoadsIn, PasteAndEasyFillShowWhatTheSaveKeeps) {
    cfg().bandplan = 1;
    select(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("146.52345\r\n855.9625\r\n1400\r\n"));
    ui_.expect_message(
        QStringLiteral("Channel 1, Freq. (MHz): \"146.52345\" became \"0146.5234\""));
    run_command(*w, QStringLiteral("tab_paste"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(ui_.prompts.back().text.contains(
        QStringLiteral("Channel 3, Freq. (MHz): \"1400\" became \"1300.0000\"")));
    EXPECT_EQ(cell(1, fld::kFreq), QStringLiteral("0146.5234"));
    EXPECT_EQ(cell(2, fld::kFreq), QStringLiteral("0855.9625"));
    // A channel the paste made gets its band's mode and step, as typed.
    EXPECT_EQ(cell(2, fld::kMode), QStringLiteral("NFM"));
    EXPECT_EQ(cell(2, fld::kStep), QStringLiteral("12.5"));
    expect_saved_as_shown();

    // Easy Fill from 1299.9 MHz in 100 kHz steps over channels 11..13: the
    // series runs past the scanners' range and is clamped as it goes in.
    ui_.expect_modal(QStringLiteral("easy2"), [](QDialog& dialog) {
        auto& d = static_cast<Easy2&>(dialog);
        d.Text1->setText(QStringLiteral("11"));
        d.Text2->setText(QStringLiteral("13"));
        d.Text6->setText(QStringLiteral("1300.95"));
        d.Combo3->setEditText(QStringLiteral("100.0"));
        d.ef[1]->click();
        d.Command4->click();
        return 1;
    });
    ui_.expect_message(
        QStringLiteral("Channel 12, Freq. (MHz): \"1301.0500\" became \"1300.0000\""));
    run_command(*w, QStringLiteral("tabeasy"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(cell(11, fld::kFreq), QStringLiteral("1300.9500"));
    EXPECT_EQ(cell(12, fld::kFreq), QStringLiteral("1300.0000"));
    expect_saved_as_shown();
}

// Find Duplicate Channels and Remove Duplicate Channels see the table as the
// save leaves it: "146.52345" and "0146.5234", "1400" and "1300", "146.5.2"
// and "0146.5000" are pairs; dupl.txt holds the frequencies as stored.
TEST_F(RoadsIn, DuplicatesAreThoseOfTheSavedTable) {
    State& s = state();
    const char* const odd[] = {"1400", "1300", "146.5.2", "0146.5000", "146.52345", "0146.5234"};
    const auto fill = [&] {
        for (int i = 0; i < 6; ++i) s.memdata[0][i + 1] = channel(odd[i], "DUP");
        hooks().show_bank();
    };
    fill();
    ui_.expect_message(QStringLiteral("The table check changed these values:"))
        .expect_message(QStringLiteral("Duplicate Channel Found: 1 and 2 / Frequency: 1300.0000"))
        .expect_message(QStringLiteral("Duplicate Channel Found: 3 and 4 / Frequency: 0146.5000"))
        .expect_message(QStringLiteral("Duplicate Channel Found: 5 and 6 / Frequency: 0146.5234"));
    run_command(*w, QStringLiteral("fd_curbank"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(saved_lines(program_path(QStringLiteral("dupl.txt"))),
              (QStringList{"Duplicate Channel Found: 1 and 2 / Frequency: 1300.0000",
                           "Duplicate Channel Found: 3 and 4 / Frequency: 0146.5000",
                           "Duplicate Channel Found: 5 and 6 / Frequency: 0146.5234", ""}));

    fill();
    ui_.expect_message(QStringLiteral("The table check changed these values:"));
    run_command(*w, QStringLiteral("remove_dupli"));
    EXPECT_TRUE(ui_.script_done());
    for (int slot : {1, 3, 5}) EXPECT_NE(val(s.memdata[0][slot][fld::kFreq]), 0) << slot;
    for (int slot : {2, 4, 6}) EXPECT_EQ(val(s.memdata[0][slot][fld::kFreq]), 0) << slot;
}

// After a bank switch the edit bar shows channel 1's frequency as the grid
// shows it, not the text stored.
TEST_F(RoadsIn, TheEditBarShowsTheGridsFormAfterABankSwitch) {
    state().memdata[2][1] = channel("1300.00005", "STORED");
    w->tabbed1->set_tab(2);
    EXPECT_EQ(cell(1, fld::kFreq), QStringLiteral("1300.0000"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1300.0000"));
}

// A memory file whose tags hold a double quote outside quotes, a control
// code or a character of the code page beyond code 126 ("É"): opened, each
// such character is a blank, named once in one message with the value the
// file held; the grid, the file saved and the CSV export hold one text.
TEST_F(RoadsIn, AFilesTagsThatATagCannotHoldAreBlankedAndNamedOnce) {
    State& s = state();
    s.memdata[0][11] = channel("146.8", "PLACE");
    s.memdata[0][12] = channel("146.9", "");
    s.memdata[0][12][fld::kTag] = QStringLiteral("CAF\u00c9");
    s.trunk_id_table[0][5][tid::kTag] = QStringLiteral("TAGX");
    const QString source = temp_path(QStringLiteral("quotes.mem"));
    ASSERT_TRUE(write_memfile(source));
    QStringList lines = saved_lines(source);
    // The tag as another program wrote it: outside quotes, with quotes in it.
    lines[11].replace(QStringLiteral("\"PLACE\""), QStringLiteral("SAY \"HI\""));
    lines[1024 + 5].replace(QStringLiteral("\"TAGX\""), QStringLiteral("\"T\tX\""));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encode_8bit(lines.join(QStringLiteral("\r\n"))));
    }
    s.datachanged = 0;
    ui_.expect_file(source).expect_message(
        QStringLiteral("These values of the file come in changed"));
    run_command(*w, QStringLiteral("tabopen"));
    EXPECT_TRUE(ui_.script_done());
    const QString& named = ui_.prompts.back().text;
    EXPECT_TRUE(
        named.contains(QStringLiteral("Channel 11, Tag: \"SAY \"HI\"\" became \"SAY  HI \"")));
    EXPECT_TRUE(named.contains(QStringLiteral("Channel 12, Tag: \"CAF\u00c9\" became \"CAF \"")));
    EXPECT_TRUE(named.contains(QStringLiteral("Bank 1, ID 1-5, Tag: \"T<09>X\" became \"T X\"")));
    EXPECT_EQ(cell(11, fld::kTag), QStringLiteral("SAY  HI "));
    EXPECT_EQ(cell(12, fld::kTag), QStringLiteral("CAF "));

    // Saved and exported: the same texts, and nothing more named.
    set_fnaam(path);
    run_command(*w, QStringLiteral("savenu"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(saved_lines(path)[11].contains(QStringLiteral(",\"SAY  HI \",")));
    EXPECT_TRUE(saved_lines(path)[1024 + 5].contains(QStringLiteral(",\"T X\",")));
    const QStringList csv = csv_export_lines(kCsvCurrentBank);
    EXPECT_TRUE(csv[11].contains(QStringLiteral(",SAY  HI ,")));
    EXPECT_TRUE(csv[12].contains(QStringLiteral(",CAF ,")));
}

// The automatic backup of an odd table is the file Save writes; it changes
// nothing of the table and shows nothing. A frequency typed halfway goes in
// with the value its cell held before the typing, and the typing goes on.
TEST_F(RoadsIn, TheBackupWritesWhatSaveWrites) {
    State& s = state();
    Settings& c = cfg();
    c.backena = 1;
    c.backupdelay = 1;
    c.backdir = temp_path(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(c.backdir));
    const char* const freqs[] = {"1400", "146.52345", "24.5", "146.5.2", "700", "1300.00005"};
    for (int i = 0; i < 6; ++i) s.memdata[0][i + 1] = channel(freqs[i], "ODD");
    s.memdata[0][7] = channel("155.5", "BLANKS");
    s.memdata[0][7][fld::kDelay].clear();
    s.memdata[0][7][fld::kMode].clear();
    s.memcomment[0][8] = QString(49, u'c');
    s.memdata[0][8] = channel("146.94", "COMMENT");
    s.memdata[0][20] = channel("162.55", "TYPED");
    hooks().show_bank();
    // "1" typed into channel 20's frequency, and the user goes on typing.
    select(20, 1);
    type(QStringLiteral("1"));
    s.datachanged = 1;
    const auto table = s.memdata;
    const auto comments = s.memcomment;

    int minutes = 0;
    const std::size_t prompts = ui_.prompts.size();
    ASSERT_TRUE(backup_minute(minutes, clock().calendar_time()));
    EXPECT_EQ(ui_.prompts.size(), prompts);
    EXPECT_EQ(s.memdata, table);
    EXPECT_EQ(s.memcomment, comments);
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_TRUE(grid().editing());
    type(QStringLiteral("46.52"));
    EXPECT_EQ(cell(20, fld::kFreq), QStringLiteral("146.52"));
    const QStringList backups = QDir(backup_folder()).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QStringList backup = saved_lines(QDir(backup_folder()).filePath(backups[0]));
    EXPECT_TRUE(backup[20].contains(QStringLiteral(",\"0162.5500\",")));

    // Save writes the same file once the cell holds again what it held.
    grid().set_text_matrix(20, 1, QStringLiteral("0162.5500"));
    ui_.answer_all_messages(Answer::Ok);
    run_command(*w, QStringLiteral("savenu"));
    const QStringList saved = saved_lines(path);
    EXPECT_EQ(saved.size(), 2108);
    EXPECT_EQ(differing_lines(backup, saved), QStringList());
}

}  // namespace
}  // namespace kyv
