// The scanner models the program works for, one row each in `kModels`: the
// name, the family whose grid columns, record field, key codes and menu
// walks apply, the three stored flags, the counterpart in the other family,
// the highest speed, the name the scanner gives in its identification
// reply, the delay and step codes it takes, how its frequency entry and
// table check treat a frequency, the keys of its panel and the captions
// that name it. Code elsewhere asks a model's row through `ScannerModel`
// (its flags, family, codes, keys and captions, and what the hit logger
// makes of the display); nothing outside this type tests which model it is,
// but for the start-up's menu caption, which asks whether the model is still
// the first one, that of a program never told one.
//
// The settings store keeps the model as three flags, `bc785d` (the
// BC785D/BC796D family), `x96` (BC296D, BC796D, UBC3300) and `ubc33` (the
// UBC3300); they are read from the model's row and read back into one, so
// they can never disagree.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/numbers.h"

namespace kyv {

// The two scanner families: the BC250D, BC296D and UBC3300, and the BC785D
// and BC796D. The value is the stored flag `bc785d`.
enum class Family : int { BC250D = 0, BC785D = 1 };

// A set of the codes 0..31 of a coded channel field, bit c for code c.
using CodeSet = unsigned;
constexpr CodeSet codes(std::initializer_list<int> list) {
    CodeSet s = 0;
    for (int c : list) s |= 1u << c;
    return s;
}

// The keys of the virtual control panel that differ between the models.
struct KeypadLayout {
    const char* service_caption;  // the upper key of the service search
    // The commands of the lower keys UP, DOWN and CH/FREQ; "" for a key the
    // model does not have.
    const char* up_key;
    const char* down_key;
    const char* ch_freq_key;
    bool light_key;  // the lower key LIGHT
    bool volume;     // the knob and the keys V UP and V DOWN
};

// Texts that name the model, or the models it stands with, in windows.
struct ModelCaptions {
    const char* settings_title;   // the general parameters window
    const char* settings_reset;   // its reset button
    const char* transfer_frame;   // the frame of the transfer window
    const char* speed_limit;      // the serial setup's note on a speed the model lacks
};

struct ModelRow {
    const char* name;  // as menus, captions and messages show it
    Family family;
    // The stored flags; `bc785d` is the family's value.
    i16 bc785d, x96, ubc33;
    // The row of the same model in the other family.
    int counterpart;
    i32 max_baud;  // the highest speed it runs at
    // The name its "SI" reply carries, matched case-sensitively anywhere.
    const char* ident;
    CodeSet delays;  // the delay codes it takes (memory field 5)
    CodeSet steps;   // the step codes it takes (memory field 12)
    // The grid's frequency entry: the path that keeps odd multiples of
    // 6.25 kHz and gives them band defaults; the 6.25 kHz raster (else the
    // 12.5 kHz one) in the standard path's snap.
    bool entry_keeps_six25;
    bool entry_raster_six25;
    // The table check's step logic gives a channel on the 7.5 kHz grid
    // offset by 5 kHz in 150.81..154.6275 MHz the 7.5 kHz step.
    bool offset_band_step;
    // The band plan the serial setup chooses with the model (0: keeps the
    // plan).
    int band_plan;
    // The general parameters window offers the FIPS county codes.
    bool fips_codes;
    // The hit logger: a talk group of an ID search takes its tag from the
    // bank's ID list (the display shows none); the display marks a talk
    // group the scanner has not seen before with "NEW", logged as "ID-NEW".
    bool hit_tag_from_ids;
    bool hit_new_mark;
    KeypadLayout keypad;
    ModelCaptions captions;
};

namespace scannermodel_detail {
inline constexpr CodeSet kDelays250 = codes({0, 2});
inline constexpr CodeSet kDelays785 = codes({0, 1, 2, 3, 4, 5, 6, 7});
inline constexpr CodeSet kSteps = codes({0, 1, 2, 3, 4, 5, 6, 7});
inline constexpr CodeSet kSteps625 = kSteps | codes({8});
inline constexpr CodeSet kStepsUbc = kSteps625 | codes({9});
inline constexpr ModelCaptions kCaptions250{
    .settings_title = "BC250/296 General Parameters:",
    .settings_reset = "Reset BC250/296D",
    .transfer_frame = "Communication BC2xxD",
    .speed_limit = "BC250/785 only supports 4800/9600/19200 baud, setting changed to 19200"};
inline constexpr ModelCaptions kCaptions296{.settings_title = kCaptions250.settings_title,
                                            .settings_reset = kCaptions250.settings_reset,
                                            .transfer_frame = kCaptions250.transfer_frame,
                                            .speed_limit = ""};
inline constexpr ModelCaptions kCaptions785{.settings_title = "BC785/796 General parameters",
                                            .settings_reset = "Reset BC785/796D",
                                            .transfer_frame = "Communication BC7xxD",
                                            .speed_limit = kCaptions250.speed_limit};
inline constexpr ModelCaptions kCaptions796{.settings_title = kCaptions785.settings_title,
                                            .settings_reset = kCaptions785.settings_reset,
                                            .transfer_frame = kCaptions785.transfer_frame,
                                            .speed_limit = ""};
inline constexpr ModelCaptions kCaptionsUbc{
    .settings_title = "UBC3300 General parameters",
    .settings_reset = "Reset UBC3300",
    .transfer_frame = kCaptions250.transfer_frame,
    .speed_limit = "UBC3300 only supports 4800/9600/19200 baud, setting changed to 19200"};
}  // namespace scannermodel_detail

// The models, in the order of the serial setup's model options (a model's
// code is its row); an identification reply naming two models is taken as
// the later one's. Each row names its values, so a member added to the row
// cannot shift one onto another; the assertions after `ScannerModel` hold
// each row to its id and its flags.
// clang-format off
inline constexpr std::array<ModelRow, 5> kModels = [] {
    namespace d = scannermodel_detail;
    using F = Family;
    return std::array<ModelRow, 5>{{
        {.name = "BC250D", .family = F::BC250D, .bc785d = 0, .x96 = 0, .ubc33 = 0,
         .counterpart = 1, .max_baud = 19200, .ident = "BC250D",
         .delays = d::kDelays250, .steps = d::kSteps,
         .entry_keeps_six25 = false, .entry_raster_six25 = false, .offset_band_step = true,
         .band_plan = 0, .fips_codes = true, .hit_tag_from_ids = true, .hit_new_mark = false,
         .keypad = {.service_caption = "SERVICE", .up_key = "", .down_key = "",
                    .ch_freq_key = "", .light_key = true, .volume = false},
         .captions = d::kCaptions250},
        {.name = "BC785D", .family = F::BC785D, .bc785d = 1, .x96 = 0, .ubc33 = 0,
         .counterpart = 0, .max_baud = 19200, .ident = "BC785D",
         .delays = d::kDelays785, .steps = d::kSteps,
         .entry_keeps_six25 = false, .entry_raster_six25 = true, .offset_band_step = true,
         .band_plan = 0, .fips_codes = true, .hit_tag_from_ids = true, .hit_new_mark = false,
         .keypad = {.service_caption = "SERVICE", .up_key = "KEY07", .down_key = "KEY08",
                    .ch_freq_key = "KEY14", .light_key = false, .volume = false},
         .captions = d::kCaptions785},
        {.name = "BC296D", .family = F::BC250D, .bc785d = 0, .x96 = 1, .ubc33 = 0,
         .counterpart = 3, .max_baud = 57600, .ident = "BC296D",
         .delays = d::kDelays250, .steps = d::kSteps625,
         .entry_keeps_six25 = false, .entry_raster_six25 = false, .offset_band_step = true,
         .band_plan = 0, .fips_codes = true, .hit_tag_from_ids = false, .hit_new_mark = true,
         .keypad = {.service_caption = "SERVICE", .up_key = "KEY15", .down_key = "KEY16",
                    .ch_freq_key = "KEY14H", .light_key = true, .volume = true},
         .captions = d::kCaptions296},
        {.name = "BC796D", .family = F::BC785D, .bc785d = 1, .x96 = 1, .ubc33 = 0,
         .counterpart = 2, .max_baud = 57600, .ident = "BC796D",
         .delays = d::kDelays785, .steps = d::kSteps625,
         .entry_keeps_six25 = false, .entry_raster_six25 = true, .offset_band_step = true,
         .band_plan = 0, .fips_codes = true, .hit_tag_from_ids = false, .hit_new_mark = true,
         .keypad = {.service_caption = "SERVICE", .up_key = "KEY07", .down_key = "KEY08",
                    .ch_freq_key = "KEY14", .light_key = false, .volume = true},
         .captions = d::kCaptions796},
        {.name = "UBC3300", .family = F::BC250D, .bc785d = 0, .x96 = 1, .ubc33 = 1,
         .counterpart = 3, .max_baud = 19200, .ident = "UBC3300",
         .delays = d::kDelays250, .steps = d::kStepsUbc,
         .entry_keeps_six25 = true, .entry_raster_six25 = false, .offset_band_step = false,
         .band_plan = 3, .fips_codes = false, .hit_tag_from_ids = false, .hit_new_mark = true,
         .keypad = {.service_caption = "AIR/STEP", .up_key = "KEY15", .down_key = "KEY16",
                    .ch_freq_key = "KEY07H", .light_key = true, .volume = true},
         .captions = d::kCaptionsUbc},
    }};
}();
// clang-format on

class ScannerModel {
  public:
    // The rows of `kModels`, by name. Tests and the table name a model by
    // its id; the program asks the row.
    enum Id : int { BC250D = 0, BC785D = 1, BC296D = 2, BC796D = 3, UBC3300 = 4 };
    static constexpr int kCount = static_cast<int>(kModels.size());

