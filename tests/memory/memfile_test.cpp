#include "memory/memfile.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include <sys/stat.h>

#include "memory/filecommands.h"
#include "memory/fill_tables.h"
#include "memory/helpers.h"
#include "memory/memimage.h"
#include "memory/tablecheck.h"
#include "support/channels.h"
#include "support/fixture.h"

namespace kyv {
namespace {

QByteArray read_bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString golden_path() {
    return QStringLiteral(KYV_TESTS_DIR "/memory/data/small_table.mem");
}

// The table that the golden file holds, filled by hand: as the table check
// leaves it (a trunk flag inside its bank's trunk band, codes of their
// lists), so that the file opens as it stands.
void fill_small_table() {
    State& s = state();
    s.cfg.savenames = 1;
    auto set = [&](int b, int slot, const test::Channel& fields, const char* comment) {
        test::put_data_fields(s.memdata[b][slot], fields);
        s.memcomment[b][slot] = QString::fromLatin1(comment);
    };
    using test::channel_of;
    set(0, 1,
        channel_of({{fld::kFreq, "0146.5200"},
                    {fld::kTag, "Repeater, north"},
                    {fld::kRecord785, "1"},
                    {fld::kDelay, "2"},
                    {fld::kBeep, "1"},
                    {fld::kPlDpl, "12"},
                    {fld::kAtten, "1"},
                    {fld::kStep, "3"}}),
        "Club net, Tuesdays");
    set(0, 2,
        channel_of({{fld::kFreq, "0118.1000"},
                    {fld::kTag, "Tower"},
                    {fld::kLockout, "1"},
                    {fld::kMode, "2"},
                    {fld::kStep, "4"}}),
        "");
    set(3, 27,
        channel_of({{fld::kFreq, "0851.0250"},
                    {fld::kTag, "Say \"hi\""},
                    {fld::kTrunk, "1"},
                    {fld::kDelay, "7"},
                    {fld::kRecord, "1"},
                    {fld::kPlDpl, "154"},
                    {fld::kMode, "3"},
                    {fld::kStep, "3"}}),
        "a \"quoted\" note");
    set(9, 100, channel_of({{fld::kFreq, "0851.0125"}, {fld::kTag, " Last"}}, " "), " ");
    // Not in the file.
    set(10, 5, channel_of({{fld::kFreq, "0155.0000"}, {fld::kTag, "Dummy channel"}}, QString()),
        "never saved");
    s.memdata[0][1][0] = QStringLiteral("77");                  // field 0 is not written
    s.memdata[12][0][1] = QStringLiteral("25");                 // the band plan is not either

    s.bank_tags[0] = QStringLiteral("Police");
    s.bank_tags[1] = QStringLiteral(" Fire");
    for (int i = 2; i <= 9; ++i) s.bank_tags[i] = QStringLiteral("Bank: %1").arg(i + 1);
    s.bank_tags[10] = QStringLiteral("Dummy");
    s.bank_tags[11] = QStringLiteral("Search");

    auto mirror = [&](int k, const char* lo, const char* hi, const char* tag) {
        s.memdata[kEdgeBank][k][1] = QString::fromLatin1(lo);
        s.memdata[kEdgeBank][k][2] = QString::fromLatin1(hi);
        s.memdata[kEdgeBank][k][5] = QString::fromLatin1(tag);
    };
    mirror(0, "0025.0000", "0030.0000", "Low");
    mirror(9, "0406.0000", "0512.0000", "UHF");

    auto id = [&](int b, int slot, const char* ident, const char* tag, const char* rec,
                  const char* beep) {
        s.trunk_id_table[b][slot] = {QString::fromLatin1(ident),
                                     QString::fromLatin1(tag),
                                     QString::fromLatin1(rec),
                                     QString::fromLatin1(beep),
                                     {}};
    };
    id(0, 0, "100", "Ops", "0", "1");
    id(3, 27, "1234", "Dispatch", "1", "0");
    id(9, 99, "4095", "End", "0", "0");
    id(3, 100, "99", "list 10", "0", "0");  // list 10 is not in the file
    for (int b = 0; b <= 9; ++b) {
        for (int l = 0; l <= 9; ++l)
            s.list_tags[b][l] = QStringLiteral("Bank %1 List %2").arg(b + 1).arg(l + 1);
    }
    const char* tsi[] = {"1", "0", "1", "", "1", "3", "0", "16", "1", "0"};
    for (int i = 0; i <= 9; ++i) s.trunk_bank_settings[2][i] = QString::fromLatin1(tsi[i]);
    s.trunk_bank_settings[2][10] = QStringLiteral("9");  // item 10 is not in the file
    for (int b = 0; b <= 9; ++b) s.trunk_type[b] = QString::number(b);
    const char* fleet[] = {"12", "13", "14", "0", "0", "0", "0", "0"};
    for (int i = 0; i <= 7; ++i) s.fleetmap_table[2][0][i] = QString::fromLatin1(fleet[i]);
    s.fleetmap_table[4][1][0] = QStringLiteral("0406.0125");
    s.fleetmap_table[4][1][1] = QStringLiteral("012.50");
    s.fleetmap_table[4][1][2] = QStringLiteral("380");
    auto sd = [&](int r, const char* lo, const char* hi, const char* mode, const char* step,
                  const char* tag) {
        s.sd_table[r][0] = QString::fromLatin1(lo);
        s.sd_table[r][1] = QString::fromLatin1(hi);
        s.sd_table[r][2] = QString::fromLatin1(mode);
        s.sd_table[r][3] = QString::fromLatin1(step);
        s.sd_table[r][4] = QString::fromLatin1(tag);
    };
    sd(0, "0025.0000", "0030.0000", "2", "1", "Low band");
    sd(9, "0406.0000", "0512.0000", "4", "3", "UHF");
    s.scan_bank_active = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
    s.search_bank_active = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    s.fips_table[0] = QStringLiteral("006037");
    s.fips_table[14] = QStringLiteral("048201");
    for (int b = 0; b <= 9; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 1);
    s.priority_channel[3] = 350;
}

class MemFile : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        hooks().show_bank = [this] { ++show_bank_calls; };
        hooks().bank_captions_changed = [this] { ++caption_calls; };
        hooks().clear_tag_combos = [this] { ++clear_combo_calls; };
        hooks().fill_tag_combos = [this] { ++fill_combo_calls; };
        hooks().show_progress = [this](int p) {
            progress_visible = true;
            last_progress = p;
        };
        hooks().hide_progress = [this] { progress_visible = false; };
    }

