#include "editor/cliptext.h"

#include <algorithm>

#include "platform/numbers.h"

namespace kyv {

int count_clip_rows(const QString& text) {
    int rows = static_cast<int>(text.count(u'\r'));
    if (text.endsWith(QLatin1String("\r\n"))) --rows;
    return std::max(rows, 0);
}

int count_clip_cols(const QString& text, int clip_rows) {
    const int tabs = static_cast<int>(text.count(u'\t'));
    if (clip_rows <= 0) return tabs;
    return static_cast<int>(round_half_even(static_cast<double>(tabs) / (clip_rows + 1)));
}

QString with_crlf_breaks(const QString& clipboard) {
    QString out;
    out.reserve(clipboard.size());
    for (qsizetype i = 0; i < clipboard.size(); ++i) {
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
        if (ch != u'\n' && ch.unicode() < 127) out += ch;
    }
    return out;
}

}  // namespace kyv
