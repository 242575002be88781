// A scanner that answers late, or loses a reply, in every kind of the
// transfer window: the channel read and upload, Delete Bank, the trunk ID,
// trunk bank settings and search range reads and uploads, on both families
// at 4800 and 19200 baud.
//
// - Replies late by up to 0.9 s (every reply, every one from the third
//   command on, or only the second "SI" of the identification) are all
//   within the watchdog's second: the transfer ends as it does with a prompt
//   scanner, with the same commands and the same result in the tables or
//   in the scanner, no value taken from another command's reply, and no
//   time-out.
// - One reply lost, at every position of a kind: the command goes once
//   more (a key of a menu walk: the walk is keyed again), and the transfer
//   ends as with a prompt scanner.
// - Silence that falls inside a menu walk of a read: no key goes out after
//   the first one left unanswered (the walk's leave key, keyed again), and
//   the message names the menu the scanner may be left in.
// - A reply lost in one kind of a chain lets the next ticked kind run; a
//   kind that ends on silence names the kinds that did not run.
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "keypad/searchranges.h"
#include "link/conversation.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "sim/keypad.h"
#include "sim/trunkstate.h"
#include "support/channels.h"
#include "trunk_fixture.h"
#include "trunklink/menuwalk.h"
#include "trunklink/trunkmessages.h"

