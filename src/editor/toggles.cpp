/*
 * Gives the value a column's field code and a text or key lead to, with no widget involved. Only
 * the on/off columns and the mode column have rules, and every other field code yields no value.
 * stepped_index does the index arithmetic for stepping through an edit-bar list.
 */
#include "editor/toggles.h"

#include <Qt>

#include "editor/fields.h"

namespace kyv {

std::optional<QString> whole_column_value(int field_code, const QString& row2) {
    if (is_onoff_field(field_code)) {
        // Only the exact text "Off" becomes "On". "On", an empty text and anything else all become
        // "Off".
        return row2 == QLatin1String("Off") ? QStringLiteral("On") : QStringLiteral("Off");
    }
    if (field_code == fld::kMode) {
        if (row2 == QLatin1String("FM")) return QStringLiteral("WFM");
        if (row2 == QLatin1String("WFM")) return QStringLiteral("NFM");
        return QStringLiteral("FM");  // after "AM", "NFM" and anything else
    }
    return std::nullopt;
}

std::optional<QString> key_value(int field_code, int key) {
    if (is_onoff_field(field_code)) {
        switch (key) {
            case Qt::Key_N:
            case Qt::Key_O:
            case Qt::Key_1:
                return QStringLiteral("On");
            case Qt::Key_F:
            case Qt::Key_0:
                return QStringLiteral("Off");
            default:
                return std::nullopt;
        }
    }
    if (field_code == fld::kMode) {
        switch (key) {
            // F means "Off" in an on/off column but "FM" in the mode column; the field code is
            // checked first.
            case Qt::Key_F:
            case Qt::Key_M:
                return QStringLiteral("FM");
            case Qt::Key_W:
                return QStringLiteral("WFM");
            case Qt::Key_A:
                return QStringLiteral("AM");
            case Qt::Key_N:
                return QStringLiteral("NFM");
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

int stepped_index(int index, int count, int delta) {
    const int next = index + delta;
    // With count 5: index 4 with delta 1 gives 5 > 4, so 0. Index 0 with delta -1 gives -1, which
    // is kept. Index 0 with delta -2 gives -2 < -1, so 0.
    if (next > count - 1 || next < -1) return 0;
    return next;
}

}  // namespace kyv
