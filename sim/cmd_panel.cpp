// The control panel's side of the scanner: the status polls ("SQ", "SG",
// "MD", "AT", "IS", "TB"), the display of what the scanner is doing (drawn
// after every key and set command, read by "LCD"), VFO tuning ("RF"), the
// keys' moves between scanning, stops and manual mode, and the air that
// makes it stop while it scans (sim/panel.h). The search range settings of a
// search start are sim/cmd_search.cpp's.
#include "sim/panel.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "sim/commands.h"

namespace kyv::sim {

namespace {

const char* const kModulation[] = {"FM ", "WFM", "AM ", "NFM"};

QByteArray padded(const QByteArray& text, int width) {
    return text.left(width).leftJustified(width, ' ');
}

// "01455000" -> " 145.5000"
QByteArray freq_text(const QByteArray& digits) {
    QByteArray t = digits.left(4) + "." + digits.mid(4, 4);
    int i = 0;
    while (i < 3 && t[i] == '0') t[i++] = ' ';
    return padded(t.rightJustified(9, ' '), 9);
}

QByteArray two_digits(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray letters(const QByteArray& text) {
    QByteArray out;
    for (char c = 'A'; c <= 'J'; ++c)
        if (text.contains(c)) out += c;
    return out;
}

// The frequency and modulation shown for the channel stopped on.
QByteArray shown_freq(const Scanner& s, const PanelScene& p) {
    if (!p.search_freq.isEmpty()) return p.search_freq;
    if (p.channel == 999 && !p.vfo.isEmpty()) return p.vfo;
    if (p.channel >= 1 && p.channel <= 1000) return s.channel(p.channel).freq;
    return {};
}

// "M ID: 12345", "E ID:05-123", "L ID:  101123": the ID field is six
// characters (eight on an LTR display) from column 6.
QByteArray trunk_row(const PanelScene& p) {
    const int width = p.trunk_system == 'L' ? 8 : 6;
    return QByteArray(1, p.trunk_system) + " ID:" + p.trunk_id.rightJustified(width, ' ');
}

void draw_stop(Scanner& s, const PanelScene& p) {
    const Channel* c = p.channel >= 1 && p.channel <= 1000 ? &s.channel(p.channel) : nullptr;
    const QByteArray freq = shown_freq(s, p);
    QByteArray row1;
    if (!p.search_freq.isEmpty()) {
        row1 = "SRCH";
    } else {
        row1 = padded(c ? c->tag : QByteArray(), 9) + " " +
               QByteArray::number(p.channel).rightJustified(4, ' ');
        if (c && c->lockout) row1 = padded(row1, 14) + "Lo";
    }
    if (!p.trunk_id.isEmpty()) row1 = trunk_row(p);
    s.display[0].set(row1);
    const int mod = c ? c->mode : 0;
    s.display[1].set(freq.isEmpty() ? QByteArray() : freq_text(freq) + " " + kModulation[mod]);
    if (p.tone_kind == 1) {
        s.display[2].set("CTCSS   " + padded(p.tone, 5), "##### #####");
    } else if (p.tone_kind == 2) {
        s.display[2].set("DCS     " + padded(p.tone, 3), "###   ###");
    } else if (!p.search_freq.isEmpty()) {
        s.display[2].set("Range " + two_digits(p.search_bank));
    } else {
        s.display[2].set("Bank  " + two_digits((std::max(p.channel, 1) - 1) / 100 + 1));
    }
    s.display[3].set(p.muted ? "MUTE ON" : "");
}

}  // namespace

PanelScene& panel_scene(Scanner& s) {
    return s.feature_state<PanelScene>();
}

QByteArray mode_number(Scanner& s) {
    const PanelScene& p = panel_scene(s);
    if (s.menu.open()) return "22";
    const bool hold = s.mode == "HOLD";
    if (p.trunk || !p.trunk_id.isEmpty()) {
        // The ID search mode of the system; its scan mode is 2 above, and
        // each hold mode 1 above.
        const int id_search = p.trunk_system == 'E' ? 14 : p.trunk_system == 'L' ? 18 : 10;
        return two_digits(id_search + (p.id_search ? 0 : 2) + (hold ? 1 : 0));
    }
    if (s.mode == "SEARCH") return "02";
    if (hold) return p.search_hold ? "03" : "01";
    return "00";
}

void draw_panel_display(Scanner& s) {
    if (s.menu.open()) return;
    PanelScene& p = panel_scene(s);
    const bool stopped = p.channel > 0 || !p.search_freq.isEmpty() || s.mode == "HOLD";
    if (p.trunk && p.trunk_id.isEmpty() && s.mode != "HOLD") {
        s.display[0].set("ID SCAN");
        for (int i = 1; i < 4; ++i) s.display[i].set({});
    } else if (stopped) {
        draw_stop(s, p);
    } else if (s.mode == "SEARCH") {
        s.display[0].set("  SEARCHING");
        s.display[1].set("     SEARCH");
        s.display[2].set("Range " + two_digits(std::max(p.search_bank, 1)));
        s.display[3].set({});
    } else {
        s.display[0].set("SCAN");
        s.display[1].set("     SCAN");
        s.display[2].set("Bank  " + s.scan_banks);
        s.display[3].set({});
    }
}

Air& air(Scanner& s) {
    return s.feature_state<Air>();
}

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// A time the air has not been asked for this long (or a clock that went
// back) is not played through: the rhythm goes on from the new time.
constexpr double kAirLongGap = 600;

// ---- the air's dice: splitmix64, the same numbers on every machine

std::uint64_t next_random(Air& a) {
    std::uint64_t z = (a.random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int below(Air& a, int n) {
    return static_cast<int>(next_random(a) % static_cast<std::uint64_t>(n));
}

// Whole milliseconds from `low` to `high`.
double between(Air& a, double low, double high) {
    const int span = static_cast<int>((high - low) * 1000);
    return low + below(a, span + 1) / 1000.0;
}

// ---- stops

bool scannable(const Scanner& s, int n) {
    const Channel& c = s.channel(n);
    return !c.empty() && !c.lockout && s.scan_banks.contains(char('A' + (n - 1) / 100));
}

// One of the next few scannable channels after the one passed last; 0 when
// no channel is scannable.
int next_stop(const Scanner& s, Air& a) {
    std::vector<int> ahead;
    int n = a.position >= 1 && a.position <= 1000 ? a.position : 1000;
    for (int i = 0; i < 1000 && ahead.size() < 5; ++i) {
        n = n % 1000 + 1;
        if (scannable(s, n)) ahead.push_back(n);
    }
    if (ahead.empty()) return 0;
    return ahead[below(a, 5) % ahead.size()];
}

char trunk_system_of(int type) {
    if (type == 6 || type == 7 || type == 9) return 'E';
    if (type == 8) return 'L';
    return 'M';
}

// A talk-group ID in the notation of trunk type `type`.
QByteArray talk_group(Air& a, int type) {
    switch (type) {
        case 2:  // Motorola Type I: block and fleet, subfleet
            return three_digits(100 + below(a, 800)) + "-" + two_digits(below(a, 16));
        case 6:
        case 7:
        case 9:  // EDACS: agency, fleet and subfleet
            return two_digits(below(a, 16)) + "-" + two_digits(below(a, 16)) +
                   QByteArray::number(below(a, 8));
        case 8:  // LTR: area, home repeater, user
            return QByteArray::number(below(a, 2)) + two_digits(1 + below(a, 20)) +
                   three_digits(1 + below(a, 254));
        default:  // Motorola Type 2: a talk group
            return QByteArray::number(16 * (1 + below(a, 4095))).rightJustified(5, '0');
    }
}

// The scene of a scanner that stopped on nothing.
void leave_stop(PanelScene& p) {
    p.channel = 0;
    p.squelch = false;
    p.signal = 0;
    p.search_freq.clear();
    p.trunk_id.clear();
    p.trunk_system = 'M';
    p.trunk_bank = 0;
}

void stop_at(Scanner& s, Air& a, int n, double at) {
    PanelScene& p = panel_scene(s);
    const int bank = (n - 1) / 100;
    const int type = s.trunk_types[bank];
    leave_stop(p);
    p.vfo.clear();
    p.channel = n;
    p.squelch = true;
    p.signal = 60 + below(a, 196);
    if (s.channel(n).trunk && type != 0) {
        p.trunk_id = talk_group(a, type);
        p.trunk_system = trunk_system_of(type);
        p.trunk_bank = bank + 1;
    }
    a.position = n;
    ++a.stops;
    a.phase = Air::Phase::Open;
    a.until = at + between(a, kAirOpenMin, kAirOpenMax);
    draw_panel_display(s);
}

// Scanning again from now: the next stop comes after a while.
void move_on(Air& a) {
    if (!a.started) return;
    a.phase = Air::Phase::Moving;
    a.until = a.now + between(a, kAirScanMin, kAirScanMax);
}

// On a channel until a key moves on. A transmission that is on goes on to
// its end.
void stay(Air& a) {
    if (a.phase == Air::Phase::Open) return;
    a.phase = Air::Phase::Holding;
    a.until = kNever;
}

// HOLD: manual mode on the channel stopped on, or else on the channel the
// scan passed last.
void hold_here(Scanner& s, Air& a) {
    PanelScene& p = panel_scene(s);
    if (p.channel == 0 && p.search_freq.isEmpty()) {
        int n = a.position;
        for (int c = 1; n < 1 && c <= 1000; ++c)
            if (scannable(s, c)) n = c;
        leave_stop(p);
        p.channel = n >= 1 ? n : 1;
    }
    stay(a);
}

// UP (+1) and DOWN (-1) in manual mode: the next or previous channel, used
// or not, 1000 followed by 1.
void step_channel(Scanner& s, Air& a, int by) {
    PanelScene& p = panel_scene(s);
    const int from = p.channel >= 1 && p.channel <= 1000 ? p.channel : std::max(a.position, 1);
    leave_stop(p);
    p.vfo.clear();
    p.channel = (from - 1 + by + 1000) % 1000 + 1;
    a.position = p.channel;
    if (a.phase == Air::Phase::Open) a.phase = Air::Phase::Holding;
    stay(a);
}

bool may_stop(Scanner& s) {
    const PanelScene& p = panel_scene(s);
    return s.mode == "SCAN" && !s.menu.open() && !p.trunk && p.search_freq.isEmpty();
}

// What happened on the air up to `t`.
void air_until(Scanner& s, double t) {
    Air& a = air(s);
    if (!s.on_air) {
        a.started = false;
        return;
    }
    if (!a.started) {
        a.started = true;
        a.random = s.air_seed;
        a.now = t;
        a.phase = Air::Phase::Moving;
        a.until = t + between(a, kAirScanMin, kAirScanMax);
        return;
    }
    if (t < a.now || t - a.now > kAirLongGap) a.until += t - a.now;
    a.now = t;
    PanelScene& p = panel_scene(s);
    while (a.until <= t) {
        const double at = a.until;
        switch (a.phase) {
            case Air::Phase::Moving: {
                const int n = may_stop(s) ? next_stop(s, a) : 0;
                if (n > 0)
                    stop_at(s, a, n, at);
                else
                    a.until = at + between(a, kAirScanMin, kAirScanMax);
                break;
            }
            case Air::Phase::Open:
                p.squelch = false;
                p.signal = 0;
                a.phase = Air::Phase::Holding;
                a.until = s.mode == "SCAN" ? at + kAirHold : kNever;
                draw_panel_display(s);
                break;
            case Air::Phase::Holding:
                if (s.mode != "SCAN") {
                    a.until = kNever;  // manual mode: a key moves on
                } else if (s.menu.open()) {
                    a.until = at + kAirHold;  // scans on once the menu is left
                } else {
                    leave_stop(p);
                    a.phase = Air::Phase::Moving;
                    a.until = at + between(a, kAirScanMin, kAirScanMax);
                    draw_panel_display(s);
                }
                break;
        }
    }
}

Handler exact(const char* command, std::function<QByteArray(Scanner&)> reply) {
    return [command, reply](Scanner& s, const QByteArray& cmd) {
        return cmd == command ? Answer::reply(reply(s)) : Answer::pass();
    };
}

}  // namespace

KYV_SIM_FEATURE(panel, f) {
    f.command("SQ", exact("SQ", [](Scanner& s) -> QByteArray {
                  return panel_scene(s).squelch ? "SQ+" : "SQ-";
              }));
    f.command("SG", exact("SG", [](Scanner& s) {
                  const PanelScene& p = panel_scene(s);
                  return "S" + QByteArray::number(p.squelch ? p.signal : 0).rightJustified(3, '0');
              }));
    f.command("MD", exact("MD", [](Scanner& s) { return "MD" + mode_number(s); }));
    f.command("AT", exact("AT", [](Scanner& s) -> QByteArray {
                  return s.channel(s.selected).atten ? "ATN" : "ATF";
              }));
    f.command("TB", exact("TB", [](Scanner& s) {
                  const int b = panel_scene(s).trunk_bank;
                  return "TB " +
                         (b >= 1 && b <= 10 ? QByteArray(1, char('A' + b - 1)) : QByteArray());
              }));
    f.command("IS", [](Scanner& s, const QByteArray& cmd) {
        PanelScene& p = panel_scene(s);
        if (cmd == "IS") return Answer::reply("IS " + p.scan_lists);
        if (cmd[2] != ' ') return Answer::pass();
        const QByteArray l = letters(cmd.mid(3));
        if (l.size() != cmd.size() - 3) return Answer::err();
        p.scan_lists = l;
        return Answer::ok();
    });
    f.command("RF", [](Scanner& s, const QByteArray& cmd) {
        const QByteArray digits = cmd.mid(2);
        if (digits.size() != 8 || !all_digits(digits)) return Answer::err();
        PanelScene& p = panel_scene(s);
        leave_stop(p);
        p.vfo = digits;
        p.channel = 999;
        s.menu = MenuState{};
        s.mode = "HOLD";
        p.last_mode = s.mode;
        Air& a = air(s);
        if (a.phase == Air::Phase::Open) a.phase = Air::Phase::Holding;
        stay(a);
        draw_panel_display(s);
        return Answer::ok();
    });
    f.on_key([](Scanner& s, const Key& k) {
        PanelScene& p = panel_scene(s);
        Air& a = air(s);
        const QByteArray before = p.last_mode;
        if (s.mode == "HOLD" && p.last_mode == "SEARCH") p.search_hold = true;
        if (s.mode != "HOLD") p.search_hold = false;
        if (s.mode == "SCAN" || s.mode == "SEARCH") {
            // SCAN, SEARCH and RESUME move on from a stop.
            if (p.last_mode != s.mode || k.code == 1 || k.code == 0) {
                leave_stop(p);
                move_on(a);
            }
        } else if (s.mode == "HOLD" && !s.menu.open() && !p.search_hold) {
            if (k.code == 7 && !k.held && before != "HOLD")
                hold_here(s, a);
            else if (before == "HOLD" && (k.name == "UP" || k.name == "DOWN"))
                step_channel(s, a, k.name == "UP" ? 1 : -1);
        }
        if (k.code == 13 && !k.held && !s.menu.open()) p.trunk = !p.trunk;  // TRUNK
        if (k.code == 12 && k.held) p.muted = !p.muted;                     // MUTE
        p.last_mode = s.mode;
        draw_panel_display(s);
    });
    f.on_sample([](Scanner& s) { draw_panel_display(s); });
    f.on_time(air_until);
}

}  // namespace kyv::sim