namespace kyv {
namespace {

using Tables = test::TrunkTables;

// What a transfer is, for the table.
struct TransferKind {
    const char* name;
    enum class Op { Read, Send, Delete } op;
    DataKind kind;
    int bank;  // the bank of "Single Bank:" (-1: all banks, or a channel range)
};
using Op = TransferKind::Op;
void PrintTo(const TransferKind& k, std::ostream* os) {
    *os << k.name;
}

const TransferKind kKinds[] = {
    {"ChannelRead", Op::Read, DataKind::Frequencies, -1},
    {"ChannelUpload", Op::Send, DataKind::Frequencies, -1},
    {"DeleteBank", Op::Delete, DataKind::Frequencies, 2},
    {"TrunkIdRead", Op::Read, DataKind::TrunkIds, 1},
    {"TrunkIdUpload", Op::Send, DataKind::TrunkIds, 1},
    // Bank 3 holds a fleet map (Motorola Type 1), bank 5 base configurations
    // (Motorola Type 2 UHF).
    {"SettingsReadFleetMap", Op::Read, DataKind::TrunkBankSettings, 2},
    {"SettingsReadBandPlan", Op::Read, DataKind::TrunkBankSettings, 4},
    {"SettingsUploadFleetMap", Op::Send, DataKind::TrunkBankSettings, 2},
    {"SettingsUploadBandPlan", Op::Send, DataKind::TrunkBankSettings, 4},
    {"SearchRead", Op::Read, DataKind::SearchEvents, -1},
    {"SearchUpload", Op::Send, DataKind::SearchEvents, -1},
};

// The channel range of the channel kinds: the end of bank 2 (empty in the
// sample) and the start of bank 3, whose first slot the upload selects with
// "MA".
constexpr int kFirstChannel = 199;
constexpr int kLastChannel = 202;

// The scanner's memory as text, for comparing what uploads leave in it: a
// line per channel, bank and search bank part, each led by its place
// ("channel 201: ", "bank 3: ", "search bank 2: ").
QStringList scanner_memory(sim::Scanner& s) {
    QStringList out;
    for (int n = 1; n <= 1000; ++n) {
        const sim::Channel& c = s.channel(n);
        if (c.empty() && c.tag.isEmpty()) continue;
        out << QStringLiteral("channel %1: %2 %3 %4 %5%6%7%8%9 %10 %11 %12")
                   .arg(n)
                   .arg(QString::fromLatin1(c.freq), QString::fromLatin1(c.tag))
                   .arg(c.trunk)
                   .arg(c.delay)
                   .arg(c.record)
                   .arg(c.beep)
                   .arg(c.lockout)
                   .arg(c.atten)
                   .arg(c.tone)
                   .arg(c.mode)
                   .arg(c.step);
    }
    for (int b = 0; b < 10; ++b) {
        const QString bank = QStringLiteral("bank %1: ").arg(b + 1);
        out << bank + QStringLiteral("type %1").arg(s.trunk_types[b]);
        for (const sim::BaseConfig& c : s.base_configs[b])
            out << bank + QString::fromLatin1(c.freq + ' ' + c.step + ' ' + c.offset);
        const sim::TrunkBank& t = s.feature_state<sim::TrunkMemory>().banks[b];
        for (int l = 0; l < 10; ++l) {
            out << bank + QString::fromLatin1(t.list_tags[l]);
            for (const sim::TrunkEntry& e : t.entries[l])
                out << bank + QStringLiteral("%1 %2 %3%4")
                                  .arg(QString::fromLatin1(e.id), QString::fromLatin1(e.tag))
                                  .arg(e.beep)
                                  .arg(e.record);
        }
        const sim::TrunkBankSettings& st = t.settings;
        out << bank +
                   QStringLiteral("%1%2%3%4%5%6 %7 %8 %9 ")
                       .arg(st.status)
                       .arg(st.end_code)
                       .arg(st.activity)
                       .arg(st.record)
                       .arg(st.emergency)
                       .arg(st.decimal)
                       .arg(st.icall)
                       .arg(st.delay)
                       .arg(st.control) +
                   QString::fromLatin1(QList<QByteArray>(st.fleet.begin(), st.fleet.end()).join(','));
    }
    int r = 0;
    for (const sim::SearchBank& b : s.feature_state<sim::SearchBanks>().banks)
        out << QStringLiteral("search bank %1: ").arg(++r) +
                   QString::fromLatin1(b.lower + ' ' + b.upper + ' ' + b.tag) +
                   QStringLiteral(" %1 %2").arg(b.mode).arg(b.step);
    return out;
}

// The places ("channel 201", "bank 3", "search bank 2") a message of a send
// names: by number, and by the bank letter of the commands it quotes.
QStringList places_named(const QString& message) {
    QStringList out;
    const auto add = [&](const QString& place) {
        if (!out.contains(place)) out << place;
    };
    const auto letter = [](const QString& l) { return QString::number(l.at(0).unicode() - 'A' + 1); };
    auto it = QRegularExpression(QStringLiteral("\\b(search bank|bank|channel) (\\d+)")).globalMatch(message);
    while (it.hasNext()) {
        const auto m = it.next();
        add(m.captured(1) + u' ' + m.captured(2));
    }
    it = QRegularExpression(QStringLiteral("\"(TR|TBN|TCF|TCN|FB|TG|TA L|TA I|BAN I|BAF I) ?([A-J])"))
             .globalMatch(message);
    while (it.hasNext()) add(QStringLiteral("bank ") + letter(it.next().captured(2)));
    it = QRegularExpression(QStringLiteral("\"(LL[0-9]* |LU[0-9]* |TA S )([A-J])")).globalMatch(message);
    while (it.hasNext()) add(QStringLiteral("search bank ") + letter(it.next().captured(2)));
    it = QRegularExpression(QStringLiteral("\"PM([0-9]{3})")).globalMatch(message);
    while (it.hasNext()) add(QStringLiteral("channel ") + QString::number(it.next().captured(1).toInt()));
    return out;
}

// How a transfer ended.
struct Outcome {
    bool ended_well = false;     // the window closed (Delete Bank: it ended quietly)
    QStringList commands;        // from the identification of the click on
    QStringList messages;        // every message box
    QString status;              // the status line at the end
    Tables tables;               // the trunk and search tables
    decltype(State::memdata) memdata;
    std::array<i16, 11> priority{};
    QStringList scanner;  // the scanner's memory
    double longest_reply = 0;  // from a command's arrival to its reply's end
    // Every value a read may change, "where=value", before the click and at
    // the end.
    QStringList before, values;
};

// Every value a read may change, "where=value": the trunk and search
// tables, the channels of the range and the priority channels.
QStringList read_values() {
    const State& s = state();
    QStringList out;
    for (int b = 0; b < 10; ++b) {
        for (int slot = 0; slot < 100; ++slot)
            for (int f = 0; f < 4; ++f)
                out << QStringLiteral("id %1 %2 %3=").arg(b).arg(slot).arg(f) +
                           s.trunk_id_table[b][slot][f];
        for (int l = 0; l < 10; ++l)
            out << QStringLiteral("list %1 %2=").arg(b).arg(l) + s.list_tags[b][l];
        for (int i = 0; i < 10; ++i)
            out << QStringLiteral("settings %1 %2=").arg(b).arg(i) + s.trunk_bank_settings[b][i];
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 8; ++i)
                out << QStringLiteral("fleet %1 %2 %3=").arg(b).arg(c).arg(i) +
                           s.fleetmap_table[b][c][i];
        out << QStringLiteral("priority %1=%2").arg(b).arg(s.priority_channel[b]);
    }
    for (int r = 0; r < 10; ++r)
        for (int f = 0; f < 5; ++f)
            out << QStringLiteral("search %1 %2=").arg(r).arg(f) + s.sd_table[r][f];
    for (int n = 199; n <= 202; ++n) {
        const ChannelPosition pos = channel_position(n);
        for (int f = fld::kFreq; f < kFieldCount; ++f)
            out << QStringLiteral("channel %1 %2=").arg(n).arg(f) + s.memdata[pos.bank][pos.slot][f];
    }
    return out;
}

// How a message names each value of `read_values` that a read could not
// read: a pattern for each, in the same order.
QStringList read_value_names() {
    const auto bank = [](int b) { return QStringLiteral("\\bbank %1 ").arg(b + 1); };
    const char* const settings[] = {"Control Channel", "(Status Bit|ID Format)", "End Code",
                                    "item 3",          "Icall",                  "Delay",
                                    "Record",          "(Fleetmap|fleet map block)",
                                    "Activity ID",     "Emergency ALT"};
    const char* const base_items[] = {"frequency", "step", "offset"};
    QStringList out;
    for (int b = 0; b < 10; ++b) {
        for (int slot = 0; slot < 100; ++slot) {
            const QString place = QRegularExpression::escape(trunkmsg::entry_place(100 * b + slot));
            for (int f = 0; f < 4; ++f)
                out << bank(b) + QStringLiteral("entr(y|ies) ([0-9]+-[0-9]+, )*") + place +
                           QStringLiteral("(,|;)|\\bbanks? ([0-9]+, )*%1 \\(the trunk type")
                               .arg(b + 1);
        }
        for (int l = 0; l < 10; ++l)
            out << bank(b) + QStringLiteral("lists? ([0-9]+, )*%1(,|;)").arg(l + 1);
        for (int i = 0; i < 10; ++i)
            out << bank(b) + QStringLiteral("[^;]*") + QLatin1String(settings[i]);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 8; ++i)
                out << bank(b) + QStringLiteral("[^;]*(fleet map block %1|base %2 %3)")
                                     .arg(i)
                                     .arg(c + 1)
                                     .arg(QLatin1String(base_items[std::min(i, 2)]));
        out << bank(b) + QStringLiteral("priority channel");
    }
    const char* const search[] = {"lower limit", "upper limit", "mode", "step", "tag"};
    for (int r = 0; r < 10; ++r)
        for (int f = 0; f < 5; ++f)
            out << QStringLiteral("\\bsearch bank %1 [^;]*%2").arg(r + 1).arg(QLatin1String(search[f]));
    for (int n = 199; n <= 202; ++n) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) {
            const ChannelField& cf = channel_field(f);
            const bool own_reply = cf.read_command && cf.read_state != ChannelRead::Frequency;
            out << QStringLiteral("\\bchannel %1 (the channel").arg(n) +
                       (own_reply ? QStringLiteral("|[^;]*") + QLatin1String(cf.caption) : QString()) +
                       u')';
        }
    }
    return out;
}

