// SEARCH.TXT (never written by the program): reading changes rows 1..200 of
// the preset search ranges, columns 0..4, and the record of the preset tags
// it named, and nothing else; the mode and step columns hold only the texts
// the users of the table know, the tag column only a tag's form.
#include "fuzz_support.h"
#include "memory/cellcodes.h"
#include "memory/datafiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::restore(&State::search_presets, &State::presets_named);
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
            const QString& tag = s.search_presets[r][4];
            fuzz::require(tag.size() <= kTagLength && unstorable_chars(tag).isEmpty(),
                          "a preset tag no search range holds");
        }
        for (int c = 0; c <= 4; ++c) e.search_presets[r][c] = s.search_presets[r][c];
    }
    e.presets_named = s.presets_named;
    fuzz::require_same(e, s, "SEARCH.TXT changed more than the preset rows");
    return 0;
}
