// Text files as the program keeps them: 8-bit text in the Windows-1252 code
// page, every line ending in CR LF. This is the one place where file bytes
// become text and text becomes file bytes: every reader and writer of the
// program's files goes through `decode_8bit` / `encode_8bit` (or the reader
// and writer below, which use them).
//
// `LineWriter` writes a file line by line into a temporary file beside the
// target and puts it in place only when every line was written, so a failure
// never leaves a truncated file where a good one stood. Where the folder
// does not let it create the temporary file (only the file itself is
// writable) it writes the file in place instead.
//
// `TextReader` reads a file the two ways the program's readers use:
// whole lines, and items (fields separated by commas and line ends, a field
// that begins with a double quote running to the closing quote).
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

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

class LineWriter {
  public:
    LineWriter() = default;
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Opens `path` for writing (an existing file is replaced on commit). A
    // path that is there but is no regular file (a folder, a device, a pipe)
    // is refused.
    bool open(const QString& path);
    bool is_open() const { return file_ != nullptr; }
    // Appends `text` and CR LF (see `encode_8bit`).
    void line(const QString& text);
    // Appends raw text without a line end.
    void write(const QString& text);
    // Puts the file in place; false when anything failed (the old file stays,
    // unless the file had to be written in place).
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    // Why the last open, write or commit failed ("" when nothing failed), for
    // example "Permission denied".
    const QString& error() const { return error_; }

  private:
    void fail(const QString& why);

    std::unique_ptr<QSaveFile> file_;
    bool failed_ = false;
    QString error_;
};

// Writes `lines`, each followed by CR LF, to `path`; false on failure, with
// the reason in `error` when given.
bool write_lines(const QString& path, const QStringList& lines, QString* error = nullptr);

// `value` as an item that the item reader gives back whole: as it stands
// when it holds no comma and begins with neither a blank nor a double quote,
// otherwise in double quotes (a double quote inside it, which an item cannot
// carry, becomes a single quote).
QString item_text(const QString& value);

class TextReader {
  public:
    // Opens and reads the whole file. Throws FileError 53 when it does not
    // exist and 75 when it cannot be read or is not a regular file (a folder,
    // a device, a pipe).
    explicit TextReader(const QString& path);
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

    // Skips `count` lines / items.
    void skip_lines(int count);
    void skip_items(int count);

  private:
    TextReader() = default;
    bool at_line_end() const;
    void consume_line_end();
    void skip_blanks();
    QString take(qsizetype from, qsizetype to) const;

    QByteArray data_;
    qsizetype pos_ = 0;
};

}  // namespace kyv