    // Reads `bytes` as a memory file.
    bool read_bytes_as_file(const QByteArray& bytes) {
        const QString path = temp_path(QStringLiteral("in.mem"));
        write_bytes(path, bytes);
        return read_memfile(path);
    }

    int show_bank_calls = 0, caption_calls = 0, clear_combo_calls = 0, fill_combo_calls = 0;
    bool progress_visible = false;
    int last_progress = -1;
};

// The images the readers start from: a new cleared one is what
// `clear_channels` leaves of a filled one; one taken from the state holds
// the state's tables, its trunk IDs once a reader asks for them (all, all
// but the block a reader replaces, or a bank), and hands back unasked banks
// as the state has them.
TEST_F(MemFile, ImagesStartAsTheReadersExpect) {
    test::fill_full_table();
    const State& s = state();
    auto filled = std::make_unique<MemImage>();
    for (auto& bank : filled->memdata) {
        for (auto& ch : bank) ch.fill(QStringLiteral("x"));
    }
    for (auto& bank : filled->memcomment) bank.fill(QStringLiteral("c"));
    filled->clear_channels();
    const auto cleared = MemImage::cleared();
    EXPECT_EQ(cleared->memdata, filled->memdata);
    EXPECT_EQ(cleared->memcomment, filled->memcomment);

    const auto whole = MemImage::from_state();
    EXPECT_EQ(whole->memdata, filled->memdata);
    EXPECT_EQ(whole->sd_table, s.sd_table);
    EXPECT_EQ(whole->fleetmap_table, s.fleetmap_table);
    EXPECT_EQ(whole->trunk_ids(), s.trunk_id_table);

    const auto block = MemImage::from_state();
    const auto& ids = block->trunk_ids(true);
    for (int b = 0; b <= 10; ++b) {
        for (int slot = 0; slot <= 110; ++slot) {
            const bool replaced = b <= 9 && slot <= 99;
            const std::array<QString, 5> want =
                replaced ? std::array<QString, 5>{} : s.trunk_id_table[b][slot];
            EXPECT_EQ(ids[b][slot], want) << b << " " << slot;
        }
    }

    const auto banks = MemImage::from_state();
    EXPECT_EQ(banks->trunk_id_bank(3), s.trunk_id_table[3]);
    banks->trunk_id_bank(3)[7][0] = QStringLiteral("new");
    EXPECT_TRUE(banks->trunk_id_table[4][7][0].isEmpty());  // not asked for
    const auto before = std::make_unique<State>(s);
    banks->take_over();
    for (int b = 0; b <= 10; ++b) {
        for (int slot = 0; slot <= 110; ++slot) {
            EXPECT_EQ(s.trunk_id_table[b][slot][0], b == 3 && slot == 7
                                                        ? QStringLiteral("new")
                                                        : before->trunk_id_table[b][slot][0]);
        }
    }
    // Every other table of the file comes back as the state had it.
    before->trunk_id_table[3][7][0] = QStringLiteral("new");
#define KYV_SAME(name, carried, ...) EXPECT_EQ(s.name, before->name) << #name;
    KYV_FILE_TABLES(KYV_SAME)
#undef KYV_SAME
}

// ---------------------------------------------------------------- writing

TEST_F(MemFile, WritesTheLayoutLineByLine) {
    fill_small_table();
    state().datachanged = 1;
    const QString path = temp_path(QStringLiteral("small.mem"));
    ASSERT_TRUE(write_memfile(path));
    EXPECT_EQ(state().datachanged, 0);

    const QByteArray written = read_bytes(path);
    const QByteArray golden = read_bytes(golden_path());
    ASSERT_FALSE(golden.isEmpty()) << "golden file missing: " << golden_path().toStdString();
    const QList<QByteArray> got = written.split('\n');
    const QList<QByteArray> want = golden.split('\n');
    ASSERT_EQ(want.size(), 2108);  // 2107 lines, each ending in CR LF
    EXPECT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i) {
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    }
    EXPECT_EQ(written, golden);
}

TEST_F(MemFile, WithoutSavenamesEveryBankTagIsNone) {
    fill_small_table();
    cfg().savenames = 0;
    const QString path = temp_path(QStringLiteral("none.mem"));
    ASSERT_TRUE(write_memfile(path));
    const QList<QByteArray> lines = read_bytes(path).split('\n');
    for (int i = 0; i <= 11; ++i) {
        EXPECT_EQ(lines[1002 + i].toStdString(),
                  QStringLiteral("#$BT%1 None\r").arg(i).toStdString());
    }
    ASSERT_TRUE(read_memfile(path));
    for (const QString& tag : state().bank_tags) EXPECT_EQ(tag, QStringLiteral("None"));
}

