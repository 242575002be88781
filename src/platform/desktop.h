// Opening a document with the program the desktop associates with it (the
// help file, the user manual), and starting other programs as children that
// this program collects when they end. Tests install their own opener so
// that no outside program starts.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kyv {

// Asks the desktop to open the file at `path`: starts the desktop's opener
// `xdg-open` with it (`start_child`). False when the opener could not be
// started.
bool open_with_desktop(const QString& path);

// Installs `opener` in place of the desktop (an empty function restores it).
void set_desktop_opener(std::function<bool(const QString& path)> opener);

// Starts `program` (looked for on the PATH) with `arguments` as a child of
// this program, its output going where the program's goes. The program
// collects the child when it ends, while its events run, so no ended child
// stays behind as a defunct process; a child still running when the program
// ends runs on. The child's process id, or 0 when it could not be started.
qint64 start_child(const QString& program, const QStringList& arguments);

}  // namespace kyv
