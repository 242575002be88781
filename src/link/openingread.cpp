// The transfer window's opening read: the bank tags ("TA B") and the trunk
// types ("TB") of the ten banks, each read as a poll. A start routine sends
// the opening queries and switches the receive event on; every complete reply
// switches the poll timer on; each tick (every `delay1` ms) sends the next
// query without waiting for its reply and looks whether the first and the
// last bank have answered; then a parser takes every bank's reply by its key.
#include "link/protocol.h"
#include "link/transferengine.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "platform/serialport.h"

namespace kyv {

namespace {
constexpr int kLastTick = 11;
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
    wait_seconds(f.pause_secs);
    send_command(*port_, QStringLiteral("TA B B"));
    wait_seconds(f.pause_secs);
    timer10_->set_enabled(true);
    port_->set_rthreshold(1);
}

void TransferEngine::timer6_tick() {
    State& s = state();
    TransferForm& f = form();
    f.commstate = cs::kBankTags;
    ++f.poll_count;
    set_status(QStringLiteral("Read Bank Names/ %1").arg(f.poll_count));
    if (f.poll_count > kLastTick) {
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
    if (f.replybuf.contains(QLatin1String("TA B A ")) &&
        f.replybuf.contains(QLatin1String("TA B J "))) {
        set_status(QStringLiteral("Names Read Ok"));
        s.tags_read = 1;
        timer6_->set_enabled(false);
        parse_bank_names_step();
        return;
    }
    send_command(*port_, QStringLiteral("TA B ") + bank_letter(f.poll_count - 1));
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
    wait_seconds(f.pause_secs);
    port_->set_rthreshold(1);
}

void TransferEngine::timer7_tick() {
    TransferForm& f = form();
    f.commstate = cs::kTrunkTypes;
    ++f.poll_count;
    set_status(QStringLiteral("Read trunktype/%1").arg(f.poll_count));
    if (f.poll_count > kLastTick) {
        timer7_->set_enabled(false);
        set_busy(false);
        port_->input();
        f.replybuf.clear();
        set_status(QStringLiteral("Reading trunktype failed."));
        enable_options();
        return;
    }
    if (f.replybuf.contains(QLatin1String("TB A ")) &&
        f.replybuf.contains(QLatin1String("TB J "))) {
        set_status(QStringLiteral("Trunk type read Ok"));
        enable_options();
        timer7_->set_enabled(false);
        parse_trunk_types_step();
        return;
    }
    send_command(*port_, QStringLiteral("TB ") + bank_letter(f.poll_count - 1));
}

void TransferEngine::parse_trunk_types_step() {
    State& s = state();
    TransferForm& f = form();
    const auto types = parse_trunk_types(f.replybuf);
    for (int k = 0; k < 10; ++k) {
        if (!types[k]) continue;
        f.scanner_trunk_type[k] = *types[k];
        // Only the banks the scanner answered for take its type.
        if (is_read()) s.trunk_type[k] = *types[k];
    }
    f.replybuf.clear();
    set_busy(false);
}

void TransferEngine::timer10_tick() {
    timer10_->set_enabled(false);
    set_busy(false);
    set_status(QString());
    enable_options();
}

}  // namespace kyv
