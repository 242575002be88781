#include "trunklink/searchtransfer.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "keypad/searchranges.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "link/transferreplies.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "trunklink/menuwalk.h"
#include "trunklink/trunkmessages.h"

namespace kyv {

namespace {

constexpr double kLimitWait = 0.2;
constexpr double kSendWait = 0.1;

// Search bank `bank` (0..9) for the user: "search bank 3".
QString search_bank(int bank) {
    return QStringLiteral("search bank %1").arg(bank + 1);
}

// The limit fields, read with "LL A" / "LU A" into `field` of `ranges`. The
// replies name no bank: each query waits for its own reply. False once the
// read was stopped.
bool read_limits(PortScript& script, KindHost& host, const char* command, int field,
                 int progress_from, WholeRanges& ranges) {
    for (int i = 0; i < 10; ++i) {
        host.set_progress(progress_from + i);
        const auto reply = script.ask(QLatin1String(command) + u' ' + bank_letter(i));
        script.pause_after_sent(kLimitWait);
        if (script.stopped()) return false;
        if (const auto limit = limit_from_reply(*reply, command))
            ranges.set(i, field, *limit);
        else
            ranges.not_read(i, QLatin1String(field == rng::kLower ? "lower limit" : "upper limit"));
    }
    return true;
}

// The settings of the search banks that the scanner's menus cannot take, in
// the order found, each with the letters of its banks.
class NotKeyed {
  public:
    void add(const QString& setting, int bank) {
        for (auto& [name, banks] : found_) {
            if (name != setting) continue;
            banks << QString::number(bank + 1);
            return;
        }
        found_.push_back({setting, {QString::number(bank + 1)}});
    }
    // One line per setting: "Search step 6.25 kHz: search banks 2, 4 keep
    // their old value."
    QStringList lines() const {
        QStringList out;
        for (const auto& [name, banks] : found_)
            out << name + (banks.size() == 1
                               ? QStringLiteral(": search bank %1 keeps its old value.")
                               : QStringLiteral(": search banks %1 keep their old value."))
                              .arg(banks.join(QStringLiteral(", ")));
        return out;
    }

