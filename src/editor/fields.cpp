/*
 * Maps grid columns to field codes and forms the editor's texts about them: a column's caption in
 * `grid_caption` is looked up in `column_caption`, and the help text and the on/off test read the
 * code's row in the channel-field table.
 */
#include "editor/fields.h"

#include "memory/layouttables.h"
#include "memory/tables.h"
#include "widgets/flexgrid.h"

namespace kyv {

int field_code_of(const QString& caption) {
    const auto& captions = state().column_caption;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        // The first match wins, and empty captions are skipped, so an empty caption never names a
        // field.
        if (!captions[i].isEmpty() && captions[i] == caption) return static_cast<int>(i);
    }
    return 0;
}

int column_field(int col) {
    const auto& captions = state().grid_caption;
    if (col < 1 || col >= static_cast<int>(captions.size())) return 0;
    return field_code_of(captions[static_cast<std::size_t>(col)]);
}

int column_field(const FlexGrid& grid) {
    return column_field(grid.col());
}

int family_column(int code, Family family) {
    // No row has a column for a code outside the table's.
    return column_of_field(family, field_of_code(family, code));
}

bool is_onoff_field(int c) {
    const ChannelField* row = field_code_row(c);
    return row && row->kind == FieldKind::Flag;
}

QString column_help_text(int c) {
    const ChannelField* row = field_code_row(c);
    if (!row || !row->help) return {};
    const QString help = QString::fromLatin1(row->help);
    if (row->kind != FieldKind::Flag) return help;
    const QString toggle = QStringLiteral("Use double click or spacebar to toggle between Off/On");
    // A flag column's help starts with the toggle hint, joined to its own help by ". ".
    return help.isEmpty() ? toggle : toggle + QStringLiteral(". ") + help;
}

QString channel_number_text(int bank, int row) {
    // Bank 3, row 7 gives "307"; bank 0, row 5 gives "5".
    return QString::number(100 * bank + row);
}

}  // namespace kyv
