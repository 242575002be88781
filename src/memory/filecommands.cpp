#include "memory/filecommands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "memory/cutsaves.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "memory/settings.h"
#include "memory/tablecheck.h"
#include "memory/tableforms.h"
#include "memory/tables.h"
#include "memory/taglist.h"
#include "platform/datetext.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

void commit_grid() {
    if (hooks().commit_bank) hooks().commit_bank();
}

// A digest of what a save would write for the tables as they stand: the grid's
// commit, the table check and the forms that every save runs first are run on
// the state, which is then put back as a whole, so asking changes nothing (the
// commit also cuts comments, adds tags to the pick-lists and notes the grid's
// texts as stored; none of it holds until a real commit). Every digest takes the
// bank shown from the grid: what the grid shows of a channel (nothing of an
// empty one, a code as its text) is what a save takes, whatever the table held
// before.
QByteArray table_digest() {
    State& s = state();
    const State before = s;
    if (s.current_bank >= 0 && s.current_bank <= 10) commit_grid();
    check_table();
    form_table_items(file_item_tables());
    QByteArray digest = QCryptographicHash::hash(memfile_bytes(), QCryptographicHash::Sha256);
    s = before;
    return digest;
}

// Writes the table to `path`; a failure is reported with the file and the
// reason. True when the file was written.
bool write_reporting(const QString& path) {
    QString error;
    if (write_memfile(path, &error)) {
        // A copy of old contents that a cut-off save kept of the file, or the
        // copy written over: the user is told, and chooses.
        ask_about_saved_copies();
        return true;
    }
    msgbox(QStringLiteral("The file could not be saved:") + line_end() + path + line_end() +
               write_failure_reason(path, error),
           Buttons::Ok, Icon::Critical);
    return false;
}

// The main window's file dialog, opening in the default folder.
FileDialogResult main_file_dialog(FileDialogRequest::Kind kind, const QString& filter) {
    State& s = state();
    s.cmdialog2_dir = s.cfg.opendir;
    FileDialogRequest req;
    req.kind = kind;
    req.filter = filter;
    req.initial_dir = s.cmdialog2_dir;
    req.flags = dlgflag::kMainWindow;
    return ui().file_dialog(req);
}

QString lastfile_path() {
    return program_file(QStringLiteral("lastfile.ini"));
}

// lastfile.ini is 8-bit text. A path holding characters that text cannot
// hold (a folder named in Greek or Cyrillic letters) is kept as its UTF-8
// bytes instead, so that it comes back whole at the next start.
QString lastfile_line(const QString& path) {
    if (decode_8bit(encode_8bit(path)) == path) return path;
    return decode_8bit(path.toUtf8());
}

// Whether `path` can stand on one line of lastfile.ini.
bool fits_one_line(const QString& path) {
    return !path.contains(u'\r') && !path.contains(u'\n');
}

// The path on a line of lastfile.ini: as 8-bit text, or as UTF-8 when only
// that names an existing file.
QString path_from_lastfile_line(const QString& line) {
    if (QFileInfo::exists(line)) return line;
    const QByteArray bytes = encode_8bit(line);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    if (!utf8.hasError() && decoded != line && QFileInfo::exists(decoded)) return decoded;
    return line;
}

}  // namespace

bool is_untitled(const QString& name) {
    return name.left(8) == QLatin1String("Untitled");
}

QString window_title(const QString& fnaam, const ScannerModel& model) {
    return QStringLiteral("Zentrakon for Uniden %1 - [ ").arg(model.name()) + fnaam +
           QStringLiteral(" ]");
}

void note_table_saved() {
    state().saved_table = table_digest();
}

bool table_changed() {
    State& s = state();
    if (s.datachanged != 1) return false;
    if (s.saved_table.isEmpty()) return true;
    // Keys that change nothing, a window opened and closed, a read that
    // brought what the table held: the table is as it was saved.
    if (table_digest() != s.saved_table) return true;
    s.datachanged = 0;
    return false;
}

bool clear_table_prompt() {
    if (!table_changed()) return true;
    // Yes and No both go on to clear the table: it opens on Cancel.
    const Answer answer =
        ask_before_change(QStringLiteral("This will clear your table.") + line_end() +
                              QStringLiteral("If not saved, data is lost!") + line_end() +
                              QStringLiteral("Save data?"),
                          Buttons::YesNoCancel, Icon::Critical, QStringLiteral("Warning"));
    switch (answer) {
        case Answer::Yes:
            // Only a table that really reached its file may be cleared.
            return save_command() && state().datachanged == 0;
        case Answer::No:
            return true;
        default:
            return false;
    }
}

