// The transfer window's opening read (the bank tags and the trunk types of
// the ten banks) against the simulated scanner on the test clock: at every
// line speed of each model, with replies that come late or in pieces.
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "link/transfer_sim_fixture.h"
#include "platform/timer.h"
#include "sim/faults.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

const char* const kSampleTags[] = {"POLICE", "FIRE",   "EMS", "AIR",   "MARINE",
                                   "RAIL",   "HAM 2M", "PMR", "TRUNK", "MISC"};
const QString kOld = QStringLiteral("old");

// Faults of the simulated scanner, in their text form.
using Faults = std::vector<const char*>;

class OpeningReadTest : public test::TransferSimTest {
  protected:
    void TearDown() override {
        window.reset();
        TransferSimTest::TearDown();
    }

    // A scanner of `model` with its sample memory on a line of `baud` (the
    // program's setting too), `faults` switched on; the tables the opening
    // read writes hold "old". The scanner of the case before is taken again
    // when it is of the same model.
    void start(sim::Model model, int baud, const Faults& faults = {}) {
        window.reset();
        reset_transfer_form();
        cfg().baud = baud;
        if (sims_.empty() || sims_[0]->scanner().model() != model) {
            sim_clock_.remove_servers();
            sims_.clear();
            add_scanner(model, 1, baud);
            server().scanner().fill_sample();
        }
        sim::PtyServer& s = server();
        ASSERT_TRUE(s.set_baud(baud));
        s.clear_faults();
        for (const char* text : faults) {
            const auto f = sim::Fault::parse(QLatin1String(text));
            ASSERT_TRUE(f) << text;
            s.add_fault(*f);
        }
        State& st = state();
        for (int b = 0; b < 10; ++b) {
            st.scanner_bank_tags[b] = kOld;
            st.trunk_type[b] = kOld;
            transfer_form().scanner_trunk_type[b] = kOld;
        }
    }

    // Opens the window in `mode` and lets its opening read run; false when
    // the options did not become usable. The scanner's log then holds what
    // the opening read sent.
    bool open_window(Mode mode) {
        window = std::make_unique<TransferEngine>(mode);
        TransferEngine& e = *window;
        e.load();
        server().clear_log();
        e.activate();
        const bool done = run_until(
            [&] {
                return e.controls().options_enabled && !e.opening();
            },
            30);
        run_for(0.5);  // whatever is still on its way comes in
        return done;
    }
    TransferEngine& engine() { return *window; }

    // The scanner's tag and type of bank `b`, as the opening read stores them.
    static QString right_tag(int b) { return QLatin1String(kSampleTags[b]); }
    static QString right_type(int b) { return QString::number(b); }

    // The transfer window's engine, without its widgets.
    std::unique_ptr<TransferEngine> window;
};

// The plain poll's commands: the opening queries, then one per tick.
QStringList plain_poll(const QString& key, bool tags) {
    QStringList out = {key + u'A'};
    if (tags) out << key + u'B';
    for (char c = 'A'; c <= 'J'; ++c) out << key + QLatin1Char(c);
    return out;
}

