// STOP in every kind of the trunk and search transfer, and the round trip of
// all of them for each scanner family, through the transfer window.
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <map>

#include "memory/memfile.h"
#include "memory/memimage.h"
#include "sim/faults.h"
#include "support/channels.h"
#include "trunk_fixture.h"
#include "trunklink/trunkmenus.h"
#include "trunklink/trunkmessages.h"

namespace kyv {
namespace {

using Tables = test::TrunkTables;

class StopTest : public test::TrunkSimTest {
  protected:
    // How many commands the scanner has received that begin with `prefix`.
    int count_of(const char* prefix) const {
        int n = 0;
        for (const QByteArray& cmd : sims_[0]->commands()) n += cmd.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// STOP, while nothing is open on the scanner, ends the running kind within
// one wait: nothing is sent after it, nothing follows it, and the tables
// stay as they were when it was pressed. "Read Data" or "Send Data" clicked
// again at once does nothing while the stopped kind has not yet unwound from
// its pause.
TEST_F(StopTest, StopEndsEachKind) {
    const struct {
        sim::Model model;
        bool reading;
        DataKind kind;
        const char* trigger;  // STOP once the scanner has seen this command
        bool scripted;        // the kind waits in a pause (not a poll)
    } cases[] = {
        {sim::Model::BC250D, true, DataKind::TrunkIds, "TA L C A", false},
        {sim::Model::BC250D, true, DataKind::TrunkIds, "TG D A0", false},
        {sim::Model::BC785D, true, DataKind::TrunkIds, "BA I C A2", true},
        {sim::Model::BC250D, false, DataKind::TrunkIds, "TA L B C -", true},
        {sim::Model::BC796D, false, DataKind::TrunkIds, "TG B A5 0", true},
        {sim::Model::BC250D, true, DataKind::TrunkBankSettings, "TBN C", true},
        {sim::Model::BC785D, true, DataKind::TrunkBankSettings, "FB C 3", true},
        {sim::Model::BC785D, false, DataKind::TrunkBankSettings, "TBND", true},
        {sim::Model::UBC3300, true, DataKind::SearchEvents, "LU C", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + (c.reading ? " read" : " send"));
        start(c.model);
        cfg().textra = 1;
        for (int b = 0; b < 10; ++b)
            state().trunk_type[b] = QString::number(scanner().trunk_types[b]);
        for (auto& bank : state().list_tags)
            for (QString& t : bank) t = QStringLiteral("-");
        std::optional<Tables> at_stop;
        tables_at_stop = [&] { at_stop = Tables::now(); };
        stop_when([&] { return server().commands().contains(QByteArray(c.trigger)); }, c.scripted);
        run_limit = 120;
        EXPECT_FALSE(c.reading ? read({c.kind}) : send({c.kind}));
        run_for(3);
        ASSERT_TRUE(at_stop);
        EXPECT_LE(server().commands().size(), stopped_at + 1);
        EXPECT_TRUE(Tables::now() == *at_stop);
        EXPECT_FALSE(scanner().menu.open());
        EXPECT_FALSE(engine().unloaded());
        EXPECT_TRUE(engine().controls().options_enabled);
        TearDown();
        SetUp();
    }
}

// STOP inside a menu walk lets the walk finish with its leave key, and STOP
// in an upload lets the bank (or trunk ID entry) in progress finish up to its
// closing command; then nothing more is sent, the scanner's menu is closed
// and the tables are as they were when STOP was pressed.
TEST_F(StopTest, StopWaitsForTheWalkOrBankInProgress) {
    const struct {
        const char* what;
        sim::Model model;
        bool reading;
        DataKind kind;
        const char* trigger;  // STOP once the scanner has seen it `nth` times
        int nth;
        QStringList rest;  // what still follows (the last command alone when
                           // `whole_bank`)
        bool whole_bank = false;
    } cases[] = {
        {"setting read, inside the walk",
         sim::Model::BC250D,
         true,
         DataKind::TrunkBankSettings,
         "KEY02 9",
         1,
         {"LCD3", "KEY07"}},
        {"setting read, between walks",
         sim::Model::BC250D,
         true,
         DataKind::TrunkBankSettings,
         "KEY07",
         2,
         {}},
        {"setting read, inside a scrolled walk",
         sim::Model::BC785D,
         true,
         DataKind::TrunkBankSettings,
         "KEY07",
         1,
         {"KEY07", "KEY04", "LCD3", "KEY09"}},
        {"setting read, between walks",
         sim::Model::BC785D,
         true,
         DataKind::TrunkBankSettings,
         "KEY09",
         2,
         {}},
        {"band plan walk",
         sim::Model::BC296D,
         true,
         DataKind::TrunkBankSettings,
         "KEY04",
         1,
         {"KEY07"},
         true},
        {"search bank read",
         sim::Model::UBC3300,
         true,
         DataKind::SearchEvents,
         "KEY02 3",
         1,
         {"LCD", "KEY07"}},
        // A search range upload sends the range in progress whole: its
        // mode and step walks and its limits again.
        {"search bank write",
         sim::Model::BC785D,
         false,
         DataKind::SearchEvents,
         "KEY09H",
         1,
         {"LU01400000 A"},
         true},
        {"search range upload",
         sim::Model::BC250D,
         false,
         DataKind::SearchEvents,
         "TA S B ",
         1,
         {"LU B"},
         true},
        {"record read of a trunk ID",
         sim::Model::BC785D,
         true,
         DataKind::TrunkIds,
         "KEY03",
         1,
         {"KEY02 1", "KEY04", "KEY02 3", "LCD", "KEY09"}},
        // STOP comes in the pause after the beep alert (the ID and tag writes
        // wait for their replies without handling events): the entry's record
        // walk still follows.
        {"trunk ID entry upload",
         sim::Model::BC796D,
         false,
         DataKind::TrunkIds,
         "TG B A1 ",
         1,
         {"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 2", "KEY02 3", "KEY02 1", "KEY03",
          "KEY02 1", "KEY04", "KEY02 3", "KEY02 1", "KEY09"}},
        {"bank settings upload",
         sim::Model::BC250D,
         false,
         DataKind::TrunkBankSettings,
         "TBN C",
         1,
         {"KEY07"},
         true},
        {"bank settings upload",
         sim::Model::BC785D,
         false,
         DataKind::TrunkBankSettings,
         "TBN D",
         1,
         {"MA001"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + sim::model_name(c.model).toStdString());
        start(c.model);
        State& s = state();
        cfg().textra = 1;
        for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
        // What an upload sends: a bank of every setting, a search bank, one ID.
        for (int b = 0; b < 10; ++b)
            s.trunk_bank_settings[b] = {"1", "1", "0", "", "1", "2", "1", "", "0", "1"};
        s.fleetmap_table[2][0] = {"04", "04", "04", "04", "04", "04", "12", "12"};
        s.sd_table[0] = {"0130.0000", "0140.0000", "2", "4", "AIR"};
        choose_bank(1);
        s.trunk_id_table[1][1] = {"012345", "TALK", "1", "1", ""};
        if (c.kind == DataKind::TrunkBankSettings || !c.reading) choose_all();
        if (c.kind == DataKind::TrunkIds) choose_bank(1);

        std::optional<Tables> at_stop;
        tables_at_stop = [&] { at_stop = Tables::now(); };
        stop_when([&] { return server().commands().count(QByteArray(c.trigger)) >= c.nth; }, false);
        if (c.kind == DataKind::TrunkIds && !c.reading)
            stop_when([&] { return received_starting(c.trigger); }, false);
        run_limit = 120;
        EXPECT_FALSE(c.reading ? read({c.kind}) : send({c.kind}));
        run_for(3);
        ASSERT_TRUE(at_stop);
        const QStringList rest = commands().mid(stopped_at);
        if (c.whole_bank) {
            ASSERT_FALSE(rest.isEmpty());
            EXPECT_EQ(rest.last(), c.rest.last()) << rest.join(u'|').toStdString();
            // Nothing of the next bank or range.
            EXPECT_TRUE(rest.filter(QStringLiteral("TBN ")).isEmpty())
                << rest.join(u'|').toStdString();
            EXPECT_LE(rest.filter(QRegularExpression(QStringLiteral("^LL"))).size(), 2)
                << rest.join(u'|').toStdString();
        } else {
            EXPECT_EQ(rest, c.rest);
        }
        EXPECT_FALSE(scanner().menu.open());
        EXPECT_TRUE(Tables::now() == *at_stop);
        EXPECT_FALSE(engine().unloaded());
        EXPECT_TRUE(engine().controls().options_enabled);
        TearDown();
        SetUp();
    }
}

// STOP in a bank settings upload at 4800 baud (the default key pause of
// 400 ms: the bank in progress takes many seconds to finish) and in a trunk
// ID entry: until the scanner is free the options and the Send button are
// disabled and the status line says what is being finished; then they are
// enabled, the status names what was finished, and Send starts anew.
TEST_F(StopTest, SendWaitsDisabledForTheBankInProgress) {
    const struct {
        DataKind kind;
        const char* trigger;
        const char* finishing;
        const char* finished;  // what was sent and what the scanner keeps
    } cases[] = {
        {DataKind::TrunkBankSettings, "TBN C", "bank 3",
         "the trunk bank settings of banks 1\u20133 sent; the trunk bank settings of banks "
         "4\u201310 not sent, the scanner keeps its own"},
        {DataKind::TrunkIds, "TG B A3 ", "bank 2 entry 1-3",
         "the list tags of bank 2 and the trunk IDs up to bank 2 entry 1-3 sent; the trunk IDs "
         "from bank 2 entry 1-4 not sent, the scanner keeps its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finishing);
        start(sim::Model::BC796D, true, 4800);
        cfg().delay3 = 400;
        cfg().textra = 1;
        State& s = state();
        sendable_bank_settings();
        s.trunk_id_table[1][3] = {"012345", "TALK", "1", "1", ""};
        if (c.kind == DataKind::TrunkIds)
            choose_bank(1);
        else
            choose_all();
        QPushButton* send_button = nullptr;
        QWidget* options = nullptr;
        double stopped = -1, free = -1, last_command = -1;
        qsizetype seen = 0;
        QStringList while_finishing;
        stopped_at = -1;
        stop_when([&] { return received_starting(c.trigger); }, false);
        const auto stop_hook = sim_clock_.on_events;
        sim_clock_.on_events = [&] {
            stop_hook();
            if (!window || stopped_at < 0) return;
            if (stopped < 0) {
                send_button = window->findChild<QPushButton*>(QStringLiteral("Command20"));
                options = window->findChild<QWidget*>(QStringLiteral("Frame3D6"));
                stopped = clock().now();
            }
            if (server().commands().size() != seen) {
                seen = server().commands().size();
                last_command = clock().now();
            }
            if (free >= 0) return;
            if (send_button->isEnabled()) {
                free = clock().now();
                // Idle again: Escape closes the window.
                EXPECT_FALSE(engine().controls().running);
                return;
            }
            EXPECT_FALSE(options->isEnabled());
            // Still busy: Escape presses STOP rather than closing the window.
            EXPECT_TRUE(engine().controls().running);
            if (while_finishing.isEmpty() || while_finishing.last() != engine().controls().status)
                while_finishing << engine().controls().status;
        };
        EXPECT_FALSE(send({c.kind}));
        run_for(30);
        ASSERT_GE(stopped, 0);
        ASSERT_GE(free, 0);
        // The scanner was busy until then: the last commands (on their way on
        // the slow line when the options came back) came at once.
        EXPECT_LT(last_command - free, 0.1);
        const QString finishing =
            QStringLiteral("STOP: finishing ") + c.finishing + QStringLiteral(", please wait..");
        EXPECT_TRUE(while_finishing.contains(finishing))
            << while_finishing.join(u'|').toStdString();
        // The bank takes its time to finish, and nothing of the next follows.
        if (c.kind == DataKind::TrunkBankSettings) {
            EXPECT_GT(free - stopped, 5.0);
            EXPECT_FALSE(server().commands().contains("TBN D"));
        }
        EXPECT_EQ(engine().controls().status, QStringLiteral("Stopped after ") + c.finishing +
                                                  QStringLiteral(": ") + QString::fromUtf8(c.finished))
            << engine().controls().status.toStdString();
        EXPECT_TRUE(options->isEnabled());
        EXPECT_TRUE(send_button->isEnabled());
        EXPECT_FALSE(scanner().menu.open());
        // Send now starts anew.
        sim_clock_.on_events = nullptr;
        const qsizetype before = server().commands().size();
        send_button->click();
        EXPECT_GT(server().commands().size(), before);
        engine().stop();
        run_for(30);
        TearDown();
        SetUp();
    }
}

// The last command of `commands` that begins with `prefix`.
QString last_starting(const QStringList& commands, const char* prefix) {
    for (qsizetype i = commands.size() - 1; i >= 0; --i)
        if (commands[i].startsWith(QLatin1String(prefix))) return commands[i];
    return {};
}

// Bank and list of a command "TA L C B" or "TG C B7", as numbers from 0.
int bank_of(const QString& command, int at) {
    return command.at(at).unicode() - 'A';
}

// What STOP says of the ID step of an all-banks read of the sample memory
// (five IDs in each bank, bank J an EDACS SCT bank, which is not read).
const QString kListTags =
    QStringLiteral("the list tags of banks 1") + QChar(0x2013) + QStringLiteral("10");
const QString kEmptiedNote = QStringLiteral(
    "The ID read has emptied the 855 entries of banks 1, 2, 3, 4, 5, 6, 7, 8, 9 that hold no ID "
    "on the scanner.");

// STOP in every kind says at once what it is finishing, and at the end what
// it has finished, in so many words: no progress text stays in the status
// line. In a channel read with the longest delay the replies of the channel
// being finished are not shown either. STOP before the first part of a step
// is done names that part ("Stopped before ...").
TEST_F(StopTest, StopSaysWhatItFinishesInEveryKind) {
    const struct {
        const char* what;
        sim::Model model;
        bool reading;
        DataKind kind;
        const char* trigger;  // STOP once the scanner has seen this command
        const char* finishing;
        // What was finished, from the commands the scanner received.
        std::function<QString(const QStringList&)> finished;
        int delay1 = 25;
        bool before = false;  // nothing of the step was done: "Stopped before"
    } cases[] = {
        // A channel read names what it read and what it kept.
        {"channel read", sim::Model::BC250D, true, DataKind::Frequencies, "MA003", "channel 3",
         [](const QStringList&) {
             return test::read_stopped_text(1, 3, 1000).mid(QStringLiteral("Stopped after ").size());
         }},
        {"channel read, longest delay", sim::Model::BC785D, true, DataKind::Frequencies, "MA002",
         "channel 2",
         [](const QStringList&) {
             return test::read_stopped_text(1, 2, 1000).mid(QStringLiteral("Stopped after ").size());
         },
         250},
        {"channel upload", sim::Model::BC796D, false, DataKind::Frequencies, "PM003T01553000",
         "channel 3",
         [](const QStringList&) {
             return QStringLiteral("channel 3: channels 1") + QChar(0x2013) +
                    QStringLiteral("3 sent; channels 4") + QChar(0x2013) +
                    QStringLiteral("1000 not sent, the scanner keeps its own");
         }},
        // The list tags and IDs are stored once all have come.
        {"list-tag poll", sim::Model::BC250D, true, DataKind::TrunkIds, "TA L C A",
         "the list tag read",
         [](const QStringList& c) {
             const QString q = last_starting(c, "TA L ");
             return QStringLiteral("list tag query %1: ").arg(10 * bank_of(q, 5) + bank_of(q, 7)) +
                    kListTags + QStringLiteral(" and the trunk IDs of banks 1") + QChar(0x2013) +
                    QStringLiteral("10 kept as they were");
         }},
        {"ID poll", sim::Model::BC250D, true, DataKind::TrunkIds, "TG D A0", "the ID read",
         [](const QStringList& c) {
             const QString q = last_starting(c, "TG ");
             return QStringLiteral("ID query %1: ")
                        .arg(100 * bank_of(q, 3) + 10 * bank_of(q, 5) + q.at(6).digitValue()) +
                    kListTags + QStringLiteral(" read; the trunk IDs of banks 1") + QChar(0x2013) +
                    QStringLiteral("10 kept as they were");
         }},
        // The ID step has emptied the entries without an ID: STOP says so.
        // The entry whose beep alert was asked for as STOP came is read
        // whole: its reply was on its way.
        {"ID tag loop", sim::Model::BC250D, true, DataKind::TrunkIds, "BA I C A2",
         "the ID tag read",
         [](const QStringList&) {
             return QStringLiteral("bank 3 entry 1-2: ") + kListTags +
                    QStringLiteral(" and the trunk IDs up to bank 3 entry 1-2 read; the trunk IDs "
                                   "after bank 3 entry 1-2 kept as they were. ") +
                    kEmptiedNote;
         }},
        {"list tag upload", sim::Model::BC250D, false, DataKind::TrunkIds, "TA L B C -",
         "the list tag upload",
         [](const QStringList&) {
             return QStringLiteral("bank 2 list tag 3: the list tags up to bank 2 list tag 3 "
                                   "sent; the list tags after bank 2 list tag 3 and the trunk IDs "
                                   "of bank 2 not sent, the scanner keeps its own");
         }},
        {"ID upload", sim::Model::BC796D, false, DataKind::TrunkIds, "TG B A1 012345",
         "bank 2 entry 1-1",
         [](const QStringList&) {
             return QStringLiteral("bank 2 entry 1-1: the list tags of bank 2 and the trunk IDs up "
                                   "to bank 2 entry 1-1 sent; the trunk IDs from bank 2 entry 1-2 "
                                   "not sent, the scanner keeps its own");
         }},
        // A bank's settings are read whole: the one STOP came in is kept.
        {"bank settings read", sim::Model::BC250D, true, DataKind::TrunkBankSettings, "TBN C",
         "the trunk bank settings read",
         [](const QStringList&) {
             return QStringLiteral("bank 2: the trunk bank settings of banks 1") + QChar(0x2013) +
                    QStringLiteral("2 read; the trunk bank settings of banks 3") + QChar(0x2013) +
                    QStringLiteral("10 kept as they were");
         }},
        {"bank settings upload", sim::Model::BC785D, false, DataKind::TrunkBankSettings, "TBN C",
         "bank 3",
         [](const QStringList&) {
             return QStringLiteral("bank 3: the trunk bank settings of banks 1") + QChar(0x2013) +
                    QStringLiteral("3 sent; the trunk bank settings of banks 4") + QChar(0x2013) +
                    QStringLiteral("10 not sent, the scanner keeps its own");
         }},
        // A search range read takes each range whole: one stopped among the
        // limits has taken none.
        {"search limits read", sim::Model::UBC3300, true, DataKind::SearchEvents, "LU C",
         "the search range read",
         [](const QStringList&) {
             return QStringLiteral("search bank 1: search banks 1") + QChar(0x2013) +
                    QStringLiteral("10 kept as they were");
         },
         25, true},
        // A search range upload sends each range whole.
        {"search upload", sim::Model::BC250D, false, DataKind::SearchEvents, "TA S B ",
         "search bank 2",
         [](const QStringList&) {
             return QStringLiteral("search bank 2: search banks 1") + QChar(0x2013) +
                    QStringLiteral("2 sent; search banks 3") + QChar(0x2013) +
                    QStringLiteral("10 not sent, the scanner keeps its own");
         }},
        {"first entry of the ID tag loop", sim::Model::BC250D, true, DataKind::TrunkIds,
         "TA I A A1", "the ID tag read",
         [](const QStringList&) {
             return QStringLiteral("bank 1 entry 1-1: ") + kListTags +
                    QStringLiteral(" read; the trunk IDs the scanner holds in banks 1") +
                    QChar(0x2013) + QStringLiteral("10 kept as they were. ") + kEmptiedNote;
         },
         25, true},
        {"first search limit", sim::Model::BC250D, true, DataKind::SearchEvents, "LL A",
         "the search range read",
         [](const QStringList&) {
             return QStringLiteral("search bank 1: search banks 1") + QChar(0x2013) +
                    QStringLiteral("10 kept as they were");
         },
         25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.model);
        State& s = state();
        cfg().delay1 = static_cast<i16>(c.delay1);
        cfg().expert = 1;
        cfg().textra = 0;
        for (int b = 0; b < 10; ++b) {
            s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
            s.trunk_bank_settings[b] = {"1", "1", "0", "", "1", "2", "1", "", "0", "1"};
        }
        for (auto& bank : s.list_tags)
            for (QString& t : bank) t = QStringLiteral("-");
        s.trunk_id_table[1][1] = {"012345", "TALK", "1", "1", ""};
        for (int slot = 1; slot <= 5; ++slot) {
            auto& ch = s.memdata[0][slot];
            ch = test::channel_of(
                {{fld::kFreq, QStringLiteral("0155.%1").arg(slot * 1000, 4, 10, QChar(u'0'))}});
            ch[fld::kTrunk] = QStringLiteral("1");
        }
        if (c.kind == DataKind::TrunkIds && !c.reading)
            choose_bank(1);
        else
            choose_all();
        qsizetype at_stop = -1;
        stop_when([&] { return server().commands().contains(QByteArray(c.trigger)); }, false);
        const auto press = sim_clock_.on_events;
        sim_clock_.on_events = [&] {
            const bool before = stopped_at >= 0;
            const auto shown = static_cast<qsizetype>(statuses.size());
            press();
            if (!before && stopped_at >= 0) at_stop = shown;
        };
        stopped_at = -1;
        run_limit = 120;
        EXPECT_FALSE(c.reading ? read({c.kind}) : send({c.kind}));
        run_for(8);
        ASSERT_GE(at_stop, 0);
        const std::vector<QString> after(statuses.begin() + at_stop, statuses.end());
        const QString finished =
            (c.before ? QStringLiteral("Stopped before ") : QStringLiteral("Stopped after ")) +
            c.finished(commands());
        EXPECT_EQ(after, (std::vector<QString>{QStringLiteral("STOP: finishing ") + c.finishing +
                                                   QStringLiteral(", please wait.."),
                                               finished}));
        EXPECT_EQ(engine().controls().status, finished)
            << engine().controls().status.toStdString() << "\n" << finished.toStdString();
        EXPECT_TRUE(engine().controls().options_enabled);
        EXPECT_FALSE(engine().controls().running);
        EXPECT_FALSE(scanner().menu.open());
        TearDown();
        SetUp();
    }
}

// While a kind runs, Read Data, Send Data and Delete Bank are disabled (a
// click on them would do nothing), and Escape presses STOP.
TEST_F(StopTest, TheOptionsAreLockedWhileEachKindRuns) {
    const struct {
        sim::Model model;
        bool reading;
        DataKind kind;
        const char* at;  // looked at once the scanner has seen this command
    } cases[] = {
        {sim::Model::BC250D, true, DataKind::TrunkIds, "TA L C A"},
        {sim::Model::BC250D, true, DataKind::TrunkIds, "TG D A0"},
        {sim::Model::BC785D, true, DataKind::TrunkIds, "BA I C A2"},
        {sim::Model::BC250D, false, DataKind::TrunkIds, "TA L B C"},
        {sim::Model::BC796D, false, DataKind::TrunkIds, "TG B A5 0"},
        {sim::Model::BC250D, true, DataKind::TrunkBankSettings, "TBN C"},
        {sim::Model::BC785D, false, DataKind::TrunkBankSettings, "TBND"},
        {sim::Model::UBC3300, true, DataKind::SearchEvents, "LU C"},
        {sim::Model::BC250D, false, DataKind::SearchEvents, "TA S B "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.reading ? " read" : " send"));
        start(c.model);
        sendable_bank_settings();
        for (auto& bank : state().list_tags)
            for (QString& t : bank) t = QStringLiteral("-");
        bool looked = false;
        sim_clock_.on_events = [&] {
            if (looked || !window || !received_starting(c.at)) return;
            looked = true;
            const TransferControls& ctl = engine().controls();
            EXPECT_FALSE(ctl.options_enabled);
            EXPECT_FALSE(ctl.delete_enabled);
            EXPECT_TRUE(ctl.running);
            for (const char* button : {"command1", "Command20", "Command3"})
                EXPECT_FALSE(window->findChild<QPushButton*>(QLatin1String(button))->isEnabled())
                    << button;
        };
        run_limit = 120;
        EXPECT_TRUE(c.reading ? read({c.kind}) : send({c.kind}));
        EXPECT_TRUE(looked);
        TearDown();
        SetUp();
    }
}

// The scanner lost while STOP lets the bank in progress finish (4800 baud,
// a bank takes seconds): the bank was cut short, so the status line does not
// say it was finished but that the scanner was lost; the options come back
// and Escape closes the window again.
TEST_F(StopTest, ALossWhileTheBankFinishesIsNotCalledFinished) {
    start(sim::Model::BC796D, true, 4800);
    cfg().delay3 = 400;
    State& s = state();
    for (int b = 0; b < 10; ++b) {
        s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
        s.trunk_bank_settings[b] = {"1", "1", "0", "", "1", "2", "1", "", "0", "1"};
    }
    choose_all();
    stopped_at = -1;
    stop_when([&] { return received_starting("TBN C"); }, false);
    const auto stop_hook = sim_clock_.on_events;
    double stopped = -1;
    QString status_at_loss;
    sim_clock_.on_events = [&] {
        stop_hook();
        if (!window || stopped_at < 0 || !status_at_loss.isEmpty()) return;
        if (stopped < 0) stopped = clock().now();
        if (clock().now() < stopped + 2) return;
        status_at_loss = engine().controls().status;
        server().close_terminal();
    };
    EXPECT_FALSE(send({DataKind::TrunkBankSettings}));
    run_for(10);
    ASSERT_EQ(status_at_loss, QStringLiteral("STOP: finishing bank 3, please wait.."));
    EXPECT_EQ(engine().controls().status, trunkmsg::comm_timeout());
    EXPECT_TRUE(engine().controls().options_enabled);
    EXPECT_FALSE(engine().controls().running);
    EXPECT_FALSE(engine().unloaded());
}

// A read that STOP has ended in its ID step unwinds within one wait: a new
// read starts at once and runs to its end.
TEST_F(StopTest, AStoppedReadLetsANewReadStart) {
    start(sim::Model::BC250D);
    stop_when([&] { return server().commands().contains("TG B A0"); }, false);
    EXPECT_FALSE(read({DataKind::TrunkIds}));
    EXPECT_FALSE(engine().controls().running);
    sim_clock_.on_events = nullptr;
    engine().read_data();
    EXPECT_TRUE(run_until([&] { return engine().unloaded(); }));
    const QStringList sent = commands();
    EXPECT_EQ(sent.count(QStringLiteral("TA L A 0")), 2);
    EXPECT_EQ(sent.count(QStringLiteral("SI")), 4);
}

// Closing the window in the middle of a kind ends it as STOP does, within
// one wait: nothing more is sent and the kind does not run on unseen.
TEST_F(StopTest, ClosingTheWindowEndsTheKind) {
    start(sim::Model::BC250D);
    double closed_at = -1;
    sim_clock_.on_events = [&] {
        if (closed_at >= 0 || !window || !server().commands().contains("TBN C")) return;
        closed_at = clock().now();
        window->unload();
    };
    run_limit = 0.05;
    read({DataKind::TrunkBankSettings});
    ASSERT_GE(closed_at, 0);
    // The click has returned: the kind has unwound.
    const double ended_at = clock().now() - 0.55;  // less the fixture's settling
    EXPECT_LT(ended_at - closed_at, 0.2);
    EXPECT_FALSE(server().commands().contains("TBN D"));
}

// STOP at fifteen places of a channel read (with its closing priority
// channels) and of a trunk bank settings read: what the status line says was
// done is exactly what the read changed. "Stopped after channel 5": channels
// 1..5 hold the scanner's values, the others their old ones; "Stopped after
// the priority channel of bank 3": every channel and the priority channels
// of banks 1..3; "Stopped after bank 4": the settings of banks 1..4;
// "Stopped after the base configurations of bank 6": every bank's settings
// and the base configurations up to bank 6; "Stopped before ...": nothing of
// that step.
TEST_F(StopTest, TheStatusNamesExactlyWhatTheStoppedReadChanged) {
    // The values a read may change, by the part of the read that changes
    // them: ("channel", n), ("priority", bank), ("settings", bank): a bank's
    // settings with its fleet map and base configurations.
    struct Value {
        QString part;
        int number;
        QString text;
    };
    const auto values = [] {
        const State& s = state();
        std::vector<Value> out;
        for (int n = 1; n <= 12; ++n)
            for (const QString& field : test::data_fields(s.memdata[0][n]))
                out.push_back({"channel", n, field});
        for (int b = 0; b < 10; ++b) {
            out.push_back({"priority", b + 1, QString::number(s.priority_channel[b])});
            // A bank's settings, its fleet map and its base configurations
            // are read together.
            for (int i = 0; i < 10; ++i)
                out.push_back({QStringLiteral("settings"), b + 1, s.trunk_bank_settings[b][i]});
            for (const auto& config : s.fleetmap_table[b])
                for (const QString& item : config)
                    out.push_back({QStringLiteral("settings"), b + 1, item});
        }
        return out;
    };
    const auto old_tables = [] {
        State& s = state();
        for (int n = 1; n <= 12; ++n)
            test::put_data_fields(s.memdata[0][n], test::channel_of({}, QStringLiteral("old")));
        for (int b = 0; b < 10; ++b) {
            s.priority_channel[b] = static_cast<i16>(100 * b + 50);
            s.trunk_bank_settings[b].fill(QStringLiteral("old"));
            for (auto& config : s.fleetmap_table[b]) config.fill(QStringLiteral("old"));
        }
    };
    const struct {
        const char* what;
        sim::Model model;
        DataKind kind;
    } reads[] = {
        {"channel read", sim::Model::BC250D, DataKind::Frequencies},
        {"trunk bank settings read", sim::Model::BC796D, DataKind::TrunkBankSettings},
    };
    const QRegularExpression said(
        QStringLiteral("^Stopped (after|before) (channel|the priority channel of bank|bank|the base "
                       "configurations of bank|the fleet map of bank) (\\d+)"));
    for (const auto& r : reads) {
        SCOPED_TRACE(r.what);
        // Set as the read is clicked (the window's opening has commands of
        // its own).
        bool clicked = false;
        const auto prepare = [&] {
            old_tables();
            clicked = false;
            if (r.kind != DataKind::Frequencies) choose_all();
            at_click = [this, &clicked, &r] {
                clicked = true;
                if (r.kind != DataKind::Frequencies) return;
                engine().choose_range(2);
                engine().set_range_text(0, QStringLiteral("1"));
                engine().set_range_text(1, QStringLiteral("12"));
            };
        };
        // The whole read: what each value becomes.
        start(r.model);
        prepare();
        const auto before = values();
        ASSERT_TRUE(read({r.kind}));
        const auto whole = values();
        const qsizetype commands_in_all = commands().size();
        TearDown();
        SetUp();
        for (int k = 1; k <= 15; ++k) {
            const qsizetype at = 2 + (commands_in_all - 3) * k / 16;
            SCOPED_TRACE("STOP at command " + std::to_string(at));
            start(r.model);
            prepare();
            stop_when([&] { return clicked && server().commands().size() > at; }, false);
            EXPECT_FALSE(read({r.kind}));
            run_for(3);
            const QString status = engine().controls().status;
            const auto m = said.match(status);
            ASSERT_TRUE(m.hasMatch()) << status.toStdString();
            const bool after = m.captured(1) == QLatin1String("after");
            const QString step = m.captured(2);
            const int number = m.captured(3).toInt();
            // Which values the status says were read: the parts of the steps
            // before the one named, and of it those up to the number.
            const QStringList order = r.kind == DataKind::Frequencies
                                          ? QStringList{"channel", "priority"}
                                          : QStringList{"settings", "base", "fleet"};
            const QString named = step == QLatin1String("channel") ? QStringLiteral("channel")
                                  : step.startsWith(QLatin1String("the priority"))
                                      ? QStringLiteral("priority")
                                  : step == QLatin1String("bank")     ? QStringLiteral("settings")
                                  : step.startsWith(QLatin1String("the base")) ? QStringLiteral("base")
                                                                               : QStringLiteral("fleet");
            const auto read_part = [&](const Value& v) {
                const qsizetype here = order.indexOf(v.part), stopped_in = order.indexOf(named);
                if (here < stopped_in) return true;
                if (here > stopped_in) return false;
                return after ? v.number <= number : v.number < number;
            };
            const auto got = values();
            ASSERT_EQ(got.size(), whole.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                const QString& want = read_part(got[i]) ? whole[i].text : before[i].text;
                EXPECT_EQ(got[i].text, want) << got[i].part.toStdString() << " " << got[i].number
                                             << ": " << status.toStdString();
            }
            TearDown();
            SetUp();
        }
    }
}

// STOP once a trunk ID upload has changed a bank's trunk type on the
// scanner ("TR"): the entry in progress is finished, and the status line
// names the change with what was stopped.
TEST_F(StopTest, AStoppedIdUploadNamesTheTrunkTypeItSent) {
    start(sim::Model::BC250D);
    State& s = state();
    for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
    s.trunk_type[1] = QStringLiteral("6");  // EDACS wide on bank 2, type 1 on the scanner
    for (auto& bank : s.list_tags)
        for (QString& t : bank) t = QStringLiteral("-");
    choose_bank(1);
    stop_when([&] { return received_starting("TR B"); }, false);
    EXPECT_FALSE(send({DataKind::TrunkIds}));
    run_for(3);
    EXPECT_EQ(engine().controls().status,
              QStringLiteral("Stopped after bank 2 entry 1-10: the list tags of bank 2 and the "
                             "trunk IDs up to bank 2 entry 1-10 sent; the trunk IDs from bank 2 "
                             "entry 1-1 not sent, the scanner keeps its own. The trunk type of "
                             "bank 2 was sent: \"TR B 6\"."))
        << engine().controls().status.toStdString();
    EXPECT_EQ(scanner().trunk_types[1], 6);
    EXPECT_TRUE(engine().controls().options_enabled);
}

// STOP in the phase that ends a transfer (the priority channels a read
// takes, the bank tags and priority channels an upload sends) names the
// whole job: what the transfer read or sent, and what was kept. The command
// that has gone out is waited for, so what the status says is what the
// scanner or the table holds. A STOP once everything is done names the read
// or upload complete, and keeps the window open as every STOP does: so does
// one during a Channel Range upload's last "CS", and one that comes after
// the last kind has handed over.
TEST_F(StopTest, StopInTheClosingPhaseNamesTheWholeJob) {
    const QChar dash(0x2013);
    const struct {
        const char* what;
        bool reading;
        std::vector<DataKind> kinds;
        int option;  // 0 All Banks, 1 Single Bank 3, 2 Channel Range 201..203
        std::function<bool()> when;
        QString status;
        int prio_read = 0;   // a read: the banks 1.. whose priority channel is the scanner's
        int tags_sent = -1;  // an upload: the banks 1.. whose tag the scanner has from the table
        // The reply to the last channel's "CS" (the third) comes late, so
        // that STOP comes while it is awaited.
        bool late_last_cs = false;
    } cases[] = {
        {"priority channel read, channel range",
         true,
         {DataKind::Frequencies},
         2,
         [this] { return received_starting("PC F"); },
         QStringLiteral("Stopped after the priority channel of bank 6: channels 201") + dash +
             QStringLiteral("203 and the priority channels of banks 1") + dash +
             QStringLiteral("6 read; the priority channels of banks 7") + dash +
             QStringLiteral("10 kept as they were"),
         6},
        {"priority channel read, single bank",
         true,
         {DataKind::Frequencies},
         1,
         [this] { return received_starting("PC B"); },
         QStringLiteral("Stopped after the priority channel of bank 2: channels 201") + dash +
             QStringLiteral("300 and the priority channels of banks 1") + dash +
             QStringLiteral("3 read; the priority channels of banks 4") + dash +
             QStringLiteral("10 kept as they were"),
         3},
        {"last priority channel read",
         true,
         {DataKind::Frequencies, DataKind::SearchEvents},
         2,
         [this] { return received_starting("PC J"); },
         QStringLiteral("Stopped after the priority channel of bank 10; the read is complete: "
                        "channels 201") +
             dash + QStringLiteral("203, the search ranges and the priority channels of banks 1") +
             dash + QStringLiteral("10 read"),
         10},
        {"bank tag upload",
         false,
         {DataKind::SearchEvents},
         0,
         [this] { return received_starting("TA B C"); },
         QStringLiteral("Stopped after the bank tag of bank 3: the search ranges and the bank tags "
                        "of banks 1") +
             dash + QStringLiteral("3 sent; the bank tags of banks 4") + dash +
             QStringLiteral("10 and the priority channels of banks 1") + dash +
             QStringLiteral("10 not sent, the scanner keeps its own"),
         0,
         3},
        {"last priority channel upload",
         false,
         {DataKind::SearchEvents},
         0,
         [this] { return received_starting("PC J"); },
         QStringLiteral("Stopped after the priority channel of bank 10; the upload is complete: "
                        "the search ranges, the bank tags of banks 1") +
             dash + QStringLiteral("10 and the priority channels of banks 1") + dash +
             QStringLiteral("10 sent"),
         0,
         10},
        {"channel range read, last channel",
         true,
         {DataKind::Frequencies},
         2,
         [this] { return count_of("CS") == 3; },
         QStringLiteral("Stopped after channel 203: channels 201") + dash +
             QStringLiteral("203 read; the priority channels of banks 1") + dash +
             QStringLiteral("10 kept as they were"),
         0,
         -1,
         true},
        {"channel range upload, last CS",
         false,
         {DataKind::Frequencies},
         2,
         [this] { return count_of("CS") == 3; },
         QStringLiteral("Stopped after channel 203; the upload is complete: channels 201") + dash +
             QStringLiteral("203 sent"),
         0,
         -1,
         true},
        {"single bank upload, last CS",
         false,
         {DataKind::Frequencies},
         1,
         [this] { return count_of("CS") == 3; },
         QStringLiteral("Stopped after channel 300: channels 201") + dash +
             QStringLiteral("300 sent; the bank tag of bank 3 and the priority channel of bank 3 "
                            "not sent, the scanner keeps its own"),
         0,
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(sim::Model::BC250D, false);
        State& s = state();
        cfg().expert = 1;
        cfg().synctagst = 1;
        // Channels 201..203 used in the table (300 too, the last of bank 3),
        // the scanner's priority channels and bank tags other than the
        // table's.
        for (int n : {201, 202, 203, 300}) {
            auto& ch = s.memdata[channel_position(n).bank][channel_position(n).slot];
            ch = test::channel_of(
                {{fld::kFreq, QStringLiteral("0155.%1").arg(n, 4, 10, QChar(u'0'))}});
        }
        if (c.option == 1) {
            // Only three used channels in bank 3: 201, 202 and 300.
            auto& ch = s.memdata[2][3];
            ch[fld::kFreq] = QStringLiteral("0");
        }
        for (int b = 0; b < 10; ++b) {
            scanner().priority[b] = 100 * b + 7;
            s.priority_channel[b] = static_cast<i16>(100 * b + 50);
            scanner().bank_tags[b] = "SCANNER " + QByteArray::number(b + 1);
            s.bank_tags[b] = QStringLiteral("TABLE %1").arg(b + 1);
        }
        at_click = [&] {
            if (c.late_last_cs) {
                sim::Fault f = sim::Fault::of(sim::Fault::Kind::Late);
                f.prefix = "CS";
                f.nth = 3;
                f.seconds = 0.5;
                server().add_fault(f);
            }
            if (c.option == 0) return;
            if (c.option == 1) {
                engine().choose_range(1);
                engine().choose_bank(2);
                return;
            }
            engine().choose_range(2);
            engine().set_range_text(0, QStringLiteral("201"));
            engine().set_range_text(1, QStringLiteral("203"));
        };
        choose_all();
        stop_when([&] { return c.when(); }, false);
        run_limit = 200;
        EXPECT_FALSE(c.reading ? read(c.kinds) : send(c.kinds));
        run_for(3);
        EXPECT_FALSE(engine().unloaded());
        EXPECT_EQ(engine().controls().status, c.status);
        EXPECT_TRUE(engine().controls().options_enabled);
        EXPECT_FALSE(engine().controls().running);
        for (int b = 0; b < 10; ++b) {
            SCOPED_TRACE(b);
            if (c.reading) {
                EXPECT_EQ(s.priority_channel[b], b < c.prio_read ? 100 * b + 7 : 100 * b + 50);
            } else if (c.tags_sent >= 0) {
                EXPECT_EQ(scanner().bank_tags[b],
                          b < c.tags_sent ? QByteArray("TABLE ") + QByteArray::number(b + 1)
                                          : QByteArray("SCANNER ") + QByteArray::number(b + 1));
            }
        }
        TearDown();
        SetUp();
    }

    // STOP once the channels have handed over and before the end of the
    // transfer has run (the Send Data click returns then).
    start(sim::Model::BC796D, false);
    cfg().expert = 1;
    for (int n : {201, 202}) {
        auto& ch = state().memdata[2][n - 200];
        ch = test::channel_of({{fld::kFreq, QStringLiteral("0155.%1").arg(n, 4, 10, QChar(u'0'))}});
    }
    window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Send);
    open(*window);
    engine().choose_range(2);
    engine().set_range_text(0, QStringLiteral("201"));
    engine().set_range_text(1, QStringLiteral("202"));
    engine().set_kind(DataKind::Frequencies, true);
    window->findChild<QPushButton*>(QStringLiteral("Command20"))->click();
    ASSERT_TRUE(engine().timer3()->enabled());
    window->findChild<QPushButton*>(QStringLiteral("command3d1"))->click();
    run_for(3);
    EXPECT_FALSE(engine().unloaded());
    EXPECT_EQ(engine().controls().status,
              QStringLiteral("Stopped after the channel upload; the upload is complete: "
                             "channels 201") +
                  dash + QStringLiteral("202 sent"));
    EXPECT_TRUE(engine().controls().options_enabled);
    EXPECT_FALSE(engine().controls().running);
}

// STOP at places through a Single Bank, an All Banks and a Channel Range
// read of the channels, with and without Merge Data, on both families: the
// channels the read did not reach keep their values (comments too), and so
// does every priority channel it did not read; the status line names exactly
// what the read changed ("Stopped after channel 210: channels 201–210 read;
// channels 211–300 and the priority channels of banks 1–10 kept as they
// were"), and a save afterwards keeps the channels not reached.
TEST_F(StopTest, AStoppedChannelReadKeepsWhatItDidNotReach) {
    const struct {
        const char* what;
        int option;  // 0 All Banks, 1 Single Bank, 2 Channel Range
        int first, last;
        std::vector<int> stops;  // STOP once the scanner got this many "MA"
    } ranges[] = {
        {"Single Bank 3", 1, 201, 300, {1, 12, 45}},
        {"All Banks", 0, 1, 1000, {1, 30, 104}},
        {"Channel Range 201-300", 2, 201, 300, {1, 12, 45}},
    };
    // The values before the read: every channel used, with a comment.
    const auto old_channel = [](int n) {
        ChannelFields ch;
        ch.fill(QStringLiteral("0"));
        ch[fld::kChanNo] = QString::number(n);
        ch[fld::kFreq] = QStringLiteral("0155.%1").arg(n % 100 * 10 + 1000, 4, 10, QChar(u'0'));
        ch[fld::kTag] = QStringLiteral("OLD %1").arg(n);
        return ch;
    };
    const auto old_tables = [&] {
        State& s = state();
        for (int n = 1; n <= 1000; ++n) {
            const ChannelPosition pos = channel_position(n);
            s.memdata[pos.bank][pos.slot] = old_channel(n);
            s.memcomment[pos.bank][pos.slot] = QStringLiteral("note %1").arg(n);
        }
        for (int b = 0; b < 10; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 50);
    };
    const QRegularExpression said(QStringLiteral("^Stopped after channel (\\d+): "));
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        for (const auto& r : ranges) {
            for (const bool merged : {false, true}) {
                SCOPED_TRACE(sim::model_name(model).toStdString() + ", " + r.what +
                             (merged ? ", Merge Data" : ""));
                // The channels looked at: the range's first 150 and a
                // neighbour on each side.
                const int look_from = std::max(1, r.first - 1);
                const int look_to = std::min(1000, std::min(r.last, r.first + 149) + 1);
                std::map<int, ChannelFields> reference;
                int reference_to = 0;
                for (auto stop = r.stops.rbegin(); stop != r.stops.rend(); ++stop) {
                    SCOPED_TRACE("STOP at the " + std::to_string(*stop) + "th MA");
                    start(model);
                    old_tables();
                    merge = merged;
                    if (r.option == 1) choose_bank(2);
                    if (r.option == 0) choose_all();
                    // The window's opening has commands of its own.
                    bool clicked = false;
                    at_click = [&] {
                        clicked = true;
                        if (r.option != 2) return;
                        engine().choose_range(2);
                        engine().set_range_text(0, QString::number(r.first));
                        engine().set_range_text(1, QString::number(r.last));
                    };
                    const int want_mas = *stop;
                    stop_when(
                        [&] {
                            if (!clicked) return false;
                            int mas = 0;
                            for (const QByteArray& c : server().commands()) mas += c.startsWith("MA");
                            return mas >= want_mas;
                        },
                        false);
                    EXPECT_FALSE(read({DataKind::Frequencies}));
                    run_for(3);
                    const QString status = engine().controls().status;
                    const auto m = said.match(status);
                    ASSERT_TRUE(m.hasMatch()) << status.toStdString();
                    const int x = m.captured(1).toInt();
                    ASSERT_GE(x, r.first);
                    ASSERT_LT(x, r.last);
                    // The single bank's priority channel is read first.
                    EXPECT_EQ(status,
                              test::read_stopped_text(r.first, x, r.last, r.option == 1 ? 2 : -1));
                    const State& s = state();
                    for (int n = look_from; n <= look_to; ++n) {
                        const ChannelPosition pos = channel_position(n);
                        const ChannelFields& got = s.memdata[pos.bank][pos.slot];
                        if (n >= r.first && n <= x) {
                            // Read: as the first run read it (which stopped later).
                            EXPECT_NE(got[fld::kFreq], old_channel(n)[fld::kFreq]) << n;
                            if (n <= reference_to) {
                                EXPECT_TRUE(got == reference[n]) << n;
                            }
                            if (stop == r.stops.rbegin()) reference[n] = got;
                            // A channel cleared as it was read lost its comment.
                            EXPECT_EQ(s.memcomment[pos.bank][pos.slot],
                                      !merged && r.option != 2 ? QStringLiteral(" ")
                                                               : QStringLiteral("note %1").arg(n))
                                << n;
                        } else {
                            EXPECT_TRUE(got == old_channel(n)) << n << ": " << got[fld::kFreq].toStdString();
                            EXPECT_EQ(s.memcomment[pos.bank][pos.slot], QStringLiteral("note %1").arg(n))
                                << n;
                        }
                    }
                    if (stop == r.stops.rbegin()) reference_to = x;
                    for (int b = 0; b < 10; ++b)
                        EXPECT_EQ(s.priority_channel[b],
                                  r.option == 1 && b == 2 ? scanner().priority[2] : 100 * b + 50)
                            << b;
                    // A save keeps the channels the read did not reach.
                    const QString path = temp_path(QStringLiteral("after-stop.mem"));
                    ASSERT_TRUE(write_memfile(path));
                    const auto saved_image = MemImage::from_state();
                    MemImage& saved = *saved_image;
                    ASSERT_EQ(read_memfile_image(path, saved, MemfilePart::BankTags).status,
                              MemfileRead::Status::Ok);
                    for (int n = std::max(look_from, x + 1); n <= look_to; ++n) {
                        const ChannelPosition pos = channel_position(n);
                        EXPECT_EQ(saved.memdata[pos.bank][pos.slot][fld::kFreq], old_channel(n)[fld::kFreq]) << n;
                        EXPECT_EQ(saved.memdata[pos.bank][pos.slot][fld::kTag], old_channel(n)[fld::kTag]) << n;
                    }
                    TearDown();
                    SetUp();
                }
            }
        }
    }
}

// Tables sent to the scanner, emptied and read back, at 9600 baud: the same
// IDs, tags, flags, settings, fleet maps, base configurations and search
// ranges.
TEST_F(StopTest, RoundTripOfEachFamily) {
    const std::vector<DataKind> all = {DataKind::TrunkIds, DataKind::TrunkBankSettings,
                                       DataKind::SearchEvents};
    for (sim::Model model : {sim::Model::BC250D, sim::Model::BC785D, sim::Model::UBC3300}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model, true, 9600);
        cfg().textra = 1;
        // The scanner's sample memory becomes the tables.
        ASSERT_TRUE(read(all));
        const Tables sent = Tables::now();
        const auto types = state().trunk_type;
        EXPECT_EQ(sent.fleet[2][0][6], QStringLiteral("12"));
        EXPECT_FALSE(sent.search[0][4].isEmpty());

        // A blank scanner of the same model receives them ...
        window.reset();
        sim_clock_.remove_servers();
        sims_.clear();
        start(model, false, 9600);
        // Bank F's second base configuration is not in use on the scanner:
        // the read leaves its step and offset empty, and it goes back in the
        // form the scanner takes for an empty one, with nothing to name.
        ASSERT_TRUE(send(all));
        EXPECT_TRUE(ui_.script_done());
        for (int b = 0; b < 10; ++b) EXPECT_EQ(scanner().trunk_types[b], val(types[b])) << b;

        // ... and gives them back to emptied tables.
        State& s = state();
        for (auto& bank : s.trunk_id_table)
            for (auto& entry : bank) entry = {};
        for (auto& bank : s.list_tags) bank = {};
        for (auto& bank : s.trunk_bank_settings) bank = {};
        for (auto& bank : s.fleetmap_table)
            for (auto& c : bank) c = {};
        for (auto& row : s.sd_table) row = {};
        for (QString& t : s.trunk_type) t.clear();
        ASSERT_TRUE(read(all));
        const Tables back = Tables::now();
        EXPECT_TRUE(back.ids == sent.ids);
        EXPECT_TRUE(back.list_tags == sent.list_tags);
        EXPECT_EQ(s.trunk_type, types);
        for (int b = 0; b < 10; ++b) {
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(back.settings[b][i], sent.settings[b][i]) << b << " " << i;
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(back.fleet[b][c][i], sent.fleet[b][c][i]) << b << " " << c;
        }
        for (int r = 0; r < 10; ++r)
            for (int f = 0; f < 5; ++f) EXPECT_EQ(back.search[r][f], sent.search[r][f]) << r;
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace kyv
