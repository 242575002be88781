// Easy program: up to six channel options (trunk, delay, record / line out,
// beep alert, lockout, attenuator) set in the scanner for every channel of a
// range, by selecting each channel with "MA" and sending one command per
// chosen option, each answered before the next goes out. The memory table
// does not change. A channel the scanner does not select gets none of the
// options, and the end of the run names it with the commands the scanner
// did not take, and with the channels whose trunk key it refused (pressed
// once more, refused again).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace kyv {

class KeypadSession;

inline constexpr int kEasyRows = 6;

// One row of the window: ticked or not, and the list position of its choice
// (-1: no choice).
struct EasyRow {
    bool ticked = false;
    int choice = -1;
};
using EasyRows = std::array<EasyRow, kEasyRows>;

// The captions of the rows' check boxes and the choices of their lists.
QString easy_caption(int row);
QStringList easy_choices(int row);
// The command of a row's choice on channel `channel`: "" when the choice
// sends nothing (trunk "Off", no choice). Trunk "On" is the held key
// "KEY13H"; the beep alert names the channel as every command does
// (link/protocol.h `channel_text`: "BAN C 007", "BAN C 000" for channel
// 1000).
QString easy_command(int row, int choice, int channel);

// The channels of the range boxes, or no value when the range is not one of
// channels 1..1000 from low to high.
std::optional<std::pair<int, int>> easy_range(const QString& start, const QString& end);
// Start and End for bank n (1..10): 100 x (n - 1) + 1 and that + 99.
std::pair<int, int> bank_range(int bank_number);

// The run over channels first..last on the session's running script, once
// the scanner on the line has named its model: each channel selected with
// "MA" and its number as every command writes it ("MA001", "MA000" for
// channel 1000), then its options, `delay1` / 1000 s from each command to
// the next but after the trunk key. `show_channel` runs at the start of
// each channel. The run ends at the start of a channel when `abort_flag` is
// 1, and at STOP once the channel under way has all its options.
void run_easy_program(KeypadSession& session, int first, int last, const EasyRows& rows,
                      const std::function<void(int channel)>& show_channel);

}  // namespace kyv
