/*
 * Carries out menu walks by pressing keys on the scanner. Each walk runs its body inside
 * `script.walk` under a menu name, so a walk whose key reply was lost can be keyed once more.
 * Trunk-settings walks press the leave key, then the menu key, then the menu digits. A read then
 * queries the display, keeps the cut text in `line_buffer` and presses the leave key again. A
 * write keys the value and sends the closing leave key without a pause after it. A read gives no
 * value once the script has stopped.
 */
#include "trunklink/menuwalk.h"

#include "link/protocol.h"
#include "memory/tables.h"
#include "link/portscript.h"

namespace kyv {

namespace {

// The least gap after a trunk-settings display query before the closing leave key; search-bank
// reads use `kSearchKeyWait` instead.
constexpr double kMenuDisplayWait = 0.1;
constexpr double kSearchKeyWait = 0.2;

void key(PortScript& script, const QString& command) {
    script.send(command);
    script.key_pause();
}

void scroll_keys(PortScript& script, StepSelector selector) {
    const int scrolls = selector == 0 ? 1 : selector == 1 ? 2 : 0;
    for (int i = 0; i < scrolls; ++i) key(script, QString::fromLatin1(kScrollKey));
}

// The display query after a walk's keys, then at least `least` before the
// next key. No value for a display answered with an error; `line_buffer`
// then stays as it was.
std::optional<QString> ask_display(PortScript& script, DisplayKind kind, double least) {
    const auto reply = script.ask(display_command(kind));
    // `pause_after_sent` counts from when the query went out, so time spent waiting for the reply
    // counts toward `least`, and no further pause is made if the reply took longer than that.
    script.pause_after_sent(least);
    if (!reply || script.stopped() || !display_complete(*reply, kind)) return std::nullopt;
    const auto cut = cut_display(*reply, kind);
    // `cut_display` can still return nothing for a complete reply; `line_buffer` then keeps its
    // earlier text.
    if (cut) state().line_buffer = *cut;
    return cut;
}

// Steps 5..10 of a display read, after the walk's keys: the display, then
// the leave key, also when the display answered with an error.
std::optional<QString> display_read(PortScript& script, DisplayKind kind) {
    const auto cut = ask_display(script, kind, kMenuDisplayWait);
    key(script, leave_key());
    return cut;
}

void open_menu(PortScript& script) {
    key(script, leave_key());
    key(script, QString::fromLatin1(kMenuKey));
}

QString menu(const char* name) {
    return QString::fromLatin1(name);
}

}  // namespace

std::optional<QString> read_item785(PortScript& script, const std::array<int, 3>& digits,
                                    StepSelector selector, DisplayKind kind) {
    std::optional<QString> cut;
    script.walk(menu(kTrunkSettingsMenu), [&] {
        open_menu(script);
        for (int d : digits) key(script, digit_key_command(d));
        // For reads, scroll keys and ENTER are keyed only for selector 0 or 1, so selector 2 reads
        // the display straight after the digits. `write_item785` always keys ENTER.
        if (selector == 0 || selector == 1) {
            scroll_keys(script, selector);
            key(script, QString::fromLatin1(kEnterKey));
        }
        cut = display_read(script, kind);
    });
    // A value read before the script stopped is discarded here, so a caller never stores a result
    // from a stopped walk.
    return script.stopped() ? std::nullopt : cut;
}

std::optional<QString> read_menu_lcd(PortScript& script, const std::array<int, 4>& digits,
                                     DisplayKind kind) {
    std::optional<QString> cut;
    script.walk(menu(kTrunkSettingsMenu), [&] {
        open_menu(script);
        for (int d : digits) key(script, digit_key_command(d));
        cut = display_read(script, kind);
    });
    return script.stopped() ? std::nullopt : cut;
}

void write_item785(PortScript& script, const std::array<int, 3>& digits, StepSelector selector,
                   int value, const QString& setting) {
    // Keeps the `key_delay` gap between the caller's last command and the walk's first leave key.
    script.key_pause();
    script.walk(menu(kTrunkSettingsMenu), [&] {
        open_menu(script);
        for (int d : digits) key(script, digit_key_command(d));
        scroll_keys(script, selector);
        key(script, QString::fromLatin1(kEnterKey));
        key(script, digit_key_command(value));
        script.send(leave_key());
    }, setting);
}

void menu_path(PortScript& script, const std::array<int, 4>& digits, int value,
               const QString& setting) {
    script.key_pause();
    script.walk(menu(kTrunkSettingsMenu), [&] {
        open_menu(script);
        for (int d : digits) key(script, digit_key_command(d));
        key(script, digit_key_command(value));
        script.send(leave_key());
    }, setting);
}

std::optional<QString> read_search_item(PortScript& script, int bank, int item) {
    std::optional<QString> cut;
    script.walk(menu(kSearchBankMenu), [&] {
        // This walk uses no menu key, and it paces each key by a fixed 0.2 s from when it was sent
        // rather than by `key_delay`.
        for (const QString& k : {leave_key(), QString::fromLatin1(kSearchMenuKey),
                                 digit_key_command(menu_digit(bank)), digit_key_command(item)}) {
            script.send(k);
            script.pause_after_sent(kSearchKeyWait);
        }
        cut = ask_display(script, DisplayKind::Whole, kSearchKeyWait);
        script.send(leave_key());
    });
    return script.stopped() ? std::nullopt : cut;
}

void write_search_item(PortScript& script, int bank, int item, int value,
                       const QString& setting) {
    // Unlike `write_item785`, no `key_pause` comes before the walk; the value and the leave key
    // are sent back to back.
    script.walk(menu(kSearchBankMenu), [&] {
        for (const QString& k : {leave_key(), QString::fromLatin1(kSearchMenuKey),
                                 digit_key_command(menu_digit(bank)), digit_key_command(item)})
            key(script, k);
        script.send(digit_key_command(value));
        script.send(leave_key());
    }, setting);
}

}  // namespace kyv
