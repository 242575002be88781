/*
 * Builds a message whose text is the head, a blank line, then up to kItemsInText items, one per
 * line; any items past that are only counted in the text.
 */
#include "memory/listmessage.h"

#include "memory/helpers.h"

namespace kyv {

Message list_message(const QString& head, const QStringList& items, Icon icon) {
    const QString br = line_end();
    Message m;
    m.icon = icon;
    m.text = head + br;
    for (qsizetype i = 0; i < items.size() && i < kItemsInText; ++i) m.text += br + items[i];
    // Details hold every item, the shown ones too; a list within the limit gets no details.
    if (items.size() > kItemsInText) {
        m.text += br + QStringLiteral("and %1 more (Show Details lists them all).")
                           .arg(items.size() - kItemsInText);
        m.details = items.join(br);
    }
    return m;
}

}  // namespace kyv
