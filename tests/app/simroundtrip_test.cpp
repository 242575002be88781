// The whole memory of a simulated scanner read, saved, sent to an emptied
// scanner and read back, on every model, as a user does it with the main
// window: no message on the way, and the file saved after the read and the
// one saved after the read back are the same, line for line. The simulator
// refuses every value its model cannot hold, so a program that sent one
// would be told here.
#include <QDialog>
#include <QFile>
#include <QPushButton>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "link/transfer_sim_fixture.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "support/qt_printers.h"
#include "support/scripted_ui.h"

namespace kyv {
namespace {

struct RoundTripModel {
    sim::Model sim;
    const char* name;
    int bc785d, x96, ubc33;
};
const RoundTripModel kRoundTripModels[] = {
    {sim::Model::BC250D, "BC250D", 0, 0, 0},   {sim::Model::BC296D, "BC296D", 0, 1, 0},
    {sim::Model::BC785D, "BC785D", 1, 0, 0},   {sim::Model::BC796D, "BC796D", 1, 1, 0},
    {sim::Model::UBC3300, "UBC3300", 0, 1, 1},
};

QStringList round_trip_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return decode_8bit(f.readAll()).split(QStringLiteral("\r\n"));
}

class SimRoundTrip : public test::TransferSimTest, public ::testing::WithParamInterface<RoundTripModel> {
  protected:
    void TearDown() override {
        window.reset();
        TransferSimTest::TearDown();
    }

    void start(const RoundTripModel& m) {
        const QString app = QStringLiteral("QuorvinKYV250");
        const QString section = QStringLiteral("model");
        save_setting(app, section, QStringLiteral("bc785d"), QString::number(m.bc785d));
        save_setting(app, section, QStringLiteral("x96"), QString::number(m.x96));
        save_setting(app, section, QStringLiteral("ubc33"), QString::number(m.ubc33));
        // Bank tags and priority channels read and sent, the active banks
        // sent; the band-plan check before an upload left out (it changes
        // what the user keeps).
        write_program_file(QStringLiteral("setup.ini"),
                           "[setup]\r\ndelay1=25\r\nsynctagsr=1\r\nsynctagst=1\r\nlinkbank=1\r\n"
                           "option3=0\r\n");
        write_program_file(QStringLiteral("com250.ini"), "[com]\r\nport=1\r\nbaud=19200\r\n");
        ui_.expect_modal(QStringLiteral("info"), test::run_splash);
        window = start_main_window();
        ASSERT_TRUE(window);
    }

    // The transfer window as the user drives it: its opening read, then all
    // banks with every kind ticked by `button`, until it closes.
    std::function<int(QDialog&)> transfer(const char* button) {
        return [this, button](QDialog& d) {
            auto& w = static_cast<Kyvomm8&>(d);
            open(w);
            TransferEngine& e = w.engine();
            e.choose_range(0);
            for (DataKind k : {DataKind::Frequencies, DataKind::TrunkIds, DataKind::SearchEvents,
                               DataKind::TrunkBankSettings})
                e.set_kind(k, true);
            w.findChild<QPushButton*>(QLatin1String(button))->click();
            EXPECT_TRUE(run_until([&] { return w.unloaded(); }, 3600));
            return w.result();
        };
    }
    void run(const char* item, const char* button, const char* question = nullptr) {
        ui_.expect_modal(QStringLiteral("kyvomm8"), transfer(button));
        if (question) ui_.expect_message(QLatin1String(question), Answer::Yes);
        run_command(*window, QLatin1String(item));
        EXPECT_TRUE(ui_.script_done()) << item;
    }
    void save_as(const QString& path) {
        ui_.expect_file(path);
        run_command(*window, QStringLiteral("tabsaveas"));
        EXPECT_TRUE(ui_.script_done());
    }

    std::unique_ptr<MemTab> window;
};

TEST_P(SimRoundTrip, ReadSaveSendReadBackChangesNothing) {
    const RoundTripModel& m = GetParam();
    sim::PtyServer& scanner = add_scanner(m.sim);
    // Every base configuration of the VHF bank in use: how the send gives
    // an empty one is the trunk bank settings' own matter.
    scanner.scanner().base_configs[5][1] = sim::BaseConfig{"01400000", "0125", "385"};
    start(m);
    const std::size_t prompts = ui_.prompts.size();

    run("menread", "command1");
    const QString first = temp_path(QStringLiteral("read.mem"));
    save_as(first);

    // The scanner emptied; the table sent to it.
    scanner.scanner().clear();
    run("memsend", "Command20", "Please confirm data upload.");

    run("menread", "command1");
    const QString second = temp_path(QStringLiteral("read-back.mem"));
    save_as(second);

    // Nothing but the upload's question was asked or told.
    QStringList told;
    for (std::size_t i = prompts; i < ui_.prompts.size(); ++i)
        if (ui_.prompts[i].kind == test::Prompt::Kind::Message) told << ui_.prompts[i].text;
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();

    const QStringList a = round_trip_lines(first), b = round_trip_lines(second);
    ASSERT_EQ(a.size(), 2108);
    // The scanner's sample came in: channel 1 and the search ranges.
    EXPECT_TRUE(a[1].startsWith(QStringLiteral("1,\"0150.0125\","))) << a[1].toStdString();
    EXPECT_FALSE(a[2084].startsWith(QStringLiteral("#$SD0,\"\""))) << a[2084].toStdString();
    QStringList differ;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b.value(i))
            differ << QStringLiteral("%1: %2 / %3").arg(i + 1).arg(a[i], b.value(i));
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " lines differ:\n"
                                  << differ.mid(0, 40).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SimRoundTrip, ::testing::ValuesIn(kRoundTripModels),
                         [](const ::testing::TestParamInfo<RoundTripModel>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace kyv
