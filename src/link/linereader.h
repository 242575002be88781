// The lines that come on a scanner's port, for the conversation
// (link/conversation.h): the text that arrives is fed in as it comes, in
// pieces of any size, and taken out a whole line at a time (up to its CR, a
// leading LF of a CR LF line end left off). The reader remembers when the
// line on its way began, and whether it began before the command now
// awaited went out: such a line answers an earlier command.
//
// `pump` and `finish_line` are the one place where the conversation takes
// in what its port has received, and `discard` where it drops it unread.
#pragma once

#include <QString>
#include <optional>

namespace kyv {

class SerialPort;

class LineReader {
  public:
    // Takes in what `port` has received (nothing from a closed port); true
    // when text came.
    bool pump(SerialPort& port);
    // Takes in the rest of the line on its way, up to its CR, waiting for it
    // at most `limit` seconds (the port's own read, without a round of
    // events for each piece); true when text came.
    bool finish_line(SerialPort& port, double limit);
    // Takes in what `port` has received and drops it with the line on its
    // way: nothing of it is a reply (the port reports a closed port as any
    // of its reads does).
    void discard(SerialPort& port);
    // Adds `got` to the line on its way.
    void feed(const QString& got);
    // The next whole line that has come, without its CR and a leading LF;
    // `old` tells that it began before the running command went out. No
    // value while none has.
    std::optional<QString> pop(bool& old);

    // The whole lines that have come and not been taken out.
    int whole_lines() const { return static_cast<int>(partial_.count(u'\r')); }
    // Everything that has come and not been taken out, as it came (the
    // lines with their CRs and any LF, the line on its way), taken out.
    QString take_text();

    // A line has begun and not yet ended.
    bool on_its_way() const { return !partial_.isEmpty(); }
    // ... and it began after the running command went out.
    bool new_on_its_way() const { return on_its_way() && !old_; }
    // When the line on its way began (or the last whole line ended).
    double since() const { return since_; }
    // The command going out now is newer than the line on its way, if any.
    void mark_old() { old_ = on_its_way(); }
    // Drops the line on its way.
    void drop_partial() { partial_.clear(); }
    // Forgets everything.
    void reset();

  private:
    QString partial_;
    double since_ = 0;
    bool old_ = false;
};

}  // namespace kyv
