/*
 * Turns stored codes into the words that the CSV export and the printouts write. Channel fields go
 * through the cell-code and tone helpers according to the kind the channel-field table gives them.
 * Search-range modes and steps index the two local tables here, and problem_message builds the
 * three-part failure text.
 */
#include "exchange/codetexts.h"

#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// The entry of `texts` that the code names exactly ("0", "1", ... "10").
template <std::size_t N>
QString coded(const QString& code, const char* const (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        // The code must be the exact decimal text of an index: "3" names entry 3, but "03", " 3"
        // or "11" give an empty string.
        if (code == QString::number(i)) return QString::fromLatin1(texts[i]);
    }
    return {};
}

constexpr const char* kSearchModes[] = {"-", "AM", "FM", "WFM", "NFM", "Auto"};
constexpr const char* kSearchSteps[] = {"-",  "5",   "7.5",  "10",   "12.5", "25",
                                        "50", "100", "Auto", "6.25", "20"};

}  // namespace

QString channel_delay_text(const QString& code) {
    return delay_text(code);
}

QString channel_tone_text(const QString& code) {
    // val turns the code into a number first, so the tone is found by the code's numeric value.
    return pldpl_text(val(code));
}

QString channel_field_text(int field, const QString& value) {
    switch (channel_field(field).kind) {
        case FieldKind::Flag:
        case FieldKind::Delay:
        case FieldKind::Mode:
        case FieldKind::Step:
            return code_text(field, value);
        case FieldKind::PlDpl:
            return channel_tone_text(value);
        default:
            // Frequency, tag and any other kind come back exactly as stored.
            return value;
    }
}

QString search_mode_text(const QString& code) {
    return coded(code, kSearchModes);
}

QString search_step_text(const QString& code) {
    return coded(code, kSearchSteps);
}

QString problem_message(const QString& lead, int number, const QString& text) {
    // line_end gives the break placed between the lead, the number and the text.
    const QString br = line_end();
    return lead + br + QStringLiteral(" Err = ") + QString::number(number) + br +
           QStringLiteral(" Error: ") + text;
}

}  // namespace kyv
