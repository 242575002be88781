// The toolbar button images, drawn at run time so that no image files are
// needed: Qt's standard icons where one fits, simple drawings otherwise.
#pragma once

#include <QIcon>
#include <QString>

class QPainter;
class QRect;
class QStyle;

namespace kyv {

// The image for the toolbar button `key` (the names used by the main window's
// toolbar tables, e.g. "exit", "open", "cut", "sort_up").
QIcon toolbar_icon(const QString& key, const QStyle* style);

// The painted backdrop of the splash and the about box.
void paint_backdrop(QPainter& p, const QRect& area);

}  // namespace kyv
