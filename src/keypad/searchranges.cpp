#include "keypad/searchranges.h"

#include <algorithm>

#include "keypad/session.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/serialport.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// One step: its code, its text in the step lists and its label in the
// scanner's step menu.
struct Step {
    int code;
    const char* list_text;
    const char* menu_label;
};

// The channel step codes of 20 and 6.25 kHz.
const char* const kStepCodes20 = "9";
const char* const kStepCodes625 = "8";

constexpr Step k5{1, "5", "5KHz"}, k625{9, "6.25", "6.25KHz"}, k75{2, "7.5", "7.5KHz"},
    k10{3, "10", "10KHz"}, k125{4, "12.5", "12.5KHz"}, k20{10, "20", "20KHz"},
    k25{5, "25", "25KHz"}, k50{6, "50", "50KHz"}, k100{7, "100", "100KHz"},
    kAuto{8, "Auto", "AUTO"};

// The steps of each family's menu in menu order: entry k has the digit and
// the list position k + 1 (position 10 is keyed as digit 0).
std::vector<Step> family_steps(StepFamily family) {
    switch (family) {
        case StepFamily::Basic:
            return {k5, k75, k10, k125, k25, k50, k100, kAuto};
        case StepFamily::X96:
            return {k5, k625, k75, k10, k125, k25, k50, k100, kAuto};
        case StepFamily::Ubc33:
            return {k5, k625, k75, k10, k125, k20, k25, k50, k100, kAuto};
    }
    return {};
}

const char* const kModeLabels[] = {"", "AM", "FM", "WFM", "NFM", "AUTO"};

// The pauses of the script: after the item digit of a read walk before the
// display, after the display before the leave key, between the keys of a
// write walk, after a limit query, after a limit or tag sent.
constexpr double kRangeItemWait = 0.3;
constexpr double kRangeDisplayWait = 0.2;
constexpr double kRangeWriteWait = 0.2;
constexpr double kRangeLimitWait = 0.2;
constexpr double kRangeSendWait = 0.1;

QString menu_entry(int digit, const char* label) {
    return (QString::number(digit % 10) + u':' + QLatin1String(label)).leftJustified(16, u' ');
}

QString no_scanner_on_read() {
    return QStringLiteral(
        "No BC250/296/785/796 scanner detected at comport. Check baudrate/comport/ scanner is "
        "in remote mode");
}

QString no_scanner_on_send() {
    return QStringLiteral(
        "No scanner detected at comport. Check baudrate/comport/BC250 is in remote mode");
}

void report_progress(const RangeScriptView& view, int percent) {
    if (view.progress) view.progress(percent);
}

void report_field(const RangeScriptView& view, int row, int field) {
    if (view.field_read) view.field_read(row, field);
}

}  // namespace

// ---- lists and the step tables

StepFamily step_family() {
    // The search step menu holds the steps the model's channels take.
    const ScannerModel& model = state().model;
    if (model.takes(fld::kStep, QLatin1String(kStepCodes20))) return StepFamily::Ubc33;
    if (model.takes(fld::kStep, QLatin1String(kStepCodes625))) return StepFamily::X96;
    return StepFamily::Basic;
}

QStringList mode_list() {
    return {QStringLiteral("-"),   QStringLiteral("AM"),  QStringLiteral("FM"),
            QStringLiteral("WFM"), QStringLiteral("NFM"), QStringLiteral("Auto")};
}

QStringList step_list(StepFamily family) {
    QStringList list{QStringLiteral("-")};
    for (const Step& s : family_steps(family)) list << QLatin1String(s.list_text);
    list << QStringLiteral(" ");
    return list;
}

int step_position(int code, StepFamily family) {
    const auto steps = family_steps(family);
    for (std::size_t k = 0; k < steps.size(); ++k)
        if (steps[k].code == code) return static_cast<int>(k) + 1;
    return 0;
}

int step_code_at(int position, StepFamily family) {
    const auto steps = family_steps(family);
    if (position < 1 || position > static_cast<int>(steps.size())) return 0;
    return steps[position - 1].code;
}

// ---- display texts

QString mode_entry(int code) {
    if (code < 1 || code > 5) return {};
    return menu_entry(code, kModeLabels[code]);
}

