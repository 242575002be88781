// Trunk ID lists: scan-list tags ("TA L A B" reads, "TA L A B " + tag
// writes), IDs ("TG A B3" reads, "------" for an entry without ID;
// "TG A B3 " + ID writes, "TG A B3 0" deletes), ID tags ("TA I A B3") and
// beep alerts ("BA I A B3" reads "BAN I A B3" or "BAF I A B3"; those two
// write it).
#include "sim/commands.h"
#include "sim/scanner.h"
#include "sim/trunkstate.h"

namespace kyv::sim {

namespace {

struct Entry {
    int bank;
    int list;
    int digit;
};

// Bank letter at `at`, list letter at `at` + 2 and entry digit at `at` + 3.
std::optional<Entry> entry_at(const QByteArray& cmd, qsizetype at) {
    const int b = bank_at(cmd, at);
    const int l = bank_at(cmd, at + 2);
    if (b < 0 || l < 0 || cmd.size() < at + 4 || cmd[at + 1] != ' ') return std::nullopt;
    const char d = cmd[at + 3];
    if (d < '0' || d > '9') return std::nullopt;
    return Entry{b, l, d - '0'};
}

TrunkEntry& entry_of(Scanner& s, const Entry& e) {
    return s.feature_state<TrunkMemory>().banks[e.bank].entries[e.list][e.digit];
}

Answer list_tag(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 5);
    const int l = bank_at(cmd, 7);
    if (b < 0 || l < 0 || cmd[6] != ' ') return Answer::err();
    return tag_command(cmd, 8, s.feature_state<TrunkMemory>().banks[b].list_tags[l]);
}

Answer trunk_id(Scanner& s, const QByteArray& cmd) {
    const auto e = entry_at(cmd, 3);
    if (!e) return Answer::err();
    TrunkEntry& entry = entry_of(s, *e);
    if (cmd.size() == 7)
        return Answer::reply(cmd + " " + (entry.id.isEmpty() ? "------" : entry.id));
    const QByteArray id = cmd.mid(8);
    if (cmd[7] != ' ' || id.isEmpty() || id.size() > 6) return Answer::err();
    if (id == "0")
        entry = TrunkEntry{};
    else
        entry.id = id;
    return Answer::ok();
}

Answer id_tag(Scanner& s, const QByteArray& cmd) {
    const auto e = entry_at(cmd, 5);
    if (!e) return Answer::err();
    return tag_command(cmd, 9, entry_of(s, *e).tag);
}

Answer beep_read(Scanner& s, const QByteArray& cmd) {
    const auto e = entry_at(cmd, 5);
    if (!e || cmd.size() != 9) return Answer::err();
    return Answer::reply(QByteArray("BA") + on_off(entry_of(s, *e).beep) + cmd.mid(2));
}

Answer beep_write(Scanner& s, const QByteArray& cmd) {
    const auto e = entry_at(cmd, 6);
    if (!e || cmd.size() != 10) return Answer::err();
    entry_of(s, *e).beep = cmd[2] == 'N';
    return Answer::ok();
}

// A few IDs in every bank, in the notation of its trunk type: entries 1..3
// of list A, the tenth entry of list B, entry 9 of list J; tags on some of
// them, beep alerts and record flags varied, two list tags per bank.
void sample(Scanner& s) {
    TrunkMemory& m = s.feature_state<TrunkMemory>();
    for (int b = 0; b < 10; ++b) {
        TrunkBank& bank = m.banks[b];
        bank.list_tags[0] = "LIST A" + QByteArray::number(b + 1);
        bank.list_tags[1] = "DISPATCH";
        const auto id = [&](int n) -> QByteArray {
            switch (s.trunk_types[b]) {
                case 2:
                    return QByteArray::number(100 + n) + "-" + QByteArray::number(10 + b);
                case 6:
                case 7:
                case 9:
                    return "0" + QByteArray::number(b) + "-" + QByteArray::number(10 + n) + "1";
                case 8:
                    // Area 1, a home repeater of 01..20, a user of 000..254.
                    return "1" + QByteArray::number(10 + b) + QByteArray::number(210 + n);
                default:
                    return QByteArray::number(1000 * (b + 1) + n).rightJustified(6, '0');
            }
        };
        const Entry where[] = {{b, 0, 1}, {b, 0, 2}, {b, 0, 3}, {b, 1, 0}, {b, 9, 9}};
        int n = 0;
        for (const Entry& e : where) {
            TrunkEntry& entry = bank.entries[e.list][e.digit];
            entry.id = id(n);
            entry.tag =
                n % 2 == 0 ? "TALK " + QByteArray::number(b) + QByteArray::number(n) : QByteArray();
            entry.beep = (b + n) % 2 == 0;
            entry.record = (b + n) % 3 == 0;
            ++n;
        }
    }
}

}  // namespace

KYV_SIM_FEATURE(trunkids, f) {
    f.command("TA L ", list_tag);
    f.command("TG ", trunk_id);
    f.command("TA I ", id_tag);
    f.command("BA I ", beep_read);
    f.command("BAN I ", beep_write);
    f.command("BAF I ", beep_write);
    f.on_sample(sample);
}

}  // namespace kyv::sim
