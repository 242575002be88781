// A model of one scanner in remote mode, for tests and for trying the
// program without a scanner. It keeps to its own reading of the remote
// protocol and shares no code with the program's protocol, parsing or table
// code (it uses only the platform's pseudo terminal and clock, through
// sim/ptyserver.h).
//
// `Scanner::handle` takes one command without its line end and gives the
// reply without its CR, or nothing when the scanner stays silent. What the
// write commands send is stored, so a later read returns it. Unknown or
// malformed commands are answered "ERR".
//
// How the simulator is built, and how a feature adds to it:
//
// - The shared model is the `Scanner` object below: identity, memory
//   channels, bank tags, trunk types, priority channels, active banks, the
//   display and the menu state. A feature that needs state of its own keeps
//   it in `feature_state<T>()` (made on first use, dropped by `clear()`), or
//   adds a field here when other features read it too.
// - The commands live in sim/commands.h's table. Each feature registers its
//   commands by prefix from a file of its own with `KYV_SIM_FEATURE`
//   (sim/cmd_identity.cpp, cmd_channels.cpp, cmd_banks.cpp, cmd_keys.cpp are
//   the first ones); sim/CMakeLists.txt picks up every sim/*.cpp, so a new
//   feature is one new file and nothing else.
// - Families differ: a key code means the key of the model's own family
//   (`Key`, read by sim/cmd_keys.cpp). The key module keeps `menu` up to
//   date: "KEY11" opens the menu, "KEY09H" the search-bank menu, the
//   family's leave key ("KEY07" on the BC250D/BC296D/UBC3300, "KEY09" on the
//   BC785D/BC796D) and SCAN ("KEY01") leave it, BACK ("KEY11" in a menu)
//   takes back the last step, and every other key adds a step to
//   `menu.path`. A menu model of a later feature follows the walk with an
//   `on_key` hook and draws `display`, which "LCD", "LCD1".."LCD4" and
//   "LCD LINE1" read.
// - What the scanner does by itself as time passes (it scans and stops on
//   the stations it hears, sim/panel.h) catches up in an `on_time` hook,
//   which runs when the line tells the scanner the time of a command
//   (`run_until`).
// - What sets the models apart stands in one table, a row per model
//   (`model_row`): its name, family, the delay and step codes it holds and
//   the line speeds it runs at. Every path that differs by model asks the
//   row (the family's key codes and menus through `family_785`); a model
//   is added by adding its row.
// - A model runs only at the line speeds of its kind (`model_speeds`).
// - The line itself (speeds, byte times, fault switches) is the matter of
//   sim/ptyserver.h.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>

namespace kyv::sim {

enum class Model { BC250D, BC296D, BC785D, BC796D, UBC3300 };

// A set of codes (delay or step codes) as bits: code k is bit k.
using CodeSet = quint16;
constexpr CodeSet code_set(std::initializer_list<int> codes) {
    CodeSet set = 0;
    for (const int code : codes) set = static_cast<CodeSet>(set | (1u << code));
    return set;
}

// One model's facts.
struct ModelRow {
    Model model;
    const char* name;  // as "SI" names it
    // The BC785D and BC796D form the 785 family (their own key codes and
    // menus); the BC250D, BC296D and UBC3300 the 250 family.
    bool family_785;
    // The delay codes (see `Channel::delay`) its memory holds.
    CodeSet delays;
    // The step codes (see `Channel::step`) its memory holds.
    CodeSet steps;
    // The fastest line speed it runs at (`model_speeds`).
    int fastest_baud;
};

// The row of every model, in the order of `Model`, and the row of one.
std::span<const ModelRow> model_rows();
const ModelRow& model_row(Model model);

QString model_name(Model model);
std::optional<Model> model_from_name(const QString& name);

bool in_785_family(Model model);

// What a model's memory holds, by its own rules: the delay codes (0..7,
// see `Channel::delay`) of its family, the BC250D family's being off and
// "+2" only; and the step codes (see `Channel::step`): 5 to 100 kHz and
// AUTO on every model, 6.25 kHz on the BC296D, BC796D and UBC3300, 20 kHz
// on the UBC3300. A command that sets another is answered "ERR".
bool holds_delay(Model model, int delay);
bool holds_step(Model model, int step);

// The frequencies a scanner of these models holds (in a channel or as a
// search limit), as eight digits of MHz x 10000: 25 to 512, 806 to 960 and
// 1240 to 1300 MHz, each up to the last 100 Hz of its top MHz (512.9999 is
// held, 513 is not); "00000000" stands for none and is held too.
bool holds_frequency(const QByteArray& digits);
// Whether a channel at `digits` may belong to a trunk system: the systems
// the scanners follow lie from 136 to 960 MHz.
bool holds_trunk_frequency(const QByteArray& digits);
// Whether a tag holds `tag`: the characters its display shows, the bytes
// 32..126 but the double quote.
bool holds_tag(const QByteArray& tag);
// Whether a channel of mode `mode` (0 FM, 1 WFM, 2 AM, 3 NFM) carries a
// tone: only FM and NFM channels do.
bool mode_takes_tone(int mode);

// The line speeds a model runs at: 4800, 9600 and 19200 baud, and 38400 and
// 57600 on the BC296D and BC796D only.
QList<int> model_speeds(Model model);
bool runs_at(Model model, int baud);
// "4800, 9600 or 19200" / "4800, 9600, 19200, 38400 or 57600".
QString speeds_text(Model model);

// One memory channel, in the codes of a memory table.
struct Channel {
    QByteArray freq = "00000000";  // eight digits, MHz x 10000
    bool trunk = false;
    int delay = 0;  // 0 off, 1 +1, 2 +2, 3 +4, 4 +-, 5 -2, 6 -5, 7 -10
    bool record = false;
    bool beep = false;
    int tone = 0;  // 0 none, 1..142 tones and codes, 150..291 with "L"
    bool lockout = false;
    bool atten = false;
    int mode = 0;    // 0 FM, 1 WFM, 2 AM, 3 NFM
    int step = 0;    // 0 5K, 1 7.5K, 2 10K, 3 12.5K, 4 25K, 5 50K, 6 100K, 7 AUTO, 8 6.25K, 9 20K
    QByteArray tag;  // at most 16 characters
    bool empty() const { return freq == "00000000"; }
    bool operator==(const Channel&) const = default;
};

// A base configuration of a Motorola Type 2 UHF or VHF bank, as "TR" sets
// it: base frequency (MHz x 10000, eight digits), step (kHz x 10, four
// digits) and offset channel (three digits).
struct BaseConfig {
    QByteArray freq = "00000000";
    QByteArray step = "0000";
    QByteArray offset = "000";
    bool operator==(const BaseConfig&) const = default;
};

// One line of the display: 16 characters and 16 attribute characters
// ("*" reversed, "#" blinking, blank plain).
struct DisplayLine {
    QByteArray text = QByteArray(16, ' ');
    QByteArray attributes = QByteArray(16, ' ');
    // Sets the line, each part cut or padded to 16 characters.
    void set(const QByteArray& new_text, const QByteArray& new_attributes = {});
};

// A key press as the model's own family reads it.
struct Key {
    int code = -1;        // the key number 0..16
    bool held = false;    // "H" appended: a long press
    int digit = -1;       // "KEY02 " with a digit: that digit, else -1
    QByteArray name;      // the key's caption on this model, e.g. "HOLD"
    bool leaves = false;  // it leaves a menu on this model
    // What the key adds to a menu path: the digit, or the name ("H" added
    // for a held key).
    QByteArray step() const;
};

// Where the key walk stands.
struct MenuState {
    enum class Kind { None, Main, SearchBank };
    Kind kind = Kind::None;
    // The steps keyed since the menu opened (Key::step()).
    QList<QByteArray> path;
    bool open() const { return kind != Kind::None; }
};

class Scanner {
  public:
    explicit Scanner(Model model = Model::BC250D);

