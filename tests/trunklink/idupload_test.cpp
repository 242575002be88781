// The trunk ID upload through the transfer window against the simulator:
// golden command logs and the bytes of TRUNCK.TXT.
#include <QFile>
#include <QRegularExpression>

#include "link/stopreport.h"
#include "memory/memfile.h"
#include "platform/qtserialport.h"
#include "sim/trunkstate.h"
#include "trunk/idrules.h"
#include "trunk_fixture.h"
#include "trunklink/idupload.h"
#include "trunklink/trunkwire.h"

namespace kyv {
namespace {

// What TRUNCK.TXT holds of entry 13 of bank A (ID, tag and beep alert)
// sent to a scanner that answers.
const QByteArray kEntry13Log =
    " 13 \r\n"
    " 0 \r\n"
    "TG A B3 012345  6 \r\n"
    "OK\r\n"
    "DATA id:  OK\r\r\n"
    "TA I A B3 DISPATCH\r\n"
    "OK\r\n"
    "DATA tag:  OK\r\r\n"
    "BAN I A B3\r\n";

class IdUploadTest : public test::TrunkSimTest {
  protected:
    // Bank A of type 1 (as the scanner has it): list tags, an ID without tag
    // as the tenth entry of list B, one with tag and beep alert as entry 3.
    void fill_bank_a() {
        State& s = state();
        s.trunk_type[0] = QStringLiteral("1");
        scanner().trunk_types[0] = 1;
        for (int l = 0; l < 10; ++l) s.list_tags[0][l] = QStringLiteral("-");
        s.list_tags[0][0] = QStringLiteral("NORTH");
        s.list_tags[0][1].clear();
        for (auto& entry : s.trunk_id_table[0]) entry = {};
        s.trunk_id_table[0][10] = {"002003", "", "0", "0", ""};
        s.trunk_id_table[0][13] = {"012345", "DISPATCH", "1", "1", ""};
    }
    static QStringList list_tags_of_a() {
        QStringList out = {"TA L A A NORTH", "TA L A B  "};
        for (int l = 2; l < 10; ++l) out << list_tag_query(0, l) + QStringLiteral(" -");
        return out;
    }
    sim::TrunkEntry& sim_entry(int bank, int slot) {
        return scanner().feature_state<sim::TrunkMemory>().banks[bank].entries[slot / 10]
                                                                              [slot % 10];
    }
};

TEST_F(IdUploadTest, SingleBankGoldenLogAndLogFile) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    QStringList want = QStringList{"MA001"} + list_tags_of_a();
    want << "TG A A0";
    for (int n = 0; n < 100; ++n) {
        const EntryAddress e = entry_address(n);
        if (n == 10) {
            want << "TG A B0 002003"
                 << "BAF I A B0";
        } else if (n == 13) {
            want << "TG A B3 012345"
                 << "TA I A B3 DISPATCH"
                 << "BAN I A B3";
        } else {
            want << id_delete_command(e);
        }
    }
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)), QByteArray(" 10 \r\n"
                                                                      " 0 \r\n"
                                                                      "TG A B0 002003  6 \r\n"
                                                                      "OK\r\n"
                                                                      "DATA id:  OK\r\r\n"
                                                                      "BAF I A B0\r\n") +
                                                               kEntry13Log);
    EXPECT_EQ(sim_entry(0, 13).tag, "DISPATCH");
    EXPECT_TRUE(sim_entry(0, 13).beep);
    EXPECT_EQ(scanner().feature_state<sim::TrunkMemory>().banks[0].list_tags[0], "NORTH");
    EXPECT_TRUE(engine().unloaded());
}

// After a single-bank download, an all-banks upload with `delid` asks again;
// "No" sends nothing at all.
TEST_F(IdUploadTest, AllBanksAfterASingleBankDownloadAsksFirst) {
    start(sim::Model::BC250D, false);
    choose_all();
    state().single_bank_read = 1;
    ui_.expect_message(QStringLiteral("You previously downloaded trunk data from one bank"),
                       Answer::No);
    run_limit = 5;
    EXPECT_FALSE(send({DataKind::TrunkIds}));
    EXPECT_EQ(kind_commands(), QStringList());
    EXPECT_EQ(ui_.beeps, 1);
    ASSERT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
    EXPECT_EQ(ui_.prompts.back().buttons, Buttons::YesNo);
    EXPECT_EQ(state().single_bank_read, 1);

    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::Yes);
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    EXPECT_EQ(state().single_bank_read, 0);
    const QStringList sent = kind_commands();
    EXPECT_EQ(sent.count(QStringLiteral("MA001")), 1);
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^TG [A-J] [A-J]\\d 0$"))).size(),
              1000);
}

