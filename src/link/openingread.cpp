// The transfer window's opening read: the bank tags ("TA B", read mode) and
// the trunk types ("TB") of the ten banks. Each is a paced poll of the
// window's conversation (link/conversation.h `poll`): the queries go out
// `delay1` apart without waiting for each reply, every reply is taken by its
// key ("TA B C") for its own query, a line that answers no query is dropped,
// and a query whose reply did not come within its wait is asked again on its
// own. The tag read asks banks A and B twice (its two opening queries, then
// the queries of every bank), the type read bank A.
//
// A bank whose reply held no value (the error answer, also when asked
// again) keeps its tag or type, and so does every bank when the scanner
// stops answering; the window names them once its options are usable. A
// scanner that never answered is named in the status line alone: the user
// has not asked for anything yet. Only the banks the scanner answered for
// take its values (`tags_taken`, `types_taken`); in read mode their types
// go into the table as well.
#include <vector>

#include "link/protocol.h"
#include "link/transferengine.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/serialport.h"
#include "platform/timer.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// How many replies of the poll may be outstanding: one on the line and the
// next query's on its way.
constexpr int kOpeningWindow = 2;

// The queries of a poll: `opening` banks first, then every bank A..J.
QStringList bank_queries(const QString& key, int opening) {
    QStringList out;
    for (int b = 0; b < opening; ++b) out << key + bank_letter(b);
    for (int b = 0; b < 10; ++b) out << key + bank_letter(b);
    return out;
}

// Bank `bank` (0..9) for the user: "bank 3".
QString opening_bank(int bank) {
    return QStringLiteral("bank %1").arg(bank + 1);
}

}  // namespace

void TransferEngine::give_up_opening() {
    // A read under way offers the options at its own end.
    if (opening_ && !opening_timer_->enabled()) return;
    opening_timer_->set_enabled(false);
    end_opening(is_read() ? QStringLiteral("Reading banknames failed: no reply. Trunk types not "
                                           "read.")
                          : QStringLiteral("Reading trunktype failed: no reply."));
}

void TransferEngine::end_opening(const QString& status) {
    opening_ = false;
    opening_ended_ = true;
    set_busy(false);
    set_status(status);
    enable_options();
}

