// The messages of the trunk and search transfer.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "link/notread.h"

namespace kyv {
struct BankChoice;

// The log of the trunk ID transfers in the program folder: the upload's ID
// and tag writes, the download's entries not read.
inline constexpr const char* kTrunkLog = "TRUNCK.TXT";
}  // namespace kyv

namespace kyv::trunkmsg {

QString select_range();
QString select_bank_download();
QString select_bank_upload();
QString list_tag_timeout();
// The scanner does not answer or the port failed; shown with the title
// "Error".
QString comm_timeout();
// The settings an upload could not key into the scanner, one line per
// setting with the banks that keep their old value.
QString not_keyed(const QStringList& lines);
// The keys a read pressed that the scanner did not take (`items`, each
// with its key: "the end of the trunk bank settings read ("KEY07")"):
// "Trunk bank settings: the scanner did not take these keys, each pressed
// twice: ...", for `what` "Trunk bank settings".
QString keys_not_taken(const QString& what, const QStringList& items);
// The place of trunk ID entry `index` (0..999) in its bank: its list
// (1..10), "-" and its place in the list (1..10, the entry digit 0 being
// the tenth): entry 102 is "1-2", entry 110 "2-10".
QString entry_place(int index);
// Trunk ID entry `index` (0..999) named for the user, its bank by number:
// entry 102 is "bank 2 entry 1-2".
QString entry_name(int index);
// The places of `entries` (indexes 0..999, in order), bank (0..9) by bank:
// each bank with the places of its entries ("1-2", "3-5").
std::vector<std::pair<int, QStringList>> entry_places_by_bank(const std::vector<int>& entries);
// The entries (indexes 0..999, by bank, list and place) a trunk ID download could not
// read: "Trunk IDs not read: bank 2 entries 1-2, 3-5; bank 4 entries 10-10;
// their old values are kept.", each bank by its number (1..10), each entry by
// its list (1..10) and its place in the list (1..10).
QString ids_not_read(const std::vector<int>& entries);
// Values a read could not read: link/notread.h `not_read_text`, `NotRead`.
// The re-confirmation of an all-banks trunk ID upload after a single-bank
// download, with `crlf` between its lines.
QString reconfirm_upload();

// Whether a transfer of the bank choice `c` may start: without a choice
// (when `need_option`) or with "Single Bank:" and no bank picked it shows its
// message (of a download or an upload) and answers false.
bool choice_made(const BankChoice& c, bool download, bool need_option = true);

}  // namespace kyv::trunkmsg
