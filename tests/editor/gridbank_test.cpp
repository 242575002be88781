#include "editor/gridbank.h"

#include <QFile>

#include "editor/undostep.h"
#include "memory/bandplans.h"
#include "memory/cellcodes.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "support/channels.h"
#include "support/fixture.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// A grid laid out like the main grid: 101 rows, the family's columns.
class GridBank : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fill_ctcss();
        fill_dcs();
        family(0);
        hooks().show_progress = [this](int p) { progress.push_back(p); };
        hooks().hide_progress = [this] { progress.push_back(-1); };
        hooks().set_empty_status = [this](const QString& t) { status = t; };
    }
    void family(int bc785d) {
        State& s = state();
        s.model = ScannerModel::from_flags(bc785d, 0, 0);
        s.grid_rows = 100;
        s.grid_cols = bc785d == 1 ? 11 : 10;
        s.grid_colcount = static_cast<i16>(s.grid_cols + 1);
        grid.set_rows(101);
        grid.set_cols(s.grid_cols + 1);
    }
    QStringList row(int r) const {
        QStringList out;
        for (int c = 1; c < grid.cols(); ++c) out << grid.text_matrix(r, c);
        return out;
    }
    static void store(int bank, int slot, const test::Channel& fields) {
        test::put_data_fields(state().memdata[bank][slot], fields);
    }
    static QStringList stored(int bank, int slot) {
        return test::data_fields(state().memdata[bank][slot]);
    }

    FlexGrid grid;
    std::vector<int> progress;
    QString status;
};

const test::Channel kChannel = test::channel_of({{fld::kFreq, "0146.5200"},
                                                 {fld::kTag, "FIRE"},
                                                 {fld::kTrunk, "1"},
                                                 {fld::kRecord785, "1"},
                                                 {fld::kDelay, "3"},
                                                 {fld::kRecord, "0"},
                                                 {fld::kBeep, "1"},
                                                 {fld::kPlDpl, "172"},
                                                 {fld::kLockout, "0"},
                                                 {fld::kAtten, "1"},
                                                 {fld::kMode, "3"},
                                                 {fld::kStep, "8"}});

TEST_F(GridBank, Family0ShowsAndCommitsItsColumns) {
    state().model = ScannerModel::BC296D;
    state().current_bank = 3;
    store(3, 7, kChannel);
    show_bank(grid);
    // Delay code 3 is the BC785D family's "4": shown as such, marked.
    EXPECT_EQ(row(7), QStringList({"0146.5200", "FIRE", "On", "4", "On", "-146.2", "Off", "On",
                                   "NFM", "6.25"}));
    EXPECT_EQ(grid.cell_note(7, 4), QStringLiteral("not available on the BC296D"));
    EXPECT_EQ(grid.cell_note(7, 10), QString());  // the BC296D has 6.25 kHz
    EXPECT_EQ(row(8), QStringList(10, QString()));

    commit_bank(grid);
    EXPECT_EQ(stored(3, 7), test::data_fields(kChannel));  // nothing edited: every code as it was
    EXPECT_EQ(state().memdata[3][8][fld::kFreq], QString());  // nor the empty frequency

    // The delay edited in this family: "2" is its delay on.
    grid.set_text_matrix(7, 4, QStringLiteral("2"));
    EXPECT_EQ(grid.cell_note(7, 4), QString());  // the mark goes with the text
    commit_bank(grid);
    EXPECT_EQ(state().memdata[3][7][fld::kDelay], QStringLiteral("2"));
}

