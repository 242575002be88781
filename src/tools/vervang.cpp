#include "tools/vervang.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <vector>

#include "memory/bulktags.h"
#include "memory/cellcodes.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "trunk/idrules.h"

namespace kyv {

void replace_tag_text(const QString& find, const QString& with, ReplaceScope scope) {
    // A character a tag cannot hold never reaches a tag, as typing never
    // puts one there.
    if (const QString refused = unstorable_chars(with); !refused.isEmpty()) {
        ui().beep();
        msgbox(QStringLiteral("Nothing was replaced: a tag cannot hold ") +
                   (refused.contains(u'"') ? QStringLiteral("a double quote or ") : QString()) +
                   QStringLiteral("a character the scanner does not show (") +
                   visible_text(refused) + QStringLiteral(")."),
               Buttons::Ok, Icon::Exclamation);
        return;
    }
    State& s = state();
    const bool all = scope == ReplaceScope::AllBanks;
    const int first = all ? 0 : s.current_bank;
    const int last = all ? 9 : s.current_bank;
    if (first < 0 || last > kDummyBank) return;
    // Every new tag at once: one longer than the scanner keeps stops the
    // whole replace, named, before any tag changes; none is cut.
    std::vector<BulkTag> tags;
    for (int bank = first; bank <= last; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) {
            if (const auto replaced =
                    tag_with_replacement(s.memdata[bank][slot][fld::kTag], find, with))
                tags.push_back({QStringLiteral("Channel %1").arg(100 * bank + slot), *replaced});
        }
    }
    if (refuse_bulk_tags(QStringLiteral("Nothing was replaced"), tags)) return;
    for (int bank = first; bank <= last; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) {
            QString& tag = s.memdata[bank][slot][fld::kTag];
            const std::optional<QString> replaced = tag_with_replacement(tag, find, with);
            if (!replaced) continue;
            if (all) msgbox(*replaced);
            if (*replaced != tag) {
                tag = *replaced;
                s.datachanged = 1;
            }
        }
    }
}

Vervang::Vervang(QWidget* parent) : ReplaceTagForm(QStringLiteral("vervang"), parent) {
    QGroupBox* frame = option_row(this, QStringLiteral("Search:"),
                                  {QStringLiteral("Current Bank"), QStringLiteral("All Banks")},
                                  "Option3D1", Option3D1);
    Option3D1[0]->setChecked(true);
    layout_->addWidget(frame, 2, 0, 1, 2);
    centre_on_screen(*this);
}

void Vervang::apply_clicked() {
    // Each Apply is a change of its own, which Ctrl+Z takes back.
    const ApplyStep step;
    replace_tag_text(Text1->text(), Text2->text(),
                     Option3D1[1]->value() ? ReplaceScope::AllBanks : ReplaceScope::CurrentBank);
}

}  // namespace kyv
