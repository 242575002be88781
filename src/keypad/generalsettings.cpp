/*
 * The general options table, the menu walks that read and set one option, the FIPS code helpers,
 * and the Read and Send runs. A read walks the system option menu to an option's item, reads the
 * display and matches it against the option's entries. A send walks the same path and keys the
 * digit of the chosen entry. FIPS codes use the FP command with a two-digit slot. Both runs first
 * tally what the model on the line has, check the scanner with scanner_on_line, keep the interface
 * busy while they run, and end at STOP or a lost scanner.
 */
#include "keypad/generalsettings.h"

#include "keypad/session.h"
#include "link/portscript.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/tables.h"
#include "platform/serialport.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// The pause between the keys of a menu walk, in seconds like the other script pauses.
constexpr double kWalkPause = 0.1;

QStringList padded(std::initializer_list<const char*> entries) {
    QStringList out;
    // Each entry is right-padded with spaces to 16 characters: "1:ON" gets twelve spaces.
    for (const char* e : entries) out << QString::fromLatin1(e).leftJustified(16, u' ');
    return out;
}

}  // namespace

const std::vector<GeneralOption>& general_options() {
    // The table is built once, on the first call; a static local's initialisation is thread-safe
    // in C++11.
    static const std::vector<GeneralOption> options = [] {
        const QStringList on_off{QStringLiteral("On"), QStringLiteral("Off")};
        const QStringList on_off_entries = padded({"1:ON", "2:OFF"});
        // Each entry gives, in order: caption, box index, menu item, submenu key (0 for none),
        // list choices, menu entries in the same order, dimmer flag, and whether Send keys it in.
        return std::vector<GeneralOption>{
            {QStringLiteral("Dimmer Light:"),
             0,
             1,
             1,
             {QStringLiteral("High"), QStringLiteral("Medium")},
             padded({" 1:HIGH", " 2:MEDIUM"}),
             true,
             true},
            {QStringLiteral("Dimmer Time:"),
             4,
             1,
             2,
             {QStringLiteral("15 sec."), QStringLiteral("Infinite")},
             padded({" 1:15SECONDS", " 2:INFINITE"}),
             true,
             true},
            {QStringLiteral("Screen Mask:"), 1, 2, 0, on_off, on_off_entries, false, true},
            {QStringLiteral("Key Beep:"), 2, 3, 0, on_off, on_off_entries, false, true},
            {QStringLiteral("Enter Lock:"), 3, 4, 0, on_off, on_off_entries, false, true},
            {QStringLiteral("Data Skip:"), 5, 7, 0, on_off, on_off_entries, false, true},
            {QStringLiteral("SQ Mode:"),
             6,
             8,
             0,
             {QStringLiteral("CSQ"), QStringLiteral("Tone SQ"), QStringLiteral("Search")},
             padded({" 1:CSQ", " 2:TONE SQ", " 3:TONE SEARCH"}),
             false,
             true},
            {QStringLiteral("Apco Digital Card:"),
             11,
             0,
             0,
             {QStringLiteral("Enable"), QStringLiteral("Disable")},
             padded({" 1:ENABLE", " 2:DISABLE"}),
             false,
             true},
            {QStringLiteral("Clone:"),
             12,
             6,
             0,
             {QStringLiteral("MASTER"), QStringLiteral("SLAVE")},
             padded({"MASTER", "SLAVE"}),
             false,
             false},
        };
    }();
    return options;
}

// Every entry is tested, and the last one whose chosen text the display contains wins. `current`
// comes back when none matches.
int choice_from_display(const GeneralOption& option, const QString& display, int current) {
    int choice = current;
    for (int k = 0; k < option.entries.size(); ++k)
        if (display.contains(chosen_choice(option.entries[k]))) choice = k;
    return choice;
}

std::optional<QString> read_setting_item(PortScript& script, int menu, int item, int sub) {
    std::optional<QString> display;
    script.walk(QStringLiteral("its system option menu"), [&] {
        script.pause(kWalkPause);
        // The keys go out in this order, with a pause after each: MA001, KEY11, the menu digit,
        // then the item digit.
        for (const QString& key : {QStringLiteral("MA001"), QStringLiteral("KEY11"),
                                   digit_key_command(menu), digit_key_command(item)}) {
            script.send(key);
            script.pause_after_sent(kWalkPause);
        }
        if (sub != 0) {
            script.pause(kWalkPause);
            script.send(digit_key_command(sub));
        }
        // The display is read after the last key, before the leave key takes the scanner out.
        display = read_display(script);
        script.pause_after_sent(kWalkPause);
        script.send(leave_key());
        script.pause_after_sent(kWalkPause);
    });
    // A display read before STOP or a lost scanner ended the walk is a
    // value all the same.
    return display;
}

