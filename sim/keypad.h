// What the scanner keeps of the settings that the keypad tools and the
// search transfer reach: the ten search banks (limits by "LL" / "LU", tags
// by "TA S", mode and step in the search-bank menu), the system options of
// menu 3 and the fifteen FIPS county codes ("FP"). Each is a feature state
// of the scanner (`Scanner::feature_state<T>()`), so "AC" and `clear()` drop
// it; tests read and set it the same way.
#pragma once

#include <QByteArray>
#include <QList>
#include <array>

namespace kyv::sim {

class Scanner;

struct SearchBank {
    QByteArray lower = "00000000";  // eight digits, MHz x 10000
    QByteArray upper = "00000000";
    QByteArray tag;  // at most 16 characters
    int mode = 1;    // index in the mode menu: 0 AM, 1 FM, 2 WFM, 3 NFM, 4 AUTO
    int step = 0;    // index in the model's step menu (`search_step_labels`)
};
struct SearchBanks {
    std::array<SearchBank, 10> banks;  // A..J
};

// The step menu of a search bank on `s`'s model, in menu order ("5KHz",
// "6.25KHz", ...): entry k is keyed with the digit k + 1 (the tenth with 0).
QList<QByteArray> search_step_labels(const Scanner& s);

// The system options of menu 3, each the index of its chosen entry.
struct SystemOptions {
    int dimmer_light = 0;  // 0 HIGH, 1 MEDIUM (BC250D, BC296D, UBC3300)
    int dimmer_time = 0;   // 0 15SECONDS, 1 INFINITE (BC250D, BC296D, UBC3300)
    int screen_mask = 1;   // 0 ON, 1 OFF
    int key_beep = 0;
    int enter_lock = 1;
    int data_skip = 1;
    int sq_mode = 0;       // 0 CSQ, 1 TONE SQ, 2 TONE SEARCH
    int clone = 0;         // 0 MASTER, 1 SLAVE
    int digital_card = 1;  // 0 ENABLE, 1 DISABLE
};

struct FipsCodes {
    std::array<QByteArray, 15> codes;  // slots 1..15: six digits, empty for none
};

}  // namespace kyv::sim
