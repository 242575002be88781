/*
 * Reads and writes the panel's two ini files from row tables, and its font and colours from the
 * per-user store. `vfo_ini` and `audio_ini` build their tables once, as function-local statics.
 * `read_rows` walks a table, fetching each read row's key with its default, parsing it by member
 * kind, range-checking it and then applying `after_read`. `lines_of` regenerates the whole file in
 * row order, and `save_rows` writes those lines unless the file was refused. `read_appearance` and
 * `save_appearance` handle the "VirtualControl" store plus a second copy through
 * `save_regsetting`.
 */
#include "panel/panelsettings.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "memory/settings.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"

namespace kyv::panel {

// The low byte is red and bits 16 to 23 are blue: 0x00FFFF00 gives red 0, green 255, blue 255,
// which is cyan.
QRgb to_rgb(BgrColour c) {
    return qRgb(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff),
                static_cast<int>((c >> 16) & 0xff));
}

// The inverse of `to_rgb`; bits above 23 are always zero.
BgrColour to_bgr(QRgb c) {
    return static_cast<BgrColour>(qRed(c)) | (static_cast<BgrColour>(qGreen(c)) << 8) |
           (static_cast<BgrColour>(qBlue(c)) << 16);
}

QString default_log_filename() {
    return QDir::homePath() + QStringLiteral("/log.csv");
}

QString default_audiopath() {
    return QDir::homePath() + u'/';
}

// ================================================================ the tables

