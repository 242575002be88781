/*
 * Rules that need no widgets and work on QString values through val. Preset rows become block
 * texts, typed block codes are spread and capped as they are stored, and the base configurations
 * of type 4 and type 5 banks are normalised or refused. Three key filters decide which character
 * codes the settings boxes take. Each refusal check reports only the first bad value, with the
 * configuration and box where it was found.
 */
#include "trunk/settingsrules.h"

#include <algorithm>
#include <vector>

#include "memory/helpers.h"
#include "platform/numbers.h"

namespace kyv {

const std::array<std::array<int, 8>, 16> kFleetPresets = {{
    {11, 11, 11, 11, 11, 11, 11, 11},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 12, 12},
    {12, 12, 4, 4, 4, 4, 4, 4},
    {4, 4, 12, 12, 4, 4, 4, 4},
    {3, 10, 4, 4, 12, 12, 12, 12},
    {10, 10, 11, 4, 4, 4, 4, 4},
    {1, 1, 2, 2, 3, 3, 4, 4},
    {4, 4, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 4, 4},
    {4, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 4},
    {3, 3, 11, 4, 4, 0, 0, 0},
    {4, 3, 10, 4, 4, 4, 12, 12},
    {4, 4, 4, 11, 11, 0, 12, 12},
    {3, 10, 10, 11, 0, 0, 12, 12},
}};

// Preset numbers start at 1: preset 3 reads row 2 and gives "4","4","4","4","4","4","12","12".
// Preset 0 or 17 returns eight empty strings.
std::array<QString, 8> fleet_preset_texts(int preset) {
    std::array<QString, 8> out;
    if (preset < 1 || preset > 16) return out;
    for (int b = 0; b < 8; ++b) out[b] = QString::number(kFleetPresets[preset - 1][b]);
    return out;
}

// The passes compare exact texts in a fixed order, so a later pass overwrites an earlier one. With
// "13" in block 0 and "12" in block 2, block 3 first becomes "12", then blocks 1 to 3 become "13".
// Any code still above 14, such as "20", ends as "14".
void spread_fleet_blocks(std::array<QString, 8>& blocks) {
    const auto is = [&](int b, const char* code) { return blocks[b] == QLatin1String(code); };
    if (is(0, "14")) {
        for (int b = 1; b < 8; ++b) blocks[b] = QStringLiteral("14");
    }
    for (int b = 0; b < 8; b += 2) {
        if (is(b, "12")) blocks[b + 1] = QStringLiteral("12");
    }
    for (int b : {0, 4}) {
        if (is(b, "13")) {
            for (int k = 1; k <= 3; ++k) blocks[b + k] = QStringLiteral("13");
        }
    }
    for (QString& block : blocks) {
        if (val(block) > 14) block = QStringLiteral("14");
    }
}

void normalise_base_configs(int type, std::array<BaseConfig, 3>& configs) {
    // The third configuration loses its frequency whenever the second has none, before any other
    // rule runs.
    if (val(configs[1].freq) == 0) configs[2].freq.clear();
    const double low = type == 5 ? 136 : 406;
    const double high = type == 5 ? 174 : 512;
    for (BaseConfig& c : configs) {
        // Only types 4 and 5 are moved into the band. With type 5, "180" becomes "174" and "120"
        // becomes "136", then pad_freq pads the result. A configuration without a frequency loses
        // its step and offset, so the defaults below skip it.
        if (val(c.freq) > 0) {
            if (type == 5 || type == 4) {
                if (val(c.freq) < low) c.freq = QString::number(low);
                if (val(c.freq) > high) c.freq = QString::number(high);
            }
            c.freq = pad_freq(c.freq, 8, 5);
        } else {
            c.step.clear();
            c.offset.clear();
        }
        // A frequency with step 0 gets 12.5 and a step over 100 becomes 100. A missing offset
        // becomes 380, an offset of 200 rises to 380, and 900 falls to 758.
        if (val(c.freq) > 0 && val(c.step) == 0) c.step = QStringLiteral("12.5");
        if (val(c.step) > 0) {
            if (val(c.step) > 100) c.step = QStringLiteral("100");
            c.step = pad_freq(c.step, 5, 4);
        }
        if (val(c.freq) > 0 && val(c.step) > 0 && val(c.offset) == 0)
            c.offset = QStringLiteral("380");
        if (val(c.offset) > 0) {
            if (val(c.offset) < 380) c.offset = QStringLiteral("380");
            if (val(c.offset) > 758) c.offset = QStringLiteral("758");
        }
    }
}

