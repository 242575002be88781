// The benchmarks' checks tell what a transfer sent again after a late reply
// from the commands of the transfer (tests/bench/resends.h): a case each for
// the resend, the commands sent in a row on purpose and the channel taken
// again after the watchdog's wake-up.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <functional>

#include "bench/resends.h"

namespace {

using kyv::bench::without_resends;

QList<QByteArray> lines(std::initializer_list<const char*> commands) {
    QList<QByteArray> out;
    for (const char* c : commands) out << QByteArray(c);
    return out;
}

// The identification's two "SI" and a channel's two "PM" go out in a row.
int twice_in_a_row(const QByteArray& cmd) {
    return cmd == "SI" || cmd.startsWith("PM") ? 2 : 1;
}

struct ResendCase {
    const char* name;
    QList<QByteArray> sent;
    QList<QByteArray> commands;
    int resends;
};

TEST(BenchResends, TellsWhatWentAgainFromTheTransfer) {
    const ResendCase cases[] = {
        {"nothing went again", lines({"SI", "SI", "MA001", "RM", "CS"}),
         lines({"SI", "SI", "MA001", "RM", "CS"}), 0},
        {"a query sent again right after", lines({"LL 1", "LL 1", "LL 2"}),
         lines({"LL 1", "LL 2"}), 1},
        {"a third SI went again", lines({"SI", "SI", "SI", "LL 1"}), lines({"SI", "SI", "LL 1"}), 1},
        {"keys in a row are the transfer's own (a key never goes again)",
         lines({"KEY01", "KEY01", "LCD"}), lines({"KEY01", "KEY01", "LCD"}), 0},
        {"a read's channel taken again after the wake-up",
         lines({"MA001", "RM", "CS", "MA002", "RM", "DL", "", "", "MA002", "RM", "DL", "CS"}),
         lines({"MA001", "RM", "CS", "MA002", "RM", "DL", "CS"}), 5},
        {"a send's channel of two PM in a row taken again",
         lines({"PM002 01550125", "PM002 01550125", "", "", "PM002 01550125", "PM002 01550125",
                "LOUT"}),
         lines({"PM002 01550125", "PM002 01550125", "LOUT"}), 4},
        {"a wake-up before the channel's first command took nothing again",
         lines({"KEY02", "", "", "MA001", "RM"}), lines({"KEY02", "MA001", "RM"}), 2},
    };
    for (const ResendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const kyv::bench::Resent r = without_resends(c.sent, twice_in_a_row);
        EXPECT_EQ(r.commands, c.commands);
        EXPECT_EQ(r.resends, c.resends);
    }
}

TEST(BenchResends, OnceInARowUnlessTold) {
    const kyv::bench::Resent r = without_resends(lines({"SI", "SI", "RM", "RM"}));
    EXPECT_EQ(r.commands, lines({"SI", "RM"}));
    EXPECT_EQ(r.resends, 2);
}

}  // namespace
