// What the scanner shows and reports to the control panel's polls besides
// its memory: the squelch, the signal, the channel or frequency it stopped
// on, a tone or trunk ID it found, and the display drawn from all that.
//
// Tests set a scene and redraw:
//
//   server.with_scanner([](Scanner& s) {
//       PanelScene& p = panel_scene(s);
//       p.channel = 301;
//       p.squelch = true;
//       draw_panel_display(s);
//   });
//
// The keys change the scene as the scanner would: SCAN and SEARCH move on
// (nothing stopped on, squelch closed), HOLD holds, TRUNK switches the
// trunk ID scan on and off, MUTE ("KEY12H") mutes; "RF" tunes the VFO on
// channel 999 in manual mode.
#pragma once

#include <QByteArray>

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
    int trunk_bank = 0;   // 1..10 while trunking
    bool muted = false;
    QByteArray scan_lists = "ABCDEFGHIJ";
    // The key walk.
    QByteArray last_mode;
    bool search_hold = false;
};

PanelScene& panel_scene(Scanner& s);
// The two digits of the "MD" answer: "00" scan, "01" manual (hold), "02"
// search, "03" search hold, "10"/"11" trunk ID search (hold), "12"/"13"
// trunk ID scan (hold), "22" in the menu.
QByteArray mode_number(Scanner& s);
// Draws the display from the scene (not while a menu is open).
void draw_panel_display(Scanner& s);

}  // namespace kyv::sim
