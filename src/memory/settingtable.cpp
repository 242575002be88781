/*
 * Holds the settings table: one row for each key of setup.ini and com250.ini, tying the file,
 * section and key to a member of Settings, with its default, how it is written, its clamp range
 * and its place on the options pages. The table's own rows are built once, on first use, with
 * spare room behind them; an ExtraSettingRows object appends further rows when it is made and
 * takes them out when it is destroyed, unless forget_extra_setting_rows has dropped them all
 * first. The helpers below read and write a row's value through its member pointer, give its start
 * value and clamp it. The Settings constructor fills each member from the rows present at that
 * moment.
 */
#include "memory/settingtable.h"

#include <QtGlobal>
#include <algorithm>
#include <cstddef>

namespace kyv {

namespace {

// Captions of the band plan list; an entry's index is the stored bandplan value, 0 for "None" up
// to 5 for the third UBC3300 plan, as the row's meaning text gives them.
constexpr const char* kBandplanChoices[] = {
    "None",
    "BC250/785 Bandplan - US",
    "Custom Bandplan",
    "UBC3300 - plan 1",
    "UBC3300 - plan 2",
    "UBC3300 - plan 3 - Germany",
};
// A single entry, so the hidden model list can only offer index 0.
constexpr const char* kModelChoices[] = {"Unknown"};
// Index 0, 1 or 2 is the stored align value, matching the align row's meaning text.
constexpr const char* kAlignChoices[] = {"Left", "Center", "Right"};

}  // namespace

// The table's own rows.
static const std::vector<SettingRow>& own_setting_rows() {
    using S = Settings;
    using enum Written;
    using enum Page;
    // clang-format off
    static const std::vector<SettingRow> rows = {
    // ---- setup.ini, [setup]
    {.key = "ffont", .member = &S::ffont, .default_value = 1,
     .page = Tags, .place = 7, .caption = "Display Tags in Fixed Width Font",
     .meaning = "the tag entry boxes of the tag and trunk windows use a fixed-width font"},
    {.key = "model", .member = &S::model, .default_value = 0, .written = Choice,
     .page = General, .place = 11, .shown = Shown::Never, .caption = "Scanner Model:",
     .choices = kModelChoices,
     .meaning = "the entry of the hidden scanner model list; nothing else depends on it"},
    {.key = "9khz", .member = &S::khz9, .default_value = 0, .forced_off = true,
     .page = Bandplan, .place = 6, .shown = Shown::Never, .caption = "Advanced Frequency Upload",
     .meaning = "the channel upload keys the frequency in"},
    {.key = "smart", .member = &S::smart, .default_value = 1, .forced_off = true,
     .page = General, .place = 9, .shown = Shown::Never, .caption = "Smart Info",
     .meaning = "no effect"},
    {.key = "round", .member = &S::round, .default_value = 1,
     .page = Bandplan, .place = 2, .caption = "Round Frequencies according to bandplan.",
     .meaning = "typed frequencies are rounded to the band plan's step"},
    {.key = "zero", .member = &S::zero, .default_value = 0,
     .page = General, .place = 3, .caption = "Hide leading zero's of frequencies",
     .meaning = "frequencies are shown without leading zeros"},
    {.key = "bandplan", .member = &S::bandplan, .default_value = 1, .written = NotNegative,
     .page = Bandplan, .place = 3, .caption = "Bandplan Option:", .choices = kBandplanChoices,
     .meaning = "the band plan: 0 none, 1 the US plan, 2 the custom plan of bandplan.dat, "
                "3 to 5 the UBC3300 plans 1, 2 and 3"},
    {.key = "savenames", .member = &S::savenames, .default_value = 1,
     .page = Tags, .place = 1, .caption = "Save memory bank tags in MEM file",
     .meaning = "the memory file holds the bank tags"},
    {.key = "cleartag", .member = &S::cleartag, .default_value = 0,
     .page = Tags, .place = 2,
     .caption = "Automatically clear bank tags when selecting File _ New",
     .meaning = "File New also clears the bank tags"},
    {.key = "window", .member = &S::window, .default_value = 0,
     .page = General, .place = 4, .caption = "Save Main Window Position and Size",
     .meaning = "the main window's position and size are kept in window.dat"},
    {.key = "toolbar", .member = &S::toolbar, .default_value = 1,
     .meaning = "the toolbars are shown (the show and hide toolbar commands)"},
    {.key = "helpbar", .member = &S::helpbar, .default_value = 1,
     .meaning = "no effect: there is no help bar"},
    {.key = "synctagsr", .member = &S::synctagsr, .default_value = 1,
     .page = Tags, .place = 4, .caption = "Read memory bank tags from scanner when reading data.",
     .meaning = "after Read Data the bank tags read from the scanner replace the table's"},
    {.key = "synctagst", .member = &S::synctagst, .default_value = 1,
     .page = Tags, .place = 5, .caption = "Send memory bank tags to scanner when sending data.",
     .meaning = "Send Data ends by sending the bank tags and the priority channels"},
    {.key = "remtags", .member = &S::remtags, .default_value = 1,
     .page = Tags, .place = 3, .caption = "Software remembers last used bank tags",
     .meaning = "the start-up takes the bank tags from names.dat"},
    {.key = "remtrunk", .member = &S::remtrunk, .default_value = 1, .written = Never,
     .meaning = "the start-up takes the trunk types from TTYPE.dat (never written, so a "
                "0 put in by hand lasts one run)"},
    {.key = "copytags", .member = &S::copytags, .default_value = 0,
     .meaning = "the memory manager's remembered \"Include Bank Tag\" choice"},
    {.key = "shiftdir", .member = &S::shiftdir, .default_value = 0,
     .page = General, .place = 1, .caption = "Reverse Channel Shift Option Buttons",
     .meaning = "Shift Channel Up and Down are exchanged"},
    {.key = "confirm", .member = &S::confirm, .default_value = 0,
     .meaning = "no effect"},
    {.key = "delid", .member = &S::delid, .default_value = 1,
     .page = Trunk, .place = 1, .caption = "Delete Empty Trunk Id's during upload",
     .meaning = "the trunk ID upload deletes empty IDs"},
    {.key = "textra", .member = &S::textra, .default_value = 0,
     .page = Trunk, .place = 2, .shown = Shown::BC785DFamily,
     .caption = "Read/Send Record from trunk id's ",
     .meaning = "the trunk ID read and send also handle the IDs' record flags"},
    {.key = "loadlast", .member = &S::loadlast, .default_value = 0,
     .page = General, .place = 2, .caption = "Load last used file at startup",
     .meaning = "the last memory file opens after the start-up"},
    {.key = "tabwidth", .member = &S::tabwidth, .default_value = 0,
     .page = General, .place = 5, .caption = "Save Width of Tabs",
     .meaning = "the grid's column widths are restored at start-up"},
    {.key = "linkbank", .member = &S::linkbank, .default_value = 0,
     .page = General, .place = 7, .caption = "Upload Active Bank settings",
     .meaning = "Send Data also sends the active scan and search banks"},
    {.key = "option1", .member = &S::bank_bandplan_check, .default_value = 0,
     .meaning = "Check Data In Table also sets mode and step of the bank shown from the "
                "band plan"},
    {.key = "option2", .member = &S::auto_advanced_upload, .default_value = 0,
     .forced_off = true,
     .page = Bandplan, .place = 7, .shown = Shown::Never,
     .caption = "Automatic Advanced Frequency Upload",
     .meaning = "automatic advanced frequency upload"},
    {.key = "option3", .member = &S::upload_bandplan_check, .default_value = 0,
     .page = Bandplan, .place = 1, .caption = "Do bandplan check before every upload",
     .meaning = "every upload starts with the band plan check of all banks"},
    {.key = "option4", .member = &S::exit_unasked, .default_value = 0,
     .meaning = "the program ends without asking \"Exit KYV250?\""},
    {.key = "option5", .member = &S::no_trunk_band_check, .default_value = 0,
     .meaning = "the table check leaves the trunk flag of channels outside their trunk "
                "system's band"},
    {.key = "option6", .member = &S::quiet_edacs_narrow_sort, .default_value = 0,
     .meaning = "sorting an Edacs Narrow bank gives no warning"},
    {.key = "option7", .member = &S::skip_scanner_check, .default_value = 0,
     .forced_off = true,
     .meaning = "the transfers skip asking the scanner for its identification"},
    {.key = "option8", .member = &S::keep_scanner_trunk_type, .default_value = 0,
     .meaning = "the uploads never send a bank's trunk type"},
    {.key = "option9", .member = &S::easy_tags, .default_value = 0,
     .page = Tags, .place = 6, .caption = "Show Easy Tag Dropdown List",
     .meaning = "the edit bar offers pick-lists of the tags in use"},
    {.key = "option10", .member = &S::fixed_id_write_wait, .default_value = 0,
     .meaning = "the trunk ID upload pauses after each ID and tag write and logs the reply "
                "as it came"},
    {.key = "option11", .member = &S::vhf_7k5_step, .default_value = 1,
     .page = Bandplan, .place = 4, .caption = "Special 7.5 kHz support in VHF range",
     .meaning = "typed VHF frequencies on the 7.5 kHz raster get the 7.5 kHz step"},
    {.key = "option12", .member = &S::step_logic, .default_value = 0,
     .page = Bandplan, .place = 5, .caption = "Enable Step Logic",
     .meaning = "the table check derives the step from the frequency's digits"},
    {.key = "vcstat", .member = &S::vcstat, .default_value = 0,
     .page = VirtualControl, .place = 5, .caption = "When minimized show STATUS window",
     .meaning = "a minimised control panel shows its mini status window"},
    {.key = "align", .member = &S::align, .default_value = 0, .written = Choice,
     .page = General, .place = 6, .caption = "Grid Text Alignment:", .choices = kAlignChoices,
     .meaning = "the grid's text alignment: 0 left, 1 centre, 2 right"},
    {.key = "expert", .member = &S::expert, .default_value = 0,
     .meaning = "deleting and uploading ask no confirmation"},
    {.key = "delay1", .member = &S::delay1, .default_value = 100, .written = Number,
     .outside = Outside::ToEdge, .lo = 25, .hi = 1000, .with_usb_adapter = 200,
     .meaning = "ms: the pause after a scripted command at 19200 baud and above"},
    {.key = "delay2", .member = &S::delay2, .default_value = 200, .written = Number,
     .outside = Outside::ToEdge, .lo = 100, .hi = 1000, .with_usb_adapter = 200,
     .meaning = "ms: the same at 9600 baud"},
    {.key = "delay3", .member = &S::delay3, .default_value = 400, .written = Number,
     .outside = Outside::ToEdge, .lo = 200, .hi = 1000, .with_usb_adapter = 400,
     .meaning = "ms: the same at 4800 baud"},
    {.key = "delay4", .member = &S::delay4, .default_value = 100, .written = Number,
     .outside = Outside::ToEdge, .lo = 50, .hi = 1000,
     .meaning = "no effect"},
    {.key = "backupdelay", .member = &S::backupdelay, .default_value = 30, .written = Number,
     .outside = Outside::ToEdge, .lo = 1, .hi = 99,
     .meaning = "minutes between automatic backups (the options' scroll bar)"},
    {.key = "backena", .member = &S::backena, .default_value = 1,
     .page = Backup, .place = 1, .caption = "Enable Automatic Backup every:",
     .meaning = "the automatic backup is on"},
    {.key = "findoptie0", .member = &S::findoptie0, .default_value = 0,
     .meaning = "a remembered option of Find"},
    {.key = "findoptie1", .member = &S::findoptie1, .default_value = 0,
     .meaning = "a remembered option of Find"},
    {.key = "findoptie2", .member = &S::findoptie2, .default_value = 0,
     .meaning = "no effect"},
    {.key = "qview", .member = &S::qview, .default_value = 1,
     .page = VirtualControl, .place = 2, .caption = "Virtual Control Always On Top",
     .meaning = "the control panel stays on top"},
    {.key = "vstart", .member = &S::vstart, .default_value = 0,
     .page = VirtualControl, .place = 1, .caption = "Always start with Virtual Control",
     .meaning = "the control panel opens after the start-up"},
    {.key = "vpos", .member = &S::vpos, .default_value = 0,
     .page = VirtualControl, .place = 3, .caption = "Store Virtual Control Window position",
     .meaning = "the control panel opens at its stored place instead of centred"},
    {.key = "infob", .member = &S::infob, .default_value = 1, .forced_off = true,
     .page = General, .place = 10, .shown = Shown::Never, .caption = "Show Info Box",
     .meaning = "the main window's \"Info\" button is shown"},
    {.key = "vcm", .member = &S::vcm, .default_value = 0,
     .page = VirtualControl, .place = 4,
     .caption = "Do not close editor when running Virtual Control",
     .meaning = "the main window stays open while the control panel runs"},
    {.key = "enc1", .member = &S::enc1, .default_value = 1,
     .page = Apco25, .place = 1, .caption = "in trunk id search mode",
     .meaning = "an APCO 25 encrypted call resumes by itself in trunk ID search mode"},
    {.key = "enc2", .member = &S::enc2, .default_value = 1,
     .page = Apco25, .place = 2, .caption = "in trunk scan mode",
     .meaning = "the same in trunk scan mode"},
    {.key = "enc3", .member = &S::enc3, .default_value = 1,
     .page = Apco25, .place = 3, .caption = "in search mode",
     .meaning = "the same in search mode"},
    {.key = "enc4", .member = &S::enc4, .default_value = 1,
     .page = Apco25, .place = 4, .caption = "in scan mode",
     .meaning = "the same in scan mode"},

    // ---- setup.ini, [cputune]
    {.key = "val2", .section = "cputune", .member = &S::val2, .default_value = 200,
     .written = Number, .outside = Outside::ToDefault, .lo = 100, .hi = 1000,
     .meaning = "no effect beyond being read and written back"},
    {.key = "val3", .section = "cputune", .member = &S::val3, .default_value = 0,
     .written = Number, .read = false,
     .meaning = "nothing sets it: the file always gets it as 0"},

    // ---- com250.ini (written by the serial setup)
    {.key = "port", .file = IniFile::Com, .section = "com", .member = &S::port,
     .default_value = 1, .written = Number,
     .meaning = "the serial port's number, 1..19 (another ends the start-up)"},
    {.key = "baud", .file = IniFile::Com, .section = "com", .wide = &S::baud,
     .default_value = 19200, .written = Number,
     .meaning = "the line's speed; above what the model takes it runs at that"},
    {.key = "usbc", .file = IniFile::Com, .section = "com", .member = &S::usbc,
     .default_value = 0,
     .meaning = "a USB serial adapter: the pauses take their longer values"},
};
    // clang-format on
    return rows;
}

namespace {

// How many extra rows fit behind the table's own.
constexpr std::size_t kExtraSettingRoom = 8;

// The live table: the own rows followed by any extra rows, plus a record of which object added
// each extra row.
struct SettingRowTable {
    // Own rows occupy [0, own); extra rows follow from own onward in the order they were added.
    std::vector<SettingRow> rows;
    // The table's own rows come first; each extra row's object, in order.
    std::size_t own = 0;
    // Parallel to the extra rows: owners[i] added rows[own + i]. The destructor relies on this
    // pairing to find its rows.
    std::vector<const ExtraSettingRows*> owners;
};

// A function-local static, so the table is built on first use. Callers therefore get a built table
// whatever the order of start-up, including the Settings constructor and ExtraSettingRows objects.
SettingRowTable& setting_row_table() {
    static SettingRowTable t = [] {
        SettingRowTable t;
        t.rows = own_setting_rows();
        t.own = t.rows.size();
        // The constructor of ExtraSettingRows refuses rows beyond capacity(), so this reserve sets
        // the room for extras at kExtraSettingRoom or more. As a result, push_back never
        // reallocates, and the own rows never move.
        t.rows.reserve(t.own + kExtraSettingRoom);
        return t;
    }();
    return t;
}

}  // namespace

// The live vector: extra rows appear and vanish in it as ExtraSettingRows objects are made and
// destroyed, or when forget_extra_setting_rows runs.
const std::vector<SettingRow>& setting_rows() {
    return setting_row_table().rows;
}

// Adds all of its rows or none. Nothing is added when they would not fit in the reserved room, or
// when any one clashes with a row already in the table or with an earlier row of the same list.
ExtraSettingRows::ExtraSettingRows(std::initializer_list<SettingRow> rows) {
    SettingRowTable& t = setting_row_table();
    // With 58 own rows and room for 8, for example, a list of 3 fits when 5 or fewer extras are
    // present; 6 present would refuse it whole.
    if (t.rows.size() + rows.size() > t.rows.capacity()) return;
    // Rows clash when they share file, section and key, ignoring letter case. A row keyed "DELAY1"
    // in the delay1 row's file and section is therefore refused. Rows that share only a member are
    // not counted as a clash.
    const auto same_key = [](const SettingRow& a, const SettingRow& b) {
        return a.file == b.file && qstricmp(a.section, b.section) == 0 &&
               qstricmp(a.key, b.key) == 0;
    };
    // Every row is checked before any is added. A clash found midway must leave nothing behind.
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const auto clash = [&](const SettingRow& r) { return same_key(r, *it); };
        // The second check compares against the rows of the same list that come before this one,
        // so a duplicate inside the list is caught too.
        if (std::any_of(t.rows.begin(), t.rows.end(), clash) ||
            std::any_of(rows.begin(), it, clash))
            return;
    }
    for (const SettingRow& row : rows) {
        t.rows.push_back(row);
        t.owners.push_back(this);
    }
    // An empty list adds nothing and leaves added_ false even though the checks passed.
    added_ = rows.size() > 0;
}

