// Messages that name a list of things (the values a check changed, the
// values a send replaced, the cells a paste refused): the box names the
// first twenty, says how many more there are and where they stand, and
// keeps the whole list in its details part ("Show Details..."), so no item
// of a long list is out of the user's reach.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/ui.h"

namespace kyv {

// How many items the text of a list message names.
inline constexpr int kItemsInText = 20;

// A message of `head`, an empty line and the items one per line: all of
// them when there are at most `kItemsInText`; else the first
// `kItemsInText` and "and N more (Show Details lists them all).", the
// whole list then standing in the details part.
Message list_message(const QString& head, const QStringList& items, Icon icon = Icon::Exclamation);

}  // namespace kyv
