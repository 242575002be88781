// The control panel's own settings: `vfo.ini` in the program folder (window
// place, poll speeds, log file and audio folder, logger options, the mini
// status window's place), the recording settings in `audio.ini` beside it,
// the display font and colours in the per-user section "VirtualControl", and
// a copy of those under the machine key. They are read once when the panel
// opens and written whole when it closes.
//
// Each line of vfo.ini and audio.ini is a row of the file's table
// (`vfo_ini()`, `audio_ini()`): its section and key, how the line spaces its
// "=", the member that keeps the value (or the text a line nothing sets
// always carries), its default, what the panel's opening does to the value
// it read, the check box that shows it with its caption, and what it means.
// The reading and the writing of both files work from the rows: the rows'
// order is the file's order, and a section line opens each new section. A
// new setting is a member and a row; a box that only sets its value takes
// its caption and binding from its row, and the window places it on its page
// (`Lcd2::setting_box`, called with the box's place).
#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

#include "memory/scannermodel.h"
#include "platform/numbers.h"

namespace kyv::panel {

inline constexpr const char* kVfoIni = "vfo.ini";
inline constexpr const char* kAudioIni = "audio.ini";
inline constexpr const char* kStoreApp = "QuorvinKYV250";
inline constexpr const char* kStoreSection = "VirtualControl";

// The highest window height in twips.
inline constexpr int kPanelHeight = 8700;
inline constexpr int kPanelWidth = 9300;

// The post-busy delay of the recordings, in ms.
inline constexpr int kMinAudioDelay = 100;
inline constexpr int kMaxAudioDelay = 1000;

// A colour as the settings keep it: 24 bits in the order blue, green, red.
using BgrColour = quint32;
QRgb to_rgb(BgrColour c);
BgrColour to_bgr(QRgb c);

// The values of vfo.ini (what each means is its row's `meaning`).
struct PanelSettings {
    int statuswindow_left = 0;
    int statuswindow_top = 0;
    i16 statuswindow_custom = 0;
    i16 speed = 25;
    i16 speed2 = 25;
    i16 color_custom = 0;
    QString log_filename;
    QString audiopath;
    // The options of the logger, the recorder and the link; 1 is on. The
    // file keys them "option1" .. "option13"; the rows name which is which.
    i16 only_new = 0;
    i16 auto_resume = 0;
    i16 lockout_id = 0;
    i16 lockout_search = 0;
    i16 resume_id = 0;
    i16 resume_search = 0;
    i16 record_out = 0;
    i16 never_give_up = 0;
    // The window's place, from section "pos" (taken only when `vpos` is 1).
    double left = 200;
    double top = 200;
    double height = kPanelHeight;
};

// The values of audio.ini.
struct AudioSettings {
    i16 qual = 0;                      // 1 Medium, anything else Low (written back as read)
    i16 trigger = 0;                   // kept and written back; it changes nothing
    i16 audio_delay = kMinAudioDelay;  // post-busy delay, ms
};

// How a line joins its key and its value.
enum class Spacing {
    Tight,   // "key=value"
    Around,  // "key = value"
    After,   // "key= value"
};

// What the panel shows of a setting.
enum class Shown {
    Nowhere,  // no control
    Box,      // a check box whose click sets the value to 1 or 0, and nothing else
    OwnBox,   // a check box whose handler does more (the window's own code)
};

// What reading may depend on: the family of the model as stored before the
// panel identifies the scanner, and the screen's size in twips.
struct ReadContext {
    Family family = Family::BC250D;
    double screen_width = 0;
    double screen_height = 0;
};

template <class Values>
struct PanelSettingRow {
    const char* section;
    const char* key;
    Spacing spacing = Spacing::Tight;

    // The member keeping the value, one of four kinds; none for a line that
    // nothing sets or reads, which always carries `fixed`.
    i16 Values::*number = nullptr;    // a number, read leniently as 16 bits
    int Values::*twips = nullptr;     // a place in twips: the whole part of the number read
    double Values::*place = nullptr;  // the same, written as single precision ("300.5")
    QString Values::*text = nullptr;  // a text, as it stands
    const char* fixed = "0";

    // Reading: false for a value the file's text never changes (it keeps
    // what the values start with). A missing key gives `default_text`, or
    // what `default_of` works out (a folder of the machine).
    bool read = true;
    const char* default_text = "0";
    QString (*default_of)() = nullptr;
    // A number read outside `lo`..`hi` becomes the default.
    bool ranged = false;
    i32 lo = 0, hi = 0;
    // What the opening then does to a number or place.
    i32 (*after_read)(i32 value, const ReadContext& context) = nullptr;

    // The control: its design name, the panel's page and the frame it lies
    // in (none when on the page itself), and its caption.
    Shown shown = Shown::Nowhere;
    const char* box = nullptr;
    const char* page = nullptr;
    const char* frame = nullptr;
    const char* caption = nullptr;

    // What the setting does, for whoever reads the table.
    const char* meaning = "";
};

template <class Values>
struct PanelIniFile {
    const char* name;  // in the program folder
    const char* head;  // the first line
    std::vector<PanelSettingRow<Values>> rows;
};

using VfoRow = PanelSettingRow<PanelSettings>;
using AudioRow = PanelSettingRow<AudioSettings>;

const PanelIniFile<PanelSettings>& vfo_ini();
const PanelIniFile<AudioSettings>& audio_ini();

// The row of vfo.ini that keeps `member`.
const VfoRow& vfo_row(i16 PanelSettings::*member);

// The default log file and audio folder: the user's home folder.
QString default_log_filename();
QString default_audiopath();

// A key of vfo.ini, or `default_value` when the file, section or key is
// missing.
QString read_vfoini(const QString& section, const QString& key, const QString& default_value);
// The same of audio.ini.
QString read_audioini(const QString& section, const QString& key, const QString& default_value);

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

// The 48 lines of vfo.ini, with the window at `place`.
QStringList vfoini_lines(const PanelSettings& s, const WindowPlace& place);
// Writes vfo.ini whole; why it did not keep the settings (the system's
// reason, see `settings_not_kept`), empty when it did. A vfo.ini its reader
// refused when the panel opened is named then and left as it is.
QString save_vfoini(const PanelSettings& s, const WindowPlace& place);

// The recording settings as the panel loads them.
AudioSettings read_audio_settings();
// The five lines of audio.ini.
QStringList audioini_lines(const AudioSettings& s);
// Writes audio.ini whole, as `save_vfoini` writes vfo.ini.
QString save_audioini(const AudioSettings& s);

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
