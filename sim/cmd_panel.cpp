// The control panel's side of the scanner: the status polls ("SQ", "SG",
// "MD", "AT", "IS", "TB"), the display of what the scanner is doing (drawn
// after every key and set command, read by "LCD") and VFO tuning ("RF"). The
// search range settings of a search start are sim/cmd_search.cpp's.
#include "sim/panel.h"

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
    if (!p.trunk_id.isEmpty()) row1 = "M ID: " + p.trunk_id;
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
    if (p.trunk) return p.id_search ? (hold ? "11" : "10") : (hold ? "13" : "12");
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

namespace {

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
        p.vfo = digits;
        p.channel = 999;
        s.menu = MenuState{};
        s.mode = "HOLD";
        draw_panel_display(s);
        return Answer::ok();
    });
    f.on_key([](Scanner& s, const Key& k) {
        PanelScene& p = panel_scene(s);
        if (s.mode == "HOLD" && p.last_mode == "SEARCH") p.search_hold = true;
        if (s.mode != "HOLD") p.search_hold = false;
        if (s.mode == "SCAN" || s.mode == "SEARCH") {
            if (p.last_mode != s.mode || k.code == 1 || k.code == 0) {
                p.channel = 0;
                p.squelch = false;
                p.search_freq.clear();
                p.trunk_id.clear();
            }
        }
        if (k.code == 13 && !k.held && !s.menu.open()) p.trunk = !p.trunk;  // TRUNK
        if (k.code == 12 && k.held) p.muted = !p.muted;                     // MUTE
        p.last_mode = s.mode;
        draw_panel_display(s);
    });
    f.on_sample([](Scanner& s) { draw_panel_display(s); });
}

}  // namespace kyv::sim
