#include "memory/datafiles.h"

#include <QFileInfo>
#include <QStringList>

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/searchrangefields.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

enum class AtStartUp { No, Yes };

// Opens a file of the program folder, or nothing when it cannot be read. A
// file the start-up reads that is there but refused (too large, unreadable,
// no regular file) is noted, so that the user is told and the exit leaves
// it alone.
std::optional<TextReader> open_program_file(const QString& name,
                                            AtStartUp start_up = AtStartUp::Yes) {
    const QString path = program_file(name);
    try {
        return TextReader(path, kSettingsFileLimit);
    } catch (const FileError& e) {
        if (start_up == AtStartUp::Yes) note_refused_file(path, e);
        return std::nullopt;
    }
}

// The step text of a SEARCH.TXT row. A number that is one of the scanner's
// search steps decides ("12.50" is 12.5 kHz); any other text is matched by
// the digits it holds, the last match winning.
QString search_step(const QString& raw) {
    static const struct {
        double khz;
        const char* text;
    } steps[] = {{5, "5"}, {7.5, "7.5"}, {10, "10"}, {12.5, "12.5"},
                 {25, "25"}, {50, "50"}, {100, "100"}};
    if (has_leading_number(raw)) {
        const double v = val(raw);
        for (const auto& s : steps) {
            if (v == s.khz) return QString::fromLatin1(s.text);
        }
    }
    QString step = QStringLiteral("5");
    if (raw.contains(QLatin1String("25"))) step = QStringLiteral("25");
    if (raw.contains(QLatin1String("10"))) step = QStringLiteral("10");
    if (raw.contains(QLatin1String("2."))) step = QStringLiteral("12.5");
    if (raw.contains(QLatin1String("7."))) step = QStringLiteral("7.5");
    if (raw.contains(QLatin1String("100"))) step = QStringLiteral("100");
    if (raw.contains(QLatin1String("50"))) step = QStringLiteral("50");
    return step;
}

QString search_mode(const QString& raw) {
    QString mode = QStringLiteral("FM");
    if (raw.contains(QLatin1String("NFM"), Qt::CaseInsensitive)) mode = QStringLiteral("NFM");
    if (raw.contains(QLatin1String("AM"), Qt::CaseInsensitive)) mode = QStringLiteral("AM");
    if (raw.contains(QLatin1String("WFM"), Qt::CaseInsensitive)) mode = QStringLiteral("WFM");
    return mode;
}

// `tag` in the form every tag has: a blank for each character a tag cannot
// hold, at most the 16 characters the scanner keeps.
QString tag_form(const QString& tag) {
    return storable_text(tag.left(kTagLength));
}

}  // namespace

void load_bank_tags() {
    State& s = state();
    // Read whole into a copy, then taken over.
    auto tags = s.bank_tags;
    auto file = open_program_file(QStringLiteral("names.dat"));
    for (int k = 0; k <= 10; ++k) {
        if (file && !file->eof()) tags[k] = file->read_line();
        tags[k].replace(u',', u';');
        // The form every bank tag has. The program writes no other into the
        // file; a line of an older version or a hand edit shows on its tab
        // as it is kept, and the exit writes it so.
        tags[k] = tag_form(tags[k]);
    }
    s.bank_tags = std::move(tags);
}

void load_trunk_types() {
    State& s = state();
    auto file = open_program_file(QStringLiteral("TTYPE.dat"));
    if (!file) return;
    // The file is read into a copy that is taken over at its end: a file that
    // ends before the tenth type sets the types it holds, and the banks
    // without a value keep theirs.
    auto types = s.trunk_type;
    for (int k = 0; k <= 9; ++k) {
        try {
            types[k] = file->read_item();
        } catch (const FileError&) {
            break;
        }
        if (val(types[k]) < 0) types[k] = QStringLiteral("0");
    }
    s.trunk_type = std::move(types);
}