void clear_tables_for_new() {
    State& s = state();

    reset_tag_counts();
    for (int i = 0; i <= 1000; ++i) s.tag_list[i].clear();
    s.datachanged = 0;

    const QString blank = QStringLiteral(" ");
    for (int b = 0; b <= 11; ++b) {
        for (int slot = 0; slot <= 100; ++slot) {
            auto& ch = s.memdata[b][slot];
            ch[fld::kChanNo].clear();
            ch[fld::kFreq] = QStringLiteral("0");
            for (int f = fld::kTag; f < kFieldCount; ++f) ch[f] = blank;
            s.memcomment[b][slot] = blank;
        }
    }
    for (int b = 0; b <= 9; ++b) {
        for (int slot = 0; slot <= 99; ++slot) {
            for (auto& field : s.trunk_id_table[b][slot]) field.clear();
        }
        for (auto& item : s.trunk_bank_settings[b]) item.clear();
        for (auto& config : s.fleetmap_table[b]) {
            for (auto& item : config) item.clear();
        }
        for (int l = 0; l <= 9; ++l) s.list_tags[b][l].clear();
    }
    for (auto& row : s.sd_table) {
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f) row[f].clear();
    }

    s.single_bank_read = 0;
    s.channel_prefix.clear();
    set_fnaam(QStringLiteral("Untitled"));

    if (s.cfg.cleartag == 1) {
        for (int b = 0; b <= 9; ++b) s.bank_tags[b] = QStringLiteral("Bank %1").arg(b + 1);
        s.bank_tags[10] = QStringLiteral("Dummy");
        s.bank_tags[11] = QStringLiteral("Search");
    }

    s.scan_bank_active.fill(0);
    s.search_bank_active.fill(0);
    for (int b = 0; b <= 9; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 1);
    note_table_saved();
}

void open_command() {
    if (!clear_table_prompt()) return;
    const FileDialogResult result = main_file_dialog(
        FileDialogRequest::Kind::Open, QStringLiteral("KYV250 Data Files|*.mem|All Files|*.*"));
    if (result.cancelled) return;
    const QString& name = result.file_name;
    if (!name.contains(QLatin1String(".MEM")) && !name.contains(QLatin1String(".R3C")) &&
        !name.contains(QLatin1String(".mem")))
        return;
    read_memfile(name);
}

QString save_as_dialog() {
    const FileDialogResult result =
        main_file_dialog(FileDialogRequest::Kind::Save, QStringLiteral("KYV250 data files|*.mem"));
    if (result.cancelled || result.file_name.isEmpty()) return {};
    QString name = result.file_name;
    // The dialog asks about a name that stands for a file; the file really
    // written is asked about here, so no file is replaced unasked: a name
    // with ".mem" appended, and a link to a file that is not there (yet the
    // name is taken, and the save writes where it points).
    bool ask = false;
    if (!name.contains(QLatin1String(".MEM")) && !name.contains(QLatin1String(".mem"))) {
        name += QStringLiteral(".mem");
        ask = QFileInfo::exists(name) || QFileInfo(name).isSymLink();
    } else {
        ask = QFileInfo(name).isSymLink() && !QFileInfo::exists(name);
    }
    if (ask && ask_before_change(name + QStringLiteral(" already exists.") + line_end() +
                                     QStringLiteral("Do you want to replace it?"),
                                 Buttons::YesNo, Icon::Exclamation,
                                 QStringLiteral("Save As")) != Answer::Yes)
        return {};
    return name;
}

namespace {

// Writes the table to `target` and, once the file is written, makes it the
// current file. A file that was not written leaves the current file name
// (and with it the title and lastfile.ini) as it was.
bool save_to(const QString& target) {
    // A copy of old contents that KYV250 kept is saved over only when the
    // user says so.
    if (target.isEmpty() || !ask_before_saving_over_copy(target) || !write_reporting(target))
        return false;
    note_table_saved();
    set_fnaam(target);
    return true;
}

}  // namespace

bool save_command() {
    tell_checked_values(commit_and_check());
    const QString& fnaam = state().fnaam;
    return save_to(is_untitled(fnaam) ? save_as_dialog() : fnaam);
}

bool save_as_command() {
    tell_checked_values(commit_and_check());
    return save_to(save_as_dialog());
}

QString write_failure_reason(const QString& path, const QString& error) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("A folder has that name.");
    // A folder that is not there at all is said in plain words; anything
    // else in its way by the system's reason ("Not a directory").
    bool missing = false;
    const QString folder = folder_refusal(info.absolutePath(), &missing);
    if (missing) return QStringLiteral("The folder does not exist.");
    if (!error.isEmpty()) return error;
    if (!folder.isEmpty()) return folder;
    return QStringLiteral("The file could not be written.");
}

