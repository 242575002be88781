// The scanner unplugged in the middle of a trunk or search transfer, and a
// scanner that stops answering during the trunk ID upload.
#include <QPushButton>
#include <optional>

#include "link/conversation.h"
#include "trunk_fixture.h"
#include "trunklink/idupload.h"

namespace kyv {
namespace {

using Tables = test::TrunkTables;

const char* const kTimeout =
    "Communication Timeout. Please check if scanner is switched on/connected/in remote mode.";

class UnplugTest : public test::TrunkSimTest {
  protected:
    // The tables an upload sends: a bank of every setting, search ranges and
    // one trunk ID with its tag in bank B.
    void fill_tables() {
        State& s = state();
        for (int b = 0; b < 10; ++b) {
            s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
            s.trunk_bank_settings[b] = {"1", "1", "0", "", "1", "2", "1", "", "0", "1"};
        }
        s.fleetmap_table[2][0] = {"04", "04", "04", "04", "04", "04", "12", "12"};
        for (int r = 0; r < 10; ++r) s.sd_table[r] = {"0130.0000", "0140.0000", "2", "4", "AIR"};
        for (auto& bank : s.list_tags) bank.fill(QStringLiteral("-"));
        s.trunk_id_table[1][1] = {"012345", "TALK", "1", "1", ""};
        s.trunk_id_table[1][7] = {"012347", "", "0", "0", ""};
    }
};

// The line hangs up instead of answering a command (an adapter pulled out),
// or the simulator ends once it has taken a command: one message, the
// transfer ends at once as STOP ends it, the window stays usable, the tables
// keep what was read before and TRUNCK.TXT what was sent.
TEST_F(UnplugTest, ALostScannerEndsTheTransferWithOneMessage) {
    const struct {
        const char* what;
        sim::Model model;
        bool reading;
        DataKind kind;
        const char* at;  // the command the scanner is lost at
        bool sim_ends;   // the simulator ends (else the line hangs up)
    } cases[] = {
        {"list tag poll", sim::Model::BC296D, true, DataKind::TrunkIds, "TA L C D", false},
        {"ID poll", sim::Model::BC250D, true, DataKind::TrunkIds, "TG B A4", false},
        {"ID tags", sim::Model::BC785D, true, DataKind::TrunkIds, "TA I B A2", true},
        {"ID upload, list tags", sim::Model::BC796D, false, DataKind::TrunkIds, "TA L B C", true},
        {"ID upload, IDs", sim::Model::BC250D, false, DataKind::TrunkIds, "TG B A5 0", false},
        // the scanner lost while the upload waits for the reply to an ID
        {"ID upload, ID write", sim::Model::BC785D, false, DataKind::TrunkIds, "TG B A1 0", true},
        {"bank settings read", sim::Model::BC296D, true, DataKind::TrunkBankSettings, "TC D",
         false},
        {"bank settings walk", sim::Model::BC785D, true, DataKind::TrunkBankSettings, "KEY02 8",
         true},
        {"fleet map read", sim::Model::BC785D, true, DataKind::TrunkBankSettings, "FB C 2", false},
        {"fleet map write", sim::Model::BC250D, false, DataKind::TrunkBankSettings, "FB C 2",
         false},
        {"bank settings upload", sim::Model::BC796D, false, DataKind::TrunkBankSettings, "TBN D",
         true},
        {"search limits", sim::Model::UBC3300, true, DataKind::SearchEvents, "LU C", false},
        {"search menu", sim::Model::BC250D, true, DataKind::SearchEvents, "KEY09H", true},
        {"search upload", sim::Model::BC785D, false, DataKind::SearchEvents, "TA S D", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + sim::model_name(c.model).toStdString());
        start(c.model);
        fill_tables();
        if (c.kind == DataKind::TrunkIds)
            choose_bank(1);
        else
            choose_all();
        ui_.expect_message(QLatin1String(kTimeout));
        const qsizetype shown_before = ui_.messages().size();

        // The tables when the scanner is lost, and when the transfer ended.
        std::optional<Tables> at_loss;
        double lost_at = -1, ended_at = -1;
        const auto lost = [&](const QByteArray& command) { return command.startsWith(c.at); };
        if (!c.sim_ends)
            server().add_fault(*sim::Fault::parse(QStringLiteral("hangup,cmd=") +
                                                  QLatin1String(c.at) +
                                                  QStringLiteral(",seconds=-1")));
        sim_clock_.on_events = [&] {
            if (!window) return;
            if (lost_at < 0) {
                for (const sim::Received& r : server().received()) {
                    if (!lost(r.command)) continue;
                    lost_at = clock().now();
                    at_loss = Tables::now();
                    if (c.sim_ends) server().close_terminal();
                    break;
                }
            } else if (ended_at < 0 && engine().stopped()) {
                ended_at = clock().now();
            }
        };
        run_limit = 60;
        EXPECT_FALSE(c.reading ? read({c.kind}) : send({c.kind}));
        ASSERT_TRUE(at_loss);
        ASSERT_GE(ended_at, 0);
        // At once: within the pause or reply wait in progress.
        EXPECT_LT(ended_at - lost_at, 0.5);
        const QStringList shown = ui_.messages().mid(shown_before);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
        EXPECT_TRUE(ui_.script_done());
        // Nothing read after the loss, nothing read before it undone.
        EXPECT_TRUE(Tables::now() == *at_loss);
        EXPECT_FALSE(engine().unloaded());
        EXPECT_TRUE(engine().controls().options_enabled);
        // The port's failure, at the command it fell on.
        EXPECT_TRUE(engine().controls().status.startsWith(QLatin1String(kTimeout) +
                                                          QStringLiteral(" The port failed at \"")))
            << engine().controls().status.toStdString();
        // The loss cut the walk or bank in progress short: the status line
        // never says it is being finished, nor that it was.
        for (const QString& status : statuses) {
            EXPECT_FALSE(status.startsWith(QLatin1String("STOP: finishing")))
                << status.toStdString();
            EXPECT_FALSE(status.startsWith(QLatin1String("Stopped after"))) << status.toStdString();
        }
        if (c.kind == DataKind::TrunkIds && c.reading && QByteArray(c.at).startsWith("TG")) {
            EXPECT_EQ(state().list_tags[9][1], QStringLiteral("DISPATCH"));  // read before
        }
        if (QByteArray(c.at) == "TG B A5 0") {
            EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)),
                      QByteArray(" 101 \r\n"
                                 " 0 \r\n"
                                 "TG B A1 012345  6 \r\n"
                                 "OK\r\n"
                                 "DATA id:  OK\r\r\n"
                                 "TA I B A1 TALK\r\n"
                                 "OK\r\n"
                                 "DATA tag:  OK\r\r\n"
                                 "BAN I B A1\r\n"));
        }
        TearDown();
        SetUp();
    }
}

