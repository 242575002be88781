#include "sim/scanner.h"

#include "sim/commands.h"

namespace kyv::sim {

namespace {

// Trunk type codes of a memory table (index) and their texts on the scanner.
const char* const kTrunkTexts[] = {"",       "E2-800",    "TYPE I",      "E2-900", "E2-UHF",
                                   "E2-VHF", "EDCS WIDE", "EDCS NARROW", "LTR",    "EDCS SCT"};

QByteArray fitted(const QByteArray& s) {
    return s.left(16).leftJustified(16, ' ');
}

// Where the sample's trunked channels of a bank of trunk type `type` lie,
// in MHz x 10000, so that each is inside the band of its system: the
// Motorola 800 and 900 MHz systems and Type I from 851 MHz, UHF from 460
// MHz; the other systems (VHF 136..174, EDACS 137..960, LTR, EDACS SCT) take
// the 150 MHz of the conventional channels.
int trunk_channels_from(int type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
            return 8510000;
        case 4:
            return 4600000;
        default:
            return 1500000;
    }
}

}  // namespace

namespace {

// The line speeds of the scanners, slowest first: a model runs at each up
// to its fastest.
constexpr int kLineSpeeds[] = {4800, 9600, 19200, 38400, 57600};

// Delays: the 785 family holds every code, the 250 family off and "+2".
constexpr CodeSet kEveryDelay = code_set({0, 1, 2, 3, 4, 5, 6, 7});
constexpr CodeSet kDelaysOffAndPlus2 = code_set({0, 2});
// Steps: 5 to 100 kHz and AUTO on every model; 6.25 kHz (code 8) and
// 20 kHz (code 9) on some.
constexpr CodeSet kCommonSteps = code_set({0, 1, 2, 3, 4, 5, 6, 7});

constexpr ModelRow kModelRows[] = {
    {Model::BC250D, "BC250D", false, kDelaysOffAndPlus2, kCommonSteps, 19200},
    {Model::BC296D, "BC296D", false, kDelaysOffAndPlus2, kCommonSteps | code_set({8}), 57600},
    {Model::BC785D, "BC785D", true, kEveryDelay, kCommonSteps, 19200},
    {Model::BC796D, "BC796D", true, kEveryDelay, kCommonSteps | code_set({8}), 57600},
    {Model::UBC3300, "UBC3300", false, kDelaysOffAndPlus2, kCommonSteps | code_set({8, 9}), 19200},
};

constexpr bool rows_in_model_order() {
    for (std::size_t i = 0; i < std::size(kModelRows); ++i) {
        if (static_cast<std::size_t>(kModelRows[i].model) != i) return false;
    }
    return true;
}
static_assert(rows_in_model_order(), "one row per model, in the order of Model");

bool in_set(CodeSet set, int code) {
    return code >= 0 && code < 16 && (set & (1u << code)) != 0;
}

}  // namespace

std::span<const ModelRow> model_rows() {
    return kModelRows;
}

const ModelRow& model_row(Model model) {
    return kModelRows[static_cast<std::size_t>(model)];
}

QString model_name(Model model) {
    return QString::fromLatin1(model_row(model).name);
}

std::optional<Model> model_from_name(const QString& name) {
    for (const ModelRow& row : kModelRows)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) return row.model;
    return std::nullopt;
}

bool in_785_family(Model model) {
    return model_row(model).family_785;
}

bool holds_delay(Model model, int delay) {
    return in_set(model_row(model).delays, delay);
}

bool holds_step(Model model, int step) {
    return in_set(model_row(model).steps, step);
}

namespace {

// The whole MHz of eight digits of MHz x 10000.
int whole_mhz(const QByteArray& digits) {
    return digits.left(4).toInt();
}

}  // namespace

bool holds_frequency(const QByteArray& digits) {
    if (digits.size() != 8 || !all_digits(digits)) return false;
    if (digits == "00000000") return true;
    const int mhz = whole_mhz(digits);
    return (mhz >= 25 && mhz <= 512) || (mhz >= 806 && mhz <= 960) || (mhz >= 1240 && mhz <= 1300);
}

bool holds_trunk_frequency(const QByteArray& digits) {
    const int mhz = whole_mhz(digits);
    return mhz >= 136 && mhz <= 960;
}

bool holds_tag(const QByteArray& tag) {
    for (const char ch : tag) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b > 126 || b == '"') return false;
    }
    return true;
}

bool mode_takes_tone(int mode) {
    return mode == 0 || mode == 3;
}

QList<int> model_speeds(Model model) {
    QList<int> speeds;
    for (const int baud : kLineSpeeds) {
        if (baud <= model_row(model).fastest_baud) speeds << baud;
    }
    return speeds;
}

