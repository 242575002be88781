// The trunk ID download against the simulator.
#include "sim/trunkstate.h"
#include "support/fixture.h"
#include "trunk_fixture.h"
#include "trunklink/iddownload.h"

namespace kyv {
namespace {

using test::TrunkSimTest;

class IdDownloadTest : public TrunkSimTest {};

TEST_F(IdDownloadTest, AllBanksReadListTagsIdsTagsAndFlags) {
    sim::PtyServer& sim = start(sim::Model::BC250D);
    transfer->read(TrunkKind::TrunkIds);
    ASSERT_TRUE(run_until([&] { return !host->done.empty(); }));
    const State& s = state();
    EXPECT_EQ(s.list_tags[0][0], QStringLiteral("LIST A1"));
    EXPECT_EQ(s.list_tags[3][1], QStringLiteral("DISPATCH"));
    EXPECT_EQ(s.list_tags[3][2], QStringLiteral("-"));
    EXPECT_EQ(s.trunk_id_table[1][1][0], QStringLiteral("002000"));
    EXPECT_EQ(s.trunk_id_table[1][1][1], QStringLiteral("TALK 10"));
    EXPECT_EQ(s.trunk_id_table[1][10][0], QStringLiteral("002003"));  // tenth entry of list B
    EXPECT_EQ(s.trunk_id_table[1][10][1], QStringLiteral("--"));
    EXPECT_EQ(s.trunk_id_table[9][1][0], QString());  // EDACS SCT bank skipped
    const QStringList sent = texts(sim.commands());
    EXPECT_EQ(sent.first(), QStringLiteral("TA L A 0"));
    EXPECT_FALSE(sent.contains(QStringLiteral("TG J A1")));
    EXPECT_TRUE(sent.contains(QStringLiteral("TG I J9")));
}

}  // namespace
}  // namespace kyv
