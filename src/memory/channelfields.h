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
// a field code of its own. It takes the number after the last field, and
// that number is its field code (its row below).
inline constexpr int kComment = kStep + 1;
}  // namespace fld

// The number of fields of a channel, the channel number (field 0)
// included; the items a channel holds, its data fields, are fields
// 1 .. kFieldCount - 1. The
// comment's number follows the last field's, so it is that count.
inline constexpr int kFieldCount = fld::kComment;

// Sets of families, one bit each.
using FamilySet = unsigned;
constexpr FamilySet family_bit(Family f) {
    return 1u << static_cast<int>(f);
}
inline constexpr FamilySet kBothFamilies = 3u;
inline constexpr FamilySet kFamily250 = 1u;
inline constexpr FamilySet kFamily785 = 2u;

enum class FieldKind { Frequency, Tag, Flag, Delay, PlDpl, Mode, Step, Comment };

// The replies of a channel's read, one command each, in the order the read
// asks for them (`kChannelReads`): "MA" (the frequency and the flags), "RM",
// "DL", "BA C", "ST", "TA C" and "CS". The number of each is the one the
// download log (rxdat.txt) and the transfer window's state box show.
enum class ChannelRead { None = 0, Frequency = 1, Mode = 2, Delay = 3, Beep = 4, Step = 5, Tag = 6,
                         Tone = 7 };
inline constexpr ChannelRead kChannelReads[] = {
    ChannelRead::Frequency, ChannelRead::Mode, ChannelRead::Delay, ChannelRead::Beep,
    ChannelRead::Step,      ChannelRead::Tag,  ChannelRead::Tone};
// The number the log and the window show for `read`.
constexpr int read_number(ChannelRead read) {
    return static_cast<int>(read);
}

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
    int field = 0;                  // the memory field (fld::kComment: the comment)
    int code = 0;                   // the field code of its grid column
    const char* caption = "";       // the grid column's caption ("" for none)
    const char* width_sample = "";  // its default width is this text's width
    FieldKind kind = FieldKind::Tag;
    // The families whose scanners keep the item: it is printed, exported
    // and sent for them. The two record flags each belong to one family.
    FamilySet families = 0;
    // The grid column that shows it, by family (index: the family's value);
    // 0 for none.
    std::array<int, 2> column{};
    std::span<const CodeText> codes{};  // for flags, delays, modes and steps
    // The code sent in place of a code the scanner does not take.
    const char* default_code = nullptr;
    int csv_column = 0;              // its place in a CSV bank line, 1-based (0: none)
    const char* csv_heading = "";    // ... and that column's heading
    int print_column = 0;            // its character column in a bank printout (0: none)
    const char* print_heading = "";  // ... and that column's heading
    ChannelRead read_state = ChannelRead::None;  // the reply of the channel read that carries it
    // The command that asks for that reply; the channel's number follows it
    // when it names one.
    const char* read_command = nullptr;
    bool read_names_channel = false;
    const char* reply_marker = nullptr;     // where that reply holds it
    std::array<ReplyMarker, 2> ma_flags{};  // "MA" reply flags that carry it
    int write_step = -1;                    // the channel write step that sends it (-1: none)
    const char* on_command = nullptr;       // a flag's write step: the command for "1"
    const char* off_command = nullptr;      // ... and for anything else
    // The help line the status bar shows in its grid column (none: no line).
    // A flag's line is the toggle's text ("Use double click or spacebar to
    // toggle between Off/On"), then this after ". " when it is given.
    const char* help = nullptr;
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

// The Record column's help line: one column, one field in each family.
inline constexpr const char* kRecordHelp =
    "This option will activate the record output of your scanner.";

}  // namespace channelfields_detail

// The step codes in the order of the step lists: by size, "Auto" last.
inline constexpr int kStepListOrder[] = {0, 8, 1, 2, 3, 9, 4, 5, 6, 7};

