// What a read could not read and a send could not send, gathered by place
// and named for the user once the read or send is over: the scanner's error
// answer, a reply that another command may have sent, a display that showed
// no choice. The values not read keep what they held.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kyv {

// Values a read could not read, by place: "Trunk bank settings not read:
// bank 3 Icall, Delay; bank 5 base 2 step; their old values are kept."
// (`what` "Trunk bank settings", each place with its settings).
QString not_read_text(const QString& what,
                      const std::vector<std::pair<QString, QStringList>>& places);
// Commands a send could not send (the scanner refused them, or its answer
// was unclear), each as the caller names it (`quoted`, "channel 201 "RM
// NFM""): "Search ranges not sent (the scanner did not take these
// commands): "LL01455000 A", "TA S B AIR"." (`what` "Search ranges").
QString not_sent_text(const QString& what, const QStringList& commands);
// Each command in double quotes.
QStringList quoted(const QStringList& commands);

// Values a read could not read, gathered by place in the order the read met
// them ("bank 3": "Icall", "Delay"), for `not_read_text`.
class NotRead {
  public:
    // Adds `names` (none: nothing) to `place`.
    void add(const QString& place, const QStringList& names);
    bool empty() const { return places_.empty(); }
    void clear() { places_.clear(); }
    QString text(const QString& what) const { return not_read_text(what, places_); }

  private:
    std::vector<std::pair<QString, QStringList>> places_;
};

}  // namespace kyv
