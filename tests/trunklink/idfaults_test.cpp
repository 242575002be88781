// The trunk ID download against a scanner that answers late, with "ERR", not
// at all, or with lines nobody asked for: on the ID poll, the list-tag poll,
// the tag, beep alert and record reads. Whatever the fault, every entry ends
// either as the scanner holds it or whole as the table held it before the
// read (never a neighbour's value, never emptied), and the transfer names
// exactly the entries it could not read.
#include <QFile>
#include <QRegularExpression>
#include <set>

#include "link/conversation.h"
#include "platform/programfolder.h"
#include "sim/trunkstate.h"
#include "trunk_fixture.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkwire.h"

namespace kyv {
namespace {

using IdEntry = std::array<QString, 5>;

// Every entry before the read: values no scanner holds, different in every
// entry and field.
IdEntry old_entry(int bank, int slot) {
    const QString at = QStringLiteral("%1%2").arg(bank).arg(slot, 2, 10, QChar(u'0'));
    return {QStringLiteral("9") + at, QStringLiteral("OLD ") + at, QStringLiteral("r") + at,
            QStringLiteral("b") + at, QStringLiteral("s") + at};
}

// The message of entries not read, as the transfer words it: by bank, list
// and place in the list (the tenth entry, digit 0, last).
QString not_read_text(std::set<int> indexes) {
    std::vector<int> entries(indexes.begin(), indexes.end());
    const auto place = [](int n) { return 10 * (n / 10) + (n % 10 == 0 ? 10 : n % 10); };
    std::sort(entries.begin(), entries.end(), [&](int a, int b) { return place(a) < place(b); });
    QStringList banks;
    int bank = -1;
    QStringList names;
    const auto flush = [&] {
        if (bank >= 0)
            banks << QStringLiteral("bank %1 entries %2")
                         .arg(bank + 1)
                         .arg(names.join(QStringLiteral(", ")));
        names.clear();
    };
    for (int n : entries) {
        const EntryAddress e = entry_address(n);
        if (e.bank != bank) flush();
        bank = e.bank;
        names << QStringLiteral("%1-%2").arg(e.list + 1).arg(e.digit == 0 ? 10 : e.digit);
    }
    flush();
    return QStringLiteral("Trunk IDs not read: ") + banks.join(QStringLiteral("; ")) +
           QStringLiteral("; their old values are kept.");
}

class IdFaultTest : public test::TrunkSimTest {
  protected:
    sim::TrunkBank& sim_bank(int bank) {
        return scanner().feature_state<sim::TrunkMemory>().banks[bank];
    }

    // Lists A..C of `bank` full: every entry an ID, every other one a tag,
    // beep alerts and record flags in different rhythms; lists D..J empty.
    void fill_scanner_bank(int bank) {
        auto& entries = sim_bank(bank).entries;
        for (auto& list : entries) list.fill(sim::TrunkEntry{});
        for (int slot = 0; slot < 30; ++slot) {
            sim::TrunkEntry& e = entries[slot / 10][slot % 10];
            e.id = QByteArray::number(1000 * (bank + 1) + slot).rightJustified(6, '0');
            e.tag = slot % 2 ? "TAG " + QByteArray::number(bank) + "-" + QByteArray::number(slot)
                             : QByteArray();
            e.beep = slot % 3 == 1;
            e.record = slot % 4 < 2;
        }
    }

    // What a read stores for the scanner's entry at `slot` of `bank`, the
    // table holding `old` before.
    IdEntry read_entry(int bank, int slot, const IdEntry& old, bool records) {
        const sim::TrunkEntry& e = sim_bank(bank).entries[slot / 10][slot % 10];
        IdEntry out;
        out[4] = merge ? old[4] : QString();
        if (e.id.isEmpty()) return out;
        out[0] = QString::fromLatin1(e.id);
        out[1] = e.tag.isEmpty() ? QStringLiteral("--") : QString::fromLatin1(e.tag);
        out[2] = records ? QString::fromLatin1(e.record ? "1" : "0") : merge ? old[2] : QString();
        out[3] = QString::fromLatin1(e.beep ? "1" : "0");
        return out;
    }

