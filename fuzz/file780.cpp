// The import of the sibling product's memory file: a refused file changes
// nothing; an accepted one survives a write and read back as a memory file.
#include "fuzz_support.h"
#include "memory/foreignfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    const QString path = fuzz::put_file(QStringLiteral("input.mem"), data, size);
    const auto before = fuzz::snapshot();
    if (!openfile7(path)) {
        fuzz::require_same(*before, state(), "a refused sibling file changed the state");
        return 0;
    }
    // The import adds its tags to the pick-lists as they were.
    fuzz::require_memfile_round_trip(*fuzz::snapshot(), false);
    return 0;
}
