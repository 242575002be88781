// The priority channel of each bank as the priority channels window checks,
// reads and sends it: bank b (0..9) is named to the scanner by its letter
// "A".."J" and its priority channel is one of its own channels, 100 x b + 1
// .. 100 x b + 100. "PC A" asks for bank 1's, "PC A005" sets it to channel 5
// (the commands and the reply: link/prioritywire.h).
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kyv {

class KeypadSession;

using PriorityBoxes = std::array<QString, 10>;

// A box brought into its bank's range ("0", an empty or non-numeric text and
// any channel of another bank become the bank's first channel) and into the
// form "000" ("1" gives "001", "1000" stays "1000"). For a value that came
// from the table or the scanner: a value the user typed outside the bank is
// refused (`priority_refusal`), never replaced.
QString check_priority_box(int bank, const QString& text);
// Why a channel typed for bank `bank` cannot be its priority channel, naming
// the channels it can be; none when it is one of the bank's own.
std::optional<QString> priority_refusal(int bank, const QString& text);
// The box's text for the channel a reply to the query of `bank` names
// (link/prioritywire.h `parse_priority_reply`): three digits, "1000" for
// channel 1000; no value for a reply that names none of the bank's
// channels.
std::optional<QString> priority_from_reply(const QString& reply, int bank);

// Read, on the session's running script, once the scanner on the line has
// named its model: "PC " + letter for each bank, its reply awaited, the next
// query 0.1 s after it at the least; a bank whose reply holds no channel
// keeps its box, and the end of the script names it. STOP ends the read
// between two banks.
void read_priority_channels(KeypadSession& session, PriorityBoxes& boxes);
// Send, likewise: the checked boxes, each answered, 0.2 s apart at the
// least.
void send_priority_channels(KeypadSession& session, PriorityBoxes& boxes);

}  // namespace kyv
