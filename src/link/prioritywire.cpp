/*
 * Builds the PC priority query and set command for a bank, and reads the bank's priority channel
 * back from a reply to that query.
 */
#include "link/prioritywire.h"

#include <QStringView>

#include "link/protocol.h"

namespace kyv {

QString priority_query(int bank) {
    return QStringLiteral("PC ") + bank_letter(bank);
}

QString priority_command(int bank, const QString& channel) {
    return priority_query(bank) + channel;
}

std::optional<int> parse_priority_reply(const QString& reply, int bank) {
    if (bank < 0 || bank > 9) return std::nullopt;
    const QString query = priority_query(bank);
    if (!reply.startsWith(query)) return std::nullopt;
    // Digits only: a sign, a blank or line noise never becomes a channel.
    const QStringView digits = QStringView(reply).mid(query.size(), 3);
    qsizetype n = 0;
    while (n < digits.size() && digits[n] >= u'0' && digits[n] <= u'9') ++n;
    if (n == 0) return std::nullopt;
    int channel = digits.left(n).toInt();
    // Three zeros read as 1000, the last channel of bank 9 (901 to 1000); the range check then
    // keeps only the bank's own hundred, so bank 3 takes 301 to 400.
    if (n == 3 && channel == 0) channel = 1000;
    if (channel < 100 * bank + 1 || channel > 100 * bank + 100) return std::nullopt;
    return channel;
}

}  // namespace kyv
