/*
 * Gives the user-facing texts of the trunk and search transfers and the one check that shows a
 * message box. Most functions return fixed wording. entry_place, entry_name, entry_places_by_bank
 * and ids_not_read turn trunk ID entry indexes 0..999 into bank, list and place wording.
 * choice_made checks a bank choice before a transfer starts.
 */
#include "trunklink/trunkmessages.h"

#include <QStringList>

#include "link/kindhost.h"
#include "link/stopreport.h"
#include "memory/helpers.h"
#include "platform/ui.h"

namespace kyv::trunkmsg {

QString select_range() {
    return QStringLiteral("Please select All Banks or Single Bank.");
}

QString select_bank_download() {
    return QStringLiteral("Please select which bank you want to download.");
}

QString select_bank_upload() {
    return QStringLiteral("Please select which bank you want to upload.");
}

QString list_tag_timeout() {
    return QStringLiteral("ID list tag time-out!");
}

QString comm_timeout() {
    return comm_timeout_text();
}

QString not_keyed(const QStringList& lines) {
    return (QStringList{QStringLiteral("These settings could not be sent to this scanner:")} +
            lines)
        .join(line_end());
}

QString keys_not_taken(const QString& what, const QStringList& items) {
    return what + QStringLiteral(": the scanner did not take these keys, each pressed twice: ") +
           items.join(QStringLiteral(", ")) + u'.';
}

QString entry_place(int index) {
    // Worked: index 257 has digit 7 and list 257 % 100 / 10 + 1 = 6, giving "6-7".
    const int digit = index % 10;
    return QString::number(index % 100 / 10 + 1) + u'-' + QString::number(digit == 0 ? 10 : digit);
}

QString entry_name(int index) {
    return QStringLiteral("bank %1 entry ").arg(index / 100 + 1) + entry_place(index);
}

std::vector<std::pair<int, QStringList>> entry_places_by_bank(const std::vector<int>& entries) {
    std::vector<std::pair<int, QStringList>> out;
    for (int n : entries) {
        // A new group starts whenever the bank differs from the previous entry's. If the entries
        // are not ordered by bank, the same bank shows up in more than one group.
        if (out.empty() || out.back().first != n / 100) out.push_back({n / 100, {}});
        out.back().second << entry_place(n);
    }
    return out;
}

QString ids_not_read(const std::vector<int>& entries) {
    QStringList banks;
    // Each bank is named by bank + 1 and its places are joined with ", ", so bank index 1 with
    // entries 102 and 125 reads "bank 2 entries 1-2, 3-5".
    for (const auto& [bank, places] : entry_places_by_bank(entries))
        banks << QStringLiteral("bank %1 entries ").arg(bank + 1) + places.join(QStringLiteral(", "));
    return QStringLiteral("Trunk IDs not read: ") + banks.join(QStringLiteral("; ")) +
           QStringLiteral("; their old values are kept.");
}

QString reconfirm_upload() {
    return QStringList{
        QStringLiteral("WARNING: Please re-confirm data upload."),
        QStringLiteral("You previously downloaded trunk data from one bank and now you want to "
                       "upload all banks."),
        QStringLiteral("All remaining trunk id's will be cleared!"),
        QStringLiteral("Are you sure?")}
        .join(line_end());
}

// The range check comes first, so a missing range shows only that message. With need_option false
// and no range (option -1), the call passes. Only option 1 requires a picked bank.
bool choice_made(const BankChoice& c, bool download, bool need_option) {
    if (need_option && c.option < 0) {
        msgbox(select_range());
        return false;
    }
    if (c.option == 1 && c.picked < 0) {
        msgbox(download ? select_bank_download() : select_bank_upload());
        return false;
    }
    return true;
}

}  // namespace kyv::trunkmsg
