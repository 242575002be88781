#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyv {

QString error_description(int number) {
    switch (number) {
        case err::kInvalidCall:
            return QStringLiteral("Invalid procedure call or argument");
        case err::kOverflow:
            return QStringLiteral("Overflow");
        case err::kSubscript:
            return QStringLiteral("Subscript out of range");
        case err::kTypeMismatch:
            return QStringLiteral("Type mismatch");
        case err::kBadFileName:
            return QStringLiteral("Bad file name or number");
        case err::kFileNotFound:
            return QStringLiteral("File not found");
        case err::kFileAlreadyOpen:
            return QStringLiteral("File already open");
        case err::kDiskFull:
            return QStringLiteral("Disk full");
        case err::kInputPastEnd:
            return QStringLiteral("Input past end of file");
        case err::kPermissionDenied:
            return QStringLiteral("Permission denied");
        case err::kPathFileAccess:
            return QStringLiteral("Path/File access error");
        case err::kPathNotFound:
            return QStringLiteral("Path not found");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

// ---------------------------------------------------------------- code page

namespace {

// Characters of the bytes 0x80..0x9F; 0 marks the five bytes the code page
// leaves undefined, which stand for the character of their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encode_char(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    if (c < 0xA0) return kHigh[c - 0x80] == 0 ? static_cast<char>(c) : '?';
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString decode_8bit(const char* data, qsizetype size) {
    qsizetype first = 0;
    while (first < size && (static_cast<unsigned char>(data[first]) < 0x80 ||
                            static_cast<unsigned char>(data[first]) >= 0xA0))
        ++first;
    if (first == size) return QString::fromLatin1(data, size);
    QString out(size, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        o[i] = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : b;
    }
    return out;
}

QByteArray encode_8bit(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = encode_char(in[i]);
    return out;
}

// ---------------------------------------------------------------- LineWriter

LineWriter::~LineWriter() {
    cancel();
}

void LineWriter::fail(const QString& why) {
    if (!failed_) error_ = why.isEmpty() ? error_description(err::kPathFileAccess) : why;
    failed_ = true;
}

bool LineWriter::open(const QString& path) {
    cancel();
    failed_ = false;
    error_.clear();
    // A device, a pipe or a folder is never replaced by a file.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        fail(QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    file_ = std::make_unique<QSaveFile>(path);
    // A folder that lets only the file itself be written takes the file in
    // place of the temporary file and the rename.
    file_->setDirectWriteFallback(true);
    if (!file_->open(QIODevice::WriteOnly)) {
        fail(file_->errorString());
        file_.reset();
        return false;
    }
    return true;
}

void LineWriter::write(const QString& text) {
    if (!file_ || failed_) return;
    const QByteArray bytes = encode_8bit(text);
    if (file_->write(bytes) != bytes.size()) fail(file_->errorString());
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
        if (!ok) fail(file_->errorString());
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

bool write_lines(const QString& path, const QStringList& lines, QString* error) {
    LineWriter w;
    bool ok = w.open(path);
    if (ok) {
        for (const QString& l : lines) w.line(l);
        ok = w.commit();
    }
    if (error) *error = w.error();
    return ok;
}

QString item_text(const QString& value) {
    const bool plain = !value.contains(u',') && !value.startsWith(u' ') &&
                       !value.startsWith(u'\t') && !value.startsWith(u'"') &&
                       !value.contains(u'\r') && !value.contains(u'\n');
    if (plain) return value;
    QString v = value;
    v.replace(u'"', u'\'');
    return u'"' + v + u'"';
}

// ---------------------------------------------------------------- TextReader

TextReader::TextReader(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) throw FileError(err::kFileNotFound);
    // A folder, a device or a pipe is no file to read: /dev/zero would never
    // end, a pipe could block for ever.
    if (!info.isFile()) throw FileError(err::kPathFileAccess);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw FileError(err::kPathFileAccess);
    data_ = f.readAll();
    if (f.error() != QFileDevice::NoError) throw FileError(err::kPathFileAccess);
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
    return decode_8bit(data_.constData() + from, to - from);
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
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != ' ' && data_[pos_] != '\t' &&
           !at_line_end())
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