TEST_F(IdUploadTest, TypeChangeWhereTheScannerDiffers) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    state().trunk_type[0] = QStringLiteral("4");
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    QStringList sent = kind_commands();
    EXPECT_EQ(sent.mid(11, 2), (QStringList{"TR A 4 04160000 0125 381", "TG A A0"}));
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        QStringLiteral("setting trunktype required.. please wait..")),
              statuses.end());
    EXPECT_EQ(scanner().trunk_types[0], 4);

    // The scanner has the type now: no second change.
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    EXPECT_TRUE(kind_commands().filter(QStringLiteral("TR ")).isEmpty());

    scanner().trunk_types[0] = 0;
    cfg().keep_scanner_trunk_type = 1;
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    EXPECT_TRUE(kind_commands().filter(QStringLiteral("TR ")).isEmpty());
}

// With `delid`, the empty entries of a bank that is EDACS SCT on the
// scanner once the upload has sent its type are not deleted (a read never
// takes that bank's IDs); its IDs are sent all the same.
TEST_F(IdUploadTest, NoDeletionsInAnEdacsSctBank) {
    const struct {
        int table_type;
        int scanner_type;
        int keep_scanner_trunk_type;
        bool deletes;
    } cases[] = {
        {9, 9, 0, false},
        {9, 1, 0, false},  // the type change makes it EDACS SCT
        {1, 9, 0, true},   // ... or Motorola
        {1, 9, 1, false},  // no type change: it stays EDACS SCT
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.table_type) + " on a scanner of " +
                     std::to_string(c.scanner_type) + (c.keep_scanner_trunk_type ? ", option8" : ""));
        start(sim::Model::BC250D, false);
        scanner().trunk_types[9] = c.scanner_type;
        cfg().keep_scanner_trunk_type = c.keep_scanner_trunk_type;
        State& s = state();
        s.trunk_type[9] = QString::number(c.table_type);
        for (auto& entry : s.trunk_id_table[9]) entry = {};
        s.trunk_id_table[9][21] = {"009101", "SCT", "0", "1", ""};
        choose_bank(9);
        ASSERT_TRUE(send({DataKind::TrunkIds}));
        const QStringList sent = kind_commands();
        EXPECT_TRUE(sent.contains(QStringLiteral("TG J C1 009101")));
        EXPECT_TRUE(sent.contains(QStringLiteral("BAN I J C1")));
        EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^TG J [A-J]\\d 0$"))).size(),
                  c.deletes ? 99 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(IdUploadTest, WithoutDelidEmptyEntriesSendNothing) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    cfg().delid = 0;
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    const QStringList want = QStringList{"MA001"} + list_tags_of_a() +
                             QStringList{"TG A A0",        "TG A B0 002003",     "BAF I A B0",
                                         "TG A B3 012345", "TA I A B3 DISPATCH", "BAN I A B3"};
    EXPECT_EQ(kind_commands(), want);
}

// EDACS AFS IDs lose their dashes at the end on the wire; a bank without a
// notation of its own sends the same text unchanged. The table keeps every
// ID as the user typed it, so the ID editor still takes it, a second upload
// sends it again the same way, and a save after the upload writes the file
// it wrote before.
TEST_F(IdUploadTest, EdacsIdsAreShortenedOnTheWireOnly) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    cfg().delid = 0;
    const QString file = temp_path(QStringLiteral("edacs.mem"));
    const auto file_bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const char* type : {"6", "7", "0"}) {
        SCOPED_TRACE(type);
        State& s = state();
        s.trunk_type[0] = QLatin1String(type);
        scanner().trunk_types[0] = QByteArray(type).toInt();
        for (auto& entry : s.trunk_id_table[0]) entry = {};
        s.trunk_id_table[0][1] = {"05----", "", "0", "0", ""};
        s.trunk_id_table[0][2] = {"05-15-", "", "0", "0", ""};
        s.trunk_id_table[0][3] = {"02-153", "", "0", "0", ""};
        const auto before = s.trunk_id_table;
        ASSERT_TRUE(write_memfile(file));
        const QByteArray saved = file_bytes(file);
        s.datachanged = 0;
        const bool edacs = QLatin1String(type) != QLatin1String("0");
        const QStringList want =
            edacs ? QStringList{"TG A A1 05-", "TG A A2 05-15", "TG A A3 02-153"}
                  : QStringList{"TG A A1 05----", "TG A A2 05-15-", "TG A A3 02-153"};
        for (int upload = 1; upload <= 2; ++upload) {
            SCOPED_TRACE(upload);
            server().clear_log();
            ASSERT_TRUE(send({DataKind::TrunkIds}));
            QStringList ids;
            for (const QString& c : kind_commands())
                if (c.startsWith(QLatin1String("TG A A")) && c.size() > 7) ids << c;
            EXPECT_EQ(ids, want);
            EXPECT_TRUE(s.trunk_id_table == before);
            for (int slot = 1; slot <= 3; ++slot)
                EXPECT_EQ(id_refusal(s.trunk_type[0], s.trunk_id_table[0][slot][0]), QString())
                    << slot;
        }
        EXPECT_EQ(s.datachanged, 0);
        ASSERT_TRUE(write_memfile(file));
        EXPECT_EQ(file_bytes(file), saved);
    }
}

