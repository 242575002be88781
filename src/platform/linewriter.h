// The writer of the program's documents and settings files: lines of 8-bit
// text (platform/codepage.h), each ending in CR LF, made in memory and put
// in place whole by the safe save (platform/safesave.h), so the old file
// stays as it was unless the new one stands complete.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kyv {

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

}  // namespace kyv
