// The main window's File commands without the window: New's clearing of the
// tables, Open, Save, Save As with its dialog, the window title that follows
// the current file, reopening the last file at start-up, the automatic
// backup and the exit copy of the table.
//
// The grid is reached through the main window's hooks (memory/hooks.h):
// every command that reads the whole table commits the grid first.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "memory/scannermodel.h"
#include "memory/settings.h"

namespace kyv {

// True when `name` stands for no file: its first 8 characters are
// "Untitled".
bool is_untitled(const QString& name);

// The main window's caption for the file `fnaam`: a prefix naming the
// model, the file name and " ]".
QString window_title(const QString& fnaam, const ScannerModel& model);

// Whether the table holds changes that the last save or open (or New, or
// the start) did not: `datachanged` marks that it may; what a save would
// write now (the grid's bank included) is then compared with what that save
// or open left. A table found as it was counts as unchanged from then on
// (`datachanged` 0). Asked by every "Save data?" question.
bool table_changed();
// Takes the table as it stands as the saved one (after a save, an open, New
// and the start).
void note_table_saved();

// The question before a command clears the table, asked only while the
// table holds unsaved changes (`table_changed`): Yes saves and goes on only
// when the file was written, No goes on, Cancel stops. True when the command
// may go on.
bool clear_table_prompt();

// The table as File New leaves it: every channel of banks 0..11 empty, the
// trunk lists, trunk options, fleet maps, scan-list tags and search ranges
// of banks 1..10 blank, the tag pick-lists and the active banks cleared, the
// priority channels back on each bank's first channel, the bank tags back to
// their defaults when `cleartag` is 1, the file name "Untitled" and the
// table unchanged. The trunk types, the FIPS codes and the user band plan
// stay.
void clear_tables_for_new();

// The Open dialog and the read of the chosen memory file (after the
// clear-table question). Names holding none of ".MEM", ".R3C" and ".mem"
// are passed over.
void open_command();

// Save: commits the grid, checks the table, draws the bank shown again
// (`commit_and_check`) and writes the table to the current file, or asks for
// a name while there is none. True when the file was written; a write that
// failed is reported with the file and the reason; a write of a file that a
// cut-off save had kept a copy of (or of the copy) names the copy and asks
// (`ask_about_saved_copies`); a save over such a copy asks first
// (`ask_before_saving_over_copy`), and No writes nothing.
// A name chosen in the dialog becomes the current file name (and the
// window's title) only once the file is written.
bool save_command();
// Save As: the same, always asking for a name.
bool save_as_command();
// The Save As dialog: the chosen name (".mem" appended when the name holds
// neither ".MEM" nor ".mem"); empty when the user cancelled. The current
// file name is left to the save.
QString save_as_dialog();

// The reason a memory file could not be written to `path`, for the message:
// a missing folder or a folder of that name in plain words, otherwise the
// writer's `error` (the system's reason, such as "No space left on device"
// or, where a file stands in the folder's place, "Not a directory").
QString write_failure_reason(const QString& path, const QString& error = {});

// Reopens the file named on the first line of lastfile.ini (when `loadlast`
// is 1 and the line is not empty). A lastfile.ini that is there but cannot be
// read is reported once and left as it is at exit.
void reopen_last_file();

// The folders whose own lists of the records kept beside their files a
// start reads (platform/saverecord.h): the last file's (lastfile.ini), the
// first folder of the memory files' dialogs and the backups' folder, each
// read from its own file or store (the start reads them before the
// settings are loaded).
QStringList start_folders();

// The automatic backup's file name for `when`: "MM-DD-YYYY_HH_MM_SS
// membackup.mem".
QString backup_file_name(const QDateTime& when);
// The folder the automatic backups go to.
QString backup_folder();

// One minute of the automatic backup. Nothing happens, and the minute is not
// counted, while the backup is off (`backena` 0), held (`backup_hold`), the
// control panel runs or a modal window is open. Otherwise the minute is
// counted in `minutes`, the backup folder is made, and once `backupdelay`
// minutes are counted the table is written into the backup folder as the
// table check would leave it, and the count started again: what Save would
// write, without changing the table, the grid or the cell being typed into,
// and without a message. A cell the user is typing into counts with its
// value from before the typing (`MainHooks::cells_being_typed`). A backup
// is not a save of the user's file: `datachanged` stays as it was. True
// when a backup was written.
bool backup_minute(int& minutes, const QDateTime& now);

// The exit copy: commits the grid, checks the table, draws the bank shown
// again (`commit_and_check`), writes lastused.sav and,
// when `loadlast` is 1 and a file is open, lastfile.ini with its path (a
// path holding a line break is not written: the file keeps the path it
// holds). Files the user made read-only, and a lastfile.ini the start-up
// could not read, are left as they are. Gives what could not be kept
// otherwise, with the file and the reason, for the exit to name.
std::vector<NotKept> write_exit_copy();

}  // namespace kyv