// The opening read of each model at each of its speeds, on time, with a
// reply of each poll late, with every reply late and with every reply in
// pieces: the same tags and types every time. Read mode takes the types into
// the table as well; send mode reads the types alone and keeps the table's.
TEST_F(OpeningReadTest, ReadsTheSameAtEverySpeedAndWithLateReplies) {
    const Faults on_time = {};
    const Faults middle_late = {"late,cmd=TA B E,times=1,seconds=0.25",
                                "late,cmd=TB D,times=1,seconds=0.25"};
    const Faults last_late = {"late,cmd=TA B J,times=1,seconds=0.25",
                              "late,cmd=TB J,times=1,seconds=0.25"};
    const Faults all_late = {"late,cmd=T,seconds=0.12"};
    const Faults in_pieces = {"split,cmd=T,pieces=3,seconds=0.02"};
    const struct {
        const char* what;
        const Faults& faults;
        std::vector<sim::Model> models;
        std::vector<Mode> modes;
        int only_baud = 0;  // 0: every speed of the model
    } cases[] = {
        // a model of each family, at each of its speeds
        {"on time", on_time, {sim::Model::BC296D, sim::Model::BC796D}, {Mode::Read}},
        {"one late", middle_late, {sim::Model::BC296D, sim::Model::BC796D}, {Mode::Read}},
        {"last late", last_late, {sim::Model::BC296D, sim::Model::BC796D}, {Mode::Read}},
        {"all late", all_late, {sim::Model::BC296D, sim::Model::BC796D}, {Mode::Read, Mode::Send}},
        {"in pieces", in_pieces, {sim::Model::BC296D, sim::Model::BC796D}, {Mode::Read}},
        // the other models on their slowest line
        {"all late",
         all_late,
         {sim::Model::BC250D, sim::Model::BC785D, sim::Model::UBC3300},
         {Mode::Read},
         4800},
    };
    for (const auto& c : cases) {
        for (sim::Model model : c.models) {
            for (int baud : sim::model_speeds(model)) {
                if (baud == 38400 || (c.only_baud && baud != c.only_baud)) continue;
                for (Mode mode : c.modes) {
                    SCOPED_TRACE(sim::model_name(model).toStdString() + " at " +
                                 std::to_string(baud) + ", " + c.what +
                                 (mode == Mode::Read ? ", read" : ", send"));
                    start(model, baud, c.faults);
                    ASSERT_TRUE(open_window(mode));
                    const State& s = state();
                    const bool read = mode == Mode::Read;
                    for (int b = 0; b < 10; ++b) {
                        EXPECT_EQ(transfer_form().scanner_trunk_type[b], right_type(b)) << b;
                        EXPECT_EQ(s.scanner_bank_tags[b], read ? right_tag(b) : kOld) << b;
                        EXPECT_EQ(s.trunk_type[b], read ? right_type(b) : kOld) << b;
                    }
                    if (read) {
                        EXPECT_EQ(s.tags_read, 1);
                        EXPECT_EQ(engine().controls().combo_items.value(9),
                                  QStringLiteral("10 / 901 - 1000 / MISC"));
                    }
                    EXPECT_EQ(engine().controls().status, QStringLiteral("Trunk type read Ok"));
                    // The plain poll's queries: no "K", no second round.
                    const QStringList want = read ? plain_poll(QStringLiteral("TA B "), true) +
                                                        plain_poll(QStringLiteral("TB "), false)
                                                  : plain_poll(QStringLiteral("TB "), false);
                    EXPECT_EQ(commands(), want);
                }
            }
        }
    }
}

// With a prompt scanner on a fast line the ticks never hold: each query of
// the poll goes out one tick (delay1) after the one before, as in the plain
// poll.
TEST_F(OpeningReadTest, APromptScannerKeepsThePollsRhythm) {
    for (int baud : {19200, 57600}) {
        SCOPED_TRACE(baud);
        start(sim::Model::BC296D, baud);
        ASSERT_TRUE(open_window(Mode::Read));
        const auto received = server().received();
        ASSERT_EQ(received.size(), 23u);
        // The ticks' queries: 2..11 of the tags, 13..22 of the types (each
        // of the same length as the one before it).
        for (int first : {3, 14})
            for (int i = first; i < first + 9; ++i)
                EXPECT_NEAR(received[i].time - received[i - 1].time, 0.025, 1e-6) << i;
    }
}

// The opening read keeps its tick from one poll to the next: every query,
// the trunk types' first ("TB A" after "TA B J") too, goes out at least
// `delay1` after the query before it, and no later than the tick after the
// reply to that one has come, at delay1 25 and 100.
TEST_F(OpeningReadTest, EveryQueryKeepsTheTickAfterTheOneBefore) {
    for (const int delay : {25, 100}) {
        SCOPED_TRACE(delay);
        start(sim::Model::BC296D, 19200);
        cfg().delay1 = static_cast<i16>(delay);
        ASSERT_TRUE(open_window(Mode::Read));
        const auto received = server().received();
        ASSERT_EQ(received.size(), 23u);
        ASSERT_EQ(received[11].command, QByteArray("TA B J"));
        ASSERT_EQ(received[12].command, QByteArray("TB A"));
        const double tick = delay / 1000.0;
        for (std::size_t i = 1; i < received.size(); ++i) {
            SCOPED_TRACE(received[i].command.toStdString());
            // The times are those of each command's end on the line: a
            // shorter command ends sooner after it went out.
            const double shorter = line_time(
                static_cast<int>(received[i - 1].command.size() - received[i].command.size()));
            const double gap = received[i].time - received[i - 1].time;
            EXPECT_GE(gap, tick - shorter - 1e-6);
            const double due = std::max(received[i - 1].time + tick, received[i - 1].replied);
            EXPECT_LE(received[i].time, due + 0.01);
        }
    }
}

