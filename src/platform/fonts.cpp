/*
 * Maps the font names the windows were designed with to installed families through one fixed
 * table, builds fonts from them and checks installation against the font database. Lookup is
 * case-blind and linear, and unmapped names pass through unchanged.
 */
#include "platform/fonts.h"

#include <QFontDatabase>

namespace kyv {

namespace {
struct Mapping {
    const char* design;
    const char* family;
};

// Metric-compatible families first (Liberation), DejaVu where there is none.
constexpr Mapping kFonts[] = {
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Lucida Console", "DejaVu Sans Mono"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Terminal", "DejaVu Sans Mono"},
};
}  // namespace

QString screen_family(const QString& name) {
    for (const Mapping& m : kFonts) {
        // Case-blind, so "arial" and "ARIAL" both give Liberation Sans.
        if (name.compare(QLatin1String(m.design), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.family);
    }
    return name;
}

QFont design_font(const QString& name, double points, bool bold) {
    QFont f(screen_family(name));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QStringList installed_font_names() {
    return QFontDatabase::families();
}

bool font_installed(const QString& name) {
    // Checks the mapped family, so "Arial" counts as installed when Liberation Sans is; this
    // contains compares case-sensitively.
    return installed_font_names().contains(screen_family(name));
}

}  // namespace kyv