    // After a read of `banks`: every entry of them is the scanner's or whole
    // its old one; the banks the read skips (EDACS SCT) and the others are
    // as they were; the transfer names exactly the entries left old. Gives
    // those entries.
    std::set<int> check_entries(const std::vector<int>& banks, bool records) {
        std::set<int> old;
        const State& s = state();
        for (int b = 0; b < 10; ++b) {
            const bool read = std::find(banks.begin(), banks.end(), b) != banks.end() &&
                              scanner().trunk_types[b] != 9;
            for (int slot = 0; slot < 100; ++slot) {
                const IdEntry& got = s.trunk_id_table[b][slot];
                const IdEntry before = old_entry(b, slot);
                const int n = 100 * b + slot;
                if (!read) {
                    EXPECT_EQ(got, before) << "entry " << n;
                    continue;
                }
                if (got == before) {
                    old.insert(n);
                    continue;
                }
                EXPECT_EQ(got, read_entry(b, slot, before, records)) << "entry " << n;
            }
        }
        const QString log = QString::fromLatin1(read_trunk_log());
        const auto named = std::find_if(statuses.begin(), statuses.end(), [](const QString& t) {
            return t.startsWith(QLatin1String("Trunk IDs not read"));
        });
        if (old.empty()) {
            EXPECT_EQ(named, statuses.end());
            EXPECT_FALSE(log.contains(QLatin1String("Trunk IDs not read")));
            EXPECT_TRUE(ui_.messages().filter(QStringLiteral("Trunk IDs not read")).isEmpty());
        } else {
            const QString want = not_read_text(old);
            EXPECT_NE(named, statuses.end()) << want.toStdString();
            if (named != statuses.end()) {
                EXPECT_EQ(*named, want);
            }
            EXPECT_EQ(log, want + QStringLiteral("\r\n"));
            EXPECT_EQ(ui_.messages().filter(QStringLiteral("not read")), QStringList{want});
        }
        return old;
    }

