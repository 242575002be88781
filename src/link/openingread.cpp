// The transfer window's opening read: the bank tags ("TA B") and the trunk
// types ("TB") of the ten banks, each read as a poll. A start routine sends
// the opening queries and switches the receive event on; every complete reply
// switches the poll timer on; each tick (every `delay1` ms) sends the next
// query without waiting for its reply and looks whether the first and the
// last bank have answered; then a parser takes every bank's reply by its
// whole key.
//
// The polls keep within reach of the line (`PollPace`): on a slow line or
// with a scanner that answers late, a tick holds its query while more than
// one reply is still due, and the ticks that end a poll (the one after the
// last bank's query, and the one that gives up) first wait for every reply
// still due, each at most `reply_limit()` after its query. A prompt scanner
// on a fast line never holds a tick, so the queries and their rhythm stay
// those of the plain poll; a slow line only stretches the gaps between them.
#include "link/pollpace.h"
#include "link/protocol.h"
#include "link/transferengine.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/timer.h"

namespace kyv {

namespace {

constexpr int kLastTick = 11;

const QString kTagKey = QStringLiteral("TA B ");
const QString kTypeKey = QStringLiteral("TB ");

// Whether the replies gathered hold both the first and the last bank's.
bool first_and_last_in(const QString& replies, const QString& key) {
    return keyed_at(replies, key + u'A') >= 0 && keyed_at(replies, key + u'J') >= 0;
}

// Whether a tick of an opening poll holds while the replies lag behind its
// queries (never once the first and the last bank have answered). The ticks
// from the one after the last bank's query on end the poll: they wait for
// every reply still due.
bool opening_holds(TransferForm& f, const QString& key) {
    if (first_and_last_in(f.replybuf, key)) return false;
    const bool ending = f.poll_count + 1 >= kLastTick;
    // The replies to the commands the window sent before the poll (its start
    // burst) may still come in on a slow line after the poll has dropped the
    // pending input; they are not counted.
    return f.opening_pace.hold(poll_replies(f.replybuf, QStringView(key).trimmed()), ending,
                               clock().now(), reply_limit());
}

}  // namespace

void TransferEngine::command7() {
    TransferForm& f = form();
    set_status(QStringLiteral("Reading bank names"));
    if (!port_->is_open()) port_->open();
    port_->input();
    f.replybuf.clear();
    f.commstate = cs::kBankTags;
    f.poll_count = 0;
    f.tag_restarts = f.tag_restarts == 1 ? 2 : 0;
    port_->set_rthreshold(0);
    send_command(*port_, QStringLiteral("TA B A"));
    f.opening_pace.start(clock().now());
    wait_seconds(f.pause_secs);
    send_command(*port_, QStringLiteral("TA B B"));
    f.opening_pace.sent(clock().now());
    wait_seconds(f.pause_secs);
    timer10_->set_enabled(true);
    port_->set_rthreshold(1);
}

void TransferEngine::timer6_tick() {
    State& s = state();
    TransferForm& f = form();
    if (opening_holds(f, kTagKey)) return;
    f.commstate = cs::kBankTags;
    ++f.poll_count;
    set_status(QStringLiteral("Read Bank Names/ %1").arg(f.poll_count));
    // A last bank's reply that came after its tick, while the giving-up tick
    // waited for the replies still due, completes the read all the same.
    if (f.poll_count > kLastTick && !first_and_last_in(f.replybuf, kTagKey)) {
        ++f.tag_restarts;
        if (f.tag_restarts == 1) {
            command7();
            return;
        }
        timer6_->set_enabled(false);
        set_busy(false);
        s.tags_read = 0;
        port_->input();
        f.replybuf.clear();
        set_status(QStringLiteral("Reading banknames failed."));
        return;
    }
    if (first_and_last_in(f.replybuf, kTagKey)) {
        set_status(QStringLiteral("Names Read Ok"));
        s.tags_read = 1;
        timer6_->set_enabled(false);
        parse_bank_names_step();
        return;
    }
    send_command(*port_, kTagKey + bank_letter(f.poll_count - 1));
    f.opening_pace.sent(clock().now());
}

void TransferEngine::parse_bank_names_step() {
    State& s = state();
    TransferForm& f = form();
    const auto tags = parse_bank_names(f.replybuf);
    for (int k = 0; k < 10; ++k) {
        if (!tags[k]) continue;
        s.scanner_bank_tags[k] = *tags[k];
        f.tags_taken[k] = true;
    }
    ctl_.combo_items.clear();
    for (int k = 0; k < 10; ++k)
        ctl_.combo_items
            << QStringLiteral("%1 / %2 - %3 / ").arg(k + 1).arg(100 * k + 1).arg(100 * k + 100) +
                   s.scanner_bank_tags[k];
    ctl_.combo_index = -1;
    changed();
    set_busy(false);
    f.replybuf.clear();
    command4();
}

void TransferEngine::command4() {
    TransferForm& f = form();
    port_->set_rthreshold(0);
    set_status(QStringLiteral("Reading trunk type"));
    timer10_->set_enabled(true);
    if (!port_->is_open()) port_->open();
    port_->input();
    f.replybuf.clear();
    f.commstate = cs::kTrunkTypes;
    f.poll_count = 0;
    send_command(*port_, QStringLiteral("TB A"));
    f.opening_pace.start(clock().now());
    wait_seconds(f.pause_secs);
    port_->set_rthreshold(1);
}

void TransferEngine::timer7_tick() {
    TransferForm& f = form();
    if (opening_holds(f, kTypeKey)) return;
    f.commstate = cs::kTrunkTypes;
    ++f.poll_count;
    set_status(QStringLiteral("Read trunktype/%1").arg(f.poll_count));
    if (f.poll_count > kLastTick && !first_and_last_in(f.replybuf, kTypeKey)) {
        timer7_->set_enabled(false);
        set_busy(false);
        port_->input();
        f.replybuf.clear();
        set_status(QStringLiteral("Reading trunktype failed."));
        enable_options();
        return;
    }
    if (first_and_last_in(f.replybuf, kTypeKey)) {
        set_status(QStringLiteral("Trunk type read Ok"));
        enable_options();
        timer7_->set_enabled(false);
        parse_trunk_types_step();
        return;
    }
    send_command(*port_, kTypeKey + bank_letter(f.poll_count - 1));
    f.opening_pace.sent(clock().now());
}

void TransferEngine::parse_trunk_types_step() {
    State& s = state();
    TransferForm& f = form();
    const auto types = parse_trunk_types(f.replybuf);
    for (int k = 0; k < 10; ++k) {
        if (!types[k]) continue;
        f.scanner_trunk_type[k] = *types[k];
        f.types_taken[k] = true;
        // Only the banks the scanner answered for take its type.
        if (is_read()) s.trunk_type[k] = *types[k];
    }
    f.replybuf.clear();
    set_busy(false);
}

void TransferEngine::timer10_tick() {
    timer10_->set_enabled(false);
    set_busy(false);
    // The scanner has not answered the opening read: the status line says
    // so, and nothing of it is used (no bank tags taken, no trunk type
    // changed on the scanner). The trunk type read follows a bank tag read
    // only when that succeeds.
    set_status(form().commstate == cs::kBankTags
                   ? QStringLiteral("Reading banknames failed: no reply. Trunk types not read.")
                   : QStringLiteral("Reading trunktype failed: no reply."));
    enable_options();
}

}  // namespace kyv
