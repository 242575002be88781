#include "exchange/harvest.h"

#include "memory/helpers.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

bool is_separator(QChar c) {
    switch (c.unicode()) {
        case ',':
        case '-':
        case '>':
        case ';':
        case '\n':
        case '\r':
        case ' ':
        case '\t':
            return true;
        default:
            return false;
    }
}

bool is_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

void FrequencyHarvest::clear() {
    found_.clear();
    index_.clear();
}

bool FrequencyHarvest::accept_frequency_token(QStringView piece) {
    const qsizetype point = piece.indexOf(u'.');
    // The point is neither the first nor the last character, with a digit on
    // either side of it.
    if (point < 1 || point >= piece.size() - 1) return false;
    if (!is_digit(piece[point - 1]) || !is_digit(piece[point + 1])) return false;

    qsizetype before = 0, after = 0;
    for (qsizetype i = 0; i < point; ++i) {
        if (!is_digit(piece[i])) ++before;
    }
    for (qsizetype i = point + 1; i < piece.size(); ++i) {
        if (!is_digit(piece[i])) ++after;
    }
    // A text of its own only for a word that reads as a number above 0.
    const QStringView view = piece.mid(before, piece.size() - before - after).left(15);
    if (val(view) <= 0) return false;
    QString word = view.toString();
    if (index_.contains(word)) return false;
    index_.insert(word);
    found_.append(word);
    return true;
}

// The words are looked at in place: most hold no point and need no text of
// their own.
void FrequencyHarvest::split_frequency_tokens(QStringView text) {
    if (count() > kFileLimit) return;
    const qsizetype n = text.size();
    qsizetype start = 0;
    // The last character never separates.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (!is_separator(text[i])) continue;
        if (full()) return;
        if (i > start) {
            const QStringView piece = text.mid(start, i - start);
            if (piece.contains(u'.')) accept_frequency_token(piece);
        }
        start = i + 1;
    }
    // The rest up to the last character, whatever that is; a single
    // character left over is dropped.
    if (start < n - 1 && !full()) accept_frequency_token(text.mid(start));
}

void FrequencyHarvest::harvest_bytes(const QByteArray& data) {
    const qsizetype n = data.size();
    qsizetype start = 0;
    cap_ = kFileLimit + 1;
    while (start < n && !full()) {
        qsizetype end = data.indexOf('\r', start);
        if (end < 0) end = n;
        split_frequency_tokens(decode_8bit(data.constData() + start, end - start));
        start = end + 1;
        if (start < n && data[start] == '\n') ++start;
    }
    cap_ = 0;
}

QString FrequencyHarvest::harvest_text_file(const QString& path) {
    QByteArray data;
    try {
        data = read_file(path, kFileSizeLimit);
    } catch (const FileError& e) {
        return unreadable_file_message(QStringLiteral("Not a valid file!"), path, e);
    }
    harvest_bytes(data);
    return {};
}

void FrequencyHarvest::harvest_clipboard_text(const QString& text) {
    split_frequency_tokens(QStringView(text).left(kClipboardLimit));
}

}  // namespace kyv
