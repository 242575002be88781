// Keys pressed in the main grid over used channels with nothing typed: a key
// that is no edit (Enter, Tab, Escape) moves on and changes nothing stored;
// a key that is an edit (a toggle, a list step, Backspace, the Delete keys
// with their menu items' questions) changes what it says, and Ctrl+Z brings
// back every value it changed. On both scanner families, in every column.
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "support/channels.h"

namespace kyv {
namespace {

struct Model {
    const char* name;
    int bc785d, x96, ubc33;
};

class QuietKeys : public test::EditorWindowTest, public ::testing::WithParamInterface<Model> {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        const Model& m = GetParam();
        start_model(m.bc785d, m.x96, m.ubc33);
        State& s = state();
        // Three kinds of used channel, in turn down the bank: values that
        // the band plans and the default data would change, a tone, a tag.
        using test::channel_of;
        test::Channel kinds[3] = {
            channel_of({{fld::kFreq, "0150.0125"},
                        {fld::kTag, "FIRE"},
                        {fld::kRecord785, "1"},
                        {fld::kDelay, "1"},
                        {fld::kBeep, "1"},
                        {fld::kPlDpl, "5"},
                        {fld::kMode, "1"},
                        {fld::kStep, "1"}}),
            channel_of({{fld::kFreq, "0851.0125"},
                        {fld::kTag, ""},
                        {fld::kTrunk, "1"},
                        {fld::kRecord, "1"},
                        {fld::kLockout, "1"},
                        {fld::kAtten, "1"},
                        {fld::kMode, "2"},
                        {fld::kStep, "2"}}),
            channel_of({{fld::kFreq, "0460.0250"},
                        {fld::kTag, "POLICE 7"},
                        {fld::kDelay, "2"},
                        {fld::kPlDpl, "40"},
                        {fld::kMode, "3"},
                        {fld::kStep, "3"}}),
        };
        // Lines 3 and 4, which the keys below edit together, hold every flag
        // both ways, so that a toggle of its column changes one of them.
        for (const ChannelField& row : kChannelFields) {
            if (row.kind != FieldKind::Flag) continue;  // the comment is no field of a channel
            QString& second = kinds[4 % 3][row.field];
            if (row.kind == FieldKind::Flag && second == kinds[3 % 3][row.field])
                second = second == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        }
        for (int slot = 1; slot <= 100; ++slot) {
            test::put_data_fields(s.memdata[0][slot], kinds[slot % 3]);
            s.memcomment[0][slot] = QStringLiteral("c%1").arg(slot);
        }
        cfg().bandplan = 1;
        cfg().round = 1;
        for (auto& on : s.default_field_enabled) on = 1;
        bank_ = s.memdata[0];
        comments_ = s.memcomment[0];
    }

    // The bank as it was drawn, with no undo copy and nothing typed.
    void fresh_bank() {
        State& s = state();
        s.memdata[0] = bank_;
        s.memcomment[0] = comments_;
        s.undo_available[0] = 0;
        show_bank(grid());
    }
    // What differs between the stored bank and the bank as it was, after a
    // commit of the grid ("" for nothing).
    QString stored_changes() {
        commit_bank(grid());
        const State& s = state();
        QStringList out;
        for (int slot = 1; slot <= 100; ++slot) {
            for (int f = 1; f < kFieldCount; ++f) {
                if (s.memdata[0][slot][f] != bank_[slot][f])
                    out << QStringLiteral("ch%1 f%2 %3->%4")
                               .arg(slot)
                               .arg(f)
                               .arg(bank_[slot][f], s.memdata[0][slot][f]);
            }
            if (s.memcomment[0][slot] != comments_[slot]) out << QStringLiteral("ch%1 comment").arg(slot);
        }
        return out.join(u' ');
    }

