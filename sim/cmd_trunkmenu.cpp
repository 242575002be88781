// The trunk settings menu of the key walks: MENU ("KEY11"), then "2", "2" and
// the bank's digit (1..9, 0 for bank J) open a bank's trunk menu. The display
// shows the screens below; a value digit keyed on a setting's screen chooses
// that choice, and a later read shows it.
//
// Settings by item digit (groups: Motorola types 1..5, EDACS 6, 7, 9, LT 8):
//
//   digit  250 family                       785 family
//   0      end code (Mot), ID format (EDACS) status bit (Mot), emergency (EDACS)
//   4      delay ON / OFF                    delay, eight choices
//   5      -                                 record
//   7      activity ID                       -
//   8      I-call (Mot, EDACS)               activity ID
//   9      status bit (Mot), emergency (EDACS) I-call (Mot, EDACS)
//
// On the 785 family UP ("KEY07") scrolls the bank menu and ENTER ("KEY04")
// opens the item scrolled to: the end code is two scrolls down on Motorola
// Type I, 800 and 900 MHz banks and one scroll on UHF and VHF banks, the
// EDACS ID format one scroll. Item "3", then list digit, ".", entry digit,
// ENTER and "3" open the record choice of one trunk ID.
//
// A setting's screen (the menu screens of sim/menus.h): line 1 the title,
// the choices as "n:TEXT" below it, the chosen one with all attributes "*".
// Two choices stand on lines 3 and 4, three on lines 2..4; of eight the
// chosen one stands on line 3 between its neighbours. A digit keyed on the
// screen chooses.
//
// ENTER from the bank menu of a UHF or VHF bank walks the band plan screens:
// three set-up screens, then per base configuration its base frequency
// ("0416.0000" on line 2), step ("  12.5 KHZ") and offset ("OFS 381") and a
// closing screen; the second or third configuration whose base frequency is
// 0 shows no step and offset screens.
#include "sim/commands.h"
#include "sim/menus.h"
#include "sim/scanner.h"
#include "sim/trunkstate.h"

