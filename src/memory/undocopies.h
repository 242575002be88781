// The undo copies of whole banks: the channels are taken before a change
// (an edit, a command, a read from the scanner, an import, opening a file),
// and every bank it changed keeps them as its undo copy afterwards; a bank
// it left alone keeps the copy it had. The editor's undo steps
// (editor/undostep.h) take them around every change the user makes.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "memory/tables.h"

namespace kyv {

// The channels of banks 0..10 as they stand (fields 1..12 of slots 1..100
// and their comments), and what each bank holds beside them (`BankExtras`:
// its tag and trunk data, which a bank copy carries with the channels).
struct BankChannels {
    Table3<QString, 11, 101, kFieldCount> fields;
    Table2<QString, 11, 101> comments;
    std::array<BankExtras, 11> extras;
};
BankChannels bank_channels();
BankExtras bank_extras(int bank);

// Every bank whose channels or extras now differ from `before` gets
// `before` as its undo copy, marked available: Undo after such a command
// brings the bank back as it stood, not an older copy. Banks left unchanged
// keep theirs.
void keep_undo_copies(const BankChannels& before);

// Puts back the extras of `bank` that the change its undo copy takes back
// changed (`State::undo_extras`): each part (the tag, the trunk type, the
// settings, the fleet map, the IDs, the scan-list tags) that still holds
// what the change left it; a part changed since by a road that keeps no
// undo copy keeps that change. True when a part went back.
bool restore_undo_extras(int bank);

// A window that stays open after Apply (Replace, Easy Fill, the memory
// manager, the advanced import, the trunk ID editor's windows) makes each
// Apply a change of its own: an `ApplyStep` around the Apply keeps the
// channels as they stand when it begins, and every bank the Apply changed
// keeps them as its undo copy when it ends, also inside a change that is
// still open (the menu command that showed the window). That change then
// keeps copies only of what changed after the last Apply
// (`applies_kept`, `channels_after_apply`): Ctrl+Z after the window takes
// back its last Apply, not every Apply at once. Apply steps nest: only the
// outermost counts.
class ApplyStep {
  public:
    ApplyStep();
    ~ApplyStep();
    ApplyStep(const ApplyStep&) = delete;
    ApplyStep& operator=(const ApplyStep&) = delete;

  private:
    std::unique_ptr<BankChannels> before_;
};

// How many Applies have ended so far, and the channels as the last one left
// them.
int applies_kept();
const BankChannels& channels_after_apply();
// Forgets the Applies that have ended and the channels the last one left, as
// a fresh process has none (for the tests; an Apply or a watch alive keeps
// its own place).
void forget_applies();

// Who keeps undo copies of tables other than the channels (the trunk ID
// editor keeps its own of its lines) learns of each Apply through a watch:
// `begin` runs where an outermost `ApplyStep` begins, `end` where it ends,
// for the newest watch alive.
class ApplyWatch {
  public:
    ApplyWatch(std::function<void()> begin, std::function<void()> end);
    ~ApplyWatch();
    ApplyWatch(const ApplyWatch&) = delete;
    ApplyWatch& operator=(const ApplyWatch&) = delete;

    std::function<void()> begin, end;

  private:
    ApplyWatch* outer_;
};

}  // namespace kyv
