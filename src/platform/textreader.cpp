#include "platform/textreader.h"

#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"

namespace kyv {

QString item_text(const QString& value) {
    const bool plain = !value.contains(u',') && !value.startsWith(u' ') &&
                       !value.startsWith(u'\t') && !value.startsWith(u'"') &&
                       !value.contains(u'\r') && !value.contains(u'\n');
    if (plain) return value;
    QString v = value;
    v.replace(u'"', u'\'');
    return u'"' + v + u'"';
}



namespace {

// What a byte is to the reader, looked up once per byte: the scans below
// run over whole files of tens of kilobytes, item by item.
enum ByteClass : unsigned char { kLineEndByte = 1, kCommaByte = 2, kBlankByte = 4 };

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<unsigned char>('\r')] = kLineEndByte;
        of[static_cast<unsigned char>('\n')] = kLineEndByte;
        of[static_cast<unsigned char>(',')] = kCommaByte;
        of[static_cast<unsigned char>(' ')] = kBlankByte;
        of[static_cast<unsigned char>('\t')] = kBlankByte;
    }
};
constexpr ByteClasses kByteClass;

inline unsigned char class_of(char c) {
    return kByteClass.of[static_cast<unsigned char>(c)];
}

// The first byte from `p` on that is of one of `classes`, or `end`.
// Out of line, so that the fuzzers' coverage can leave the byte loop out
// (fuzz/coverage_ignore.txt): it takes no decision of the file's structure,
// and tracing its two comparisons per byte cost more than the rest of a read.
[[gnu::noinline]] const char* find_class(const char* p, const char* end, unsigned classes) {
    while (p < end && (class_of(*p) & classes) == 0) ++p;
    return p;
}

// The first byte from `p` on that is no blank, or `end` (out of line as
// `find_class` is).
[[gnu::noinline]] const char* skip_blank_bytes(const char* p, const char* end) {
    while (p < end && class_of(*p) == kBlankByte) ++p;
    return p;
}

}  // namespace

TextReader::TextReader(const QString& path, qint64 limit) : data_(read_file(path, limit)) {}

TextReader TextReader::from_bytes(QByteArray data) {
    TextReader r;
    r.data_ = std::move(data);
    return r;
}

bool TextReader::at_line_end() const {
    return pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n');
}

void TextReader::consume_line_end() {
    const qsizetype size = data_.size();
    if (pos_ >= size) return;
    const char* const d = data_.constData();
    if (d[pos_] == '\r') {
        ++pos_;
        if (pos_ < size && d[pos_] == '\n') ++pos_;
    } else if (d[pos_] == '\n') {
        ++pos_;
    }
}

void TextReader::skip_blanks() {
    const char* const begin = data_.constData();
    const char* const end = begin + data_.size();
    pos_ = skip_blank_bytes(begin + pos_, end) - begin;
}

QString TextReader::take(qsizetype from, qsizetype to) const {
    return decode_8bit(data_.constData() + from, to - from);
}

QString TextReader::read_line() {
    const ItemBounds line = scan_line();
    return take(line.from, line.to);
}

TextReader::ItemBounds TextReader::scan_line() {
    if (eof()) throw FileError(err::kInputPastEnd);
    const char* const begin = data_.constData();
    const qsizetype start = pos_;
    pos_ = find_class(begin + pos_, begin + data_.size(), kLineEndByte) - begin;
    const qsizetype end = pos_;
    consume_line_end();
    return {start, end};
}

QString TextReader::read_item() {
    const ItemBounds item = scan_item();
    return take(item.from, item.to);
}

TextReader::ItemBounds TextReader::scan_item() {
    const char* const begin = data_.constData();
    const char* const end = begin + data_.size();
    const char* p = skip_blank_bytes(begin + pos_, end);
    if (p == end) {
        pos_ = p - begin;
        throw FileError(err::kInputPastEnd);
    }
    const char* from = p;
    const char* to;
    if (*p == '"') {
        // A quoted item runs to the closing quote; whatever stands after it
        // up to the next comma or line end is skipped.
        ++from;
        const void* quote = std::memchr(from, '"', static_cast<size_t>(end - from));
        to = quote ? static_cast<const char*>(quote) : end;
        p = find_class(to, end, kCommaByte | kLineEndByte);
    } else {
        p = to = find_class(p, end, kCommaByte | kLineEndByte);
    }
    // The comma or the line end that ends the item is consumed.
    if (p < end) {
        if (*p == ',' || *p == '\n') {
            ++p;
        } else if (*p == '\r') {
            ++p;
            if (p < end && *p == '\n') ++p;
        }
    }
    pos_ = p - begin;
    return {from - begin, to - begin};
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
    const char* const begin = data_.constData();
    const qsizetype start = pos_;
    pos_ = find_class(begin + pos_, begin + data_.size(), kCommaByte | kBlankByte | kLineEndByte) -
           begin;
    const QString text = take(start, pos_);
    skip_blanks();
    if (pos_ < data_.size() && begin[pos_] == ',') {
        ++pos_;
    } else {
        consume_line_end();
    }
    return text;
}

void TextReader::skip_lines(int count) {
    for (int i = 0; i < count; ++i) scan_line();
}

void TextReader::skip_items(int count) {
    for (int i = 0; i < count; ++i) scan_item();
}

}  // namespace kyv
