#include "trunklink/menuwalk.h"

#include "link/protocol.h"
#include "memory/tables.h"
#include "trunklink/portscript.h"

namespace kyv {

namespace {

constexpr double kDisplayWait = 0.1;
constexpr double kSearchKeyWait = 0.2;

void key(PortScript& script, const QString& command) {
    script.send(command);
    script.key_pause();
}

void scroll_keys(PortScript& script, StepSelector selector) {
    const int scrolls = selector == 0 ? 1 : selector == 1 ? 2 : 0;
    for (int i = 0; i < scrolls; ++i) key(script, QString::fromLatin1(kScrollKey));
}

// Steps 5..10 of a display read, after the walk's keys.
std::optional<QString> display_read(PortScript& script, DisplayKind kind) {
    script.drop();
    script.send(display_command(kind));
    script.pause(kDisplayWait);
    const QString reply = script.take();
    if (script.stopped()) return std::nullopt;
    const auto cut = cut_display(reply, kind);
    if (!cut && kind == DisplayKind::Whole) return std::nullopt;
    if (cut) state().line_buffer = *cut;
    key(script, leave_key());
    if (script.stopped()) return std::nullopt;
    return cut;
}

void open_menu(PortScript& script) {
    key(script, leave_key());
    key(script, QString::fromLatin1(kMenuKey));
}

}  // namespace

std::optional<QString> read_item785(PortScript& script, const std::array<int, 3>& digits,
                                    StepSelector selector, DisplayKind kind) {
    open_menu(script);
    for (int d : digits) key(script, digit_key_command(d));
    if (selector == 0 || selector == 1) {
        scroll_keys(script, selector);
        key(script, QString::fromLatin1(kEnterKey));
    }
    return display_read(script, kind);
}

std::optional<QString> read_menu_lcd(PortScript& script, const std::array<int, 4>& digits,
                                     DisplayKind kind) {
    open_menu(script);
    for (int d : digits) key(script, digit_key_command(d));
    return display_read(script, kind);
}

void write_item785(PortScript& script, const std::array<int, 3>& digits, StepSelector selector,
                   int value) {
    script.key_pause();
    open_menu(script);
    for (int d : digits) key(script, digit_key_command(d));
    scroll_keys(script, selector);
    key(script, QString::fromLatin1(kEnterKey));
    key(script, digit_key_command(value));
    script.send(leave_key());
}

void menu_path(PortScript& script, const std::array<int, 4>& digits, int value) {
    script.key_pause();
    open_menu(script);
    for (int d : digits) key(script, digit_key_command(d));
    key(script, digit_key_command(value));
    script.send(leave_key());
}

std::optional<QString> read_search_item(PortScript& script, int bank, int item) {
    for (const QString& k : {leave_key(), QString::fromLatin1(kSearchMenuKey),
                             digit_key_command(menu_digit(bank)), digit_key_command(item)}) {
        script.send(k);
        script.pause(kSearchKeyWait);
    }
    script.drop();
    script.send(QStringLiteral("LCD"));
    script.pause(kSearchKeyWait);
    const QString reply = script.take();
    const auto cut = cut_display(reply, DisplayKind::Whole);
    if (cut) state().line_buffer = *cut;
    script.send(leave_key());
    if (script.stopped()) return std::nullopt;
    return cut;
}

void write_search_item(PortScript& script, int bank, int item, int value) {
    for (const QString& k : {leave_key(), QString::fromLatin1(kSearchMenuKey),
                             digit_key_command(menu_digit(bank)), digit_key_command(item)})
        key(script, k);
    script.send(digit_key_command(value));
    script.send(leave_key());
}

}  // namespace kyv
