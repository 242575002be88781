// STOP in every kind of the trunk and search transfer, and the round trip of
// all of them for each scanner family.
#include "trunk_fixture.h"

namespace kyv {
namespace {

// What the trunk and search transfer may change.
struct Tables {
    decltype(State::trunk_id_table) ids;
    decltype(State::list_tags) list_tags;
    decltype(State::trunk_bank_settings) settings;
    decltype(State::fleetmap_table) fleet;
    decltype(State::sd_table) search;
    static Tables now() {
        const State& s = state();
        return {s.trunk_id_table, s.list_tags, s.trunk_bank_settings, s.fleetmap_table, s.sd_table};
    }
    bool operator==(const Tables&) const = default;
};

class StopTest : public test::TrunkSimTest {};

// STOP ends the running kind within one wait: nothing is sent after it,
// nothing follows it, and the tables stay as they were when it was pressed.
TEST_F(StopTest, StopEndsEachKind) {
    const struct {
        sim::Model model;
        bool reading;
        TrunkKind kind;
        const char* trigger;  // STOP once the scanner has seen this command
    } cases[] = {
        {sim::Model::BC250D, true, TrunkKind::TrunkIds, "TA L C A"},
        {sim::Model::BC250D, true, TrunkKind::TrunkIds, "TG D A0"},
        {sim::Model::BC785D, true, TrunkKind::TrunkIds, "BA I C A2"},
        {sim::Model::BC250D, false, TrunkKind::TrunkIds, "TA L B C -"},
        {sim::Model::BC796D, false, TrunkKind::TrunkIds, "TG B A5 0"},
        {sim::Model::BC250D, true, TrunkKind::TrunkBankSettings, "TBN C"},
        {sim::Model::BC785D, true, TrunkKind::TrunkBankSettings, "FB C 3"},
        {sim::Model::BC296D, true, TrunkKind::TrunkBankSettings, "KEY04"},
        {sim::Model::BC250D, false, TrunkKind::TrunkBankSettings, "TBN C"},
        {sim::Model::BC785D, false, TrunkKind::TrunkBankSettings, "TBND"},
        {sim::Model::UBC3300, true, TrunkKind::SearchEvents, "LU C"},
        {sim::Model::UBC3300, true, TrunkKind::SearchEvents, "KEY02 3"},
        {sim::Model::BC250D, false, TrunkKind::SearchEvents, "TA S B "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + (c.reading ? " read" : " send"));
        start(c.model);
        cfg().textra = 1;
        auto& tags = state().list_tags;
        for (auto& bank : tags)
            for (QString& t : bank) t = QStringLiteral("-");
        std::optional<Tables> at_stop;
        bool talking_at_stop = false;
        stop_when([&] {
            const bool seen = server().commands().contains(QByteArray(c.trigger));
            if (seen) {
                at_stop = Tables::now();
                talking_at_stop = transfer->talking();
            }
            return seen;
        });
        EXPECT_FALSE(c.reading ? read({c.kind}) : send({c.kind}));
        run_for(3);
        ASSERT_TRUE(at_stop);
        EXPECT_TRUE(talking_at_stop);
        EXPECT_FALSE(transfer->talking());
        EXPECT_LE(server().commands().size(), stopped_at + 1);
        EXPECT_TRUE(Tables::now() == *at_stop);
        EXPECT_TRUE(host->done.empty());
        TearDown();
        SetUp();
    }
}

// Tables sent to the scanner, emptied and read back: the same IDs, tags,
// flags, settings, fleet maps, base configurations and search ranges.
TEST_F(StopTest, RoundTripOfEachFamily) {
    for (sim::Model model : {sim::Model::BC250D, sim::Model::BC785D, sim::Model::UBC3300}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model);
        const std::vector<TrunkKind> all = {TrunkKind::TrunkIds, TrunkKind::TrunkBankSettings,
                                            TrunkKind::SearchEvents};
        cfg().textra = 1;
        // The scanner's sample memory becomes the tables.
        ASSERT_TRUE(read(all));
        const Tables sent = Tables::now();
        EXPECT_EQ(sent.fleet[2][0][6], QStringLiteral("12"));
        EXPECT_FALSE(sent.search[0][4].isEmpty());

        // A blank scanner of the same model receives them ...
        sims_.clear();
        sim_clock_.remove_servers();
        transfer.reset();
        host.reset();
        start(model, false);
        for (int b = 0; b < 10; ++b) host->scanner_types[b] = QStringLiteral("0");
        ASSERT_TRUE(send(all));
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(scanner().trunk_types[b], val(state().trunk_type[b])) << b;

        // ... and gives them back to emptied tables.
        State& s = state();
        for (int b = 0; b < 10; ++b) host->scanner_types[b] = state().trunk_type[b];
        for (auto& bank : s.trunk_id_table)
            for (auto& entry : bank) entry = {};
        for (auto& bank : s.list_tags) bank = {};
        for (auto& bank : s.trunk_bank_settings) bank = {};
        for (auto& bank : s.fleetmap_table)
            for (auto& c : bank) c = {};
        for (auto& row : s.sd_table) row = {};
        ASSERT_TRUE(read(all));
        const Tables back = Tables::now();
        EXPECT_TRUE(back.ids == sent.ids);
        EXPECT_TRUE(back.list_tags == sent.list_tags);
        for (int b = 0; b < 10; ++b) {
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(back.settings[b][i], sent.settings[b][i]) << b << " " << i;
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(back.fleet[b][c][i], sent.fleet[b][c][i]) << b << " " << c;
        }
        for (int r = 0; r < 10; ++r)
            for (int f = 0; f < 5; ++f) EXPECT_EQ(back.search[r][f], sent.search[r][f]) << r;
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace kyv