TEST_F(MemFile, ValuesThatWouldBreakTheLayoutAreWrittenSafely) {
    State& s = state();
    s.cfg.savenames = 1;
    s.memdata[0][1][2] = QStringLiteral("a \"b\", c");  // a quote followed by a comma
    s.memcomment[0][1] = QStringLiteral("two\r\nlines");
    s.bank_tags[4] = QStringLiteral("tag\nwith break");
    s.trunk_id_table[1][5][1] = QStringLiteral("\"Ops\"");
    s.memdata[0][2][1] = QStringLiteral("0146.5200");
    const QString path = temp_path(QStringLiteral("quotes.mem"));
    ASSERT_TRUE(write_memfile(path));

    const QByteArray bytes = read_bytes(path);
    EXPECT_EQ(bytes.count("\r\n"), 2107);
    EXPECT_EQ(bytes.count('\n'), 2107);
    EXPECT_TRUE(bytes.contains("1,\"\",\"a 'b', c\","));
    EXPECT_TRUE(bytes.contains(",\"two  lines\"\r\n"));
    EXPECT_TRUE(bytes.contains("#$BT4 tag with break\r\n"));

    reset_state();
    ASSERT_TRUE(read_memfile(path));
    EXPECT_EQ(state().memdata[0][1][2], QStringLiteral("a 'b', c"));
    EXPECT_EQ(state().memdata[0][1][3], QString());  // nothing shifted
    EXPECT_EQ(state().memcomment[0][1], QStringLiteral("two  lines"));
    EXPECT_EQ(state().memdata[0][2][1], QStringLiteral("0146.5200"));
    EXPECT_EQ(state().bank_tags[4], QStringLiteral("tag with break"));
    EXPECT_EQ(state().trunk_id_table[1][5][1], QStringLiteral("'Ops'"));
}

TEST_F(MemFile, BareExtensionIsWrittenAsBc250InTheCurrentFolder) {
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp_path(QString())));
    const bool ok = write_memfile(QStringLiteral(".mem"));
    QDir::setCurrent(old);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(QFile::exists(temp_path(QStringLiteral("bc250.mem"))));
    EXPECT_FALSE(QFile::exists(temp_path(QStringLiteral(".mem"))));
}

// A failed write shows nothing itself but tells the caller why, and keeps
// `datachanged`.
TEST_F(MemFile, FailedWriteTellsWhyAndKeepsDatachanged) {
    ASSERT_TRUE(QDir(temp_path(QString())).mkpath(QStringLiteral("taken.mem/inside")));
    struct Case {
        QString path;
        const char* why;  // part of the reason
    } cases[] = {
        {temp_path(QStringLiteral("no/such/folder/x.mem")), "No such file or directory"},
        // A target that cannot be replaced stays as it was.
        {temp_path(QStringLiteral("taken.mem")), "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        state().datachanged = 1;
        QString why;
        EXPECT_FALSE(write_memfile(c.path, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.why), Qt::CaseInsensitive)) << why.toStdString();
        EXPECT_EQ(state().datachanged, 1);
    }
    EXPECT_TRUE(QFileInfo(temp_path(QStringLiteral("taken.mem/inside"))).isDir());
    EXPECT_TRUE(ui_.prompts.empty());
    QString why = QStringLiteral("old reason");
    EXPECT_TRUE(write_memfile(temp_path(QStringLiteral("fine.mem")), &why));
    EXPECT_TRUE(why.isEmpty());
}

// ---------------------------------------------------------------- reading

