// Trunk bank commands: "TBN A" and "TBNA" (answered "OK"), the control
// channel ("TC A" reads "TCF A", "TCN A" or "TCN A P3"; "TCF A", "TCN A" and
// "TCN A P1".."P4" write it) and the fleet map blocks of Motorola Type I banks
// ("FB A 0" reads "FB A 0 11"; "FB A 0 11" writes, and a block code that
// covers more blocks, 12 a pair, 13 four, 14 all eight, is copied into the
// blocks it covers).
#include "sim/commands.h"
#include "sim/scanner.h"
#include "sim/trunkstate.h"

namespace kyv::sim {

namespace {

TrunkBankSettings& settings_of(Scanner& s, int bank) {
    return s.feature_state<TrunkMemory>().banks[bank].settings;
}

// "TBN A" or "TBNA".
Answer tbn(Scanner&, const QByteArray& cmd) {
    const bool spaced = cmd.size() == 5 && cmd[3] == ' ';
    if (!(spaced || cmd.size() == 4) || bank_at(cmd, spaced ? 4 : 3) < 0) return Answer::err();
    return Answer::ok();
}

Answer control_read(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 3);
    if (b < 0 || cmd.size() != 4) return Answer::err();
    const int control = settings_of(s, b).control;
    if (control == 0) return Answer::reply("TCF " + cmd.mid(3));
    if (s.trunk_types[b] == 3) return Answer::reply("TCN " + cmd.mid(3));
    return Answer::reply("TCN " + cmd.mid(3) + " P" + QByteArray::number(control));
}

Answer control_write(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 4);
    if (b < 0) return Answer::err();
    int& control = settings_of(s, b).control;
    if (cmd.startsWith("TCF")) {
        if (cmd.size() != 5) return Answer::err();
        control = 0;
        return Answer::ok();
    }
    if (cmd.size() == 5) {
        control = 1;
        return Answer::ok();
    }
    if (cmd.size() != 8 || cmd.mid(5, 2) != " P" || cmd[7] < '1' || cmd[7] > '4')
        return Answer::err();
    control = cmd[7] - '0';
    return Answer::ok();
}

Answer fleet_block(Scanner& s, const QByteArray& cmd) {
    const int b = bank_at(cmd, 3);
    if (b < 0 || cmd.size() < 6 || cmd[4] != ' ' || cmd[5] < '0' || cmd[5] > '7')
        return Answer::err();
    const int block = cmd[5] - '0';
    auto& fleet = settings_of(s, b).fleet;
    if (cmd.size() == 6) return Answer::reply(cmd + " " + fleet[block]);
    const QByteArray code = cmd.mid(7);
    if (cmd[6] != ' ' || code.size() != 2 || !all_digits(code) || code.toInt() > 14)
        return Answer::err();
    int covers = 1;
    if (code == "12" && block % 2 == 0) covers = 2;
    if (code == "13" && block % 4 == 0) covers = 4;
    if (code == "14" && block == 0) covers = 8;
    for (int i = block; i < block + covers; ++i) fleet[i] = code;
    return Answer::ok();
}

// Settings varied over the banks; bank C (Motorola Type I in the sample)
// holds preset fleet map 3, banks E and F (UHF, VHF) two base
// configurations each.
void sample(Scanner& s) {
    for (int b = 0; b < 10; ++b) {
        TrunkBankSettings& t = settings_of(s, b);
        t.status = b % 2 == 1;
        t.end_code = b % 3 == 0;
        t.activity = b % 2 == 0;
        t.record = b % 3 == 1;
        t.emergency = b % 2 == 1;
        t.decimal = b % 2 == 0;
        t.icall = b % 3;
        t.delay = b % 8;
        t.control = s.trunk_types[b] == 3 ? 1 : b % 5;
    }
    settings_of(s, 2).fleet = {"04", "04", "04", "04", "04", "04", "12", "12"};
    s.base_configs[4][0] = BaseConfig{"04060000", "0125", "380"};
    s.base_configs[4][1] = BaseConfig{"04500000", "0250", "400"};
    s.base_configs[5][0] = BaseConfig{"01360000", "0125", "381"};
    s.base_configs[5][2] = BaseConfig{"01500000", "0050", "390"};
}

}  // namespace

KYV_SIM_FEATURE(trunkbank, f) {
    f.command("TBN", tbn);
    f.command("TC ", control_read);
    f.command("TCF ", control_write);
    f.command("TCN ", control_write);
    f.command("FB ", fleet_block);
    f.on_sample(sample);
}

}  // namespace kyv::sim
