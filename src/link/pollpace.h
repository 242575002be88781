// The pace of the bank-level polls: the line time of the replies, the
// longest a reply is waited for, and `PollPace`, which keeps a poll that
// sends one query per timer tick within reach of the line.
#pragma once

#include <vector>

namespace kyv {

// Seconds `chars` characters take on the line at the configured baud rate
// (ten bits each).
double line_time(int chars);
// The longest a reply is waited for: three times the line time of a whole
// display (168 characters) and 0.2 s.
double reply_limit();

// The pace of a poll that sends one query per timer tick without waiting
// for the reply: a tick holds while more than one reply is still due (none
// when the tick would end the poll). A reply that has not come within
// `limit` seconds of its query counts as lost and holds nothing any more.
// Replies come in the order of the queries.
class PollPace {
  public:
    // The poll (or its restart) sends its opening query at `now`.
    void start(double now);
    // A query goes out at `now`.
    void sent(double now);
    // Whether the tick holds, with `replies` reply lines gathered since the
    // start.
    bool hold(int replies, bool ending, double now, double limit);
    // The replies still due, with `replies` gathered.
    int due(int replies) const;
    // The queries given up for lost, with `replies` gathered: the ones
    // after the last reply, in a row, since replies come in order.
    int lost(int replies) const;
    // The queries sent, the opening one included.
    int queries() const { return static_cast<int>(sent_.size()); }

  private:
    std::vector<double> sent_;
    int lost_ = 0;
};

}  // namespace kyv
