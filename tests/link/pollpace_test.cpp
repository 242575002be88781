// The pace of the bank-level polls.
#include "link/pollpace.h"

#include <gtest/gtest.h>

namespace kyv {
namespace {

// A poll's tick holds while more than one reply is due (none at the tick
// that ends the poll); a reply overdue by the limit no longer holds it, and
// counts again when it comes after all.
TEST(PollPace, HoldsWhileRepliesLag) {
    PollPace pace;
    pace.start(0.0);  // the opening query
    for (int q = 1; q <= 3; ++q) pace.sent(0.1 * q);
    const struct {
        int replies;
        bool ending;
        double now;
        bool holds;
    } cases[] = {
        {4, true, 0.35, false},  // all in
        {3, false, 0.35, false}, {3, true, 0.35, true},
        {2, false, 0.35, true},  {2, false, 1.21, false},  // the third query's reply given up
        {2, true, 1.21, true},                             // the fourth's is not overdue yet
        {2, true, 1.31, false},                            // now both are
    };
    for (const auto& c : cases) {
        PollPace p = pace;
        EXPECT_EQ(p.hold(c.replies, c.ending, c.now, 1.0), c.holds)
            << c.replies << " " << c.ending << " " << c.now;
    }
    // Given up, then in after all: counted once, and a new query is due.
    EXPECT_FALSE(pace.hold(2, true, 1.31, 1.0));
    EXPECT_EQ(pace.due(2), 0);
    EXPECT_FALSE(pace.hold(4, true, 1.35, 1.0));
    pace.sent(1.4);
    EXPECT_EQ(pace.due(4), 1);
    EXPECT_TRUE(pace.hold(4, true, 1.45, 1.0));
    EXPECT_FALSE(pace.hold(5, true, 1.45, 1.0));
}

}  // namespace
}  // namespace kyv