class SlowScannerTest : public test::TrunkSimTest {
  protected:
    // The delay bar's value for the transfers that follow (0: the default).
    int delay1 = 0;
    // The tables an upload sends and a read starts from, and the scanner's
    // sample memory.
    void set_up(const TransferKind& k) {
        State& s = state();
        cfg().textra = 1;
        cfg().delid = 0;
        cfg().expert = 1;
        cfg().synctagst = 0;
        if (delay1 > 0) cfg().delay1 = static_cast<i16>(delay1);
        for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
        // Channels 199..202: used but 200, with codes every model takes (a
        // tone only on FM and NFM).
        for (int n = kFirstChannel; n <= kLastChannel; ++n) {
            const ChannelPosition pos = channel_position(n);
            auto& c = s.memdata[pos.bank][pos.slot];
            c = test::channel_of(
                {{fld::kFreq, n == 200 ? QStringLiteral("0000.0000")
                                       : QStringLiteral("0460.%1").arg(n, 4, 10, QChar(u'0'))}});
            c[fld::kTag] = QStringLiteral("SLOW %1").arg(n);
            c[fld::kDelay] = QStringLiteral("2");
            c[fld::kMode] = QString::number(n % 4);
            c[fld::kStep] = QStringLiteral("3");
            const bool takes_tone = n % 4 == 0 || n % 4 == 3;
            c[fld::kPlDpl] = takes_tone ? QString::number(n % 40) : QStringLiteral("0");
            c[fld::kBeep] = QString::number(n % 2);
            c[fld::kTrunk] = n == 201 ? QStringLiteral("1") : QStringLiteral("0");
        }
        // Trunk IDs of bank 2: three entries to send.
        for (auto& entry : s.trunk_id_table[1]) entry = {};
        s.trunk_id_table[1][1] = {"002101", "FIRST", "1", "1", ""};
        s.trunk_id_table[1][2] = {"002102", "", "0", "0", ""};
        s.trunk_id_table[1][20] = {"002120", "THIRD", "0", "1", ""};
        for (int l = 0; l < 10; ++l) s.list_tags[1][l] = QStringLiteral("SLOW LIST %1").arg(l);
        // Settings, a fleet map and base configurations to send.
        for (int b = 0; b < 10; ++b)
            s.trunk_bank_settings[b] = {"2", "1", "0", "", "1", "2", "1", "", "0", "1"};
        s.fleetmap_table[2][0] = {"04", "04", "04", "04", "04", "04", "12", "12"};
        s.fleetmap_table[4][0] = {"0406.0000", "012.50", "380", "", "", "", "", ""};
        s.fleetmap_table[4][1] = {"0450.0000", "025.00", "400", "", "", "", "", ""};
        s.fleetmap_table[4][2] = {"0000.0000", "", "", "", "", "", "", ""};
        for (int r = 0; r < 10; ++r)
            s.sd_table[r] = {QStringLiteral("01%1.0000").arg(30 + r), QStringLiteral("01%1.0000").arg(40 + r),
                             QString::number(1 + r % 5), QStringLiteral("1"),
                             QStringLiteral("SLOW %1").arg(r)};
        if (k.op == Op::Delete || k.bank >= 0)
            choose_bank(k.bank);
        else if (k.kind == DataKind::Frequencies)
            choose_bank(-1);  // the channel range is set at the click
        else
            choose_all();
    }

