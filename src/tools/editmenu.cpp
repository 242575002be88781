/*
 * Builds and runs the memory manager window: two lists with the same entries (source and target),
 * a scope choice or an "Include Bank Tag" box, the data kinds, the Copy/Move/Swap choice and the
 * Apply, Cancel and Ok buttons. The constructor fixes the mode once in bank_mode_, and that choice
 * sets the labels, the rows shown and the entries the lists hold. Picking in a list or choosing an
 * action sets apply_pending_ and enables Apply. apply runs the chosen memmanager operation inside
 * one undo step, rebuilds the lists and keeps both picks. Ok applies anything pending and then
 * closes; Cancel closes without undoing earlier Applies.
 */
#include "tools/editmenu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "trunk/trunkdata.h"
#include "widgets/windowkeys.h"

namespace kyv {

namespace {
const QString kBankMode = QStringLiteral("Memory Manager1");
}

EditMenu::EditMenu(QWidget* parent) : FormDialog(parent) {
    // Bank mode needs an exact match with kBankMode; any other manager_mode value, an empty one
    // included, gives channel mode.
    bank_mode_ = state().manager_mode == kBankMode;
    setObjectName(QStringLiteral("editmenu"));
    set_dialog_frame(this);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto* lists = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Combo1[i] = new ListCombo(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setMinimumWidth(300);
        Combo1[i]->setMaxVisibleItems(20);
        // Choosing a source or target marks a change pending, so Ok will apply it and Apply
        // becomes clickable.
        Combo1[i]->on_click = [this] { mark_pending(); };
        Label1[i]->setBuddy(Combo1[i]);
        lists->addWidget(Label1[i], i, 0);
        lists->addWidget(Combo1[i], i, 1);
    }
    main->addLayout(lists);

    // The scope choice of channel mode; bank mode shows "Include Bank Tag"
    // in its place.
    scope_row_ = new QWidget(this);
    auto* scope = new QHBoxLayout(scope_row_);
    scope->setContentsMargins(0, 0, 0, 0);
    const char* const scopes[] = {"Current Bank", "All Banks"};
    for (int i = 0; i < 2; ++i) {
        option3d2[i] = new OptionButton(QLatin1String(scopes[i]), scope_row_);
        option3d2[i]->setObjectName(QStringLiteral("option3d2_%1").arg(i));
        // Switching scope rebuilds both lists, because the same entry index stands for a different
        // channel in each scope (see channel_of_entry).
        option3d2[i]->on_click = [this] { scope_changed(); };
        scope->addWidget(option3d2[i]);
    }
    check3d1 = new QCheckBox(QStringLiteral("Include Bank Tag"), scope_row_);
    check3d1->setObjectName(QStringLiteral("check3d1"));
    scope->addWidget(check3d1);
    scope->addStretch();
    main->addWidget(scope_row_);

    frame3d3 = new QGroupBox(QStringLiteral("Data:"), this);
    frame3d3->setObjectName(QStringLiteral("frame3d3"));
    auto* data = new QHBoxLayout(frame3d3);
    const char* const kinds[] = {"Frequencies", "Trunk id's", "Trunk sett."};
    for (int i = 0; i < 3; ++i) {
        check3d2[i] = new QCheckBox(QLatin1String(kinds[i]), frame3d3);
        check3d2[i]->setObjectName(QStringLiteral("check3d2_%1").arg(i));
        data->addWidget(check3d2[i]);
    }
    main->addWidget(frame3d3);

    frame3d2 =
        named(option_row(this, QStringLiteral("Option:"),
                         {QStringLiteral("Copy"), QStringLiteral("Move"), QStringLiteral("Swap")},
                         "option3d1", option3d1),
              QStringLiteral("frame3d2"));
    for (OptionButton* o : option3d1) o->on_click = [this] { mark_pending(); };
    main->addWidget(frame3d2);

    frame3d1 = new QGroupBox(QStringLiteral("Commands:"), this);
    frame3d1->setObjectName(QStringLiteral("frame3d1"));
    auto* commands = new QHBoxLayout(frame3d1);
    Command1 = command_button(frame3d1, QStringLiteral("&Apply"), QStringLiteral("Command1"));
    Command2 = command_button(frame3d1, QStringLiteral("Cancel"), QStringLiteral("Command2"));
    Command3 = command_button(frame3d1, QStringLiteral("Ok"), QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) commands->addWidget(b);
    main->addWidget(frame3d1);
    connect(Command1, &QPushButton::clicked, this, [this] { apply(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });
    set_cancel_button(this, Command2);
    connect(Command3, &QPushButton::clicked, this, [this] { ok_clicked(); });

    // Design values.
    option3d2[0]->setChecked(true);
    // Copy is the default action. With Frequencies ticked by default, a bank-mode Apply acts on
    // the channel data unless a caller unticks it, as make_bank_manager does.
    option3d1[0]->setChecked(true);
    check3d2[0]->setChecked(true);

    // In bank mode only the two scope buttons are hidden; scope_row_ stays visible to hold the tag
    // box. option3d2[0] stays checked, so scope() reads CurrentBank, but entries() ignores scope
    // in this mode. The tag box starts from cfg().copytags, which apply writes back.
    if (bank_mode_) {
        setWindowTitle(QStringLiteral("Edit Memory Banks"));
        Label1[0]->setText(QStringLiteral("&Load Bank:"));
        Label1[1]->setText(QStringLiteral("&Save Bank:"));
        option3d2[0]->hide();
        option3d2[1]->hide();
        check3d1->setChecked(cfg().copytags == 1);
    } else {
        setWindowTitle(QStringLiteral("Edit Memory Data"));
        Label1[0]->setText(QStringLiteral("From"));
        Label1[1]->setText(QStringLiteral("To"));
        check3d1->hide();
        frame3d3->hide();
    }
    // A new window starts with both lists on their first entry and nothing pending, so Ok closes
    // without acting until the user picks something.
    fill_lists(entries());
    for (ListCombo* c : Combo1) c->set_list_index(0);
    apply_pending_ = false;
    Command1->setEnabled(false);
    centre_on_screen(*this);
}

// Move is tested before Swap; when neither is checked the action is Copy.
ManagerAction EditMenu::action() const {
    if (option3d1[1]->value()) return ManagerAction::Move;
    if (option3d1[2]->value()) return ManagerAction::Swap;
    return ManagerAction::Copy;
}

ChannelScope EditMenu::scope() const {
    return option3d2[1]->value() ? ChannelScope::AllBanks : ChannelScope::CurrentBank;
}

// Bank mode always lists the 11 bank entries. Channel mode lists the shown bank's slots, or all
// 1100 channels when All Banks is chosen.
QStringList EditMenu::entries() const {
    if (bank_mode_) return manager_bank_entries();
    return scope() == ChannelScope::AllBanks ? manager_all_banks_entries()
                                             : manager_current_bank_entries();
}

// Both lists get the same entries, so equal indexes in source and target mean the same bank or
// channel.
void EditMenu::fill_lists(const QStringList& list) {
    for (ListCombo* c : Combo1) {
        c->clear_list();
        c->add_items(list);
    }
}

void EditMenu::mark_pending() {
    apply_pending_ = true;
    Command1->setEnabled(true);
}

// The lists are rebuilt while the busy state is shown, because All Banks fills each list with 1100
// entries. Both picks go back to 0 because an old index would now point to a different channel.
void EditMenu::scope_changed() {
    ui().set_busy(true);
    fill_lists(entries());
    for (ListCombo* c : Combo1) c->set_list_index(0);
    ui().set_busy(false);
}

void EditMenu::apply() {
    apply_pending_ = false;
    const int source = Combo1[0]->list_index();
    const int target = Combo1[1]->list_index();
    // An identical source and target, or a list with no pick (index below 0), returns before any
    // table is touched.
    if (source == target || source < 0 || target < 0) return;
    State& s = state();
    // `auto` makes a copy of every bank's trunk type as it was before the change.
    // name_ids_new_types_refuse compares the changed types against this copy.
    const auto types = s.trunk_type;
    {
        // Each Apply is a change of its own, which Ctrl+Z takes back (in the
        // main window, and in the trunk ID editor that opened the window).
        const ApplyStep step;
        // Both indexes are mapped through the same scope. In Current Bank, index 4 is slot 5 of
        // the shown bank; in All Banks, index 250 is bank 2, slot 51.
        if (!bank_mode_) {
            copy_channel(action(), channel_of_entry(scope(), source),
                         channel_of_entry(scope(), target));
            s.datachanged = 1;
        } else {
            const bool include_tag = check3d1->isChecked();
            // The tag choice is saved, so the next bank-mode window opens with the same tick.
            s.cfg.copytags = include_tag ? 1 : 0;
            // Each ticked kind acts on its own, with the same action and banks. In bank mode the
            // list index is the bank number (index 10 is the Dummy). With no kind ticked nothing
            // changes and datachanged stays as it was.
            if (check3d2[0]->isChecked()) {
                copy_bank_frequencies(action(), source, target, include_tag);
                s.datachanged = 1;
            }
            if (check3d2[1]->isChecked()) {
                copy_bank_trunk_ids(action(), source, target);
                s.datachanged = 1;
            }
            if (check3d2[2]->isChecked()) {
                copy_bank_trunk_settings(action(), source, target);
                s.datachanged = 1;
            }
        }
        // The entries show frequency, tag and empty status, so they are rebuilt after the change.
        // The entry order does not change, so the same indexes are restored.
        fill_lists(entries());
        Combo1[0]->set_list_index(source);
        Combo1[1]->set_list_index(target);
    }
    apply_pending_ = false;
    // The focus leaves Apply before it goes off: one move, to the lists.
    leave_before_disable(this, {Command1});
    Command1->setEnabled(false);
    // A trunk type that travelled with the settings names the IDs of its new
    // bank it cannot take, as the trunk settings window does.
    name_ids_new_types_refuse(types);
}

// A pending pick is applied before closing as Accepted. With nothing pending, Ok just closes.
void EditMenu::ok_clicked() {
    if (apply_pending_) apply();
    unload(QDialog::Accepted);
}

}  // namespace kyv