bool runs_at(Model model, int baud) {
    return model_speeds(model).contains(baud);
}

QString speeds_text(Model model) {
    const QList<int> speeds = model_speeds(model);
    QStringList parts;
    for (int s : speeds) parts << QString::number(s);
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QByteArray trunk_type_text(int code) {
    return (code >= 0 && code <= 9) ? QByteArray(kTrunkTexts[code]) : QByteArray();
}

void DisplayLine::set(const QByteArray& new_text, const QByteArray& new_attributes) {
    text = fitted(new_text);
    attributes = fitted(new_attributes);
}

QByteArray Key::step() const {
    if (digit >= 0) return QByteArray::number(digit);
    return held ? name + "H" : name;
}

// ---- helpers

bool all_digits(const QByteArray& s) {
    if (s.isEmpty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<int> channel_arg(const QByteArray& digits) {
    if (digits.size() != 3 || !all_digits(digits)) return std::nullopt;
    const int n = digits.toInt();
    return n == 0 ? 1000 : n;
}

QByteArray three_digits(int n) {
    return QByteArray::number(n).rightJustified(3, '0');
}

int bank_at(const QByteArray& command, qsizetype at) {
    if (command.size() <= at) return -1;
    const char c = command[at];
    return (c >= 'A' && c <= 'J') ? c - 'A' : -1;
}

char on_off(bool on) {
    return on ? 'N' : 'F';
}

// ---- Scanner

Scanner::Scanner(Model model) : model_(model) {
    clear();
}

void Scanner::clear() {
    channels_.fill(Channel{});
    bank_tags.fill(QByteArray());
    trunk_types.fill(0);
    for (auto& configs : base_configs) configs.fill(BaseConfig{});
    for (int b = 0; b < 10; ++b) priority[b] = 100 * b + 1;
    scan_banks = "ABCDEFGHIJ";
    search_banks.clear();
    selected = 1;
    mode = "SCAN";
    menu = MenuState{};
    for (DisplayLine& line : display) line.set({});
    display[0].set(mode);
    feature_states_.clear();
}

void Scanner::fill_sample() {
    clear();
    static const char* const tags[] = {"POLICE", "FIRE",   "EMS", "AIR",   "MARINE",
                                       "RAIL",   "HAM 2M", "PMR", "TRUNK", "MISC"};
    for (int b = 0; b < 10; ++b) {
        bank_tags[b] = tags[b];
        trunk_types[b] = b;  // every code once, bank 1 "unknown"
        priority[b] = 100 * b + 2;
        const int used = 12 + 3 * b;
        for (int slot = 1; slot <= used; ++slot) {
            const int n = 100 * b + slot;
            Channel& c = channel(n);
            // 150.0000 MHz and up, 12.5 kHz apart; a trunked channel (every
            // fourth of a bank with a trunk type, an FM one) in its system's
            // band.
            c.mode = n % 4;
            c.trunk = b >= 1 && slot % 4 == 0;
            const int from = c.trunk ? trunk_channels_from(trunk_types[b]) : 1500000;
            c.freq = QByteArray::number(from + 125 * n).rightJustified(8, '0');
            // AM and WFM carry no tone.
            const bool narrow = c.mode == 0 || c.mode == 3;
            c.delay = holds_delay(model_, n % 8) ? n % 8 : 2;
            c.record = n % 3 == 0;
            c.beep = n % 4 == 1;
            const int t = n % 150;
            c.tone = narrow && t <= 142 ? (n % 5 == 0 ? t + 149 * (t > 0) : t) : 0;
            c.lockout = n % 11 == 0;
            c.atten = n % 5 == 2;
            c.step = holds_step(model_, n % 10) ? n % 10 : n % 8;
            c.tag = "CH " + QByteArray::number(n);
        }
    }
    // The last channel, addressed as "000", is used too.
    Channel& last = channel(1000);
    last.freq = "04620125";
    last.tag = "LAST ONE";
    last.mode = 3;
    last.step = 3;
    scan_banks = "ABCEG";
    search_banks = "AC";
    for (const auto& hook : features().sample_hooks) hook(*this);
}

void Scanner::run_until(double seconds) {
    for (const auto& hook : features().time_hooks) hook(*this, seconds);
}

std::optional<QByteArray> Scanner::handle(const QByteArray& command) {
    if (command.isEmpty()) return std::nullopt;  // a bare line end wakes, nothing more
    const Answer a = dispatch(*this, command);
    if (a.silent_answer()) return std::nullopt;
    return a.text();
}

}  // namespace kyv::sim