namespace kyv::sim {

namespace {

enum class Setting { None, Status, EndCode, Activity, ICall, Delay, Record, Emergency, Format };

constexpr int kMot = 1, kEdacs = 2, kLt = 4, kAll = 7;

int group_of(int type) {
    if (type >= 1 && type <= 5) return kMot;
    if (type == 6 || type == 7 || type == 9) return kEdacs;
    if (type == 8) return kLt;
    return 0;
}

struct Item {
    int digit;
    int groups;
    Setting setting;
};

const Item kItems250[] = {
    {0, kMot, Setting::EndCode},     {0, kEdacs, Setting::Format},       {4, kAll, Setting::Delay},
    {7, kAll, Setting::Activity},    {8, kMot | kEdacs, Setting::ICall}, {9, kMot, Setting::Status},
    {9, kEdacs, Setting::Emergency},
};
const Item kItems785[] = {
    {0, kMot, Setting::Status}, {0, kEdacs, Setting::Emergency}, {4, kAll, Setting::Delay},
    {5, kAll, Setting::Record}, {8, kAll, Setting::Activity},    {9, kMot | kEdacs, Setting::ICall},
};

Setting item_setting(const Scanner& s, int type, int digit) {
    const int g = group_of(type);
    const auto find = [&](const auto& items) {
        for (const Item& i : items)
            if (i.digit == digit && (i.groups & g) != 0) return i.setting;
        return Setting::None;
    };
    return s.family_785() ? find(kItems785) : find(kItems250);
}

// The 785 family's bank menu scrolled `scrolls` times.
Setting scrolled_setting(int type, int scrolls) {
    if (type >= 1 && type <= 3 && scrolls == 2) return Setting::EndCode;
    if ((type == 4 || type == 5) && scrolls == 1) return Setting::EndCode;
    if (group_of(type) == kEdacs && scrolls == 1) return Setting::Format;
    return Setting::None;
}

struct Choices {
    QByteArray title;
    QList<QByteArray> texts;
    int chosen = 1;  // 1-based
};

Choices choices_of(const Scanner& s, const TrunkBankSettings& t, Setting setting) {
    const auto on_off = [](const char* title, bool on) {
        return Choices{title, {"ON", "OFF"}, on ? 1 : 2};
    };
    switch (setting) {
        case Setting::Status:
            return on_off("STATUS BIT", t.status);
        case Setting::EndCode:
            return Choices{"END CODE", {"DETECT", "IGNORE"}, t.end_code ? 1 : 2};
        case Setting::Activity:
            return on_off("ACTIVITY ID", t.activity);
        case Setting::Record:
            return on_off("RECORD", t.record);
        case Setting::Emergency:
            return on_off("EMERGENCY ALT", t.emergency);
        case Setting::Format:
            return Choices{"ID FORMAT", {"AFS", "DECIMAL"}, t.decimal ? 2 : 1};
        case Setting::ICall:
            return Choices{"I-CALL",
                           {"ON", "OFF", "ONLY"},
                           t.icall == 1   ? 1
                           : t.icall == 2 ? 3
                                          : 2};
        case Setting::Delay:
            if (!s.family_785()) return on_off("DELAY", t.delay > 0);
            return Choices{"DELAY",
                           {"NONE", "1 SECOND", "2 SECONDS", "4 SECONDS", "INFINITE", "-2 SECONDS",
                            "-5 SECONDS", "-10 SECONDS"},
                           t.delay + 1};
        case Setting::None:
            break;
    }
    return {};
}

void choose(const Scanner& s, TrunkBankSettings& t, Setting setting, int v) {
    const Choices c = choices_of(s, t, setting);
    if (v < 1 || v > c.texts.size()) return;
    switch (setting) {
        case Setting::Status:
            t.status = v == 1;
            break;
        case Setting::EndCode:
            t.end_code = v == 1;
            break;
        case Setting::Activity:
            t.activity = v == 1;
            break;
        case Setting::Record:
            t.record = v == 1;
            break;
        case Setting::Emergency:
            t.emergency = v == 1;
            break;
        case Setting::Format:
            t.decimal = v == 2;
            break;
        case Setting::ICall:
            t.icall = v == 1 ? 1 : v == 2 ? 0 : 2;
            break;
        case Setting::Delay:
            t.delay = s.family_785() ? v - 1 : (v == 1 ? 2 : 0);
            break;
        case Setting::None:
            break;
    }
}

void show_lines(Scanner& s, const QByteArray& title, const QList<QByteArray>& lines) {
    s.display[0].set(title);
    for (int i = 1; i < 4; ++i) s.display[i].set(i - 1 < lines.size() ? lines[i - 1] : "");
}

void show_choices(Scanner& s, const Choices& c) {
    const QByteArray star(16, '*');
    const auto line = [&](int i, int choice) {
        if (choice < 1 || choice > c.texts.size()) {
            s.display[i].set({});
            return;
        }
        s.display[i].set(QByteArray::number(choice) + ":" + c.texts[choice - 1],
                         choice == c.chosen ? star : QByteArray());
    };
    s.display[0].set(c.title);
    if (c.texts.size() == 2) {
        s.display[1].set({});
        line(2, 1);
        line(3, 2);
    } else if (c.texts.size() == 3) {
        for (int i = 1; i <= 3; ++i) line(i, i);
    } else {
        for (int i = 1; i <= 3; ++i) line(i, c.chosen - 2 + i);
    }
}

void not_available(Scanner& s) {
    show_lines(s, "NOT AVAILABLE", {});
}

int bank_of_digit(int digit) {
    return digit == 0 ? 9 : digit - 1;
}

TrunkBankSettings& settings_of(Scanner& s, int bank) {
    return s.feature_state<TrunkMemory>().banks[bank].settings;
}

// A setting's screen: `setting_at` finds the setting from the walk's digits.
void add_setting_screen(QList<QByteArray> pattern,
                        std::function<Setting(const Scanner&, const MenuArgs&)> setting_at,
                        std::function<bool(const Scanner&)> applies = {}) {
    MenuScreen screen;
    screen.pattern = std::move(pattern);
    screen.applies = std::move(applies);
    screen.draw = [setting_at](Scanner& s, const MenuArgs& a) {
        const Setting setting = setting_at(s, a);
        if (setting == Setting::None) return not_available(s);
        show_choices(s, choices_of(s, settings_of(s, bank_of_digit(a[0])), setting));
    };
    screen.choose = [setting_at](Scanner& s, const MenuArgs& a, int digit) {
        const Setting setting = setting_at(s, a);
        if (setting != Setting::None)
            choose(s, settings_of(s, bank_of_digit(a[0])), setting, digit);
    };
    add_menu_screen(std::move(screen));
}

// The record choice of one trunk ID: "3", list digit, ".", entry digit,
// ENTER, "3" after the bank digit.
TrunkEntry& record_entry(Scanner& s, const MenuArgs& a) {
    return s.feature_state<TrunkMemory>().banks[bank_of_digit(a[0])].entries[bank_of_digit(a[1])]
                                                                            [a[2]];
}

QByteArray freq_text(const QByteArray& digits) {
    return digits.left(4) + "." + digits.mid(4);
}

QByteArray step_text(const QByteArray& digits) {
    return (QByteArray::number(digits.left(3).toInt()) + "." + digits.mid(3)).rightJustified(6);
}

void band_plan_screen(Scanner& s, int bank, int enters) {
    const int type = s.trunk_types[bank];
    if (type != 4 && type != 5) return not_available(s);
    QList<QPair<QByteArray, QByteArray>> screens = {
        {"TRUNK SYSTEM", ""}, {"BAND PLAN", ""}, {"CUSTOM PLAN", ""}};
    for (int c = 0; c < 3; ++c) {
        const BaseConfig& b = s.base_configs[bank][c];
        const QByteArray n = QByteArray::number(c + 1);
        screens.append({"BASE FREQ " + n, freq_text(b.freq)});
        if (c == 0 || b.freq != "00000000") {
            screens.append({"STEP " + n, step_text(b.step) + " KHZ"});
            screens.append({"OFFSET " + n, "OFS " + b.offset});
        }
        screens.append({"CONFIG " + n + " DONE", ""});
    }
    if (enters > screens.size()) return show_lines(s, "END OF PLAN", {});
    show_lines(s, screens[enters - 1].first, {screens[enters - 1].second});
}

constexpr int kMostEnters = 20;

void add_trunk_screens() {
    MenuScreen bank;
    bank.pattern = {"2", "2", "#"};
    bank.draw = [](Scanner& s, const MenuArgs& a) {
        show_lines(s, "BANK " + QByteArray::number(bank_of_digit(a[0]) + 1), {"TRUNK SETTINGS"});
    };
    add_menu_screen(bank);

    for (int digit : {0, 4, 5, 7, 8, 9}) {
        add_setting_screen({"2", "2", "#", QByteArray::number(digit)},
                           [digit](const Scanner& s, const MenuArgs& a) {
                               return item_setting(s, s.trunk_types[bank_of_digit(a[0])], digit);
                           });
    }
    for (int scrolls = 1; scrolls <= 2; ++scrolls) {
        QList<QByteArray> pattern = {"2", "2", "#"};
        for (int i = 0; i < scrolls; ++i) pattern << "UP";
        pattern << "E";
        add_setting_screen(
            pattern,
            [scrolls](const Scanner& s, const MenuArgs& a) {
                return scrolled_setting(s.trunk_types[bank_of_digit(a[0])], scrolls);
            },
            [](const Scanner& s) { return s.family_785(); });
    }

    MenuScreen record;
    record.pattern = {"2", "2", "#", "3", "#", "DOT", "#", "E", "3"};
    record.applies = [](const Scanner& s) { return s.family_785(); };
    record.draw = [](Scanner& s, const MenuArgs& a) {
        show_choices(s, Choices{"RECORD", {"ON", "OFF"}, record_entry(s, a).record ? 1 : 2});
    };
    record.choose = [](Scanner& s, const MenuArgs& a, int digit) {
        if (digit == 1 || digit == 2) record_entry(s, a).record = digit == 1;
    };
    add_menu_screen(record);

    for (int enters = 1; enters <= kMostEnters; ++enters) {
        MenuScreen plan;
        plan.pattern = {"2", "2", "#"};
        for (int i = 0; i < enters; ++i) plan.pattern << "E";
        plan.draw = [enters](Scanner& s, const MenuArgs& a) {
            band_plan_screen(s, bank_of_digit(a[0]), enters);
        };
        add_menu_screen(plan);
    }
}

}  // namespace

KYV_SIM_FEATURE(trunkmenu, ) {
    add_trunk_screens();
}

}  // namespace kyv::sim
