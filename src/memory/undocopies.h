// The undo copies of whole banks: the channels are taken before a change
// (an edit, a command, a read from the scanner, an import, opening a file),
// and every bank it changed keeps them as its undo copy afterwards; a bank
// it left alone keeps the copy it had. The editor's undo steps
// (editor/undostep.h) take them around every change the user makes.
#pragma once

#include <QString>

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

}  // namespace kyv