    // The first row: the model of a program that has never been told one.
    constexpr ScannerModel() = default;
    constexpr ScannerModel(Id id) : row_(id) {}  // NOLINT: a model is named by its id

    // The model three stored flags name: the row of these flags; for flags
    // of no row (a store edited by hand, the 0/0/1 an older detection left)
    // the first row whose `ubc33` is 1 when that flag is 1, else the row of
    // the family and `x96`.
    static constexpr ScannerModel from_flags(int bc785d, int x96, int ubc33) {
        for (int r = 0; r < kCount; ++r) {
            const ModelRow& m = kModels[static_cast<std::size_t>(r)];
            if (m.bc785d == bc785d && m.x96 == x96 && m.ubc33 == ubc33) return ScannerModel(r);
        }
        for (int r = 0; r < kCount; ++r) {
            const ModelRow& m = kModels[static_cast<std::size_t>(r)];
            if (ubc33 == 1 ? m.ubc33 == 1 : m.ubc33 == 0 && m.bc785d == bc785d && m.x96 == x96)
                return ScannerModel(r);
        }
        return {};
    }
    // The model of a model option 0..kCount - 1 (the first model for any
    // other number).
    static constexpr ScannerModel from_code(int code) {
        return code >= 0 && code < kCount ? ScannerModel(code) : ScannerModel();
    }
    // The model whose name an identification reply carries: of the models
    // that run at `baud` (any when 0), the last of the table whose name is
    // in the reply; none when the reply names no such model.
    static std::optional<ScannerModel> in_reply(const QString& reply, i32 baud = 0);

