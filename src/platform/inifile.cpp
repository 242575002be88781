#include "platform/inifile.h"

#include <algorithm>

#include "platform/textfile.h"

namespace kyv {

namespace {

constexpr int kMaxValue = 254;

// A hash of `name` that two names equal without regard to case share: the
// length and each character case folded, as the case-blind comparison folds
// them. None for a name holding a surrogate, which that comparison folds as
// a pair.
std::optional<std::size_t> folded_hash(QStringView name) {
    std::size_t h = static_cast<std::size_t>(name.size());
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            // ASCII folds to its small letters.
            if (u >= u'A' && u <= u'Z') u += u'a' - u'A';
        } else if (c.isSurrogate()) {
            return std::nullopt;
        } else {
            u = c.toCaseFolded().unicode();
        }
        h = h * 31 + u;
    }
    return h;
}

}  // namespace

ProfileFile::ProfileFile(const QString& path) {
    try {
        // The file is decoded as a whole and cut into lines there: a byte
        // becomes one character and only CR and LF end a line, so this gives
        // the lines a line-by-line reading gives, without a text for each.
        text_ = decode_8bit(read_file(path, kSettingsFileLimit));
    } catch (const FileError& e) {
        if (!e.missing()) refusal_ = e;
        return;
    }
    take_lines();
}

ProfileFile ProfileFile::from_bytes(const QByteArray& bytes) {
    ProfileFile f;
    f.text_ = decode_8bit(bytes);
    f.take_lines();
    return f;
}

void ProfileFile::take_lines() {
    const QStringView all(text_);
    const qsizetype size = all.size();
    // Room for the lines of a usual file at once.
    const qsizetype usual = std::min<qsizetype>(all.count(u'\n') + 1, 128);
    lines_.reserve(usual);
    // The next CR and the next LF, each looked for again only once passed.
    qsizetype next_cr = all.indexOf(u'\r');
    qsizetype next_lf = all.indexOf(u'\n');
    auto next = [&](qsizetype& found, char16_t c, qsizetype from) {
        if (found >= 0 && found < from) found = all.indexOf(c, from);
        return found < 0 ? size : found;
    };
    qsizetype pos = 0;
    int header = -1;
    std::size_t keys = 0;
    while (pos < size) {
        // The line runs to CR LF, LF or CR alone.
        const qsizetype end = std::min(next(next_cr, u'\r', pos), next(next_lf, u'\n', pos));
        const QStringView t = all.sliced(pos, end - pos).trimmed();
        pos = end;
        if (pos < size && all[pos] == u'\r') {
            ++pos;
            if (pos < size && all[pos] == u'\n') ++pos;
        } else if (pos < size) {
            ++pos;  // LF
        }
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            header = static_cast<int>(lines_.size());
            lines_.push_back(
                {true, (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed(), {}, -1});
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 0) continue;
        const QStringView name = t.left(eq).trimmed();
        lines_.push_back({false, name, t.mid(eq + 1).trimmed().left(kMaxValue), header});
        // A key before any section is never found.
        if (header < 0) continue;
        if (const auto h = folded_hash(name)) {
            lines_.back().hash = *h;
            ++keys;
        } else {
            scan_only_ = true;
        }
    }
    if (keys == 0 || scan_only_) return;
    std::size_t count = 16;
    while (count < 2 * keys) count *= 2;
    buckets_.assign(count, -1);
    // From the last line back, each put first in its bucket: the chains
    // then run in file order.
    for (int i = static_cast<int>(lines_.size()) - 1; i >= 0; --i) {
        Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.section || line.header < 0) continue;
        int& first = buckets_[line.hash & (count - 1)];
        line.next = first;
        first = i;
    }
}

std::optional<QStringView> ProfileFile::find(QStringView section, QStringView key) const {
    const QStringView want_section = section.trimmed();
    const QStringView want_key = key.trimmed();
    const std::optional<std::size_t> h = folded_hash(want_key);
    if (!h || scan_only_) return scan(want_section, want_key);
    if (buckets_.empty()) return std::nullopt;
    // The key lines of the bucket in file order: the first under a section
    // of the name and with the name answers, as a scan of every line finds it.
    for (int i = buckets_[*h & (buckets_.size() - 1)]; i >= 0;) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.hash == *h && line.name.size() == want_key.size() &&
            line.name.compare(want_key, Qt::CaseInsensitive) == 0 &&
            lines_[static_cast<std::size_t>(line.header)].name.compare(want_section,
                                                                       Qt::CaseInsensitive) == 0)
            return line.value;
        i = line.next;
    }
    return std::nullopt;
}

std::optional<QStringView> ProfileFile::scan(QStringView section, QStringView key) const {
    const QStringView want_section = section.trimmed();
    const QStringView want_key = key.trimmed();
    bool in_section = false;
    for (const Line& line : lines_) {
        if (line.section) {
            in_section = line.name.compare(want_section, Qt::CaseInsensitive) == 0;
        } else if (in_section && line.name.size() == want_key.size() &&
                   line.name.compare(want_key, Qt::CaseInsensitive) == 0) {
            // (Texts of different lengths never compare equal, whatever the
            // case: the length spares the comparison for most lines.)
            return line.value;
        }
    }
    return std::nullopt;
}

QString ProfileFile::value(const QString& section, const QString& key,
                           const QString& default_value) const {
    if (const auto found = find(section, key)) return found->toString();
    return default_value.left(kMaxValue);
}

QString read_profile_string(const QString& path, const QString& section, const QString& key,
                            const QString& default_value) {
    return ProfileFile(path).value(section, key, default_value);
}

}  // namespace kyv