void load_bandplan() {
    State& s = state();
    auto file = open_program_file(QStringLiteral("bandplan.dat"));
    if (!file) {
        // A file that is there but could not be read is reported with the
        // other refused files, not as missing.
        if (is_refused_file(QStringLiteral("bandplan.dat"))) return;
        if (s.cfg.bandplan == 2) {
            msgbox(QStringLiteral("Custum Bandplan bandplan.dat not found in working directory!"));
            s.cfg.bandplan = 0;
        }
        return;
    }
    // Read whole into a copy of the band plan's slots, then taken over.
    std::array<std::array<QString, kFieldCount>, 50> plan;
    for (int k = 0; k <= 49; ++k) plan[k] = s.memdata[kBandplanBank][k];
    for (int k = 0; k <= 49 && !file->eof(); ++k) {
        const QString line = file->read_line();
        const qsizetype fr = line.indexOf(QLatin1String("FR"));
        const qsizetype md = line.indexOf(QLatin1String("MD"));
        const qsizetype st = line.indexOf(QLatin1String("ST"));
        if (fr < 0 || md < 0 || st < 0) continue;
        auto& slot = plan[k];
        const qsizetype len = md - fr - 3;
        if (len >= 0) slot[plan::kEdge] = line.mid(fr + 2, len);
        slot[plan::kMode] = line.mid(md + 2, 1);
        slot[plan::kStep] = line.mid(st + 2, 1);
    }
    for (int k = 0; k <= 49; ++k) s.memdata[kBandplanBank][k] = std::move(plan[k]);
}

void load_searchtxt() {
    State& s = state();
    auto file = open_program_file(QStringLiteral("SEARCH.TXT"), AtStartUp::No);
    if (!file) {
        // A file that is there but cannot be read is named (once), as the
        // settings files are: the window's list then stays as it was.
        check_window_settings_file(QStringLiteral("SEARCH.TXT"));
        return;
    }
    // Read whole into a copy, then taken over.
    auto presets = s.search_presets;
    QStringList named;
    bool ended = false;
    // An item that cannot be read because the file has ended leaves its cell
    // as it was; the row's rules still apply, then the reading ends.
    auto item_into = [&](QString& cell) {
        try {
            cell = file->read_item();
        } catch (const FileError&) {
            ended = true;
        }
    };
    try {
        file->skip_lines(3);
    } catch (const FileError&) {
        ended = true;
    }
    for (int r = 1; r <= 200; ++r) {
        auto& row = presets[r];
        if (!ended) item_into(row[rng::kLower]);
        row[rng::kLower] = pad_freq(row[rng::kLower], 8, 5);
        if (!ended) item_into(row[rng::kUpper]);
        row[rng::kUpper] = pad_freq(row[rng::kUpper], 8, 5);
        if (!ended) item_into(row[rng::kMode]);
        row[rng::kMode] = search_mode(row[rng::kMode]);
        if (!ended) item_into(row[rng::kStep]);
        row[rng::kStep] = search_step(row[rng::kStep]);
        if (!ended) item_into(row[rng::kTag]);
        // The tag as a search range holds it, which is what the windows put
        // into a range and send to the scanner.
        const QString tag = tag_form(row[rng::kTag]);
        if (tag != row[rng::kTag] && val(row[rng::kLower]) > 0)
            named << QStringLiteral("Row %1 (%2 - %3), Tag: \"%4\" became \"%5\"")
                         .arg(r)
                         .arg(row[rng::kLower], row[rng::kUpper], visible_text(row[rng::kTag]),
                              tag);
        row[rng::kTag] = tag;
        if (ended) break;
    }
    s.search_presets = std::move(presets);
    // The file is the user's own, and the program never writes it: what
    // differs from it is named, once for each content, so that the user
    // learns what to mend in it.
    if (named == s.presets_named) return;
    s.presets_named = named;
    if (!named.isEmpty())
        ui().message(list_message(QStringLiteral("These preset tags of SEARCH.TXT are used "
                                                 "changed, as a search range's tag holds them:"),
                                  named));
}

}  // namespace kyv