// The record flag by keys on the BC785D / BC796D with `textra`; the other
// family sets `textra` back to 0 at its first ID.
TEST_F(IdUploadTest, RecordFlagsByKeysOnTheSecondFamily) {
    start(sim::Model::BC796D, false);
    choose_bank(0);
    fill_bank_a();
    cfg().textra = 1;
    cfg().delid = 0;
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    const QStringList sent = kind_commands();
    const qsizetype at = sent.indexOf(QStringLiteral("BAN I A B3"));
    EXPECT_EQ(sent.mid(at + 1),
              (QStringList{"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 1", "KEY02 3", "KEY02 2",
                           "KEY03", "KEY02 3", "KEY04", "KEY02 3", "KEY02 1", "KEY09"}));
    EXPECT_TRUE(sim_entry(0, 13).record);
    EXPECT_FALSE(sim_entry(0, 10).record);
    EXPECT_EQ(cfg().textra, 1);
    TearDown();
    SetUp();

    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    cfg().textra = 1;
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    EXPECT_TRUE(kind_commands().filter(QStringLiteral("KEY")).isEmpty());
    EXPECT_EQ(cfg().textra, 0);
}

// The pauses of the upload, at the scanner: 0.3 s after "MA001" (and the
// 0.1 s before the first list tag), 0.1 s before each list tag, none between
// the last list tag, a bank's type change and its "TG A A0" (each waits for
// the reply before it only), 0.1 s after "TG A A0", a delete, a beep alert
// and each key of the record walk; an ID or tag write waits for its reply
// only.
TEST_F(IdUploadTest, PausesOfTheUpload) {
    start(sim::Model::BC796D, false);
    choose_bank(0);
    fill_bank_a();
    state().trunk_type[0] = QStringLiteral("4");
    cfg().textra = 1;
    cfg().delid = 1;
    // When each command leaves the program.
    std::vector<std::pair<double, QByteArray>> writes;
    const int tap =
        add_write_tap(server().slave_path(), [&](const QByteArray& bytes, const LineSettings&) {
            writes.push_back({clock().now(), bytes.endsWith("\r\n") ? bytes.chopped(2) : bytes});
        });
    const bool sent_all = send({DataKind::TrunkIds});
    remove_write_tap(tap);
    ASSERT_TRUE(sent_all);
    const struct {
        const char* command;
        int nth;       // its nth time
        double pause;  // before it; -1: the reply to the command before
    } cases[] = {
        {"TA L A A NORTH", 1, 0.4},
        {"TA L A B  ", 1, 0.1},
        {"TA L A J -", 1, 0.1},
        {"TR A 4 04160000 0125 381", 1, -1},
        {"TG A A0", 1, -1},
        {"TG A A0 0", 1, 0.1},
        {"TG A A1 0", 1, 0.1},
        {"BAF I A B0", 1, -1},
        {"KEY09", 1, 0.1},
        {"KEY11", 1, 0.1},
        {"KEY03", 1, 0.1},
        {"KEY02 2", 4, 0.1},  // the record choice "off"
        {"KEY09", 2, 0.1},
        {"TG A B1 0", 1, 0.1},
        {"TA I A B3 DISPATCH", 1, -1},
        {"BAN I A B3", 1, -1},
    };
    // From the upload's "MA001", after the window's opening commands.
    std::size_t from = 0;
    while (from < writes.size() && writes[from].second != "TA L A A NORTH") ++from;
    ASSERT_LT(from, writes.size());
    EXPECT_EQ(writes[from - 1].second, "MA001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::size_t i = from;
        for (int seen = 0; i < writes.size(); ++i)
            if (writes[i].second == QByteArray(c.command) && ++seen == c.nth) break;
        ASSERT_LT(i, writes.size());
        const double gap = writes[i].first - writes[i - 1].first;
        if (c.pause < 0)
            EXPECT_LT(gap, 0.02);  // the command and its reply "OK" on the line
        else
            EXPECT_NEAR(gap, c.pause, 1e-6);
    }
}