TEST_F(MemFile, RoundTrip) {
    test::fill_full_table();
    State& s = state();
    s.cfg.savenames = 1;
    s.cfg.easy_tags = 1;
    s.trunk_type[4] = QStringLiteral("12");
    // Every save checks the table first; Open checks it as well, which
    // changes nothing of a table checked under the same settings.
    check_table();
    const auto before = std::make_unique<State>(s);
    const QString path = temp_path(QStringLiteral("full.mem"));
    ASSERT_TRUE(write_memfile(path));

    // What no line carries keeps the value it has when the file is read.
    test::scramble_tables();
    const auto scrambled = std::make_unique<State>(s);
    s.datachanged = 1;
    s.single_bank_read = 1;
    ASSERT_TRUE(read_memfile(path));
    EXPECT_TRUE(ui_.prompts.empty());

    for (int b = 0; b <= 11; ++b) {
        for (int slot = 0; slot <= 111; ++slot) {
            const auto& ch = s.memdata[b][slot];
            const bool carried = b <= 9 && slot >= 1 && slot <= 100;
            const bool cleared = !carried && slot <= 100;  // banks 10, 11 and slot 0
            SCOPED_TRACE(testing::Message() << "bank " << b << " slot " << slot);
            if (carried) {
                EXPECT_EQ(ch[0], QString::number(100 * b + slot));
                for (int f = fld::kFreq; f < kFieldCount; ++f)
                    EXPECT_EQ(ch[f], before->memdata[b][slot][f]);
                EXPECT_EQ(s.memcomment[b][slot], before->memcomment[b][slot]);
            } else if (cleared) {
                EXPECT_EQ(ch, test::channel_of({{fld::kFreq, "0"}}, QString()));
                EXPECT_TRUE(s.memcomment[b][slot].isEmpty());
            } else {
                EXPECT_EQ(ch, scrambled->memdata[b][slot]);
                EXPECT_EQ(s.memcomment[b][slot], scrambled->memcomment[b][slot]);
            }
        }
    }
    EXPECT_EQ(s.memdata[12], scrambled->memdata[12]);
    EXPECT_EQ(s.trunk_id_table[10], scrambled->trunk_id_table[10]);  // the file has no bank 10
    EXPECT_EQ(s.bank_tags, before->bank_tags);
    for (int b = 0; b <= 9; ++b) {
        EXPECT_EQ(s.trunk_type[b], before->trunk_type[b].left(1)) << b;
        for (int slot = 0; slot <= 110; ++slot) {
            EXPECT_EQ(s.trunk_id_table[b][slot], slot <= 99 ? before->trunk_id_table[b][slot]
                                                            : scrambled->trunk_id_table[b][slot]);
        }
        for (int i = 0; i <= 10; ++i) {
            EXPECT_EQ(s.list_tags[b][i],
                      i <= 9 ? before->list_tags[b][i] : scrambled->list_tags[b][i]);
            EXPECT_EQ(s.trunk_bank_settings[b][i], i <= 9 ? before->trunk_bank_settings[b][i]
                                                          : scrambled->trunk_bank_settings[b][i]);
        }
        EXPECT_EQ(s.fleetmap_table[b], before->fleetmap_table[b]);
        EXPECT_EQ(s.priority_channel[b], before->priority_channel[b]);
    }
    EXPECT_EQ(s.trunk_type[4], QStringLiteral("1"));
    EXPECT_EQ(s.trunk_type[10], scrambled->trunk_type[10]);
    EXPECT_EQ(s.trunk_id_table[10], scrambled->trunk_id_table[10]);
    EXPECT_EQ(s.list_tags[10], scrambled->list_tags[10]);
    EXPECT_EQ(s.trunk_bank_settings[10], scrambled->trunk_bank_settings[10]);
    EXPECT_EQ(s.fleetmap_table[10], scrambled->fleetmap_table[10]);
    for (int r = 0; r <= 9; ++r) {
        for (int f = 0; f <= 9; ++f) {
            EXPECT_EQ(s.sd_table[r][f],
                      f <= 4 ? before->sd_table[r][f] : scrambled->sd_table[r][f]);
        }
    }
    EXPECT_EQ(s.scan_bank_active, before->scan_bank_active);
    EXPECT_EQ(s.search_bank_active, before->search_bank_active);
    EXPECT_EQ(s.fips_table, before->fips_table);
    EXPECT_EQ(s.priority_channel[10], scrambled->priority_channel[10]);

    // The main window follows.
    EXPECT_EQ(s.fnaam, path);
    EXPECT_EQ(s.single_bank_read, 0);
    EXPECT_EQ(s.datachanged, 1);  // reading leaves it alone
    EXPECT_EQ(show_bank_calls, 1);
    EXPECT_EQ(caption_calls, 1);
    EXPECT_EQ(fill_combo_calls, 1);
    EXPECT_FALSE(progress_visible);
    EXPECT_EQ(last_progress, 100);
    // The tag pick-lists hold the tags read (easy_tags).
    EXPECT_GT(s.tag_count, 0);
    EXPECT_EQ(s.tag_list[1], before->memdata[0][1][2].trimmed());
    EXPECT_GT(s.bank_tag_count[9], 0);
}

// Settings under which the table check decides differently: the model (the
// offset 7.5 kHz step of the UBC3300), the band plan and the step logic
// (rounding down to 5 kHz and the step codes, band plans 0..4 only), the
// trunk band test; and the rounding of typed frequencies, which the check
// does not read.
struct CheckSettings {
    const char* name;
    ScannerModel model;
    i16 bandplan, step_logic, no_trunk_band_check, round;
};
const CheckSettings kCheckSettings[] = {
    {"BC250D, US plan", ScannerModel::BC250D, 1, 0, 0, 1},
    {"BC250D, step logic", ScannerModel::BC250D, 1, 1, 0, 0},
    {"UBC3300, step logic", ScannerModel::UBC3300, 3, 1, 0, 1},
    {"BC296D, step logic, no plan", ScannerModel::BC296D, 0, 1, 1, 0},
    {"BC785D, plan 5 (no step logic)", ScannerModel::BC785D, 5, 1, 0, 1},
    {"BC796D, custom plan, step logic", ScannerModel::BC796D, 2, 1, 0, 0},
    {"BC785D, no trunk band test", ScannerModel::BC785D, 4, 0, 1, 1},
    {"UBC3300, plan 4, step logic, no trunk band test", ScannerModel::UBC3300, 4, 1, 1, 0},
};

void use_settings(const CheckSettings& c) {
    State& s = state();
    s.model = c.model;
    s.cfg.bandplan = c.bandplan;
    s.cfg.step_logic = c.step_logic;
    s.cfg.no_trunk_band_check = c.no_trunk_band_check;
    s.cfg.round = c.round;
}

