/*
 * Lists the tags of a bulk write that the scanner could not keep whole, either too long or holding
 * a character storable_char refuses. refuse_bulk_tags builds on that list: when it is not empty,
 * it beeps and shows one list message naming each such tag, and returns true.
 */
#include "memory/bulktags.h"

#include "memory/listmessage.h"
#include "platform/ui.h"

namespace kyv {

QStringList unkept_bulk_tags(const std::vector<BulkTag>& tags) {
    QStringList out;
    for (const BulkTag& t : tags) {
        // A tag is listed when either test fails: "ABCDEFGHIJKLMNO10" has 17 characters, more than
        // kTagLength 16.
        if (t.tag.size() <= kTagLength && unstorable_chars(t.tag).isEmpty()) continue;
        out << QStringLiteral("%1: \"%2\" (%3 characters)")
                   .arg(t.place, visible_text(t.tag))
                   .arg(t.tag.size());
    }
    return out;
}

bool refuse_bulk_tags(const QString& nothing, const std::vector<BulkTag>& tags) {
    const QStringList unkept = unkept_bulk_tags(tags);
    if (unkept.isEmpty()) return false;
    bool odd_char = false;
    // The extra wording about odd characters appears only when at least one tag holds a refused
    // character.
    for (const BulkTag& t : tags) odd_char = odd_char || !unstorable_chars(t.tag).isEmpty();
    ui().beep();
    ui().message(list_message(
        nothing +
            QStringLiteral(": these tags would be longer than the %1 characters the scanner keeps")
                .arg(kTagLength) +
            (odd_char ? QStringLiteral(", or hold a character a tag cannot hold:")
                      : QStringLiteral(":")),
        unkept));
    return true;
}

}  // namespace kyv
