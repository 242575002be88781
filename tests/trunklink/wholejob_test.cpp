// STOP at every command of every kind of the transfer window (the kinds'
// table), reading and sending one bank, on every model (each another trunk
// system's bank): each unit a kind moves (a
// channel, a bank's trunk settings with its fleet map or base
// configurations, a search range, a list tag, a trunk ID entry, the bank
// tags and priority channels that end a transfer) is whole afterwards, as it
// was or as the transfer moves it, and the status line names what was read
// or sent and what was kept, unit for unit.
#include <QRegularExpression>

#include "job_fixture.h"

namespace kyv {
namespace {

using test::Units;
using Mode = TransferEngine::Mode;

// The scanner whose values the table holds before a read, and that an
// upload sends: the sample of `model` with something else in every unit.
sim::Scanner other_scanner(sim::Model model) {
    sim::Scanner s(model);
    s.fill_sample();
    for (int n = 1; n <= 1000; ++n)
        if (!s.channel(n).empty()) s.channel(n).tag = "OTHER " + QByteArray::number(n);
    for (int b = 0; b < 10; ++b) {
        s.priority[b] = 100 * b + 9;
        s.bank_tags[b] = "OTHER " + QByteArray::number(b + 1);
    }
    for (sim::TrunkBank& bank : s.feature_state<sim::TrunkMemory>().banks) {
        for (int l = 0; l < 10; ++l) bank.list_tags[l] = "OTHER LIST " + QByteArray::number(l);
        for (auto& list : bank.entries)
            for (sim::TrunkEntry& e : list)
                if (!e.id.isEmpty()) e.tag = "OTHER";
        bank.settings.activity = !bank.settings.activity;
        bank.settings.status = !bank.settings.status;
        bank.settings.fleet = {"11", "11", "11", "11", "11", "11", "11", "11"};
    }
    for (auto& configs : s.base_configs)
        for (sim::BaseConfig& c : configs)
            if (c.freq != "00000000") c.offset = "399";
    auto& search = s.feature_state<sim::SearchBanks>();
    for (int r = 0; r < 10; ++r) search.banks[r].tag = "OTHER " + QByteArray::number(r);
    return s;
}

// A scanner model, reading or sending, and which of the STOP points it
// takes: the odd commands or the even ones (the walk is split in two, each
// half a test of its own, to keep each under ctest's time limit under the
// sanitizers).
struct ModelMode {
    sim::Model model;
    Mode mode;
    int half;
};

void PrintTo(const ModelMode& m, std::ostream* os) {
    *os << sim::model_name(m.model).toStdString() << (m.mode == Mode::Read ? " read" : " send")
        << (m.half ? ", odd commands" : ", even commands");
}

class StopEveryPoint : public test::JobTest, public testing::WithParamInterface<ModelMode> {};

TEST_P(StopEveryPoint, EachUnitIsWholeAndTheStatusNamesWhatWasDoneAndKept) {
    const sim::Model model = GetParam().model;
    const Mode mode = GetParam().mode;
    cfg().synctagst = 1;
    // The record flags of the trunk IDs too, where the family has them.
    cfg().textra = 1;
    // The bank walked: another trunk system on each model (the sample's
    // bank k holds trunk type k): Motorola Type I with its fleet map, Type 2
    // UHF and VHF with their base configurations, EDACS, LT.
    const std::map<sim::Model, int> banks = {{sim::Model::BC250D, 2}, {sim::Model::BC296D, 4},
                                             {sim::Model::BC785D, 5}, {sim::Model::BC796D, 6},
                                             {sim::Model::UBC3300, 8}};
    const bool reading = mode == Mode::Read;
    const test::TableCopy empty = test::TableCopy::now();
    for (const DataKindRow& row : data_kinds()) {
        SCOPED_TRACE(std::string(row.caption) + (reading ? " read" : " send"));
        // One bank, whose units and the bank tag and priority channel
        // that end a transfer the walk follows; the search ranges are
        // all ten whatever the choice.
        const int option = 1, bank = banks.at(model);
        // The table before: the other scanner's values.
        empty.restore();
        use_scanner(model);
        scanner = other_scanner(model);
        ASSERT_TRUE(run(Mode::Read, row.kind, option, bank));
        const test::TableCopy before = test::TableCopy::now();
        // The scanner on the line, made anew for each run (copies of a
        // scanner share what its features keep).
        const auto line = [model] {
            sim::Scanner s(model);
            s.fill_sample();
            return s;
        };
        sim::Scanner sample = line();
        const auto& trunk = sample.feature_state<sim::TrunkMemory>();
        const auto holds_id = [&trunk](int n) {
            return n >= 0 && n < 1000 &&
                   !trunk.banks[n / 100].entries[n % 100 / 10][n % 10].id.isEmpty();
        };
        const auto units = [&] {
            return reading ? test::table_units(row) : test::scanner_units(scanner, row);
        };
        // The whole transfer.
        scanner = line();
        const Units old = units();
        ASSERT_TRUE(run(mode, row.kind, option, bank));
        const Units whole = units();
        const int commands = static_cast<int>(sent.size());
        int moved = 0;
        for (const auto& [key, value] : whole) moved += old.at(key) != value;
        EXPECT_GT(moved, 0);
        for (int k = 1; k < commands; ++k) {
            if (k % 2 != GetParam().half) continue;
            SCOPED_TRACE("STOP after command " + std::to_string(k) + " of " +
                         std::to_string(commands));
            before.restore();
            scanner = line();
            // STOP that came after the last command may find the
            // transfer done.
            if (run(mode, row.kind, option, bank, k)) continue;
            const QString status = window->engine().controls().status;
            const test::StatusClaims said = test::claims_of(status, reading, whole, holds_id);
            ASSERT_TRUE(said.parsed) << status.toStdString();
            const Units now = units();
            for (const auto& [key, value] : whole) {
                const QString& was = old.at(key);
                if (was == value) continue;
                const QString& is = now.at(key);
                EXPECT_TRUE(is == was || is == value)
                    << key.toStdString() << " is neither as it was nor as moved: "
                    << is.toStdString() << "\n" << status.toStdString();
                const bool done = said.done.count(key) > 0, kept = said.kept.count(key) > 0;
                EXPECT_TRUE(done != kept) << key.toStdString() << " named "
                                          << (done ? "both ways" : "nowhere") << ": "
                                          << status.toStdString();
                if (done) {
                    EXPECT_EQ(is, value) << key.toStdString() << ": " << status.toStdString();
                }
                if (kept) {
                    EXPECT_EQ(is, was) << key.toStdString() << ": " << status.toStdString();
                }
            }
            if (HasFailure()) return;
        }
    }
}

// The window identifies the scanner on the line before every transfer:
// whatever model the program held before (a first start holds the
// UBC3300), every kind reads and sends with the walks and keys of the
// scanner's family, exactly as when the program held that model, and
// leaves the same tables and the same scanner.
class ScannerOnTheLine : public test::JobTest {};

TEST_F(ScannerOnTheLine, EveryKindWorksWithTheScannersFamily) {
    cfg().synctagst = 1;
    cfg().textra = 1;
    const test::TableCopy empty = test::TableCopy::now();
    for (const sim::Model model : test::kLineModels) {
        for (const DataKindRow& row : data_kinds()) {
            for (const Mode mode : {Mode::Read, Mode::Send}) {
                const bool reading = mode == Mode::Read;
                // What the kind sends, and leaves, with the program holding
                // `held`.
                const auto with_held = [&](sim::Model held) {
                    empty.restore();
                    use_scanner(model, held);
                    if (!reading) {
                        EXPECT_TRUE(run(Mode::Read, row.kind, 1, 2));
                    }
                    use_scanner(model, held);
                    EXPECT_TRUE(run(mode, row.kind, 1, 2));
                    EXPECT_EQ(state().model.family(), test::model_of(model).family());
                    return std::make_pair(sent, reading ? test::table_units(row)
                                                        : test::scanner_units(scanner, row));
                };
                const auto own = with_held(model);
                for (const sim::Model held : test::kLineModels) {
                    if (held == model) continue;
                    SCOPED_TRACE(sim::model_name(model).toStdString() + " on the line, " +
                                 sim::model_name(held).toStdString() + " held, " + row.caption +
                                 (reading ? " read" : " send"));
                    const auto got = with_held(held);
                    EXPECT_EQ(got.first, own.first);
                    EXPECT_TRUE(got.second == own.second);
                    if (HasFailure()) return;
                }
            }
        }
    }
}

std::vector<ModelMode> models_and_modes() {
    std::vector<ModelMode> out;
    for (const sim::Model model : test::kLineModels)
        for (const Mode mode : {Mode::Read, Mode::Send})
            for (const int half : {0, 1}) out.push_back({model, mode, half});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Models, StopEveryPoint, testing::ValuesIn(models_and_modes()),
                         [](const auto& info) {
                             return sim::model_name(info.param.model).toStdString() +
                                    (info.param.mode == Mode::Read ? "Read" : "Send") +
                                    (info.param.half ? "Odd" : "Even");
                         });

}  // namespace
}  // namespace kyv