const PanelIniFile<PanelSettings>& vfo_ini() {
    using P = PanelSettings;
    using enum Spacing;
    // A line that nothing sets and nothing reads: it always carries `fixed`.
    const auto spare = [](const char* section, const char* key, Spacing spacing = Tight,
                          const char* fixed = "0") {
        // With `read` false and no member, `read_rows` skips the row and `value_text` falls
        // through to `fixed`, so the line is written the same every time.
        return VfoRow{.section = section, .key = key, .spacing = spacing, .fixed = fixed,
                      .read = false, .meaning = "no control and no effect: always the same"};
    };
    // clang-format off
    static const PanelIniFile<PanelSettings> file{kVfoIni, "KYV250-VFO ini data v1.01", {
    // ---- [statuswindow]: the mini status window (states2)
    {.section = "statuswindow", .key = "left", .twips = &P::statuswindow_left,
     .after_read = [](i32 v, const ReadContext& c) {
         // A missing key reads as the default "0" and so also lands here: on a screen 19200 twips
         // wide the left becomes 16020.
         return v == 0 ? static_cast<i32>(c.screen_width - 3180) : v;
     },
     .meaning = "the mini status window's left, twips; 0 (or no number) puts it at the "
                "screen's right edge"},
    {.section = "statuswindow", .key = "top", .twips = &P::statuswindow_top,
     .after_read = [](i32 v, const ReadContext& c) {
         // On a screen 14400 twips high a top of 0 becomes 14400 - 1290 - 500 = 12610.
         return v == 0 ? static_cast<i32>(c.screen_height - 1290 - 500) : v;
     },
     .meaning = "the mini status window's top, twips; 0 (or no number) puts it just above "
                "the screen's bottom edge"},
    {.section = "statuswindow", .key = "custom", .number = &P::statuswindow_custom,
     .ranged = true, .lo = 0, .hi = 1,
     .meaning = "1: the mini status window opens at its place above, 0: at its default place"},

    // ---- [setup]
    spare("setup", "color0"), spare("setup", "color1"), spare("setup", "color2"),
    spare("setup", "color3"), spare("setup", "color4"), spare("setup", "color5"),
    {.section = "setup", .key = "speed", .number = &P::speed, .read = false,
     .meaning = "a poll speed, ms: always 25 (the file's value is not taken)"},
    {.section = "setup", .key = "speed2", .number = &P::speed2, .read = false,
     .meaning = "the poll sender's interval, ms: always 25 (the file's value is not taken)"},
    spare("setup", "keyboard"),
    spare("setup", "centertune0"), spare("setup", "centertune1"), spare("setup", "centertune2"),
    spare("setup", "centertune3"), spare("setup", "centertune4"),

    // ---- [offset]
    spare("offset", "start", Tight, ""), spare("offset", "end", Tight, ""),
    spare("offset", "shift", Tight, ""),

    // ---- [pos]: the panel window, taken when the setting `vpos` is 1
    {.section = "pos", .key = "left", .place = &P::left, .default_text = "200",
     .meaning = "the panel's left, twips"},
    {.section = "pos", .key = "top", .place = &P::top, .default_text = "200",
     .meaning = "the panel's top, twips"},
    {.section = "pos", .key = "height", .place = &P::height, .default_text = "8700",
     .meaning = "the panel's height, twips; taken only when 8700 or less"},
    spare("pos", "ontop"),

    // ---- [log]
    {.section = "log", .key = "filename", .spacing = Around, .text = &P::log_filename,
     .default_of = default_log_filename,
     .meaning = "the file of the running hit log (\"Log History Data to disk:\")"},
    {.section = "log", .key = "audiopath", .spacing = Around, .text = &P::audiopath,
     .default_of = default_audiopath,
     .meaning = "the folder of the recordings"},

    // ---- [color]
    {.section = "color", .key = "custom", .spacing = After, .number = &P::color_custom,
     .shown = Shown::OwnBox, .box = "Check6", .page = "Font",
     .caption = "Use custom settings:",
     .meaning = "1: the display's font and colours come from \"VirtualControl\""},

    // ---- [options]
    {.section = "options", .key = "option1", .spacing = Around, .number = &P::only_new,
     .shown = Shown::Box, .box = "Check4", .page = "Log Setup",
     .caption = "Only Log new frequencies / trunk id's",
     .meaning = "the hit logger logs each frequency or trunk ID once"},
    {.section = "options", .key = "option2", .spacing = Around, .number = &P::auto_resume,
     .shown = Shown::Box, .box = "Check2", .page = "Src Extender",
     .caption = "Auto Resume after:",
     .meaning = "the scanner is made to resume once a transmission has lasted the chosen "
                "seconds"},
    spare("options", "option3", Around),
    {.section = "options", .key = "option4", .spacing = Around, .number = &P::lockout_id,
     .shown = Shown::Box, .box = "Check7", .page = "Log Setup",
     .frame = "Auto Lockout after logged:", .caption = "in Trunk ID search mode",
     .meaning = "a logged hit in trunk ID search mode is locked out"},
    {.section = "options", .key = "option5", .spacing = Around, .number = &P::lockout_search,
     .shown = Shown::Box, .box = "Check8", .page = "Log Setup",
     .frame = "Auto Lockout after logged:", .caption = "in Search mode",
     .meaning = "a logged hit in search mode is locked out"},
    {.section = "options", .key = "option6", .spacing = Around, .number = &P::resume_id,
     .shown = Shown::Box, .box = "Check9", .page = "Log Setup",
     .frame = "Auto Resume after logged:", .caption = "in Trunk ID search mode",
     .meaning = "the scanner resumes after a logged hit in trunk ID search mode"},
    {.section = "options", .key = "option7", .spacing = Around, .number = &P::resume_search,
     .shown = Shown::Box, .box = "Check10", .page = "Log Setup",
     .frame = "Auto Resume after logged:", .caption = "in Search mode",
     .meaning = "the scanner resumes after a logged hit in search mode"},
    {.section = "options", .key = "option8", .spacing = Around, .number = &P::record_out,
     .after_read = [](i32 v, const ReadContext& c) { return c.family == Family::BC785D ? v : 0; },
     .shown = Shown::Box, .box = "Check11", .page = "Audio Setup",
     .frame = "Record selected memory channels:", .caption = "Use Record Out parameter",
     .meaning = "only memory channels whose record flag is set are recorded; needs the "
                "BC785D family (0 on another, as stored and as identified)"},
    spare("options", "option9", Around),
    spare("options", "option10", After),
    spare("options", "option11", After),
    {.section = "options", .key = "option12", .spacing = After, .number = &P::never_give_up,
     .meaning = "1: the link is never given up after failed retries (no control)"},
    spare("options", "option13", After),
    }};
    // clang-format on
    return file;
}

