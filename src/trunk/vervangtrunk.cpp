#include "trunk/vervangtrunk.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "memory/bulktags.h"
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
    // Every new tag at once, by the rule of every bulk write of tags: one
    // longer than a tag keeps stops the whole Apply; nothing is cut.
    std::vector<BulkTag> tags;
    std::vector<int> rows;
    for (int row = 1; row <= last; ++row) {
        if (const auto replaced =
                tag_with_replacement(grid_->text_matrix(row, 2), Text1->text(), with)) {
            tags.push_back({row_label(row), *replaced});
            rows.push_back(row);
        }
    }
    if (refuse_bulk_tags(QStringLiteral("Nothing was replaced"), tags)) return;
    // Each Apply is a change of its own, which Ctrl+Z in the editor takes
    // back.
    const ApplyStep step;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (tags[i].tag != grid_->text_matrix(rows[i], 2))
            grid_->set_text_matrix(rows[i], 2, tags[i].tag);
}

}  // namespace kyv
