#include "memory/layouttables.h"

#include <algorithm>
#include <cmath>

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

struct FieldCode {
    const char* caption;
    QString sample;
};

const std::vector<FieldCode>& field_codes() {
    static const std::vector<FieldCode> codes = {
        {"", {}},
        {"Freq. (MHz)", QStringLiteral(" Frequency     ")},
        {"Tag", QStringLiteral(" CommentsWWWWWWWWWWW  ")},
        {"Trunk", QStringLiteral("  Trunk  ")},
        {"", QStringLiteral("  Delay  ")},
        {"Delay Time", QStringLiteral("  Delay Time  ")},
        {"Record", QStringLiteral("  Record  ")},
        {"Beep Alert", QStringLiteral("  Beep Alert  ")},
        {"PL/DPL", QStringLiteral("  PL/DPL  ")},
        {"Lock Out", QStringLiteral("  Lock Out  ")},
        {"Attenuator", QStringLiteral("  Attenuator  ")},
        {"Mode", QStringLiteral("  ModeW  ")},
        {"Step", QStringLiteral("  StepW  ")},
        {"Comments", QStringLiteral(" Comments     WWWWW") + QString(39, u' ')},
    };
    return codes;
}

// Reads numbers the way the start-up reads window.dat and the widths files:
// one number per item, blanks ignored; nothing past the end of the file.
std::vector<double> read_numbers(const QString& path, int count, bool* exists) {
    std::vector<double> out;
    *exists = false;
    try {
        TextReader r(path, kSettingsFileLimit);
        *exists = true;
        for (int i = 0; i < count && !r.eof(); ++i) out.push_back(val(r.read_number_field()));
    } catch (const FileError& e) {
        // A file that is there but could not be read at all is left alone
        // at exit (the user is told at start-up).
        if (!*exists) note_refused_file(path, e);
    }
    return out;
}

bool write_numbers(const QString& name, const std::vector<double>& values) {
    // A file the start-up could not read is left as it is; so is one that
    // it did not read (the column widths are written whatever `tabwidth`
    // says) but that its reader would refuse: it is not one of ours.
    if (is_refused_file(name) || reader_refuses(program_file(name))) return false;
    LineWriter w;
    if (!w.open(program_file(name))) return false;
    for (double v : values) w.line(print_number(v));
    return w.commit();
}

}  // namespace

QString field_caption(int code) {
    if (code < 1 || code > 13) return {};
    return QString::fromLatin1(field_codes()[static_cast<std::size_t>(code)].caption);
}

QString field_width_sample(int code) {
    if (code < 1 || code > 13) return {};
    return field_codes()[static_cast<std::size_t>(code)].sample;
}

void fill_column_tables(const std::function<double(const QString&)>& width_twips) {
    State& s = state();
    for (int code = 1; code <= 13; ++code) {
        s.column_caption[code] = field_caption(code);
        if (const auto w = to_int16(width_twips(field_width_sample(code))))
            s.column_width[code] = *w;
    }
}

void fill_toggle_values() {
    auto& t = state().toggle_values;
    for (auto& row : t) {
        for (auto& v : row) v.clear();
    }
    for (int code : {0, 3, 4, 6, 7, 9, 10}) {
        t[code][0] = QStringLiteral("Off");
        t[code][1] = QStringLiteral("On");
    }
    t[11][0] = QStringLiteral("AM");
    t[11][1] = QStringLiteral("FM");
    t[11][2] = QStringLiteral("WFM");
    t[11][3] = QStringLiteral("NFM");
}

QStringList family_captions(int bc785d) {
    if (bc785d == 1) {
        return {
            QStringLiteral("Freq. (MHz)"), QStringLiteral("Tag"),      QStringLiteral("Trunk"),
            QStringLiteral("Delay Time"),  QStringLiteral("Record"),   QStringLiteral("Beep Alert"),
            QStringLiteral("PL/DPL"),      QStringLiteral("Lock Out"), QStringLiteral("Attenuator"),
            QStringLiteral("Mode"),        QStringLiteral("Step")};
    }
    return {QStringLiteral("Freq. (MHz)"), QStringLiteral("Tag"),        QStringLiteral("Trunk"),
            QStringLiteral("Delay Time"),  QStringLiteral("Beep Alert"), QStringLiteral("PL/DPL"),
            QStringLiteral("Lock Out"),    QStringLiteral("Attenuator"), QStringLiteral("Mode"),
            QStringLiteral("Step")};
}