    // Runs kind `k` against a scanner of `model` at `baud` holding its
    // sample memory; `faults` are switched on as the transfer is clicked
    // (they count the commands from its identification on).
    Outcome run_kind(const TransferKind& k, sim::Model model, int baud,
                     const std::function<void(sim::PtyServer&)>& faults = {}) {
        start(model, true, baud);
        set_up(k);
        Outcome out;
        // What earlier runs said is theirs.
        ui_.prompts.clear();
        ui_.answer_all_messages(Answer::Ok);
        at_click = [&] {
            if (k.kind == DataKind::Frequencies && k.op != Op::Delete && k.bank < 0) {
                engine().choose_range(2);
                engine().set_range_text(0, QString::number(kFirstChannel));
                engine().set_range_text(1, QString::number(kLastChannel));
            }
            server().clear_log();
            out.before = read_values();
            if (faults) faults(server());
        };
        run_limit = 900;
        if (k.op == Op::Delete) {
            window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Read);
            open(*window);
            engine().choose_range(1);
            engine().choose_bank(k.bank);
            at_click();
            window->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
            out.ended_well = !engine().stopped() && !engine().controls().running;
        } else {
            out.ended_well = k.op == Op::Read ? read({k.kind}) : send({k.kind});
        }
        for (const sim::Received& r : server().received())
            if (r.replied >= 0) out.longest_reply = std::max(out.longest_reply, r.replied - r.time);
        out.commands = commands();
        out.messages = ui_.messages();
        out.status = engine().controls().status;
        out.tables = Tables::now();
        out.memdata = state().memdata;
        std::copy(state().priority_channel.begin(), state().priority_channel.end(),
                  out.priority.begin());
        out.scanner = scanner_memory(scanner());
        out.values = read_values();
        TearDown();
        SetUp();
        return out;
    }

    // `got` ended as `want` did: the same commands, nothing said, the same
    // result.
    static void expect_same(const Outcome& got, const Outcome& want) {
        EXPECT_TRUE(got.ended_well);
        EXPECT_EQ(got.messages, want.messages);
        EXPECT_EQ(got.commands, want.commands);
        EXPECT_TRUE(got.tables == want.tables);
        EXPECT_TRUE(got.memdata == want.memdata);
        EXPECT_EQ(got.priority, want.priority);
        EXPECT_EQ(got.scanner, want.scanner);
    }
};

std::string kind_name(const testing::TestParamInfo<TransferKind>& info) {
    return info.param.name;
}

class SlowScannerTable : public SlowScannerTest, public testing::WithParamInterface<TransferKind> {};

