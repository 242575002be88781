// The main window's layout data that needs no window: the captions and
// width samples of the field codes, the captions of the edit bar's value
// buttons, the column captions of each scanner family, the entries of the
// delay and step lists, the scanner menu's caption, the bank captions, and
// the files window.dat, tabw250.ini and tabw785.ini.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "memory/scannermodel.h"

namespace kyv {

// Caption of field code 1..13 ("" for 4 and anything else), from the
// channel-field table.
QString field_caption(int code);
// The sample text whose width in the main window's font is the default
// width of field code 1..13 ("" for 4).
QString field_width_sample(int code);

// Fills `column_caption` and `column_width` for codes 1..13; `width_twips`
// measures a text in the main window's font.
void fill_column_tables(const std::function<double(const QString&)>& width_twips);

// Fills `toggle_values` (the value buttons' captions by field code).
void fill_toggle_values();

// The data-column captions of the scanner family.
QStringList family_captions(Family family);

// The scanner menu's caption: the model's name, with the access key of the
// design caption "&BC250D" on its "B" (Alt+B opens the menu whatever the
// model: "&BC796D", "U&BC3300"). The start-up leaves the design caption
// `current` for the BC250D (`first_rule` false).
QString scanner_menu_caption(const QString& current, const ScannerModel& model, bool first_rule);

// The entries of the delay-time lists and of the step lists: the model's
// choices and an empty last entry.
QStringList delay_list_entries(const ScannerModel& model);
QStringList step_list_entries(const ScannerModel& model);

// "1: " .. "10: " followed by the bank's tag (banks 0..9).
QString bank_tab_caption(int bank);
// "Bank 1" .. "Bank 10", "Dummy Bank".
QString bank_name(int bank);
// A bank tag without its leading blanks (the View menu's bank items), a "&"
// in it doubled so that the item shows it and takes no access key from it.
QString bank_menu_caption(int bank);

// window.dat: left, top, width and height in twips, then the window state.
struct WindowPlacement {
    bool exists = false;
    // Each value as read; a negative left or top reads as 100, a negative
    // width or height as 1000. Values past the end of the file are missing.
    std::optional<double> left, top, width, height;
    bool maximised = false;  // the fifth value reads as 2
};
WindowPlacement read_window_dat();
// Writes window.dat: true when written. `not_kept`, when given, gets why the
// file did not keep the values (`file_not_kept`; empty when it did, or when
// it was left as it is on purpose).
bool write_window_dat(double left, double top, double width, double height, int window_state,
                      QString* not_kept = nullptr);

// A window's position and size in twips.
struct WindowRect {
    double left = 0, top = 0, width = 0, height = 0;
};
// The smallest window the start-up restores from window.dat, in twips.
inline constexpr double kMinWindowWidth = 4500;
inline constexpr double kMinWindowHeight = 3600;
// The main window's rectangle from window.dat's values (a missing value is
// taken from `current`), brought onto `screen`, the desktop's free area: at
// least the smallest size and at most the screen's, and wholly on the
// screen, so that no stored value can put the window out of sight.
WindowRect place_on_screen(const WindowPlacement& p, const WindowRect& current,
                           const WindowRect& screen);

// The grid's column widths of the family: tabw785.ini with 11 widths
// limited to 100..7000 twips, or tabw250.ini with 10 widths limited to
// 10..9000. Empty when the file does not exist; shorter when the file is.
std::vector<int> read_column_widths(Family family);
// Writes the family's widths file, as `write_window_dat` writes window.dat.
bool write_column_widths(Family family, const std::vector<int>& widths,
                         QString* not_kept = nullptr);
QString column_widths_file(Family family);

}  // namespace kyv
