// The lines of a settings text and whether a write kept them: for the
// checks that a write into a user's file removes none of the user's lines.
#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

namespace kyv::test {

// The lines of `text`, whatever ends them (CR LF, LF or CR alone), a byte
// order mark at its start aside.
inline QList<QByteArray> lines_of(const QByteArray& text) {
    QByteArray t = text.startsWith("\xef\xbb\xbf") ? text.mid(3) : text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t.split('\n');
}

// Whether `lines` stand in `within` in their order (with other lines between
// them).
inline bool in_order(const QList<QByteArray>& lines, const QList<QByteArray>& within) {
    qsizetype at = 0;
    for (const QByteArray& line : lines) {
        while (at < within.size() && within[at] != line) ++at;
        if (at == within.size()) return false;
        ++at;
    }
    return true;
}

// Whether every line of `before` but at most one stands in `after` in its
// order: what a write that changes one line and adds others leaves.
inline bool keeps_all_lines_but_one(const QByteArray& before, const QByteArray& after) {
    const QList<QByteArray> old = lines_of(before), now = lines_of(after);
    const qsizetype n = old.size(), m = now.size();
    // front[i]: where in `now` the first i lines of `old` end at the
    // earliest (m + 1: they are not all there).
    std::vector<qsizetype> front(static_cast<std::size_t>(n + 1), m + 1);
    front[0] = 0;
    for (qsizetype i = 0, at = 0; i < n; ++i) {
        while (at < m && now[at] != old[i]) ++at;
        if (at == m) break;
        front[static_cast<std::size_t>(i + 1)] = ++at;
    }
    if (front[static_cast<std::size_t>(n)] <= m) return true;
    // back[i]: where in `now` the lines of `old` from i on start at the
    // latest (-1: they are not all there).
    std::vector<qsizetype> back(static_cast<std::size_t>(n + 1), -1);
    back[static_cast<std::size_t>(n)] = m;
    for (qsizetype i = n - 1, at = m; i >= 0; --i) {
        while (at > 0 && now[at - 1] != old[i]) --at;
        if (at == 0) break;
        back[static_cast<std::size_t>(i)] = --at;
    }
    // The line lost is line i: the lines before it end before those after
    // it start.
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype ends = front[static_cast<std::size_t>(i)];
        const qsizetype starts = back[static_cast<std::size_t>(i + 1)];
        if (ends <= m && starts >= 0 && ends <= starts) return true;
    }
    return false;
}

}  // namespace kyv::test
