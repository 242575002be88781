// What a transfer sent again because a reply came late, told apart from the
// commands of the transfer itself, so that a benchmark's check judges the
// transfer's commands and counts what went again instead of taking it for a
// wrong command (a busy machine delays a reply now and then):
// - the conversation sends a query or a setting once more when its reply
//   did not come within the watchdog's second, or came unclear: the same
//   command again, right after it (a key is never sent twice);
// - the channel transfer's watchdog wakes the scanner (empty lines) and
//   takes the channel again from its first command.
#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

namespace kyv::bench {

struct Resent {
    QList<QByteArray> commands;  // what was sent, less what went again
    int resends = 0;             // commands that went again, the wake-ups' lines included
};

// `sent` less what went again; `in_a_row` tells how often the transfer itself
// sends a command in a row (once unless it tells otherwise: the two "SI" of
// the identification, a channel's "PM" and its frequency step).
inline Resent without_resends(const QList<QByteArray>& sent,
                              const std::function<int(const QByteArray&)>& in_a_row = {}) {
    Resent r;
    QList<QByteArray>& out = r.commands;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QByteArray& cmd = sent[i];
        if (cmd.isEmpty()) {
            // A wake-up, and the channel taken again from its first command:
            // what went out of it before the wake-up went again.
            qsizetype next = i;
            while (next < sent.size() && sent[next].isEmpty()) ++next;
            r.resends += static_cast<int>(next - i);
            if (next < sent.size()) {
                qsizetype from = out.lastIndexOf(sent[next]);
                while (from > 0 && out[from - 1] == out[from]) --from;
                if (from >= 0) {
                    r.resends += static_cast<int>(out.size() - from);
                    out.resize(from);
                }
            }
            i = next - 1;
            continue;
        }
        if (!cmd.startsWith("KEY")) {
            int run = 0;
            while (run < out.size() && out[out.size() - 1 - run] == cmd) ++run;
            if (run >= (in_a_row ? in_a_row(cmd) : 1)) {
                ++r.resends;
                continue;
            }
        }
        out << cmd;
    }
    return r;
}

}  // namespace kyv::bench
