#include "exchange/codetexts.h"

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// The entry of `texts` that the code names exactly ("0", "1", ... "10").
template <std::size_t N>
QString coded(const QString& code, const char* const (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (code == QString::number(i)) return QString::fromLatin1(texts[i]);
    }
    return {};
}

constexpr const char* kSearchModes[] = {"-", "AM", "FM", "WFM", "NFM", "Auto"};
constexpr const char* kSearchSteps[] = {"-",  "5",   "7.5",  "10",   "12.5", "25",
                                        "50", "100", "Auto", "6.25", "20"};

}  // namespace

// The delay words of the BC785D/BC796D family serve every model here.
QString channel_delay_text(const QString& code) {
    return delay_text(code, 1);
}

QString channel_tone_text(const QString& code) {
    return pldpl_text(val(code));
}

QString search_mode_text(const QString& code) {
    return coded(code, kSearchModes);
}

QString search_step_text(const QString& code) {
    return coded(code, kSearchSteps);
}

QString problem_message(const QString& lead, int number, const QString& text) {
    const QString br = line_end();
    return lead + br + QStringLiteral(" Err = ") + QString::number(number) + br +
           QStringLiteral(" Error: ") + text;
}

}  // namespace kyv
