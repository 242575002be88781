#include "trunklink/iddownload.h"

#include <algorithm>

#include "link/protocol.h"
#include "link/transferreplies.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/textfile.h"
#include "platform/timer.h"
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

// The port open, its input dropped, the reply buffer empty.
void fresh_port(TrunkHost& host) {
    SerialPort& port = host.port();
    if (!port.is_open()) port.open();
    port.input();
    host.replybuf().clear();
}

// The replies a poll of the command `word` has gathered.
int gathered(TrunkHost& host, const char* word) {
    return poll_replies(host.replybuf(), QString::fromLatin1(word));
}

// What an entry the download has read holds: `read` (ID, tag, record,
// beep) where a value was read; the fields the download does not read keep
// their value with "Merge Data", and are emptied without it.
std::array<QString, 5> read_entry_fields(const std::array<QString, 5>& old, bool merge,
                                         const std::array<std::optional<QString>, 4>& read) {
    std::array<QString, 5> out;
    for (int i = 0; i < 5; ++i) {
        if (i < 4 && read[i])
            out[i] = *read[i];
        else if (merge)
            out[i] = old[i];
    }
    return out;
}

// Takes the value of a reply of entry `e` to "TA I" or "BA I", known by its
// whole key, into `tag` or `beep`; true when the line is one of them.
bool take_entry_line(const QString& line, const EntryAddress& e, std::optional<QString>& tag,
                     std::optional<QString>& beep) {
    const QString text = line + u'\r';
    if (line.startsWith(QLatin1String("TA I "))) {
        const auto got = parse_id_tag(text, e);
        if (got && !tag) tag = got;
        return got.has_value();
    }
    if (line.startsWith(QLatin1String("BAN I ")) || line.startsWith(QLatin1String("BAF I "))) {
        const auto got = parse_beep(text, e);
        if (got && !beep) beep = got;
        return got.has_value();
    }
    return false;
}

bool is_error_line(const QString& line) {
    return line.trimmed() == QLatin1String("ERR");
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
    host_.lock_options();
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
    ctx_.begin(QStringLiteral("the list tag read"), QStringLiteral("list tag query 0"));
    host_.set_status(QStringLiteral("Reading ID list tags"));
    TrunkContext::Scope run(ctx_);
    drop_stale(run.script);
    fresh_port(host_);
    host_.commstate() = cs::kListTags;
    poll_word_ = "TA L";
    host_.poll_count() = -1;
    run.script.send(QString::fromLatin1(kListTagOpening));
    pace_.start(clock().now());
    opened_at_ = clock().now();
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
    ctx_.lost();
    return false;
}

