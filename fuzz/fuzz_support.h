// What every fuzz target shares: a temporary program folder and settings
// store, a user interface that answers every message with OK and shows
// nothing, a state full of data of its own (so that any change shows), the
// checks, and the round trip of an accepted table through the memory file.
//
// A target is one file holding `LLVMFuzzerTestOneInput`; the set-up runs
// once from `LLVMFuzzerInitialize`, which this support provides.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory/tables.h"

namespace kyv::fuzz {

// A fresh state holding distinct values in every table (the same for every
// input), with the tag pick-lists on (`option9`) and bank tags saved
// (`savenames`).
void start_state();

// Writes the input as file `name` of the program folder (after removing
// every file there, so no other file of any letter case is found) and
// returns its path.
QString put_program_file(const QString& name, const uint8_t* data, size_t size);
// Writes the input as file `name` of a folder outside the program folder.
QString put_file(const QString& name, const uint8_t* data, size_t size);
// A path in that folder, for files the target writes.
QString scratch_path(const QString& name);
// The bytes of a file ("" when it cannot be read).
QByteArray file_bytes(const QString& path);

// A copy of the process-wide state.
std::unique_ptr<State> snapshot();

// Ends the run with a report naming `what` (and, for two states, the first
// table in which they differ) when the check fails; libFuzzer then keeps
// the input that made it fail.
void require(bool ok, const char* what);
void require_same(const State& expected, const State& actual, const char* what);

// A reader that takes a whole table from the file at a path (the memory file
// and the imports): the input is handed over as `name`; a refused file must
// leave the whole state as it was, an accepted table must survive the
// memory file (`require_memfile_round_trip`).
void check_table_file(const QString& name, const uint8_t* data, size_t size,
                      bool (*read)(const QString& path), bool with_tag_lists);

// A file `name` of the program folder that `load` reads and `save` writes:
// reading may change only what `own` copies from one state into another,
// and what it read must come back when written and read again (into the
// values from before the first reading).
void check_data_file(const QString& name, const uint8_t* data, size_t size, void (*load)(),
                     void (*save)(), void (*own)(const State& from, State& to));

// The table `accepted`, just taken over from a file, is written as a memory
// file and read back: what comes back must be `accepted` as the memory file
// carries it (the channel numbers in field 0, the Dummy bank and the
// search-range mirror cleared, values as `memfile_item_text` gives them,
// the file name that of the written file). The tag pick-lists are compared
// when `with_tag_lists` is set and no tag changed on the way.
void require_memfile_round_trip(const State& accepted, bool with_tag_lists);

}  // namespace kyv::fuzz
