// The pace of the opening read's polls of the bank tags and trunk types
// (link/openingread.cpp): the longest a reply is waited for, and
// `PollPace`, which keeps a poll that sends one query per timer tick within
// reach of the line.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace kyv {

// The longest a reply of the opening read is waited for: three times the
// line time of a whole display (168 characters) and 0.2 s.
double reply_limit();

// The replies of a poll among the lines gathered in `replies`: the whole
// lines (ended by CR) that begin with the poll's word (`word`: "TA B",
// "TG"), and error answers. Lines the poll did not ask for (late replies of
// the commands before it, a line nobody asked for) are not counted.
int poll_replies(const QString& replies, QStringView word);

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
    // The queries given up for lost in a row, with `replies` gathered: of
    // those sent since the last reply came, as many as are given up (a reply
    // lost now and then before it does not count).
    int lost(int replies) const;
    // The queries sent, the opening one included.
    int queries() const { return static_cast<int>(sent_.size()); }

  private:
    std::vector<double> sent_;
    int lost_ = 0;
    // The replies seen by the last tick, and the queries sent when the last
    // of them came.
    int replies_seen_ = 0;
    int sent_at_reply_ = 0;
};

}  // namespace kyv
