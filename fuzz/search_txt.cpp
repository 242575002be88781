// SEARCH.TXT (never written by the program): reading changes rows 1..200 of
// the preset search ranges, columns 0..4, and nothing else; the mode and
// step columns hold only the texts the users of the table know.
#include "fuzz_support.h"
#include "memory/datafiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::restore(&State::search_presets);
    fuzz::put_program_file(QStringLiteral("SEARCH.TXT"), data, size);
    load_searchtxt();
    const State& s = state();
    State& e = fuzz::expected();
    static const QStringList modes = {QStringLiteral("FM"), QStringLiteral("NFM"),
                                      QStringLiteral("AM"), QStringLiteral("WFM")};
    static const QStringList steps = {
        QStringLiteral("5"),   QStringLiteral("25"),  QStringLiteral("10"), QStringLiteral("12.5"),
        QStringLiteral("7.5"), QStringLiteral("100"), QStringLiteral("50")};
    for (int r = 1; r <= 200; ++r) {
        const bool read = s.search_presets[r] != e.search_presets[r];
        if (read) {
            fuzz::require(modes.contains(s.search_presets[r][2]), "an unknown search mode");
            fuzz::require(steps.contains(s.search_presets[r][3]), "an unknown search step");
        }
        for (int c = 0; c <= 4; ++c) e.search_presets[r][c] = s.search_presets[r][c];
    }
    fuzz::require_same(e, s, "SEARCH.TXT changed more than the preset rows");
    return 0;
}