void TransferEngine::opening_read() {
    opening_timer_->set_enabled(false);
    if (!opening_ || closing()) return;
    State& s = state();
    TransferForm& f = transfer_form();
    if (!port_->is_open()) port_->open();
    const auto stop_test = [this] { return stopped(); };
    // What was not read, by bank; whether any reply came at all.
    NotRead not_read;
    bool answered = false;
    // One poll: its replies gathered into `replies`; the end of the poll. A
    // query left unanswered (also when asked again) gives up that bank
    // alone, and the poll goes on with the queries after it whose replies
    // have not come; a round of the poll that got no reply at all ends it.
    const auto run_poll = [&](const QStringList& queries, int opening, const QString& status,
                              QString& replies) {
        std::vector<int> todo;
        for (int i = 0; i < queries.size(); ++i) todo.push_back(i);
        std::vector<char> got(static_cast<std::size_t>(queries.size()), 0);
        Conversation::PollEnd end;
        while (!todo.empty()) {
            QStringList round;
            for (int i : todo) round << queries[i];
            bool any = false;
            const auto sent = [&](int k) {
                const int index = todo[static_cast<std::size_t>(k)];
                if (index >= opening) set_status(status + QString::number(index - opening + 1));
            };
            const auto reply = [&](int k, const QString& lines) {
                got[static_cast<std::size_t>(todo[static_cast<std::size_t>(k)])] = 1;
                answered = any = true;
                replies += lines;
            };
            end = talk_.poll(round, cfg().delay1 / 1000.0, kOpeningWindow, reply, sent, stop_test);
            if (end.end != Exchange::End::Unanswered || !any) return end;
            const int lost = todo[static_cast<std::size_t>(end.index)];
            std::vector<int> rest;
            for (int i : todo)
                if (i > lost && !got[static_cast<std::size_t>(i)]) rest.push_back(i);
            todo = std::move(rest);
            end = {};
        }
        return end;
    };
    // The poll ended early: STOP, the closing window, or a scanner that
    // stopped answering; `types_too` when the trunk types were not asked
    // for yet.
    const auto ended = [&](const Conversation::PollEnd& end, bool types_too) {
        if (closing()) {
            opening_ = false;
            opening_ended_ = true;
            return;
        }
        QStringList kept;
        if (!not_read.empty()) kept << not_read.text(QStringLiteral("Bank tags and trunk types"));
        if (types_too) kept << QStringLiteral("Trunk types not read.");
        if (end.end == Exchange::End::Stopped) {
            end_opening(QStringLiteral("Stopped. ") + kept.join(u' '));
            return;
        }
        if (!answered) {
            end_opening(types_too ? QStringLiteral("Reading banknames failed: no reply. Trunk "
                                                   "types not read.")
                                  : QStringLiteral("Reading trunktype failed: no reply."));
            return;
        }
        // The scanner answered and then stopped: what was read stays, and
        // what was not is named.
        auto failure = exchange_failure(end.exchange);
        if (!failure) failure = ExchangeFailure{comm_timeout_text(), QStringLiteral("Error"), {}};
        failure->details << kept;
        end_opening(failure->status());
        msgbox(failure->message(line_end()), Buttons::Ok, Icon::None, failure->title);
    };

    if (is_read()) {
        set_status(QStringLiteral("Reading bank names"));
        QString replies;
        const auto end =
            run_poll(bank_queries(QStringLiteral("TA B "), 2), 2,
                     QStringLiteral("Read Bank Names/ "), replies);
        const auto tags = parse_bank_names(replies);
        for (int k = 0; k < 10; ++k) {
            if (tags[k]) {
                s.scanner_bank_tags[k] = *tags[k];
                f.tags_taken[k] = true;
            } else {
                not_read.add(opening_bank(k), {QStringLiteral("tag")});
            }
        }
        // The bank list shows the scanner's tags (those read).
        if (answered && !closing()) {
            s.tags_read = 1;
            ctl_.combo_items.clear();
            for (int k = 0; k < 10; ++k)
                ctl_.combo_items << QStringLiteral("%1 / %2 - %3 / ")
                                            .arg(k + 1)
                                            .arg(100 * k + 1)
                                            .arg(100 * k + 100) +
                                        s.scanner_bank_tags[k];
            ctl_.combo_index = -1;
            changed();
        }
        if (end.end != Exchange::End::Answered) {
            ended(end, true);
            return;
        }
        set_status(QStringLiteral("Names Read Ok"));
    }

    set_status(QStringLiteral("Reading trunk type"));
    QString replies;
    const auto end = run_poll(bank_queries(QStringLiteral("TB "), 1), 1,
                              QStringLiteral("Read trunktype/"), replies);
    const auto types = parse_trunk_types(replies);
    for (int k = 0; k < 10; ++k) {
        if (!types[k]) {
            not_read.add(opening_bank(k), {QStringLiteral("trunk type")});
            continue;
        }
        f.scanner_trunk_type[k] = *types[k];
        f.types_taken[k] = true;
        // Only the banks the scanner answered for take its type.
        if (is_read()) s.trunk_type[k] = *types[k];
    }
    if (end.end != Exchange::End::Answered) {
        ended(end, false);
        return;
    }
    if (not_read.empty()) {
        end_opening(QStringLiteral("Trunk type read Ok"));
        return;
    }
    // The window is ready: what was not read is named.
    const QString text = not_read.text(QStringLiteral("Bank tags and trunk types"));
    end_opening(text);
    msgbox(text, Buttons::Ok, Icon::Exclamation);
}

}  // namespace kyv