// The delay row is ranged, so a stored delay outside 100..1000 reverts to its default "100"; the
// other two rows default to "0".
const PanelIniFile<AudioSettings>& audio_ini() {
    using A = AudioSettings;
    // clang-format off
    static const PanelIniFile<AudioSettings> file{kAudioIni, "KYV-VFO ini data v1.00", {
    {.section = "setup", .key = "qual", .number = &A::qual,
     .meaning = "the recordings' quality (\"Audio Quality:\"): 1 Medium, any other value Low"},
    {.section = "setup", .key = "delay", .number = &A::audio_delay,
     .default_text = "100", .ranged = true, .lo = kMinAudioDelay, .hi = kMaxAudioDelay,
     .meaning = "ms the squelch stays closed before a recording is saved (\"Post busy "
                "delay before saving:\")"},
    {.section = "setup", .key = "trigger", .number = &A::trigger,
     .meaning = "no control and no effect: written back as read"},
    }};
    // clang-format on
    return file;
}

// A linear search matching only `number` members, so a twips, place or text member can never be
// found here.
const VfoRow& vfo_row(i16 PanelSettings::* member) {
    const auto& rows = vfo_ini().rows;
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const VfoRow& r) { return r.number == member; });
    // `qFatal` ends the program, so a member without a row fails at once rather than returning a
    // stray row.
    if (it == rows.end()) qFatal("vfo.ini has no row for the panel setting asked for");
    return *it;
}

// ================================================================ reading and writing