QString scanner_menu_caption(const QString& current, int bc785d, int x96, int ubc33,
                             bool first_rule) {
    QString c = current;
    if (first_rule && bc785d == 0 && x96 == 0) c = QStringLiteral("BC250D");
    if (bc785d == 1 && x96 == 0) c = QStringLiteral("BC785D");
    if (bc785d == 0 && x96 == 1) c = QStringLiteral("BC296D");
    if (bc785d == 1 && x96 == 1) c = QStringLiteral("BC796D");
    if (ubc33 == 1) c = QStringLiteral("UBC3300");
    return c;
}

QStringList delay_list_entries(int bc785d) {
    return delay_choices(bc785d) << QString();
}

QStringList step_list_entries(int x96, int ubc33) {
    QStringList l{QStringLiteral("5.0")};
    if (x96 == 1 || ubc33 == 1) l << QStringLiteral("6.25");
    l << QStringLiteral("7.5") << QStringLiteral("10.0") << QStringLiteral("12.5");
    if (ubc33 == 1) l << QStringLiteral("20.0");
    l << QStringLiteral("25.0") << QStringLiteral("50.0") << QStringLiteral("100.0")
      << QStringLiteral("Auto") << QString();
    return l;
}

QString bank_tab_caption(int bank) {
    return QString::number(bank + 1) + QStringLiteral(": ") + state().bank_tags[bank];
}

QString bank_name(int bank) {
    if (bank >= 10) return QStringLiteral("Dummy Bank");
    return QStringLiteral("Bank ") + QString::number(bank + 1);
}

QString bank_menu_caption(int bank) {
    return left_trimmed(state().bank_tags[bank]);
}

WindowPlacement read_window_dat() {
    WindowPlacement p;
    const auto v = read_numbers(program_file(QStringLiteral("window.dat")), 5, &p.exists);
    auto value = [&](std::size_t i, double substitute) -> std::optional<double> {
        if (i >= v.size()) return std::nullopt;
        return v[i] < 0 ? substitute : v[i];
    };
    p.left = value(0, 100);
    p.top = value(1, 100);
    p.width = value(2, 1000);
    p.height = value(3, 1000);
    p.maximised = v.size() > 4 && v[4] == 2;
    return p;
}

bool write_window_dat(double left, double top, double width, double height, int window_state) {
    return write_numbers(QStringLiteral("window.dat"),
                         {std::round(left), std::round(top), std::round(width), std::round(height),
                          static_cast<double>(window_state)});
}

WindowRect place_on_screen(const WindowPlacement& p, const WindowRect& current,
                           const WindowRect& screen) {
    WindowRect r{p.left.value_or(current.left), p.top.value_or(current.top),
                 p.width.value_or(current.width), p.height.value_or(current.height)};
    // Each size between the smallest window and the screen (a screen smaller
    // than the smallest window wins), then the window moved onto the screen.
    auto fit = [](double& pos, double& size, double min_size, double screen_pos,
                  double screen_size) {
        const double max_size = std::max(screen_size, 1.0);
        size = std::clamp(size, std::min(min_size, max_size), max_size);
        pos = std::clamp(pos, screen_pos, screen_pos + max_size - size);
    };
    fit(r.left, r.width, kMinWindowWidth, screen.left, screen.width);
    fit(r.top, r.height, kMinWindowHeight, screen.top, screen.height);
    return r;
}

QString column_widths_file(int bc785d) {
    return bc785d == 1 ? QStringLiteral("tabw785.ini") : QStringLiteral("tabw250.ini");
}

std::vector<int> read_column_widths(int bc785d) {
    const int count = bc785d == 1 ? 11 : 10;
    const double lo = bc785d == 1 ? 100 : 10;
    const double hi = bc785d == 1 ? 7000 : 9000;
    bool exists = false;
    const auto v = read_numbers(program_file(column_widths_file(bc785d)), count, &exists);
    std::vector<int> out;
    for (double w : v) {
        if (w <= lo) w = lo;
        if (w >= hi) w = hi;
        out.push_back(static_cast<int>(round_half_even(w)));
    }
    return out;
}

bool write_column_widths(int bc785d, const std::vector<int>& widths) {
    std::vector<double> v(widths.begin(), widths.end());
    return write_numbers(column_widths_file(bc785d), v);
}

}  // namespace kyv
