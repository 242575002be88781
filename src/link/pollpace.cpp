/*
 * Counts a poll's reply lines and paces its queries by their send times: `hold` waits on the
 * oldest awaited query and marks it lost once it is older than the limit; `due` and `lost` read
 * from the same counts.
 */
#include "link/pollpace.h"

#include <algorithm>

#include "link/conversation.h"

namespace kyv {

namespace {

// The characters of a whole display reply: four lines of 41 and their CRs.
constexpr int kWholeDisplayChars = 168;

}  // namespace

int poll_replies(const QString& replies, QStringView word) {
    int n = 0;
    qsizetype from = 0;
    for (qsizetype cr = replies.indexOf(u'\r'); cr >= 0; cr = replies.indexOf(u'\r', from)) {
        QStringView line = QStringView(replies).mid(from, cr - from);
        while (!line.isEmpty() && line.front() == u'\n') line = line.mid(1);
        if (line.startsWith(word) || line.contains(QLatin1String("ERR"))) ++n;
        from = cr + 1;
    }
    return n;
}

double reply_limit() {
    return 3 * line_time(kWholeDisplayChars) + 0.2;
}

void PollPace::start(double now) {
    sent_.assign(1, now);
    lost_ = 0;
    replies_seen_ = 0;
    sent_at_reply_ = 0;
}

void PollPace::sent(double now) {
    sent_.push_back(now);
}

int PollPace::due(int replies) const {
    const int open = std::max(0, static_cast<int>(sent_.size()) - replies);
    return open - std::min(lost_, open);
}

int PollPace::lost(int replies) const {
    const int open = std::max(0, static_cast<int>(sent_.size()) - replies);
    const int since_reply = static_cast<int>(sent_.size()) - sent_at_reply_;
    return std::min({lost_, open, since_reply});
}

bool PollPace::hold(int replies, bool ending, double now, double limit) {
    const int total = static_cast<int>(sent_.size());
    if (replies > replies_seen_) {
        replies_seen_ = replies;
        sent_at_reply_ = total;
    }
    // Replies given up for lost that came after all.
    lost_ = std::min(lost_, std::max(0, total - replies));
    for (;;) {
        const int answered = replies + lost_;
        // One reply may stay due on a normal tick, none on the ending one: 5 sent, 3 replies and 1
        // lost leave 1 due, so the tick goes on.
        if (total - answered <= (ending ? 0 : 1)) return false;
        if (now - sent_[answered] <= limit) return true;
        ++lost_;
    }
}

}  // namespace kyv
