// The one way the program's readers take a file's text: `TextReader` reads
// the whole file through `read_file` (platform/readfile.h) and hands it out
// the two ways the readers use: whole lines, and items (fields separated by
// commas and line ends, a field that begins with a double quote running to
// the closing quote). `item_text` makes a value into an item that reads
// back whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace kyv {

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