// Channels of every kind the check meets, drawn from a fixed seed: well
// formed and not, in every band, in banks of every trunk type.
void fill_checkable_table() {
    std::mt19937 random(80);
    const auto pick = [&](std::initializer_list<const char*> from) {
        const auto i = std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random);
        return QString::fromLatin1(*(from.begin() + i));
    };
    State& s = state();
    for (int b = 0; b <= 9; ++b) {
        s.trunk_type[b] = QString::number(b);
        for (int slot = 1; slot <= 100; ++slot) {
            auto& ch = s.memdata[b][slot];
            ch[fld::kChanNo].clear();
            if (slot % 3 == 0) {
                // Any frequency from 20 to 1400 MHz, on no grid or on one.
                const int khz = std::uniform_int_distribution<int>(20000, 1400000)(random);
                const int tail = std::uniform_int_distribution<int>(0, 9)(random);
                ch[fld::kFreq] = QString::number(khz / 1000.0 + tail / 10000.0, 'f', 4);
            } else {
                ch[fld::kFreq] =
                    pick({"146.52",   "146.523",  "146.525",  "151.82",   "151.8275",  "154.0075",
                          "162.55",   "460.0125", "851.0125", "866.0375", "406.00625", "144.0062",
                          "155.2375", "118.1",    "24.5",     "2000",     "700",       "1000",
                          "0",        "Empty",    "2000abc",  "146.5.2"});
            }
            ch[fld::kTag] = pick({"TAG", "A TAG OF TWENTY CHAR", "Q\"T", ""});
            for (int f : {fld::kTrunk, fld::kRecord785, fld::kRecord, fld::kBeep, fld::kLockout,
                          fld::kAtten})
                ch[f] = pick({"0", "1", "1", "2", " "});
            ch[fld::kDelay] = pick({"0", "1", "2", "5", "7", "9", "", "02", "1.3965", "-1"});
            ch[fld::kPlDpl] = pick({"0", "5", "38", "39", "142", "143", "150", "154", "291", "300",
                                    "5L", "None", "1.3965", ""});
            ch[fld::kMode] = pick({"0", "1", "2", "3", "4", "", "1.3965"});
            ch[fld::kStep] =
                pick({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "2.0"});
            s.memcomment[b][slot] = pick({"", "note", "SAY \"HI\""});
        }
    }
}

// The items a list message names, one a line.
QStringList named_items(const test::Prompt& p) {
    if (!p.details.isEmpty()) return p.details.split(line_end());
    return p.text.split(line_end()).mid(2);
}

// A file this program saved (the table checked, then written, as Save does)
// opens without a word and as saved, whatever the settings it was saved
// under, when they are the settings it is opened under. Opened under other
// settings, it names in its one message exactly what a save under those
// settings would change, the table then holds what that save writes, and
// the save names nothing.
TEST_F(MemFile, AFileSavedOpensAsSavedAndNamesWhatASaveUnderOtherSettingsWouldChange) {
    ui_.answer_all_messages(Answer::Ok);
    State& s = state();
    const QString path = temp_path(QStringLiteral("checked.mem"));
    const auto channels = [] {
        const State& st = state();
        std::vector<QString> out;
        for (int b = 0; b <= 9; ++b)
            for (int slot = 1; slot <= 100; ++slot) {
                for (int f = fld::kFreq; f < kFieldCount; ++f)
                    out.push_back(st.memdata[b][slot][f]);
                out.push_back(st.memcomment[b][slot]);
            }
        return out;
    };
    const std::size_t n = std::size(kCheckSettings);
    for (std::size_t i = 0; i < n; ++i) {
        const CheckSettings& saved_under = kCheckSettings[i];
        const CheckSettings& opened_under = kCheckSettings[(i + 1) % n];
        SCOPED_TRACE(saved_under.name);
        fill_checkable_table();
        use_settings(saved_under);
        // Saved: checked, then written.
        check_table();
        const std::vector<QString> saved = channels();
        ASSERT_TRUE(write_memfile(path));
        ui_.prompts.clear();
        ASSERT_TRUE(read_memfile(path));
        EXPECT_TRUE(ui_.prompts.empty()) << ui_.prompts.front().text.toStdString();
        EXPECT_TRUE(channels() == saved);
        EXPECT_FALSE(table_changed());

        // Opened under other settings: named what a save under them changes.
        SCOPED_TRACE(opened_under.name);
        use_settings(opened_under);
        const auto before = std::make_unique<State>(s);
        QStringList expected;
        for (const CheckedValue& v : check_table())
            if (v.bank <= 9) expected << checked_value_line(v);
        const std::vector<QString> would_write = channels();
        s = *before;
        ui_.prompts.clear();
        ASSERT_TRUE(read_memfile(path));
        if (expected.isEmpty()) {
            EXPECT_TRUE(ui_.prompts.empty());
        } else {
            ASSERT_EQ(ui_.prompts.size(), 1u);
            EXPECT_EQ(named_items(ui_.prompts.front()), expected);
            EXPECT_TRUE(table_changed());
        }
        EXPECT_TRUE(channels() == would_write);
        EXPECT_TRUE(check_table().empty());
    }
}

