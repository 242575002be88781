// The commands of the channel transfer, as pure functions without a port:
// the "PM" channel write with its frequency field, the write steps of a
// used channel (`kWriteSteps`), the trunk type change "TR", Delete Bank's command, the
// active-bank lists, the lines of the upload log and the range boxes of the
// transfer window.
//
// Codes of the memory table (step, delay, mode, PL/DPL) are mapped by their
// numeric value; a value outside its table gives no command, and the caller
// reports it in the upload log and goes on without waiting for a reply.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "link/transferreplies.h"
#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "platform/numbers.h"

namespace kyv {

// The eight frequency digits of "PM": the frequency's value in MHz rounded
// to 100 Hz ("146.52", " 146.520", "0146.5200" all give "01465200"). No value
// when the text holds no number, or a number that does not fit eight digits
// (negative, 10000 MHz and above).
std::optional<QString> frequency_field(const QString& freq);
inline constexpr const char* kEmptyFrequency = "00000000";

// "PM" + channel text + "T" (trunk) or " " + the frequency field.
QString pm_command(int channel, bool trunk, const QString& field);

// The word the write step of a field of `kind` begins with, where the
// field's value follows it: "PM" (the frequency), "TA C " (the tag), "CS"
// (the PL/DPL tone); nullptr for a flag and a coded field, whose commands
// the channel-field table holds.
constexpr const char* write_step_word(FieldKind kind) {
    switch (kind) {
        case FieldKind::Frequency:
            return "PM";
        case FieldKind::Tag:
            return "TA C ";
        case FieldKind::PlDpl:
            return "CS";
        default:
            return nullptr;
    }
}

// The write-step commands by code value; no value outside the table.
// Step: "ST 5K" .. "ST 20K" for codes 0..9.
std::optional<QString> step_command(const QString& code);
// Delay: "DLF", "DLN +1" .. "DLN -10" for codes 0..7.
std::optional<QString> delay_command(const QString& code);
// Mode: "RM FM", "RM WFM", "RM AM", "RM NFM" for codes 0..3.
std::optional<QString> mode_command(const QString& code);
// PL/DPL: "CS" and three digits for codes 0..142, "CS" + (code - 149) + "L"
// for codes 150..291. A text with "L" as the download stores it ("001L")
// stands for its number plus 149.
std::optional<QString> tone_command(const QString& code);

// The number of write steps of a used channel: one past the last step the
// channel-field table gives a field.
inline constexpr int kWriteSteps = [] {
    int steps = 0;
    for (const ChannelField& f : kChannelFields) steps = std::max(steps, f.write_step + 1);
    return steps;
}();

namespace channelwrite_detail {

// Command beginnings gathered at compile time, each once.
struct CommandHeads {
    std::array<const char*, 64> items{};
    std::size_t size = 0;
    constexpr void add(const char* head) {
        if (!head) return;
        for (std::size_t i = 0; i < size; ++i)
            if (std::string_view(items[i]) == head) return;
        items[size++] = head;
    }
};

constexpr CommandHeads write_step_heads() {
    CommandHeads out;
    for (const ChannelField& f : kChannelFields) {
        if (f.write_step < 0) continue;
        out.add(write_step_word(f.kind));
        out.add(f.on_command);
        out.add(f.off_command);
        if (!write_step_word(f.kind))
            for (const CodeText& c : f.codes) out.add(c.command);
    }
    return out;
}

}  // namespace channelwrite_detail

// The beginnings of the commands the write steps of a used channel send, as
// the channel-field table gives them for every field a step sends: the word
// its value follows, both commands of a flag, the command of each code
// (step, delay, mode); each once.
inline constexpr auto kWriteStepCommands = [] {
    constexpr channelwrite_detail::CommandHeads heads = channelwrite_detail::write_step_heads();
    std::array<const char*, heads.size> out{};
    for (std::size_t i = 0; i < heads.size; ++i) out[i] = heads.items[i];
    return out;
}();

// Whether the code `code` of memory field `field` is one `model` does not
// take while another model does (a delay of the BC785D family on a
// BC250D): Send sends the field's default in its place and leaves the
// stored code as it is.
bool replaced_on_send(int field, const QString& code, const ScannerModel& model);
// The code that goes to `model`: `code`, or the field's default (the
// channel-field table's `default_code`) in the case above.
QString code_to_send(int field, const QString& code, const ScannerModel& model);

// Write step `step` (0 .. kWriteSteps - 1) of channel `channel` with the
// memory fields `fields`: the step of the field whose row in the
// channel-field table has that `write_step` in the family of `model` (step 1
// sends the "PM" again; the record step takes field 4 on the BC785D family,
// field 6 on the BC250D family). A code the model does not take goes as the
// field's default. No value when the field's code lies outside its table
// (the coded fields: step, delay, mode, PL/DPL).
std::optional<QString> write_step_command(int step, int channel, const ChannelFields& fields,
                                          const ScannerModel& model);

// The commands write step of memory field `field` can send, as patterns of
// the command table (link/commandtable.h): one per code, both commands of a
// flag, the frequency's "PM" with and without its trunk mark, ... Empty for
// a field no write step sends.
QStringList write_step_patterns(int field);

// The log line of a write step whose code lies outside its table.
QString skipped_step_log_line(int step, const QString& value, int bank, int slot);

// "Error: NOT_8 " + where + " txd:00000000 bk:" bank " ka:" slot: the log line
// of a frequency that gives no eight digits (`where` "senddata" or "timer 4").
QString not8_log_line(const QString& where, int bank, int slot);

// The upload log's line of a channel: "PM" + channel text + " " (channel 1000
// "PM000t" without the blank) + the command + " ts:" slot - 1 + " chanid:"
// channel + " bank:" bank + " ch:" slot + " tyes:" + " ttype:" + " ttyper:".
QString upload_log_line(int channel, const QString& command, int bank_has_trunk,
                        const QString& trunk_type, const QString& scanner_trunk_type);

// "TR " + bank letter + the scanner's code of the bank's trunk type (with a
// default base configuration for the UHF and VHF systems); no value for code
// 0 or a text that names no type.
std::optional<QString> trunk_change_command(int bank, const QString& trunk_type);

// Delete Bank's command for one channel: "PM" + channel text + " 00000000".
QString delete_command(int channel);

// The letters "A".."J" of the banks whose flag is 1, in order.
QString active_bank_letters(const std::array<i16, 10>& flags);

// The two range boxes of the transfer window corrected in place (each
// between 1 and 1000, values read leniently) and the range they give:
// `start` = Start - 1 and `end` = End, rounded half to even. The caller
// exchanges the two when `start` is above `end`.
struct BoxRange {
    int start = 0;
    int end = 0;
};
BoxRange correct_range_boxes(QString& start_text, QString& end_text);

}  // namespace kyv