TEST_F(GridBank, Family1ShowsTheRecordColumnFromField4) {
    family(1);
    state().current_bank = 0;
    store(0, 7, kChannel);
    show_bank(grid);
    EXPECT_EQ(row(7), QStringList({"0146.5200", "FIRE", "On", "4", "On", "On", "-146.2", "Off",
                                   "On", "NFM", "6.25"}));
    // Column 5 "Off" goes into field 4; field 6 is not touched.
    state().memdata[0][7][fld::kRecord] = QStringLiteral("1");
    grid.set_text_matrix(7, 5, QStringLiteral("Off"));
    commit_bank(grid);
    EXPECT_EQ(state().memdata[0][7][fld::kRecord785], QStringLiteral("0"));
    EXPECT_EQ(state().memdata[0][7][fld::kRecord], QStringLiteral("1"));
    EXPECT_EQ(state().memdata[0][7][fld::kDelay], QStringLiteral("3"));
    // The BC785D has no 6.25 kHz step: shown, marked, and kept.
    EXPECT_EQ(grid.cell_note(7, 11), QStringLiteral("not available on the BC785D"));
    EXPECT_EQ(state().memdata[0][7][fld::kStep], QStringLiteral("8"));
}

TEST_F(GridBank, TypedTextsAreCommittedIntoCodes) {
    state().current_bank = 10;
    const QStringList typed = {"155.1", "  TAG", "",    "On", "Off",
                               "-023",  "On",    "Off", "AM", "20.0"};
    for (int c = 1; c <= 10; ++c) grid.set_text_matrix(1, c, typed[c - 1]);
    // An empty channel takes the codes of its texts too.
    grid.set_text_matrix(2, 3, QStringLiteral("On"));
    grid.set_text_matrix(2, 4, QStringLiteral("4"));
    commit_bank(grid);
    // The fields without a column in this family stay empty.
    EXPECT_EQ(stored(10, 1), test::data_fields(test::channel_of({{fld::kFreq, "155.1"},
                                                                 {fld::kTag, "  TAG"},
                                                                 {fld::kTrunk, "0"},
                                                                 {fld::kDelay, "2"},
                                                                 {fld::kBeep, "0"},
                                                                 {fld::kPlDpl, "188"},
                                                                 {fld::kLockout, "1"},
                                                                 {fld::kAtten, "0"},
                                                                 {fld::kMode, "2"},
                                                                 {fld::kStep, "9"}},
                                                                QString())));
    EXPECT_EQ(state().memdata[10][2][fld::kTrunk], QStringLiteral("1"));
    EXPECT_EQ(state().memdata[10][2][fld::kDelay], QStringLiteral("3"));
}

TEST_F(GridBank, ShowBankKeepsTheSelectionAndReportsProgressAndBankMap) {
    state().current_bank = 1;
    state().memdata[1][5][fld::kFreq] = QStringLiteral("146.52");
    state().memdata[10][5][fld::kFreq] = QStringLiteral("146.52");
    grid.set_selection(4, 2, 2, 3);
    int sel_changes = 0;
    grid.on_sel_change = [&] { ++sel_changes; };
    show_bank(grid);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(grid.row_sel(), 2);
    EXPECT_EQ(grid.col_sel(), 3);
    EXPECT_EQ(grid.row_height(0), 500);
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, -1}));
    EXPECT_EQ(status, QStringLiteral("--2------------------D"));

    progress.clear();
    commit_bank(grid);
    ASSERT_EQ(progress.size(), 101u);
    EXPECT_EQ(progress[0], 1);
    EXPECT_EQ(progress[99], 100);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.row_sel(), 2);
    EXPECT_TRUE(grid.visible());
    EXPECT_EQ(sel_changes, 0);  // the selection stayed where it was
}

TEST_F(GridBank, ABankOutsideTheGridIsReportedAndNothingChanges) {
    state().current_bank = 11;
    grid.set_text_matrix(1, 1, QStringLiteral("146.52"));
    ui_.expect_message(QStringLiteral("Create error, click tabs and try again."));
    commit_bank(grid);
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(state().memdata[11][1][fld::kFreq], QString());
    EXPECT_TRUE(progress.empty());

    ui_.expect_message(QStringLiteral("convert error"));
    show_cell(grid, fld::kFreq, 1, 1);
    EXPECT_EQ(grid.text_matrix(1, 1), QStringLiteral("146.52"));
}

