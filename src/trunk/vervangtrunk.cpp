#include "trunk/vervangtrunk.h"

#include "trunk/idrules.h"
#include "widgets/flexgrid.h"

namespace kyv {

VervangTrunk::VervangTrunk(FlexGrid* grid, QWidget* parent)
    : ReplaceTagForm(QStringLiteral("vervangtrunk"), parent), grid_(grid) {}

void VervangTrunk::apply_clicked() {
    if (!grid_) return;
    for (int row = 1; row <= 100 && row < grid_->rows(); ++row) {
        const QString tag = grid_->text_matrix(row, 2);
        const QString replaced = replace_in_tag(tag, Text1->text(), Text2->text());
        if (replaced != tag) grid_->set_text_matrix(row, 2, replaced);
    }
}

}  // namespace kyv