  private:
    std::vector<std::pair<QString, QStringList>> found_;
};

// "Search step 6.25 kHz", "Search mode 7": the setting as the user knows it.
QString step_setting(int code) {
    const int at = step_position(code, StepFamily::Ubc33);
    const QString label = at > 0 ? step_list(StepFamily::Ubc33).value(at) : QString::number(code);
    return QStringLiteral("Search step ") + label +
           (label == QLatin1String("Auto") || at == 0 ? QString() : QStringLiteral(" kHz"));
}

// Search banks `first`..`last` (0..9) for the user: "search banks 1–3".
QString search_banks(int first, int last) {
    return (first == last ? QStringLiteral("search bank ") : QStringLiteral("search banks ")) +
           span_text(first + 1, last + 1);
}

// What a read or upload of the ten ranges that has done the first `done`
// has done and left.
JobPart ranges_part(int done, bool sending_next = false) {
    JobPart part;
    if (done > 0) part.done << search_banks(0, done - 1);
    const int left_from = done + (sending_next ? 1 : 0);
    if (sending_next) part.in_progress = search_banks(done, done);
    if (left_from < 10) {
        part.left << search_banks(left_from, 9);
        part.left_many = left_from < 9;
    }
    return part;
}

// Sends the range of search bank `bank` (0..9) whole; a mode or step its
// model's menu lacks goes to `not_keyed`.
void send_range(PortScript& script, int bank, NotKeyed& not_keyed) {
    // The scanner holds each range whole: as sent, or as it had it. STOP
    // lets the range in progress finish.
    PortScript::Whole whole_range(script, search_bank(bank));
    const auto& row = state().sd_table[bank];
    const auto command = [&](const QString& text) {
        script.send(text);
        script.pause_after_sent(kSendWait);
    };
    const auto limits = [&] {
        command(limit_command("LL", row[rng::kLower], bank));
        command(limit_command("LU", row[rng::kUpper], bank));
    };
    limits();
    command(QStringLiteral("TA S ") + bank_letter(bank) + u' ' + row[rng::kTag]);
    // Mode and step only for a range in use; the limits go once more after
    // them.
    if (val(row[rng::kLower]) > 0) {
        // Only a code of its list is keyed ("1.3965" is no mode); a mode
        // outside the menu's five would choose nothing.
        const int mode = search_range_code(rng::kMode, row[rng::kMode]);
        if (val(row[rng::kMode]) >= 1) {
            if (mode >= 1 && mode <= 5)
                write_search_item(script, bank, kSearchItemMode, mode,
                                  QStringLiteral("search bank %1 mode").arg(bank + 1));
            else
                not_keyed.add(QStringLiteral("Search mode ") + row[rng::kMode], bank);
        }
        // The step is keyed by its place in the model's step menu; a step
        // the menu lacks is not keyed, as its digit would choose another.
        const int step = search_range_code(rng::kStep, row[rng::kStep]);
        const int position = step_position(std::max(step, 0), step_family());
        if (val(row[rng::kStep]) >= 1) {
            if (position >= 1)
                write_search_item(script, bank, kSearchItemStep, position % 10,
                                  QStringLiteral("search bank %1 step").arg(bank + 1));
            else
                not_keyed.add(step >= 0 ? step_setting(step)
                                        : QStringLiteral("Search step ") + row[rng::kStep],
                              bank);
        }
    }
    limits();
}

}  // namespace

SearchTransfer::SearchTransfer(std::shared_ptr<TrunkContext> ctx, DataKind kind)
    : TrunkKindWork(std::move(ctx), kind) {}

void SearchTransfer::read() {
    ctx_.begin(QStringLiteral("the search range read"), search_bank(0));
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    auto& table = state().sd_table;
    ui().set_busy(true);
    host_.lock_options();
    host_.progress(QStringLiteral("Read search data"));
    // Each range goes into the table whole, once all of it was read: STOP
    // and a scanner lost leave every range not finished as it was, and say
    // which banks were read.
    WholeRanges ranges(table);
    ctx_.summary_at_stop(ranges_part(0));
    if (!read_limits(script, host_, "LL", rng::kLower, 0, ranges) ||
        !read_limits(script, host_, "LU", rng::kUpper, 11, ranges))
        return;
    NotRead not_read;
    for (int i = 0; i < 10; ++i) {
        host_.set_progress(20 + 8 * i);
        const auto tag_display = read_search_item(script, i, kSearchItemTag);
        if (script.stopped()) return;
        // The 16 characters of display line 3, read as a tag of the scanner.
        if (const auto tag =
                tag_display ? bank_poll_text(*tag_display, QStringLiteral("LCD3 [")) : std::nullopt)
            ranges.set(i, rng::kTag, *tag);
        else
            ranges.not_read(i, QStringLiteral("tag"));
        const auto mode_display = read_search_item(script, i, kSearchItemMode);
        if (script.stopped()) return;
        const int mode = mode_display ? mode_from_display(*mode_display, -1) : -1;
        if (mode >= 0)
            ranges.set(i, rng::kMode, QString::number(mode));
        else
            ranges.not_read(i, QStringLiteral("mode"));
        const auto step_display = read_search_item(script, i, kSearchItemStep);
        if (script.stopped()) return;
        const int step = step_display ? step_from_display(*step_display, -1) : -1;
        if (step >= 0)
            ranges.set(i, rng::kStep, QString::number(step));
        else
            ranges.not_read(i, QStringLiteral("step"));
        // The range is whole: into the table.
        const SearchRange& whole = ranges.take(i);
        for (int f = 0; f < kSearchRangeFieldCount; ++f) table[i][f] = whole[f];
        not_read.add(search_bank(i), ranges.not_read_of(i));
        ctx_.done(search_bank(i));
        ctx_.summary_at_stop(ranges_part(i + 1));
    }
    host_.set_progress(0);
    ui().set_busy(false);
    if (!not_read.empty()) ctx_.tell_not_read(not_read.text(QStringLiteral("Search ranges")));
    host_.kind_done(kind_);
}

void SearchTransfer::send() {
    if (!ctx_.begin_sending(QStringLiteral("the search range upload"), search_bank(0),
                            ranges_part(0)))
        return;
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    host_.lock_options();
    NotKeyed not_keyed;
    for (int i = 0; i < 10; ++i) {
        if (script.stopped()) return;
        host_.progress(QStringLiteral("Send search data %1/10").arg(i + 1));
        host_.set_progress(10 * i);
        ctx_.summary_at_stop(ranges_part(i, true));
        send_range(script, i, not_keyed);
        // A range the silence cut short is not done (STOP lets it finish).
        if (script.lost()) return;
        ctx_.done(search_bank(i));
        ctx_.summary_at_stop(ranges_part(i + 1));
    }
    if (script.stopped()) return;
    ui().set_busy(false);
    if (const QStringList lines = not_keyed.lines(); !lines.isEmpty())
        msgbox(trunkmsg::not_keyed(lines));
    ctx_.tell_not_sent(QStringLiteral("Search ranges"), script);
    host_.kind_done(kind_);
}

}  // namespace kyv