// Late replies, within the watchdog's second, on both families at 4800 and
// 19200 baud: every reply late, every one from the third command on, or
// only the second "SI". The transfer ends as with a prompt scanner.
TEST_P(SlowScannerTable, LateRepliesWithinTheWatchdogChangeNothing) {
    const TransferKind& k = GetParam();
    const struct {
        const char* name;
        const char* fault;  // with the seconds late
    } patterns[] = {
        {"every reply", "late,seconds=%1"},
        {"from the third command", "late,nth=3,seconds=%1"},
        {"the second SI", "late,cmd=SI,nth=2,times=1,seconds=%1"},
    };
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        for (const int baud : {4800, 19200}) {
            SCOPED_TRACE(sim::model_name(model).toStdString() + " at " + std::to_string(baud));
            const Outcome prompt = run_kind(k, model, baud);
            ASSERT_TRUE(prompt.ended_well) << prompt.status.toStdString();
            ASSERT_EQ(prompt.messages, QStringList()) << prompt.messages.join(u'|').toStdString();
            for (const double late : {0.3, 0.6, 0.9}) {
                for (const auto& p : patterns) {
                    SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(late) + " s late");
                    const auto fault =
                        sim::Fault::parse(QString::fromLatin1(p.fault).arg(late));
                    ASSERT_TRUE(fault);
                    const Outcome slow =
                        run_kind(k, model, baud, [&](sim::PtyServer& s) { s.add_fault(*fault); });
                    expect_same(slow, prompt);
                    // Replies were that late.
                    EXPECT_GT(slow.longest_reply, late);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SlowScannerTable, testing::ValuesIn(kKinds), kind_name);

// One reply lost, at every position of a kind (on one line of a family and
// speed each kind, the kinds taking turns, the trunk ID kinds on the family
// with the record walk): the command goes once more (a query of a paced
// poll once its wait is over), a channel's is taken again from its first
// command after the wake-up, a key is followed by the display and a menu
// walk whose key it was is keyed again from its leave key; the transfer
// ends as with a prompt scanner, nothing said. The positions are
// shared out among a few tests of each kind, every eighth to each.
constexpr int kSlices = 8;
struct LostReply {
    TransferKind kind;
    int slice;  // the positions p with p % kSlices == slice
};
void PrintTo(const LostReply& l, std::ostream* os) {
    *os << l.kind.name << " " << l.slice;
}
std::vector<LostReply> lost_replies() {
    std::vector<LostReply> out;
    for (const TransferKind& k : kKinds)
        for (int slice = 0; slice < kSlices; ++slice) out.push_back({k, slice});
    return out;
}
std::string lost_reply_name(const testing::TestParamInfo<LostReply>& info) {
    return std::string(info.param.kind.name) + "_" + std::to_string(info.param.slice);
}

class LostReplyTable : public SlowScannerTest, public testing::WithParamInterface<LostReply> {};

TEST_P(LostReplyTable, IsAskedForAgainAtEveryPosition) {
    const TransferKind& k = GetParam().kind;
    const auto index = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const TransferKind& x) { return QByteArray(x.name) == k.name; }) -
                       std::begin(kKinds);
    // The trunk ID kinds on the BC796D, whose record walk they key.
    const sim::Model model = index % 2 || k.kind == DataKind::TrunkIds ? sim::Model::BC796D
                                                                         : sim::Model::BC250D;
    const int baud = index / 2 % 2 ? 4800 : 19200;
    SCOPED_TRACE(sim::model_name(model).toStdString() + " at " + std::to_string(baud));
    const Outcome prompt = run_kind(k, model, baud);
    ASSERT_TRUE(prompt.ended_well);
    for (qsizetype at = GetParam().slice; at < prompt.commands.size(); at += kSlices) {
        const QString& lost = prompt.commands[at];
        SCOPED_TRACE(QStringLiteral("reply %1 lost: %2").arg(at).arg(lost).toStdString());
        const Outcome got = run_kind(k, model, baud, [&](sim::PtyServer& s) {
            sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
            f.nth = static_cast<int>(at) + 1;
            f.times = 1;
            s.add_fault(f);
        });
        EXPECT_TRUE(got.ended_well) << got.status.toStdString();
        EXPECT_EQ(got.messages, prompt.messages);
        EXPECT_TRUE(got.tables == prompt.tables);
        EXPECT_TRUE(got.memdata == prompt.memdata);
        EXPECT_EQ(got.priority, prompt.priority);
        EXPECT_EQ(got.scanner, prompt.scanner);
        // Up to the lost reply as with a prompt scanner.
        ASSERT_GT(got.commands.size(), at + 1);
        EXPECT_EQ(got.commands.mid(0, at + 1), prompt.commands.mid(0, at + 1));
        // A query of the ID read's paced polls is asked for once more when
        // its wait is over, the others of the poll going on meanwhile.
        const bool polled = k.op == Op::Read && k.kind == DataKind::TrunkIds &&
                            lost != QLatin1String(kListTagOpening) &&
                            lost != QLatin1String(kIdOpening) &&
                            (lost.startsWith(QLatin1String("TA L ")) ||
                             lost.startsWith(QLatin1String("TG ")) ||
                             lost.startsWith(QLatin1String("TA I ")) ||
                             lost.startsWith(QLatin1String("BA I ")));
        if (polled) {
            QStringList rest = got.commands;
            rest.removeAt(rest.lastIndexOf(lost));
            EXPECT_EQ(rest.join(u'|').toStdString(), prompt.commands.join(u'|').toStdString());
            continue;
        }
        // Else the command again; a channel's: the wake-up, then the channel
        // from its first command; a key: the display, then (a walk's key) the
        // walk from its leave key; and the end as with a prompt scanner.
        const QString again = got.commands[at + 1];
        EXPECT_TRUE(again == lost || again.isEmpty() || again == QLatin1String("LCD"))
            << again.toStdString();
        // A key is never pressed twice: the display is asked for after it;
        // outside a menu walk the transfer then goes on as it would have,
        // inside one the walk is keyed again from its leave key.
        if (is_key_command(lost)) {
            EXPECT_EQ(again, QLatin1String("LCD"));
            const QString leave = QLatin1String(sim::in_785_family(model) ? "KEY09" : "KEY07");
            QStringList outside = prompt.commands;
            outside.insert(at + 1, QStringLiteral("LCD"));
            EXPECT_TRUE(got.commands == outside ||
                        (got.commands.size() > at + 2 && got.commands[at + 2] == leave))
                << got.commands.mid(at, 4).join(u'|').toStdString();
        }
        // (A limit asked for again after a lost reply makes the next limit
        // be asked twice: the line the first may still owe could stand in
        // for its reply. The end is that of a prompt scanner all the same.)
        const qsizetype tail = std::min<qsizetype>(prompt.commands.size() - at - 1, 24);
        EXPECT_EQ(got.commands.mid(got.commands.size() - tail).join(u'|').toStdString(),
                  prompt.commands.mid(prompt.commands.size() - tail).join(u'|').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostReplyTable, testing::ValuesIn(lost_replies()),
                         lost_reply_name);

// Lines that are not the reply of the command waited for, in every read
// kind: an "ERR" line after every reply (with replies 0.3 s late and
// without), a second line of the reply's form after every "LL", "LU" and
// key (whose reply is "OK"), and "ERR" as the reply of one command at
// positions through the kind. Every value is the one a prompt scanner gives,
// or it keeps what it held and the read names what it did not read; no
// value is taken from another command's reply, and the read ends well.
class StrayLineTable : public SlowScannerTest, public testing::WithParamInterface<TransferKind> {};

TEST_P(StrayLineTable, EveryValueIsRightOrKeptAndNamed) {
    const TransferKind& k = GetParam();
    const auto index = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const TransferKind& x) { return QByteArray(x.name) == k.name; }) -
                       std::begin(kKinds);
    const sim::Model model = index % 2 ? sim::Model::BC250D : sim::Model::BC796D;
    const int baud = index / 2 % 2 ? 19200 : 4800;
    SCOPED_TRACE(sim::model_name(model).toStdString() + " at " + std::to_string(baud));
    const Outcome prompt = run_kind(k, model, baud);
    ASSERT_TRUE(prompt.ended_well);
    ASSERT_EQ(prompt.messages, QStringList());
    const std::vector<QStringList> patterns = test::stray_line_faults(prompt.commands.size(), 10);
    for (const QStringList& faults : patterns) {
        SCOPED_TRACE(faults.join(u' ').toStdString());
        const Outcome got = run_kind(k, model, baud, [&](sim::PtyServer& s) {
            for (const QString& f : faults) s.add_fault(*sim::Fault::parse(f));
        });
        EXPECT_TRUE(got.ended_well) << got.status.toStdString();
        test::expect_right_or_named(got.messages, got.values, got.before, prompt.values,
                                    read_value_names());
    }
}

