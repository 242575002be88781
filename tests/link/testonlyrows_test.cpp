// A command, a transfer kind and a setting that exist only in this file: each
// is a row (and, for the kind, its work) written here and added to its table
// for the length of a test, and each runs through the program's own code
// against the simulated scanner or the settings file. What the program needs
// of a new row is the row itself and the file of its work.
#include <QCheckBox>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "keypad/generalsettings.h"
#include "link/commandtable.h"
#include "link/conversation.h"
#include "link/transferengine.h"
#include "link/transferkinds.h"
#include "memory/settings.h"
#include "memory/settingtable.h"
#include "memory/tables.h"
#include "platform/inifile.h"
#include "sim/commands.h"
#include "support/fixture.h"
#include "support/process_state.h"
#include "support/refused_commands.h"
#include "support/sim_fixture.h"
#include "trunklink/trunk_fixture.h"

namespace kyv {
namespace {

// ================================================================ a command

// Reading whether the display's light is on: a command of a scanner
// feature the program's command table does not know. The test teaches the
// simulator to answer it ("BL" and "N" or "F"), as a new command's feature
// of the simulator would, and adds its row.
const CommandRow kLightRead{.pattern = QStringLiteral("BL"),
                            .reply = ReplyLines::Echo,
                            .head = QString(),
                            .what = QStringLiteral("read whether the display's light is on")};

KYV_SIM_FEATURE(test_only_light, setup) {
    setup.command("BL", [](sim::Scanner&, const QByteArray& command) {
        return command == "BL" ? sim::Answer::reply("BL N") : sim::Answer::err();
    });
}

class TestOnlyCommand : public test::SimTest {};

TEST_F(TestOnlyCommand, GoesOutOnlyWhileItsRowIsThere) {
    int port_number = 0;
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        sim::PtyServer& scanner = add_scanner(model, ++port_number);
        scanner.scanner().scan_banks = "ACJ";
        const auto port = open_port(port_number);
        Conversation talk(*port);
        const auto received = [&scanner] {
            const QList<QByteArray> all = scanner.commands();
            return std::count(all.begin(), all.end(), QByteArray("BL"));
        };

        // Without its row the conversation refuses it, and nothing goes out.
        test::ExpectRefusedCommands refusals;
        const Exchange refused = talk.ask(QStringLiteral("BL"));
        EXPECT_EQ(refused.end, Exchange::End::UnknownCommand);
        EXPECT_EQ(received(), 0);
        {
            const ExtraCommandRows rows{kLightRead};
            ASSERT_TRUE(rows.added());
            const Exchange ex = talk.ask(QStringLiteral("BL"));
            ASSERT_TRUE(ex.answered()) << static_cast<int>(ex.end);
            EXPECT_EQ(ex.reply, QStringLiteral("BL N\r"));
            EXPECT_EQ(ex.sends, 1);
            EXPECT_EQ(received(), 1);
            // The table's own rows are as they were: setting the scan banks
            // still takes its acknowledgement.
            EXPECT_TRUE(talk.ask(QStringLiteral("SB BD")).answered());
            EXPECT_EQ(scanner.scanner().scan_banks, QByteArray("BD"));
        }
        // Gone with the object.
        EXPECT_EQ(command_row(QStringLiteral("BL")), nullptr);
        EXPECT_EQ(talk.ask(QStringLiteral("BL")).end, Exchange::End::UnknownCommand);
        EXPECT_EQ(received(), 1);
        // Each refusal was reported, and only those.
        EXPECT_EQ(refusals.commands(), QStringList({QStringLiteral("BL"), QStringLiteral("BL")}));
    }
}

TEST_F(TestOnlyCommand, ARowThatWouldTakeAnotherRowsCommandsIsNotAdded) {
    // A pattern that also fits the table's "SB +", an exact command the
    // table has, and two added rows that overlap each other.
    for (const QString& pattern : {QStringLiteral("SB *"), QStringLiteral("VR")}) {
        SCOPED_TRACE(pattern.toStdString());
        const CommandRow* before = command_row(example_of(pattern));
        const ExtraCommandRows rows{{.pattern = pattern,
                                     .reply = ReplyLines::AnyLine,
                                     .head = QString(),
                                     .what = QStringLiteral("anything")}};
        EXPECT_FALSE(rows.added());
        EXPECT_EQ(command_row(example_of(pattern)), before);
    }
    const ExtraCommandRows both{kLightRead, kLightRead};
    EXPECT_FALSE(both.added());
    EXPECT_EQ(command_row(QStringLiteral("BL")), nullptr);
}

// ================================================================ a transfer kind

// "FIPS Codes": the fifteen FIPS codes of `fips_table`, read with "FP 01" ..
// "FP 15" and sent back with their values, through the keypad's builders and
// parser of the command.
class TestOnlyFipsKind : public KindWork {
  public:
    TestOnlyFipsKind(TransferEngine& engine, DataKind kind) : engine_(engine), kind_(kind) {}
    void read() override { run(false); }
    void send() override {
        engine_.send_active_banks();
        if (!engine_.stopped()) run(true);
    }