// Closing the window in the middle of the IDs ends the upload; the log keeps
// what was sent up to then.
TEST_F(IdUploadTest, ClosingTheWindowKeepsTheLog) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    bool closed = false;
    sim_clock_.on_events = [&] {
        if (closed || !window || !server().commands().contains("BAF I A B0")) return;
        closed = true;
        window->unload();
    };
    run_limit = 0.05;
    send({DataKind::TrunkIds});
    ASSERT_TRUE(closed);
    EXPECT_FALSE(server().commands().contains("TG A B3 012345"));
    EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)), QByteArray(" 10 \r\n"
                                                                      " 0 \r\n"
                                                                      "TG A B0 002003  6 \r\n"
                                                                      "OK\r\n"
                                                                      "DATA id:  OK\r\r\n"
                                                                      "BAF I A B0\r\n"));
}

// TRUNCK.TXT starts afresh with each upload and holds every line as soon as
// it is written: an upload that ends abruptly (the program killed while entry
// 12 is deleted, between the two IDs) leaves this run's lines up to there,
// and nothing of an older run.
TEST_F(IdUploadTest, TheLogHoldsThisRunsLinesAsTheyAreWritten) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    write_program_file(QLatin1String(kTrunkLog),
                       QByteArray("a line of an older run\r\n").repeated(100));
    const QByteArray entry12 = id_delete_command(entry_address(12)).toLatin1();
    QByteArray at_entry12;
    sim_clock_.on_events = [&] {
        if (at_entry12.isEmpty() && server().commands().contains(entry12))
            at_entry12 = read_program_file(QLatin1String(kTrunkLog));
    };
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    sim_clock_.on_events = nullptr;
    const QByteArray first_id =
        " 10 \r\n"
        " 0 \r\n"
        "TG A B0 002003  6 \r\n"
        "OK\r\n"
        "DATA id:  OK\r\r\n"
        "BAF I A B0\r\n";
    EXPECT_EQ(at_entry12, first_id);
    const QByteArray whole = read_program_file(QLatin1String(kTrunkLog));
    EXPECT_TRUE(whole.startsWith(first_id + " 13 \r\n"));
    EXPECT_TRUE(whole.endsWith("BAN I A B3\r\n"));
}

// The reply of an ID or tag write is logged as it came; one lost is asked
// for once more, one unanswered also then ends the upload with the
// time-out, the log ending in "timeout" ("timeout1" for a tag). With
// `fixed_id_write_wait` the reply is logged without the blank before it.
TEST_F(IdUploadTest, ReplyGatheringAndTimeOuts) {
    start(sim::Model::BC250D, false);
    choose_bank(0);
    fill_bank_a();
    cfg().delid = 0;
    state().trunk_id_table[0][10] = {};
    const QByteArray whole = kEntry13Log;
    const struct {
        const char* fault;
        const char* command;  // left unanswered; none: the upload ends well
        QByteArray log;
    } cases[] = {
        {"silent,cmd=TG A B3 ,times=1", nullptr, whole},
        {"silent,cmd=TA I A B3 ,times=1", nullptr, whole},
        {"silent,cmd=TG A B3 ", "TG A B3 012345",
         " 13 \r\n"
         " 0 \r\n"
         "TG A B3 012345  6 \r\n"
         "timeout\r\n"},
        {"silent,cmd=TA I A B3 ", "TA I A B3 DISPATCH",
         kEntry13Log.left(kEntry13Log.indexOf("OK\r\nDATA tag")) + "timeout1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        server().clear_faults();
        server().add_fault(*sim::Fault::parse(QLatin1String(c.fault)));
        run_limit = 30;
        if (c.command)
            ui_.expect_message(comm_timeout_text() + QStringLiteral("\r\nNo reply to \"%1\", sent twice.")
                                                         .arg(QLatin1String(c.command)));
        EXPECT_EQ(send({DataKind::TrunkIds}), c.command == nullptr);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)), c.log);
    }
    server().clear_faults();
    cfg().fixed_id_write_wait = 1;
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    EXPECT_TRUE(read_program_file(QLatin1String(kTrunkLog))
                    .contains("TG A B3 012345  6 \r\nOK\r\nDATA id: OK\r\r\n"));
}

}  // namespace
}  // namespace kyv
