// Where the settings live between runs and how they are loaded and stored:
// setup.ini and com250.ini in the program folder, defdata.ini, names.dat and
// TTYPE.dat, the machine-wide settings key (the folders) and the per-user
// store (the model flags). The keys of setup.ini and com250.ini, their
// defaults, clamps and forced values come from the settings table
// (memory/settingtable.h).
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/numbers.h"
#include "platform/textfile.h"

namespace kyv {

class FileError;
class ProfileFile;

// A key of setup.ini / com250.ini in the program folder, or `default_value`
// when the file, the section or the key is missing.
QString read_setupini(const QString& section, const QString& key, const QString& default_value);
QString read_comini(const QString& section, const QString& key, const QString& default_value);

// A read text turned into a 16-bit setting: read leniently, rounded half to
// even; a number outside 16 bits leaves `target` as it was.
void setting_from_text(QStringView text, i16& target);

enum class LoadResult { Ok, BadPort };

// The settings loader of the start-up: crlf, the three folders, every
// setup.ini key with its clamps and forced values, com250.ini and the model
// flags, the main caption and the help file. When the port lies outside
// 1..19 it shows the port message and answers BadPort: the program must end
// at once.
LoadResult load_settings();

// The message shown for a port outside 1..19.
QString bad_port_message(int port);

// The model flags from / into the per-user store (section "model"). The
// writer gives why the store did not keep them (the system's reason, or a
// value that would not read back from the file); empty when it did, or when
// the start-up could not read the store and named it then.
void load_model_flags();
QString save_model_flags();

// setup.ini's own part of the settings: `read_setup_ini` takes every
// [setup] key and [cputune] val2 from the file into the settings (a missing
// key gives its default), with the clamps and forced values of the start-up
// (`load_settings` reads the file with it); `setup_ini_bytes` is the text
// `save_setupini` writes for the settings as they are (a band plan below 0
// becomes 0 first, in the settings too).
void read_setup_ini(const ProfileFile& setup_ini);
QByteArray setup_ini_bytes();

// Writes setup.ini whole from the current settings. The writers of the
// settings and data files give why the file did not keep what it was given
// (`file_not_kept`): empty when it did.
QString save_setupini();

// defdata.ini: the default channel data.
void load_defdata();
QString save_defdata();

// names.dat and TTYPE.dat.
QString save_bank_tags();
QString save_trunk_types();

// The machine-wide settings key. Every value the program stores ends in the
// filler "x", which the caller appends and `get_regsetting` drops.
QString get_regsetting(const QString& name, const QString& default_value);
void save_regsetting(const QString& name, const QString& value);
QString reg_query_value(const QString& subkey, const QString& name);
void reg_set_value(const QString& subkey, const QString& name, const QString& value);

// The three folders into the machine-wide key (the shut-down's step); why
// the key did not keep them, as `save_model_flags` gives it.
QString save_folders();

// Why the settings file or store at `path` did not keep what was written to
// it (`ok` false, the writer's `error`, such as "The file is read-only." or
// "Permission denied"); empty when it did, and when its reader refused it
// and named it then: it is left as it is.
QString settings_not_kept(bool ok, const QString& path, const QString& error);

// The same for a settings or data file of the program folder, which is also
// left as it is, without a word, when the user made it read-only: such a
// file keeps what it holds on purpose.
QString file_not_kept(bool ok, const QString& path, const QString& error);
// Writes `lines` as the file at `path` (`write_lines`) and gives why it did
// not keep them, as `file_not_kept` says it: empty when it did.
QString write_lines_kept(const QString& path, const QStringList& lines);

// Settings that could not be kept: what they are, as the message names them
// ("The scanner model"), the file that was to keep them and why not (empty:
// they were kept).
struct NotKept {
    QString what;
    QString path;
    QString why;
};
// The message naming the settings that could not be kept, each with its
// file and why; empty when all were kept.
QString not_kept_message(const std::vector<NotKept>& parts);

// The parts of that message for what `save_model_flags` and `save_folders`
// gave.
NotKept model_flags_not_kept(const QString& why);
NotKept folders_not_kept(const QString& why);

// Settings and data files of the program folder that their reader refused
// at start-up. `note_refused_file` records the file at `path` with the
// reader's error and tells whether it was a refusal (a missing file, error
// 53, is none and is passed over); the program then runs on its defaults
// for it.
bool note_refused_file(const QString& path, const FileError& e);
// True when the program folder's file `name` (any letter case) was refused:
// the exit leaves it as it is.
bool is_refused_file(const QString& name);
// The message naming the refused files the user was not told about yet and
// why each was ignored; empty when there is none.
QString refused_files_message();
// True when the file at `path` is there but the settings files' reader
// would refuse it (see `note_refused_file`); a missing file is none.
bool reader_refuses(const QString& path);
// Shows `refused_files_message` once for those files.
void tell_refused_files();
// For a settings or data file of the program folder that a window reads
// when it opens rather than the start-up: a file its reader refuses is
// recorded as refused, so that the window never writes over it, and the
// user is told (once for each file).
void check_window_settings_file(const QString& name);

}  // namespace kyv
