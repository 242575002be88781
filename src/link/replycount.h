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
    // The commands answered so far (their reply lines have come).
    int answered() const { return std::min(sent_, lines_); }
    // Whether the scanner counts as gone now (input that came and waits in
    // the port counts as heard).
    bool silent();
    // Waits, adding what comes to `text`, until `lines` reply lines have come
    // into it, `stop` holds or the scanner counts as gone, at most `limit`
    // seconds.
    void await(QString& text, int lines, double limit, const std::function<bool()>& stop);
    // Waits for the reply to the last command sent (`await_last_reply`);
    // false when the scanner went silent before it came.
    bool await_last(const std::function<bool()>& stop);

  private:
    SerialPort& port_;
    SilenceWatch silence_;
    int sent_ = 0;
    int lines_ = 0;
};

}  // namespace kyv
