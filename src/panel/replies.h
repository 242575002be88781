// The control panel's questions to the scanner and the reading of the
// answers: the order of the poll commands, when an answer is complete, and
// what each kind of answer says.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "platform/numbers.h"

namespace kyv::panel {

struct LcdState;

// The poll states: the command whose answer is awaited.
namespace poll {
inline constexpr i16 kTb = 0;
inline constexpr i16 kLcd = 1;
inline constexpr i16 kSt = 2;
inline constexpr i16 kSg = 3;
inline constexpr i16 kSq4 = 4;
inline constexpr i16 kMd = 5;
inline constexpr i16 kRm = 6;
inline constexpr i16 kAt = 7;
inline constexpr i16 kIs = 8;
inline constexpr i16 kSb = 9;
inline constexpr i16 kSq10 = 10;
inline constexpr i16 kSq11 = 11;
inline constexpr i16 kCb = 12;
}  // namespace poll

struct PollStep {
    const char* command;
    i16 next_state;
};

// The command to write after the answer awaited in `state` and the state it
// leads to: the long cycle of thirteen commands while the scanner stands
// still, "LCD", "MD", "TB" while it scans.
PollStep next_poll(i16 state, bool scanning);

// Takes the scanner's "OK" lines out of `buffer`: they answer the key and
// set commands written between two polls, never a poll, and one that came
// in while a poll was awaited would be taken for that poll's answer.
void drop_key_answers(QString& buffer);

// An answer is complete when it ends in CR; the display answer only when it
// also holds its fourth row.
bool reply_complete(const QString& buffer, i16 state);

// The display shows the scanner scanning or searching.
bool scanning_display(const LcdState& s);

// Signal level from characters 2..4 of the "SG" answer.
i16 signal_level(const QString& reply);

// The mode number of an "MD" answer: characters 3 and 4, or "Menu".
QString mode_from_reply(const QString& reply);

// The modulation an "RM" answer names, or nothing (the label keeps its text).
std::optional<QString> modulation_from_reply(const QString& reply);

// The ATT lamp after an "AT" answer, or nothing.
std::optional<bool> attenuator_from_reply(const QString& reply);

// The ten active flags of an "IS", "SB" or "CB" answer (`command`), or
// nothing when the answer does not hold the command's letters.
std::optional<std::array<bool, 10>> active_from_reply(const QString& reply, const QString& command);

// The trunk bank after a "TB" answer, or nothing (it keeps its value).
std::optional<i16> trunk_bank_from_reply(const QString& reply, i16 trunk_display);

// The busy lamp after an "SQ" answer.
bool squelch_lamp(const QString& reply, i16 trunk_display, i16 id_valid,
                  const QString& mode_number);

}  // namespace kyv::panel
