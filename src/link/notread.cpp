/*
 * Builds the messages for values not read and commands not sent, while NotRead gathers names per
 * place in the order places were first met.
 */
#include "link/notread.h"

namespace kyv {

QString not_read_text(const QString& what,
                      const std::vector<std::pair<QString, QStringList>>& places) {
    QStringList parts;
    for (const auto& [place, names] : places)
        parts << place + u' ' + names.join(QStringLiteral(", "));
    return what + QStringLiteral(" not read: ") + parts.join(QStringLiteral("; ")) +
           QStringLiteral("; their old values are kept.");
}

QString not_sent_text(const QString& what, const QStringList& commands) {
    return what + QStringLiteral(" not sent (the scanner did not take these commands): ") +
           commands.join(QStringLiteral(", ")) + u'.';
}

QStringList quoted(const QStringList& commands) {
    QStringList out;
    for (const QString& c : commands) out << u'"' + c + u'"';
    return out;
}

void NotRead::add(const QString& place, const QStringList& names) {
    if (names.isEmpty()) return;
    // A place already listed gets the new names appended to its list, so each place appears once
    // in the message; repeated names are kept, not merged.
    for (auto& [at, found] : places_) {
        if (at != place) continue;
        found << names;
        return;
    }
    places_.emplace_back(place, names);
}

}  // namespace kyv