  private:
    void run(bool sending) {
        TransferEngine& e = engine_;
        for (int slot = 1; slot <= kFipsSlots; ++slot) {
            QString& code = state().fips_table[static_cast<std::size_t>(slot - 1)];
            const QString command = sending ? fips_set_command(slot, code) : fips_query(slot);
            const Exchange ex = e.conversation().ask(command, [&e] { return e.stopped(); });
            if (ex.no_value()) {
                if (sending)
                    e.note_not_sent(u'"' + command + u'"');
                else
                    e.note_not_read(QStringLiteral("FIPS slot %1").arg(slot),
                                    {QStringLiteral("code")});
            } else if (!ex.answered()) {
                e.exchange_failed(ex);
                return;
            } else if (!sending) {
                if (const auto read = fips_from_reply(ex.reply)) code = *read;
            }
            if (!e.pause(cfg().delay1 / 1000.0)) return;
        }
        e.kind_done(kind_);
    }
    TransferEngine& engine_;
    DataKind kind_;
};

constexpr const char* kTestOnlyFipsCommands[] = {"FP "};
constexpr const char* kTestOnlyFipsTables[] = {"fips_table"};
const DataKindRow kTestOnlyFipsRow = {
    .kind = DataKind{0},  // the box after the table's last, set by the test
    .caption = "FIPS Codes",
    .read_place = 50,
    .send_place = 50,
    .read_step = "the FIPS code read",
    .send_step = "the FIPS code upload",
    .read_commands = kTestOnlyFipsCommands,
    .send_commands = kTestOnlyFipsCommands,
    .stores = kTestOnlyFipsTables,
    .make = [](TransferEngine& engine, DataKind kind) -> std::unique_ptr<KindWork> {
        return std::make_unique<TestOnlyFipsKind>(engine, kind);
    }};

class TestOnlyKind : public test::TrunkSimTest {
  protected:
    // The "FP" commands the scanner received since the window's click.
    QStringList fips_commands() const {
        return kind_commands().filter(QRegularExpression(QStringLiteral("^FP ")));
    }
    static QStringList fips_table() {
        const auto& t = state().fips_table;
        return QStringList(t.begin(), t.begin() + kFipsSlots);
    }
};

TEST_F(TestOnlyKind, IsReadAndSentThroughTheTransferWindow) {
    const std::size_t table_kinds = data_kinds().size();
    DataKindRow row = kTestOnlyFipsRow;
    row.kind = DataKind{static_cast<int>(table_kinds)};
    QStringList queries;
    for (int slot = 1; slot <= kFipsSlots; ++slot) queries << fips_query(slot);
    {
        const ExtraDataKinds kinds({&row, 1});
        ASSERT_TRUE(kinds.added());
        for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
            SCOPED_TRACE(sim::model_name(model).toStdString());
            window.reset();
            sim_clock_.remove_servers();
            sims_.clear();
            start(model);  // the sample: slots 1, 2 and 5 hold codes

            // Read Data with the kind alone ticked: its box is laid out with
            // its caption, and its read fills the table.
            state().fips_table.fill(QStringLiteral("999999"));
            ASSERT_TRUE(read({row.kind}));
            const auto* box =
                window->findChild<QCheckBox*>(QStringLiteral("Check3D3_%1").arg(row.kind.box));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("FIPS Codes"));
            EXPECT_EQ(fips_commands(), queries);
            QStringList expected(kFipsSlots, QStringLiteral("--"));
            expected[0] = QStringLiteral("006037");
            expected[1] = QStringLiteral("006059");
            expected[4] = QStringLiteral("048201");
            EXPECT_EQ(fips_table(), expected);

            // Send Data: each slot with its code, or emptied; read back, the
            // scanner holds what was sent.
            auto& codes = state().fips_table;
            codes.fill(QString());
            codes[2] = QStringLiteral("012345");
            codes[14] = QStringLiteral("054321");
            ASSERT_TRUE(send({row.kind}));
            const QStringList sent = fips_commands();
            ASSERT_EQ(sent.size(), kFipsSlots);
            EXPECT_EQ(sent[0], QStringLiteral("FP 01 0"));
            EXPECT_EQ(sent[2], QStringLiteral("FP 03 012345"));
            EXPECT_EQ(sent[14], QStringLiteral("FP 15 054321"));
            codes.fill(QStringLiteral("999999"));
            ASSERT_TRUE(read({row.kind}));
            expected.fill(QStringLiteral("--"));
            expected[2] = QStringLiteral("012345");
            expected[14] = QStringLiteral("054321");
            EXPECT_EQ(fips_table(), expected);
        }
        window.reset();
    }
    // Gone with the object: the table as it was, and a window without the
    // box.
    EXPECT_EQ(data_kinds().size(), table_kinds);
    EXPECT_EQ(data_kind_row(row.kind), nullptr);
    Kyvomm8 w(TransferEngine::Mode::Read);
    EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("Check3D3_%1").arg(row.kind.box)), nullptr);
}