QString step_entry(int code, StepFamily family) {
    const int position = step_position(code, family);
    if (position == 0) return {};
    return menu_entry(position, family_steps(family)[position - 1].menu_label);
}

int mode_from_display(const QString& display, int current) {
    int code = current;
    for (int m = 1; m <= 5; ++m)
        if (display.contains(chosen_choice(mode_entry(m)))) code = m;
    return code;
}

int step_from_display(const QString& display, int current) {
    int code = current;
    const auto test = [&](StepFamily family) {
        for (const Step& step : family_steps(family))
            if (display.contains(chosen_choice(step_entry(step.code, family)))) code = step.code;
    };
    // The UBC3300's menu is tested after the BC296D's texts.
    const StepFamily family = step_family();
    test(family == StepFamily::Basic ? StepFamily::Basic : StepFamily::X96);
    if (family == StepFamily::Ubc33) test(StepFamily::Ubc33);
    return code;
}

std::optional<QString> tag_from_display(const QString& display) {
    const DisplayLine line = display_line(display, 3);
    if (!line.found) return std::nullopt;
    // Line noise is no character of the display: a tag holds none of it.
    return right_trimmed(storable_text(line.text));
}

// ---- commands and replies

QString limit_field(const QString& fixed) {
    return fixed.left(4) + fixed.mid(5, 4);
}

QString limit_command(const char* command, const QString& fixed, int row) {
    return QLatin1String(command) + limit_field(fixed) + u' ' + bank_letter(row);
}

std::optional<QString> limit_from_reply(const QString& reply, const char* marker) {
    const qsizetype at = reply.indexOf(QLatin1String(marker));
    if (at < 0) return std::nullopt;
    return reply.mid(at + 2, 4) + u'.' + reply.mid(at + 6, 4);
}

// ---- checks

QString clamp_limit(const QString& text) {
    const double v = val(text);
    const double mhz = whole(v);
    if (mhz < 25 && v != 0) return QStringLiteral("25");
    if (mhz > 1300) return QStringLiteral("1300");
    if (mhz > 512 && mhz < 806) return QStringLiteral("512");
    if (mhz > 960 && mhz < 1240) return QStringLiteral("956");
    return text;
}

CheckedRange check_range(const RangeEntry& entry, StepFamily family) {
    QString lower = plain_number(val(entry.lower));
    QString upper = plain_number(val(entry.upper));
    if (val(lower) == 0) upper = QStringLiteral("0");
    if (val(upper) == 0) lower = QStringLiteral("0");
    lower = clamp_limit(lower);
    upper = clamp_limit(upper);
    CheckedRange out;
    out.range[rng::kLower] = pad_freq(lower, 9, 5);
    out.range[rng::kUpper] = pad_freq(upper, 9, 5);
    out.lower_box = out.range[rng::kLower];
    out.upper_box = out.range[rng::kUpper];
    out.range[rng::kMode] = QString::number(std::max(entry.mode_position, 0));
    out.range[rng::kStep] = QString::number(step_code_at(entry.step_position, family));
    out.range[rng::kTag] = entry.tag.left(search_range_field(rng::kTag).length);
    return out;
}

QString preset_entry(int row) {
    const auto& p = state().search_presets[row];
    if (!(val(p[rng::kLower]) > 0)) return {};
    return p[rng::kLower] + QStringLiteral(" - ") + p[rng::kUpper] + QStringLiteral(" - ") +
           p[rng::kTag];
}

// ---- a read taken whole

QString search_banks_summary(int read) {
    if (read <= 0)
        return QStringLiteral("search banks ") + span_text(1, 10) +
               QStringLiteral(" kept as they were");
    QString text = (read == 1 ? QStringLiteral("search bank ") : QStringLiteral("search banks ")) +
                   span_text(1, read) + QStringLiteral(" read");
    if (read >= 10) return text;
    return text + QStringLiteral("; ") + span_text(read + 1, 10) +
           (read == 9 ? QStringLiteral(" kept as it was") : QStringLiteral(" kept as they were"));
}

// ---- reading and sending