std::vector<TransferKind> read_kinds() {
    std::vector<TransferKind> out;
    for (const TransferKind& k : kKinds)
        if (k.op == Op::Read) out.push_back(k);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Reads, StrayLineTable, testing::ValuesIn(read_kinds()), kind_name);

// A send whose command or menu-walk key the scanner refuses twice (it does
// nothing there), at positions through each send kind on both families: the
// send ends, its message names what it could not send (a command, or the
// setting whose walk it could not key), and the scanner's memory differs
// from a prompt run's only in the places that message names; a send that
// left everything as a prompt run does names nothing.
class RefusedSendTable : public SlowScannerTest, public testing::WithParamInterface<TransferKind> {};

TEST_P(RefusedSendTable, NamesWhatItCouldNotSend) {
    const TransferKind& k = GetParam();
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        const Outcome prompt = run_kind(k, model, 19200);
        ASSERT_TRUE(prompt.ended_well);
        ASSERT_EQ(prompt.messages, QStringList());
        const qsizetype n = prompt.commands.size();
        constexpr int kPositions = 14;
        for (int j = 0; j < kPositions; ++j) {
            const qsizetype at = 2 + (n - 2) * j / kPositions;
            const QString refused = prompt.commands[at];
            // The command's place among those beginning with its text.
            int nth = 0;
            for (qsizetype i = 0; i <= at; ++i) nth += prompt.commands[i].startsWith(refused);
            SCOPED_TRACE(QStringLiteral("\"%1\" (command %2) refused twice").arg(refused).arg(at).toStdString());
            const Outcome got = run_kind(k, model, 19200, [&](sim::PtyServer& s) {
                auto f = sim::Fault::parse(QStringLiteral("refuse,times=2,nth=%1").arg(nth));
                ASSERT_TRUE(f);
                f->prefix = refused.toLatin1();
                s.add_fault(*f);
            });
            EXPECT_TRUE(got.ended_well) << got.status.toStdString();
            EXPECT_LE(got.messages.size(), 1) << got.messages.join(u'|').toStdString();
            const QString message = got.messages.value(0);
            if (!message.isEmpty()) {
                EXPECT_TRUE(message.contains(QLatin1String(
                    "not sent (the scanner did not take these commands): ")))
                    << message.toStdString();
            }
            const QStringList named = places_named(message);
            const auto check = [&](const QStringList& lines, const QStringList& other) {
                for (const QString& line : lines) {
                    if (other.contains(line)) continue;
                    const QString place = line.left(line.indexOf(u':'));
                    EXPECT_TRUE(named.contains(place))
                        << place.toStdString() << " differs from a prompt run's, and \""
                        << message.toStdString() << "\" does not name it";
                }
            };
            check(got.scanner, prompt.scanner);
            check(prompt.scanner, got.scanner);
        }
    }
}