// Removes exactly the rows this object added and leaves other objects' rows in their order.
ExtraSettingRows::~ExtraSettingRows() {
    // Its rows, unless a reset has taken them out already.
    SettingRowTable& t = setting_row_table();
    // Walks backwards so that erasing entry i does not shift the entries still to be visited. When
    // a reset has run, owners holds nothing of this object's and no row is erased.
    for (std::size_t i = t.owners.size(); i-- > 0;) {
        if (t.owners[i] != this) continue;
        // Rows and owners are erased together so that owners[i] keeps pairing with rows[own + i].
        t.rows.erase(t.rows.begin() + static_cast<std::ptrdiff_t>(t.own + i));
        t.owners.erase(t.owners.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Drops every extra row at once. Their objects' destructors then find nothing of theirs in owners
// and erase nothing.
void forget_extra_setting_rows() {
    SettingRowTable& t = setting_row_table();
    // Only the tail after own is erased, so the own rows and pointers to them remain valid.
    t.rows.erase(t.rows.begin() + static_cast<std::ptrdiff_t>(t.own), t.rows.end());
    t.owners.clear();
}

// Linear search for the first row whose 16-bit member is `member`; nullptr when none has it. Own
// rows come first, so an own row wins over an extra row naming the same member.
const SettingRow* setting_row(i16 Settings::* member) {
    for (const SettingRow& r : setting_rows()) {
        if (r.member == member) return &r;
    }
    return nullptr;
}

// A row names either a 32-bit member (wide, as baud does) or a 16-bit one. A 16-bit value is
// widened to i32 here.
i32 setting_value(const SettingRow& row, const Settings& c) {
    return row.wide ? c.*row.wide : c.*row.member;
}

// For a 16-bit row the value is narrowed by static_cast. Under C++20 conversion rules a value
// outside 16 bits keeps only its low 16 bits, so 40000 becomes -25536.
void set_setting_value(const SettingRow& row, Settings& c, i32 v) {
    if (row.wide) {
        c.*row.wide = v;
    } else {
        c.*row.member = static_cast<i16>(v);
    }
}

// A forced_off row starts at 0 whatever its default: smart, default 1, starts at 0.
i32 start_value(const SettingRow& row) {
    return row.forced_off ? 0 : row.default_value;
}

// A value inside [lo, hi] is left alone. Outside it, the row's Outside rule decides what happens.
void clamp_setting(const SettingRow& row, Settings& c) {
    const i32 v = setting_value(row, c);
    if (v >= row.lo && v <= row.hi) return;
    switch (row.outside) {
        // The out-of-range value stays as it is.
        case Outside::Kept:
            return;
        // Moved to the nearer edge: delay1 read as 10 becomes 25, and 5000 becomes 1000.
        case Outside::ToEdge:
            set_setting_value(row, c, std::clamp(v, row.lo, row.hi));
            return;
        // Replaced by the default: val2 read as 50 becomes 200, because its default is 200.
        case Outside::ToDefault:
            set_setting_value(row, c, row.default_value);
            return;
    }
}

// Every member named by a row gets that row's start value. Rows are visited in table order, so
// when two rows name one member the later row's value remains. Only extra rows present at
// construction time are applied.
Settings::Settings() {
    for (const SettingRow& r : setting_rows()) set_setting_value(r, *this, start_value(r));
}

}  // namespace kyv
