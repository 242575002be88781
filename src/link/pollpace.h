// The pace of the bank-level polls: the line time of the replies, the
// longest a reply is waited for, and `PollPace`, which keeps a poll that
// sends one query per timer tick within reach of the line. And when a
// scanner that stopped answering counts as gone (`SilenceWatch`).
#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace kyv {

class SerialPort;

// Seconds `chars` characters take on the line at the configured baud rate
// (ten bits each).
double line_time(int chars);
// The longest a reply is waited for: three times the line time of a whole
// display (168 characters) and 0.2 s.
double reply_limit();
// How long a scanner may leave a command unanswered before it counts as
// gone (switched off, its cable pulled at its end, while the port stays
// open): 2 s beyond the longest a reply is waited for.
double silence_limit();

// Whether the scanner has gone silent, for a conversation that sends its
// commands without awaiting each reply (the scanner answers each with one
// line, in order):
// - while it runs, the scanner counts as gone once a command has gone out
//   and nothing at all has come from it since, for `silence_limit()`;
// - at its end, the last command must be answered: as many reply lines must
//   come after it went out as commands were waiting for theirs then (it and
//   those sent since the last line before it), so that a late reply of the
//   command before it is not taken for its own. A scanner that leaves it
//   unanswered for `silence_limit()` after it went out, or after it was
//   last heard, counts as gone (`await_last_reply`), and so does one that
//   is silent by the first rule.
class SilenceWatch {
  public:
    // A command goes out at `now`.
    void sent(double now) {
        if (!awaiting_) {
            awaiting_ = true;
            since_ = now;
        }
        ++owed_;
        owed_at_last_ = owed_;
        lines_since_last_ = 0;
        last_sent_ = now;
    }
    // Something new came from the scanner at `now`.
    void heard(double now) {
        awaiting_ = false;
        last_heard_ = now;
    }
    // Reply lines were taken: `before_last` that had come before the last
    // command went out (they answer earlier ones), `after_last` since.
    void lines(int before_last, int after_last) {
        if (before_last > 0) {
            owed_ = std::max(1, owed_ - before_last);
            owed_at_last_ = std::max(1, owed_at_last_ - before_last);
        }
        if (after_last > 0) {
            owed_ = 0;
            lines_since_last_ += after_last;
        }
    }
    // The reply of the oldest command still waiting for it was waited for
    // in full and given up: it no longer holds back the last command's (but
    // the last command's own reply is never given up so).
    void give_up() {
        owed_ = std::max(0, owed_ - 1);
        if (owed_at_last_ > 1) --owed_at_last_;
    }
    // A command is waiting for the scanner's first word since it went out.
    bool awaiting() const { return awaiting_; }
    // When the scanner counts as gone unless it is heard before.
    double deadline() const { return since_ + silence_limit(); }
    bool silent(double now) const { return awaiting_ && now >= deadline(); }
    // Whether the last command sent has its reply (see above).
    bool last_answered() const { return lines_since_last_ >= owed_at_last_; }
    // When the scanner counts as gone while the last command stays
    // unanswered.
    double last_deadline() const { return std::max(last_sent_, last_heard_) + silence_limit(); }

  private:
    bool awaiting_ = false;
    double since_ = 0;
    // The commands sent since the last reply line, and as the last one went
    // out; the reply lines come since it went out.
    int owed_ = 0;
    int owed_at_last_ = 0;
    int lines_since_last_ = 0;
    double last_sent_ = 0;
    double last_heard_ = 0;
};

// How `await_last_reply` ended.
enum class LastReply { Answered, Silent, Stopped };

// Waits until the last command sent is answered (`SilenceWatch::
// last_answered`), while `take` takes the input that comes and tells the
// watch what it heard; `stop` ends the wait early. `Silent` when the scanner
// left the command unanswered until `last_deadline()` (or babbled on
// without answering it for three times as long).
LastReply await_last_reply(SilenceWatch& watch, SerialPort& port, const std::function<void()>& take,
                           const std::function<bool()>& stop);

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