// A scanner that has stopped answering (its port still open) during the
// trunk ID upload: the first command left unanswered, also when it went
// again, ends the upload with the communication time-out message, which
// names it, instead of closing as complete, and TRUNCK.TXT keeps what was
// sent.
TEST_F(UnplugTest, AnIdUploadWithoutAnswersEnds) {
    start(sim::Model::BC250D, false);
    fill_tables();
    choose_bank(1);
    // "MA001", ten list tags, "TG B A0", the delete of entry 0 and the ID,
    // tag and beep alert of entry 1 are answered; nothing after them.
    bool silenced = false;
    sim_clock_.on_events = [&] {
        if (silenced || !server().commands().contains("BAN I B A1")) return;
        silenced = true;
        server().silent_on("");
    };
    ui_.expect_message(QLatin1String(kTimeout) +
                       QStringLiteral("\r\nNo reply to \"TG B A2 0\", sent twice."));
    run_limit = 120;
    EXPECT_FALSE(send({DataKind::TrunkIds}));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
    // The delete of entry 2, sent twice, and nothing after it.
    const QStringList sent = kind_commands();
    EXPECT_EQ(sent.size(), 16 + 2);
    EXPECT_EQ(sent.mid(16), QStringList({"TG B A2 0", "TG B A2 0"}));
    EXPECT_FALSE(engine().unloaded());
    const QByteArray log = read_program_file(QLatin1String(kTrunkLog));
    EXPECT_TRUE(log.startsWith(" 101 \r\n 0 \r\nTG B A1 012345  6 \r\nOK\r\n"));
    EXPECT_TRUE(log.endsWith("BAN I B A1\r\n"));
}

