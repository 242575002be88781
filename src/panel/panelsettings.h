// The control panel's own settings: `vfo.ini` in the program folder (window
// place, poll speeds, log file and audio folder, logger options, the mini
// status window's place), the display font and colours in the per-user
// section "VirtualControl", and a copy of those under the machine key.
// They are read once when the panel opens and written whole when it closes.
#pragma once

#include <QRgb>
#include <QString>
#include <array>

#include "memory/scannermodel.h"
#include "platform/numbers.h"

namespace kyv::panel {

inline constexpr const char* kVfoIni = "vfo.ini";
inline constexpr const char* kStoreApp = "QuorvinKYV250";
inline constexpr const char* kStoreSection = "VirtualControl";

// The highest window height in twips.
inline constexpr int kPanelHeight = 8700;
inline constexpr int kPanelWidth = 9300;

// A colour as the settings keep it: 24 bits in the order blue, green, red.
using BgrColour = quint32;
QRgb to_rgb(BgrColour c);
BgrColour to_bgr(QRgb c);

struct PanelSettings {
    int statuswindow_left = 0;
    int statuswindow_top = 0;
    i16 statuswindow_custom = 0;
    i16 speed = 25;
    i16 speed2 = 25;
    i16 color_custom = 0;
    QString log_filename;
    QString audiopath;
    // vc_option1 .. vc_option13 (element 0 unused).
    std::array<i16, 14> option{};
    // The window's place, from section "pos" (read only when `vpos` is 1).
    double left = 200;
    double top = 200;
    double height = kPanelHeight;
};

// The default log file and audio folder: the user's home folder.
QString default_log_filename();
QString default_audiopath();

// A key of vfo.ini, or `default_value` when the file, section or key is
// missing.
QString read_vfoini(const QString& section, const QString& key, const QString& default_value);

// Reads vfo.ini as the panel's start-up does. `family` is the model's as
// stored before the panel identifies the scanner; the screen size (twips)
// gives the mini status window's default place.
PanelSettings read_panel_settings(Family family, double screen_width, double screen_height);

// The window's place as it is written.
struct WindowPlace {
    double left = 0;
    double top = 0;
    double height = kPanelHeight;
};

// The window's place brought back onto the screen as the file keeps it.
WindowPlace place_for_saving(WindowPlace place, double screen_width, double screen_height);

// The 48 lines of vfo.ini.
QStringList vfoini_lines(const PanelSettings& s, const WindowPlace& place);
// Writes vfo.ini whole; why it did not keep the settings (the system's
// reason, see `settings_not_kept`), empty when it did. A vfo.ini its reader
// refused when the panel opened is named then and left as it is.
QString save_vfoini(const PanelSettings& s, const WindowPlace& place);

inline constexpr BgrColour kDefaultText = 0x00FFFF00;        // cyan
inline constexpr BgrColour kDefaultBackground = 0x00000000;  // black
inline constexpr BgrColour kDefaultPanel = 0x00404040;       // dark grey

// The display font and colours.
struct Appearance {
    QString font_name;  // empty until chosen or read
    i16 font_size = 0;
    i16 font_bold = 0;
    BgrColour text = kDefaultText;
    BgrColour background = kDefaultBackground;
    BgrColour panel = kDefaultPanel;
};
// The font the display is designed with.
inline constexpr const char* kDesignFont = "Terminal";
inline constexpr int kDesignFontSize = 24;

// Reads the font and colours from "VirtualControl" (used when the custom
// settings are on); `designed` gives the colours a non-numeric value keeps.
Appearance read_appearance(const Appearance& designed);
// Writes them to "VirtualControl" and the copy under the machine key; why
// "VirtualControl" did not keep them, as `save_vfoini` gives it. The copy,
// which nothing reads back, is written as it may.
QString save_appearance(const Appearance& a);

}  // namespace kyv::panel
