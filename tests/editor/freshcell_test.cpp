// Typing into the main grid as a keyboard user does: the user moves to a
// cell (an arrow key, Tab, Shift+Tab, Enter, a click) and types. The first
// character typed into the cell moved to starts new text; Backspace or F2
// first make the keys edit the cell's text in place. What is stored is what
// was typed, on both scanner families, in every column.
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "memory/cellcodes.h"
#include "support/channels.h"

namespace kyv {
namespace fresh_cell {
namespace {

struct Model {
    const char* name;
    int bc785d, x96, ubc33;
};

// The road the user takes to the cell.
enum class Road { Down, Up, Right, Left, Tab, ShiftTab, Enter, Click };
struct RoadCase {
    const char* name;
    Road road;
};
const RoadCase kRoads[] = {
    {"Down", Road::Down},       {"Up", Road::Up},         {"Right", Road::Right},
    {"Left", Road::Left},       {"Tab", Road::Tab},       {"Shift+Tab", Road::ShiftTab},
    {"Enter", Road::Enter},     {"click", Road::Click},
};

// What the user does in the cell moved to before typing.
enum class Entry { Type, BackspaceFirst, F2First };
struct EntryCase {
    const char* name;
    Entry entry;
};
const EntryCase kEntries[] = {
    {"type", Entry::Type},
    {"Backspace, then type", Entry::BackspaceFirst},
    {"F2, then type", Entry::F2First},
};

// Every channel of the bank alike.
const test::Channel kChannel = test::channel_of({{fld::kFreq, "0851.0125"},
                                                 {fld::kTag, "POLICE 7"},
                                                 {fld::kTrunk, "1"},
                                                 {fld::kDelay, "1"},
                                                 {fld::kRecord, "1"},
                                                 {fld::kPlDpl, "5"},
                                                 {fld::kLockout, "1"},
                                                 {fld::kMode, "2"},
                                                 {fld::kStep, "3"}});

class FreshCell : public test::EditorWindowTest, public ::testing::WithParamInterface<Model> {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        const Model& m = GetParam();
        start_model(m.bc785d, m.x96, m.ubc33);
        cfg().bandplan = 0;
        for (auto& on : state().default_field_enabled) on = 0;
    }

    void fresh_bank() {
        State& s = state();
        for (int slot = 1; slot <= 100; ++slot) test::put_data_fields(s.memdata[0][slot], kChannel);
        show_bank(grid());
    }