// The table, by memory field (entry 0: the channel number, the last entry:
// the comment). Each row names its values; a value a row leaves out is the
// member's default (none, 0, -1 for the write step). The rows stand in the
// order of their fields, which the assertion below holds them to, so a row
// added or moved cannot shift a field's values onto another.
// clang-format off
inline constexpr std::array<ChannelField, kFieldCount + 1> kChannelFields = [] {
    namespace d = channelfields_detail;
    using K = FieldKind;
    using R = ChannelRead;
    constexpr auto none = d::kNoMarker;
    constexpr ReplyMarker T{" T", kBothFamilies}, N{" N", kBothFamilies}, D{" D", kBothFamilies},
        R785{" R", kFamily785}, R250{" R", kFamily250}, L{" L", kBothFamilies},
        A{" A", kBothFamilies};
    return std::array<ChannelField, kFieldCount + 1>{{
        {.field = fld::kChanNo, .code = 0, .kind = K::Tag},
        {.field = fld::kFreq, .code = 1, .caption = "Freq. (MHz)",
         .width_sample = " Frequency     ", .kind = K::Frequency, .families = kBothFamilies,
         .column = {1, 1}, .csv_column = 3, .csv_heading = "Frequency", .print_column = 7,
         .print_heading = "Frequency", .read_state = R::Frequency, .read_command = "MA",
         .read_names_channel = true, .reply_marker = " F", .write_step = 1,
         .help = "Enter frequency. Use <ENTER> to jump to next channel."},
        {.field = fld::kTag, .code = 2, .caption = "Tag", .width_sample = " CommentsWWWWWWWWWWW  ",
         .kind = K::Tag, .families = kBothFamilies, .column = {2, 2}, .csv_column = 4,
         .csv_heading = "Tag", .print_column = 21, .print_heading = "Tag", .read_state = R::Tag,
         .read_command = "TA C ", .read_names_channel = true, .reply_marker = "TA C ",
         .write_step = 7,
         .help = "Enter tag. Maximum 16 characters are stored. Tip: you can also use special "
                 "characters like ? + { } [ ] _ | "},
        {.field = fld::kTrunk, .code = 3, .caption = "Trunk", .width_sample = "  Trunk  ",
         .kind = K::Flag, .families = kBothFamilies, .column = {3, 3}, .codes = d::kFlagCodes,
         .default_code = "0", .csv_column = 5, .csv_heading = "Trunk", .print_column = 52,
         .print_heading = "Trunk", .read_state = R::Frequency, .ma_flags = {T, N},
         .help = "Set to ON when frequency is part of trunk system"},
        {.field = fld::kRecord785, .code = 6, .caption = "Record", .width_sample = "  Record  ",
         .kind = K::Flag, .families = kFamily785, .column = {0, 5}, .codes = d::kFlagCodes,
         .default_code = "0", .csv_column = 7, .csv_heading = "Record", .print_column = 70,
         .print_heading = "Record", .read_state = R::Frequency, .ma_flags = {D, R785},
         .write_step = 4, .on_command = "ARN", .off_command = "ARF", .help = d::kRecordHelp},
        {.field = fld::kDelay, .code = 5, .caption = "Delay Time",
         .width_sample = "  Delay Time  ", .kind = K::Delay, .families = kBothFamilies,
         .column = {4, 4}, .codes = d::kDelayCodes, .default_code = "2", .csv_column = 6,
         .csv_heading = "Delay Time", .print_column = 60, .print_heading = "Delay",
         .read_state = R::Delay, .read_command = "DL", .reply_marker = "DL", .write_step = 5,
         .help = "Select from list or use double click/spacebar to scroll the list. Sets wait "
                 "time before scanner resumes"},
        {.field = fld::kRecord, .code = 6, .caption = "Record", .width_sample = "  Record  ",
         .kind = K::Flag, .families = kFamily250, .column = {0, 0}, .codes = d::kFlagCodes,
         .default_code = "0", .csv_column = 7, .csv_heading = "Record", .print_column = 70,
         .print_heading = "Record", .read_state = R::Frequency, .ma_flags = {R250, none},
         .write_step = 4, .on_command = "ARN", .off_command = "ARF", .help = d::kRecordHelp},
        {.field = fld::kBeep, .code = 7, .caption = "Beep Alert", .width_sample = "  Beep Alert  ",
         .kind = K::Flag, .families = kBothFamilies, .column = {5, 6}, .codes = d::kFlagCodes,
         .default_code = "0", .csv_column = 8, .csv_heading = "Beep Alert", .print_column = 79,
         .print_heading = "Beep", .read_state = R::Beep, .read_command = "BA C ",
         .read_names_channel = true, .reply_marker = "BA", .write_step = 6, .on_command = "BAN C ",
         .off_command = "BAF C ",
         .help = "Beep alert will sound a beep when scanner stops at this channel"},
        {.field = fld::kPlDpl, .code = 8, .caption = "PL/DPL", .width_sample = "  PL/DPL  ",
         .kind = K::PlDpl, .families = kBothFamilies, .column = {6, 7}, .default_code = "0",
         .csv_column = 9, .csv_heading = "PL/DPL", .print_column = 88, .print_heading = "PL/DPL",
         .read_state = R::Tone, .read_command = "CS", .reply_marker = "CS", .write_step = 9,
         .help = "Select from list or use double click/spacebar to scroll up the list. TIP: Use "
                 "SHIFT_SPACEBAR for scroll down. Use + / - for fast scroll. Use L for lockout."},
        {.field = fld::kLockout, .code = 9, .caption = "Lock Out", .width_sample = "  Lock Out  ",
         .kind = K::Flag, .families = kBothFamilies, .column = {7, 8}, .codes = d::kFlagCodes,
         .default_code = "0", .csv_column = 10, .csv_heading = "Lockout", .print_column = 97,
         .print_heading = "L.out", .read_state = R::Frequency, .ma_flags = {L, none},
         .write_step = 2, .on_command = "LON", .off_command = "LOF", .help = ""},
        {.field = fld::kAtten, .code = 10, .caption = "Attenuator",
         .width_sample = "  Attenuator  ", .kind = K::Flag, .families = kBothFamilies,
         .column = {8, 9}, .codes = d::kFlagCodes, .default_code = "0", .csv_column = 11,
         .csv_heading = "Attenuator", .print_column = 105, .print_heading = "ATT",
         .read_state = R::Frequency, .ma_flags = {A, none}, .write_step = 3, .on_command = "ATN",
         .off_command = "ATF", .help = ""},
        {.field = fld::kMode, .code = 11, .caption = "Mode", .width_sample = "  ModeW  ",
         .kind = K::Mode, .families = kBothFamilies, .column = {9, 10}, .codes = d::kModeCodes,
         .default_code = "0", .csv_column = 12, .csv_heading = "Mode", .print_column = 111,
         .print_heading = "Mode", .read_state = R::Mode, .read_command = "RM",
         .reply_marker = "RM ", .write_step = 8,
         .help = "Use double click/spacebar to change mode or select from list in top frame. "
                 "Shortcuts: W=WFM N=NFM A=AM F=FM"},
        {.field = fld::kStep, .code = 12, .caption = "Step", .width_sample = "  StepW  ",
         .kind = K::Step, .families = kBothFamilies, .column = {10, 11}, .codes = d::kStepCodes,
         .default_code = "0", .csv_column = 13, .csv_heading = "Step", .print_column = 118,
         .print_heading = "Step", .read_state = R::Step, .read_command = "ST", .reply_marker = "ST",
         .write_step = 0,
         .help = "Select from list or use double click/spacebar to scroll the list."},
        {.field = fld::kComment, .code = fld::kComment, .caption = "Comments",
         .width_sample = " Comments     WWWWW                                       ",
         .kind = K::Comment},
    }};
}();
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < kChannelFields.size(); ++i)
            if (kChannelFields[i].field != static_cast<int>(i)) return false;
        return true;
    }(),
    "the row of memory field f stands at place f of the channel-field table");