    static QByteArray read_trunk_log() {
        QFile f(program_file(QStringLiteral("TRUNCK.TXT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every entry of every bank old, list tags too.
    static void old_tables() {
        State& s = state();
        for (int b = 0; b < 11; ++b)
            for (int slot = 0; slot < 111; ++slot) s.trunk_id_table[b][slot] = old_entry(b, slot);
    }
};

struct Line {
    sim::Model model;
    int baud;
    int delay1;
};

// Lines of both families at 4800, 9600 and 19200 baud, `delay1` at 25 and
// 100 ms, the families taking turns.
const Line kLines[] = {
    {sim::Model::BC250D, 4800, 25},  {sim::Model::BC796D, 9600, 100},
    {sim::Model::BC296D, 19200, 25}, {sim::Model::BC785D, 4800, 100},
    {sim::Model::UBC3300, 9600, 25}, {sim::Model::BC796D, 19200, 100},
    {sim::Model::BC785D, 4800, 25},  {sim::Model::BC250D, 9600, 100},
    {sim::Model::BC796D, 19200, 25}, {sim::Model::BC296D, 4800, 100},
    {sim::Model::BC785D, 9600, 25},  {sim::Model::UBC3300, 19200, 100},
};
// The record walk is read on the BC785D / BC796D only.
const Line kWalkLines[] = {
    {sim::Model::BC785D, 4800, 25},   {sim::Model::BC796D, 9600, 100},
    {sim::Model::BC785D, 19200, 100}, {sim::Model::BC796D, 4800, 100},
    {sim::Model::BC785D, 9600, 25},   {sim::Model::BC796D, 19200, 25},
};

const std::set<int> kUnknown = {-1};  // a late reply may come in time or not

struct FaultCase {
    const char* fault;
    std::set<int> unread;  // the entries left old (`kUnknown`: not checked)
    bool merge = false;
};

// Bank B read from a scanner that holds 30 IDs in its lists A..C, with
// `fault` switched on: a fault on the n-th "TA I" or "BA I" hits the n-th
// of the IDs, one on the n-th "TG B" the n-th entry of the bank. Each case
// runs on two lines in turn (of both families unless `walk`: the record
// walk, read on the BC785D / BC796D only).
class IdFaultTableTest : public IdFaultTest {
  protected:
    void run_cases(std::initializer_list<FaultCase> cases, bool walk = false) {
        int next = 0;
        for (const FaultCase& c : cases) {
            for (int k = 0; k < 2; ++k, ++next) {
                const Line& line = walk ? kWalkLines[next % std::size(kWalkLines)]
                                        : kLines[next % std::size(kLines)];
                SCOPED_TRACE(std::string(c.fault) + " " +
                             sim::model_name(line.model).toStdString() + " at " +
                             std::to_string(line.baud) + ", delay1 " + std::to_string(line.delay1) +
                             (c.merge ? ", merged" : ""));
                start(line.model, true, line.baud);
                cfg().delay1 = line.delay1;
                cfg().textra = 1;
                ui_.answer_all_messages(Answer::Ok);
                ui_.prompts.clear();
                QFile::remove(program_file(QStringLiteral("TRUNCK.TXT")));
                fill_scanner_bank(1);
                old_tables();
                choose_bank(1);
                merge = c.merge;
                server().add_fault(*sim::Fault::parse(QLatin1String(c.fault)));
                EXPECT_TRUE(read({DataKind::TrunkIds}));
                const std::set<int> old = check_entries({1}, sim::in_785_family(line.model));
                if (c.unread != kUnknown) {
                    EXPECT_EQ(old, c.unread);
                }
                EXPECT_EQ(state().list_tags[1][1], QStringLiteral("DISPATCH"));
                TearDown();
                SetUp();
            }
        }
    }
};

// The ID poll, one reply and every n-th; the list-tag poll, whose late or
// lost replies shift nothing.
class IdPollFaultTest : public IdFaultTableTest {};
TEST_F(IdPollFaultTest, EveryEntryIsTheScannersOrWholeItsOldOne) {
    run_cases({
        // An error answer is asked for once more: a second one leaves the
        // entry old; where the faults hit the commands asked again too,
        // every entry is still the scanner's or whole its old one.
        {"err,cmd=TG B A2,times=1", {}},
        {"err,cmd=TG B A2,times=2", {102}},
        {"silent,cmd=TG B A2,times=1", {}, true},
        {"late,cmd=TG B A5,times=1,seconds=1.5", {}},
        {"err,cmd=TG B,nth=4,every=7", kUnknown},
        {"silent,cmd=TG B,nth=3,every=9", {}, true},
        {"late,cmd=TG B,every=5,seconds=0.3", {}},
        {"late,cmd=TA L,nth=50,times=1,seconds=1.3", {}},
        {"err,cmd=TA L,nth=20,every=11", {}},
        {"silent,cmd=TA L,nth=30,times=1", {}},
    });
}

// The ID tags and beep alerts.
class IdTagFaultTest : public IdFaultTableTest {};
TEST_F(IdTagFaultTest, EveryEntryIsTheScannersOrWholeItsOldOne) {
    run_cases({
        {"err,cmd=TA I B A2,times=1", {}},
        {"err,cmd=TA I B A2,times=2", {102}},
        {"silent,cmd=TA I B A7,times=1", {}, true},
        {"late,cmd=TA I B A3,times=1,seconds=0.5", {}},
        {"err,cmd=TA I,nth=2,every=6", kUnknown},
        {"silent,cmd=TA I,every=8", {}},
        {"late,cmd=TA I,every=4,seconds=0.6", {}},
        {"err,cmd=BA I B A2,times=1", {}},
        {"err,cmd=BA I B A2,times=2", {102}},
        {"late,cmd=BA I B A4,times=1,seconds=0.6", {}, true},
        {"silent,cmd=BA I,nth=2,every=8", {}},
        {"late,cmd=BA I,every=5,seconds=1.0", {}},
    });
}

// The record walk: its keys and the display.
class IdWalkFaultTest : public IdFaultTableTest {};
TEST_F(IdWalkFaultTest, EveryEntryIsTheScannersOrWholeItsOldOne) {
    run_cases(
        {
            {"late,cmd=LCD,nth=3,times=1,seconds=0.8", {}},
            {"silent,cmd=LCD,nth=5,every=6", {}, true},
            {"err,cmd=LCD,nth=2,times=2", {101}},
            {"err,cmd=LCD,nth=2,every=9", kUnknown},
            {"err,cmd=KEY03,every=4", {}},
            {"late,cmd=KEY04,every=5,seconds=0.3", {}},
            {"silent,cmd=KEY02 3,every=7", {}},
            {"stray,cmd=KEY,every=9,bytes=OK", {}},
            {"stray,cmd=LCD,every=3,seconds=0.05", {}},
        },
        true);
}

// Lines nobody asked for, in every read.
class IdStrayLineTest : public IdFaultTableTest {};
TEST_F(IdStrayLineTest, EveryEntryIsTheScannersOrWholeItsOldOne) {
    run_cases({
        {"stray,cmd=TA I,every=4", {}},
        {"stray,cmd=BA I,every=5,bytes=OK", {}},
        {"stray,cmd=TG B,every=6,bytes=OK", {}},
        {"stray,cmd=TG B,every=17", {}},
        {"stray,cmd=TA L,every=13", {}},
        {"stray,cmd=TA I,every=7,bytes=ERR", kUnknown},
    });
}

// All banks of a BC796D at 4800 baud with `delay1` at its lowest, the polls
// at their fastest: a list-tag reply 1.3 s late, or a line nobody asked for
// during the ID poll or the tags and flags, leaves every ID read, the last
// entries of bank J too.
TEST_F(IdFaultTest, AllBanksAt4800WithTheFastestPolls) {
    for (const char* fault : {"late,cmd=TA L,nth=50,times=1,seconds=1.3",
                              "stray,cmd=TG E C,times=1", "stray,cmd=TA I,nth=20,times=1"}) {
        SCOPED_TRACE(fault);
        start(sim::Model::BC796D, true, 4800);
        cfg().delay1 = 25;
        cfg().textra = 0;
        scanner().trunk_types[9] = 1;
        for (int b = 0; b < 10; ++b) fill_scanner_bank(b);
        auto& last = sim_bank(9).entries[9];
        last[8] = sim::TrunkEntry{"077778", "J8", true, false};
        last[9] = sim::TrunkEntry{"077779", "J9", false, true};
        old_tables();
        choose_all();
        ui_.prompts.clear();
        server().add_fault(*sim::Fault::parse(QLatin1String(fault)));
        EXPECT_TRUE(read({DataKind::TrunkIds}));
        EXPECT_EQ(check_entries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false), std::set<int>());
        EXPECT_EQ(state().trunk_id_table[9][99][0], QStringLiteral("077779"));
        TearDown();
        SetUp();
    }
}

// Silence on an opening query of the ID read (the list-tag step's, the ID
// step's and the tag loop's): the query goes once more, and the read ends
// with the communication time-out message, which names it, as soon as the
// scanner has left it unanswered as long as a silent scanner may, never
// hanging and never earlier. The window stays open and usable, and the
// entries keep their old values.
TEST_F(IdFaultTest, SilenceOnAnOpeningQueryEndsTheRead) {
    const struct {
        const char* what;
        const char* fault;
        const char* opening;  // the query left unanswered: its `nth` one
        int nth;
        bool list_tags_read;  // the list tags were read before it
        const char* kept;     // what the read says it read and kept
    } cases[] = {
        {"list-tag step", "silent,cmd=TA L A 0", "TA L A 0", 1, false,
         "The list tags of banks 1\u201310 and the trunk IDs of bank 2 kept as they were."},
        {"ID step", "silent,cmd=TG A Q0", "TG A Q0", 1, true,
         "The list tags of banks 1\u201310 read; the trunk IDs of bank 2 kept as they were."},
        {"tag loop", "silent,cmd=TG A Q0,nth=2", "TG A Q0", 2, true,
         "The list tags of banks 1\u201310 read; the trunk IDs the scanner holds in bank 2 kept "
         "as they were."},
    };
    int next = 0;
    for (const auto& c : cases) {
        for (int k = 0; k < 2; ++k, ++next) {
            const Line& line = kLines[next % std::size(kLines)];
            SCOPED_TRACE(std::string(c.what) + " " + sim::model_name(line.model).toStdString() +
                         " at " + std::to_string(line.baud));
            start(line.model, true, line.baud);
            cfg().delay1 = line.delay1;
            cfg().textra = 1;
            fill_scanner_bank(1);
            old_tables();
            const auto list_tags = state().list_tags;
            choose_bank(1);
            ui_.prompts.clear();
            server().add_fault(*sim::Fault::parse(QLatin1String(c.fault)));
            const QString named = unanswered_text(QLatin1String(c.opening));
            ui_.expect_message(trunkmsg::comm_timeout() + QStringLiteral("\r\n") + named);
            double shown_at = -1;
            sim_clock_.on_events = [&] {
                if (shown_at < 0 && !ui_.prompts.empty()) shown_at = clock().now();
            };
            EXPECT_FALSE(read({DataKind::TrunkIds}));
            EXPECT_TRUE(ui_.script_done());
            ASSERT_EQ(ui_.prompts.size(), 1u);
            EXPECT_EQ(ui_.prompts[0].title, QStringLiteral("Error"));
            // The time from the query to the message; the query went twice.
            double asked_at = -1;
            int seen = 0;
            for (const sim::Received& r : server().received())
                if (r.command == c.opening && ++seen == c.nth) asked_at = r.time;
            EXPECT_EQ(seen, c.nth + 1);
            ASSERT_GE(asked_at, 0);
            ASSERT_GE(shown_at, 0);
            const double silence = silence_limit();
            EXPECT_GE(shown_at - asked_at, silence - 0.02);
            EXPECT_LE(shown_at - asked_at, silence + 1.0);
            // The window is usable again and says why the read ended.
            const TransferControls& ctl = engine().controls();
            EXPECT_FALSE(engine().unloaded());
            EXPECT_TRUE(ctl.options_enabled);
            EXPECT_FALSE(ctl.running);
            EXPECT_EQ(ctl.status,
                      trunkmsg::comm_timeout() + u' ' + named + u' ' + QString::fromUtf8(c.kept))
                << ctl.status.toStdString();
            // The entries with an ID keep theirs; after the ID step those
            // without one are read (empty), before it they are untouched.
            const bool polled = c.nth == 2;
            for (int slot = 0; slot < 100; ++slot)
                EXPECT_EQ(state().trunk_id_table[1][slot],
                          slot >= 30 && polled ? IdEntry{} : old_entry(1, slot))
                    << slot;
            if (c.list_tags_read)
                EXPECT_EQ(state().list_tags[1][1], QStringLiteral("DISPATCH"));
            else
                EXPECT_EQ(state().list_tags, list_tags);
            TearDown();
            SetUp();
        }
    }
}

// The scanner's trunk ID side as text, the placeholders of an empty tag
// ("--", "-") taken as the empty tag they stand for.
QStringList scanner_ids(sim::Scanner& scanner) {
    QStringList out;
    const auto& banks = scanner.feature_state<sim::TrunkMemory>().banks;
    for (int b = 0; b < 10; ++b) {
        for (int l = 0; l < 10; ++l) {
            const QByteArray& tag = banks[b].list_tags[l];
            out << QStringLiteral("%1 %2 list tag %3")
                       .arg(b)
                       .arg(l)
                       .arg(QString::fromLatin1(tag == "-" ? QByteArray() : tag));
            for (int d = 0; d < 10; ++d) {
                const sim::TrunkEntry& e = banks[b].entries[l][d];
                out << QStringLiteral("%1 %2%3 %4 %5 %6 %7")
                           .arg(b)
                           .arg(l)
                           .arg(d)
                           .arg(QString::fromLatin1(e.id),
                                QString::fromLatin1(e.tag == "--" ? QByteArray() : e.tag))
                           .arg(e.beep)
                           .arg(e.record);
            }
        }
    }
    return out;
}

// Read, then sent back with `delid` 1: one reply of each kind refused in the
// read changes nothing on the scanner, and the IDs of its EDACS SCT bank
// (bank J), which no read takes, survive. The table held what the scanner
// holds before the read (an earlier read), as a user's table does.
TEST_F(IdFaultTest, ARoundTripWithLostRepliesChangesNothingOnTheScanner) {
    for (sim::Model model : {sim::Model::BC250D, sim::Model::BC785D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model);
        cfg().textra = 1;
        cfg().delid = 1;
        fill_scanner_bank(1);
        ASSERT_EQ(scanner().trunk_types[9], 9);
        const QStringList before = scanner_ids(scanner());
        ASSERT_TRUE(before.contains(QStringLiteral("9 01 09-101 TALK 90 0 1")));
        for (auto& bank : state().trunk_id_table)
            for (auto& entry : bank) entry = {};
        ASSERT_TRUE(read({DataKind::TrunkIds}));

        // The 13th display is that of B A8: bank A holds five IDs, B A2 is not
        // asked for.
        // Each refused, and refused again when it is asked once more.
        for (const char* fault : {"err,cmd=TG B A2,times=2", "err,cmd=TA I B A4,times=2",
                                  "err,cmd=BA I B A6,times=2", "err,cmd=LCD,nth=13,times=2"})
            server().add_fault(*sim::Fault::parse(QLatin1String(fault)));
        ui_.expect_message(sim::in_785_family(model)
                               ? QStringLiteral("bank 2 entries 1-2, 1-4, 1-6, 1-8;")
                               : QStringLiteral("bank 2 entries 1-2, 1-4, 1-6;"));
        ASSERT_TRUE(read({DataKind::TrunkIds}));
        server().clear_faults();
        ASSERT_TRUE(send({DataKind::TrunkIds}));
        const QStringList sent = kind_commands();
        EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^TG J .. 0$"))).isEmpty());
        EXPECT_TRUE(sent.contains(QStringLiteral("TG A C5 0")));
        EXPECT_EQ(scanner_ids(scanner()), before);
        EXPECT_TRUE(ui_.script_done());
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace kyv
