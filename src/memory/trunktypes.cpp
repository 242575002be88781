/*
 * Finds a trunk type row by its exact code and gives its name with trailing blanks trimmed, or the
 * code itself.
 */
#include "memory/trunktypes.h"

namespace kyv {

const TrunkTypeRow* trunk_type_row(const QString& code) {
    for (const TrunkTypeRow& row : kTrunkTypes)
        if (code == QLatin1String(row.code)) return &row;
    return nullptr;
}

QString trunk_type_name(const QString& code) {
    const TrunkTypeRow* row = trunk_type_row(code);
    return row ? QString::fromLatin1(row->name).trimmed() : code;
}

}  // namespace kyv
