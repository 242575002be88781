// The simulator's sample memory, read as the channel read reads it, holds
// nothing the table check would change: a new user trying the program on
// the simulator sees no changes named on a scanner nobody edited.
#include <gtest/gtest.h>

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
            const QByteArray number = QByteArray::number(n % 1000).rightJustified(3, '0');
            ChannelFields& f = s.memdata[(n - 1) / 100][(n - 1) % 100 + 1];
            f.fill(QStringLiteral(" "));  // a bank blanked for the read
            const QByteArray commands[] = {"MA" + number,    "RM", "DL", "BA C " + number, "ST",
                                           "TA C " + number, "CS"};
            const bool empty = scanner.channel(n).empty();
            used += empty ? 0 : 1;
            for (int reply_state = 1; reply_state <= 7; ++reply_state) {
                // An empty channel is asked its tone alone.
                if (empty && reply_state != 1 && reply_state != 7) continue;
                const auto reply = scanner.handle(commands[reply_state - 1]);
                ASSERT_TRUE(reply) << commands[reply_state - 1].toStdString();
                parse_channel_reply(QString::fromLatin1(*reply) + u'\r',
                                    kChannelReads[reply_state - 1], n, s.model.family(), f);
            }
        }
        EXPECT_GT(used, 100);
        const std::vector<CheckedValue> report = check_table();
        EXPECT_TRUE(report.empty()) << checked_values_message(report).text.toStdString();
    }
}

}  // namespace
}  // namespace kyv
