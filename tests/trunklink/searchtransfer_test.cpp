// The search ranges through the transfer window against the simulator:
// limits, tags, modes and the step menus of each model.
#include "keypad/searchranges.h"
#include "sim/keypad.h"
#include "trunk_fixture.h"

namespace kyv {
namespace {

class SearchTransferTest : public test::TrunkSimTest {
  protected:
    sim::SearchBank& sim_bank(int bank) {
        return scanner().feature_state<sim::SearchBanks>().banks[bank];
    }
    static QStringList menu_read(const char* leave, int digit, int item) {
        return {QLatin1String(leave),
                "KEY09H",
                QStringLiteral("KEY02 %1").arg(digit),
                QStringLiteral("KEY02 %1").arg(item),
                "LCD",
                QLatin1String(leave)};
    }
    static QStringList menu_write(const char* leave, int digit, int item, int value) {
        return {QLatin1String(leave),
                "KEY09H",
                QStringLiteral("KEY02 %1").arg(digit),
                QStringLiteral("KEY02 %1").arg(item),
                QStringLiteral("KEY02 %1").arg(value),
                QLatin1String(leave)};
    }
    auto& table() { return state().sd_table; }
};

TEST_F(SearchTransferTest, DownloadGoldenLogAndFields) {
    start(sim::Model::BC250D, false);
    sim_bank(0) = {"01300000", "01400000", "AIR \"NORTH\"", 0, 1};
    sim_bank(9) = {"04060000", "04070000", "", 4, 7};
    table()[5] = {"keep", "keep", "keep", "keep", "keep"};
    server().silent_on("LL F");
    ASSERT_TRUE(read({DataKind::SearchEvents}));
    QStringList want;
    for (const char* c : {"LL", "LU"})
        for (int i = 0; i < 10; ++i)
            want << QStringLiteral("%1 %2").arg(QLatin1String(c)).arg(QChar(u'A' + i));
    for (int i = 0; i < 10; ++i)
        for (int item : {4, 3, 2}) want += menu_read("KEY07", (i + 1) % 10, item);
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(table()[0][0], QStringLiteral("0130.0000"));
    EXPECT_EQ(table()[0][1], QStringLiteral("0140.0000"));
    EXPECT_EQ(table()[0][2], QStringLiteral("1"));
    EXPECT_EQ(table()[0][3], QStringLiteral("2"));  // "[2:7.5KHz" on a BC250D
    EXPECT_EQ(table()[0][4], QStringLiteral("AIR  NORTH"));
    EXPECT_EQ(table()[9][2], QStringLiteral("5"));
    EXPECT_EQ(table()[9][3], QStringLiteral("8"));
    EXPECT_EQ(table()[9][4], QString());
    EXPECT_EQ(table()[5][0], QStringLiteral("keep"));  // no reply
    EXPECT_EQ(table()[5][1], QStringLiteral("0000.0000"));
    EXPECT_TRUE(engine().unloaded());
}

// Each model numbers its step menu its own way; download and upload meet.
TEST_F(SearchTransferTest, StepsByModel) {
    const struct {
        sim::Model model;
        int menu_index;  // the scanner's choice
        const char* code;
        int keyed;  // 0: not keyed (KEY02 0 stands for the tenth)
    } cases[] = {
        {sim::Model::BC250D, 1, "2", 2},   {sim::Model::BC296D, 2, "2", 3},
        {sim::Model::BC296D, 1, "9", 2},   {sim::Model::BC796D, 8, "8", 9},
        {sim::Model::UBC3300, 5, "10", 6}, {sim::Model::UBC3300, 9, "8", 0},
        {sim::Model::UBC3300, 1, "9", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::model_name(c.model).toStdString() + " " + c.code);
        start(c.model, false);
        sim_bank(2) = {"01300000", "01400000", "", 1, c.menu_index};
        ASSERT_TRUE(read({DataKind::SearchEvents}));
        EXPECT_EQ(table()[2][3], QLatin1String(c.code));
        sim_bank(2).step = 0;
        ASSERT_TRUE(send({DataKind::SearchEvents}));
        const char* leave = sim::in_785_family(c.model) ? "KEY09" : "KEY07";
        EXPECT_TRUE(
            kind_commands().join(u'|').contains(menu_write(leave, 3, 2, c.keyed).join(u'|')));
        EXPECT_EQ(sim_bank(2).step, c.menu_index);
        TearDown();
        SetUp();
    }
}

TEST_F(SearchTransferTest, UploadGoldenLog) {
    start(sim::Model::BC785D, false);
    for (auto& row : table()) row = {"", "", "", "", ""};
    table()[0] = {"0130.0000", "0140.0000", "2", "4", "AIR"};
    table()[1] = {"0144.0000", "0146.0000", "0", "9", "2M HAM  "};  // no mode; 6.25 not on a BC785D
    table()[2] = {"", "", "3", "3", ""};                            // no limit: no keys
    ASSERT_TRUE(send({DataKind::SearchEvents}));
    QStringList limits_l, limits_u, tags;
    for (int i = 0; i < 10; ++i) {
        const QChar letter(u'A' + i);
        limits_l << (i == 0   ? QStringLiteral("LL01300000 A")
                     : i == 1 ? QStringLiteral("LL01440000 B")
                              : QStringLiteral("LL ") + letter);
        limits_u << (i == 0   ? QStringLiteral("LU01400000 A")
                     : i == 1 ? QStringLiteral("LU01460000 B")
                              : QStringLiteral("LU ") + letter);
        tags << QStringLiteral("TA S ") + letter + u' ' + table()[i][4];
    }
    QStringList want = limits_l + limits_u + tags;
    want += menu_write("KEY09", 1, 3, 2);
    want += menu_write("KEY09", 1, 2, 4);
    want += limits_l + limits_u;
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(sim_bank(0).lower, "01300000");
    EXPECT_EQ(sim_bank(0).mode, 1);
    EXPECT_EQ(sim_bank(0).step, 3);
    EXPECT_EQ(sim_bank(1).tag, "2M HAM  ");
    EXPECT_EQ(statuses.back(), QStringLiteral("Send search data 6/6"));
}

}  // namespace
}  // namespace kyv