namespace {

// The path on the first line of lastfile.ini, empty when the line is.
// Throws FileError when the file cannot be read.
QString read_last_file() {
    TextReader r(lastfile_path(), kSettingsFileLimit);
    const QString line = r.read_line();
    return line.isEmpty() ? QString() : path_from_lastfile_line(line);
}

}  // namespace

void reopen_last_file() {
    if (cfg().loadlast != 1) return;
    QString path;
    try {
        path = read_last_file();
    } catch (const FileError& e) {
        // A file that could not be read is left as it is at exit; the user
        // is told why no file was opened. A missing file opens none.
        if (note_refused_file(lastfile_path(), e)) tell_refused_files();
        return;
    }
    if (path.isEmpty()) return;
    read_memfile(path);
}

QStringList start_folders() {
    QStringList folders;
    try {
        const QString last = read_last_file();
        if (!last.isEmpty()) folders << QFileInfo(last).absolutePath();
    } catch (const FileError&) {
        // (Named where the start reads it for the reopen.)
    }
    const QString open = get_regsetting(QStringLiteral("opendir"), QStringLiteral("unknownx"));
    folders << (open == QLatin1String("unknown") ? QDir::homePath() : open);
    const QString back = get_regsetting(QStringLiteral("backdir"), QStringLiteral("unknownx"));
    folders << QDir(back == QLatin1String("unknown") ? program_folder() : back)
                   .filePath(QStringLiteral("backup"));
    folders.removeDuplicates();
    return folders;
}

QString backup_file_name(const QDateTime& when) {
    QString name = when.toString(QStringLiteral("MM-dd-yyyy")) + u'_' + time_text(when.time()) +
                   QStringLiteral(" membackup.mem");
    for (const QChar c : {u':', u'/', u'\\'}) name.replace(c, u'_');
    return name;
}

QString backup_folder() {
    return QDir(cfg().backdir).filePath(QStringLiteral("backup"));
}

bool backup_minute(int& minutes, const QDateTime& now) {
    State& s = state();
    if (s.cfg.backena == 0 || s.backup_hold == 1 || s.panel_open == 1) return false;
    // A dialog may be halfway through its work on the table.
    if (modal_window_open()) return false;
    ++minutes;
    const QString name = backup_file_name(now);
    // The folder may exist already, or backdir may be missing: either way
    // the write below tells.
    QDir(s.cfg.backdir).mkdir(QStringLiteral("backup"));
    if (minutes < s.cfg.backupdelay) return false;
    // Between the user's changes the table holds what the grid shows (each
    // change commits the grid); a cell being typed into holds the text typed
    // so far, for which the backup takes the value from before the typing.
    // The copy is checked and its other tables formed as a save does, and
    // the table put back as it was: the user sees nothing of the backup.
    const ChannelCopy table = channel_copy();
#define KYV_KEEP(name, carried, ...) const auto kept_##name = s.name;
    KYV_FILE_TABLES(KYV_KEEP)
#undef KYV_KEEP
    const i16 changed = s.datachanged;
    if (hooks().cells_being_typed) {
        for (const TypedCell& c : hooks().cells_being_typed())
            s.memdata[c.bank][c.slot][c.field] = c.before;
    }
    check_table();
    form_table_items(file_item_tables());
    const bool written = write_memfile(QDir(backup_folder()).filePath(name));
    s.memdata = table.memdata;
    s.memcomment = table.memcomment;
#define KYV_PUT_BACK(name, carried, ...) s.name = kept_##name;
    KYV_FILE_TABLES(KYV_PUT_BACK)
#undef KYV_PUT_BACK
    s.datachanged = changed;
    minutes = 0;
    return written;
}

std::vector<NotKept> write_exit_copy() {
    ui().set_busy(true);
    const std::vector<CheckedValue> reset = commit_and_check();
    const QString copy = program_file(QStringLiteral("lastused.sav"));
    QString error;
    std::vector<NotKept> not_kept;
    // The user's safety copy of the table: that there is none is said, with
    // the reason. A copy the user made read-only is kept as it is, on
    // purpose.
    if (!write_memfile(copy, &error) && error != QLatin1String(kReadOnlyReason))
        not_kept.push_back(
            {QStringLiteral("The copy of the table"), copy, write_failure_reason(copy, error)});
    const State& s = state();
    // A path that cannot stand on the file's one line is not remembered:
    // the file keeps the path it holds.
    if (!s.fnaam.isEmpty() && !is_untitled(s.fnaam) && s.cfg.loadlast == 1 &&
        fits_one_line(s.fnaam) && !is_refused_file(QStringLiteral("lastfile.ini"))) {
        const QString last = lastfile_path();
        not_kept.push_back({QStringLiteral("The name of the last file"), last,
                            write_lines_kept(last, {lastfile_line(s.fnaam)})});
    }
    ui().set_busy(false);
    tell_checked_values(reset);
    return not_kept;
}

}  // namespace kyv
