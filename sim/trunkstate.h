// What the simulated scanner keeps of its trunk banks besides the trunk type
// and base configurations (sim/scanner.h): the scan lists of trunk IDs with
// their tags and flags, and each bank's trunk settings and fleet map. The
// trunk ID commands (sim/cmd_trunkids.cpp), the bank commands
// (sim/cmd_trunkbank.cpp) and the trunk menu (sim/cmd_trunkmenu.cpp) share
// it as a feature state of the `Scanner`.
#pragma once

#include <QByteArray>
#include <array>

namespace kyv::sim {

struct TrunkEntry {
    QByteArray id;   // at most six characters; empty: no ID
    QByteArray tag;  // at most 16 characters
    bool beep = false;
    bool record = false;
};

struct TrunkBankSettings {
    bool status = false;    // status bit (Motorola)
    bool end_code = false;  // detect (Motorola)
    bool activity = false;
    bool record = false;
    bool emergency = false;  // EDACS
    bool decimal = false;    // EDACS ID format: decimal, else AFS
    int icall = 0;           // 0 off, 1 on, 2 only
    int delay = 0;           // 0 none, 1 1 s, 2 2 s, 3 4 s, 4 infinite, 5 -2 s, 6 -5 s, 7 -10 s
    int control = 0;         // 0 off, 1..4 plan (on for a Type 2 900 MHz bank)
    std::array<QByteArray, 8> fleet{"00", "00", "00", "00", "00", "00", "00", "00"};
};

struct TrunkBank {
    std::array<QByteArray, 10> list_tags;
    // [list][entry digit], digit 0 being the tenth entry.
    std::array<std::array<TrunkEntry, 10>, 10> entries;
    TrunkBankSettings settings;
};

struct TrunkMemory {
    std::array<TrunkBank, 10> banks;
};

}  // namespace kyv::sim
