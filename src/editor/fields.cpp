#include "editor/fields.h"

#include "memory/layouttables.h"
#include "memory/tables.h"
#include "widgets/flexgrid.h"

namespace kyv {

int field_code_of(const QString& caption) {
    const auto& captions = state().column_caption;
    for (std::size_t i = 0; i < captions.size(); ++i) {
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
    if (code < 1 || code > fld::kStep) return 0;
    return column_of_field(family, field_of_code(family, code));
}

bool is_onoff_field(int c) {
    return c == fld::kTrunk || c == fld::kRecord || c == fld::kBeep || c == fld::kLockout ||
           c == fld::kAtten;
}

QString column_help_text(int c) {
    const QString toggle = QStringLiteral("Use double click or spacebar to toggle between Off/On");
    switch (c) {
        case fld::kFreq:
            return QStringLiteral("Enter frequency. Use <ENTER> to jump to next channel.");
        case fld::kTag:
            return QStringLiteral(
                "Enter tag. Maximum 16 characters are stored. Tip: you can also use special "
                "characters like ? + { } [ ] _ | ");
        case fld::kTrunk:
            return toggle + QStringLiteral(". Set to ON when frequency is part of trunk system");
        case fld::kDelay:
            return QStringLiteral(
                "Select from list or use double click/spacebar to scroll the list. Sets wait time "
                "before scanner resumes");
        case fld::kRecord:
            return toggle +
                   QStringLiteral(". This option will activate the record output of your scanner.");
        case fld::kBeep:
            return toggle + QStringLiteral(
                                ". Beep alert will sound a beep when scanner stops at this "
                                "channel");
        case fld::kPlDpl:
            return QStringLiteral(
                "Select from list or use double click/spacebar to scroll up the list. TIP: Use "
                "SHIFT_SPACEBAR for scroll down. Use + / - for fast scroll. Use L for lockout.");
        case fld::kLockout:
        case fld::kAtten:
            return toggle;
        case fld::kMode:
            return QStringLiteral(
                "Use double click/spacebar to change mode or select from list in top frame. "
                "Shortcuts: W=WFM N=NFM A=AM F=FM");
        case fld::kStep:
            return QStringLiteral(
                "Select from list or use double click/spacebar to scroll the list.");
        default:
            return {};
    }
}

QString channel_number_text(int bank, int row) {
    return QString::number(100 * bank + row);
}

}  // namespace kyv
