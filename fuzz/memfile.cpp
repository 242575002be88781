// The memory file reader: a refused file changes nothing (tables, file name,
// tag pick-lists); an accepted one survives a write and read back.
#include "fuzz_support.h"
#include "memory/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    const QString path = fuzz::put_file(QStringLiteral("input.mem"), data, size);
    const auto before = fuzz::snapshot();
    if (!read_memfile(path)) {
        fuzz::require_same(*before, state(), "a refused memory file changed the state");
        return 0;
    }
    fuzz::require_memfile_round_trip(*fuzz::snapshot(), true);
    return 0;
}
