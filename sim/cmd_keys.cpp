// The keypad and the display: "KEY" commands read by the model's own family,
// the menu state they drive, and the display reads "LCD", "LCD1".."LCD4" and
// "LCD LINE1".
//
// Key numbers and captions (the same number is a different key, or plays a
// different part in a menu, on the two families):
//
//   key  250 family (BC250D, BC296D, UBC3300)   785 family (BC785D, BC796D)
//   00   RESUME                                   RESUME
//   01   SCAN (leaves a menu)                     SCAN (leaves a menu)
//   02   digit ("KEY02 " and the digit)           digit
//   03   .                                        .
//   04   E                                        E
//   05   PRI                                      PRI
//   06   L/O                                      L/O
//   07   HOLD (the leave key)                     HOLD/UP (scrolls in a menu)
//   08   LIGHT                                    LIGHT/DOWN
//   09   SEARCH ("KEY09H": search-bank menu)      SEARCH (the leave key; "H" as left)
//   10   SERVICE                                  SERVICE
//   11   MENU (BACK in a menu)                    MENU (BACK in a menu)
//   12   TRANSFER ("H": MUTE)                     TRANSFER ("H": MUTE)
//   13   TRUNK                                    TRUNK
//   14   CH/FREQ                                  CH/FREQ
//   15   UP/VOL UP                                VOL UP
//   16   DOWN/VOL DOWN                            VOL DOWN
//
// So the leave key of one family does not leave the other family's menu: on
// a BC785D "KEY07" scrolls in the menu, on a BC250D "KEY09" is a step of the
// walk like any other key.
#include "sim/commands.h"
#include "sim/scanner.h"

namespace kyv::sim {

namespace {

const char* const kNames250[] = {"RESUME",   "SCAN",  "DIGIT",   "DOT",    "E",       "PRI",
                                 "L/O",      "HOLD",  "LIGHT",   "SEARCH", "SERVICE", "MENU",
                                 "TRANSFER", "TRUNK", "CH/FREQ", "UP",     "DOWN"};
const char* const kNames785[] = {"RESUME",   "SCAN",  "DIGIT",   "DOT",    "E",       "PRI",
                                 "L/O",      "UP",    "DOWN",    "SEARCH", "SERVICE", "MENU",
                                 "TRANSFER", "TRUNK", "CH/FREQ", "VOL UP", "VOL DOWN"};

constexpr int kScan = 1, kDigit = 2, kHold = 7, kSearch = 9, kMenu = 11;

// The key of a "KEY" command on `s`'s family, or nothing when the command
// is not a key.
std::optional<Key> read_key(const Scanner& s, const QByteArray& cmd) {
    const QByteArray rest = cmd.mid(3);
    Key k;
    if (rest.size() == 4 && rest.startsWith("02 ") && all_digits(rest.mid(3))) {
        k.code = kDigit;
        k.digit = rest[3] - '0';
    } else {
        const QByteArray number = rest.left(2);
        const QByteArray tail = rest.mid(2);
        if (number.size() != 2 || !all_digits(number) || number.toInt() > 16 ||
            !(tail.isEmpty() || tail == "H"))
            return std::nullopt;
        k.code = number.toInt();
        k.held = tail == "H";
        if (k.code == kDigit) return std::nullopt;  // a digit key needs its digit
    }
    k.name = (s.family_785() ? kNames785 : kNames250)[k.code];
    const int leave_key = s.family_785() ? kSearch : kHold;
    k.leaves = !k.held && (k.code == leave_key || k.code == kScan);
    return k;
}

void show_menu(Scanner& s) {
    s.display[0].set(s.menu.kind == MenuState::Kind::SearchBank ? " SEARCH BANK" : " MENU",
                     QByteArray(16, '*'));
    s.display[1].set(s.menu.path.join(' '));
    s.display[2].set({});
    s.display[3].set({});
}

void show_mode(Scanner& s) {
    s.display[0].set(s.mode);
    for (int i = 1; i < 4; ++i) s.display[i].set({});
}

// What a key does to the menu state and the mode.
void press(Scanner& s, const Key& k) {
    MenuState& m = s.menu;
    if (m.open()) {
        if (k.leaves) {
            m = MenuState{};
            if (k.code == kScan) s.mode = "SCAN";
            show_mode(s);
        } else if (k.code == kMenu && !k.held) {
            if (!m.path.isEmpty()) m.path.removeLast();
            show_menu(s);
        } else {
            m.path << k.step();
            show_menu(s);
        }
        return;
    }
    if (k.code == kMenu && !k.held) {
        m.kind = MenuState::Kind::Main;
        show_menu(s);
    } else if (k.code == kSearch && k.held) {
        m.kind = MenuState::Kind::SearchBank;
        show_menu(s);
    } else if (k.code == kScan) {
        s.mode = "SCAN";
        show_mode(s);
    } else if (k.code == kSearch) {
        s.mode = "SEARCH";
        show_mode(s);
    } else if (k.code == kHold && !k.held) {
        s.mode = "HOLD";
        show_mode(s);
    }
}

Answer key(Scanner& s, const QByteArray& cmd) {
    const auto k = read_key(s, cmd);
    if (!k) return Answer::err();
    press(s, *k);
    for (const auto& hook : features().key_hooks) hook(s, *k);
    return Answer::ok();
}

QByteArray display_line(const Scanner& s, int line) {
    const DisplayLine& d = s.display[line - 1];
    return "LCD" + QByteArray::number(line) + " [" + d.text + "][" + d.attributes + "]";
}

Answer lcd(Scanner& s, const QByteArray& cmd) {
    if (cmd == "LCD") {
        QByteArray all;
        for (int line = 1; line <= 4; ++line) {
            if (line > 1) all += '\r';
            all += display_line(s, line);
        }
        return Answer::reply(all);
    }
    if (cmd == "LCD LINE1") return Answer::reply(display_line(s, 1));
    if (cmd.size() == 4 && cmd[3] >= '1' && cmd[3] <= '4')
        return Answer::reply(display_line(s, cmd[3] - '0'));
    return Answer::err();
}

}  // namespace

KYV_SIM_FEATURE(keys, f) {
    f.command("KEY", key);
    f.command("LCD", lcd);
}

}  // namespace kyv::sim
