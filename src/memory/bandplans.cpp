/*
 * Fills the state's band-plan, CTCSS and DCS tables from built-in rows and looks frequencies and
 * step codes up in them. `find_band` reads the filled state tables, not the constant rows, so the
 * fills (`fill_reference_tables`) must run before any lookup. Choice 2 is the exception: it reads
 * the user's plan live from the memory bank, so edits to that bank count at once. All band lookups
 * share one scan (`lookup_rows`), and `band_step_text` needs no state at all.
 */
#include "memory/bandplans.h"

#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// One band as text: lower edge in MHz, mode code and step code, in the order of the table's three
// columns.
struct Row {
    const char* edge;
    const char* mode;
    const char* step;
};

// Copies the rows into the first M rows of `table`; rows from M on keep whatever they held.
template <std::size_t N, std::size_t M>
void store(Table2<QString, N, 3>& table, const Row (&rows)[M]) {
    // A plan with more rows than its table is refused at compile time, not cut short.
    static_assert(M <= N);
    for (std::size_t i = 0; i < M; ++i) {
        table[i][0] = QString::fromLatin1(rows[i].edge);
        table[i][1] = QString::fromLatin1(rows[i].mode);
        table[i][2] = QString::fromLatin1(rows[i].step);
    }
}

constexpr Row kPlan1[] = {
    {"25", "2", "0"},  {"28", "0", "2"},  {"54", "1", "5"},  {"88", "1", "6"},
    {"108", "2", "4"}, {"137", "0", "0"}, {"144", "0", "0"}, {"162", "0", "3"},
    {"174", "1", "5"}, {"216", "0", "0"}, {"225", "2", "5"}, {"400", "3", "3"},
};
// Goes into `band_table2` and serves only the check use of choice 3; the other uses of choice 3
// take `kPlan3`.
constexpr Row kPlan3Check[] = {
    {"25", "2", "0"},  {"28", "0", "2"},  {"70", "0", "3"},  {"88", "1", "6"},
    {"108", "2", "3"}, {"137", "0", "0"}, {"148", "0", "3"}, {"174", "1", "6"},
    {"225", "2", "5"}, {"400", "3", "3"},
};
constexpr Row kPlan3[] = {
    {"25", "0", "0"},    {"30", "0", "4"},  {"80", "0", "3"},    {"83", "0", "4"},
    {"87.3", "1", "7"},  {"108", "2", "4"}, {"137", "0", "0"},   {"138", "0", "4"},
    {"158", "0", "3"},   {"160.6", "0", "4"}, {"162.6", "0", "3"}, {"174", "1", "7"},
    {"216", "0", "0"},   {"225", "2", "7"}, {"400", "0", "4"},   {"440", "0", "1"},
    {"466", "0", "3"},   {"470", "0", "4"},
};
constexpr Row kPlan4[] = {
    {"25", "0", "0"},   {"30", "0", "1"},  {"80", "0", "4"},  {"87.3", "1", "7"},
    {"108", "2", "4"},  {"137", "0", "0"}, {"138", "0", "4"}, {"174", "1", "7"},
    {"216", "0", "0"},  {"225", "2", "7"}, {"400", "0", "4"}, {"406", "0", "1"},
    {"806", "0", "4"},
};
constexpr Row kPlan5[] = {
    {"25", "0", "0"},       {"50", "0", "4"},     {"84.015", "0", "5"}, {"87.3", "1", "7"},
    {"108", "2", "4"},      {"137", "0", "4"},    {"146", "0", "3"},    {"156", "0", "4"},
    {"157.43", "0", "3"},   {"160.6", "0", "4"},  {"162.3", "0", "3"},  {"174", "1", "7"},
    {"216", "0", "0"},      {"225", "2", "7"},    {"400", "0", "4"},    {"440.0062", "0", "1"},
    {"450.01", "0", "3"},   {"470", "0", "4"},
};

// Positive tones in order; `fill_ctcss` puts them at 1..38 and their negated forms 40 places
// later.
constexpr const char* kTones[38] = {
    "67.0",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",  "94.8",
    "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3", "131.8",
    "136.5", "141.3", "146.2", "151.4", "156.7", "162.2", "167.9", "173.8", "179.9", "186.2",
    "192.8", "203.5", "210.7", "218.1", "225.7", "233.6", "241.8", "250.3",
};

constexpr const char* kCodes[104] = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071",
    "072", "073", "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145",
    "152", "155", "156", "162", "165", "172", "174", "205", "212", "223", "225", "226", "243",
    "244", "245", "246", "251", "252", "255", "261", "263", "265", "266", "271", "274", "306",
    "311", "315", "325", "331", "332", "343", "346", "351", "356", "364", "365", "371", "411",
    "412", "413", "423", "431", "432", "445", "446", "452", "454", "455", "462", "464", "465",
    "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754",
};

