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
// and their comments).
struct BankChannels {
    Table3<QString, 11, 101, kFieldCount> fields;
    Table2<QString, 11, 101> comments;
};
BankChannels bank_channels();

// Every bank whose channels now differ from `before` gets `before` as its
// undo copy, marked available: Undo after such a command brings the bank
// back as it stood, not an older copy. Banks left unchanged keep theirs.
void keep_undo_copies(const BankChannels& before);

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