// A reply late or lost, or none at all: the query goes once more, and a
// bank whose query goes unanswered also then keeps its value and is named.
// No bank ever gets another bank's value.
TEST_F(OpeningReadTest, AReplyTooLateNeverGivesABankAnotherBanksValue) {
    constexpr int kAllRight = -1;
    const struct {
        const char* fault;
        int baud;
        int old_bank;  // the one bank left old (its tag or type), or kAllRight
    } cases[] = {
        {"silent,cmd=TB F,times=1", 9600, kAllRight},
        {"silent,cmd=TA B H", 4800, 7},
        {"silent,cmd=TB C", 19200, 2},
        {"late,cmd=TB E,times=1,seconds=0.6", 19200, kAllRight},
        {"late,cmd=TB J,times=1,seconds=0.6", 19200, kAllRight},
        {"late,cmd=TB E,times=1,seconds=2", 19200, kAllRight},
        {"late,cmd=TB J,times=1,seconds=2", 19200, kAllRight},
        // later than the query sent again waits: kept, and named
        {"late,cmd=TB E,times=1,seconds=3", 4800, 4},
        {"late,cmd=TA B C,times=2,seconds=2", 19200, kAllRight},
    };
    ui_.answer_all_messages(Answer::Ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " at " + std::to_string(c.baud));
        ui_.prompts.clear();
        start(sim::Model::BC250D, c.baud, {c.fault});
        ASSERT_TRUE(open_window(Mode::Read));
        const State& s = state();
        const bool in_tags = QByteArray(c.fault).contains("cmd=TA B");
        if (c.old_bank == kAllRight) {
            EXPECT_EQ(engine().controls().status, QStringLiteral("Trunk type read Ok"));
            EXPECT_EQ(ui_.messages(), QStringList());
        } else {
            EXPECT_EQ(ui_.messages(),
                      QStringList{QStringLiteral("Bank tags and trunk types not read: bank %1 %2; "
                                                 "their old values are kept.")
                                      .arg(c.old_bank + 1)
                                      .arg(in_tags ? QStringLiteral("tag")
                                                   : QStringLiteral("trunk type"))});
        }
        for (int b = 0; b < 10; ++b) {
            const bool kept = b == c.old_bank;
            EXPECT_EQ(s.scanner_bank_tags[b], kept && in_tags ? kOld : right_tag(b)) << b;
            EXPECT_EQ(s.trunk_type[b], kept && !in_tags ? kOld : right_type(b)) << b;
            EXPECT_EQ(transfer_form().scanner_trunk_type[b], kept && !in_tags ? kOld : right_type(b))
                << b;
        }
    }
}

// The opening read of both families under replies 0.3, 0.6 and 0.9 s late,
// a stray "ERR" after every 7th reply and after every reply, a reply lost at
// places through it, and a scanner that falls silent: every bank tag and
// trunk type is the one a prompt scanner gives, or keeps its old value and
// is named (a message, or the status line of a scanner that never
// answered); the options are usable at the end.
TEST_F(OpeningReadTest, EveryValueIsRightOrKeptAndNamed) {
    std::vector<QString> faults = {
        "late,cmd=T,seconds=0.3",
        "late,cmd=T,seconds=0.6",
        "late,cmd=T,seconds=0.9",
        "stray,cmd=T,every=7,bytes=ERR,seconds=0.05",
        "stray,cmd=T,bytes=ERR,seconds=0.05",
    };
    for (int nth : {1, 2, 6, 12, 13, 18, 23}) faults.push_back(QStringLiteral("silent,cmd=T,nth=%1,times=1").arg(nth));
    for (int nth : {1, 5, 15}) faults.push_back(QStringLiteral("silent,cmd=T,nth=%1").arg(nth));
    ui_.answer_all_messages(Answer::Ok);
    const struct {
        sim::Model model;
        int baud;
    } lines[] = {{sim::Model::BC250D, 4800}, {sim::Model::BC796D, 19200}};
    for (const auto& line : lines) {
        for (const QString& fault : faults) {
            SCOPED_TRACE(sim::model_name(line.model).toStdString() + " at " +
                         std::to_string(line.baud) + ", " + fault.toStdString());
            ui_.prompts.clear();
            const QByteArray text = fault.toLatin1();
            start(line.model, line.baud, {text.constData()});
            ASSERT_TRUE(open_window(Mode::Read));
            const State& s = state();
            QStringList said = ui_.messages();
            said << engine().controls().status;
            const auto named = [&](int b, const char* what) {
                const QRegularExpression bank(QStringLiteral("\\bbank %1 [^;]*%2").arg(b + 1).arg(QLatin1String(what)));
                for (const QString& t : said)
                    if (bank.match(t).hasMatch() || t.contains(QLatin1String("no reply")) ||
                        (QByteArray(what) == "trunk type" &&
                         t.contains(QLatin1String("Trunk types not read"))))
                        return true;
                return false;
            };
            for (int b = 0; b < 10; ++b) {
                const QString& tag = s.scanner_bank_tags[b];
                EXPECT_TRUE(tag == right_tag(b) || (tag == kOld && named(b, "tag")))
                    << b << ": " << tag.toStdString() << " | " << said.join(u'|').toStdString();
                const QString& type = s.trunk_type[b];
                EXPECT_TRUE(type == right_type(b) || (type == kOld && named(b, "trunk type")))
                    << b << ": " << type.toStdString() << " | " << said.join(u'|').toStdString();
            }
            EXPECT_TRUE(engine().controls().options_enabled);
        }
    }
}

}  // namespace
}  // namespace kyv
