// What the trunk editors share: the mark that the memory data changed, and
// the hand-off to the memory tools' bank copy, move and swap window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "memory/hooks.h"
#include "memory/tables.h"

namespace kyv {

// Marks the memory data changed (`datachanged` 1) when the trunk tables that
// the memory file keeps (trunk types, IDs with their tags and flags, list
// tags, bank settings, fleet maps) differ at the end of its life from what
// they held at its start. The copies share the texts, so taking one is cheap.
class TrunkChangeMark {
  public:
    TrunkChangeMark();
    ~TrunkChangeMark();
    TrunkChangeMark(const TrunkChangeMark&) = delete;
    TrunkChangeMark& operator=(const TrunkChangeMark&) = delete;

  private:
    decltype(State::trunk_type) trunk_type_;
    decltype(State::trunk_id_table) trunk_id_table_;
    decltype(State::list_tags) list_tags_;
    decltype(State::trunk_bank_settings) trunk_bank_settings_;
    decltype(State::fleetmap_table) fleetmap_table_;
};

// The IDs of `trunk_id_table` in entries `first`..`last` (entry n: bank
// n / 100, slot n % 100; banks 1..10) that the trunk system of their bank
// cannot take (`id_refusal`), one line each ("Bank 9, 1-1: 180210"), in
// the order of the banks and their grid rows.
QStringList refused_table_ids(int first = 0, int last = 999);
// Names `ids` (as `refused_table_ids` gives them) in one message after
// `head`; nothing when there are none.
void name_refused_ids(const QString& head, const QStringList& ids);

// The trunk types as the trunk settings window lists them, by code 0..9
// ("Motorola Type 1 " with its trailing blank).
const QStringList& trunk_type_names();
// A bank's trunk type changed (the settings window, a copy of trunk settings
// between banks, a read, an import): every ID of a bank 1..10 whose type now
// differs from `types_before` that the new type cannot take is named, in one
// message ("The trunk type LT cannot take these IDs of Bank 2. ..."), at the
// change. The IDs stay as they are; nothing when there are none.
void name_ids_new_types_refuse(const decltype(State::trunk_type)& types_before);

// The bank copy, move and swap window of the memory tools, in its bank mode
// (`MainHooks::make_bank_manager`, which the main window installs): until it
// is installed, the trunk windows' "Copy/Move/Swap Banks" buttons stay
// disabled.
bool bank_manager_available();
// Sets `manager_mode` to the bank mode, makes the window, shows it modally by
// `show` and sets `manager_mode` back to "Memory Manager". Does nothing while
// no maker is installed.
void run_bank_manager(const BankManagerTicks& ticks, const std::function<void(QDialog&)>& show);

}  // namespace kyv
