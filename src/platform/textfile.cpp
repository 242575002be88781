#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace kyv {

QString error_description(int number) {
    switch (number) {
        case err::kInvalidCall: return QStringLiteral("Invalid procedure call or argument");
        case err::kOverflow: return QStringLiteral("Overflow");
        case err::kSubscript: return QStringLiteral("Subscript out of range");
        case err::kTypeMismatch: return QStringLiteral("Type mismatch");
        case err::kBadFileName: return QStringLiteral("Bad file name or number");
        case err::kFileNotFound: return QStringLiteral("File not found");
        case err::kFileAlreadyOpen: return QStringLiteral("File already open");
        case err::kDiskFull: return QStringLiteral("Disk full");
        case err::kInputPastEnd: return QStringLiteral("Input past end of file");
        case err::kPermissionDenied: return QStringLiteral("Permission denied");
        case err::kPathFileAccess: return QStringLiteral("Path/File access error");
        case err::kPathNotFound: return QStringLiteral("Path not found");
        default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// ---------------------------------------------------------------- LineWriter

LineWriter::~LineWriter() { cancel(); }

bool LineWriter::open(const QString& path) {
    cancel();
    failed_ = false;
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly)) {
        file_.reset();
        failed_ = true;
        return false;
    }
    return true;
}

void LineWriter::write(const QString& text) {
    if (!file_) return;
    const QByteArray bytes = text.toLatin1();
    if (file_->write(bytes) != bytes.size()) failed_ = true;
}

void LineWriter::line(const QString& text) {
    write(text);
    write(QStringLiteral("\r\n"));
}

bool LineWriter::commit() {
    if (!file_) return false;
    bool ok = !failed_;
    if (ok) {
        ok = file_->commit();
    } else {
        file_->cancelWriting();
        file_->commit();
    }
    file_.reset();
    return ok;
}

void LineWriter::cancel() {
    if (!file_) return;
    file_->cancelWriting();
    file_->commit();
    file_.reset();
}

bool write_lines(const QString& path, const QStringList& lines) {
    LineWriter w;
    if (!w.open(path)) return false;
    for (const QString& l : lines) w.line(l);
    return w.commit();
}

// ---------------------------------------------------------------- TextReader

TextReader::TextReader(const QString& path) {
    QFile f(path);
    if (!QFileInfo::exists(path)) throw FileError(err::kFileNotFound);
    if (!f.open(QIODevice::ReadOnly)) throw FileError(err::kPathFileAccess);
    data_ = f.readAll();
}

TextReader TextReader::from_bytes(QByteArray data) {
    TextReader r;
    r.data_ = std::move(data);
    return r;
}

bool TextReader::at_line_end() const {
    return pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n');
}

void TextReader::consume_line_end() {
    if (pos_ >= data_.size()) return;
    if (data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else if (data_[pos_] == '\n') {
        ++pos_;
    }
}

void TextReader::skip_blanks() {
    while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
}

QString TextReader::take(qsizetype from, qsizetype to) const {
    return QString::fromLatin1(data_.constData() + from, to - from);
}

QString TextReader::read_line() {
    if (eof()) throw FileError(err::kInputPastEnd);
    const qsizetype start = pos_;
    while (pos_ < data_.size() && !at_line_end()) ++pos_;
    const QString text = take(start, pos_);
    consume_line_end();
    return text;
}

QString TextReader::read_item() {
    skip_blanks();
    if (eof()) throw FileError(err::kInputPastEnd);
    if (data_[pos_] == '"') {
        const qsizetype start = ++pos_;
        while (pos_ < data_.size() && data_[pos_] != '"') ++pos_;
        const QString text = take(start, pos_);
        // Skip the closing quote and whatever stands up to the next comma or
        // line end, which is consumed with it.
        while (pos_ < data_.size() && data_[pos_] != ',' && !at_line_end()) ++pos_;
        if (pos_ < data_.size() && data_[pos_] == ',') {
            ++pos_;
        } else {
            consume_line_end();
        }
        return text;
    }
    const qsizetype start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !at_line_end()) ++pos_;
    const QString text = take(start, pos_);
    if (pos_ < data_.size() && data_[pos_] == ',') {
        ++pos_;
    } else {
        consume_line_end();
    }
    return text;
}

QString TextReader::read_number_field() {
    // Numbers may also stand on their own lines, so empty lines before one
    // are passed over.
    for (;;) {
        skip_blanks();
        if (eof()) throw FileError(err::kInputPastEnd);
        if (!at_line_end()) break;
        consume_line_end();
    }
    const qsizetype start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != ' ' &&
           data_[pos_] != '\t' && !at_line_end())
        ++pos_;
    const QString text = take(start, pos_);
    skip_blanks();
    if (pos_ < data_.size() && data_[pos_] == ',') {
        ++pos_;
    } else {
        consume_line_end();
    }
    return text;
}

void TextReader::skip_lines(int count) {
    for (int i = 0; i < count; ++i) read_line();
}

void TextReader::skip_items(int count) {
    for (int i = 0; i < count; ++i) read_item();
}

}  // namespace kyv
