// What the scanner shows and reports to the control panel's polls besides
// its memory: the squelch, the signal, the channel or frequency it stopped
// on, a tone or trunk ID it found, and the display drawn from all that.
//
// Tests set a scene and redraw (with `Scanner::on_air` off, so that nothing
// on the air changes the scene meanwhile):
//
//   server.with_scanner([](Scanner& s) {
//       PanelScene& p = panel_scene(s);
//       p.channel = 301;
//       p.squelch = true;
//       draw_panel_display(s);
//   });
//
// The keys change the scene as the scanner would: SCAN and SEARCH move on
// (nothing stopped on, squelch closed), RESUME moves on from a stop, HOLD
// holds on the channel stopped on or passed last (manual mode), UP and DOWN
// step through the channels in manual mode (the keys named so on the
// model's family, sim/cmd_keys.cpp), TRUNK switches the trunk ID scan on and
// off, MUTE ("KEY12H") mutes; "RF" tunes the VFO on channel 999 in manual
// mode.
//
// The air. While `Scanner::on_air` is set, stations transmit on the
// scanner's channels. In scan mode (outside a menu, not trunk ID scanning)
// it stops every few seconds on a scannable channel (one that is used, not
// locked out and in an active scan bank), a few channels on from the one it
// passed last: the squelch opens with a signal strength, the display shows
// the channel (on a trunk bank, a channel marked trunk in a bank with a
// trunk type, the talk-group ID in the trunk ID scan mode of that system,
// and "TB" names the bank), the transmission lasts a few seconds, the
// squelch closes, the scanner waits on the channel a moment and scans on.
// The times, channels, signals and IDs follow `Scanner::air_seed`: the same
// seed gives the same stops at the same times, on every machine.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "sim/scanner.h"

namespace kyv::sim {

struct PanelScene {
    bool squelch = false;
    int signal = 0;   // 0..255 while the squelch is open
    int channel = 0;  // the memory channel stopped on; 0 while moving
    // A search stop: the frequency (eight digits) and the search range.
    QByteArray search_freq;
    int search_bank = 10;
    QByteArray vfo;  // eight digits tuned with "RF"
    // A tone found: 1 CTCSS, 2 DCS, with its text ("100.0", "023").
    int tone_kind = 0;
    QByteArray tone;
    bool trunk = false;  // trunk ID scan (search with `id_search`)
    bool id_search = false;
    QByteArray trunk_id;  // the ID received ("12345"); empty: none
    // The trunk system of the ID: 'M' Motorola, 'E' EDACS, 'L' LTR.
    char trunk_system = 'M';
    int trunk_bank = 0;  // 1..10 while trunking
    bool muted = false;
    QByteArray scan_lists = "ABCDEFGHIJ";
    // The key walk: the mode after the last key (a scanner starts scanning).
    QByteArray last_mode = "SCAN";
    bool search_hold = false;
};

PanelScene& panel_scene(Scanner& s);
// The two digits of the "MD" answer: "00" scan, "01" manual (hold), "02"
// search, "03" search hold, "10"/"11" trunk ID search (hold), "12"/"13"
// trunk ID scan (hold) on a Motorola system ("16"/"17" EDACS, "20"/"21"
// LTR), "22" in the menu.
QByteArray mode_number(Scanner& s);
// Draws the display from the scene (not while a menu is open).
void draw_panel_display(Scanner& s);

// The rhythm of the air, in seconds: scanning between two stops, the
// transmission of a stop, and the wait on the channel after it.
inline constexpr double kAirScanMin = 2.0, kAirScanMax = 4.0;
inline constexpr double kAirOpenMin = 2.0, kAirOpenMax = 4.0;
inline constexpr double kAirHold = 1.5;

// Where the air stands.
struct Air {
    enum class Phase {
        Moving,   // scanning: the next stop comes at `until`
        Open,     // stopped, the squelch open until `until`
        Holding,  // on a channel with the squelch closed, until `until`
    };
    bool started = false;  // the first time seen starts the rhythm
    Phase phase = Phase::Moving;
    double now = 0;    // the time seen last
    double until = 0;  // the end of the phase; infinity: it does not end by itself
    std::uint64_t random = 0;
    int position = 0;  // the channel the scan stopped on or passed last
    int stops = 0;     // stops so far
};
Air& air(Scanner& s);

}  // namespace kyv::sim