std::vector<TransferKind> send_kinds() {
    std::vector<TransferKind> out;
    for (const TransferKind& k : kKinds)
        if (k.op == Op::Send) out.push_back(k);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Sends, RefusedSendTable, testing::ValuesIn(send_kinds()), kind_name);

// Silence that falls inside a menu walk of a read: the key left
// unanswered is not pressed again; the display is asked for (twice), and
// when that is unanswered too, nothing more goes out. The read ends within
// the key's second, the silence limit and a second with the time-out, which
// names the key and the menu the scanner may be left in, and the ticked
// kinds that did not run.
TEST_F(SlowScannerTest, SilenceInsideAMenuWalkNamesTheMenu) {
    const struct {
        const char* what;
        sim::Model model;
        std::vector<DataKind> kinds;
        int bank;
        // Where the silence begins among the commands of the read: at the
        // first of `key`, or `before` commands before the first of it.
        const char* key;
        int before;
        const char* menu;
        const char* not_run;
        // What the read says it has read and kept.
        const char* summary = nullptr;
    } cases[] = {
        {"settings walk", sim::Model::BC250D, {DataKind::TrunkBankSettings, DataKind::SearchEvents},
         2, "KEY02 2", 0, kTrunkSettingsMenu, "Not read: Search Events.",
         "The trunk bank settings of bank 3 kept as they were."},
        {"band plan walk", sim::Model::BC796D, {DataKind::TrunkBankSettings}, 4, "LCD2", 1,
         kTrunkSettingsMenu, nullptr, "The trunk bank settings of bank 5 kept as they were."},
        {"search bank walk", sim::Model::BC796D, {DataKind::SearchEvents}, -1, "KEY09H", 0,
         kSearchBankMenu, nullptr, "Search banks 1\u201310 kept as they were."},
        {"record walk", sim::Model::BC785D, {DataKind::TrunkIds, DataKind::TrunkBankSettings}, 1,
         "KEY03", 0, kTrunkIdMenu, "Not read: Trunk Bank Settings.",
         "The list tags of banks 1\u201310 read; the trunk IDs the scanner holds in bank 2 kept "
         "as they were."},
    };
    for (const auto& c : cases) {
        for (const int baud : {4800, 19200}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(baud));
            const TransferKind kind{c.what, Op::Read, c.kinds.front(), c.bank};
            // The read of a scanner that answers: where the silence falls.
            at_click = [] {};
            start(c.model, true, baud);
            set_up(kind);
            ASSERT_TRUE(read(c.kinds));
            const QStringList whole = commands();
            const qsizetype target = whole.indexOf(QLatin1String(c.key)) - c.before;
            ASSERT_GE(target, 2);
            TearDown();
            SetUp();

            start(c.model, true, baud);
            set_up(kind);
            at_click = [&] {
                // Counted from the click on: the key and every command after
                // it go unanswered.
                sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                f.nth = static_cast<int>(target) + 1;
                server().add_fault(f);
            };
            double ended_at = -1;
            sim_clock_.on_events = [&] {
                if (ended_at < 0 && window && engine().stopped()) ended_at = clock().now();
            };
            const QString& key = whole[target];
            QStringList details = {QStringLiteral("No reply to \"%1\", nor to the display asked "
                                                  "for after it.")
                                       .arg(key),
                                   QStringLiteral("The scanner may be left inside %1.")
                                       .arg(QLatin1String(c.menu))};
            if (c.summary) details << QString::fromUtf8(c.summary);
            if (c.not_run) details << QLatin1String(c.not_run);
            ui_.expect_message(comm_timeout_text() + QStringLiteral("\r\n") +
                               details.join(QStringLiteral("\r\n")));
            run_limit = 600;
            EXPECT_FALSE(read(c.kinds));
            EXPECT_TRUE(ui_.script_done());
            // The key left unanswered is not pressed again; the display is
            // asked for, and nothing after it.
            const QStringList sent = commands();
            EXPECT_EQ(sent.mid(0, target + 1), whole.mid(0, target + 1));
            EXPECT_EQ(sent.mid(target + 1), QStringList({"LCD", "LCD"}));
            ASSERT_GE(ended_at, 0);
            EXPECT_LE(ended_at - sims_[0]->received()[target].time,
                      kReplyWatchdog + silence_limit() + 1.0);
            EXPECT_EQ(engine().controls().status, comm_timeout_text() + u' ' + details.join(u' '))
                << engine().controls().status.toStdString();
            EXPECT_FALSE(engine().unloaded());
            EXPECT_TRUE(engine().controls().options_enabled);
            TearDown();
            SetUp();
        }
    }
}