    Model model() const { return model_; }
    QString name() const { return model_name(model_); }
    bool family_785() const { return in_785_family(model_); }

    // The reply to one command (without its line end), or nothing.
    std::optional<QByteArray> handle(const QByteArray& command);

    // Channels 1..1000.
    Channel& channel(int number) { return channels_[number - 1]; }
    const Channel& channel(int number) const { return channels_[number - 1]; }

    // A memory with something in every field: each bank has a tag, a trunk
    // type and a priority channel, and its first channels are used with
    // varied settings, each one the model holds (`holds_delay`,
    // `holds_step`) and as a scanner keeps a channel: no tone on an AM or
    // WFM channel, and a channel in a trunk system an FM one inside the band
    // of its bank's system. Features add their part (FeatureSetup::on_sample).
    void fill_sample();
    // Every channel empty, tags blank, no menu open, every feature's own
    // state dropped.
    void clear();

    // Lets what the scanner does by itself (it scans and stops on the
    // stations it hears, sim/panel.h) catch up with the time `seconds`, on
    // any clock that runs forward. The line tells it the time of every
    // command before it answers; a scanner never told the time stays where
    // it is.
    void run_until(double seconds);

    // A feature's own state, made on first use.
    template <class T>
    T& feature_state() {
        auto& slot = feature_states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    std::array<QByteArray, 10> bank_tags;
    std::array<int, 10> trunk_types{};  // the codes 0..9 of a memory table
    // The three base configurations of each bank (UHF and VHF banks).
    std::array<std::array<BaseConfig, 3>, 10> base_configs;
    std::array<int, 10> priority{};  // channel numbers
    QByteArray scan_banks;           // letters of the active scan banks
    QByteArray search_banks;         // letters of the active search banks
    QByteArray version = "VR 1.03";
    // The air around the scanner, not its memory (clear() keeps both):
    // with `on_air` stations transmit on its channels and it stops on them
    // while it scans; without, it scans for ever and never stops. The seed
    // sets the rhythm of the stops (sim/panel.h).
    bool on_air = true;
    quint64 air_seed = 1;
    // The channel the last "MA" or "PM" selected.
    int selected = 1;
    // What the scanner does outside a menu: "SCAN", "HOLD" or "SEARCH".
    QByteArray mode = "SCAN";
    MenuState menu;
    std::array<DisplayLine, 4> display;

  private:
    Model model_;
    std::array<Channel, 1000> channels_;
    std::map<std::type_index, std::shared_ptr<void>> feature_states_;
};

// The scanner's text of a trunk type code, and back ("" for 0).
QByteArray trunk_type_text(int code);

// ---- small readers and writers for command handlers

bool all_digits(const QByteArray& s);
// A three-digit channel argument ("000" is channel 1000), or nothing.
std::optional<int> channel_arg(const QByteArray& digits);
// A number as three digits with leading zeros.
QByteArray three_digits(int n);
// The bank letter "A".."J" at `at`: its index, or -1.
int bank_at(const QByteArray& command, qsizetype at);
// "N" for on, "F" for off.
char on_off(bool on);

}  // namespace kyv::sim