// A scanner that stops answering while its port stays open (its cable pulled
// at the scanner's end, the scanner switched off) in the middle of a
// download or a settings or search upload: within a few seconds one message,
// instead of minutes of waiting for replies and a window that closes as if
// all had been read or sent; the tables keep what was read before.
TEST_F(UnplugTest, AScannerThatStopsAnsweringEndsTheTransfer) {
    const struct {
        const char* what;
        sim::Model model;
        bool reading;
        DataKind kind;
        const char* at;  // nothing is answered from this command on
        int baud;
        bool records = false;  // record flags by menu walk
    } cases[] = {
        {"search limits", sim::Model::BC250D, true, DataKind::SearchEvents, "LL C", 4800},
        {"search menu", sim::Model::UBC3300, true, DataKind::SearchEvents, "KEY09H", 19200},
        {"bank settings walks", sim::Model::BC785D, true, DataKind::TrunkBankSettings, "KEY11",
         4800},
        {"fleet map read", sim::Model::BC296D, true, DataKind::TrunkBankSettings, "FB C 0", 19200},
        {"ID list tags", sim::Model::BC785D, true, DataKind::TrunkIds, "TA L C D", 19200},
        {"ID lists", sim::Model::BC250D, true, DataKind::TrunkIds, "TG B B5", 19200},
        {"ID tags", sim::Model::BC796D, true, DataKind::TrunkIds, "TA I B A2", 9600},
        {"bank settings upload", sim::Model::BC250D, false, DataKind::TrunkBankSettings, "TBN D",
         4800},
        {"search upload", sim::Model::BC785D, false, DataKind::SearchEvents, "LU01400000 C", 19200},
        {"record walk of an ID read", sim::Model::BC785D, true, DataKind::TrunkIds, "KEY03", 9600,
         true},
        {"record walk of an ID upload", sim::Model::BC796D, false, DataKind::TrunkIds, "KEY03",
         4800, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + sim::model_name(c.model).toStdString());
        start(c.model, true, c.baud);
        fill_tables();
        cfg().textra = c.records ? 1 : 0;
        if (c.kind == DataKind::TrunkIds)
            choose_bank(1);
        else
            choose_all();
        ui_.expect_message(QLatin1String(kTimeout));
        // The command itself goes unanswered, and every one after it.
        server().silent_on(c.at, 1);
        std::optional<Tables> at_silence;
        double silent_at = -1, ended_at = -1;
        sim_clock_.on_events = [&] {
            if (!window) return;
            if (silent_at < 0) {
                if (!server().commands().contains(QByteArray(c.at))) return;
                silent_at = clock().now();
                at_silence = Tables::now();
                server().silent_on("");
            } else if (ended_at < 0 && engine().stopped()) {
                ended_at = clock().now();
            }
        };
        run_limit = 600;
        EXPECT_FALSE(c.reading ? read({c.kind}) : send({c.kind}));
        ASSERT_TRUE(at_silence);
        ASSERT_GE(ended_at, 0);
        // The first command left unanswered ends it, inside a bank or a
        // walk too (a key: once, and the display after it, twice).
        const bool key = QByteArray(c.at).startsWith("KEY");
        EXPECT_LT(ended_at - silent_at, (key ? kReplyWatchdog : 0) + silence_limit() + 1.0);
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
        EXPECT_TRUE(Tables::now() == *at_silence);
        EXPECT_FALSE(engine().unloaded());
        EXPECT_TRUE(engine().controls().options_enabled);
        EXPECT_FALSE(engine().controls().running);
        // No progress text stays: the status line says why it ended, and
        // names the command left unanswered (in a walk, the key with the
        // menu).
        const QString status = engine().controls().status;
        EXPECT_TRUE(status.startsWith(QLatin1String(kTimeout) + QStringLiteral(" No reply to \"") +
                                      QLatin1String(c.at)))
            << status.toStdString();
        EXPECT_EQ(status.contains(QLatin1String("The scanner may be left inside")),
                  QByteArray(c.at).startsWith("KEY"))
            << status.toStdString();
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace kyv
