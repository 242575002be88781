// The control panel's drawn controls as assistive technology (screen
// readers, the desktop's accessibility bus) sees them, through Qt's
// accessibility interfaces:
//
// - a key (`PanelKey`) is a push button named by the caption it shows (the
//   model's caption, "AIR/STEP" on the UBC3300, and the mode's, "ID SCAN");
//   an upper key's value tells its lamp, "lit" or "unlit", and so does its
//   description ("lamp lit", "lamp unlit"), which the desktop's bus carries
//   for a button where it carries no value. Its action
//   "Press" is a left click: the same command goes to the scanner and the
//   same lamps follow as after a click with the mouse. The two keys whose
//   right button sends a command of its own (PRI and Lock Out) also have the
//   action "Hold", the right button;
// - the knob (`Knob`) is a dial named "Tuning knob" whose value is its angle
//   in degrees; "Increase" turns it one step clockwise (V UP), "Decrease"
//   one step anticlockwise (V DOWN), as a button held on it for one step
//   does, and "Press" is its double-click (CH/FREQ);
// - a bank or list label (`ToggleLabel`) is a check box, checked while it
//   shows active (value "active" or "inactive"); its actions "Toggle" and
//   "Press" are its double-click. Its name is the one the window gives it,
//   else its caption;
// - the display (`LcdDisplay`) is static text named "Display" whose value,
//   and whose text through the text interface (as the desktop's bus reads
//   static text), is its four rows as shown, one line each, without the
//   blanks at their ends;
// - the signal meter (`SignalMeter`) is a progress bar named "Signal"
//   whose value is the number of lit bars, 0 to 8 (it shows only while the
//   squelch is open), read-only to assistive technology: no value
//   interface and no action (widgets/valueaccessible.h).
//
// A control that is hidden or disabled, or whose window is under a modal
// window, offers no action and ignores one, as it ignores the mouse.
#pragma once

#include <QString>

class QWidget;

namespace kyv::panel {

class DisplayCells;
class LcdDisplay;

// Installs the interfaces (once; the panel's controls do it when built).
void install_panel_accessible();

// The display's text as shown: four lines, blanks at the ends cut off.
QString display_text(const DisplayCells& cells);

// Tell assistive technology what changed: a key's caption, a value (a lamp,
// the knob's angle, the meter), a bank or list label's state.
void accessible_name_changed(QWidget* control);
void accessible_value_changed(QWidget* control);
void accessible_checked_changed(QWidget* control);
// The display's text, when it differs from what was last told.
void accessible_display_changed(LcdDisplay* display);

}  // namespace kyv::panel