    decltype(State::memdata)::value_type bank_;
    decltype(State::memcomment)::value_type comments_;
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    // The question the key asks (the menu item's whose key it is), or none.
    const char* question;
};

const KeyCase kKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", nullptr},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", nullptr},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", nullptr},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", nullptr},
    {"Space", Qt::Key_Space, Qt::NoModifier, " ", nullptr},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", nullptr},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", "Are you sure?"},
    {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, "", "Are you sure?"},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "", "Are you sure?"},
};

// Whether a key with nothing typed is an edit of the column: Space steps the
// toggles and lists (and types a blank into a tag), Backspace takes the last
// character of a frequency or a tag, and the Delete keys blank what their
// menu items blank.
bool edits(const KeyCase& k, int field_code) {
    const QLatin1String name(k.name);
    if (k.question) return true;
    if (name == QLatin1String("Space")) return field_code != fld::kFreq;
    if (name == QLatin1String("Backspace"))
        return field_code == fld::kFreq || field_code == fld::kTag;
    return false;
}

TEST_P(QuietKeys, OnlyEditsChangeTheStoredBankAndCtrlZBringsItBack) {
    const int columns = state().grid_cols;
    for (int col = 1; col <= columns; ++col) {
        const int field_code = column_field(col);
        for (const KeyCase& k : kKeys) {
            for (const Answer answer : {Answer::Yes, Answer::No}) {
                if (!k.question && answer == Answer::No) continue;
                SCOPED_TRACE(QStringLiteral("column %1 (%2), %3%4")
                                 .arg(col)
                                 .arg(grid().text_matrix(0, col), QLatin1String(k.name),
                                      k.question ? (answer == Answer::Yes ? ", Yes" : ", No")
                                                 : "")
                                 .toStdString());
                fresh_bank();
                // Rows 3..4 selected from row 3, as a drag leaves them.
                click(3, col);
                select(3, col, 4, col);
                ui_.prompts.clear();
                if (k.question) ui_.expect_message(QLatin1String(k.question), answer);
                key(k.key, k.mods, QLatin1String(k.text));
                EXPECT_TRUE(ui_.script_done());
                EXPECT_EQ(ui_.prompts.size(), k.question ? 1u : 0u);

                const QString changes = stored_changes();
                if (!edits(k, field_code) || answer == Answer::No) {
                    EXPECT_EQ(changes, QString());
                    continue;
                }
                EXPECT_NE(changes, QString());
                key(Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(stored_changes(), QString());
            }
        }
    }
}

// Enter down a column of used frequencies, with nothing typed, walks the
// channels and leaves each as it was; a frequency typed into one of them
// is taken with its band's defaults, and Ctrl+Z brings the channel back.
TEST_P(QuietKeys, EnterWalksDownAndTakesOnlyATypedFrequency) {
    fresh_bank();
    click(1, 1);
    for (int row = 1; row <= 6; ++row) enter();
    EXPECT_EQ(sel(), QStringLiteral("7,1-7,1"));
    EXPECT_EQ(stored_changes(), QString());
    // The edit box, untouched, takes nothing either.
    click(2, 1);
    enter(w->Text1);
    EXPECT_EQ(stored_changes(), QString());

    fresh_bank();
    click(3, 1);  // 0150.0125 on the first kind's line
    type(QStringLiteral("162.55"));
    enter();
    EXPECT_NE(stored_changes(), QString());
    EXPECT_EQ(state().memdata[0][3][fld::kFreq].toDouble(), 162.55);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored_changes(), QString());

    // A command between the typing and Enter (Copy keeps an undo copy) does
    // not make the typed frequency one nobody typed.
    fresh_bank();
    click(3, 1);
    type(QStringLiteral("162.55"));
    key(Qt::Key_C, Qt::ControlModifier);
    enter();
    commit_bank(grid());
    EXPECT_EQ(state().memdata[0][3][fld::kFreq].toDouble(), 162.55);
    EXPECT_NE(grid().text_matrix(3, 1), QStringLiteral("162.55"));  // taken: in the table's form
}

INSTANTIATE_TEST_SUITE_P(Families, QuietKeys,
                         ::testing::Values(Model{"BC250D", 0, 0, 0}, Model{"BC796D", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kyv