    constexpr const ModelRow& row() const { return kModels[static_cast<std::size_t>(row_)]; }
    // The model option of the serial setup (its row).
    constexpr int code() const { return row_; }
    constexpr Family family() const { return row().family; }
    // The same model in `f`: itself, or its counterpart.
    constexpr ScannerModel in_family(Family f) const {
        return family() == f ? *this : ScannerModel(row().counterpart);
    }

    // The stored flags.
    constexpr i16 bc785d() const { return row().bc785d; }
    constexpr i16 x96() const { return row().x96; }
    constexpr i16 ubc33() const { return row().ubc33; }

    // "BC250D", "BC785D", "BC296D", "BC796D", "UBC3300".
    QString name() const { return QString::fromLatin1(row().name); }

    // ---- channel fields (the channel-field table tells what each field is)

    // Whether the grid shows memory field `field` (1..12) in a column.
    bool has_field(int field) const;
    // Whether the model takes code `code` of memory field `field`: for the
    // delay and the step the codes of its row; every code of the other
    // coded fields; any text of the frequency, the tag and the comment.
    bool takes(int field, const QString& code) const;
    // Whether `code` is a code of memory field `field` that another model
    // takes and this one does not (a delay of the BC785D family on a
    // BC250D, a 6.25 kHz step on a BC785D): shown marked, sent as the
    // field's default, kept in the table.
    bool lacks(int field, const QString& code) const;
    // The delay texts the model offers, in code order: "None", "2" on the
    // BC250D family; "None", "1", "2", "4", "Inf.", "-2", "-5", "-10" on the
    // BC785D family.
    QStringList delay_choices() const;
    // The step codes the model offers, in list order (by size, "Auto"
    // last), and their texts.
    std::vector<int> step_codes() const;
    QStringList step_choices() const;

    // ---- trunk bank settings

    // The position in the model's delay list (`delay_choices`) that the
    // trunk delay item `item` stands for: the position it names, or else the
    // position of the delay code it names (a BC250D-family download keeps
    // "2" for the delay on). None for an item that is neither.
    std::optional<int> trunk_delay_position(const QString& item) const;

    // ---- serial link

    constexpr i32 max_baud() const { return row().max_baud; }

    bool operator==(const ScannerModel&) const = default;

  private:
    constexpr explicit ScannerModel(int row) : row_(row) {}
    int row_ = 0;
};

static_assert([] {
    for (int r = 0; r < ScannerModel::kCount; ++r) {
        const ModelRow& m = kModels[static_cast<std::size_t>(r)];
        const ModelRow& other = kModels[static_cast<std::size_t>(m.counterpart)];
        if (m.bc785d != static_cast<int>(m.family) || other.family == m.family) return false;
        if (ScannerModel::from_flags(m.bc785d, m.x96, m.ubc33).code() != r) return false;
    }
    return true;
}(), "each model has its own flags, which name its family, and a counterpart in the other");
static_assert(
    [] {
        constexpr std::pair<ScannerModel::Id, std::string_view> ids[] = {
            {ScannerModel::BC250D, "BC250D"},
            {ScannerModel::BC785D, "BC785D"},
            {ScannerModel::BC296D, "BC296D"},
            {ScannerModel::BC796D, "BC796D"},
            {ScannerModel::UBC3300, "UBC3300"}};
        for (const auto& [id, name] : ids) {
            const ModelRow& m = kModels[static_cast<std::size_t>(id)];
            if (m.name != name || m.ident != name) return false;
        }
        return std::size(ids) == kModels.size();
    }(),
    "each id names its row, the model the row names and identifies");

}  // namespace kyv
