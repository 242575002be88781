// The simulator's sample memory, read as the channel read reads it, holds
// nothing the table check would change: a new user trying the program on
// the simulator sees no changes named on a scanner nobody edited.
#include <gtest/gtest.h>

#include "link/channel_reads.h"
#include "link/transferreplies.h"
#include "memory/tablecheck.h"
#include "sim/scanner.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class SimSample : public test::AppTest {};

TEST_F(SimSample, ReadAndCheckedItNamesNothingOnAnyModel) {
    const struct {
        sim::Model sim;
        ScannerModel::Id model;
    } models[] = {{sim::Model::BC250D, ScannerModel::BC250D},
                  {sim::Model::BC296D, ScannerModel::BC296D},
                  {sim::Model::BC785D, ScannerModel::BC785D},
                  {sim::Model::BC796D, ScannerModel::BC796D},
                  {sim::Model::UBC3300, ScannerModel::UBC3300}};
    for (const auto& m : models) {
        SCOPED_TRACE(sim::model_name(m.sim).toStdString());
        reset_state();
        State& s = state();
        s.model = ScannerModel(m.model);
        sim::Scanner scanner(m.sim);
        scanner.fill_sample();
        // The trunk types as a read of the trunk bank settings takes them.
        for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner.trunk_types[b]);
        int used = 0;
        for (int n = 1; n <= 1000; ++n) {
            ChannelFields& f = s.memdata[(n - 1) / 100][(n - 1) % 100 + 1];
            f.fill(QStringLiteral(" "));  // a bank blanked for the read
            const bool empty = scanner.channel(n).empty();
            used += empty ? 0 : 1;
            // An empty channel is asked its tone alone after its "MA".
            const QStringList commands =
                empty ? test::empty_channel_read(n) : test::used_channel_read(n);
            for (const ChannelRead read : kChannelReads) {
                const QString command = test::read_command(read, n);
                if (!commands.contains(command)) continue;
                const auto reply = scanner.handle(command.toLatin1());
                ASSERT_TRUE(reply) << command.toStdString();
                parse_channel_reply(QString::fromLatin1(*reply) + u'\r', read, n, s.model.family(),
                                    f);
            }
        }
        EXPECT_GT(used, 100);
        const std::vector<CheckedValue> report = check_table();
        EXPECT_TRUE(report.empty()) << checked_values_message(report).text.toStdString();
    }
}

}  // namespace
}  // namespace kyv