TEST_F(GridBank, TagsGoIntoThePickListsWhenEnabled) {
    cfg().easy_tags = 1;
    int fills = 0;
    hooks().fill_tag_combos = [&] { ++fills; };
    state().current_bank = 4;
    grid.set_text_matrix(1, 1, QStringLiteral("146.52"));
    grid.set_text_matrix(1, 2, QStringLiteral("ABC"));
    grid.set_text_matrix(2, 1, QStringLiteral("146.53"));
    grid.set_text_matrix(2, 2, QStringLiteral(" ABC"));
    grid.set_text_matrix(3, 1, QStringLiteral("146.54"));
    grid.set_text_matrix(3, 2, QStringLiteral("abc"));
    commit_bank(grid);
    EXPECT_EQ(fills, 1);
    const State& s = state();
    EXPECT_EQ(s.tag_count, 2);
    EXPECT_EQ(s.tag_list[1], QStringLiteral("ABC"));
    EXPECT_EQ(s.tag_list[2], QStringLiteral("abc"));
    EXPECT_EQ(s.bank_tag_count[4], 2);
    EXPECT_EQ(s.memdata[4][2][fld::kTag], QStringLiteral(" ABC"));  // the stored tag is untouched

    // The Dummy bank adds to the shared list only; showing a bank adds its tags.
    state().current_bank = 10;
    state().memdata[10][9][fld::kFreq] = QStringLiteral("146.55");
    state().memdata[10][9][fld::kTag] = QStringLiteral("DUMMY");
    state().memdata[10][10][fld::kTag] =
        QStringLiteral("EMPTYCH");  // an empty channel's tag is not
    show_bank(grid);
    EXPECT_EQ(s.tag_count, 3);
    EXPECT_EQ(s.tag_list[3], QStringLiteral("DUMMY"));
    EXPECT_EQ(s.bank_tag_count, (std::array<i16, 10>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

// One undo step: each bank it changed keeps its channels as they stood
// before it (with the grid's edits made before it, which it commits first),
// the grid committed after it. A step that changes nothing keeps no copy, nor
// does a step inside another: the outer one keeps the copy of the whole.
TEST_F(GridBank, AnUndoStepKeepsTheChannelsItsChangeFound) {
    State& s = state();
    s.current_bank = 10;
    store(10, 3, kChannel);
    s.memcomment[10][3] = QStringLiteral("note");
    show_bank(grid);
    grid.set_text_matrix(3, 2, QStringLiteral("TYPED"));  // not committed yet
    {
        const UndoStep step(grid);
        grid.set_text_matrix(3, 9, QStringLiteral("WFM"));
    }
    EXPECT_EQ(s.memdata[10][3][fld::kMode], QStringLiteral("1"));
    EXPECT_EQ(s.undo_bank[10][3][fld::kTag], QStringLiteral("TYPED"));
    EXPECT_EQ(s.undo_bank[10][3][fld::kMode], kChannel[fld::kMode]);
    EXPECT_EQ(s.undo_comment[10][3], QStringLiteral("note"));
    EXPECT_EQ(s.undo_available[10], 1);
    EXPECT_EQ(s.undo_available[0], 0);

    s.undo_bank[10][3][fld::kTag] = QStringLiteral("MARK");
    { const UndoStep nothing(grid); }
    EXPECT_EQ(s.undo_bank[10][3][fld::kTag], QStringLiteral("MARK"));
    {
        const UndoStep outer(grid);
        grid.set_text_matrix(3, 2, QStringLiteral("A"));
        {
            const UndoStep inner(grid);
            grid.set_text_matrix(3, 2, QStringLiteral("B"));
        }
        EXPECT_EQ(s.undo_bank[10][3][fld::kTag], QStringLiteral("MARK"));
    }
    EXPECT_EQ(s.undo_bank[10][3][fld::kTag], QStringLiteral("TYPED"));
    EXPECT_EQ(s.memdata[10][3][fld::kTag], QStringLiteral("B"));
}

// The model changes behind the grid (a window met another scanner): what
// the grid holds is committed by the layout it was shown in, and the next
// redraw lays the grid out for the new family first.
TEST_F(GridBank, AGridOfAnotherModelIsCommittedByItsLayoutAndLaidOutAgain) {
    State& s = state();
    s.model = ScannerModel::BC796D;
    fill_column_tables([](const QString& t) { return 100.0 * t.size(); });
    set_family_columns();
    lay_out_columns(grid);
    ASSERT_EQ(grid.cols(), column_count(Family::BC785D) + 1);
    s.current_bank = 2;
    store(2, 7, kChannel);
    show_bank(grid);
    grid.set_text_matrix(7, 5, QStringLiteral("Off"));  // Record
    grid.set_text_matrix(7, 6, QStringLiteral("Off"));  // Beep Alert

    // A BC250D now: family 0, without the 6.25 kHz step.
    s.model = ScannerModel::BC250D;
    EXPECT_TRUE(grid_model_changed());
    commit_bank(grid);
    const auto& ch = s.memdata[2][7];
    EXPECT_EQ(ch[fld::kRecord785], QStringLiteral("0"));
    EXPECT_EQ(ch[fld::kBeep], QStringLiteral("0"));
    EXPECT_EQ(ch[fld::kPlDpl], QStringLiteral("172"));
    EXPECT_EQ(ch[fld::kDelay], QStringLiteral("3"));  // "4" of the family it was shown in
    EXPECT_EQ(ch[fld::kStep], QStringLiteral("8"));   // "6.25" of the model it was shown for

    show_bank(grid);
    EXPECT_FALSE(grid_model_changed());
    EXPECT_EQ(grid.cols(), column_count(Family::BC250D) + 1);
    EXPECT_EQ(grid.text_matrix(0, 5), QStringLiteral("Beep Alert"));
    EXPECT_EQ(grid.col_width(5), s.column_width[fld::kBeep]);
    // The BC785D family's delay and the 6.25 kHz step stay as they were,
    // marked as not available on the BC250D.
    EXPECT_EQ(row(7), QStringList({"0146.5200", "FIRE", "On", "4", "Off", "-146.2", "Off", "On",
                                   "NFM", "6.25"}));
    EXPECT_EQ(grid.cell_note(7, 4), QStringLiteral("not available on the BC250D"));
    EXPECT_EQ(grid.cell_note(7, 10), QStringLiteral("not available on the BC250D"));
    EXPECT_EQ(grid.cell_note(7, 5), QString());
}

// Stored values that need the table check, in the bank the grid shows and
// in a bank it does not, in both families: the commit leaves them as they
// are (the grid shows some of them in another form, some not at all), so
// the check names each once, with the value as it was stored, and the same
// for both banks; a frequency only padded is not named. The grid then shows
// what the table holds, and a second save writes the same bytes.
TEST_F(GridBank, TheCheckNamesTheSameChangesInTheBankShownAndTheOthers) {
    struct Case {
        int field;
        const char* stored;
        const char* checked;
        const char* named;  // the message's line after "Channel n, "; nullptr: not named
    } cases[] = {
        {fld::kFreq, "1400", "1300.0000",
         "Freq. (MHz): \"1400\" became \"1300.0000\" (outside the scanners' coverage)"},
        {fld::kFreq, "24.5", "0025.0000",
         "Freq. (MHz): \"24.5\" became \"0025.0000\" (outside the scanners' coverage)"},
        {fld::kFreq, "700", "0512.0000",
         "Freq. (MHz): \"700\" became \"0512.0000\" (outside the scanners' coverage)"},
        {fld::kFreq, "1000", "0956.0000",
         "Freq. (MHz): \"1000\" became \"0956.0000\" (outside the scanners' coverage)"},
        {fld::kFreq, "146.52345", "0146.5234",
         "Freq. (MHz): \"146.52345\" became \"0146.5234\" (more decimals than the scanner keeps)"},
        {fld::kFreq, "146.52", "0146.5200", nullptr},
        {fld::kStep, "10", "0", "Step: \"10\" became \"5.0\" (no code of its list)"},
        {fld::kMode, "4", "0", "Mode: \"4\" became \"FM\" (no code of its list)"},
        {fld::kDelay, "9", "2", "Delay Time: \"9\" became \"2\" (no code of its list)"},
        {fld::kPlDpl, "301", "0", "PL/DPL: \"301\" became \"None\" (no code of its list)"},
        {fld::kBeep, "2", "0", "Beep Alert: \"2\" became \"Off\" (no code of its list)"},
    };
    constexpr int kShown = 0, kOther = 4;
    for (const int bc785d : {0, 1}) {
        SCOPED_TRACE(bc785d == 1 ? "BC785D family" : "BC250D family");
        reset_state();
        fill_ctcss();
        fill_dcs();
        family(bc785d);
        State& s = state();
        set_fnaam(temp_path(QStringLiteral("checked.mem")));
        hooks().commit_bank = [this] { commit_bank(grid); };
        hooks().show_bank = [this] { show_bank(grid); };
        for (int bank : {kShown, kOther}) {
            for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
                store(bank, i + 1, kChannel);
                s.memdata[bank][i + 1][fld::kFreq] = QStringLiteral("146.52");
                s.memdata[bank][i + 1][fld::kTrunk] = QStringLiteral("0");  // none to clear
                s.memdata[bank][i + 1][cases[i].field] = QLatin1String(cases[i].stored);
            }
        }
        s.current_bank = kShown;
        show_bank(grid);
        const auto shown_before = s.memdata[kShown];
        commit_bank(grid);
        EXPECT_EQ(s.memdata[kShown], shown_before);  // nothing edited, nothing written

        ui_.expect_message(QStringLiteral("The table check changed these values:"));
        ASSERT_TRUE(save_command());
        const QString told = ui_.messages().last();
        std::vector<QString> lines[2];
        for (const QString& line : told.split(QStringLiteral("\r\n"))) {
            const qsizetype comma = line.indexOf(u',');
            if (!line.startsWith(QLatin1String("Channel ")) || comma < 0) continue;
            const int channel = line.mid(8, comma - 8).toInt();
            lines[channel > 100 * kOther ? 1 : 0].push_back(QString::number(channel % 100) +
                                                            line.mid(comma));
        }
        EXPECT_EQ(lines[0], lines[1]);  // the same changes named in both banks
        std::vector<QString> expected;
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
            if (cases[i].named)
                expected.push_back(QString::number(i + 1) + QStringLiteral(", ") +
                                   QLatin1String(cases[i].named));
        }
        EXPECT_EQ(lines[0], expected);
        for (int bank : {kShown, kOther}) {
            for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
                EXPECT_EQ(s.memdata[bank][i + 1][cases[i].field], QLatin1String(cases[i].checked))
                    << bank << " " << cases[i].stored;
        }
        // The grid shows what the file holds.
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
            const int c = column_of_field(grid_family(), cases[i].field);
            EXPECT_EQ(grid.text_matrix(i + 1, c),
                      value_text(cases[i].field, QLatin1String(cases[i].checked)))
                << cases[i].stored;
        }

        QFile first(s.fnaam);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        const QByteArray bytes = first.readAll();
        first.close();
        const std::size_t prompts = ui_.prompts.size();
        s.datachanged = 1;
        ASSERT_TRUE(save_command());
        EXPECT_EQ(ui_.prompts.size(), prompts);  // nothing left to name
        QFile second(s.fnaam);
        ASSERT_TRUE(second.open(QIODevice::ReadOnly));
        EXPECT_EQ(second.readAll(), bytes);
    }
}

}  // namespace
}  // namespace kyv
