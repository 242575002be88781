// The settings table: one row for every setting of setup.ini and
// com250.ini, holding its file, section and key, the member of `Settings`
// that keeps it, its default, how the file writes it, what the start-up does
// to it after reading it, where the options dialog shows it with its
// caption, and what it means.
//
// Everything that handles settings as a whole works from these rows: the
// defaults a fresh `Settings` starts from, the start-up's reading of both
// files with their clamps and forced values (memory/settings.cpp), the
// writing of setup.ini (the rows' order is the file's order) and the options
// dialog (app/softset.cpp), which builds a box or a list for every row that
// names a place. A new setting is a member of `Settings` and a row here.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "memory/tables.h"

namespace kyv {

// The settings file a row lives in.
enum class IniFile { Setup /* setup.ini */, Com /* com250.ini */ };

// How the file writes the value.
enum class Written {
    Flag,         // "1" when the value is exactly 1, otherwise "0"
    Choice,       // the value, only when it is 0, 1 or 2; otherwise no line
    Number,       // the value in decimal digits
    NotNegative,  // the same; a negative value becomes 0 first, the setting too
    Never,        // read, never written
};

// The tab page (and group) of the options dialog that shows a setting.
enum class Page { None, General, Bandplan, Tags, Trunk, VirtualControl, Apco25, Backup };

// When the options dialog shows the setting's control.
enum class Shown {
    Always,
    Never,         // it exists and is loaded and stored, but is never shown
    BC785DFamily,  // only while the model is one of the BC785D family
};

// What the start-up does to a value it read that lies outside `lo`..`hi`.
enum class Outside {
    Kept,       // nothing: no range
    ToEdge,     // it becomes the nearer of `lo` and `hi`
    ToDefault,  // it becomes the default
};

struct SettingRow {
    const char* key;
    IniFile file = IniFile::Setup;
    const char* section = "setup";
    // The member holding the value: a 16-bit one, or `wide` for a 32-bit one.
    i16 Settings::*member = nullptr;
    i32 Settings::*wide = nullptr;
    i32 default_value = 0;
    Written written = Written::Flag;
    // False for a value that is written but never read (it keeps its start).
    bool read = true;
    // Read like the others and set to 0 at once: the file's value never
    // takes effect, and the writer stores 0.
    bool forced_off = false;
    Outside outside = Outside::Kept;
    i32 lo = 0, hi = 0;
    // The value taken, after the clamps and whatever the file said, when
    // com250.ini's `usbc` is 1 (a USB serial adapter); -1 for none.
    i32 with_usb_adapter = -1;

    // The options dialog: the page, the place on it (controls of a page stand
    // in the order of their places; the dialog's own controls, such as the
    // folders, take places between them), when it is shown, its caption (a
    // box's text, or the label before a list) and, for a list, its entries,
    // whose index is the value.
    Page page = Page::None;
    int place = 0;
    Shown shown = Shown::Always;
    const char* caption = nullptr;
    std::span<const char* const> choices = {};

    // What the setting does, for whoever reads the table.
    const char* meaning = "";
};

// Every row: the setup.ini rows in the order the writer puts their keys into
// the file ([setup], then [cputune]), then the com250.ini rows, then the
// extra rows (below).
const std::vector<SettingRow>& setting_rows();

// Rows added at the table's end while the object lives (a test's own
// setting): the reading and the writing of the files take them like any
// other, so a setup.ini row writes its line after the file's last one (in
// [cputune] when that is its section, else under a section line of its
// own). Not added (`added()` false) when a row of the same file already
// has its section and key, or when the table's room for extra rows is full:
// the rows never move in memory, so what points at one stays true.
class ExtraSettingRows {
  public:
    ExtraSettingRows(std::initializer_list<SettingRow> rows);
    ~ExtraSettingRows();
    ExtraSettingRows(const ExtraSettingRows&) = delete;
    ExtraSettingRows& operator=(const ExtraSettingRows&) = delete;
    bool added() const { return added_; }

  private:
    bool added_ = false;
};
// Takes every extra row out (the tests' reset between tests).
void forget_extra_setting_rows();

// The row of `member`, or none.
const SettingRow* setting_row(i16 Settings::*member);

// The value of a row's member, and setting it.
i32 setting_value(const SettingRow& row, const Settings& c);
void set_setting_value(const SettingRow& row, Settings& c, i32 v);

// What a setting holds when nothing was read: its default, or 0 for a value
// the start-up forces off.
i32 start_value(const SettingRow& row);

// The clamps of the start-up, applied to the value of `row`.
void clamp_setting(const SettingRow& row, Settings& c);

}  // namespace kyv
