// The trunk and search reads where users are: on 4800 and 9600 baud lines
// and with a scanner that answers late. Every read stores the same values at
// every line speed its model runs at, and a late reply never gives its value
// to another bank, block, entry or setting: what a read stores is the right
// value or, when the reply came too late, the old one.
#include <functional>
#include <map>
#include <utility>

#include "trunk_fixture.h"

namespace kyv {
namespace {

using Tables = test::TrunkTables;

// Every field of the tables a read may change, marked as old.
Tables old_tables() {
    Tables t = Tables::now();
    const QString old = QStringLiteral("old");
    for (auto& bank : t.ids)
        for (auto& entry : bank) entry.fill(old);
    for (auto& bank : t.list_tags) bank.fill(old);
    for (auto& bank : t.settings) bank.fill(old);
    for (auto& bank : t.fleet)
        for (auto& config : bank) config.fill(old);
    for (auto& row : t.search) row.fill(old);
    return t;
}

// Calls `f` with each field of `a` and the same field of `b`, and its name.
void each_field(const Tables& a, const Tables& b,
                const std::function<void(const QString&, const QString&, const std::string&)>& f) {
    const auto name = [](const char* table, std::initializer_list<int> at) {
        std::string n = table;
        for (int i : at) n += " " + std::to_string(i);
        return n;
    };
    for (int k = 0; k < 11; ++k) {
        for (int s = 0; s < 111; ++s)
            for (int i = 0; i < 5; ++i) f(a.ids[k][s][i], b.ids[k][s][i], name("id", {k, s, i}));
        for (int l = 0; l < 11; ++l)
            f(a.list_tags[k][l], b.list_tags[k][l], name("list tag", {k, l}));
        for (int i = 0; i < 10; ++i) f(a.settings[k][i], b.settings[k][i], name("setting", {k, i}));
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 8; ++i)
                f(a.fleet[k][c][i], b.fleet[k][c][i], name("fleet", {k, c, i}));
    }
    for (int r = 0; r < 10; ++r)
        for (int i = 0; i < 5; ++i) f(a.search[r][i], b.search[r][i], name("search", {r, i}));
}

class SlowLineTest : public test::TrunkSimTest {
  protected:
    // `kind` read from the sample memory of `model` at `baud` into tables
    // that start old ("Merge Data" ticked, so that what is not answered
    // stays old); `faults` switched on first. The trunk IDs are read for
    // bank B (the list tags of every bank come along), the other kinds for
    // all banks.
    Tables read_at(sim::Model model, int baud, DataKind kind,
                   const std::function<void(sim::PtyServer&)>& faults = {}) {
        start(model, true, baud);
        cfg().textra = 1;
        // The trunk reads work with the types the window's opening read
        // takes from the scanner.
        state().trunk_type.fill(QStringLiteral("old"));
        old_tables().restore();
        merge = true;
        if (kind == DataKind::TrunkIds)
            choose_bank(1);
        else
            choose_all();
        if (faults) faults(server());
        // A trunk ID entry not read is named at the end of the read.
        ui_.answer_all_messages(Answer::Ok);
        EXPECT_TRUE(read({kind}));
        const Tables got = Tables::now();
        TearDown();
        SetUp();
        return got;
    }
};

struct Read {
    DataKind kind;
    sim::Model model;
};
std::string describe(const Read& r) {
    const char* kinds[] = {"frequencies", "trunk IDs", "search", "trunk bank settings"};
    return sim::model_name(r.model).toStdString() + " " + kinds[r.kind.box];
}

// Each read of each family, at every speed of the model: the values stored at
// 19200 baud are stored at 4800, 9600 and 57600 as well.
TEST_F(SlowLineTest, EveryReadStoresTheSameAtEverySpeed) {
    const Read reads[] = {
        {DataKind::TrunkIds, sim::Model::BC296D},
        {DataKind::TrunkIds, sim::Model::BC796D},
        {DataKind::TrunkBankSettings, sim::Model::BC296D},
        {DataKind::TrunkBankSettings, sim::Model::BC785D},
        {DataKind::TrunkBankSettings, sim::Model::BC796D},
        {DataKind::SearchEvents, sim::Model::BC785D},
        {DataKind::SearchEvents, sim::Model::BC796D},
        {DataKind::SearchEvents, sim::Model::UBC3300},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(describe(r));
        const Tables at_19200 = read_at(r.model, 19200, r.kind);
        // The reference is the scanner's memory (a few values per kind).
        switch (r.kind.box) {
            case DataKind::TrunkIds.box:
                EXPECT_EQ(at_19200.ids[1][1][0], QStringLiteral("002000"));
                EXPECT_EQ(at_19200.ids[1][1][1], QStringLiteral("TALK 10"));
                EXPECT_EQ(at_19200.list_tags[9][1], QStringLiteral("DISPATCH"));
                break;
            case DataKind::TrunkBankSettings.box:
                EXPECT_EQ(at_19200.settings[3][1], QStringLiteral("1"));  // status bit
                EXPECT_EQ(at_19200.settings[3][4], QStringLiteral("0"));  // I-call off
                EXPECT_EQ(at_19200.fleet[2][0][6], QStringLiteral("12"));
                EXPECT_EQ(at_19200.fleet[4][0][0], QStringLiteral("0406.0000"));
                break;
            default:
                EXPECT_EQ(at_19200.search[0][0], QStringLiteral("0118.0000"));
                EXPECT_EQ(at_19200.search[0][4], QStringLiteral("AIR BAND"));
                EXPECT_EQ(at_19200.search[1][2], QStringLiteral("4"));
                break;
        }
        if (r.kind == DataKind::TrunkBankSettings && sim::in_785_family(r.model)) {
            EXPECT_EQ(at_19200.settings[3][5], QStringLiteral("3"));  // 4 seconds
        }
        for (int baud : sim::model_speeds(r.model)) {
            if (baud == 19200 || baud == 38400) continue;
            SCOPED_TRACE(baud);
            const Tables got = read_at(r.model, baud, r.kind);
            each_field(got, at_19200,
                       [](const QString& v, const QString& want, const std::string& n) {
                           EXPECT_EQ(v, want) << n;
                       });
        }
    }
}

// One reply late and every reply of a kind late, at 19200 and at 9600 baud,
// a reply lost once or coming in pieces: each read stores the right values.
// A reply later than the watchdog's second is taken for its command sent
// again, and the second reply that follows is given to no other command,
// not even to one whose replies name no bank (the search limits, the
// displays).
TEST_F(SlowLineTest, LateRepliesGoToTheirOwnBankBlockAndEntry) {
    const struct {
        Read read;
        const char* fault;
        int baud;
    } cases[] = {
        // fleet maps
        {{DataKind::TrunkBankSettings, sim::Model::BC785D},
         "late,cmd=FB C 3,times=1,seconds=0.15",
         19200},
        {{DataKind::TrunkBankSettings, sim::Model::BC296D}, "late,cmd=FB,seconds=0.12", 19200},
        {{DataKind::TrunkBankSettings, sim::Model::BC785D},
         "late,cmd=FB C 3,times=1,seconds=0.6",
         19200},
        // search limits, whose replies name no bank
        {{DataKind::SearchEvents, sim::Model::BC250D}, "late,cmd=LL C,times=1,seconds=0.25", 19200},
        {{DataKind::SearchEvents, sim::Model::BC250D}, "late,cmd=LL,seconds=0.25", 9600},
        {{DataKind::SearchEvents, sim::Model::BC250D},
         "late,cmd=LL C,times=1,seconds=0.7",
         19200},
        // later than the watchdog's second: taken for the query sent again
        {{DataKind::SearchEvents, sim::Model::BC250D},
         "late,cmd=LL C,times=1,seconds=1.2",
         19200},
        {{DataKind::SearchEvents, sim::Model::UBC3300},
         "late,cmd=LCD,nth=3,times=1,seconds=2.0",
         19200},
        // a reply lost once
        {{DataKind::SearchEvents, sim::Model::BC250D}, "silent,cmd=LL C,times=1", 19200},
        // a reply whose end comes late
        {{DataKind::SearchEvents, sim::Model::BC250D},
         "split,cmd=LL D,times=1,pieces=2,seconds=0.8",
         19200},
        {{DataKind::TrunkBankSettings, sim::Model::BC785D},
         "split,cmd=LCD,nth=4,times=1,pieces=3,seconds=0.5",
         19200},
        {{DataKind::TrunkBankSettings, sim::Model::BC785D},
         "split,cmd=FB C 6,times=1,pieces=3,seconds=0.3",
         19200},
        {{DataKind::TrunkBankSettings, sim::Model::BC296D},
         "split,cmd=TC C,times=1,pieces=2,seconds=0.6",
         19200},
        {{DataKind::TrunkIds, sim::Model::BC250D},
         "split,cmd=BA I B A1,times=1,pieces=3,seconds=0.6",
         19200},
        // the end of an ID tag or beep alert that comes while the entry is
        // still read: taken by its key
        {{DataKind::TrunkIds, sim::Model::BC250D},
         "split,cmd=TA I B A1,times=1,pieces=3,seconds=0.4",
         19200},
        {{DataKind::TrunkIds, sim::Model::BC250D},
         "split,cmd=BA I B A1,times=1,pieces=3,seconds=0.3",
         19200},
        {{DataKind::SearchEvents, sim::Model::BC796D}, "late,cmd=LU B,times=1,seconds=0.25", 9600},
        {{DataKind::SearchEvents, sim::Model::BC796D}, "late,cmd=LU,seconds=0.25", 19200},
        // trunk IDs, list tags and ID tags
        {{DataKind::TrunkIds, sim::Model::BC250D}, "late,cmd=TG B A3,times=1,seconds=0.15", 19200},
        {{DataKind::TrunkIds, sim::Model::BC250D}, "late,cmd=TG,seconds=0.12", 9600},
        {{DataKind::TrunkIds, sim::Model::BC785D}, "late,cmd=TA L C D,times=1,seconds=0.25", 19200},
        {{DataKind::TrunkIds, sim::Model::BC785D}, "late,cmd=TA,seconds=0.12", 19200},
        {{DataKind::TrunkIds, sim::Model::BC796D}, "late,cmd=TA I B A1,times=1,seconds=0.6", 9600},
        // display reads: setting walks, band plans, search banks, record flags
        {{DataKind::TrunkBankSettings, sim::Model::BC250D},
         "late,cmd=LCD,nth=3,times=1,seconds=0.15",
         19200},
        {{DataKind::TrunkBankSettings, sim::Model::BC785D}, "late,cmd=LCD,seconds=0.12", 9600},
        {{DataKind::TrunkBankSettings, sim::Model::BC796D}, "late,cmd=LCD,seconds=0.12", 19200},
        // a band plan's base screen later than the watchdog's second
        {{DataKind::TrunkBankSettings, sim::Model::BC296D},
         "late,cmd=LCD2,nth=4,times=1,seconds=1.5",
         19200},
        {{DataKind::SearchEvents, sim::Model::UBC3300}, "late,cmd=LCD,seconds=0.25", 9600},
        {{DataKind::SearchEvents, sim::Model::BC785D},
         "late,cmd=LCD,nth=5,times=1,seconds=0.9",
         19200},
        {{DataKind::TrunkIds, sim::Model::BC785D}, "late,cmd=LCD,seconds=0.12", 19200},
        // everything late
        {{DataKind::TrunkBankSettings, sim::Model::BC785D}, "late,seconds=0.12", 9600},
        {{DataKind::TrunkIds, sim::Model::BC796D}, "late,seconds=0.12", 19200},
    };
    // The right values: each read once without a fault.
    std::map<std::pair<sim::Model, DataKind>, Tables> right;
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.read) + " " + c.fault + " at " + std::to_string(c.baud));
        const auto key = std::make_pair(c.read.model, c.read.kind);
        if (!right.count(key)) right.emplace(key, read_at(c.read.model, 19200, c.read.kind));
        const Tables& want = right.at(key);
        const auto fault = sim::Fault::parse(QLatin1String(c.fault));
        ASSERT_TRUE(fault);
        const Tables got = read_at(c.read.model, c.baud, c.read.kind,
                                   [&](sim::PtyServer& s) { s.add_fault(*fault); });
        each_field(got, want, [&](const QString& v, const QString& right, const std::string& n) {
            EXPECT_EQ(v, right) << n;
        });
    }
}

