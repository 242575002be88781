// Text files as the program keeps them: 8-bit text (Latin-1), every line
// ending in CR LF.
//
// `LineWriter` writes a file line by line into a temporary file beside the
// target and puts it in place only when every line was written, so a failure
// never leaves a truncated file where a good one stood.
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

class LineWriter {
public:
    LineWriter() = default;
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Opens `path` for writing (an existing file is replaced on commit).
    bool open(const QString& path);
    bool is_open() const { return file_ != nullptr; }
    // Appends `text` and CR LF. Characters above 255 become "?".
    void line(const QString& text);
    // Appends raw text without a line end.
    void write(const QString& text);
    // Puts the file in place; false when anything failed (the old file stays).
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();

private:
    std::unique_ptr<QSaveFile> file_;
    bool failed_ = false;
};

// Writes `lines`, each followed by CR LF, to `path`; false on failure.
bool write_lines(const QString& path, const QStringList& lines);

class TextReader {
public:
    // Opens and reads the whole file. Throws FileError 53 when it does not
    // exist and 75 when it cannot be read.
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