namespace {

// The file name is resolved in the program folder; a missing file, section or key yields
// `default_value`.
QString read_key(const char* file, const QString& section, const QString& key,
                 const QString& default_value) {
    return read_profile_string(program_file(QString::fromLatin1(file)), section, key,
                               default_value);
}

// True only when `Values` has a `left` that can take a double: PanelSettings does, AudioSettings
// does not.
template <class Values>
constexpr bool kHoldsPlace = requires(Values v) { v.left = 0.0; };

template <class Values>
void read_rows(const PanelIniFile<Values>& file, const ReadContext& context, Values& v) {
    for (const PanelSettingRow<Values>& r : file.rows) {
        // An unread row leaves the member at its initialiser, e.g. `speed` stays 25 whatever the
        // file says.
        if (!r.read) continue;
        // `default_of` takes precedence over `default_text` when both are set.
        const QString default_value =
            r.default_of ? r.default_of() : QString::fromLatin1(r.default_text);
        const QString text = read_key(file.name, QLatin1String(r.section), QLatin1String(r.key),
                                      default_value);
        // Text rows bypass range checks and `after_read`.
        if (r.text) {
            v.*r.text = text;
            continue;
        }
        i32 value = 0;
        if (r.number) {
            i16 n = 0;
            setting_from_text(text, n);
            value = n;
            // Only the text read is checked, not the default: a delay of "5000" becomes the
            // default "100", that is 100.
            if (r.ranged && (value < r.lo || value > r.hi)) {
                setting_from_text(default_value, n);
                value = n;
            }
        } else if (r.twips) {
            // The twips value is the whole part `val` finds, narrowed to 32 bits.
            value = static_cast<i32>(val(text));
        } else if (r.place) {
            // Only settings that hold a window place have rows with one; for the others the
            // write is not even compiled (the optimiser would warn of a double written into a
            // smaller object on a path that is never taken).
            if constexpr (kHoldsPlace<Values>) v.*r.place = std::trunc(val(text));
            // Place rows skip `after_read` and the integer stores below.
            continue;
        }
        // Runs for both number and twips rows; for instance `record_out` becomes 0 unless the
        // family is BC785D.
        if (r.after_read) value = r.after_read(value, context);
        // The adjusted value is narrowed back to 16 bits for a number row.
        if (r.number) v.*r.number = static_cast<i16>(value);
        if (r.twips) v.*r.twips = value;
    }
}

template <class Values>
QString value_text(const PanelSettingRow<Values>& r, const Values& v) {
    // The first member pointer set decides the format; a row with none writes its `fixed` text.
    if (r.number) return QString::number(v.*r.number);
    if (r.twips) return QString::number(v.*r.twips);
    if (r.place) return plain_number(v.*r.place, true);
    if (r.text) return v.*r.text;
    return QString::fromLatin1(r.fixed);
}

template <class Values>
QStringList lines_of(const PanelIniFile<Values>& file, const Values& v) {
    // The file's head line always comes first.
    QStringList lines{QString::fromLatin1(file.head)};
    const char* section = nullptr;
    for (const PanelSettingRow<Values>& r : file.rows) {
        // A section line is written whenever the section differs from the previous row's, so a
        // section's rows must stay together or its header repeats.
        if (!section || std::strcmp(section, r.section) != 0) {
            section = r.section;
            lines << QStringLiteral("[") + QLatin1String(section) + u']';
        }
        // Around gives "option1 = 1", After gives "custom= 0", Tight gives "left=200".
        const char* equals = r.spacing == Spacing::Around ? " = "
                             : r.spacing == Spacing::After ? "= "
                                                           : "=";
        lines << QString::fromLatin1(r.key) + QLatin1String(equals) + value_text(r, v);
    }
    return lines;
}

template <class Values>
QString save_rows(const PanelIniFile<Values>& file, const Values& v) {
    // A file refused on reading is left untouched and reported as kept, with an empty result.
    if (is_refused_file(QString::fromLatin1(file.name))) return {};
    const QString path = program_file(QString::fromLatin1(file.name));
    QString error;
    // The whole file is rewritten from the rows, so lines not in the table do not survive.
    const bool ok = write_lines(path, lines_of(file, v), &error);
    // Empty when the write succeeded; otherwise the reason built from the path and the system's
    // error.
    return settings_not_kept(ok, path, error);
}

}  // namespace

QString read_vfoini(const QString& section, const QString& key, const QString& default_value) {
    return read_key(kVfoIni, section, key, default_value);
}

QString read_audioini(const QString& section, const QString& key, const QString& default_value) {
    return read_key(kAudioIni, section, key, default_value);
}

PanelSettings read_panel_settings(Family family, double screen_width, double screen_height) {
    PanelSettings s;
    // The context carries the family and screen size for the `after_read` hooks of the mini status
    // window and `record_out`.
    read_rows(vfo_ini(), {family, screen_width, screen_height}, s);
    return s;
}

WindowPlace place_for_saving(WindowPlace p, double screen_width, double screen_height) {
    // A left past the screen's right edge moves to the middle: 30000 on a 19200-wide screen
    // becomes 9600.
    if (p.left > screen_width) p.left = screen_width / 2;
    if (p.top > screen_height) p.top = screen_height / 2;
    // A height under 500 becomes 1000, whereas a height of exactly 500 is kept.
    if (p.height < 500) p.height = 1000;
    return p;
}

QStringList vfoini_lines(const PanelSettings& s, const WindowPlace& place) {
    // A copy, so the caller's settings keep their own place while the "pos" lines take `place`.
    PanelSettings written = s;
    written.left = place.left;
    written.top = place.top;
    written.height = place.height;
    return lines_of(vfo_ini(), written);
}

QString save_vfoini(const PanelSettings& s, const WindowPlace& place) {
    // Same substitution as `vfoini_lines`, then written to disk through `save_rows`.
    PanelSettings written = s;
    written.left = place.left;
    written.top = place.top;
    written.height = place.height;
    return save_rows(vfo_ini(), written);
}