    // Puts the cursor on (row, col) by `road`, from a cell the user was
    // editing (F2 pressed there). False when the road does not lead there
    // (no column on that side, Enter outside the frequency and tag columns).
    bool arrive(Road road, int row, int col) {
        const int last = state().grid_cols;
        const int code = column_field(col);
        int from_row = row, from_col = col;
        switch (road) {
            case Road::Down:
            case Road::Enter:
            case Road::Click:
                from_row = row - 1;
                break;
            case Road::Up:
                from_row = row + 1;
                break;
            case Road::Right:
                if (col == 1) return false;
                from_col = col - 1;
                break;
            case Road::Left:
                if (col == last) return false;
                from_col = col + 1;
                break;
            case Road::Tab:
                from_col = col == 1 ? last : col - 1;
                break;
            case Road::ShiftTab:
                from_col = col == last ? 1 : col + 1;
                break;
        }
        if (road == Road::Enter && code != fld::kFreq && code != fld::kTag) return false;
        click(from_row, from_col);
        key(Qt::Key_F2);
        EXPECT_TRUE(grid().editing());
        switch (road) {
            case Road::Down:
                key(Qt::Key_Down);
                break;
            case Road::Up:
                key(Qt::Key_Up);
                break;
            case Road::Right:
                key(Qt::Key_Right);
                break;
            case Road::Left:
                key(Qt::Key_Left);
                break;
            case Road::Tab:
                key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                break;
            case Road::ShiftTab:
                key(Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case Road::Enter:
                enter();
                break;
            case Road::Click:
                click(row, col);
                break;
        }
        return true;
    }

    // What the user types into a column, and what the memory field holds
    // afterwards for each way in. The lists take no typed characters.
    struct Typed {
        QString keys;
        QString stored[3];  // by Entry
    };
    Typed typed_for(int code) const {
        const int field = field_of_code(state().model.family(), code);
        const QString was = kChannel[field];
        if (code == fld::kFreq)
            return {QStringLiteral("155.2"),
                    {QStringLiteral("155.2"), QStringLiteral("0851.01215"),
                     QStringLiteral("0851.01251")}};
        if (code == fld::kTag)
            return {QStringLiteral("FIRE"),
                    {QStringLiteral("FIRE"), QStringLiteral("POLICE FIRE"),
                     QStringLiteral("POLICE 7FIRE")}};
        if (is_onoff_field(code)) {
            // "1" writes On, "0" Off: the other value than the stored one.
            const QString other = was == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
            return {other, {other, other, other}};
        }
        if (code == fld::kMode) {
            const QString wfm = QStringLiteral("1");
            return {QStringLiteral("W"), {wfm, wfm, wfm}};
        }
        return {QStringLiteral("5"), {was, was, was}};
    }
};

TEST_P(FreshCell, WhatIsTypedIntoACellMovedToIsWhatIsStored) {
    const int row = 10;
    for (int col = 1; col <= state().grid_cols; ++col) {
        const int code = column_field(col);
        const int field = field_of_code(state().model.family(), code);
        const Typed t = typed_for(code);
        for (const RoadCase& r : kRoads) {
            for (const EntryCase& e : kEntries) {
                SCOPED_TRACE(QStringLiteral("column %1 (%2), %3, %4")
                                 .arg(col)
                                 .arg(grid().text_matrix(0, col), QLatin1String(r.name),
                                      QLatin1String(e.name))
                                 .toStdString());
                fresh_bank();
                if (!arrive(r.road, row, col)) continue;
                ASSERT_EQ(sel(), QStringLiteral("%1,%2-%1,%2").arg(row).arg(col));
                EXPECT_FALSE(grid().editing());
                if (e.entry == Entry::BackspaceFirst)
                    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
                if (e.entry == Entry::F2First) key(Qt::Key_F2);
                type(t.keys);
                commit_bank(grid());
                EXPECT_EQ(state().memdata[0][row][field], t.stored[static_cast<int>(e.entry)]);
                // The cell moved from keeps what it held.
                EXPECT_EQ(state().memdata[0][row - 1][fld::kFreq], kChannel[fld::kFreq]);
            }
        }
    }
}

// The frequency typed after an arrow key is the one Enter takes: 146.5 on
// channel 20, Down, 155.2 on channel 21 (which held 0121.1966). Backspace
// then a digit edit a frequency in place.
TEST_P(FreshCell, EnterTakesTheFrequencyTypedAfterAnArrowKey) {
    State& s = state();
    cfg().zero = 0;
    cfg().round = 1;
    ed().set_band_step({});
    s.memdata[0][21][fld::kFreq] = QStringLiteral("0121.1966");
    s.memdata[0][2][fld::kFreq] = QStringLiteral("0440.9922");
    show_bank(grid());
    click(20, 1);
    type(QStringLiteral("146.5"));
    key(Qt::Key_Down);
    type(QStringLiteral("155.2"));
    EXPECT_EQ(cell(21, fld::kFreq), QStringLiteral("155.2"));
    enter();
    commit_bank(grid());
    // Left by Down, taken as Enter takes it.
    EXPECT_EQ(s.memdata[0][20][fld::kFreq], QStringLiteral("0146.5000"));
    EXPECT_EQ(s.memdata[0][21][fld::kFreq], QStringLiteral("0155.2000"));

    click(2, 1);
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(cell(2, fld::kFreq), QStringLiteral("0440.99"));
    type(QStringLiteral("7"));
    EXPECT_EQ(cell(2, fld::kFreq), QStringLiteral("0440.997"));
    enter();
    commit_bank(grid());
    EXPECT_EQ(s.memdata[0][2][fld::kFreq], QStringLiteral("0440.9970"));
}

INSTANTIATE_TEST_SUITE_P(Families, FreshCell,
                         ::testing::Values(Model{"BC250D", 0, 0, 0}, Model{"BC796D", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fresh_cell
}  // namespace kyv
