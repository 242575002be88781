/*
 * Turns snapshots of the panel values into log lines and drives the automatic resume. log_hits
 * runs the frequency, trunk-ID and tone checks in order and stops at the first that returns true.
 * Each check builds ten fields, joins them with join_line, hands the line to Output::add_line, and
 * may press lock-out or resume through Output::send. last_logged_freq, last_logged_id,
 * logged_tones and the per-bank logged_lists stop repeats; scanner_moved clears the per-stop part
 * and clear_lists the per-bank part. auto_resume_tick runs on its own timer and shares only
 * squelch_open_start with the checks.
 */
#include "panel/hitlogger.h"

#include <cmath>

#include "memory/helpers.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "panel/keypad.h"
#include "platform/clock.h"
#include "platform/datetext.h"

namespace kyv::panel {

namespace {

const QString kSep = QStringLiteral(" , ");

bool mode_one_of(const QString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (text == QLatin1String(v)) return true;
    return false;
}

// The ten fields joined as the log line has them.
QString join_line(const std::array<QString, 10>& f, bool tone_hit) {
    // Fields 0..7 are joined by " , ". A tone line then gets ", " and any other line " , ". The
    // last two fields are joined by a bare ",", so a line ends "time , indicator,date".
    QString line = f[0];
    for (int i = 1; i <= 7; ++i) line += kSep + f[i];
    line += tone_hit ? QStringLiteral(", ") : kSep;
    line += f[8] + u',' + f[9];
    return line;
}

// Presses `key` when its option is ticked.
void press_if(bool ticked, DrawnKey key, const HitLogger::Output& out) {
    // Nothing is sent when the output has no send function.
    if (ticked && out.send) out.send(drawn_key_command(key));
}

}  // namespace

LogStamp log_stamp(const QDateTime& when) {
    LogStamp s;
    s.time = time_text(when.time());
    s.date = short_date_text(when.date());
    // The history splits lines on ',', so a comma inside the date would shift the fields.
    s.date.remove(u',');
    return s;
}

namespace {

// The stamp of the moment the output's clock gives, the clock service's
// calendar without one.
LogStamp stamp_now(const HitLogger::Output& out) {
    // A now function in the output takes precedence over the clock service.
    return log_stamp(out.now ? out.now() : clock().calendar_time());
}

}  // namespace

i16 bank_of_channel(const QString& channel) {
    // The channel is rounded first, then mapped 1..100 to bank 1, 101..200 to 2, and so on. For
    // example, 215 gives trunc(214/100)+1 = 3, and 1000 gives trunc(9.99)+1 = 10. An empty channel
    // gives trunc(-0.01)+1 = 1.
    const double whole = round_half_even(val(channel));
    return static_cast<i16>(std::trunc((whole - 1) / 100) + 1);
}

bool HitLogger::already_logged(int bank, const QString& entry) const {
    // A bank number without a list has nothing logged yet.
    if (bank < 0 || bank > 10) return false;
    return logged_lists[bank].contains(entry);
}

void HitLogger::remember(int bank, const QString& entry) {
    // Banks outside 0..10 are not stored, so their hits are never treated as already logged.
    if (bank >= 0 && bank <= 10) logged_lists[bank].insert(entry);
}

void HitLogger::log_hits(PanelValues& v, const Options& o, const Output& out) {
    // Every path of frequency_hit returns false, so a frequency hit never stops the tone checks
    // from running in the same tick.
    if (frequency_hit(v, o, out)) return;
    if (trunk_id_hit(v, o, out)) return;
    if (tone_hit(v, o, out, 1)) return;
    tone_hit(v, o, out, 2);
}

// Each section answers true when it ends the tick.
bool HitLogger::frequency_hit(PanelValues& v, const Options& o, const Output& out) {
    LcdState& d = v.lcd;
    if (!(v.busy_lamp && d.trunk_display == 0 && val(d.display_freq) > 0)) return false;
    // A stop on the frequency logged last adds nothing. The squelch count below restarts only when
    // the frequency is new.
    if (d.display_freq == last_logged_freq) return false;
    squelch_open_start.reset();
    const QString entry = u'*' + d.display_freq;
    // With only_new off, repeats are logged again and never recorded.
    if (already_logged(d.display_bank, entry) && o.only_new) return false;

    static const char* const kKinds[] = {"VFO", "SCAN", "CONV", "SRC"};
    // Classes outside 0..3 have no kind and are not logged.
    if (v.mode_class < 0 || v.mode_class > 3) return false;
    const QString kind = QLatin1String(kKinds[v.mode_class]);
    // In class 2 a valid ID is left to trunk_id_hit.
    if (v.mode_class == 2 && d.id_valid == 1) return false;

    std::array<QString, 10> f;
    f[5] = d.tone_state == 3 ? left_trimmed(d.tone_text) : QString();
    const QString channel = v.mode_class <= 2 ? d.display_channel : QString();
    // The entry is recorded under the bank the display showed, before the line below replaces that
    // bank.
    if (o.only_new) remember(d.display_bank, entry);
    // For every kind except SRC, the bank is recomputed from the channel and written back into the
    // display state.
    if (kind != QLatin1String("SRC")) d.display_bank = bank_of_channel(channel);

    const LogStamp stamp = stamp_now(out);
    f[0] = kind;
    f[1] = QString::number(d.display_bank);
    f[2] = channel;
    f[3] = d.display_freq;
    f[7] = stamp.time;
    f[8] = row2_indicator(d);
    f[9] = stamp.date;
    const QString line = join_line(f, false);

    // Lock-out is sent before resume, and only for search hits.
    if (kind == QLatin1String("SRC")) {
        press_if(o.lockout_search, DrawnKey::LockOut, out);
        press_if(o.resume_search, DrawnKey::Resume, out);
    }
    if (out.add_line) out.add_line(line);
    last_logged_freq = d.display_freq;
    return false;
}

bool HitLogger::trunk_id_hit(PanelValues& v, const Options& o, const Output& out) {
    LcdState& d = v.lcd;
    if (!(v.busy_lamp && d.id_valid == 1 && d.trunk_display == 1 && v.trunk_bank > 0)) return false;
    const bool id_search = mode_one_of(v.mode_number, {"10", "11", "14", "15", "18", "19"});

    const int b = d.display_bank - 1;
    // b must fall in 0..10 to index the per-bank trunk tables. The tag lookup runs only in the ID
    // search modes, and only for models whose row enables it.
    if (d.display_bank > 0 && b <= 10 && id_search && state().model.row().hit_tag_from_ids) {
        const State& s = state();
        const int code = static_cast<int>(val(s.trunk_type[b]));
        const bool type2 = code == 1 || code == 3 || code == 4 || code == 5;
        const bool plain = code == 2 || code == 6 || code == 7 || code == 8;
        // Type codes 1, 3, 4 and 5 zero-pad the ID and compare against trimmed stored IDs. Codes
        // 2, 6, 7 and 8 compare against stored IDs as they are. Any other code skips the lookup.
        if (type2) {
            QString id = d.trunk_id_text.trimmed();
            // An ID of one to four characters is padded to five, so "123" becomes "00123". Longer
            // or empty IDs stay as they are.
            if (id.size() >= 1 && id.size() <= 4) id = QString(5 - id.size(), u'0') + id;
            d.trunk_id_text = id;
        }
        if (type2 || plain) {
            // All 100 slots are scanned and matching is by containment, so the last slot that
            // matches sets the tag.
            for (int slot = 0; slot <= 99; ++slot) {
                const QString& stored = s.trunk_id_table[b][slot][tid::kId];
                const QString candidate = type2 ? stored.trimmed() : stored;
                if (candidate.contains(d.trunk_id_text))
                    v.id_tag_text = s.trunk_id_table[b][slot][tid::kTag];
            }
        }
    }

    QString kind = QStringLiteral("ID");
    if (row2_indicator(d) == QLatin1String("P25"))
        kind = QStringLiteral("P25");
    else if (state().model.row().hit_new_mark && d.text[3].contains(QLatin1String("NEW")))
        kind = QStringLiteral("ID-NEW");

    // A repeat of the last ID ends the tick, so the tone checks do not run.
    if (d.trunk_id_text == last_logged_id) return true;
    const QString entry = u'*' + d.trunk_id_text;
    if (already_logged(v.trunk_bank, entry) && o.only_new) return true;

    const double md = val(v.mode_number);
    const LogStamp stamp = stamp_now(out);
    std::array<QString, 10> f;
    f[0] = kind;
    f[1] = QString::number(v.trunk_bank);
    // The location text is filled only in modes 12, 16 and 20.
    f[2] = (md == 12 || md == 16 || md == 20) ? d.id_location_text : QString();
    f[3] = d.display_freq;
    f[4] = left_trimmed(d.trunk_id_text);
    f[7] = stamp.time;
    f[8] = row2_indicator(d);
    f[9] = stamp.date;
    if (out.add_line) out.add_line(join_line(f, false));

    press_if(o.lockout_id, DrawnKey::LockOut, out);
    press_if(o.resume_id, DrawnKey::Resume, out);
    last_logged_id = d.trunk_id_text;
    // Unlike frequency_hit, the entry is recorded after the line is sent.
    if (o.only_new) remember(v.trunk_bank, entry);
    return false;
}

bool HitLogger::tone_hit(PanelValues& v, const Options& o, const Output& out, i16 tone_state) {
    LcdState& d = v.lcd;
    // A tone that does not qualify returns true only for DCS. This lets the subtone check fall
    // through to the DCS check.
    if (!(v.busy_lamp && d.tone_state == tone_state && d.trunk_display == 0 &&
          !logged_tones.contains(d.tone_text)))
        return tone_state == 2;

    // A channel containing 'k' counts as no channel, which puts the hit in bank 1.
    const QString channel = d.display_channel.contains(u'k') ? QString() : d.display_channel;
    d.display_bank = bank_of_channel(channel);
    const QString entry = QChar(0xA3) + d.tone_text + d.display_freq;
    if (already_logged(d.display_bank, entry) && o.only_new) return true;

    const QString indicator = row2_indicator(d);
    const bool modulation =
        indicator.contains(QLatin1String("AM")) || indicator.contains(QLatin1String("FM"));
    const LogStamp stamp = stamp_now(out);
    std::array<QString, 10> f;
    f[0] = tone_state == 1 ? QStringLiteral("SUB") : QStringLiteral("DCS");
    f[1] = QString::number(d.display_bank);
    f[2] = channel;
    f[3] = d.display_freq;
    f[4] = QStringLiteral(" ");
    f[5] = tone_state == 1 ? d.tone_text : QStringLiteral(" ");
    f[6] = tone_state == 2 ? d.tone_text : QStringLiteral(" ");
    f[7] = stamp.time;
    f[8] = modulation ? indicator : QString();
    f[9] = stamp.date;
    if (out.add_line) out.add_line(join_line(f, true));

    // The tone stays blocked until scanner_moved, whatever only_new says.
    logged_tones.insert(d.tone_text);
    if (o.only_new) remember(d.display_bank, entry);
    return true;
}

void HitLogger::auto_resume_tick(const PanelValues& v, const Options& o, double seconds,
                                 const Output& out) {
    // In manual and menu modes the tick returns without touching the count.
    if (v.mode_number == QLatin1String("01") || v.mode_number == QLatin1String("Menu")) return;
    // The count runs only while the scanner stays on one transmission: from
    // the first tick that finds the squelch open, for as long as it stays
    // open. A scanner that scans has its squelch shut, so it is never
    // resumed.
    if (!v.busy_lamp) {
        squelch_open_start.reset();
        open_seconds.reset();
        return;
    }
    // For example, a squelch first found open at 10.0 s has counted 6.1 s by 16.1 s, which passes
    // the default of 5.
    if (!squelch_open_start) squelch_open_start = seconds;
    open_seconds = seconds - *squelch_open_start;
    // A count that has gone on for long starts again (no choice is that
    // long).
    if (*open_seconds > kMaxOpenCount) squelch_open_start = seconds;
    if (o.auto_resume && *open_seconds > auto_resume_seconds &&
        (v.mode_number == QLatin1String("00") || v.mode_number == QLatin1String("02"))) {
        // After the resume the start is cleared, so the next open tick begins a new count.
        if (out.send) out.send(drawn_key_command(DrawnKey::Resume));
        squelch_open_start.reset();
    }
}

void HitLogger::scanner_moved(PanelValues& v) {
    // last_logged_freq and logged_lists survive a move.
    logged_tones.clear();
    last_logged_id.clear();
    v.id_tag_text.clear();
    squelch_open_start.reset();
}

void HitLogger::clear_lists() {
    // last_logged_freq is kept, so the frequency logged last is still not logged again.
    for (auto& list : logged_lists) list.clear();
}

}  // namespace kyv::panel
