// The import of the sibling product's memory file: a refused file changes
// nothing; an accepted one changes only the tables, and one in four survives
// a write and read back as a memory file.
// The import adds its tags to the pick-lists as they were, which the memory
// file's reader starts again: the lists are not compared.
#include "fuzz_support.h"
#include "memory/foreignfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kyv::fuzz::check_table_file(QStringLiteral("input.mem"), data, size, kyv::openfile7, false,
                                kyv::fuzz::RoundTrip::kSampled);
    return 0;
}
