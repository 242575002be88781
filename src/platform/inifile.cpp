#include "platform/inifile.h"

#include <QFile>

namespace kyv {

namespace {
constexpr int kMaxValue = 254;
}

QString read_profile_string(const QString& path, const QString& section, const QString& key,
                            const QString& default_value) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return default_value.left(kMaxValue);
    const QString want_section = section.trimmed();
    const QString want_key = key.trimmed();
    bool in_section = false;
    while (!f.atEnd()) {
        QString line = QString::fromLatin1(f.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
        const QString t = line.trimmed();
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
    return default_value.left(kMaxValue);
}

}  // namespace kyv