AudioSettings read_audio_settings() {
    AudioSettings s;
    // An empty context is enough, since no audio row has an `after_read` hook.
    read_rows(audio_ini(), {}, s);
    return s;
}

QStringList audioini_lines(const AudioSettings& s) {
    return lines_of(audio_ini(), s);
}

QString save_audioini(const AudioSettings& s) {
    // Written from the same rows that `read_audio_settings` reads.
    return save_rows(audio_ini(), s);
}

// ================================================================ VirtualControl

Appearance read_appearance(const Appearance& designed) {
    const QString app = QLatin1String(kStoreApp);
    const QString sec = QLatin1String(kStoreSection);
    // Every key of the appearance is read from the same app and section.
    const auto get = [&](const char* key, const char* def) {
        return get_setting(app, sec, QLatin1String(key), QLatin1String(def));
    };
    Appearance a = designed;
    a.font_name = get("Fontname", kDesignFont);
    // A name shorter than four characters falls back to the design font.
    if (a.font_name.size() < 4) a.font_name = QLatin1String(kDesignFont);

    const QString size = get("Fontsize", "24");
    // A value without a leading number keeps the designed size; the clamp then applies either way,
    // so "30" gives 24 and a designed 0 gives 8.
    if (has_leading_number(size)) setting_from_text(size, a.font_size);
    a.font_size = std::clamp<i16>(a.font_size, 8, 24);

    const QString bold = get("Fontbold", "1");
    if (has_leading_number(bold)) setting_from_text(bold, a.font_bold);
    // Any value other than 0 or 1 is taken as bold.
    if (a.font_bold != 0 && a.font_bold != 1) a.font_bold = 1;

    const auto colour = [&](const char* key, BgrColour& target) {
        // A missing key reads as "10", which is numeric, so only a non-numeric value keeps the
        // designed colour.
        const QString text = get(key, "10");
        if (!has_leading_number(text)) return;
        // A number beyond 32 bits leaves the colour as it was; otherwise only its low 24 bits are
        // kept.
        if (const auto v = to_int32(val(text))) target = static_cast<BgrColour>(*v) & 0xFFFFFF;
    };
    colour("color1", a.text);
    colour("color2", a.background);
    colour("color3", a.panel);
    return a;
}

QString save_appearance(const Appearance& a) {
    const QString app = QLatin1String(kStoreApp);
    // In the order of the keys, with one write of the store.
    QString error;
    // All seven keys go in one call; "color4" repeats the text colour.
    const bool ok = save_settings(app, QLatin1String(kStoreSection),
                                  {{QStringLiteral("Fontname"), a.font_name},
                                   {QStringLiteral("Fontsize"), QString::number(a.font_size)},
                                   {QStringLiteral("Fontbold"), QString::number(a.font_bold)},
                                   {QStringLiteral("color1"), QString::number(a.text)},
                                   {QStringLiteral("color2"), QString::number(a.background)},
                                   {QStringLiteral("color3"), QString::number(a.panel)},
                                   {QStringLiteral("color4"), QString::number(a.text)}},
                                  &error);

    // Each copied value gets a trailing 'x', and none of these results is checked.
    save_regsetting(QStringLiteral("vfontname="), a.font_name + u'x');
    save_regsetting(QStringLiteral("vfontsize="), QString::number(a.font_size) + u'x');
    save_regsetting(QStringLiteral("vfontbold="), QString::number(a.font_bold) + u'x');
    save_regsetting(QStringLiteral("vcolor1="), QString::number(a.text) + u'x');
    save_regsetting(QStringLiteral("vcolor2="), QString::number(a.background) + u'x');
    save_regsetting(QStringLiteral("vcolor3="), QString::number(a.panel) + u'x');
    save_regsetting(QStringLiteral("vcolor4="), QString::number(a.text) + u'x');
    // Only the outcome of the per-user store is reported, never that of the copy.
    return settings_not_kept(ok, user_store_file(app), error);
}

}  // namespace kyv::panel