void write_setting_item(PortScript& script, int menu, int item, int sub, int value,
                        const QString& setting) {
    // Callers pass the list position + 1, so a box with no choice (-1) arrives as 0 and keys
    // nothing.
    if (value == 0) return;
    script.walk(QStringLiteral("its system option menu"), [&] {
        script.pause(kWalkPause);
        // The walk before this one left the scanner in the menu: its own
        // leave key takes it out (the other family's key would move in it).
        for (const QString& key : {leave_key(), QStringLiteral("KEY11"), digit_key_command(menu)}) {
            script.send(key);
            script.pause_after_sent(kWalkPause);
        }
        // Only the item key's pause waits for a submenu key; without one, the pause before the
        // value key follows.
        script.send(digit_key_command(item));
        if (sub != 0) {
            script.pause_after_sent(kWalkPause);
            script.send(digit_key_command(sub));
        }
        script.pause_after_sent(kWalkPause);
        // The value is the list position + 1: "Off" at position 1 keys digit 2, the entry "2:OFF".
        script.send(digit_key_command(value));
    }, setting);
}

// ---- FIPS codes

QString fips_six_digit(const QString& text) {
    // Empty stays empty, and fips_set_command then sends " 0" for the slot.
    if (text.isEmpty()) return text;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127) return text;
    QString digits = text;
    while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
    return digits.rightJustified(6, u'0');
}

