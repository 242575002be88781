// What every fuzz target shares: a temporary program folder and settings
// store, a user interface that answers every message with OK and shows
// nothing, the state each input starts from (data of its own in every table,
// so that any change shows), the checks, and the round trip of an accepted
// table through the memory file.
//
// A target is one file holding `LLVMFuzzerTestOneInput`; the set-up runs
// once from `LLVMFuzzerInitialize`, which this support provides.
//
// Speed: the process-wide state is made once and kept. An input puts back
// only what its reader may change (`restore`; the table readers do it before
// the input ends, so that it leaves the memory as it found it), and the checks
// compare against the reference state made at the start instead of copying
// the state: a text the reader did not touch still shares the reference's
// data, so putting a table back or comparing it costs a walk and no copy.
// Parsers that take a text and touch no table (scanner replies, the display,
// the word harvester) use none of this.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "memory/tables.h"

namespace kyv::fuzz {

// The state every input starts from: distinct values in every table, the
// tag pick-lists on (`easy_tags`), bank tags saved (`savenames`).
const State& reference();

// Whether `size` bytes at `a` and `b` are the same. Objects of less than a
// kilobyte are compared word by word rather than with memcmp: the address
// checker and the fuzzer watch every memcmp (they check both ranges and keep
// the bytes of a difference as hints), which for the thousands of texts
// compared per input costs more than many a reader under test.
bool equal_bytes(const void* a, const void* b, std::size_t size);

// Whether two objects hold the same bytes: then they hold the same value
// (texts that share their data, tables all of whose texts do).
template <typename T>
bool same_bytes(const T& a, const T& b) {
    return equal_bytes(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T));
}

// Sets `to` to `from` where they differ; what already shares the data of
// `from` is left as it is.
template <typename T>
void assign(T& to, const T& from) {
    to = from;
}
inline void assign(QString& to, const QString& from) {
    if (!same_bytes(to, from)) to = from;
}
template <typename T, std::size_t N>
void assign(std::array<T, N>& to, const std::array<T, N>& from) {
    if (same_bytes(to, from)) return;
    for (std::size_t i = 0; i < N; ++i) assign(to[i], from[i]);
}

// Whether two values are equal, looking into the parts whose bytes differ
// only.
template <typename T>
bool same(const T& a, const T& b) {
    return a == b;
}
inline bool same(const QString& a, const QString& b) {
    return same_bytes(a, b) || a == b;
}
template <typename T, std::size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
    if (same_bytes(a, b)) return true;
    for (std::size_t i = 0; i < N; ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// Puts the given members of the process-wide state back to the reference.
template <typename... M>
void restore(M State::*... members) {
    State& s = state();
    const State& r = reference();
    (assign(s.*members, r.*members), ...);
}
// Puts every member back (for a target that calls code which may change
// anything).
void start_state();

// What the readers of a whole table (the memory file, the sibling and the
// special file) and the memory file's writer may change: the tables a memory
// file carries, the file name, the tag pick-lists and the flags of a read.
void restore_table_file_state();

// What reading the settings files (`load_settings`) may change: the settings,
// the model flags and the values set with them.
void restore_settings_state();
// Copies those members of the process-wide state into `to`.
void take_settings_state(State& to);

// A state for expected values, equal to the reference when it is handed out
// (made once; handing it out again puts back what was changed in it).
State& expected();
// The state for expected values holding the settings members as they are in
// the process-wide state now and the reference everywhere else. The same as
// `expected()` followed by `take_settings_state`, but it looks at the other
// members only when a caller of `expected()` may have changed them.
State& expected_settings();

// Writes the input as file `name` of the program folder (after removing
// every file there, so no other file of any letter case is found) and
// returns its path.
QString put_program_file(const QString& name, const uint8_t* data, size_t size);
// Writes the input as file `name` of a folder outside the program folder.
QString put_file(const QString& name, const uint8_t* data, size_t size);
// Hands the input to the reader that reads file `name` of that folder
// without a file: the program's file layer gives the input's bytes as that
// file's (`set_file_source`), with no file made, written, opened or copied.
// For the readers that take a whole table; the bytes serve the current
// input only.
QString give_file(const QString& name, const uint8_t* data, size_t size);
// The same with bytes of the target's own making (kept until the next file
// is handed over).
QString give_file(const QString& name, QByteArray bytes);
// Fails unless a reader has read the file last handed over: a reader that
// went past the program's file layer would otherwise see no file at all.
void require_given_file_read();
// A path in that folder, for files the target writes.
QString scratch_path(const QString& name);
// The bytes of a file ("" when it cannot be read).
QByteArray file_bytes(const QString& path);

// A copy of the process-wide state (slow: for a check that needs the state
// of a moment that `expected()` cannot describe).
std::unique_ptr<State> snapshot();

// Ends the run with a report naming `what` (and, for two states, the first
// member in which they differ) when the check fails; libFuzzer then keeps
// the input that made it fail.
void require(bool ok, const char* what);
void require_same(const State& expected, const State& actual, const char* what);
// The process-wide state is the reference, whole.
void require_unchanged(const char* what);

// Which accepted tables go through the memory file's round trip.
enum class RoundTrip {
    // Every one: the memory file's own target, whose reader and writer the
    // round trip tests.
    kEvery,
    // One in four, picked by a hash of the input's bytes, so that an input
    // is always checked alike and a failing one fails again when replayed.
    // For the imports: their texts come from the item reader that the
    // memory file's target already takes through the round trip, which
    // costs more than twice the import itself.
    kSampled,
};

// A reader that takes a whole table from the file at a path (the memory file
// and the imports): the input is handed over as `name`; a refused file must
// leave the whole state as it was; an accepted table must leave every member
// that a table file does not carry as it was, and survive the memory file
// (`require_memfile_round_trip`) as `round_trip` says.
void check_table_file(const QString& name, const uint8_t* data, size_t size,
                      bool (*read)(const QString& path), bool with_tag_lists, RoundTrip round_trip);

// A file `name` of the program folder that `load` reads and `save` writes
// (giving why it could not, empty when it did: it must): reading may change
// only what `own` copies from one state into another, and what it read must
// come back when written and read again (into the values from before the
// first reading).
void check_data_file(const QString& name, const uint8_t* data, size_t size, void (*load)(),
                     QString (*save)(), void (*own)(const State& from, State& to));

// The table just taken over from a file (the process-wide state) is written
// as a memory file (the writer's bytes, handed over as `give_file` does) and
// read back: what comes back must be that table as the
// memory file carries it (the channel numbers in field 0, the Dummy bank and
// the search-range mirror cleared, values as `memfile_item_text` gives them,
// the file name that of the written file), and everything else the
// reference. The tag pick-lists are compared when `with_tag_lists` is set
// and no tag changed on the way.
void require_memfile_round_trip(bool with_tag_lists);

}  // namespace kyv::fuzz
