// The priority channel of a bank on the wire, the one builder and the one
// reader of its commands: the transfer window's channel read (a single
// bank's at its start, every bank's at its end), the end of its upload and
// the priority channels window all use them.
//
// Bank b (0..9) is named by its letter "A".."J". "PC A" asks for bank 1's
// priority channel; "PC A" followed by the channel sets it, the channel
// written as the caller has it ("PC A5" at the end of an upload, "PC A005"
// from the window's box).
#pragma once

#include <QString>
#include <optional>

namespace kyv {

// "PC " and the bank's letter: the query.
QString priority_query(int bank);
// The query followed by `channel` as it stands: the command that sets it.
QString priority_command(int bank, const QString& channel);

// The channel a reply to the query of `bank` names: the reply must begin
// with the query; the characters behind it, up to three, are the channel's
// digits ("000" is channel 1000, as the scanner writes it), and the channel
// must be one of the bank's own, 100 x bank + 1 .. 100 x bank + 100. No
// value for any other reply: the caller keeps what it holds and names it.
std::optional<int> parse_priority_reply(const QString& reply, int bank);

}  // namespace kyv