// A whole bank read from a scanner whose every reply comes 0.3 s late, with
// the delay bar at its least and at its default: the second "SI" of the
// identification and every channel reply are taken for their own commands,
// so the bank comes back as a prompt scanner gives it, with no channel left
// empty or half read.
TEST_F(SlowScannerTest, AWholeBankReadsRightWithEveryReplyLate) {
    const TransferKind bank3{"SingleBank", Op::Read, DataKind::Frequencies, 2};
    const auto fault = sim::Fault::parse(QStringLiteral("late,seconds=0.3"));
    ASSERT_TRUE(fault);
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        for (const int delay : {25, 100}) {
            SCOPED_TRACE(sim::model_name(model).toStdString() + ", delay " + std::to_string(delay));
            delay1 = delay;
            const Outcome prompt = run_kind(bank3, model, 19200);
            ASSERT_TRUE(prompt.ended_well) << prompt.status.toStdString();
            int used = 0;
            for (int slot = 1; slot <= 100; ++slot)
                used += val(prompt.memdata[2][slot][fld::kFreq]) != 0;
            ASSERT_GT(used, 10);  // the sample holds channels in bank 3
            const Outcome slow =
                run_kind(bank3, model, 19200, [&](sim::PtyServer& s) { s.add_fault(*fault); });
            expect_same(slow, prompt);
            EXPECT_GT(slow.longest_reply, 0.3);
        }
    }
}

// The chain of ticked kinds: one reply lost in the trunk bank settings read
// (the fleet map's last block) is asked for again, and the search read that
// follows runs to its end.
TEST_F(SlowScannerTest, ALostReplyLetsTheChainGoOn) {
    for (const sim::Model model : {sim::Model::BC296D, sim::Model::BC785D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model);
        set_up({"chain", Op::Read, DataKind::TrunkBankSettings, 2});
        server().silent_on("FB C 7", 1);
        EXPECT_TRUE(read({DataKind::TrunkBankSettings, DataKind::SearchEvents}));
        EXPECT_EQ(commands().count(QStringLiteral("FB C 7")), 2);
        EXPECT_FALSE(commands().filter(QStringLiteral("KEY09H")).isEmpty());
        EXPECT_EQ(ui_.messages(), QStringList());
        EXPECT_EQ(state().fleetmap_table[2][0][7], QStringLiteral("12"));
        EXPECT_EQ(state().sd_table[1][rng::kTag], QStringLiteral("2M HAM"));
        TearDown();
        SetUp();
    }
}

// An upload whose scanner falls silent in its first kind ends with the
// time-out at the channel's tenth, which names the command, the channel it
// may have left incomplete and the ticked kinds that were not sent.
TEST_F(SlowScannerTest, ASilentScannerNamesTheKindsNotSent) {
    start(sim::Model::BC796D);
    // Bank 3, whose first channel the table holds.
    set_up({"chain", Op::Send, DataKind::Frequencies, 2});
    at_click = [&] { server().silent_on("PM2"); };
    const QString message = comm_timeout_text() + QStringLiteral("\r\n") +
                            QStringLiteral("No reply to \"PM201T04600201\": the tenth time-out "
                                           "of channel 201.") +
                            QStringLiteral("\r\n") + incomplete_channel_text(201) +
                            QStringLiteral("\r\nChannels 202") + QChar(0x2013) +
                            QStringLiteral("300 not sent, the scanner keeps its own.") +
                            QStringLiteral("\r\nNot sent: Trunk Bank Settings, Search Events.");
    ui_.expect_message(message);
    EXPECT_FALSE(send({DataKind::Frequencies, DataKind::TrunkBankSettings, DataKind::SearchEvents}));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(commands().filter(QStringLiteral("TBN")).isEmpty());
    EXPECT_TRUE(commands().filter(QStringLiteral("LL")).isEmpty());
}

}  // namespace
}  // namespace kyv
