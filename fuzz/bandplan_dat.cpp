// bandplan.dat (never written by the program): reading changes slots 0..49
// of the band plan bank, fields 1..3, and nothing else.
#include "fuzz_support.h"
#include "memory/datafiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    State& s = state();
    fuzz::assign(s.memdata[kBandplanBank], fuzz::reference().memdata[kBandplanBank]);
    s.cfg.bandplan = 2;
    fuzz::put_program_file(QStringLiteral("bandplan.dat"), data, size);
    load_bandplan();
    State& e = fuzz::expected();
    e.cfg.bandplan = 2;
    for (int slot = 0; slot <= 49; ++slot) {
        for (int f = 1; f <= 3; ++f)
            e.memdata[kBandplanBank][slot][f] = s.memdata[kBandplanBank][slot][f];
    }
    fuzz::require_same(e, s, "bandplan.dat changed more than its slots");
    return 0;
}
