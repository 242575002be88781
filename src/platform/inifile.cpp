#include "platform/inifile.h"

#include "platform/textfile.h"

namespace kyv {

namespace {
constexpr int kMaxValue = 254;
}

QString read_profile_string(const QString& path, const QString& section, const QString& key,
                            const QString& default_value) {
    const QString want_section = section.trimmed();
    const QString want_key = key.trimmed();
    try {
        TextReader r(path, kSettingsFileLimit);
        bool in_section = false;
        while (!r.eof()) {
            const QString t = r.read_line().trimmed();
            if (t.startsWith(u'[')) {
                const qsizetype close = t.indexOf(u']');
                const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
                in_section = name.compare(want_section, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (!in_section) continue;
            const qsizetype eq = t.indexOf(u'=');
            if (eq < 0) continue;
            if (t.left(eq).trimmed().compare(want_key, Qt::CaseInsensitive) != 0) continue;
            return t.mid(eq + 1).trimmed().left(kMaxValue);
        }
    } catch (const FileError&) {
    }
    return default_value.left(kMaxValue);
}

}  // namespace kyv
