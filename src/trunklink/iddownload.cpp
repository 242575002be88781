#include "trunklink/iddownload.h"

#include <algorithm>

#include "link/protocol.h"
#include "link/transferreplies.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/serialport.h"
#include "platform/ui.h"
#include "platform/wait.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkwire.h"

namespace kyv {

namespace {

constexpr int kLastListPoll = 102;
constexpr int kListRestarts = 5;
constexpr double kIdDisplayWait = 0.1;
// A scanner that answered none of this many polled queries in a row, each
// waited for its full reply time, has gone silent.
constexpr int kSilentQueries = 10;

double delay1_secs() {
    return cfg().delay1 / 1000.0;
}

bool is_sct(const TrunkHost& host, int bank) {
    return val(host.scanner_trunk_type(bank)) == 9;
}

// The port open, its input dropped, the reply buffer empty.
void fresh_port(TrunkHost& host) {
    SerialPort& port = host.port();
    if (!port.is_open()) port.open();
    port.input();
    host.replybuf().clear();
}

// The replies a poll has gathered.
int gathered(TrunkHost& host) {
    return static_cast<int>(host.replybuf().count(u'\r'));
}

}  // namespace

IdDownload::IdDownload(TrunkContext& ctx)
    : ctx_(ctx),
      host_(ctx.host),
      list_timer_(ctx.host.make_poll_timer()),
      id_timer_(ctx.host.make_poll_timer()) {
    list_timer_->on_timer = [this] { list_tag_tick(); };
    id_timer_->on_timer = [this] { id_tick(); };
    host_.on_reply_state(cs::kListTags, [this] {
        awaiting_ = false;
        list_timer_->set_enabled(true);
    });
    host_.on_reply_state(cs::kIdLists, [this] {
        awaiting_ = false;
        id_timer_->set_enabled(true);
    });
}

bool IdDownload::polling() const {
    return awaiting_ || list_timer_->enabled() || id_timer_->enabled();
}

void IdDownload::stop() {
    awaiting_ = false;
    list_timer_->set_enabled(false);
    id_timer_->set_enabled(false);
}

void IdDownload::start() {
    const BankChoice c = host_.bank_choice();
    if (!trunkmsg::choice_made(c, true)) return;
    choice_ = c;
    merge_ = host_.merge();
    state().single_bank_read = c.option == 1 ? 1 : 0;
    host_.retry_count() = 0;
    read_list_tags();
}

void IdDownload::drop_stale(PortScript& script) {
    if (stale_ > 0) {
        // Off first: the window's receive handler must not take them.
        script.receive_events(false);
        script.expect(stale_);
        script.settle();
    }
    stale_ = 0;
}

void IdDownload::read_list_tags() {
    host_.set_status(QStringLiteral("Reading ID list tags"));
    TrunkContext::Scope run(ctx_);
    drop_stale(run.script);
    fresh_port(host_);
    host_.commstate() = cs::kListTags;
    host_.poll_count() = -1;
    run.script.send(QString::fromLatin1(kListTagOpening));
    pace_.start(clock().now());
    if (host_.pause_secs() > 0) run.script.pause(host_.pause_secs());
    if (run.script.stopped()) return;
    awaiting_ = true;
    list_timer_->set_enabled(true);
    run.script.receive_events(true);
}

bool IdDownload::poll_query(const QString& query) {
    send_command(host_.port(), query);
    if (!port_alive()) return false;
    pace_.sent(clock().now());
    return true;
}

bool IdDownload::port_alive() {
    SerialPort& port = host_.port();
    port.in_buffer_count();
    if (port.is_open() || host_.stopped()) return true;
    host_.comm_lost();
    return false;
}

bool IdDownload::holds(bool ending) {
    // Before the opening reply, and while the replies lag, the tick only
    // watches the port.
    if (awaiting_) {
        port_alive();
        return true;
    }
    const int replies = gathered(host_);
    const bool hold = pace_.hold(replies, ending, clock().now(), reply_limit());
    // A scanner that has gone silent with its port open (switched off, the
    // cable pulled at its end) ends the transfer: the replies it did not
    // send are not empty lists, so the tables keep what they hold. Silent
    // means none of the last queries answered, each given its full reply
    // time (all of them, for a poll that ends before it has sent as many).
    const int lost = pace_.lost(replies);
    const int polled = pace_.queries() - 1;
    if (lost >= kSilentQueries || (!hold && ending && lost > 0 && lost >= polled)) {
        host_.comm_lost();
        return true;
    }
    if (hold) port_alive();
    return hold;
}

void IdDownload::list_tag_tick() {
    if (holds(false)) return;
    int& n = host_.poll_count();
    host_.commstate() = cs::kListTags;
    ++n;
    host_.set_position(QString::number(n));
    host_.set_status(QStringLiteral("Read ID list tags/ ") + QString::number(n));
    if (n > kLastListPoll) {
        i16& retries = host_.retry_count();
        ++retries;
        host_.set_status(QStringLiteral("ID list read retry: ") + QString::number(retries));
        if (retries > kListRestarts) {
            list_timer_->set_enabled(false);
            msgbox(trunkmsg::list_tag_timeout());
            host_.set_busy(false);
            host_.port().input();
            host_.replybuf().clear();
            return;
        }
        if (retries < kListRestarts) {
            stale_ = pace_.due(gathered(host_));
            read_list_tags();
            return;
        }
    }
    const QString& replies = host_.replybuf();
    if (replies.contains(QLatin1String("TA L J J")) &&
        replies.contains(QLatin1String("TA L A A"))) {
        host_.set_status(QStringLiteral("ID tags read Ok"));
        state().tags_read = 1;
        list_timer_->set_enabled(false);
        finish_list_tags();
        return;
    }
    poll_query(list_tag_query(n / 10, n % 10));
}

void IdDownload::finish_list_tags() {
    host_.set_status(QStringLiteral("Filter ID list tag"));
    const ListTagReplies tags = parse_list_tags(host_.replybuf());
    for (int b = 0; b < 10; ++b)
        for (int l = 0; l < 10; ++l)
            if (tags[b][l]) state().list_tags[b][l] = *tags[b][l];
    host_.set_busy(false);
    stale_ = pace_.due(gathered(host_));
    host_.replybuf().clear();
    read_ids();
}

void IdDownload::read_ids() {
    host_.set_status(QStringLiteral("Reading id's"));
    TrunkContext::Scope run(ctx_);
    drop_stale(run.script);
    fresh_port(host_);
    host_.commstate() = cs::kIdLists;
    host_.poll_count() = choice_.entry_low - 1;
    run.script.send(QString::fromLatin1(kIdOpening));
    pace_.start(clock().now());
    if (host_.pause_secs() > 0) run.script.pause(host_.pause_secs());
    if (run.script.stopped()) return;
    awaiting_ = true;
    id_timer_->set_enabled(true);
    run.script.receive_events(true);
}

bool IdDownload::id_poll_ends(int n) const {
    const int b = n / 100;
    if (is_sct(host_, b)) {
        if (b == 9 || choice_.option == 1) return true;
        int run = 0;
        for (int k = b; k <= 9 && is_sct(host_, k); ++k) ++run;
        n = 100 * (b + run);
    }
    const QString& replies = host_.replybuf();
    return n > choice_.entry_high || (replies.contains(QLatin1String("TG A A1")) &&
                                      replies.contains(QLatin1String("TG J J9")));
}

void IdDownload::id_tick() {
    if (holds(id_poll_ends(host_.poll_count() + 1))) return;
    int& n = host_.poll_count();
    host_.commstate() = cs::kIdLists;
    ++n;
    host_.set_position(QString::number(n));
    const int b = n / 100;
    if (is_sct(host_, b)) {
        if (b == 9 || choice_.option == 1) {
            id_timer_->set_enabled(false);
            finish_ids();
            return;
        }
        int run = 0;
        for (int k = b; k <= 9; ++k) {
            if (!is_sct(host_, k)) break;
            ++run;
        }
        n = 100 * (b + run);
    }
    if (n > choice_.entry_high) {
        id_timer_->set_enabled(false);
        finish_ids();
        return;
    }
    const QString& replies = host_.replybuf();
    if (replies.contains(QLatin1String("TG A A1")) && replies.contains(QLatin1String("TG J J9"))) {
        host_.set_status(QStringLiteral("ID read Ok"));
        state().tags_read = 1;
        id_timer_->set_enabled(false);
        finish_ids();
        return;
    }
    host_.set_status(QStringLiteral("Read ID list / ") + QString::number(n));
    poll_query(id_query(entry_address(n)));
}

void IdDownload::finish_ids() {
    host_.set_busy(false);
    host_.set_status(QStringLiteral("Filter ID"));
    State& s = state();
    if (!merge_) {
        for (int b = choice_.first_bank; b <= choice_.last_bank; ++b) {
            if (b < 0 || b > 9) continue;
            for (int slot = 0; slot < 100; ++slot)
                for (QString& field : s.trunk_id_table[b][slot]) field.clear();
        }
    }
    const IdReplies ids = parse_trunk_ids(host_.replybuf());
    for (int b = 0; b < 10; ++b)
        for (int slot = 0; slot < 100; ++slot)
            if (ids[b][slot]) s.trunk_id_table[b][slot][0] = *ids[b][slot];
    stale_ = pace_.due(gathered(host_));
    host_.replybuf().clear();
    read_tags_and_flags();
}

void IdDownload::read_tags_and_flags() {
    host_.set_status(QStringLiteral("Reading list tags"));
    TrunkContext::Scope run(ctx_);
    run.script.watch_silence();
    PortScript& script = run.script;
    drop_stale(script);
    fresh_port(host_);
    host_.commstate() = cs::kIdTags;
    script.receive_events(false);
    script.ask(QString::fromLatin1(kIdOpening), delay1_secs());
    for (int n = choice_.entry_low; n <= choice_.entry_high; ++n) {
        if (script.stopped()) return;
        if (!read_entry(script, n)) return;
    }
    if (script.stopped()) return;
    host_.kind_done(TrunkKind::TrunkIds);
}

bool IdDownload::read_entry(PortScript& script, int index) {
    host_.set_position(QString::number(index));
    const EntryAddress e = entry_address(index);
    if (e.bank < 0 || e.bank > 9) return true;
    auto& entry = state().trunk_id_table[e.bank][e.slot()];
    if (entry[0].isEmpty()) return true;
    const QString number = QString::number(index);

    script.receive_events(false);
    host_.set_status(QStringLiteral("Read ID tags / ") + number);
    const QString tag_reply = script.ask(id_tag_query(e), delay1_secs());
    if (script.stopped()) return false;
    const auto tag = parse_id_tag(tag_reply, e);
    host_.set_status(QStringLiteral("Filter ID Tags"));
    host_.set_busy(false);

    host_.set_status(QStringLiteral("Read ID beep alert / ") + number);
    const QString beep_reply = script.ask(beep_query(e), delay1_secs());
    if (script.stopped()) return false;
    const auto beep = parse_beep(beep_reply, e);

    std::optional<QString> record;
    if (cfg().textra == 1 && state().bc785d == 1) {
        PortScript::Whole walk(script);
        for (const QString& k : record_path(e)) {
            script.send(k);
            script.key_pause();
        }
        const QString display = script.ask(
            QStringLiteral("LCD"), kIdDisplayWait,
            [](const QString& text) { return display_complete(text, DisplayKind::Whole); });
        state().line_buffer = display;
        if (display_complete(display, DisplayKind::Whole)) record = parse_record_choice(display);
        script.send(QString::fromLatin1(kLeaveKey785));
        script.key_pause();
    }
    if (script.stopped()) return false;
    if (tag) entry[1] = *tag;
    if (beep) entry[3] = *beep;
    if (record) entry[2] = *record;
    host_.replybuf().clear();
    return true;
}

}  // namespace kyv