// ================================================================ a setting

// A setup.ini row of its own section for a value the file does not keep:
// whether a USB serial adapter is used, which com250.ini holds.
const SettingRow kAdapterRow{.key = "adapter",
                             .section = "extra",
                             .member = &Settings::usbc,
                             .meaning = "a USB serial adapter (a copy of com250.ini's usbc)"};

class TestOnlySetting : public test::AppTest {
  protected:
    QByteArray written() {
        EXPECT_EQ(save_setupini(), QString());
        return read_program_file(QStringLiteral("setup.ini"));
    }
    void read_back(const QByteArray& bytes) {
        write_program_file(QStringLiteral("setup.ini"), bytes);
        read_setup_ini(ProfileFile(program_path(QStringLiteral("setup.ini"))));
    }
};

TEST_F(TestOnlySetting, IsWrittenAndReadByTheFilesOwnCode) {
    cfg().usbc = 1;
    const QByteArray without = written();
    ASSERT_TRUE(without.endsWith("[cputune]\r\nval2=200\r\nval3=0\r\n"));
    {
        const ExtraSettingRows rows{kAdapterRow};
        ASSERT_TRUE(rows.added());
        // Written: the file as before, and the row's section and line after
        // its last line.
        EXPECT_EQ(written(), without + "[extra]\r\nadapter=1\r\n");
        cfg().usbc = 0;
        EXPECT_EQ(written(), without + "[extra]\r\nadapter=0\r\n");

        // Read: the row's value, and no other setting changes; a file
        // without the line gives the row's default.
        Settings expected = cfg();
        expected.usbc = 1;
        read_back(without + "[extra]\r\nadapter=1\r\n");
        EXPECT_EQ(cfg(), expected);
        expected.usbc = 0;
        read_back(without);
        EXPECT_EQ(cfg(), expected);
    }
    // Gone with the object: the file as before.
    cfg().usbc = 1;
    EXPECT_EQ(written(), without);
}

TEST_F(TestOnlySetting, ARowOfAKeyTheFileHasIsNotAdded) {
    // The key of a row of the table, in another letter case; two new rows
    // with one key.
    const std::size_t rows_before = setting_rows().size();
    const ExtraSettingRows taken{{.key = "ROUND", .member = &Settings::usbc}};
    EXPECT_FALSE(taken.added());
    const ExtraSettingRows twice{kAdapterRow, kAdapterRow};
    EXPECT_FALSE(twice.added());
    EXPECT_EQ(setting_rows().size(), rows_before);
}

// ================================================================ all three

TEST(TestOnlyRows, TheResetBetweenTestsTakesThemOutAndATakenPlaceIsRefused) {
    const std::size_t settings = setting_rows().size();
    const std::vector<DataKindRow> kinds = data_kinds();
    DataKindRow kind = kTestOnlyFipsRow;
    kind.kind = DataKind{static_cast<int>(kinds.size())};
    // A kind of a box the table has is not added.
    DataKindRow taken = kind;
    taken.kind = DataKind::Frequencies;
    EXPECT_FALSE(ExtraDataKinds({&taken, 1}).added());
    EXPECT_EQ(data_kind_row(DataKind::Frequencies)->caption, kinds[0].caption);

    // Rows a test leaves behind (here: objects still alive).
    auto command = std::make_unique<ExtraCommandRows>(std::initializer_list<CommandRow>{kLightRead});
    auto setting = std::make_unique<ExtraSettingRows>(std::initializer_list<SettingRow>{kAdapterRow});
    auto kind_rows = std::make_unique<ExtraDataKinds>(std::span{&kind, 1});
    ASSERT_TRUE(command->added() && setting->added() && kind_rows->added());
    test::reset_process_state();
    EXPECT_EQ(command_row(QStringLiteral("BL")), nullptr);
    EXPECT_EQ(setting_rows().size(), settings);
    ASSERT_EQ(data_kinds().size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(data_kinds()[i].caption, kinds[i].caption);

    // The same rows added again after the reset stay when the objects from
    // before it go.
    const ExtraCommandRows command_again{kLightRead};
    const ExtraSettingRows setting_again{kAdapterRow};
    const ExtraDataKinds kind_again({&kind, 1});
    ASSERT_TRUE(command_again.added() && setting_again.added() && kind_again.added());
    command.reset();
    setting.reset();
    kind_rows.reset();
    EXPECT_NE(command_row(QStringLiteral("BL")), nullptr);
    EXPECT_EQ(setting_rows().size(), settings + 1);
    EXPECT_NE(data_kind_row(kind.kind), nullptr);
}

}  // namespace
}  // namespace kyv
