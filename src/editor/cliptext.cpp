/*
 * Plain-text helpers move clipboard text between the grid's CR-ended lines and CR LF, and measure
 * its rows and columns. A `ChannelClip` is written with `QDataStream` in this order: version,
 * field count, field codes, row count, then each row's values. Decoding checks each of these parts
 * in turn, and it rejects data with bytes left over.
 */
#include "editor/cliptext.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

#include "memory/channelfields.h"

#include "platform/numbers.h"

namespace kyv {

int count_clip_rows(const QString& text) {
    int rows = static_cast<int>(text.count(u'\r'));
    // Example: "a\tb\r\nc\td\r\n" has 2 CRs and ends with CR LF, which gives 1 line beyond the
    // first.
    if (text.endsWith(QLatin1String("\r\n"))) --rows;
    return std::max(rows, 0);
}

int count_clip_cols(const QString& text, int clip_rows) {
    const int tabs = static_cast<int>(text.count(u'\t'));
    if (clip_rows <= 0) return tabs;
    // Example: 5 TABs over 2 lines (`clip_rows` 1) give 2.5, which rounds to 2.
    return static_cast<int>(round_half_even(static_cast<double>(tabs) / (clip_rows + 1)));
}

QString with_crlf_breaks(const QString& clipboard) {
    QString out;
    out.reserve(clipboard.size());
    for (qsizetype i = 0; i < clipboard.size(); ++i) {
        // An LF at the very start also gets a CR.
        if (clipboard[i] == u'\n' && (i == 0 || clipboard[i - 1] != u'\r')) out += u'\r';
        out += clipboard[i];
    }
    return out;
}

QString clipboard_text(const QString& clip) {
    QString out = clip;
    out.replace(u'\r', QLatin1String("\r\n"));
    return out;
}

QString paste_text(const QString& clipboard) {
    QString out;
    out.reserve(clipboard.size());
    for (const QChar ch : clipboard) {
        // Keeps codes 0..126.
        if (ch != u'\n' && ch.unicode() < 127) out += ch;
    }
    return out;
}

namespace {
constexpr qint32 kClipVersion = 1;
}

QByteArray encode_channel_clip(const ChannelClip& clip) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // A fixed stream version makes the bytes read back the same way whatever the library's default
    // version is.
    out.setVersion(QDataStream::Qt_6_0);
    out << kClipVersion << static_cast<qint32>(clip.fields.size());
    for (int f : clip.fields) out << static_cast<qint32>(f);
    out << static_cast<qint32>(clip.rows.size());
    for (const auto& row : clip.rows)
        for (const QString& v : row) out << v;
    return data;
}

std::optional<ChannelClip> decode_channel_clip(const QByteArray& data) {
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0, field_count = 0, row_count = 0;
    in >> version >> field_count;
    // The field count must be between 1 and `kFieldCount` - 1.
    if (in.status() != QDataStream::Ok || version != kClipVersion || field_count < 1 ||
        field_count >= kFieldCount)
        return std::nullopt;
    ChannelClip clip;
    for (qint32 i = 0; i < field_count; ++i) {
        qint32 f = 0;
        in >> f;
        if (f < fld::kFreq || f >= kFieldCount) return std::nullopt;
        clip.fields.push_back(f);
    }
    in >> row_count;
    // At most a bank's lines: a larger count is no clip of this program.
    if (in.status() != QDataStream::Ok || row_count < 0 || row_count > 100) return std::nullopt;
    for (qint32 r = 0; r < row_count; ++r) {
        std::vector<QString> row(clip.fields.size());
        // No row length is stored: each row is read as one value for every field code.
        for (QString& v : row) in >> v;
        clip.rows.push_back(std::move(row));
    }
    // If a row holds fewer values than there are field codes, the stream fails; if it holds more,
    // bytes are left over, and the data is rejected.
    if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
    return clip;
}

}  // namespace kyv
