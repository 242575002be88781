#include "platform/inifile.h"

#include "platform/textfile.h"

namespace kyv {

namespace {
constexpr int kMaxValue = 254;
}

ProfileFile::ProfileFile(const QString& path) {
    try {
        TextReader r(path, kSettingsFileLimit);
        while (!r.eof()) {
            // Views of the line: only the name and the value kept are copied.
            const QString line = r.read_line();
            const QStringView t = QStringView(line).trimmed();
            if (t.startsWith(u'[')) {
                const qsizetype close = t.indexOf(u']');
                lines_.push_back({true,
                                  (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString(),
                                  QString()});
                continue;
            }
            const qsizetype eq = t.indexOf(u'=');
            if (eq < 0) continue;
            lines_.push_back({false, t.left(eq).trimmed().toString(),
                              t.mid(eq + 1).trimmed().left(kMaxValue).toString()});
        }
    } catch (const FileError&) {
        lines_.clear();
    }
}

QString ProfileFile::value(const QString& section, const QString& key,
                           const QString& default_value) const {
    // Views rather than trimmed copies: this runs for every key of a file.
    const QStringView want_section = QStringView(section).trimmed();
    const QStringView want_key = QStringView(key).trimmed();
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
    return default_value.left(kMaxValue);
}

QString read_profile_string(const QString& path, const QString& section, const QString& key,
                            const QString& default_value) {
    return ProfileFile(path).value(section, key, default_value);
}

}  // namespace kyv
