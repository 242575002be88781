/*
 * Builds command text for the panel's direct settings. vfo_tune pads the typed frequency and makes
 * its two tune commands. search_range_script turns a stored preset row into a timed script for
 * search bank J. toggle_row_of and toggle_command turn a toggle label index into the command that
 * sets that row's active letters.
 */
#include "panel/tuning.h"

#include "memory/helpers.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"

namespace kyv::panel {

namespace {
// Characters 1..4 and 6..9 of a frequency text: the digits around the point.
QString freq_digits(const QString& text) {
    // The point at index 4 is left out: "0154.4300" gives "01544300".
    return text.mid(0, 4) + text.mid(5, 4);
}
}  // namespace

VfoTune vfo_tune(const QString& box_text) {
    VfoTune t;
    t.box_text = pad_freq(box_text, 8, 5);
    t.commands << QStringLiteral("MA999") << QStringLiteral("RF") + freq_digits(t.box_text);
    return t;
}

bool vfo_key_accepted(int c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.' || (c >= 0 && c <= 9);
}

Script search_range_script(int row, double pause) {
    // Rows outside 1..200, or whose lower frequency is not above 0, give an empty script.
    if (row < 1 || row > 200) return {};
    const auto& preset = state().search_presets[row];
    if (!(val(preset[rng::kLower]) > 0)) return {};

    const auto send = [](const QString& c) { return ScriptStep::send(c); };
    const ScriptStep wait = ScriptStep::wait(pause);
    Script s{
        wait, send(QStringLiteral("KEY07")),
        wait, send(QStringLiteral("LL") + freq_digits(preset[rng::kLower]) + QStringLiteral(" J")),
        wait, send(QStringLiteral("LU") + freq_digits(preset[rng::kUpper]) + QStringLiteral(" J")),
        wait, send(QStringLiteral("TA S J ") + preset[rng::kTag]),
        wait, send(QStringLiteral("KEY01")),
        wait, send(QStringLiteral("KEY09")),
        wait, send(QStringLiteral("CB J")),
        wait, send(QStringLiteral("RM ") + preset[rng::kMode]),
        wait};
    static const char* const kSteps[] = {"5", "7.5", "10", "12.5", "25", "50", "100"};
    // The step is set only when the preset's text equals one of these exactly, with "12.5" giving
    // "ST 12.5K"; otherwise the script ends with the pause.
    for (const char* step : kSteps)
        if (preset[rng::kStep] == QLatin1String(step))
            s.push_back(send(QStringLiteral("ST ") + QLatin1String(step) + u'K'));
    return s;
}

ToggleRow toggle_row_of(int index) {
    if (index >= 100 && index <= 109) return ToggleRow::ScanBanks;
    if (index >= 110 && index <= 119) return ToggleRow::SearchBanks;
    if (index >= 120 && index <= 129) return ToggleRow::ScanLists;
    // Every index outside 100..129, not only 0..99, counts as a trunk list.
    return ToggleRow::TrunkLists;
}

QString toggle_command(ToggleRow row, const std::array<bool, 10>& active) {
    QString c;
    switch (row) {
        case ToggleRow::ScanBanks:
            c = QStringLiteral("SB ");
            break;
        case ToggleRow::SearchBanks:
            c = QStringLiteral("CB ");
            break;
        case ToggleRow::ScanLists:
            c = QStringLiteral("IS ");
            break;
        case ToggleRow::TrunkLists:
            return {};
    }
    for (int k = 0; k < 10; ++k)
        if (active[k]) c += QChar(u'A' + k);
    return c;
}

}  // namespace kyv::panel
