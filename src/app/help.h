// Help > Contents, Help > Search For Help On.. and Help > Read User Manual
// (tools/manual/ makes the manual at build time), and the folder picker the
// options dialog and the control panel use.
#pragma once

#include <QString>

class QWidget;

namespace kyv {

// The help file Kyv250.hlp (in the program folder, else beside the program)
// and the manual: Manual/kyv250.pdf beside the program, else kyv250.pdf in
// the documentation folder of an installation. Found whatever their letter
// case on disk; when missing, the path beside the program (the program
// folder's for the help file).
QString help_file_path();
QString user_manual_path();

// Open the help file through the desktop: its contents, or its index for a
// search (the desktop's viewer decides what it shows first). Without a help
// file they open the user manual, which comes with the program; when
// neither is there, a message names both files.
void show_help_contents();
void show_help_search();

// Opens the user manual through the desktop; a message names the manual
// when it is missing or when the desktop has no program to show it.
void open_user_manual();

// The folder picker: the chosen folder, or empty text when the user
// cancelled. Flags of 0 become 1 (file-system folders only), in the
// caller's variable too.
QString browse_for_folder(QWidget* owner, const QString& title, int& flags);

}  // namespace kyv