TEST_F(MemFile, VersionTag) {
    struct Case {
        const char* header;
        bool accepted;
        bool has_fips;
    } cases[] = {
        {"KYV250 MEM V1.02 - notice", true, true},
        {"KYV250 MEM V1.01 - notice", true, true},
        {"KYV250 MEM V1.00 - notice", true, false},
        {"saved by KYV250 MEM V1.00 long ago", true, false},
        {"KYV250 MEM V1.00 KYV250 MEM V1.02", true, true},
        {"KYV250 MEM V1.02 KYV250 MEM V1.00", true, true},
        {"kyv250 mem v1.02", false, false},
        {"KYV250 MEM V1.03", false, false},
        {"", false, false},
    };
    fill_small_table();
    const QByteArray golden = read_bytes(golden_path());
    const QByteArray body = golden.mid(golden.indexOf("\r\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        reset_state();
        state().fips_table[0] = QStringLiteral("kept");
        state().priority_channel[3] = 7;
        state().memdata[0][1][1] = QStringLiteral("0999.0000");
        if (!c.accepted)
            ui_.expect_message(QStringLiteral("File is not compatible with this version."));
        EXPECT_EQ(read_bytes_as_file(QByteArray(c.header) + body), c.accepted);
        EXPECT_EQ(state().fips_table[0], QString::fromLatin1(c.has_fips ? "006037" : "kept"));
        EXPECT_EQ(state().priority_channel[3], c.has_fips ? 350 : 7);
        EXPECT_EQ(state().memdata[0][1][1],
                  QString::fromLatin1(c.accepted ? "0146.5200" : "0999.0000"));
    }
}

TEST_F(MemFile, FileWithoutVersionTagChangesNoTable) {
    State& s = state();
    s.cfg.easy_tags = 1;
    s.memdata[0][1][1] = QStringLiteral("0146.5200");
    s.bank_tags[0] = QStringLiteral("Mine");
    s.tag_count = 5;
    s.bank_tag_count[3] = 2;
    s.fnaam = QStringLiteral("/old/file.mem");
    ui_.expect_message(QStringLiteral("File is not compatible with this version."));
    EXPECT_FALSE(read_bytes_as_file("SOMETHING ELSE\r\n1,\"0145.0000\"\r\n"));
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("KYV250"));
    EXPECT_EQ(ui_.prompts.back().buttons, Buttons::Ok);
    EXPECT_EQ(s.memdata[0][1][1], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("Mine"));
    EXPECT_EQ(s.fnaam, QStringLiteral("/old/file.mem"));
    // Nothing was taken over: the pick-lists stay as well.
    EXPECT_EQ(s.tag_count, 5);
    EXPECT_EQ(s.bank_tag_count[3], 2);
    EXPECT_EQ(clear_combo_calls, 0);
    EXPECT_EQ(show_bank_calls, 0);
}

