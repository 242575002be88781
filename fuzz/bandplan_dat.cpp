// bandplan.dat (never written by the program): reading changes slots 0..49
// of the band plan bank, fields 1..3, and nothing else.
#include "fuzz_support.h"
#include "memory/datafiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    state().cfg.bandplan = 2;
    const auto before = fuzz::snapshot();
    fuzz::put_program_file(QStringLiteral("bandplan.dat"), data, size);
    load_bandplan();
    const State& s = state();
    for (int slot = 0; slot <= 49; ++slot) {
        for (int f = 1; f <= 3; ++f)
            before->memdata[kBandplanBank][slot][f] = s.memdata[kBandplanBank][slot][f];
    }
    fuzz::require_same(*before, s, "bandplan.dat changed more than its slots");
    return 0;
}