// A full round trip of bank 3 at 4800 baud, a scanner of each family: its
// memory read (the window's opening read gives the trunk types the trunk
// reads work with), sent to a blank scanner (whose types the opening read of
// the send finds unknown, so that the bank's type goes out) and read back
// into emptied tables gives the same channels, type, IDs, list tags,
// settings, fleet map and search ranges. The sample holds only what the
// model holds, so nothing goes out as a default in its place.
TEST_F(SlowLineTest, FullRoundTripAt4800) {
    const std::vector<DataKind> all = {DataKind::Frequencies, DataKind::TrunkIds,
                                       DataKind::TrunkBankSettings, DataKind::SearchEvents};
    constexpr int kBank = 2;  // Motorola Type 1, with a fleet map
    for (sim::Model model : {sim::Model::BC296D, sim::Model::BC785D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model, true, 4800);
        cfg().textra = 1;
        choose_bank(kBank);
        State& s = state();
        s.trunk_type.fill(QStringLiteral("old"));
        ASSERT_TRUE(read(all));
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(s.trunk_type[b], QString::number(scanner().trunk_types[b])) << b;
        const Tables sent = Tables::now();
        const auto channels = s.memdata[kBank];
        EXPECT_EQ(channels[1][1], QStringLiteral("0152.5125"));
        EXPECT_EQ(sent.fleet[kBank][0][6], QStringLiteral("12"));

        window.reset();
        sim_clock_.remove_servers();
        sims_.clear();
        start(model, false, 4800);
        ui_.expect_message(QStringLiteral("Please confirm data upload."), Answer::Yes);
        const auto expected = channels;
        ASSERT_TRUE(send(all));
        EXPECT_EQ(scanner().trunk_types[kBank], kBank);

        for (auto& bank : s.trunk_id_table)
            for (auto& entry : bank) entry = {};
        for (auto& bank : s.list_tags) bank = {};
        for (auto& bank : s.trunk_bank_settings) bank = {};
        for (auto& bank : s.fleetmap_table)
            for (auto& c : bank) c = {};
        for (auto& row : s.sd_table) row = {};
        s.trunk_type.fill(QString());
        for (auto& channel : s.memdata[kBank]) channel.fill(QString());
        ASSERT_TRUE(read(all));
        const Tables back = Tables::now();
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(s.trunk_type[b], b == kBank ? QString::number(kBank) : QStringLiteral("0"))
                << b;
        for (int slot = 1; slot <= 100; ++slot)
            EXPECT_EQ(s.memdata[kBank][slot], expected[slot]) << slot;
        EXPECT_EQ(back.ids[kBank], sent.ids[kBank]);
        EXPECT_EQ(back.list_tags[kBank], sent.list_tags[kBank]);
        EXPECT_EQ(back.settings[kBank], sent.settings[kBank]);
        EXPECT_EQ(back.fleet[kBank], sent.fleet[kBank]);
        EXPECT_EQ(back.search, sent.search);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace kyv
