#include "memory/layouttables.h"

#include <algorithm>
#include <cmath>

#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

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

bool write_numbers(const QString& name, const std::vector<double>& values, QString* not_kept) {
    if (not_kept) not_kept->clear();
    // A file the start-up could not read is left as it is; so is one that
    // it did not read (the column widths are written whatever `tabwidth`
    // says) but that its reader would refuse: it is not one of ours.
    const QString path = program_file(name);
    if (is_refused_file(name) || reader_refuses(path)) return false;
    QStringList lines;
    for (double v : values) lines << print_number(v);
    QString error;
    const bool ok = write_lines(path, lines, &error);
    if (not_kept) *not_kept = file_not_kept(ok, path, error);
    return ok;
}

}  // namespace

namespace {

// The entry of the channel-field table whose column has field code `code`.
const ChannelField* entry_of_code(int code) {
    for (const ChannelField& f : kChannelFields)
        if (f.code == code && code > 0 && *f.caption) return &f;
    return nullptr;
}

}  // namespace

QString field_caption(int code) {
    const ChannelField* f = entry_of_code(code);
    return f ? QString::fromLatin1(f->caption) : QString();
}

QString field_width_sample(int code) {
    const ChannelField* f = entry_of_code(code);
    return f ? QString::fromLatin1(f->width_sample) : QString();
}

void fill_column_tables(const std::function<double(const QString&)>& width_twips) {
    State& s = state();
    // Every field code, the comment's the last, has its caption and width.
    static_assert(fld::kComment < std::tuple_size_v<decltype(State::column_caption)> &&
                  fld::kComment < std::tuple_size_v<decltype(State::column_width)>);
    for (int code = 1; code <= fld::kComment; ++code) {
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
    // Choice k of row `index`: the text of code `codes[k]` of memory field
    // `field`, from the channel-field table.
    const auto put = [&t](int index, int field, std::initializer_list<int> codes) {
        const auto& texts = channel_field(field).codes;
        int k = 0;
        for (int c : codes) t[index][k++] = QString::fromLatin1(texts[c].text);
    };
    // The flags by their columns' field codes and by their memory fields
    // (the record flags share the code of the "Record" column), and the
    // channel number's code, which no column has.
    for (const ChannelField& f : kChannelFields) {
        if (f.kind != FieldKind::Flag) continue;
        put(f.code, f.field, {0, 1});
        put(f.field, f.field, {0, 1});
    }
    put(fld::kChanNo, fld::kTrunk, {0, 1});
    // The mode buttons: AM, FM, WFM, NFM.
    put(fld::kMode, fld::kMode, {2, 0, 1, 3});
}

QStringList family_captions(Family family) {
    QStringList captions;
    for (int c = 1; c <= column_count(family); ++c) {
        const auto field = column_field_of(family, c);
        captions << (field ? QString::fromLatin1(channel_field(*field).caption) : QString());
    }
    return captions;
}

QString scanner_menu_caption(const QString& current, const ScannerModel& model, bool first_rule) {
    // The start-up keeps the design caption, which names the first model.
    if (!first_rule && model == ScannerModel()) return current;
    QString caption = model.name();
    const qsizetype b = caption.indexOf(u'B');
    caption.insert(b < 0 ? 0 : b, u'&');
    return caption;
}

QStringList delay_list_entries(const ScannerModel& model) {
    return model.delay_choices() << QString();
}

QStringList step_list_entries(const ScannerModel& model) {
    return model.step_choices() << QString();
}

QString bank_tab_caption(int bank) {
    return QString::number(bank + 1) + QStringLiteral(": ") + state().bank_tags[bank];
}

QString bank_name(int bank) {
    if (bank >= 10) return QStringLiteral("Dummy Bank");
    return QStringLiteral("Bank ") + QString::number(bank + 1);
}

QString bank_menu_caption(int bank) {
    // A "&" of the tag is shown as written: it gives the item no access key.
    QString caption = left_trimmed(state().bank_tags[bank]);
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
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

bool write_window_dat(double left, double top, double width, double height, int window_state,
                      QString* not_kept) {
    return write_numbers(QStringLiteral("window.dat"),
                         {std::round(left), std::round(top), std::round(width), std::round(height),
                          static_cast<double>(window_state)},
                         not_kept);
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

QString column_widths_file(Family family) {
    return family == Family::BC785D ? QStringLiteral("tabw785.ini") : QStringLiteral("tabw250.ini");
}

std::vector<int> read_column_widths(Family family) {
    const bool f785 = family == Family::BC785D;
    const int count = column_count(family);
    const double lo = f785 ? 100 : 10;
    const double hi = f785 ? 7000 : 9000;
    bool exists = false;
    const auto v = read_numbers(program_file(column_widths_file(family)), count, &exists);
    std::vector<int> out;
    for (double w : v) {
        if (w <= lo) w = lo;
        if (w >= hi) w = hi;
        out.push_back(static_cast<int>(round_half_even(w)));
    }
    return out;
}

bool write_column_widths(Family family, const std::vector<int>& widths, QString* not_kept) {
    std::vector<double> v(widths.begin(), widths.end());
    return write_numbers(column_widths_file(family), v, not_kept);
}

}  // namespace kyv