std::optional<SettingRefusal> base_config_refusal(int type,
                                                  const std::array<BaseConfig, 3>& configs) {
    if (type != 4 && type != 5) return std::nullopt;
    const int low = type == 5 ? 136 : 406;
    const int high = type == 5 ? 174 : 512;
    const QString system = type == 5 ? QStringLiteral("Motorola Type 2 - VHF")
                                     : QStringLiteral("Motorola Type 2 - UHF");
    for (int n = 0; n < 3; ++n) {
        const BaseConfig& c = configs[static_cast<std::size_t>(n)];
        // The store keeps no step or offset beside a missing frequency, and
        // no third configuration after a second without one.
        if (val(c.freq) <= 0 || (n == 2 && val(configs[1].freq) == 0)) continue;
        const QString where = QStringLiteral("Base Config %1: ").arg(n + 1);
        // The checks run frequency, then step, then offset, and return at the first failure. With
        // type 4 and frequency 400, the refusal names Base Config 1 with config 0, box 0 and the
        // 406 to 512 MHz band.
        if (val(c.freq) < low || val(c.freq) > high)
            return SettingRefusal{where + QStringLiteral("the frequency %1 is outside the band of a "
                                                         "%2 bank, %3 to %4 MHz.")
                                              .arg(blank_trimmed(c.freq), system)
                                              .arg(low)
                                              .arg(high),
                                  n, 0};
        if (val(c.step) < 0 || val(c.step) > 100)
            return SettingRefusal{
                where + QStringLiteral("the step %1 is outside 0 to 100 kHz.").arg(blank_trimmed(c.step)),
                n, 1};
        const double offset = val(c.offset);
        // An offset of 0 passes, as does a step of 0, because the store fills both in.
        if (offset != 0 && (offset < 380 || offset > 758))
            return SettingRefusal{where + QStringLiteral("the offset channel %1 is outside 380 to 758.")
                                              .arg(blank_trimmed(c.offset)),
                                  n, 2};
    }
    return std::nullopt;
}

namespace {

// A block size that fills more than its own block: the blocks it may start
// at and how many blocks it fills from there.
struct WideBlock {
    const char* code;
    std::vector<int> starts;
    int fills;
    const char* where;
};
// The entries run 12, 13, 14 and filled_from keeps the last match, so where two sizes could fill
// one block, the wider one wins.
const WideBlock kWideBlocks[] = {
    {"12", {0, 2, 4, 6}, 2, "only at blocks 0, 2, 4 and 6, each with the block after it"},
    {"13", {0, 4}, 4, "only at blocks 0 and 4, each with the three blocks after it"},
    {"14", {0}, 8, "only at block 0, with all the blocks after it"},
};

// The block that fills block `b` with its wide size, as the store spreads
// the codes (14 over 13 over 12); none when no block before `b` does.
std::optional<int> filled_from(const std::array<QString, 8>& blocks, int b) {
    std::optional<int> from;
    for (const WideBlock& w : kWideBlocks) {
        for (int start : w.starts) {
            // A block counts as filled only after its start and inside the span. With "13" in
            // block 0, blocks 1 to 3 return 0 and block 4 returns none.
            if (start < b && b < start + w.fills &&
                blocks[static_cast<std::size_t>(start)] == QLatin1String(w.code))
                from = start;
        }
    }
    return from;
}

}  // namespace

std::optional<SettingRefusal> block_refusal(const std::array<QString, 8>& blocks) {
    for (int b = 0; b < 8; ++b) {
        const QString& code = blocks[static_cast<std::size_t>(b)];
        if (val(code) > 14)
            return SettingRefusal{QStringLiteral("Custom: block %1 holds %2, outside the size codes "
                                                 "0 to 14.")
                                      .arg(b)
                                      .arg(blank_trimmed(code)),
                                  0, b};
    }
    for (int b = 0; b < 8; ++b) {
        const QString& code = blocks[static_cast<std::size_t>(b)];
        // A block that a wide size before it fills takes that size when the
        // bank is stored.
        if (filled_from(blocks, b)) continue;
        // A wide size where it cannot start: the scanner would not take it
        // there.
        for (const WideBlock& w : kWideBlocks) {
            // "12" in block 3 is refused when block 2 is not "12", because 3 is not a start, and
            // the text names blocks 0, 2, 4 and 6. "12" in block 1 after "12" in block 0 is
            // skipped as filled.
            if (code != QLatin1String(w.code)) continue;
            if (std::find(w.starts.begin(), w.starts.end(), b) != w.starts.end()) continue;
            return SettingRefusal{QStringLiteral("Custom: block %1 holds %2, a size the scanner "
                                                 "takes %3.")
                                      .arg(b)
                                      .arg(code)
                                      .arg(QLatin1String(w.where)),
                                  0, b};
        }
    }
    return std::nullopt;
}

bool accepts_freq_key(int code) {
    // Codes 0 to 25 let control keys through, among them Backspace (8) and Enter (13); the
    // frequency boxes also take '-' and '.'.
    return (code >= 0 && code <= 25) || code == '-' || code == '.' || (code >= '0' && code <= '9');
}

bool accepts_offset_key(int code) {
    return (code >= 0 && code <= 25) || code == '/' || (code >= '0' && code <= '9');
}

bool accepts_block_key(int code) {
    // Only codes 0 to 10 pass here, so Enter (13) is refused in a block box while Backspace (8)
    // passes.
    return (code >= 0 && code <= 10) || code == '/' || (code >= '0' && code <= '9');
}

}  // namespace kyv
