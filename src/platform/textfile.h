// Text files as the program keeps them: 8-bit text in the Windows-1252 code
// page, every line ending in CR LF. This is the one place where file bytes
// become text and text becomes file bytes: every reader and writer of the
// program's files goes through `decode_8bit` / `encode_8bit` (or the reader
// and writer below, which use them).
//
// `save_file` and `LineWriter` (documents and settings) never replace a file
// the user may not write: a read-only file is refused and stays as it is.
// Otherwise they write the whole file into a temporary file beside the
// target, give it the old file's owner, group and mode, sync it and put it
// in place only when every byte is on the disk, so a failure never leaves a
// truncated file where a good one stood. Before the first byte goes into the
// temporary file, a record of it (its device and inode, the size it is to
// reach and the file it is for) is made in the user's cache folder: only a
// file so recorded is ever removed as the leftover of a save, never a file
// that merely has the name of one. Where that new file cannot stand for the
// old one (the folder takes no new file, the old file has other names, that
// is hard links, or the new file cannot have its owner and group, or cannot
// be renamed over it) the file is written in place: its old contents are
// kept in memory and in a file of the user's cache folder first, with a note
// naming the file by its device and inode (and its path, for the messages),
// and put back when the writing fails part-way. Should the program end in
// the middle, the next start finds what the save left
// (`settle_interrupted_saves`). A link is followed: the file it names is
// written.
//
// A save holds a lock on the file it replaces or rewrites from before it
// reads it until the new contents stand, and checks that the name still
// leads to the file it locked: a second save of the same file, in this
// program or another instance of it, waits for the first to end (at most
// `lock_wait`), or fails saying that the file cannot be saved now.
//
// `LogFile` (the transfer logs) starts a file afresh and puts each line into
// it as it is written, so that after a crash or a kill the file shows what
// happened up to then.
//
// `read_file` is the one way a file comes in: it refuses what is no regular
// file (a device, a pipe, a folder), a link that leads nowhere and any file
// larger than the reader's bound, so no reader blocks on a pipe, reads
// /dev/zero for ever or loads a huge file. `TextReader` reads through it,
// the two ways the program's readers use: whole lines, and items (fields
// separated by commas and line ends, a field that begins with a double
// quote running to the closing quote).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fileerror.h"