// The row with the largest edge not above `mhz`; among equal edges the first;
// a row whose edge reads as 0 or less is never found, so the rows need not
// be sorted and empty rows are passed over.
template <typename RowAt>
std::optional<Band> lookup_rows(int first, int last, double mhz, RowAt row_at) {
    std::optional<Band> found;
    double best = 0;
    for (int i = first; i <= last; ++i) {
        const Band b = row_at(i);
        const double edge = val(b.edge);
        // Strict `>` keeps the first of equal edges. For 150 MHz in plan 1, edges 25 through 144
        // qualify; 144 wins, giving row 6 with mode "0" and step "0".
        if (edge <= mhz && edge > best) {
            best = edge;
            found = b;
        }
    }
    // Empty when every edge lies above `mhz`, e.g. 20 MHz in plan 1, whose lowest edge is 25.
    return found;
}

template <std::size_t N>
std::optional<Band> lookup(const Table2<QString, N, 3>& table, int rows, double mhz) {
    // `rows` must equal the number of rows the plan filled; `find_band` passes each plan's row
    // count (12, 10, 18, 13, 18), so rows beyond those are never scanned.
    return lookup_rows(0, rows - 1, mhz, [&](int i) {
        return Band{table[i][0], table[i][1], table[i][2], i};
    });
}

std::optional<Band> lookup_user_plan(double mhz) {
    const auto& bank = state().memdata[kBandplanBank];
    // Every one of the bank's 100 slots is scanned, and `Band::row` is the slot index.
    return lookup_rows(0, 99, mhz, [&](int i) {
        return Band{bank[i][plan::kEdge], bank[i][plan::kMode], bank[i][plan::kStep], i};
    });
}

}  // namespace

void fill_bandplan1() { store(state().band_table1, kPlan1); }
void fill_bandplan3_check() { store(state().band_table2, kPlan3Check); }
void fill_bandplan3() { store(state().band_table3, kPlan3); }
void fill_bandplan4() { store(state().band_table4, kPlan4); }
void fill_bandplan5() { store(state().band_table5, kPlan5); }

void fill_ctcss() {
    auto& t = state().ctcss_table;
    for (int i = 1; i <= 38; ++i) t[i] = QString::fromLatin1(kTones[i - 1]);
    // Index 41 holds "-" plus index 1, and so on up to 78; indices 0, 39 and 40 are left as they
    // were.
    for (int i = 41; i <= 78; ++i) t[i] = QStringLiteral("-") + t[i - 40];
}

void fill_dcs() {
    auto& t = state().dcs_table;
    for (int i = 0; i <= 103; ++i) t[i] = QString::fromLatin1(kCodes[i]);
    // The negated codes start at 110, mirroring 0..103; 104..109 are left untouched.
    for (int i = 110; i <= 213; ++i) t[i] = QStringLiteral("-") + t[i - 110];
}

void fill_reference_tables() {
    fill_bandplan1();
    fill_bandplan3_check();
    fill_bandplan3();
    fill_bandplan4();
    fill_bandplan5();
    fill_ctcss();
    fill_dcs();
}

std::optional<Band> find_band(double mhz, int bandplan, BandUse use) {
    const State& s = state();
    switch (bandplan) {
        case 1: return lookup(s.band_table1, 12, mhz);
        case 2: return lookup_user_plan(mhz);
        case 3:
            // The check and the other uses of choice 3 read different tables with different row
            // counts.
            return use == BandUse::Check ? lookup(s.band_table2, 10, mhz)
                                         : lookup(s.band_table3, 18, mhz);
        case 4:
            // Plans 4 and 5 have no check table, so a check under them finds no band.
            if (use == BandUse::Check) return std::nullopt;
            return lookup(s.band_table4, 13, mhz);
        case 5:
            if (use == BandUse::Check) return std::nullopt;
            return lookup(s.band_table5, 18, mhz);
        default: return std::nullopt;
    }
}

namespace {

// A code matches only its exact decimal index text ("3" matches, "03" does not), and a null entry
// has no text, so `kUser`'s "7" gives an empty result.
QString step_text_of(const QString& code, const char* const* texts, int count) {
    for (int i = 0; i < count; ++i) {
        if (texts[i] && code == QString::number(i)) return QString::fromLatin1(texts[i]);
    }
    return {};
}

}  // namespace

QString band_step_text(const QString& step_code, int bandplan) {
    // The memory table's step codes, as plan 1 knows them; the user plan also
    // has "8" for 6.25 kHz.
    static const char* const kTable[] = {"5.0", "7.5", "10.0", "12.5", "25.0", "50.0", "100.0"};
    static const char* const kUser[] = {"5.0",  "7.5",   "10.0",  "12.5", "25.0",
                                        "50.0", "100.0", nullptr, "6.25"};
    // The same code means different steps per plan: "3" is 12.5 under plans 1 and 2, but 10.0
    // under plans 3..5.
    static const char* const kExtended[] = {"5.0",  "6.25", "7.5",  "10.0",  "12.5",
                                            "20.0", "25.0", "50.0", "100.0", "Auto"};
    switch (bandplan) {
        case 1:
            return step_text_of(step_code, kTable, 7);
        case 2:
            return step_text_of(step_code, kUser, 9);
        case 3:
        case 4:
        case 5:
            return step_text_of(step_code, kExtended, 10);
        default:
            return {};
    }
}

}  // namespace kyv
