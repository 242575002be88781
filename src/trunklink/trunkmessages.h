// The messages of the trunk and search transfer.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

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
// The place of trunk ID entry `index` (0..999) in its bank: its list
// (1..10), "-" and its place in the list (1..10, the entry digit 0 being
// the tenth): entry 102 is "1-2", entry 110 "2-10".
QString entry_place(int index);
// Trunk ID entry `index` (0..999) named for the user, its bank by number:
// entry 102 is "bank 2 entry 1-2".
QString entry_name(int index);
// The entries (indexes 0..999, by bank, list and place) a trunk ID download could not
// read: "Trunk IDs not read: bank 2 entries 1-2, 3-5; bank 4 entries 10-10;
// their old values are kept.", each bank by its number (1..10), each entry by
// its list (1..10) and its place in the list (1..10).
QString ids_not_read(const std::vector<int>& entries);
// Values a read could not read, by place: "Trunk bank settings not read:
// bank 3 Icall, Delay; bank 5 base 2 step; their old values are kept."
// (`what` "Trunk bank settings", each place with its settings).
QString not_read(const QString& what,
                 const std::vector<std::pair<QString, QStringList>>& places);
// Values a read could not read, gathered by place in the order the read met
// them ("bank 3": "Icall", "Delay"), for `not_read`.
class NotRead {
  public:
    // Adds `names` (none: nothing) to `place`.
    void add(const QString& place, const QStringList& names);
    bool empty() const { return places_.empty(); }
    QString text(const QString& what) const { return not_read(what, places_); }

  private:
    std::vector<std::pair<QString, QStringList>> places_;
};
// The re-confirmation of an all-banks trunk ID upload after a single-bank
// download, with `crlf` between its lines.
QString reconfirm_upload();

// Whether a transfer of the bank choice `c` may start: without a choice
// (when `need_option`) or with "Single Bank:" and no bank picked it shows its
// message (of a download or an upload) and answers false.
bool choice_made(const BankChoice& c, bool download, bool need_option = true);

}  // namespace kyv::trunkmsg