namespace kyv {

// Bytes of a file as text, in the Windows-1252 code page. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// characters of the same number, so they come back unchanged when written.
QString decode_8bit(const char* data, qsizetype size);
inline QString decode_8bit(const QByteArray& bytes) {
    return decode_8bit(bytes.constData(), bytes.size());
}
// Text as file bytes in the same code page; a character it cannot hold
// becomes "?".
QByteArray encode_8bit(const QString& text);

// The size bound of the program's settings and data files in its folder (ini
// and dat files, lastfile.ini, SEARCH.TXT): far above what they hold, also
// for a user's preset list longer than the 200 rows that are read.
inline constexpr qint64 kSettingsFileLimit = 1024 * 1024;

// A byte count as the messages give it: "1 MB", "256 KB", "900 bytes".
QString size_text(qint64 bytes);

// The message for a file larger than the bound `limit` of its reader.
QString too_large_message(const QString& path, qint64 limit);

// The bytes of the file at `path`, which may hold at most `limit` bytes.
// Throws FileError 53 when it does not exist (with `Refusal::BrokenLink`
// when `path` is a link to something that is not there), 75 with the
// system's reason when it cannot be read (a link that leads back to itself,
// "Permission denied"), 75 with `Refusal::NotAFile` when it is no regular
// file, and with `Refusal::TooLarge` (the description is
// `too_large_message`) when it holds more than `limit` bytes. Never waits on
// a pipe or a device.
QByteArray read_file(const QString& path, qint64 limit);
// The same, but none instead of the FileError 53 of a missing file (a link
// whose file is not there still throws): for a reader that often finds no
// file, which an exception costs more than the reading.
std::optional<QByteArray> read_file_if_there(const QString& path, qint64 limit);

// Why a save of a file the user may not write fails.
inline constexpr const char* kReadOnlyReason = "The file is read-only.";
// Why a save fails when another save of the same file (another instance of
// the program) holds it longer than `lock_wait`.
inline constexpr const char* kBusyReason =
    "Another program is saving this file; it cannot be saved now.";

// True when `path` names a file that is there and that the user may not
// write. A file without any write bit counts as read-only also for a user
// whom permissions do not bind (root), as editors treat it.
bool is_read_only_file(const QString& path);

// Writes `bytes` as the file at `path` as described at the top: false when
// the file could not be written, the old file then being as it was, with the
// reason in `error` when given: `kReadOnlyReason`, `kBusyReason`, or the
// system's own ("No space left on device", "Permission denied", ...). A path
// that names something other than a regular file is refused.
bool save_file(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The in-place part of `save_file`, for an existing file whose folder takes
// no new file: the file is locked, its old contents are read into memory and
// kept in a file of `keep_folder` with a note beside it naming the file
// (without that copy nothing is touched), then the file is rewritten and
// synced; on a failure the old contents are written back. The kept copy and
// its note are removed once they are no longer needed; they stay only when
// even writing the old contents back failed, and `error` then names the
// copy.
bool save_file_in_place(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The folder where saves keep their records and where an in-place save
// keeps the old contents while it writes: "kyv250" in the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache). Tests point it at a folder of
// their own (which also forgets the retired copies not yet taken).
QString keep_folder();
void set_keep_folder(const QString& folder);

// What a save that the end of the program cut off left for the user, as the
// next start finds it:
// - `KeptCopy`: an in-place save was cut while it wrote the file, which may
//   hold neither the old nor the new contents whole; `copy` holds the old
//   contents. It stays until a save writes that file whole again (through
//   any of its names: the file is known by its device and inode), which
//   removes it and says so (`take_retired_copies`), or until the user
//   deletes it.
// - `Unplaced`: a save was cut after its temporary file held the new
//   contents whole and before that file took the old one's place: `file`
//   holds what it held before (or is not there) and `copy`, the temporary
//   file, holds the only copy of what was being saved. It is never removed;
//   it is found at every start while it is there and differs from `file`.
struct InterruptedSave {
    enum class Kind { KeptCopy, Unplaced };
    Kind kind = Kind::KeptCopy;
    QString file;  // the file that was being written; empty when no note names it
    QString copy;  // the kept copy, or the temporary file
};
// Settles what saves left when the program ended in the middle of one and
// gives what may hold the only copy of something, the newest first. Removed
// on the way, without a word: a temporary file that its record proves to be
// the program's and that holds less than the save was to write (the file it
// was for was not touched) or the same as that file; a record whose file is
// gone or is another file now (it is left alone); a kept copy whose file
// (found by its note's device and inode) holds its old contents whole again;
// a note or a copy cut short, which stands for a save that had not touched
// its file yet; a note without its copy. A copy without its note is compared
// with the file of its name in each of `folders`, where its file may be: one
// that equals such a file, or that is empty, is removed, any other is given
// without a file. What a running save holds is left alone.
std::vector<InterruptedSave> settle_interrupted_saves(const QStringList& folders = {});

// A kept copy that a save removed because it wrote the copy's file whole:
// `file` is the file as the copy's note names it, `copy` the copy.
struct RetiredCopy {
    QString file;
    QString copy;
};
// The kept copies that saves removed since the last call, oldest first; the
// caller says which they were.
std::vector<RetiredCopy> take_retired_copies();

// The steps of a save, for tests that stand in a kill of the program at
// each: the temporary file half written, written, synced, renamed into
// place; in place: the kept copy half written, the file half written, the
// file written (before it is cut to the new size).
enum class SaveStep {
    TempHalfWritten,
    TempWritten,
    TempSynced,
    Renamed,
    CopyHalfKept,
    InPlaceHalfWritten,
    InPlaceWritten,
};
// For tests: called at each step of a save (nullptr: none).
void set_save_step_hook(std::function<void(SaveStep)> hook);

// For tests: the error (an errno value such as ENOSPC; 0 for none) with
// which writing the bytes of a file in `folder` fails, as on a full file
// system (nullptr: none fails).
using WriteFault = std::function<int(const QString& folder)>;
void set_write_fault(WriteFault fault);

// How long a save waits for another save of the same file to end, in
// milliseconds (10 seconds unless a test sets it; a negative value puts the
// default back).
int lock_wait();
void set_lock_wait(int milliseconds);

// Makes `folder` and the folders above it that are missing; empty when the
// folder is there, otherwise the system's reason ("Permission denied").
QString make_folder(const QString& folder);

// Empty when `folder` is a folder (or a link to one), otherwise the system's
// reason ("No such file or directory", "Not a directory"); `missing`, when
// given, tells whether nothing at all is there.
QString folder_refusal(const QString& folder, bool* missing = nullptr);

// Empty when a new file can be made in `folder` (which is tried: a file is
// made and removed again), otherwise the system's reason.
QString new_file_refusal(const QString& folder);

// A write that would make a file larger than the process may write fails
// with "File too large", as a write to a full disk fails, instead of ending
// the program; the program asks for this once as it starts.
void ignore_file_size_signal();

// Asked before the file layer makes a new file or folder in a folder (the
// temporary file of a save, a kept copy, a new log or document, the cache
// folder): false refuses, as a folder the user may not write refuses
// ("Permission denied"). For tests,
// which run as root too, where no permission refuses anything; none set
// lets every folder take new files.
using NewFileCheck = std::function<bool(const QString& folder)>;
void set_new_file_check(NewFileCheck check);

class LineWriter {
  public:
    LineWriter() = default;
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Starts a file for `path`, written by `commit` with `save_file`. A path
    // that is there but is no regular file (a folder, a device, a pipe), or a
    // read-only file, is refused.
    bool open(const QString& path);
    // Starts a file that is only made in memory (`take_bytes`).
    void open_in_memory();
    bool is_open() const { return open_; }
    // Makes room for `size` bytes at once, for a writer that knows about how
    // much it writes: the bytes then do not grow step by step.
    void reserve(qsizetype size) { bytes_.reserve(size); }
    // Appends `text` and CR LF (see `encode_8bit`).
    void line(const QString& text);
    // Appends raw text without a line end.
    void write(const QString& text);
    // Puts the file in place; false when it could not be written (the old
    // file then stays as it was).
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    // What was written, which the writer then drops.
    QByteArray take_bytes();
    // Why the last open or commit failed ("" when nothing failed), for
    // example "Permission denied".
    const QString& error() const { return error_; }

  private:
    // Encodes `text` at the end of the file's bytes with room for `extra`
    // bytes after it; returns where that room starts.
    char* append(const QString& text, qsizetype extra);

    QString path_;
    QByteArray bytes_;
    bool open_ = false;
    QString error_;
};

// Writes `lines`, each followed by CR LF, to `path`; false on failure, with
// the reason in `error` when given.
bool write_lines(const QString& path, const QStringList& lines, QString* error = nullptr);

class LogFile {
  public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates `path` anew (an older file's content is dropped). A path that
    // is there but is no regular file, or a read-only file, is refused. False
    // when the log cannot be written; its lines are then dropped.
    bool open(const QString& path);
    bool is_open() const { return fd_ >= 0; }
    // Writes `text` and CR LF to the file at once (see `encode_8bit`). A
    // line that cannot be written closes the log.
    void line(const QString& text);
    void close();
    // Why the last open or line failed ("" when nothing failed).
    const QString& error() const { return error_; }

  private:
    int fd_ = -1;
    QString error_;
};

// `value` as an item that the item reader gives back whole: as it stands
// when it holds no comma and begins with neither a blank nor a double quote,
// otherwise in double quotes (a double quote inside it, which an item cannot
// carry, becomes a single quote).
QString item_text(const QString& value);

class TextReader {
  public:
    // Reads the whole file with `read_file`, which throws when the file is
    // missing, unreadable, no regular file or larger than `limit` bytes.
    TextReader(const QString& path, qint64 limit);
    // Reads from memory (for tests and for the clipboard).
    static TextReader from_bytes(QByteArray data);

    bool eof() const { return pos_ >= data_.size(); }
    // True at the start of a line (or at the end of the file): the item just
    // read was the last one of its line.
    bool at_line_start() const {
        return pos_ == 0 || eof() || data_[pos_ - 1] == '\n' || data_[pos_ - 1] == '\r';
    }

    // The next line without its line end (CR LF, LF or CR alone). Throws
    // FileError 62 at the end of the file.
    QString read_line();

    // The next item: blanks skipped; a quoted item runs to the next double
    // quote and the reading then skips to just after the next comma or line
    // end; an unquoted item runs to the next comma or line end, which is
    // consumed. A line holding only blanks yields one empty item. Throws
    // FileError 62 at the end of the file.
    QString read_item();

    // The next number field: like an unquoted item, but a blank also ends it.
    // Returns the field's text; the caller reads it as a number.
    QString read_number_field();

    // Skips `count` lines / items (an item skipped is passed over as
    // `read_item` reads it, without making its text).
    void skip_lines(int count);
    void skip_items(int count);

  private:
    TextReader() = default;
    bool at_line_end() const;
    void consume_line_end();
    void skip_blanks();
    // Passes the next item as `read_item` reads it, giving the bounds of its
    // text in the data (throws as `read_item` does).
    struct ItemBounds {
        qsizetype from, to;
    };
    ItemBounds scan_item();
    // Passes the next line as `read_line` reads it, giving the bounds of its
    // text (throws as `read_line` does).
    ItemBounds scan_line();
    QString take(qsizetype from, qsizetype to) const;

    QByteArray data_;
    qsizetype pos_ = 0;
};

}  // namespace kyv
