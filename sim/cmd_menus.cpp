// The menu screens of sim/menus.h: the registry and the key hook that finds
// the screen of a walk.
#include "sim/commands.h"
#include "sim/menus.h"

namespace kyv::sim {

namespace {

std::vector<MenuScreen>& screens() {
    // Built on its first call, so screens can be registered without depending on the order in
    // which files' statics are initialised.
    static std::vector<MenuScreen> all;
    return all;
}

// The screen whose pattern matches `path` on `s`, with the digits matched.
const MenuScreen* find_screen(const Scanner& s, const QList<QByteArray>& path, MenuArgs& args) {
    // Screens are tried in registration order and the first match wins, so of two screens matching
    // the same path, the one added first is drawn.
    for (const MenuScreen& screen : screens()) {
        if (screen.kind != s.menu.kind || screen.pattern.size() != path.size()) continue;
        if (screen.applies && !screen.applies(s)) continue;
        MenuArgs matched;
        bool match = true;
        for (int i = 0; i < path.size() && match; ++i) {
            // A "#" step matches any single digit and records it in args in pattern order; for
            // example, pattern {"3","#"} against path {"3","7"} gives args {7}.
            if (screen.pattern[i] == "#") {
                const int d = digit_step(path[i]);
                match = d >= 0;
                matched << d;
            } else {
                match = screen.pattern[i] == path[i];
            }
        }
        if (match) {
            args = matched;
            return &screen;
        }
    }
    return nullptr;
}

void follow_walk(Scanner& s, const Key& k) {
    if (!s.menu.open()) return;
    QList<QByteArray>& path = s.menu.path;
    MenuArgs args;
    // A digit key was already pushed onto the path by press, so it is first tried as a choice on
    // the screen one step back; when that screen takes choices, the digit is applied and popped
    // again, and the walk stays on that screen.
    if (k.digit >= 0 && !path.isEmpty()) {
        const QList<QByteArray> before = path.mid(0, path.size() - 1);
        const MenuScreen* screen = find_screen(s, before, args);
        if (screen && screen->choose) {
            screen->choose(s, args, k.digit);
            path = before;
            screen->draw(s, args);
            return;
        }
    }
    // Otherwise the screen of the whole path is drawn; an unmatched path keeps the display
    // show_menu drew.
    if (const MenuScreen* screen = find_screen(s, path, args)) screen->draw(s, args);
}

}  // namespace

int digit_step(const QByteArray& step) {
    return (step.size() == 1 && step[0] >= '0' && step[0] <= '9') ? step[0] - '0' : -1;
}

void add_menu_screen(MenuScreen screen) {
    screens().push_back(std::move(screen));
}

std::function<QList<QByteArray>(const Scanner&)> fixed_entries(QList<QByteArray> entries) {
    return [entries = std::move(entries)](const Scanner&) { return entries; };
}

QList<QByteArray> numbered(const QList<QByteArray>& labels) {
    QList<QByteArray> out;
    for (int k = 0; k < labels.size(); ++k)
        out << QByteArray::number((k + 1) % 10) + ":" + labels[k];
    return out;
}

MenuScreen choice_list(ChoiceList list) {
    MenuScreen screen;
    screen.kind = list.kind;
    screen.pattern = list.pattern;
    screen.applies = list.applies;
    screen.draw = [list](Scanner& s, const MenuArgs& args) {
        const QList<QByteArray> entries = list.entries(s);
        const int first = list.chosen(s, args);
        s.display[0].set(list.title, QByteArray(16, '*'));
        for (int line = 1; line < 4; ++line) {
            // The chosen entry sits on the second display line with its marker, followed by the
            // next two entries, blank past the end.
            const int k = first + line - 1;
            s.display[line].set(k >= 0 && k < entries.size() ? entries[k] : QByteArray(),
                                line == 1 ? QByteArray(5, '*') : QByteArray());
        }
    };
    screen.choose = [list](Scanner& s, const MenuArgs& args, int digit) {
        const int index = digit == 0 ? 9 : digit - 1;
        // A digit beyond the list's length is ignored and set is not called.
        if (index < list.entries(s).size()) list.set(s, args, index);
    };
    return screen;
}

KYV_SIM_FEATURE(menus, f) {
    f.on_key(follow_walk);
}

}  // namespace kyv::sim
