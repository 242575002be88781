// The one rule of every command that writes tags in bulk (Fill Series, the
// two Replace windows, Easy Fill's tags): each tag the command would write
// is formed at once, and a tag longer than the scanner keeps (or holding a
// character a tag cannot hold) stops the whole command before it changes
// anything, with a message naming each such tag. A tag is never cut, so a
// series never turns into channels that share one tag without a word.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "memory/cellcodes.h"

namespace kyv {

// A tag a command would write, and where ("Channel 12", "1-5").
struct BulkTag {
    QString place;
    QString tag;
};

// The tags of `tags` that a tag cannot be, one line each: `Channel 12:
// "ABCDEFGHIJKLMNO10" (17 characters)`; empty when every one can stand.
QStringList unkept_bulk_tags(const std::vector<BulkTag>& tags);

// When a tag of `tags` cannot stand: a beep and one message, `nothing`
// ("Nothing was filled") followed by why and every such tag; true. False
// (and nothing shown) when all can stand.
bool refuse_bulk_tags(const QString& nothing, const std::vector<BulkTag>& tags);

}  // namespace kyv
