// An ID the trunk system of its bank cannot take is never stored as "0" or
// as another ID: from a file, typed, or left by a change of the bank's trunk
// type, it is kept as it is (with its tag and beep alert), marked in the ID
// editor's grid and named where the user meets it: when the ID editor opens,
// at its "Ok", and when the trunk settings window changes the type.
#include <QApplication>
#include <QClipboard>

#include "tools/editmenu.h"
#include "tools/toolcommands.h"
#include "trunk/idrules.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/trunkconfig.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace refused_ids {
namespace {

using test::press_key;
using test::type_keys;

// A sample ID of each trunk type's notation that the notation refuses, and
// one it takes.
struct Sample {
    const char* type;
    const char* refused;
    const char* taken;
};
constexpr Sample kSamples[] = {
    {"1", "99999", "000100"}, {"2", "65537", "100-12"}, {"3", "765536", "700001"},
    {"4", "180210", "065535"}, {"5", "70000", "700005"}, {"6", "20-167", "01-01"},
    {"7", "2048", "2047"},     {"8", "220254", "120254"},
};

class RefusedIds : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC796D;
    }
    static auto& entry(int bank, int slot) { return state().trunk_id_table[bank][slot]; }
    static void select(TrTags& d, int row, int col) { d.grid1->set_selection(row, col, row, col); }
    static void enter(QWidget* w) { press_key(w, Qt::Key_Return, QStringLiteral("\r")); }
    // The memory file's line of entry `slot` of bank `bank`.
    QString file_line(int bank, int slot) {
        return memfile_lines(QStringLiteral("TD%1").arg(100 * bank + slot)).value(0);
    }
};

// Each trunk type: a bank holding a refused ID from its file. The editor
// names it when it opens and marks its cell; Ok names it again and stores
// it as it was, with its tag and beep alert; the file holds it, never "0".
TEST_F(RefusedIds, AnIdFromTheFileIsKeptMarkedAndNamed) {
    for (const Sample& c : kSamples) {
        SCOPED_TRACE(QStringLiteral("type %1").arg(QLatin1String(c.type)).toStdString());
        reset_state();
        state().crlf = QStringLiteral("\r\n");
        state().model = ScannerModel::BC796D;
        state().trunk_type[3] = QLatin1String(c.type);
        entry(3, 5) = {QLatin1String(c.refused), QStringLiteral("TALK 80"), "1", "1", ""};
        entry(3, 6) = {QLatin1String(c.taken), QStringLiteral("OTHER"), "0", "0", ""};
        state().current_bank = 3;
        const QString named = QStringLiteral("Bank 4, 1-5: %1").arg(QLatin1String(c.refused));
        TrTags d;
        ui_.expect_message(named);
        d.activate();
        EXPECT_FALSE(d.grid1->cell_note(5, 1).isEmpty());
        EXPECT_TRUE(d.grid1->cell_note(6, 1).isEmpty());
        // Named once, not at each return from a window opened from it.
        d.activate();
        ui_.expect_message(named);
        d.Command4->click();
        EXPECT_TRUE(d.unloaded());
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(entry(3, 5)[0], QLatin1String(c.refused));
        EXPECT_EQ(entry(3, 5)[1], QStringLiteral("TALK 80"));
        EXPECT_EQ(entry(3, 5)[3], QStringLiteral("1"));
        EXPECT_EQ(entry(3, 6)[0], QLatin1String(c.taken));
        EXPECT_TRUE(file_line(3, 5).startsWith(
            QStringLiteral("TD305 ,\"%1\",\"TALK 80\",\"1\",\"1\"").arg(QLatin1String(c.refused))))
            << file_line(3, 5).toStdString();
    }
}

