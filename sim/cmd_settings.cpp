// The scanner's general settings: the system options of menu 3 ("KEY11",
// "3", the item, for the dimmer a sub-item; a digit chooses), the fifteen
// FIPS county codes ("FP 01" reads slot 1, "FP 01 012345" sets it, "FP 01 0"
// empties it) and the full reset "AC", which clears the whole memory. The
// BC785D and BC796D have no dimmer items.
#include "sim/commands.h"
#include "sim/keypad.h"
#include "sim/menus.h"
#include "sim/scanner.h"

namespace kyv::sim {

namespace {

SystemOptions& options(Scanner& s) {
    return s.feature_state<SystemOptions>();
}

struct Option {
    QList<QByteArray> path;  // after "3"
    const char* title;
    QList<QByteArray> entries;
    int SystemOptions::*field;
    bool dimmer;
};

void add_option_screens() {
    const QList<QByteArray> on_off{"1:ON", "2:OFF"};
    const Option all[] = {
        {{"1", "1"}, " DIMMER LIGHT", {" 1:HIGH", " 2:MEDIUM"}, &SystemOptions::dimmer_light, true},
        {{"1", "2"},
         " DIMMER TIME",
         {" 1:15SECONDS", " 2:INFINITE"},
         &SystemOptions::dimmer_time,
         true},
        {{"2"}, " SCREEN MASK", on_off, &SystemOptions::screen_mask, false},
        {{"3"}, " KEY BEEP", on_off, &SystemOptions::key_beep, false},
        {{"4"}, " ENTER LOCK", on_off, &SystemOptions::enter_lock, false},
        {{"6"}, " CLONE", {"MASTER", "SLAVE"}, &SystemOptions::clone, false},
        {{"7"}, " DATA SKIP", on_off, &SystemOptions::data_skip, false},
        {{"8"},
         " SQ MODE",
         {" 1:CSQ", " 2:TONE SQ", " 3:TONE SEARCH"},
         &SystemOptions::sq_mode,
         false},
        {{"0"}, " DIGITAL CARD", {" 1:ENABLE", " 2:DISABLE"}, &SystemOptions::digital_card, false},
    };
    for (const Option& o : all) {
        ChoiceList list;
        list.kind = MenuState::Kind::Main;
        list.pattern = QList<QByteArray>{"3"} + o.path;
        if (o.dimmer) list.applies = [](const Scanner& s) { return !s.family_785(); };
        list.title = o.title;
        list.entries = fixed_entries(o.entries);
        const auto field = o.field;
        list.chosen = [field](Scanner& s, const MenuArgs&) { return options(s).*field; };
        list.set = [field](Scanner& s, const MenuArgs&, int k) { options(s).*field = k; };
        add_menu_screen(choice_list(list));
    }
}

// "FP nn" reads slot nn, "FP nn " and six digits sets it, "FP nn 0" empties
// it.
Answer fips(Scanner& s, const QByteArray& cmd) {
    const QByteArray slot_text = cmd.mid(3, 2);
    if (cmd.size() < 5 || !all_digits(slot_text)) return Answer::err();
    const int slot = slot_text.toInt();
    if (slot < 1 || slot > 15) return Answer::err();
    QByteArray& code = s.feature_state<FipsCodes>().codes[slot - 1];
    if (cmd.size() == 5) {
        return Answer::reply("FIPS " + slot_text + " " +
                             (code.isEmpty() ? QByteArray("------") : code));
    }
    const QByteArray value = cmd.mid(6);
    if (cmd[5] != ' ') return Answer::err();
    if (value == "0") {
        code.clear();
        return Answer::ok();
    }
    if (value.size() != 6 || !all_digits(value)) return Answer::err();
    code = value;
    return Answer::ok();
}

Answer clear_all(Scanner& s, const QByteArray& cmd) {
    if (cmd != "AC") return Answer::pass();
    s.clear();
    return Answer::ok();
}

void sample(Scanner& s) {
    FipsCodes& f = s.feature_state<FipsCodes>();
    f.codes[0] = "006037";
    f.codes[1] = "006059";
    f.codes[4] = "048201";
    SystemOptions& o = options(s);
    o.key_beep = 1;
    o.sq_mode = 2;
}

}  // namespace

KYV_SIM_FEATURE(settings, f) {
    f.command("FP ", fips);
    f.command("AC", clear_all);
    f.on_sample(sample);
    add_option_screens();
}

}  // namespace kyv::sim
