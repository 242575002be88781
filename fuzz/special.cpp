// The import of the special file: a refused file changes nothing; an
// accepted one changes only the tables, and one in four survives a write and
// read back as a memory file.
#include "fuzz_support.h"
#include "memory/foreignfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kyv::fuzz::check_table_file(QStringLiteral("input.csv"), data, size, kyv::open_spfile, true,
                                kyv::fuzz::RoundTrip::kSampled);
    return 0;
}
