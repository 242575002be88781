// Bank data: bank tags ("TA B"), trunk types ("TB" reads, "TR" sets),
// priority channels ("PC") and the active scan and search banks ("SB",
// "CB").
#include "sim/commands.h"
#include "sim/scanner.h"

namespace kyv::sim {

namespace {

// The scanner's own number of each trunk type in "TR", as codes of a memory
// table (LT and EDACS SCT swap places).
const int kTrunkFromTr[] = {-1, 2, 1, 3, 4, 5, 6, 7, 9, 8};

QByteArray bank_letters(const QByteArray& letters) {
    QByteArray out;
    for (char c = 'A'; c <= 'J'; ++c)
        if (letters.contains(c)) out += c;
    return out;
}

Answer bank_tag(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 5);
    if (b < 0) return Answer::err();
    return tag_command(cmd, 6, s.bank_tags[b]);
}

Answer trunk_type_read(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 3);
    if (b < 0 || cmd.size() != 4) return Answer::err();
    return Answer::reply(cmd + " " + trunk_type_text(s.trunk_types[b]));
}

// "TR " letter " " scanner number; for UHF and VHF (4, 5) followed by a
// base configuration: frequency (eight digits), step (four), offset (three)
// and the configuration's number 1..3 (1 when left out).
Answer trunk_type_set(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 3);
    if (b < 0 || cmd.size() < 6 || cmd[4] != ' ') return Answer::err();
    const int number = cmd[5] - '0';
    if (number < 1 || number > 9) return Answer::err();
    if (cmd.size() > 6) {
        const QList<QByteArray> f = cmd.mid(7).split(' ');
        if (cmd[6] != ' ' || (number != 4 && number != 5) || f.size() < 3 || f.size() > 4 ||
            f[0].size() != 8 || !all_digits(f[0]) || f[1].size() != 4 || !all_digits(f[1]) ||
            f[2].size() != 3 || !all_digits(f[2]))
            return Answer::err();
        int n = 1;
        if (f.size() == 4) {
            if (f[3].size() != 1 || f[3][0] < '1' || f[3][0] > '3') return Answer::err();
            n = f[3][0] - '0';
        }
        s.base_configs[b][n - 1] = BaseConfig{f[0], f[1], f[2]};
    }
    s.trunk_types[b] = kTrunkFromTr[number];
    return Answer::ok();
}

Answer priority(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 3);
    if (b < 0) return Answer::err();
    if (cmd.size() == 4) {
        const int p = s.priority[b];
        return Answer::reply(cmd + (p == 1000 ? QByteArray("000") : three_digits(p)));
    }
    const QByteArray digits = cmd.mid(4);
    if (!all_digits(digits) || digits.size() > 4) return Answer::err();
    const int p = digits.toInt();
    if (p < 100 * b + 1 || p > 100 * b + 100) return Answer::err();
    s.priority[b] = p;
    return Answer::ok();
}

// "SB" / "CB" read, "SB " / "CB " followed by letters set.
Handler active_banks(QByteArray Scanner::*field) {
    return [field](Scanner& s, const QByteArray& cmd) {
        if (cmd.size() == 2) return Answer::reply(cmd.left(2) + " " + s.*field);
        if (cmd[2] != ' ') return Answer::pass();
        const QByteArray letters = bank_letters(cmd.mid(3));
        if (letters.size() != cmd.size() - 3) return Answer::err();
        s.*field = letters;
        return Answer::ok();
    };
}

}  // namespace

KYV_SIM_FEATURE(banks, f) {
    f.command("TA B ", bank_tag);
    f.command("TB ", trunk_type_read);
    f.command("TR ", trunk_type_set);
    f.command("PC ", priority);
    f.command("SB", active_banks(&Scanner::scan_banks));
    f.command("CB", active_banks(&Scanner::search_banks));
}

}  // namespace kyv::sim
