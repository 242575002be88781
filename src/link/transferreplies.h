// The readers of the scanner's replies during a transfer, as pure functions
// without a port or a window: the channel read cycle (a reply for each
// entry of `kChannelReads`, memory/channelfields.h) and the bank-level polls
// of the bank tags ("TA B") and trunk types ("TB").
//
// Replies are outside input: every reader looks for its marker and a fixed
// layout behind it and leaves a value as it was when the marker is missing.
// No text read from a reply ever carries a control character (the closing CR
// above all) into the tables; a tag carries only what a tag may hold
// (`storable_char`: no double quote, nothing beyond code 126), a blank
// standing in place of the rest.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

#include "memory/channelfields.h"

namespace kyv {

// One channel of the memory table: fields 0 .. kFieldCount - 1.
using ChannelFields = std::array<QString, kFieldCount>;

// Where channel `channel` lives in the memory table: bank 0..9 and slot
// 1..100 (channel 1000 is bank 9, slot 100); neither is ever negative.
struct ChannelPosition {
    int bank = 0;
    int slot = 0;
};
ChannelPosition channel_position(int channel);

// The channel as the transfer window shows it: three digits at least
// ("001", "042"), "1000" for channel 1000.
QString channel_display(int channel);

struct ChannelReply {
    // Lines for the download log rxdat.txt, in order.
    QStringList log;
    // An "MA" reply with the frequency "0000.0000": the read goes on with
    // "CS" alone.
    bool empty = false;
};

// The command of the channel read that asks for its reply `read`, for
// channel `channel`: "MA001", "RM", "DL", "BA C 001", "ST", "TA C 001", "CS"
// (the channel-field table's read commands); empty for `ChannelRead::None`.
QString channel_read_command(ChannelRead read, int channel);

// Reads `reply`, the channel read's reply `read` for channel `channel`, into
// `fields`; the family chooses where the " R" flag of an "MA" reply goes
// (the channel-field table's markers). The first log line is always "FD:",
// the read's number (`read_number`), bank, slot and the reply as received.
ChannelReply parse_channel_reply(const QString& reply, ChannelRead read, int channel,
                                 Family family, ChannelFields& fields);

// A tag or type text of a bank-level poll: the characters after `key` up to
// the first CR, at most 16, each character a tag cannot hold as a blank,
// right-trimmed. No value when `key` is not in `replies`.
std::optional<QString> bank_poll_text(const QString& replies, const QString& key);

// Where the text behind the first whole `key` in `replies` begins, or -1. A
// key is whole when its blank follows it, or the CR at once when the scanner
// leaves out the blank of an empty value ("TB A EDCS WIDE", "TB A " and "TB
// A" all answer "TB A"; "TB AB" and a reply cut off right after its key do
// not): behind the blank, or at the CR.
qsizetype keyed_at(const QString& replies, QStringView key);

// The text behind the first whole `key` in `replies`, read as a tag (up to
// the CR, at most 16 characters, each character a tag cannot hold as a
// blank, right-trimmed); no value without the key.
std::optional<QString> keyed_text(const QString& replies, QStringView key);

// The bank tags in the gathered "TA B" replies (banks 0..9), each from the
// first reply with its whole key ("TA B A"): a found tag is stored
// right-trimmed, "_" when empty, with every "," as ";"; a bank whose reply
// is missing has no value.
std::array<std::optional<QString>, 10> parse_bank_names(const QString& replies);

// The trunk type code ("0".."9") of the scanner's type text; a text that
// matches no rule comes back unchanged.
QString trunk_type_code(const QString& text);

// The trunk types in the gathered "TB" replies (banks 0..9), each from the
// first reply with its whole key ("TB A"), as codes; a bank whose reply is
// missing has no value.
std::array<std::optional<QString>, 10> parse_trunk_types(const QString& replies);

}  // namespace kyv
