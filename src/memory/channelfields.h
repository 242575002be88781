// The fields of a memory channel and everything the program does with each
// of them, in one table: the caption and width sample of its grid column, the
// grid column it has in each scanner family, its codes and the texts shown
// for them with the models that take each code, the column of the CSV export
// and of the bank printout, where the scanner's replies carry it and which
// write step sends it.
//
// The grid, the commit, the edit bar's lists, copy and paste, the CSV
// export, the printouts, the table check, the reply parser and the channel
// write steps all read this table, so they cannot disagree on which field a
// column, a reply or a command stands for.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "memory/scannermodel.h"

namespace kyv {

// Fields of a channel in `memdata` (banks 0..10, slots 1..100).
namespace fld {
inline constexpr int kChanNo = 0;
inline constexpr int kFreq = 1;
inline constexpr int kTag = 2;
inline constexpr int kTrunk = 3;
inline constexpr int kRecord785 = 4;
inline constexpr int kDelay = 5;
inline constexpr int kRecord = 6;
inline constexpr int kBeep = 7;
inline constexpr int kPlDpl = 8;
inline constexpr int kLockout = 9;
inline constexpr int kAtten = 10;
inline constexpr int kMode = 11;
inline constexpr int kStep = 12;
// Not a field of `memdata`: the channel's comment (`memcomment`), which has
// a field code of its own.
inline constexpr int kComment = 13;
}  // namespace fld

// The number of fields of a channel (0..12); the items a channel holds are
// fields 1 .. kFieldCount - 1.
inline constexpr int kFieldCount = 13;

// Sets of families, one bit each.
using FamilySet = unsigned;
constexpr FamilySet family_bit(Family f) {
    return 1u << static_cast<int>(f);
}
inline constexpr FamilySet kBothFamilies = 3u;
inline constexpr FamilySet kFamily250 = 1u;
inline constexpr FamilySet kFamily785 = 2u;

enum class FieldKind { Frequency, Tag, Flag, Delay, PlDpl, Mode, Step, Comment };

// One code of a coded field: the code as stored (a code's number is its
// place in the field's codes), the text the grid, the printouts and the CSV
// export show for it (whatever the model: a code the model does not take is
// shown in the text of the models that do; which models take which delay
// and step codes is their rows' business), the write step's command for it,
// and the text that names it in the scanner's read reply: two characters
// are compared with the two behind the reply's marker and blank, a longer
// text is looked for anywhere in the reply.
struct CodeText {
    const char* code;
    const char* text;
    const char* command;
    const char* reply = nullptr;
};

// A marker of the "MA" reply that carries a flag of the field, in the
// families given.
struct ReplyMarker {
    const char* marker;
    FamilySet families;
};

struct ChannelField {
    int field;                 // the memory field (fld::kComment: the comment)
    int code;                  // the field code of its grid column
    const char* caption;       // the grid column's caption ("" for none)
    const char* width_sample;  // its default width is this text's width
    FieldKind kind;
    // The families whose scanners keep the item: it is printed, exported
    // and sent for them. The two record flags each belong to one family.
    FamilySet families;
    // The grid column that shows it, by family (index: the family's value);
    // 0 for none.
    std::array<int, 2> column;
    std::span<const CodeText> codes;  // for flags, delays, modes and steps
    // The code sent in place of a code the scanner does not take.
    const char* default_code;
    int csv_column;             // its place in a CSV bank line, 1-based (0: none)
    const char* csv_heading;    // ... and that column's heading
    int print_column;           // its character column in a bank printout (0: none)
    const char* print_heading;  // ... and that column's heading
    int read_state;             // the conversation state whose reply carries it (0: none)
    // The command that asks for that reply; the channel's number follows it
    // when it names one.
    const char* read_command;
    bool read_names_channel;
    const char* reply_marker;             // where that reply holds it
    std::array<ReplyMarker, 2> ma_flags;  // "MA" reply flags that carry it
    int write_step;                       // the channel write step that sends it (-1: none)
    const char* on_command;               // a flag's write step: the command for "1"
    const char* off_command;              // ... and for anything else
};

namespace channelfields_detail {

inline constexpr CodeText kFlagCodes[] = {
    {"0", "Off", nullptr},
    {"1", "On", nullptr},
};
inline constexpr CodeText kDelayCodes[] = {
    {"0", "None", "DLF"},   {"1", "1", "DLN +1"},    {"2", "2", "DLN +2"},
    {"3", "4", "DLN +4"},   {"4", "Inf.", "DLN +-"}, {"5", "-2", "DLN -2"},
    {"6", "-5", "DLN -5"},  {"7", "-10", "DLN -10"},
};
inline constexpr CodeText kModeCodes[] = {
    {"0", "FM", "RM FM", "FM"},
    {"1", "WFM", "RM WFM", "WF"},
    {"2", "AM", "RM AM", "AM"},
    {"3", "NFM", "RM NFM", "NF"},
};
// "10K" and "100K" are found anywhere in a step reply: their first two
// characters are the same.
inline constexpr CodeText kStepCodes[] = {
    {"0", "5.0", "ST 5K", "5K"},       {"1", "7.5", "ST 7.5K", "7."},
    {"2", "10.0", "ST 10K", "10K"},    {"3", "12.5", "ST 12.5K", "12"},
    {"4", "25.0", "ST 25K", "25"},     {"5", "50.0", "ST 50K", "50"},
    {"6", "100.0", "ST 100K", "100K"}, {"7", "Auto", "ST AUTO", "AU"},
    {"8", "6.25", "ST 6.25K", "6."},   {"9", "20.0", "ST 20K", "20"},
};

inline constexpr ReplyMarker kNoMarker{nullptr, 0};

}  // namespace channelfields_detail

// The step codes in the order of the step lists: by size, "Auto" last.
inline constexpr int kStepListOrder[] = {0, 8, 1, 2, 3, 9, 4, 5, 6, 7};

// The table, by memory field (entry 0: the channel number, entry 13: the
// comment). Columns of each row: field, field code, caption, width sample,
// kind, families, grid column (BC250D family, BC785D family), codes, default
// code; CSV column and heading, print column and heading; read state, read
// command and whether the channel follows it, reply marker, "MA" flags;
// write step, on command, off command.
// clang-format off
inline constexpr std::array<ChannelField, kFieldCount + 1> kChannelFields = [] {
    namespace d = channelfields_detail;
    using K = FieldKind;
    constexpr auto none = d::kNoMarker;
    constexpr ReplyMarker T{" T", kBothFamilies}, N{" N", kBothFamilies}, D{" D", kBothFamilies},
        R785{" R", kFamily785}, R250{" R", kFamily250}, L{" L", kBothFamilies},
        A{" A", kBothFamilies};
    return std::array<ChannelField, kFieldCount + 1>{{
        {fld::kChanNo,    0,  "",            "",                       K::Tag,       0,             {0, 0},   {},              nullptr,
         0,  "",           0,   "",          0, "",      false, nullptr, {none, none}, -1, nullptr,  nullptr},
        {fld::kFreq,      1,  "Freq. (MHz)", " Frequency     ",        K::Frequency, kBothFamilies, {1, 1},   {},              nullptr,
         3,  "Frequency",  7,   "Frequency", 1, "MA",    true,  " F",    {none, none}, 1,  nullptr,  nullptr},
        {fld::kTag,       2,  "Tag",         " CommentsWWWWWWWWWWW  ", K::Tag,       kBothFamilies, {2, 2},   {},              nullptr,
         4,  "Tag",        21,  "Tag",       6, "TA C ", true,  "TA C ", {none, none}, 7,  nullptr,  nullptr},
        {fld::kTrunk,     3,  "Trunk",       "  Trunk  ",              K::Flag,      kBothFamilies, {3, 3},   d::kFlagCodes,   "0",
         5,  "Trunk",      52,  "Trunk",     1, nullptr, false, nullptr, {T, N},       -1, nullptr,  nullptr},
        {fld::kRecord785, 6,  "Record",      "  Record  ",             K::Flag,      kFamily785,    {0, 5},   d::kFlagCodes,   "0",
         7,  "Record",     70,  "Record",    1, nullptr, false, nullptr, {D, R785},    4,  "ARN",    "ARF"},
        {fld::kDelay,     5,  "Delay Time",  "  Delay Time  ",         K::Delay,     kBothFamilies, {4, 4},   d::kDelayCodes,  "2",
         6,  "Delay Time", 60,  "Delay",     3, "DL",    false, "DL",    {none, none}, 5,  nullptr,  nullptr},
        {fld::kRecord,    6,  "Record",      "  Record  ",             K::Flag,      kFamily250,    {0, 0},   d::kFlagCodes,   "0",
         7,  "Record",     70,  "Record",    1, nullptr, false, nullptr, {R250, none}, 4,  "ARN",    "ARF"},
        {fld::kBeep,      7,  "Beep Alert",  "  Beep Alert  ",         K::Flag,      kBothFamilies, {5, 6},   d::kFlagCodes,   "0",
         8,  "Beep Alert", 79,  "Beep",      4, "BA C ", true,  "BA",    {none, none}, 6,  "BAN C ", "BAF C "},
        {fld::kPlDpl,     8,  "PL/DPL",      "  PL/DPL  ",             K::PlDpl,     kBothFamilies, {6, 7},   {},              "0",
         9,  "PL/DPL",     88,  "PL/DPL",    7, "CS",    false, "CS",    {none, none}, 9,  nullptr,  nullptr},
        {fld::kLockout,   9,  "Lock Out",    "  Lock Out  ",           K::Flag,      kBothFamilies, {7, 8},   d::kFlagCodes,   "0",
         10, "Lockout",    97,  "L.out",     1, nullptr, false, nullptr, {L, none},    2,  "LON",    "LOF"},
        {fld::kAtten,     10, "Attenuator",  "  Attenuator  ",         K::Flag,      kBothFamilies, {8, 9},   d::kFlagCodes,   "0",
         11, "Attenuator", 105, "ATT",       1, nullptr, false, nullptr, {A, none},    3,  "ATN",    "ATF"},
        {fld::kMode,      11, "Mode",        "  ModeW  ",              K::Mode,      kBothFamilies, {9, 10},  d::kModeCodes,   "0",
         12, "Mode",       111, "Mode",      2, "RM",    false, "RM ",   {none, none}, 8,  nullptr,  nullptr},
        {fld::kStep,      12, "Step",        "  StepW  ",              K::Step,      kBothFamilies, {10, 11}, d::kStepCodes,   "0",
         13, "Step",       118, "Step",      5, "ST",    false, "ST",    {none, none}, 0,  nullptr,  nullptr},
        {fld::kComment,   13, "Comments",    " Comments     WWWWW                                       ",
                                                                        K::Comment,   0,             {0, 0},   {},              nullptr,
         0,  "",           0,   "",          0, nullptr, false, nullptr, {none, none}, -1, nullptr,  nullptr},
    }};
}();
// clang-format on

// The entry of memory field `field` (0..13).
constexpr const ChannelField& channel_field(int field) {
    return kChannelFields[static_cast<std::size_t>(field)];
}

// The memory field that grid column `column` shows in `family`; no value for
// a column the family does not have.
constexpr std::optional<int> column_field_of(Family family, int column) {
    if (column < 1) return std::nullopt;
    for (const ChannelField& f : kChannelFields)
        if (f.column[static_cast<std::size_t>(family)] == column) return f.field;
    return std::nullopt;
}

// The grid column that shows memory field `field` in `family`; 0 for none.
constexpr int column_of_field(Family family, int field) {
    if (field < 0 || field > fld::kComment) return 0;
    return channel_field(field).column[static_cast<std::size_t>(family)];
}

// The number of data columns of the grid in `family` (10 or 11).
constexpr int column_count(Family family) {
    int n = 0;
    for (const ChannelField& f : kChannelFields)
        if (f.column[static_cast<std::size_t>(family)] > n)
            n = f.column[static_cast<std::size_t>(family)];
    return n;
}

// The memory field that the write step `step` (0..9) sends in `family`; no
// value for another step.
constexpr std::optional<int> write_step_field(Family family, int step) {
    for (const ChannelField& f : kChannelFields)
        if (f.write_step == step && step >= 0 && (f.families & family_bit(family)) != 0)
            return f.field;
    return std::nullopt;
}

// The memory field that fills CSV column `column` (1-based) of a bank line
// in `family`.
constexpr std::optional<int> csv_column_field(Family family, int column) {
    for (const ChannelField& f : kChannelFields)
        if (f.csv_column == column && column > 0 && (f.families & family_bit(family)) != 0)
            return f.field;
    return std::nullopt;
}

// The field whose reply the conversation state `state` awaits ("MA" for
// state 1 carries several; the field of the frequency stands for it).
constexpr const ChannelField* read_field(int state) {
    for (const ChannelField& f : kChannelFields)
        if (state > 0 && f.read_state == state && f.reply_marker) return &f;
    return nullptr;
}

// The memory field of the field code `code` (1..13) in `family`: the code
// itself, except the "Record" column's code 6, which stands for the family's
// record field.
constexpr int field_of_code(Family family, int code) {
    if (code == fld::kRecord) return family == Family::BC785D ? fld::kRecord785 : fld::kRecord;
    return code;
}

// The entry of a code of a coded field (`codes` of its table entry) by the
// exact code text; nullptr for a text that is no code of it.
const CodeText* code_entry(int field, const QString& code);
// The entry whose text is `text` exactly; nullptr for none.
const CodeText* text_entry(int field, const QString& text);

}  // namespace kyv
