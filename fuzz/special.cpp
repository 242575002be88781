// The import of the special file: a refused file changes nothing; an
// accepted one survives a write and read back as a memory file.
#include "fuzz_support.h"
#include "memory/foreignfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    const QString path = fuzz::put_file(QStringLiteral("input.csv"), data, size);
    const auto before = fuzz::snapshot();
    if (!open_spfile(path)) {
        fuzz::require_same(*before, state(), "a refused special file changed the state");
        return 0;
    }
    fuzz::require_memfile_round_trip(*fuzz::snapshot(), true);
    return 0;
}
