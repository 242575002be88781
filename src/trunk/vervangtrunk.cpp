#include "trunk/vervangtrunk.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "memory/listmessage.h"
#include "memory/undocopies.h"
#include "platform/ui.h"
#include "trunk/idrules.h"
#include "widgets/flexgrid.h"

namespace kyv {

VervangTrunk::VervangTrunk(FlexGrid* grid, QWidget* parent)
    : ReplaceTagForm(QStringLiteral("vervangtrunk"), parent), grid_(grid) {
    // What replaces a piece of a tag takes what a typed tag takes.
    Text2->char_filter = [](int code) {
        if (accepts_grid_tag_char(code)) return true;
        ui().beep();
        return false;
    };
}

void VervangTrunk::apply_clicked() {
    if (!grid_) return;
    const QString with = Text2->text();
    if (const QString refused = refused_tag_chars(with); !refused.isEmpty()) {
        ui().beep();
        msgbox(QStringLiteral("Nothing was replaced: a tag cannot hold a comma, a double quote or "
                              "a character beyond plain ASCII (") +
                   refused + QStringLiteral(")."),
               Buttons::Ok, Icon::Exclamation);
        return;
    }
    const int last = std::min(100, grid_->rows() - 1);
    // A tag the replacement would make longer than a tag keeps stops the
    // whole Apply: nothing is cut.
    QStringList too_long;
    for (int row = 1; row <= last; ++row) {
        const std::optional<QString> replaced =
            tag_with_replacement(grid_->text_matrix(row, 2), Text1->text(), with);
        if (replaced && replaced->size() > kTrunkTagLength)
            too_long << QStringLiteral("%1: \"%2\"").arg(row_label(row), *replaced);
    }
    if (!too_long.isEmpty()) {
        ui().beep();
        ui().message(list_message(
            QStringLiteral("Nothing was replaced: these tags would be longer than %1 characters:")
                .arg(kTrunkTagLength),
            too_long));
        return;
    }
    // Each Apply is a change of its own, which Ctrl+Z in the editor takes
    // back.
    const ApplyStep step;
    for (int row = 1; row <= last; ++row) {
        const QString tag = grid_->text_matrix(row, 2);
        const QString replaced = replace_in_tag(tag, Text1->text(), with);
        if (replaced != tag) grid_->set_text_matrix(row, 2, replaced);
    }
}

}  // namespace kyv
