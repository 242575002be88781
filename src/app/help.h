// Help > Contents, Help > Search For Help On.. and Help > Read User Manual,
// and the folder picker the options dialog and the control panel use.
#pragma once

#include <QString>

class QWidget;

namespace kyv {

// The help file Kyv250.hlp and the manual Manual/kyv250.pdf in the program
// folder (found whatever their letter case on disk).
QString help_file_path();
QString user_manual_path();

// Opens the help file through the desktop: its contents, or its index for a
// search (the desktop's viewer decides what it shows first). A help file
// that is missing is reported in a message.
void show_help_contents();
void show_help_search();

// Opens the user manual through the desktop; nothing is reported when it is
// missing or cannot be opened.
void open_user_manual();

// The folder picker: the chosen folder, or empty text when the user
// cancelled. Flags of 0 become 1 (file-system folders only), in the
// caller's variable too.
QString browse_for_folder(QWidget* owner, const QString& title, int& flags);

}  // namespace kyv