// The bank holds 99999 from its file; 99999 typed into row 1-5 is refused
// at Enter (named in the status line, no box) and keeps Ok from storing it:
// Ok names both in one message and the window stays open. Cancel drops it:
// the file never holds "0".
TEST_F(RefusedIds, ATypedIdEqualToARefusedOneOfTheBankIsRefused) {
    state().trunk_type[0] = QStringLiteral("1");
    entry(0, 6) = {"99999", "FROM FILE", "0", "1", ""};
    TrTags d;
    const QString form = trunk_legend(QStringLiteral("1"))->format;
    select(d, 5, 1);
    type_keys(d.grid1, QStringLiteral("99999"));
    enter(d.grid1);
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(d.grid1->row(), 6);
    EXPECT_TRUE(d.status_line->text().startsWith(QStringLiteral("1-5: ")));
    EXPECT_TRUE(d.status_line->text().contains(form));
    EXPECT_EQ(d.grid1->text_matrix(5, 1), QStringLiteral("99999"));
    EXPECT_FALSE(d.grid1->cell_note(5, 1).isEmpty());
    select(d, 1, 2);
    ui_.expect_message(form);
    d.Command4->click();
    EXPECT_TRUE(ui_.prompts.back().text.contains(QStringLiteral("Bank 1, 1-5: 99999 (typed)")));
    EXPECT_TRUE(ui_.prompts.back().text.contains(QStringLiteral("Bank 1, 1-6: 99999")));
    EXPECT_FALSE(d.unloaded());
    EXPECT_EQ(d.grid1->row(), 5);
    ASSERT_TRUE(ui_.script_done());
    ui_.expect_message(QStringLiteral("Close it and lose them?"), Answer::Yes);
    d.Command11->click();
    ASSERT_TRUE(d.unloaded());
    EXPECT_EQ(entry(0, 5)[0], QString());
    EXPECT_EQ(entry(0, 6)[0], QStringLiteral("99999"));
    EXPECT_TRUE(memfile_lines(QStringLiteral("TD5")).value(0).startsWith(QStringLiteral("TD5 ,\"\"")));
}

// The refused ID of the file moved by a sort and by a line command is still
// the bank's own: Ok stores it, naming it, and no ID becomes "0".
TEST_F(RefusedIds, ARefusedIdMovedInTheBankIsNoIdTypedIn) {
    state().trunk_type[0] = QStringLiteral("1");
    entry(0, 6) = {"99999", "FROM FILE", "0", "1", ""};
    entry(0, 7) = {"000100", "OTHER", "0", "0", ""};
    TrTags d;
    select(d, 6, 1);
    d.insert_line();
    d.sort_lines(IdSort::IdDescending);
    EXPECT_EQ(d.grid1->text_matrix(1, 1), QStringLiteral("99999"));
    ui_.expect_message(QStringLiteral("Bank 1, 1-1: 99999"));
    d.Command4->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(entry(0, 1)[0], QStringLiteral("99999"));
    EXPECT_EQ(entry(0, 1)[1], QStringLiteral("FROM FILE"));
    EXPECT_EQ(entry(0, 2)[0], QStringLiteral("000100"));
}

// Each trunk type changed to every other in the settings window: the IDs
// the new type cannot take are named at once, and every ID stays as it is
// in the table, through the ID editor's Ok, with its tag and beep alert.
TEST_F(RefusedIds, AChangeOfTheTrunkTypeNamesTheIdsTheNewTypeCannotTake) {
    for (const Sample& from : kSamples) {
        for (int to = 0; to <= 9; ++to) {
            if (QString::number(to) == QLatin1String(from.type)) continue;
            SCOPED_TRACE(QStringLiteral("%1 to %2").arg(QLatin1String(from.type)).arg(to).toStdString());
            reset_state();
            state().model = ScannerModel::BC796D;
            state().crlf = QStringLiteral("\r\n");
            state().trunk_type[8] = QLatin1String(from.type);
            // The IDs of the old type, as a read leaves them.
            for (int slot = 1; slot <= 4; ++slot)
                entry(8, slot) = {QLatin1String(from.taken), QStringLiteral("TALK %1").arg(slot),
                                  "0", "1", ""};
            QStringList refused;
            for (int row = 1; row <= 4; ++row) {
                if (!id_refusal(QString::number(to), QLatin1String(from.taken)).isEmpty())
                    refused << refused_id_item(8, row, QLatin1String(from.taken));
            }
            {
                TrunkConfig w;
                w.activate();
                w.tabbed1->set_tab(8);
                if (!refused.isEmpty()) ui_.expect_message(refused.join(QStringLiteral("\r\n")));
                w.Combo1->set_list_index(to);
                w.Command2->click();
                ASSERT_TRUE(ui_.script_done());
            }
            EXPECT_EQ(state().trunk_type[8], QString::number(to));
            {
                state().current_bank = 8;
                TrTags d;
                if (!refused.isEmpty()) ui_.expect_message(refused.join(QStringLiteral("\r\n")));
                d.activate();
                if (!refused.isEmpty()) ui_.expect_message(refused.join(QStringLiteral("\r\n")));
                d.Command4->click();
                ASSERT_TRUE(ui_.script_done());
            }
            for (int slot = 1; slot <= 4; ++slot) {
                const QString id = entry(8, slot)[0];
                EXPECT_NE(id, QStringLiteral("0"));
                // Taken by the new type, in its notation; else as it was.
                const QString want = refused.isEmpty() ? normalise_id(QString::number(to),
                                                                      QLatin1String(from.taken))
                                                       : QString::fromLatin1(from.taken);
                EXPECT_EQ(id, want);
                EXPECT_EQ(entry(8, slot)[1], QStringLiteral("TALK %1").arg(slot));
                EXPECT_EQ(entry(8, slot)[3], QStringLiteral("1"));
            }
        }
    }
}

