// The ten search banks A..J: their limits ("LL", "LU": "LL A" reads, "LL"
// with eight digits and the letter sets), their tags ("TA S"), and the
// search-bank menu ("KEY09H", the bank digit 1..9 or 0 for J, then the item:
// 2 step, 3 mode, 4 tag), whose step and mode lists take a digit as the new
// choice. The step menu differs by model: the BC296D and BC796D add 6.25 kHz,
// the UBC3300 6.25 and 20 kHz.
#include "sim/commands.h"
#include "sim/keypad.h"
#include "sim/menus.h"
#include "sim/scanner.h"

namespace kyv::sim {

namespace {

SearchBanks& banks(Scanner& s) {
    return s.feature_state<SearchBanks>();
}

int bank_of_digit(int digit) {
    return digit == 0 ? 9 : digit - 1;
}

// Eight digits of a frequency the scanner holds, or none ("00000000").
bool valid_limit(const QByteArray& digits) {
    return holds_frequency(digits);
}

// "LL A" reads, "LL01455000 A" sets (the same for "LU").
Handler limit(QByteArray SearchBank::*field) {
    return [field](Scanner& s, const QByteArray& cmd) {
        if (cmd.size() == 4 && cmd[2] == ' ') {
            const int b = bank_at(cmd, 3);
            if (b < 0) return Answer::err();
            return Answer::reply(cmd.left(2) + banks(s).banks[b].*field);
        }
        if (cmd.size() != 12 || cmd[10] != ' ') return Answer::err();
        const int b = bank_at(cmd, 11);
        const QByteArray digits = cmd.mid(2, 8);
        if (b < 0 || !valid_limit(digits)) return Answer::err();
        banks(s).banks[b].*field = digits;
        return Answer::ok();
    };
}

// "TA S A" reads, "TA S A " and the tag sets.
Answer search_tag(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 5);
    if (b < 0) return Answer::err();
    return tag_command(cmd, 6, banks(s).banks[b].tag);
}

void draw_tag(Scanner& s, const MenuArgs& args) {
    const SearchBank& bank = banks(s).banks[bank_of_digit(args[0])];
    s.display[0].set(" ALPHA TAG", QByteArray(16, '*'));
    s.display[1].set({});
    s.display[2].set(bank.tag);
    s.display[3].set({});
}

int& bank_field(Scanner& s, const MenuArgs& a, int SearchBank::*field) {
    return banks(s).banks[bank_of_digit(a[0])].*field;
}

void add_search_screens() {
    ChoiceList mode;
    mode.kind = MenuState::Kind::SearchBank;
    mode.pattern = {"#", "3"};
    mode.title = " SEARCH MODE";
    mode.entries = fixed_entries(numbered({"AM", "FM", "WFM", "NFM", "AUTO"}));
    mode.chosen = [](Scanner& s, const MenuArgs& a) { return bank_field(s, a, &SearchBank::mode); };
    mode.set = [](Scanner& s, const MenuArgs& a, int k) {
        bank_field(s, a, &SearchBank::mode) = k;
    };
    add_menu_screen(choice_list(mode));

    ChoiceList step = mode;
    step.pattern = {"#", "2"};
    step.title = " SEARCH STEP";
    step.entries = [](const Scanner& s) { return numbered(search_step_labels(s)); };
    step.chosen = [](Scanner& s, const MenuArgs& a) { return bank_field(s, a, &SearchBank::step); };
    step.set = [](Scanner& s, const MenuArgs& a, int k) {
        bank_field(s, a, &SearchBank::step) = k;
    };
    add_menu_screen(choice_list(step));

    MenuScreen tag;
    tag.kind = MenuState::Kind::SearchBank;
    tag.pattern = {"#", "4"};
    tag.draw = draw_tag;
    add_menu_screen(tag);
}

void sample(Scanner& s) {
    SearchBanks& b = banks(s);
    b.banks[0] = {"01180000", "01369750", "AIR BAND", 0, 2};
    b.banks[1] = {"01440000", "01460000", "2M HAM", 3, 1};
    b.banks[2] = {"04600000", "04700000", "UHF BUSINESS", 1, 3};
}

}  // namespace

QList<QByteArray> search_step_labels(const Scanner& s) {
    // The entries of the step menu in their order, each with the step code
    // it stands for: a model's menu shows those of the steps it holds.
    static constexpr struct {
        int step;
        const char* label;
    } kStepMenu[] = {
        {0, "5KHz"},  {8, "6.25KHz"}, {1, "7.5KHz"}, {2, "10KHz"},  {3, "12.5KHz"},
        {9, "20KHz"}, {4, "25KHz"},   {5, "50KHz"},  {6, "100KHz"}, {7, "AUTO"},
    };
    QList<QByteArray> labels;
    for (const auto& entry : kStepMenu) {
        if (holds_step(s.model(), entry.step)) labels << entry.label;
    }
    return labels;
}

KYV_SIM_FEATURE(search, f) {
    f.command("LL", limit(&SearchBank::lower));
    f.command("LU", limit(&SearchBank::upper));
    f.command("TA S ", search_tag);
    f.on_sample(sample);
    add_search_screens();
}

}  // namespace kyv::sim