bool IdDownload::holds(bool ending) {
    // Before the opening reply, and while the replies lag, the tick only
    // watches the port. An opening query (of the poll or of its restart)
    // that the scanner leaves unanswered as long as a silent scanner would
    // ends the transfer: nothing else would ever start the poll.
    if (awaiting_) {
        if (port_alive() && clock().now() - opened_at_ > silence_limit()) ctx_.lost();
        return true;
    }
    const int replies = gathered(host_, poll_word_);
    const bool hold = pace_.hold(replies, ending, clock().now(), reply_limit());
    // A scanner that has gone silent with its port open (switched off, the
    // cable pulled at its end) ends the transfer: the replies it did not
    // send are not empty lists, so the tables keep what they hold. Silent
    // means none of the last queries answered, each given its full reply
    // time (all of them, for a poll that ends before it has sent as many).
    const int lost = pace_.lost(replies);
    const int polled = pace_.queries() - 1;
    if (lost >= kSilentQueries || (!hold && ending && lost > 0 && lost >= polled)) {
        ctx_.lost();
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
            stale_ = pace_.due(gathered(host_, poll_word_));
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
    if (poll_query(list_tag_query(n / 10, n % 10)))
        ctx_.done(QStringLiteral("list tag query %1").arg(n));
}

void IdDownload::finish_list_tags() {
    host_.set_status(QStringLiteral("Filter ID list tag"));
    const ListTagReplies tags = parse_list_tags(host_.replybuf());
    for (int b = 0; b < 10; ++b)
        for (int l = 0; l < 10; ++l)
            if (tags[b][l]) state().list_tags[b][l] = *tags[b][l];
    host_.set_busy(false);
    stale_ = pace_.due(gathered(host_, poll_word_));
    host_.replybuf().clear();
    read_ids();
}

void IdDownload::read_ids() {
    ctx_.begin(QStringLiteral("the ID read"), QStringLiteral("ID query %1").arg(choice_.entry_low));
    host_.set_status(QStringLiteral("Reading id's"));
    TrunkContext::Scope run(ctx_);
    drop_stale(run.script);
    fresh_port(host_);
    host_.commstate() = cs::kIdLists;
    poll_word_ = "TG";
    host_.poll_count() = choice_.entry_low - 1;
    run.script.send(QString::fromLatin1(kIdOpening));
    pace_.start(clock().now());
    opened_at_ = clock().now();
    if (host_.pause_secs() > 0) run.script.pause(host_.pause_secs());
    if (run.script.stopped()) return;
    awaiting_ = true;
    id_timer_->set_enabled(true);
    run.script.receive_events(true);
}

bool IdDownload::id_poll_ends(int n) const {
    const int b = n / 100;
    if (scanner_bank_is_sct(host_, b)) {
        if (b == 9 || choice_.option == 1) return true;
        int run = 0;
        for (int k = b; k <= 9 && scanner_bank_is_sct(host_, k); ++k) ++run;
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
    if (scanner_bank_is_sct(host_, b)) {
        if (b == 9 || choice_.option == 1) {
            id_timer_->set_enabled(false);
            finish_ids();
            return;
        }
        int run = 0;
        for (int k = b; k <= 9; ++k) {
            if (!scanner_bank_is_sct(host_, k)) break;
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
    if (poll_query(id_query(entry_address(n)))) ctx_.done(QStringLiteral("ID query %1").arg(n));
}

void IdDownload::finish_ids() {
    host_.set_busy(false);
    host_.set_status(QStringLiteral("Filter ID"));
    State& s = state();
    ids_ = parse_trunk_ids(host_.replybuf());
    unread_.clear();
    // The entries the scanner holds no ID in are read now; an entry whose
    // reply did not come keeps what it holds. The banks the poll skipped
    // are not touched.
    for (int n = choice_.entry_low; n <= choice_.entry_high; ++n) {
        const EntryAddress e = entry_address(n);
        if (e.bank < 0 || e.bank > 9 || scanner_bank_is_sct(host_, e.bank)) continue;
        const std::optional<QString>& id = ids_[e.bank][e.slot()];
        auto& entry = s.trunk_id_table[e.bank][e.slot()];
        if (!id)
            unread_.push_back(n);
        else if (id->isEmpty())
            entry = read_entry_fields(entry, merge_, {QString(), QString(), QString(), QString()});
    }
    stale_ = pace_.due(gathered(host_, poll_word_));
    host_.replybuf().clear();
    read_tags_and_flags();
}

bool IdDownload::has_id_to_read(int n) const {
    const EntryAddress e = entry_address(n);
    if (e.bank < 0 || e.bank > 9 || scanner_bank_is_sct(host_, e.bank)) return false;
    const std::optional<QString>& id = ids_[e.bank][e.slot()];
    return id && !id->isEmpty();
}

void IdDownload::read_tags_and_flags() {
    if (read_entries() != EntriesEnd::Stopped || unread_.empty()) return;
    // STOP ended the read: the entries whose replies did not come are named
    // as at the end of a read (the status line has said it already).
    tell_unread(unread_text());
}

IdDownload::EntriesEnd IdDownload::read_entries() {
    int first = choice_.entry_low;
    while (first <= choice_.entry_high && !has_id_to_read(first)) ++first;
    ctx_.begin(QStringLiteral("the ID tag read"), first <= choice_.entry_high
                                                      ? trunkmsg::entry_name(first)
                                                      : QStringLiteral("the ID tags"));
    host_.set_status(QStringLiteral("Reading list tags"));
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    // STOP (not a lost scanner) ended the read: the entries not read are
    // named along with what STOP says, once it is wound up.
    const auto ended = [&] {
        if (script.lost()) return EntriesEnd::Lost;
        if (!unread_.empty()) ctx_.note_at_stop(unread_text());
        return EntriesEnd::Stopped;
    };
    drop_stale(script);
    fresh_port(host_);
    host_.commstate() = cs::kIdTags;
    script.receive_events(false);
    script.ask(QString::fromLatin1(kIdOpening), delay1_secs());
    // An opening query left unanswered as long as a silent scanner would
    // leave it: the scanner is gone.
    if (!script.answered()) {
        if (script.stopped()) return ended();
        ctx_.lost();
        return EntriesEnd::Lost;
    }
    displays_owed_ = 0;
    for (int n = choice_.entry_low; n <= choice_.entry_high; ++n) {
        if (script.stopped()) return ended();
        host_.set_position(QString::number(n));
        if (!has_id_to_read(n)) continue;
        const EntryAddress e = entry_address(n);
        if (!read_entry(script, n, *ids_[e.bank][e.slot()])) return ended();
        ctx_.done(trunkmsg::entry_name(n));
    }
    if (!script.done()) return ended();
    if (!unread_.empty()) {
        const QString text = unread_text();
        host_.set_status(text);
        tell_unread(text);
    }
    host_.kind_done(TrunkKind::TrunkIds);
    return EntriesEnd::Done;
}

bool IdDownload::read_entry(PortScript& script, int index, const QString& id) {
    const EntryAddress e = entry_address(index);
    const QString number = QString::number(index);
    std::optional<QString> tag;
    std::optional<QString> beep;
    // Every line that comes during the entry's reads is looked at: a reply
    // of this entry is taken by its key whenever it comes, any other line
    // is passed over. One of this entry's replies answers a command sent
    // after the displays still owed from earlier walks: those will not come
    // any more, as the scanner answers in order.
    const auto look = [&](const QString& line) {
        if (take_entry_line(line, e, tag, beep)) displays_owed_ = 0;
    };

    script.receive_events(false);
    host_.set_status(QStringLiteral("Read ID tags / ") + number);
    script.ask_lines(id_tag_query(e), delay1_secs(), [&](const QString& line, bool sent) {
        if (is_error_line(line)) return sent;
        look(line);
        return tag.has_value();
    });
    if (script.stopped()) return false;
    host_.set_status(QStringLiteral("Filter ID Tags"));
    host_.set_busy(false);

    host_.set_status(QStringLiteral("Read ID beep alert / ") + number);
    script.ask_lines(beep_query(e), delay1_secs(), [&](const QString& line, bool sent) {
        if (is_error_line(line)) return sent;
        // A reply without the entry's key answers the query it follows.
        if (sent && !beep && (line == QLatin1String("BAN") || line == QLatin1String("BAF")))
            beep = parse_beep(line + u'\r', e);
        look(line);
        return beep.has_value();
    });
    if (script.stopped()) return false;

    const bool records = cfg().textra == 1 && state().model.family() == Family::BC785D;
    std::optional<QString> record;
    if (records) record = read_record(script, e, look);
    // A reply of the entry that is late is still awaited, as the next query
    // would await it before it goes out.
    if (!tag || !beep) script.await_due(look);
    if (script.stopped()) return false;

    if (tag && beep && (record || !records)) {
        auto& entry = state().trunk_id_table[e.bank][e.slot()];
        entry = read_entry_fields(entry, merge_, {id, tag, record, beep});
    } else {
        unread_.push_back(index);
    }
    host_.replybuf().clear();
    return true;
}

std::optional<QString> IdDownload::read_record(PortScript& script, const EntryAddress& e,
                                               const std::function<void(const QString&)>& other) {
    PortScript::Whole walk(script);
    for (const QString& k : record_path(e)) {
        script.send(k);
        script.key_pause();
    }
    // The display's four lines in a row, from "LCD1 [" on; the displays
    // still owed from earlier walks come first and are passed over, as is a
    // display that comes before the query.
    QString display;
    int owed = displays_owed_;
    const bool came = script.ask_lines(
        QStringLiteral("LCD"), kIdDisplayWait, [&](const QString& line, bool sent) {
            const QString next = QStringLiteral("LCD%1 [").arg(display.count(u'\r') + 1);
            if (line.startsWith(QLatin1String("LCD1 [")))
                display = line + u'\r';
            else if (!display.isEmpty() && line.startsWith(next))
                display += line + u'\r';
            else if (is_error_line(line))
                return sent;
            else
                other(line);
            if (!display_complete(display, DisplayKind::Whole)) return false;
            if (sent && owed == 0) return true;
            if (owed > 0) --owed;
            display.clear();
            return false;
        });
    displays_owed_ = came ? 0 : owed + 1;
    state().line_buffer = display;
    script.send(QString::fromLatin1(kLeaveKey785));
    script.key_pause();
    if (!came || !display_complete(display, DisplayKind::Whole)) return std::nullopt;
    return parse_record_choice(display);
}

QString IdDownload::unread_text() {
    // By bank, list and place in the list, the tenth entry (digit 0) last.
    const auto place = [](int n) { return 10 * (n / 10) + (n % 10 == 0 ? 10 : n % 10); };
    std::sort(unread_.begin(), unread_.end(), [&](int a, int b) { return place(a) < place(b); });
    return trunkmsg::ids_not_read(unread_);
}

void IdDownload::tell_unread(const QString& text) {
    LogFile log;
    log.open(program_file(QString::fromLatin1(kTrunkLog)));
    log.line(text);
    log.close();
    msgbox(text);
}

}  // namespace kyv
