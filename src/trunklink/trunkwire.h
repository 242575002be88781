// The scanner's commands and replies of the trunk and search transfer, as
// pure functions without a port: how banks, scan lists and entries are
// named, the command texts (blanks matter: "TA L A B " + tag, "TBN A" before
// a type change and "TBNA" after it, "TR A 4 04160000 0125 381 1"), and the
// readers of the replies and display texts.
//
// Addressing. Bank b (0..9) is the letter "A" + b in text commands and the
// menu digit b + 1 (0 for bank 9) in key walks; scan list l likewise; the
// entries of a list are the digits "1".."9" and "0", the tenth entry. Entry
// digit d of list l is slot 10 l + d of `trunk_id_table`. An entry index n
// (0..999) stands for bank n / 100, list (n % 100) / 10 and digit n % 10.
//
// Replies are outside input. Every reader looks for its marker and a fixed
// layout behind it and gives no value when the marker is missing, so that
// the caller leaves the table as it was. Text read into the tables that the
// memory file keeps (list tags, ID tags, search tags) never carries a
// character a tag cannot hold (`storable_char`: a control character, a double
// quote, one beyond code 126; a blank stands in its place).
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "link/protocol.h"

namespace kyv {

// ---- addressing

// "A".."J" for lists 0..9 (the same letters as the banks); lists are keyed
// in menu walks by link/protocol.h `menu_digit`, as banks are.
QString list_letter(int list);

struct EntryAddress {
    int bank = 0;
    int list = 0;
    int digit = 0;  // 0 is the tenth entry
    int slot() const { return 10 * list + digit; }
};
EntryAddress entry_address(int index);
// "A B3": bank letter, blank, list letter, entry digit.
QString entry_key(const EntryAddress& e);

// ---- trunk ID commands

// Scan-list tags: "TA L A B" reads, "TA L A B " + tag writes (an empty tag
// as one blank, so the command ends in two blanks).
QString list_tag_query(int bank, int list);
QString list_tag_command(int bank, int list, const QString& tag);
// The opening queries of the list-tag and ID polls and of the ID-tag loop:
// link/protocol.h `kListTagOpening`, `kIdOpening`.
// IDs: "TG A B3" reads, "TG A B3 " + ID writes, "TG A B3 0" deletes.
QString id_query(const EntryAddress& e);
QString id_command(const EntryAddress& e, const QString& id);
// The ID as a bank of trunk type `type_code` sends it: an EDACS (Wide or
// Narrow) AFS ID ending in "----" as its first three characters ("05----"
// as "05-"), one of six characters ending in "-" as its first five ("05-15-"
// as "05-15"); every other ID as it is.
QString wire_id(const QString& type_code, const QString& id);
// The ID `wire` the scanner reports for an entry of a bank of trunk type
// `type_code` as the table keeps it: the table's own ID `old` when it is the
// same ID (it goes out as `wire`: "05----" or "05-15-" stay as typed), else
// the scanner's in the form the ID editor takes (an EDACS agency alone,
// "05-", as "05----").
QString table_id(const QString& type_code, const QString& wire, const QString& old);
QString id_delete_command(const EntryAddress& e);
// "TG A A0": the opening command of each bank of the upload.
QString bank_opening_query(int bank);
// ID tags: "TA I A B3" reads, "TA I A B3 " + tag writes.
QString id_tag_query(const EntryAddress& e);
QString id_tag_command(const EntryAddress& e, const QString& tag);
// Beep alert: "BA I A B3" reads, "BAN I A B3" / "BAF I A B3" writes.
QString beep_query(const EntryAddress& e);
QString beep_command(const EntryAddress& e, bool on);

// ---- trunk type and bank commands

// The scanner's number of a trunk type code 1..9 in "TR" (2, 1, 3, 4, 5, 6,
// 7, 9, 8); no value for any other code.
std::optional<int> scanner_type_number(int type);
// The type change of the trunk ID upload: "TR A 2", and for the UHF and VHF
// types one fixed base configuration ("TR A 4 04160000 0125 381",
// "TR A 5 01360000 0125 381"); no value for code 0 or a code outside 1..9.
std::optional<QString> type_change_command(int bank, int type);
// The type command of the bank settings upload for codes 1..3 and 6..9:
// "TR A 2".
QString type_command(int bank, int type);
// One base configuration n (1..3) of a UHF ("4") or VHF ("5") bank from
// the stored texts, the frequency already padded to "0000.0000":
// "TR A 4 04160000 0125 381 1". A configuration the table holds empty (the
// frequency "0000.0000") is sent in the form the scanner takes for an empty
// one, whatever its step and offset hold: "TR A 4 00000000 0000 000 " + n
// (and "TR A 5 ..." for a VHF bank).
QString base_config_command(int bank, const QString& type, int n, const QString& freq,
                            const QString& step, const QString& offset);
// "TBN A" before the type commands, "TBNA" after them.
QString tbn_query(int bank);
QString tbn_command(int bank);
// Control channel: "TC A" reads; "TCF A" off, "TCN A P3" plan 3, "TCN A" on.
QString control_query(int bank);
QString control_off_command(int bank);
QString control_plan_command(int bank, const QString& plan);
QString control_on_command(int bank);
// Fleet map blocks: "FB A 0" reads, "FB A 0 11" writes.
QString fleet_query(int bank, int block);
QString fleet_command(int bank, int block, const QString& code);

// ---- key walks

// Digits are keyed with link/protocol.h `digit_key_command` ("KEY02 3").
inline constexpr const char* kMenuKey = "KEY11";
inline constexpr const char* kEnterKey = "KEY04";
inline constexpr const char* kScrollKey = "KEY07";
inline constexpr const char* kDotKey = "KEY03";
inline constexpr const char* kSearchMenuKey = "KEY09H";
// The eleven keys that reach the record choice of a trunk ID on the
// BC785D / BC796D: "KEY09", "KEY11", "KEY02 2", "KEY02 2", bank digit,
// "KEY02 3", list digit, "KEY03", entry digit, "KEY04", "KEY02 3".
std::array<QString, 11> record_path(const EntryAddress& e);

// ---- replies of the trunk ID polls

// A reply is known by its whole key: the key followed by its blank, or by
// the CR at once when the scanner leaves out the blank of an empty value
// ("TA I A B3 TALK", "TA I A B3 " and "TA I A B3" all answer "TA I A B3";
// "TA I A B30" and a reply cut off right after its key do not). Tags are
// read as the bank tags are (link/transferreplies.h `keyed_text`).

// The list tags in the gathered "TA L" replies: for each bank and list the
// tag of the first "TA L A B" reply ("-" when empty); no value when the key
// is missing.
using ListTagReplies = std::array<std::array<std::optional<QString>, 10>, 10>;
ListTagReplies parse_list_tags(const QString& replies);

// The IDs in the gathered "TG" replies, by bank and slot: the six characters
// behind the key "TG A B3", cut at a CR and right-trimmed; "------" and an
// empty field are an entry without ID (""). No value when the key is
// missing.
using IdReplies = std::array<std::array<std::optional<QString>, 100>, 10>;
IdReplies parse_trunk_ids(const QString& replies);

// The ID tag in a "TA I" reply of entry `e` ("--" when empty); no value when
// the reply lacks its key or its CR.
std::optional<QString> parse_id_tag(const QString& reply, const EntryAddress& e);
// The beep alert in the "BA I" replies of entry `e`: the newest whole line
// "BAN I A B3" gives "1", "BAF I A B3" "0" (also without the key); no value
// without such a line (another entry's reply, a text that merely holds
// "BAN", a line whose CR has not come).
std::optional<QString> parse_beep(const QString& reply, const EntryAddress& e);
// The record choice of a trunk ID's display: "1" when "[1:ON ... ][*****"
// shows, else "0" when "[2:OFF ... ][*****" shows; no value when neither.
std::optional<QString> parse_record_choice(const QString& display);

// ---- display reads

// The chosen entry of a menu: link/protocol.h `chosen_choice`.
// The kinds of display read: line 3, the whole display, line 4.
enum class DisplayKind { Line3 = 1, Whole = 2, Line4 = 3 };
// The command of a display kind: "LCD3", "LCD", "LCD4".
QString display_command(DisplayKind kind);
// The text a display read keeps, from the newest display in `reply`: for the
// one-line kinds the 27 characters from the line's "[" ("[", 16 text
// characters, "][", 8 attribute characters), for the whole display the 180
// characters from "LCD1 [". No value when the reply lacks the line's marker.
std::optional<QString> cut_display(const QString& reply, DisplayKind kind);
// The newest display line `line` (1..4, "LCDn [") in `reply` has come whole:
// its closing "]" and the CR after it.
bool display_line_complete(const QString& reply, int line);
// The newest display of `kind` in `reply` has come whole: the line of a
// one-line kind, all four lines of the whole display.
bool display_complete(const QString& reply, DisplayKind kind);
// `text` holds `choice` and the mark of a chosen line, "[*****".
bool shows_chosen(const QString& text, const QString& choice);

// The control channel setting in a "TC" reply, from `current`: "0" for
// "TCF"; then "1".."4" for "P1".."P4" when the reply holds "P"; else "1" for
// "TCN". A reply with none of them gives `current`.
QString parse_control_channel(const QString& reply, const QString& current);
// The newest whole line (ended by its CR) of `replies` that answers "TC"
// for `bank` ("TCF A", "TCN A", "TCN A P3"); no value without one.
std::optional<QString> control_reply(const QString& replies, int bank);

// ---- fleet maps and base configurations

// The code of block `block` of `bank` in the "FB" replies: the two
// characters behind the newest "FB A 3 "; no value without that key (a
// reply of another bank or block is never taken) or when its CR has not
// come.
std::optional<QString> parse_fleet_code(const QString& reply, int bank, int block);
// The preset (1..16) whose eight codes equal `blocks` exactly, else 0.
int fleet_preset_of(const std::array<QString, 8>& blocks);
// The blocks a larger size code covers: a "12" in blocks 1, 3, 5, 7, a "13"
// in 1..3 and 5..7, a "14" in 1..7 are not sent.
bool fleet_block_skipped(int block, const QString& code);
// Block `block` (0..7) of `blocks` (two-digit codes) holds a size code that
// covers more than its own block but does not start there, nor is covered
// by the same code where its group starts ("12" in block 1 after a "04"):
// the scanner cannot take it there.
bool fleet_block_misplaced(const std::array<QString, 8>& blocks, int block);

// The cuts of a band plan display (the newest line 2, from "LCD2 ["): the
// base frequency (9 characters), the step (6 characters, padded to
// "000.00") and the offset (3 characters from the fifth), leading blanks
// removed; no value without the marker.
std::optional<QString> parse_base_frequency(const QString& reply);
std::optional<QString> parse_base_step(const QString& reply);
std::optional<QString> parse_base_offset(const QString& reply);

}  // namespace kyv