// Trunk settings copied onto another bank in the settings window bring their
// type along: the IDs of that bank the type cannot take are named.
TEST_F(RefusedIds, ATypeThatTravelsWithTheSettingsNamesTheIdsItCannotTake) {
    hooks().make_bank_manager = make_bank_manager;
    state().trunk_type[0] = QStringLiteral("1");
    state().trunk_type[1] = QStringLiteral("8");
    entry(0, 3) = {"000100", "KEPT", "0", "1", ""};
    entry(0, 4) = {"120254", "ALSO LT", "0", "0", ""};
    TrunkConfig w;
    w.activate();
    w.tabbed1->set_tab(1);
    ui_.expect_modal(QStringLiteral("editmenu"), [](QDialog& d) {
        auto& m = static_cast<EditMenu&>(d);
        m.Combo1[0]->set_list_index(1);  // bank 2
        m.Combo1[1]->set_list_index(0);  // onto bank 1
        m.Command3->click();
        return 1;
    });
    ui_.expect_message(QStringLiteral("Bank 1, 1-3: 000100"));
    w.Command9->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("8"));
    EXPECT_FALSE(ui_.prompts.back().text.contains(QStringLiteral("1-4")));
    EXPECT_EQ(entry(0, 3)[0], QStringLiteral("000100"));
}

// EDACS "1-1" is taken at Enter as the notation gives it, in a cell and in
// the "ID:" box; the other examples of the notations go the same way: an ID
// the notation takes gets its form, one it refuses stays as typed, marked,
// and named in the status line.
TEST_F(RefusedIds, NotationExamplesThroughTheGridAndTheIdBox) {
    const struct {
        const char* type;
        const char* typed;
        const char* stored;  // "" where the notation refuses it
    } cases[] = {
        {"1", "123", "000123"},      {"1", "65536", ""},          {"3", "i5", "700005"},
        {"4", "I1234", "701234"},    {"5", "7", "000007"},        {"5", "7123", "007123"},
        {"5", "71234", ""},          {"2", "123-45", "123-45"},   {"2", "i5", "i00005"},
        {"2", "I12", "i00012"},      {"2", "65537", ""},          {"6", "1-1", "01-01"},
        {"7", "5-153", "05-153"},    {"7", "20-167", ""},         {"6", "i16384", ""},
        {"7", "2047", "2047"},       {"7", "2048", ""},           {"8", "5", "001005"},
        {"8", "1234", "001234"},     {"8", "12345", ""},          {"8", "101255", ""},
        {"0", "12", "12"},           {"9", "12i", "12i"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2").arg(QLatin1String(c.type), QLatin1String(c.typed))
                         .toStdString());
        state().trunk_type[0] = QLatin1String(c.type);
        const bool refused = QLatin1String(c.stored).isEmpty();
        const QString want = refused ? QString::fromLatin1(c.typed) : QString::fromLatin1(c.stored);
        TrTags d;
        select(d, 1, 1);
        type_keys(d.grid1, QLatin1String(c.typed));
        enter(d.grid1);
        EXPECT_EQ(d.grid1->text_matrix(1, 1), want);
        EXPECT_EQ(d.grid1->cell_note(1, 1).isEmpty(), !refused);
        if (refused) {
            EXPECT_TRUE(d.status_line->text().contains(trunk_legend(QLatin1String(c.type))->format));
        }
        select(d, 2, 2);
        d.Text4->clear();
        type_keys(d.Text4, QLatin1String(c.typed));
        enter(d.Text4);
        EXPECT_EQ(d.grid1->text_matrix(2, 1), want);
        EXPECT_EQ(d.grid1->cell_note(2, 1).isEmpty(), !refused);
        // Named without a box, in the status line.
        EXPECT_TRUE(ui_.prompts.empty());
    }
}

}  // namespace
}  // namespace refused_ids
}  // namespace kyv