std::optional<QString> read_range_item(PortScript& script, int row, int item) {
    std::optional<QString> display;
    script.walk(QStringLiteral("its search bank menu"), [&] {
        for (const QString& key : {QStringLiteral("KEY01"), leave_key(), QStringLiteral("KEY09H"),
                                   digit_key_command(menu_digit(row))}) {
            script.send(key);
            script.key_pause();
        }
        script.send(digit_key_command(item));
        script.pause_after_sent(kRangeItemWait);
        display = read_display(script);
        script.pause_after_sent(kRangeDisplayWait);
        script.send(leave_key());
    });
    // A display read before a lost scanner ended the walk is a value all the
    // same.
    return display;
}

void write_range_item(PortScript& script, int row, int item, int value) {
    script.walk(QStringLiteral("its search bank menu"), [&] {
        for (const QString& key : {QStringLiteral("KEY01"), leave_key(), QStringLiteral("KEY09H"),
                                   digit_key_command(menu_digit(row)), digit_key_command(item)}) {
            script.send(key);
            script.pause_after_sent(kRangeWriteWait);
        }
        script.send(digit_key_command(value == 10 ? 0 : value));
        script.send(leave_key());
    }, QStringLiteral("search bank %1 %2").arg(row + 1).arg(QLatin1String(item == kSearchItemMode ? "mode" : "step")));
}

bool read_search_ranges(KeypadSession& session, SearchRangeTable& table,
                        const RangeScriptView& view) {
    session.name_values(QStringLiteral("Search ranges"));
    session.summary(search_banks_summary(0));
    if (!session.scanner_on_line(no_scanner_on_read())) return false;
    PortScript& script = session.script();
    ui().set_busy(true);
    struct Busy {
        ~Busy() { ui().set_busy(false); }
    } busy;
    const auto bank = [](int r) { return QStringLiteral("search bank %1").arg(r + 1); };
    // Each range goes into the window's table whole, once all of it was
    // read; STOP or a scanner lost before leaves it as it was.
    WholeRanges ranges(table);
    const auto summary = [&] { session.summary(ranges.summary(), ranges.taken() == 10); };
    summary();
    const auto limits = [&](const char* command, int field, int first) {
        for (int r = 0; r < 10; ++r) {
            report_progress(view, first + r);
            const auto reply = script.ask(QLatin1String(command) + u' ' + bank_letter(r));
            script.pause_after_sent(kRangeLimitWait);
            if (script.stopped()) return false;
            if (const auto limit = limit_from_reply(*reply, command))
                ranges.set(r, field, *limit);
            else
                ranges.not_read(r, field == rng::kLower ? QStringLiteral("lower limit")
                                                        : QStringLiteral("upper limit"));
        }
        return true;
    };
    if (!limits("LL", rng::kLower, 0) || !limits("LU", rng::kUpper, 11)) return true;
    for (int r = 0; r < 10; ++r) {
        report_progress(view, 20 + 8 * r);
        {
            // The three walks of a bank: STOP lets the bank be read whole.
            PortScript::Whole unit(script, bank(r));
            if (script.stopped()) return true;
            const auto tag_display = read_range_item(script, r, kSearchItemTag);
            if (script.lost()) return true;
            if (const auto tag = tag_display ? tag_from_display(*tag_display) : std::nullopt)
                ranges.set(r, rng::kTag, *tag);
            else
                ranges.not_read(r, QStringLiteral("tag"));
            // Mode and step: the code the display shows the choice of.
            const auto code = [&](int item, int field, int (*from_display)(const QString&, int),
                                  const QString& name) {
                const auto display = read_range_item(script, r, item);
                if (script.lost()) return false;
                const int found = display ? from_display(*display, -1) : -1;
                if (found >= 0)
                    ranges.set(r, field, QString::number(found));
                else
                    ranges.not_read(r, name);
                return true;
            };
            if (!code(kSearchItemMode, rng::kMode, mode_from_display, QStringLiteral("mode")) ||
                !code(kSearchItemStep, rng::kStep, step_from_display, QStringLiteral("step")))
                return true;
        }
        // The range is whole: the window takes it, and shows what was read
        // (the mode and step lists show the code kept as well).
        table[r] = ranges.take(r);
        summary();
        for (const QString& name : ranges.not_read_of(r)) session.not_read(bank(r), name);
        for (const int field : {rng::kLower, rng::kUpper, rng::kTag})
            if (ranges.was_read(r, field)) report_field(view, r, field);
        report_field(view, r, rng::kMode);
        report_field(view, r, rng::kStep);
        if (script.stopped()) return true;
    }
    report_progress(view, 0);
    return true;
}

