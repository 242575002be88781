// Scripted commands of the transfer window whose replies are counted rather
// than awaited one by one (the deletes of Delete Bank, the bank tags and
// priority channels that end a transfer): every reply line is counted as it
// comes, and a scanner that has answered nothing for `silence_limit()`
// after a command counts as gone (link/pollpace.h `SilenceWatch`), however
// few commands went out. The scanner answers every command with one line,
// in order, so the replies counted tell how far it has answered.
#pragma once

#include <QString>
#include <algorithm>
#include <functional>

#include "link/pollpace.h"

namespace kyv {

class SerialPort;

class ReplyCount {
  public:
    explicit ReplyCount(SerialPort& port) : port_(port) {}

    // Writes `command` and CR LF; counted whether the port took it or not.
    void send(const QString& command);
    // What has come since the last take, its reply lines counted.
    QString take();
    // The commands answered so far (their reply lines have come), and those
    // still unanswered.
    int answered() const { return std::min(sent_, lines_); }
    int unanswered() const { return sent_ - answered(); }
    // Whether the scanner counts as gone now (input waiting in the port
    // counts as heard).
    bool silent();
    // Waits, adding what comes to `text`, until `lines` reply lines have come
    // into it, `stop` holds or the scanner counts as gone, at most `limit`
    // seconds (0: for as long as the scanner may stay silent).
    void await(QString& text, int lines, double limit, const std::function<bool()>& stop);
    // Waits the same way for the replies of every command still unanswered;
    // false when the scanner went silent before they came.
    bool await_all(const std::function<bool()>& stop);

  private:
    SerialPort& port_;
    SilenceWatch silence_;
    int sent_ = 0;
    int lines_ = 0;
};

}  // namespace kyv