// The entry of memory field `field` (0 .. fld::kComment).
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

// The number of data columns of the grid in `family`: its last column.
constexpr int column_count(Family family) {
    int n = 0;
    for (const ChannelField& f : kChannelFields)
        if (f.column[static_cast<std::size_t>(family)] > n)
            n = f.column[static_cast<std::size_t>(family)];
    return n;
}

// The memory field that the write step `step` sends in `family`; no value
// for a step no field of the family has.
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

// The field that the reply `read` of the channel read carries (the "MA"
// reply carries several; the field of the frequency stands for it).
constexpr const ChannelField* read_field(ChannelRead read) {
    for (const ChannelField& f : kChannelFields)
        if (read != ChannelRead::None && f.read_state == read && f.reply_marker) return &f;
    return nullptr;
}

// The memory field of the field code `code` (1 .. fld::kComment) in
// `family`: the code itself, except the "Record" column's code 6, which
// stands for the family's record field.
constexpr int field_of_code(Family family, int code) {
    if (code == fld::kRecord) return family == Family::BC785D ? fld::kRecord785 : fld::kRecord;
    return code;
}

// The first row whose grid column has the field code `code`; nullptr for a
// code no row has. The Record column (code 6) has a row in each family,
// which give it the same caption, kind and help line.
constexpr const ChannelField* field_code_row(int code) {
    for (const ChannelField& f : kChannelFields)
        if (f.code == code) return &f;
    return nullptr;
}

// The entry of a code of a coded field (`codes` of its table entry) by the
// exact code text; nullptr for a text that is no code of it.
const CodeText* code_entry(int field, const QString& code);
// The entry whose text is `text` exactly; nullptr for none.
const CodeText* text_entry(int field, const QString& text);

}  // namespace kyv
