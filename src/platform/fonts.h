// Fonts by the names the program's windows were designed with. Several of
// those families do not exist on this platform; one table maps each to an
// installed equivalent with the same metrics where one exists.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kyv {

// The installed family that stands for the design font `name` ("Arial",
// "Courier New", "Lucida Console", "Verdana", "MS Sans Serif", "Terminal",
// ...). A name without an entry is given back as it is.
QString screen_family(const QString& name);

// A font of the design family `name` at `points`.
QFont design_font(const QString& name, double points, bool bold = false);

// Every font family installed for the screen, as the font database lists them.
QStringList installed_font_names();

// True when the family that stands for `name` is installed.
bool font_installed(const QString& name);

}  // namespace kyv
