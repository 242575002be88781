// Opening a document with the program the desktop associates with it (the
// help file, the user manual). Tests install their own opener so that no
// outside program starts.
#pragma once

#include <QString>
#include <functional>

namespace kyv {

// Asks the desktop to open the file at `path`; false when it refused.
bool open_with_desktop(const QString& path);

// Installs `opener` in place of the desktop (an empty function restores it).
void set_desktop_opener(std::function<bool(const QString& path)> opener);

}  // namespace kyv
