// The memory file reader: a refused file changes nothing (tables, file name,
// tag pick-lists); an accepted one survives a write and read back.
#include "memory/memfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kyv::fuzz::check_table_file(QStringLiteral("input.mem"), data, size, kyv::read_memfile, true,
                                kyv::fuzz::RoundTrip::kEvery);
    return 0;
}