QString fips_query(int slot) {
    // Slot 3 gives "FP 03".
    return QStringLiteral("FP ") + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

QString fips_set_command(int slot, const QString& code) {
    // Slot 3 with "123456" gives "FP 03 123456"; an empty code gives "FP 03 0".
    return fips_query(slot) + (code.isEmpty() ? QStringLiteral(" 0") : u' ' + code);
}

std::optional<QString> fips_from_reply(const QString& reply) {
    const qsizetype at = reply.indexOf(QLatin1String("FIPS"));
    if (at < 0) return std::nullopt;
    // The six characters start eight after the "F" of FIPS. Six dashes come back as "--".
    const QString code = reply.mid(at + 8, 6);
    return code == QLatin1String("------") ? QStringLiteral("--") : code;
}

std::optional<QString> read_fips(PortScript& script, int slot) {
    // The same key delay goes before the query and after its reply.
    const double pause = key_delay();
    script.pause(pause);
    const auto reply = script.ask(fips_query(slot));
    script.pause_after_sent(pause);
    if (!reply) return std::nullopt;
    return fips_from_reply(*reply);
}

// ---- Read and Send

namespace {

// The options of the model in use (the dimmers only on the BC250D family),
// and of them those a send keys in (a box with a choice; never Clone).
bool model_has(const GeneralOption& option) {
    // Options without the dimmer flag belong to every model.
    return !option.dimmer || state().model.family() == Family::BC250D;
}

QString option_name(const GeneralOption& option) {
    // The caption without its trailing colon: "Key Beep:" gives "Key Beep".
    return option.caption.chopped(1);
}

}  // namespace

void read_general_settings(KeypadSession& session, OptionChoices& choices, FipsBoxes& fips,
                           const std::function<void()>& shown) {
    session.name_values(QStringLiteral("General parameters"));
    // The tally is built by a function so that it can be remade once scanner_on_line has named the
    // model.
    const auto tally_of = [] {
        QStringList names;
        for (const GeneralOption& option : general_options())
            if (model_has(option)) names << option_name(option);
        UnitTally tally(Deed::Read);
        tally.add_names(QStringLiteral("option"), QStringLiteral("options"), names);
        tally.add_numbers(QStringLiteral("FIPS slot"), QStringLiteral("FIPS slots"), 1, kFipsSlots);
        return tally;
    };
    session.summary(tally_of());
    if (!session.scanner_on_line(no_scanner_text())) return;
    // The options of the model on the line.
    UnitTally tally = tally_of();
    // The group indexes follow the order in which tally_of adds the groups.
    const int options = 0, fips_group = 1;
    PortScript& script = session.script();
    ui().set_busy(true);
    // The destructor clears the busy state on every return below.
    struct Busy {
        ~Busy() { ui().set_busy(false); }
    } busy;
    for (const GeneralOption& option : general_options()) {
        // An option of another model shows no choice.
        if (!model_has(option)) {
            choices[option.box] = -1;
            continue;
        }
        session.summary(tally);
        const auto display = read_setting_item(script, kSystemMenu, option.item, option.sub);
        // A lost scanner ends the read at once, even if a display came back.
        if (script.lost()) return;
        // A walk STOP did not let begin read nothing.
        if (script.stopped() && !display) return;
        // Passing -1 as the current value makes an unmatched display give -1, reported as not
        // read.
        const int choice = display ? choice_from_display(option, *display, -1) : -1;
        if (choice >= 0)
            choices[option.box] = choice;
        else
            session.not_read(QStringLiteral("option"), option_name(option));
        tally.done(options);
        session.summary(tally);
        // shown runs after each option, so the window fills in as the read goes.
        if (shown) shown();
        if (script.stopped()) return;
    }
    for (int k = 0; k < kFipsSlots; ++k) {
        session.summary(tally);
        {
            // A query that went out gets its reply before STOP ends the read.
            PortScript::Whole unit(script);
            if (script.stopped()) return;
            const auto code = read_fips(script, k + 1);
            if (script.lost()) return;
            // A reply without a code leaves the box as it was.
            if (code)
                fips[k] = *code;
            else
                session.not_read(QStringLiteral("FIPS slot"), QString::number(k + 1));
            tally.done(fips_group);
        }
        session.summary(tally);
        if (shown) shown();
        // A pause that returns false ends the read.
        if (!script.pause_after_sent(key_delay())) return;
    }
}

void send_general_settings(KeypadSession& session, const OptionChoices& choices, FipsBoxes& fips) {
    session.name_values(QStringLiteral("General parameters"));
    std::vector<const GeneralOption*> sent;
    // Rebuilding the tally also rebuilds `sent`, so the list of options sent matches the model on
    // the line.
    const auto tally_of = [&] {
        sent.clear();
        QStringList names;
        for (const GeneralOption& option : general_options()) {
            // Skipped: options never sent (Clone), options of another model, and boxes with no
            // choice.
            if (!option.sent || !model_has(option) || choices[option.box] < 0) continue;
            sent.push_back(&option);
            names << option_name(option);
        }
        UnitTally tally(Deed::Sent);
        tally.add_names(QStringLiteral("option"), QStringLiteral("options"), names);
        tally.add_numbers(QStringLiteral("FIPS code"), QStringLiteral("FIPS codes"), 1, kFipsSlots);
        return tally;
    };
    session.summary(tally_of());
    if (!session.scanner_on_line(no_scanner_text())) return;
    // The options of the model on the line.
    UnitTally tally = tally_of();
    const int options = 0, fips_group = 1;
    PortScript& script = session.script();
    ui().set_busy(true);
    struct Busy {
        ~Busy() { ui().set_busy(false); }
    } busy;
    const QString menu = QStringLiteral("its system option menu");
    bool out_of_menu = true;
    {
        // The options and the leave key after them: STOP between two walks
        // still takes the scanner out of the menu the last one left it in.
        PortScript::Whole walks(script, {}, menu);
        for (const GeneralOption* option : sent) {
            session.summary(tally);
            // A STOP asked before a walk breaks out instead of returning, so leave_menu below
            // still runs.
            if (script.stop_asked()) break;
            write_setting_item(script, kSystemMenu, option->item, option->sub,
                               choices[option->box] + 1,
                               QStringLiteral("option ") + option_name(*option));
            if (script.stopped()) return;
            tally.done(options);
        }
        session.summary(tally);
        script.pause(kWalkPause);
        // The scanner may still be in the menu the last walk keyed: the codes
        // would go into it. Its leave key refused, SCAN takes it out.
        out_of_menu = script.leave_menu(menu);
        if (script.stopped()) return;
    }
    // The codes are padded in place, so the caller's FipsBoxes show what was sent.
    for (QString& code : fips) code = fips_six_digit(code);
    if (!out_of_menu) {
        session.not_sent(QStringLiteral("FIPS codes (held back: they would go into the menu)"));
        return;
    }
    for (int k = 0; k < kFipsSlots; ++k) {
        session.summary(tally);
        {
            PortScript::Whole unit(script);
            if (script.stopped()) return;
            // A send that returns false ends the run before the slot is counted.
            if (!script.send(fips_set_command(k + 1, fips[k]))) return;
            tally.done(fips_group);
        }
        session.summary(tally);
        if (!script.pause_after_sent(kWalkPause)) return;
    }
}

}  // namespace kyv