// A missing file, and paths that are no regular file: a device would be read
// without end and a pipe could block, so they are refused like a file that
// cannot be read (error 75). The message names the file and the reason.
TEST_F(MemFile, FilesThatCannotBeRead) {
    const QString pipe = temp_path(QStringLiteral("pipe.mem"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(temp_path(QString())).mkpath(QStringLiteral("folder.mem")));
    const QString not_a_file = QStringLiteral("It is not a regular file.");
    struct Case {
        QString path;
        int error;
        int loadlast;  // afterwards
        QString why;
    } cases[] = {
        {temp_path(QStringLiteral("gone.mem")), 53, 0, QStringLiteral("No such file or directory")},
        {QStringLiteral("/dev/zero"), 75, 1, not_a_file},
        {pipe, 75, 1, not_a_file},
        {temp_path(QStringLiteral("folder.mem")), 75, 1, not_a_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        State& s = state();
        s.cfg.loadlast = 1;
        s.cfg.easy_tags = 1;
        s.tag_count = 4;
        s.memdata[2][4][1] = QStringLiteral("0155.0000");
        s.fnaam = QStringLiteral("/old/file.mem");
        const QString message =
            QStringLiteral("Not a valid file! Line:  / 10 /  Error: %1\r\n").arg(c.error) + c.path +
            QStringLiteral("\r\n") + c.why;
        ui_.expect_message(message);
        EXPECT_FALSE(read_memfile(c.path));
        EXPECT_EQ(ui_.messages().back(), message);
        EXPECT_EQ(s.cfg.loadlast, c.loadlast);
        EXPECT_EQ(s.fnaam, QStringLiteral("/old/file.mem"));
        EXPECT_EQ(s.tag_count, 4);
        EXPECT_EQ(s.memdata[2][4][1], QStringLiteral("0155.0000"));
    }
    EXPECT_EQ(show_bank_calls, 0);
    EXPECT_EQ(clear_combo_calls, 0);
}

// A file that ends early, cut at several places: the message names where the
// reader stood, and the tables stay as they were.
TEST_F(MemFile, TruncatedFile) {
    fill_small_table();
    const QByteArray golden = read_bytes(golden_path());
    auto cut_after_line = [&](int lines) {
        qsizetype at = 0;
        for (int i = 0; i < lines; ++i) at = golden.indexOf("\r\n", at) + 2;
        return golden.left(at);
    };
    // After the channels (bank 10) the last counter stays at the comment's
    // item, where the channel lines left it.
    const auto at_comment = [](int slot) {
        return QStringLiteral("Not a valid file! Line: 10 / %1 / %2 Error: 62")
            .arg(slot)
            .arg(fld::kComment)
            .toStdString();
    };
    const std::string after_channels = at_comment(101), in_bank_tags = at_comment(8);
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {QByteArray(), "Not a valid file! Line:  / 10 /  Error: 62"},
        {cut_after_line(1), "Not a valid file! Line: 0 / 1 / 0 Error: 62"},
        // In the middle of channel 2 (bank 0), after its tag.
        {cut_after_line(2) + "2,\"0118.1000\",\"Tower\"",
         "Not a valid file! Line: 0 / 2 / 3 Error: 62"},
        {cut_after_line(1001), after_channels.c_str()},
        {cut_after_line(1010), in_bank_tags.c_str()},
        {cut_after_line(1030), "Not a valid file! Line: 0 / 6 / 5 Error: 62"},
        {cut_after_line(2030), "Not a valid file! Line: 6 / 100 / 10 Error: 62"},
        {cut_after_line(2050), "Not a valid file! Line: 10 / 6 / 10 Error: 62"},
        {cut_after_line(2060), "Not a valid file! Line: 10 / 2 / 0 Error: 62"},
        {cut_after_line(2090), "Not a valid file! Line: 10 / 6 / 3 Error: 62"},
        // A version 2 file that ends after the active banks fails at the FIPS line.
        {cut_after_line(2096), "Not a valid file! Line: 10 / 10 / 3 Error: 62"},
        {cut_after_line(2100), "Not a valid file! Line: 10 / 3 / 3 Error: 62"},
        {cut_after_line(2106), "Not a valid file! Line: 10 / 9 / 3 Error: 62"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        reset_state();
        State& s = state();
        s.cfg.easy_tags = 1;
        s.cfg.loadlast = 1;
        s.memdata[0][1][1] = QStringLiteral("0999.0000");
        s.memdata[10][1][1] = QStringLiteral("0155.0000");
        s.bank_tags[0] = QStringLiteral("Mine");
        s.trunk_type[0] = QStringLiteral("5");
        s.fips_table[0] = QStringLiteral("kept");
        s.priority_channel[0] = 42;
        s.tag_count = 3;
        s.fnaam = QStringLiteral("/old/file.mem");
        ui_.expect_message(QString::fromLatin1(c.message));
        EXPECT_FALSE(read_bytes_as_file(c.bytes));
        EXPECT_EQ(ui_.messages().back(), QString::fromLatin1(c.message));
        EXPECT_EQ(s.memdata[0][1][1], QStringLiteral("0999.0000"));
        EXPECT_EQ(s.memdata[10][1][1], QStringLiteral("0155.0000"));
        EXPECT_EQ(s.bank_tags[0], QStringLiteral("Mine"));
        EXPECT_EQ(s.trunk_type[0], QStringLiteral("5"));
        EXPECT_EQ(s.fips_table[0], QStringLiteral("kept"));
        EXPECT_EQ(s.priority_channel[0], 42);
        EXPECT_EQ(s.fnaam, QStringLiteral("/old/file.mem"));
        EXPECT_EQ(s.tag_count, 3);     // nothing taken over: the pick-lists stay
        EXPECT_EQ(s.cfg.loadlast, 1);  // only a missing file turns it off
        EXPECT_FALSE(progress_visible);
    }
    EXPECT_EQ(show_bank_calls, 0);
    EXPECT_EQ(caption_calls, 0);
}

TEST_F(MemFile, VersionOneFileEndsAfterTheActiveBanks) {
    fill_small_table();
    QByteArray bytes = read_bytes(golden_path());
    bytes.replace("KYV250 MEM V1.02", "KYV250 MEM V1.00");
    qsizetype at = 0;
    for (int i = 0; i < 2096; ++i) at = bytes.indexOf("\r\n", at) + 2;
    bytes.truncate(at);
    reset_state();
    state().fips_table[0] = QStringLiteral("kept");
    state().priority_channel[3] = 7;
    EXPECT_TRUE(read_bytes_as_file(bytes));
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(state().fips_table[0], QStringLiteral("kept"));
    EXPECT_EQ(state().priority_channel[3], 7);
    EXPECT_EQ(state().search_bank_active[1], 1);
}

// Files written by other programs: what the reader makes of unusual lines.
TEST_F(MemFile, UnusualLines) {
    fill_small_table();
    const QByteArray golden = read_bytes(golden_path());
    auto with = [&](const char* from, const char* to) {
        QByteArray b = golden;
        EXPECT_TRUE(b.contains(from)) << from;
        b.replace(from, to);
        return b;
    };
    reset_state();
    state().bank_tags[2] = QStringLiteral("kept");
    ASSERT_TRUE(read_bytes_as_file(with("#$BT2 Bank: 3\r\n", "no label\r\n")));
    EXPECT_EQ(state().bank_tags[2], QStringLiteral("kept"));

    ASSERT_TRUE(read_bytes_as_file(with("#$TT4 4\r\n", "#$TT4 12\r\n")));
    EXPECT_EQ(state().trunk_type[4], QStringLiteral("1"));
    ASSERT_TRUE(read_bytes_as_file(with("#$TT4 4\r\n", "#$TT4 5\r\n")));
    EXPECT_EQ(state().trunk_type[4], QStringLiteral("5"));
    ASSERT_TRUE(read_bytes_as_file(with("#$TT4 4\r\n", "#$TT4\r\n")));
    EXPECT_EQ(state().trunk_type[4], QString());
    state().trunk_type[6] = QStringLiteral("k");
    ASSERT_TRUE(read_bytes_as_file(with("#$TT6 6\r\n", "TT6 6\r\n")));
    EXPECT_EQ(state().trunk_type[6], QStringLiteral("k"));

    ASSERT_TRUE(read_bytes_as_file(with("PRCH3 350\r\n", "PRCH3 350.5\r\n")));
    EXPECT_EQ(state().priority_channel[3], 350);  // half to even
    state().priority_channel[5] = 9;
    ASSERT_TRUE(read_bytes_as_file(with("PRCH5 501\r\n", "PRCX5 501\r\n")));
    EXPECT_EQ(state().priority_channel[5], 9);
    ASSERT_TRUE(read_bytes_as_file(with("#$BT10 Dummy\r\n", "#$BT10 \r\n")));
    EXPECT_EQ(state().bank_tags[10], QString());
    state().bank_tags[10] = QStringLiteral("x");
    ASSERT_TRUE(read_bytes_as_file(with("#$BT10 Dummy\r\n", "#$BT10\r\n")));
    EXPECT_EQ(state().bank_tags[10], QStringLiteral("x"));  // too short to change it

    // A double quote without a comma after it cuts the value.
    ASSERT_TRUE(read_bytes_as_file(with("\"Tower\"", "\"Tow\"er\"")));
    EXPECT_EQ(state().memdata[0][2][2], QStringLiteral("Tow"));
    EXPECT_EQ(state().memdata[0][2][3], QStringLiteral("0"));

    // Line ends of LF alone are read as well.
    QByteArray lf = golden;
    lf.replace("\r\n", "\n");
    ASSERT_TRUE(read_bytes_as_file(lf));
    EXPECT_EQ(state().memdata[0][1][2], QStringLiteral("Repeater, north"));
    EXPECT_EQ(state().priority_channel[3], 350);
}

// Files of older versions may hold the characters of the Windows code page
// ("€", curly quotes) and its undefined bytes in a tag: the scanner shows
// none of them, so each comes in as a blank, named with the value the file
// held, and the file written next holds the blanks.
TEST_F(MemFile, CodePageCharactersOfOlderFilesComeInAsBlanks) {
    fill_small_table();
    QByteArray bytes = read_bytes(golden_path());
    bytes.replace("\"Tower\"", "\"\x93Tower\x94 \x80 \x81\x8d\x8f\x90\x9d\"");
    bytes.replace("#$BT0 Police",
                  "#$BT0 Pol\xef"
                  "ce \x96 North");
    reset_state();
    cfg().savenames = 1;
    ui_.expect_message(QStringLiteral("These values of the file come in changed"));
    ASSERT_TRUE(read_bytes_as_file(bytes));
    EXPECT_TRUE(ui_.script_done());
    const QString named = ui_.prompts.back().text;
    const QString tower = QStringLiteral(" Tower") + QString(9, u' ');
    EXPECT_TRUE(named.contains(
        QStringLiteral(
            "Channel 2, Tag: \"\u201cTower\u201d \u20ac <81><8D><8F><90><9D>\" became \"") +
        tower + u'"'))
        << named.toStdString();
    EXPECT_TRUE(named.contains(
        QStringLiteral("Bank 1 tag: \"Pol\u00efce \u2013 North\" became \"Pol ce   North\"")))
        << named.toStdString();
    EXPECT_EQ(state().memdata[0][2][2], tower);
    EXPECT_EQ(state().bank_tags[0], QStringLiteral("Pol ce   North"));
    const QString path = temp_path(QStringLiteral("again.mem"));
    ASSERT_TRUE(write_memfile(path));
    const QByteArray written = read_bytes(path);
    EXPECT_TRUE(written.contains(",\" Tower         \","));
    EXPECT_TRUE(written.contains("#$BT0 Pol ce   North\r\n"));
}

// A double quote followed by a comma inside a value (a file of an older
// program) puts an extra item on its line, which would shift every later
// item into the wrong table: the file is refused and the tables are kept.
TEST_F(MemFile, FileWithQuoteAndCommaInAValueIsRefused) {
    fill_small_table();
    QByteArray bytes = read_bytes(golden_path());
    bytes.replace("\"Tower\"", "\"Tow\"er, x\"");
    reset_state();
    state().memdata[0][2][2] = QStringLiteral("mine");
    state().fnaam = QStringLiteral("/old/file.mem");
    // Found at the end of the channel's line, at its comment.
    const QString message =
        QStringLiteral("Not a valid file! Line: 0 / 2 / %1 Error: 59").arg(fld::kComment);
    ui_.expect_message(message);
    EXPECT_FALSE(read_bytes_as_file(bytes));
    EXPECT_EQ(ui_.messages().back(), message);
    EXPECT_EQ(state().memdata[0][2][2], QStringLiteral("mine"));
    EXPECT_EQ(state().fnaam, QStringLiteral("/old/file.mem"));

    // The same in a trunk ID line and on a priority line.
    bytes = read_bytes(golden_path());
    bytes.replace("TD327 ,\"1234\",\"Dispatch\"", "TD327 ,\"1234\",\"Disp\"a,tch\"");
    ui_.expect_message(QStringLiteral("Not a valid file! Line: 3 / 27 / 4 Error: 59"));
    EXPECT_FALSE(read_bytes_as_file(bytes));
    bytes = read_bytes(golden_path());
    bytes.replace("PRCH3 350", "PRCH3 350,1");
    ui_.expect_message(QStringLiteral("Not a valid file! Line: 10 / 3 / 3 Error: 59"));
    EXPECT_FALSE(read_bytes_as_file(bytes));
}

TEST_F(MemFile, OverflowingNumberIsAReadFailure) {
    fill_small_table();
    QByteArray bytes = read_bytes(golden_path());
    bytes.replace("PRCH3 350", "PRCH3 99999");
    state().priority_channel[0] = 5;
    ui_.expect_message(QStringLiteral("Not a valid file! Line: 10 / 3 / 3 Error: 6"));
    EXPECT_FALSE(read_bytes_as_file(bytes));
    EXPECT_EQ(state().priority_channel[0], 5);
}

}  // namespace
}  // namespace kyv