bool send_search_ranges(KeypadSession& session, const SearchRangeTable& table,
                        const RangeScriptView& view) {
    session.name_values(QStringLiteral("Search ranges"));
    // The banks sent whole (`banks_sent`), for STOP.
    const auto banks_sent = [&session](int banks) {
        UnitTally cut(Deed::Sent);
        cut.set_done(
            cut.add_numbers(QStringLiteral("search bank"), QStringLiteral("search banks"), 1, 10),
            banks);
        session.summary(cut);
    };
    banks_sent(0);
    if (cfg().skip_scanner_check != 1 && !session.scanner_on_line(no_scanner_on_send()))
        return false;
    PortScript& script = session.script();
    ui().set_busy(true);
    struct Busy {
        ~Busy() { ui().set_busy(false); }
    } busy;
    const StepFamily family = step_family();
    const auto in_use = [&](int r) { return val(table[r][rng::kLower]) > 0; };
    std::vector<int> walked;
    for (int r = 0; r < 10; ++r)
        if (in_use(r)) walked.push_back(r + 1);
    // What the send has done, part by part, for a scanner lost on the way.
    UnitTally parts(Deed::Sent);
    const int lowers = parts.add_numbers(QStringLiteral("lower limit of search bank"),
                                         QStringLiteral("lower limits of search banks"), 1, 10);
    const int uppers = parts.add_numbers(QStringLiteral("upper limit of search bank"),
                                         QStringLiteral("upper limits of search banks"), 1, 10);
    const int tags = parts.add_numbers(QStringLiteral("tag of search bank"),
                                       QStringLiteral("tags of search banks"), 1, 10);
    const int walks = parts.add_numbers(QStringLiteral("mode and step of search bank"),
                                        QStringLiteral("modes and steps of search banks"), walked);
    session.summary(parts);
    // The banks the send covers: STOP during the lower limits leaves out
    // the banks it has not begun, and finishes those it has, so that each
    // search range in the scanner is the one sent whole or its own whole.
    int banks = 10;
    PortScript::Whole whole_send(script);
    const auto each_row = [&](int first, int step, int part,
                              const std::function<QString(int)>& command) {
        for (int r = 0; r < banks; ++r) {
            if (part == lowers && script.stop_asked()) {
                banks = r;
                break;
            }
            report_progress(view, first + step * r);
            script.send(command(r));
            script.pause_after_sent(kRangeSendWait);
            if (script.stopped()) return false;
            if (part >= 0) parts.done(part);
            session.summary(parts);
        }
        return true;
    };
    const auto lower = [&](int r) { return limit_command("LL", table[r][rng::kLower], r); };
    const auto upper = [&](int r) { return limit_command("LU", table[r][rng::kUpper], r); };
    if (!each_row(0, 1, lowers, lower) || !each_row(11, 1, uppers, upper) ||
        !each_row(21, 1, tags, [&](int r) {
            return QStringLiteral("TA S ") + bank_letter(r) + u' ' + table[r][rng::kTag];
        }))
        return true;
    for (int r = 0; r < banks; ++r) {
        report_progress(view, 41 + r);
        if (!in_use(r)) continue;
        // Only a code of its list is keyed: "1.3965" is no mode.
        const int mode = search_range_code(rng::kMode, table[r][rng::kMode]);
        if (mode >= 1) write_range_item(script, r, kSearchItemMode, mode);
        // A step the scanner's menu lacks (a code kept from another model)
        // is not keyed: its digit would choose another step.
        const int position =
            step_position(std::max(search_range_code(rng::kStep, table[r][rng::kStep]), 0), family);
        if (position >= 1) write_range_item(script, r, kSearchItemStep, position);
        if (script.stopped()) return true;
        parts.done(walks);
        session.summary(parts);
    }
    if (!each_row(50, 3, -1, lower) || !each_row(73, 3, -1, upper)) return true;
    report_progress(view, 0);
    // Cut short by STOP: the banks sent whole and those left as the scanner
    // had them.
    if (banks < 10) banks_sent(banks);
    return true;
}

}  // namespace kyv
