/*
 * Copies, moves or swaps trunk ID entries (the ID and tag) or whole ten-entry scan lists in the
 * shared trunk_id_table, either within the bank being edited or across all ten banks.
 * editrunk_items builds the From and To picker texts, and editrunk_apply turns a pair of picker
 * indices back into bank and slot places, so the two must agree on the index layout. The EditTrunk
 * window reads its option buttons into the three choices and refills both pickers when the item or
 * bank choice changes. It runs editrunk_apply inside an undo step on Apply, or on Ok when a pick
 * is still pending.
 */
#include "trunk/editrunk.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "memory/undocopies.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "trunk/trunkdata.h"
#include "widgets/windowkeys.h"

namespace kyv {

namespace {

// A slot past the hundred list slots and the ten Dummy-list slots (100..109), used as the place
// that holds one entry while a swap moves three copies.
constexpr int kSwapSlot = 110;

struct Place {
    int bank;
    int slot;
};

// The picker text for one slot: the list number from 1, the entry digit, the ID and the tag. Slot
// 57 reads "6 - 7 : ID - tag", and slots 100..109 read as list 11.
QString id_text(int bank, int slot) {
    const auto& entry = state().trunk_id_table[bank][slot];
    return QStringLiteral("%1 - %2 : %3 - %4")
        .arg(slot / 10 + 1)
        .arg(slot % 10)
        .arg(entry[tid::kId], entry[tid::kTag]);
}

// Only the ID and tag fields travel, so any other fields of both slots stay where they are.
void copy_entry(Place from, Place to) {
    auto& t = state().trunk_id_table;
    for (int f : {tid::kId, tid::kTag}) t[to.bank][to.slot][f] = t[from.bank][from.slot][f];
}

void empty_entry(Place p) {
    for (int f : {tid::kId, tid::kTag}) state().trunk_id_table[p.bank][p.slot][f].clear();
}

// Swap copies the target entry to slot kSwapSlot of the target's bank before it is overwritten,
// then brings that copy to the source. The scratch slot keeps the copy afterwards.
void act_on_entry(EditAction action, Place source, Place target) {
    switch (action) {
        case EditAction::Copy:
            copy_entry(source, target);
            break;
        case EditAction::Move:
            copy_entry(source, target);
            empty_entry(source);
            break;
        case EditAction::Swap: {
            const Place scratch{target.bank, kSwapSlot};
            copy_entry(target, scratch);
            copy_entry(source, target);
            copy_entry(scratch, source);
            break;
        }
    }
}

// Works on the ten slots 10*list .. 10*list+9 of each list in step, entry e of the source with
// entry e of the target. For example, list 3 of bank 2 is slots 30..39 of bank 2.
void act_on_list(EditAction action, int source_bank, int source_list, int target_bank,
                 int target_list) {
    for (int e = 0; e < 10; ++e) {
        const Place source{source_bank, 10 * source_list + e};
        const Place target{target_bank, 10 * target_list + e};
        if (action != EditAction::Swap) {
            act_on_entry(action, source, target);
            continue;
        }
        // Lists swap entry by entry, without the scratch slot.
        auto& t = state().trunk_id_table;
        for (int f : {tid::kId, tid::kTag})
            std::swap(t[source.bank][source.slot][f], t[target.bank][target.slot][f]);
    }
}

}  // namespace

// Entry counts per choice: active-bank IDs 110 (slots 0..109), all-bank IDs 1000 (index
// 100*bank+slot), active-bank lists 11 with the Dummy list last, and all-bank lists 100 (index
// 10*bank+list). editrunk_apply decodes indices in this same order.
QStringList editrunk_items(EditItems items, EditBanks banks, int edit_bank) {
    const State& s = state();
    QStringList out;
    if (items == EditItems::Ids && banks == EditBanks::Active) {
        for (int k = 0; k < 110; ++k) out << id_text(edit_bank, k);
    } else if (items == EditItems::Ids) {
        for (int b = 0; b < 10; ++b) {
            for (int slot = 0; slot < 100; ++slot)
                out << QStringLiteral("Bank %1: ").arg(b + 1) + id_text(b, slot);
        }
    } else if (banks == EditBanks::Active) {
        for (int k = 0; k < 10; ++k)
            out << QStringLiteral("%1: ").arg(k + 1) + s.list_tags[edit_bank][k];
        out << QStringLiteral("Dummy: ") + s.list_tags[edit_bank][10];
    } else {
        for (int b = 0; b < 10; ++b) {
            for (int l = 0; l < 10; ++l)
                out << QStringLiteral("Bank %1: ").arg(b + 1) + s.list_tags[b][l];
        }
    }
    return out;
}

void editrunk_apply(EditItems items, EditBanks banks, EditAction action, int source, int target,
                    int edit_bank) {
    // Equal or negative indices, and indices past the entry count of the choice, return before the
    // table is touched, so nothing is written for them.
    if (source == target || source < 0 || target < 0) return;
    if (items == EditItems::Ids) {
        const int limit = banks == EditBanks::Active ? 110 : 1000;
        if (source >= limit || target >= limit) return;
        if (banks == EditBanks::Active) {
            act_on_entry(action, {edit_bank, source}, {edit_bank, target});
        } else {
            // All-bank IDs decode as bank = index / 100 and slot = index % 100. Index 357 is slot
            // 57 of bank 3, which the picker shows as Bank 4.
            act_on_entry(action, {source / 100, source % 100}, {target / 100, target % 100});
        }
        return;
    }
    if (banks == EditBanks::All) {
        if (source >= 100 || target >= 100) return;
        // All-bank lists decode as bank = index / 10 and list = index % 10, so index 37 is list 7
        // of bank 3 (slots 70..79). The scan-list tags are not changed on this path.
        act_on_list(action, source / 10, source % 10, target / 10, target % 10);
        return;
    }
    // Active-bank lists allow indices 0..10, the last being the Dummy list of slots 100..109.
    if (source > 10 || target > 10) return;
    act_on_list(action, edit_bank, source, edit_bank, target);
    // Only within the active bank do the list tags follow their lists. A moved list leaves a
    // single blank as its old tag.
    auto& tags = state().list_tags[edit_bank];
    switch (action) {
        case EditAction::Copy:
            tags[target] = tags[source];
            break;
        case EditAction::Move:
            tags[target] = tags[source];
            tags[source] = QStringLiteral(" ");
            break;
        case EditAction::Swap:
            std::swap(tags[target], tags[source]);
            break;
    }
}

// ---------------------------------------------------------------- window

EditTrunk::EditTrunk(int edit_bank, QWidget* parent)
    : FormDialog(parent), edit_bank_(std::clamp(edit_bank, 0, 9)) {
    setObjectName(QStringLiteral("editrunk"));
    setWindowTitle(QStringLiteral("Edit Trunk ID's"));
    set_dialog_frame(this);
    // With a fixed size constraint, the window takes its layout's size hint and cannot be resized.
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    const char* const labels[] = {"From:", "To:"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QLatin1String(labels[i]), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Combo1[i] = new ListCombo(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setMinimumWidth(320);
        // Picking in either list marks a change as pending and turns Apply on.
        Combo1[i]->on_click = [this] { mark_pending(); };
        main->addWidget(label);
        main->addWidget(Combo1[i]);
    }
    // Each choice is a group of its own.
    auto group = [this, main](const QString& caption, const QStringList& names, const char* base,
                              std::span<OptionButton*> buttons) {
        main->addWidget(option_row(this, caption, names, base, buttons));
    };
    group({}, {QStringLiteral("ID's"), QStringLiteral("Lists")}, "Option3D2", Option3D2);
    group({}, {QStringLiteral("Active Bank"), QStringLiteral("All Banks")}, "Option3D3", Option3D3);
    group(QStringLiteral("Option:"),
          {QStringLiteral("&Copy"), QStringLiteral("&Move"), QStringLiteral("&Swap")}, "Option3D1",
          Option3D1);
    auto* commands = new QGroupBox(QStringLiteral("Commands:"), this);
    auto* row = new QHBoxLayout(commands);
    Command1 = command_button(commands, QStringLiteral("&Apply"), QStringLiteral("Command1"));
    Command2 = command_button(commands, QStringLiteral("Cancel"), QStringLiteral("Command2"));
    Command3 = command_button(commands, QStringLiteral("Ok"), QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) row->addWidget(b);
    main->addWidget(commands);

    // The defaults match the first fill below: IDs, active bank, Copy. The item and bank choices
    // refill the pickers, while the action choice only marks a change as pending.
    Option3D2[0]->setChecked(true);
    Option3D3[0]->setChecked(true);
    Option3D1[0]->setChecked(true);
    for (OptionButton* b : Option3D2) b->on_click = [this] { choices_changed(); };
    for (OptionButton* b : Option3D3) b->on_click = [this] { choices_changed(); };
    for (OptionButton* b : Option3D1) b->on_click = [this] { mark_pending(); };
    connect(Command1, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });
    set_cancel_button(this, Command2);
    connect(Command3, &QPushButton::clicked, this, [this] { ok_clicked(); });

    // The pickers start with the active-bank ID entries. apply_pending_ is cleared after filling
    // and Apply starts off, so Ok alone applies nothing.
    const QStringList entries = editrunk_items(EditItems::Ids, EditBanks::Active, edit_bank_);
    for (ListCombo* c : Combo1) c->add_items(entries);
    apply_pending_ = false;
    for (ListCombo* c : Combo1) c->set_list_index(0);
    Command1->setEnabled(false);
    centre_on_screen(*this);
}

EditItems EditTrunk::items() const {
    // The second button of each pair picks the other choice. When it reports no value, the first
    // choice holds.
    return Option3D2[1]->value() ? EditItems::Lists : EditItems::Ids;
}
EditBanks EditTrunk::banks() const {
    return Option3D3[1]->value() ? EditBanks::All : EditBanks::Active;
}
EditAction EditTrunk::action() const {
    // The action is Copy unless Move or Swap is set.
    if (Option3D1[1]->value()) return EditAction::Move;
    if (Option3D1[2]->value()) return EditAction::Swap;
    return EditAction::Copy;
}

void EditTrunk::mark_pending() {
    apply_pending_ = true;
    Command1->setEnabled(true);
}

void EditTrunk::refill() {
    const QStringList entries = editrunk_items(items(), banks(), edit_bank_);
    for (ListCombo* c : Combo1) {
        c->clear_list();
        c->add_items(entries);
    }
}

// Entry counts differ between choices (110, 1000, 11, 100), so both pickers go back to the first
// entry rather than keeping an index that may now mean another place.
void EditTrunk::choices_changed() {
    ui().set_busy(true);
    refill();
    for (ListCombo* c : Combo1) c->set_list_index(0);
    ui().set_busy(false);
}

// Clears the pending mark first. Picking the same entry twice stops here with the table unchanged.
void EditTrunk::apply_clicked() {
    apply_pending_ = false;
    const int source = Combo1[0]->list_index();
    const int target = Combo1[1]->list_index();
    if (source == target) return;
    {
        // Each Apply is a change of its own, which the trunk ID editor's
        // Ctrl+Z takes back.
        const ApplyStep step;
        // The inner block ends the lifetimes of step and mark right after the edit, before the
        // pickers are refilled from the changed table.
        TrunkChangeMark mark;
        editrunk_apply(items(), banks(), action(), source, target, edit_bank_);
    }
    // Refilling shows the new texts. The same indices are chosen again, and they stay valid
    // because the choices have not changed.
    refill();
    Combo1[0]->set_list_index(source);
    Combo1[1]->set_list_index(target);
    // The focus leaves Apply before it goes off: one move, to the lists.
    leave_before_disable(this, {Command1});
    Command1->setEnabled(false);
    apply_pending_ = false;
}

// Ok applies an unapplied pick first so that it is not lost, then closes with Accepted. Cancel
// closes with Rejected and applies nothing.
void EditTrunk::ok_clicked() {
    if (apply_pending_) apply_clicked();
    unload(QDialog::Accepted);
}

}  // namespace kyv
