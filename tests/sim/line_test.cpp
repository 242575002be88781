// The simulated scanner's line, through the real port layer on the test
// clock: speeds per model and per written byte, byte times, fault switches.
#include "link/protocol.h"
#include "memory/helpers.h"
#include "platform/serialport.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

class SimLine : public test::SimTest {
  protected:
    // Sends `command` and gives what came back within `seconds`.
    QString ask(SerialPort& port, const char* command, double seconds = 0.2) {
        send_command(port, QLatin1String(command));
        wait_seconds(seconds);
        return port.input();
    }
};

TEST_F(SimLine, AModelRunsOnlyAtItsOwnSpeeds) {
    struct Case {
        sim::Model model;
        int baud;
        bool runs;
    } cases[] = {
        {sim::Model::BC250D, 57600, false},  {sim::Model::BC250D, 38400, false},
        {sim::Model::BC785D, 57600, false},  {sim::Model::UBC3300, 38400, false},
        {sim::Model::BC296D, 57600, true},   {sim::Model::BC796D, 38400, true},
        {sim::Model::BC250D, 4800, true},    {sim::Model::BC250D, 0, true},
        {sim::Model::BC250D, 115200, false},
    };
    for (const auto& c : cases) {
        sim::PtyServer server(c.model);
        EXPECT_EQ(server.set_baud(c.baud), c.runs)
            << sim::model_name(c.model).toStdString() << " " << c.baud;
        EXPECT_EQ(server.baud(), c.runs ? c.baud : 19200);
    }
}

TEST_F(SimLine, ACommandWrittenAtTheWrongSpeedIsNotAnswered) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D, 1, 9600);
    auto port = open_port();
    // Written at 19200; the port is set right before the scanner has even
    // seen the bytes: they crossed the line at 19200 all the same.
    send_command(*port, QStringLiteral("SI"));
    port->set_settings(QStringLiteral("9600,n,8,1"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QString());
    // One byte at the wrong speed spoils the command.
    port->output(QStringLiteral("S"));
    port->set_settings(QStringLiteral("19200,n,8,1"));
    port->output(QStringLiteral("I"));
    port->set_settings(QStringLiteral("9600,n,8,1"));
    port->output(QStringLiteral("\r"));
    // A line end's LF at the wrong speed spoils nothing.
    port->set_settings(QStringLiteral("19200,n,8,1"));
    port->output(QStringLiteral("\n"));
    port->set_settings(QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(ask(*port, "VR"), QStringLiteral("VR 1.03\r"));
    const auto got = sim.received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].garbled);
    EXPECT_TRUE(got[1].garbled);
    EXPECT_FALSE(got[2].garbled);

    // Speed 0: any speed the model runs at, and no other.
    ASSERT_TRUE(sim.set_baud(0));
    for (const char* settings : {"4800,n,8,1", "19200,n,8,1"}) {
        port->set_settings(QLatin1String(settings));
        EXPECT_EQ(ask(*port, "SI"), QStringLiteral("SI BC250D\r")) << settings;
    }
    port->set_settings(QStringLiteral("38400,n,8,1"));
    EXPECT_EQ(ask(*port, "SI"), QString());
}

TEST_F(SimLine, ARepliesCharactersTakeTheirTimeOnTheLine) {
    add_scanner(sim::Model::BC250D, 1, 4800);
    auto port = open_port(1, "4800,n,8,1");
    const double byte = 10.0 / 4800;  // about 2 ms
    // "MA001" and its CR cross the line, then the 30 characters of the reply.
    send_command(*port, QStringLiteral("MA001"));
    const double t0 = sim_clock_.now();
    sim_clock_.sleep(0.06);
    const QString early = port->input();
    EXPECT_EQ(early.size(), static_cast<int>((0.06 - 6 * byte) / byte));
    QString reply = early;
    ASSERT_TRUE(port->read_until_cr(reply, 2.0));
    EXPECT_EQ(reply, QStringLiteral("C001 F01500125 TF DN LF AF RF\r"));
    ASSERT_EQ(reply.size(), 30);
    const double took = sim_clock_.now() - t0;
    EXPECT_GE(took, 36 * byte - 1e-9);
    EXPECT_LT(took, 36 * byte + 0.0021);  // the reader looks every 2 ms

    // With receive events the reply is there at its time exactly.
    port->set_rthreshold(1);
    std::vector<std::pair<double, QString>> events;
    QObject::connect(port.get(), &SerialPort::comm_event,
                     [&](int) { events.emplace_back(sim_clock_.now(), port->input()); });
    send_command(*port, QStringLiteral("MA001"));
    const double t1 = sim_clock_.now();
    wait_seconds(0.2);
    ASSERT_FALSE(events.empty());
    EXPECT_NEAR(events.back().first - t1, 36 * byte, 1e-9);
    QString all;
    for (const auto& e : events) all += e.second;
    EXPECT_EQ(all, QStringLiteral("C001 F01500125 TF DN LF AF RF\r"));
}

TEST_F(SimLine, FaultSwitchesByCommandAndByTheNthTime) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC796D);
    sim.silent_on("MA", 2);  // the first two "MA" only
    sim.add_fault(*sim::Fault::parse(QStringLiteral("err,cmd=ST,nth=2,times=1")));
    sim.crlf_endings("RM");
    auto port = open_port();
    EXPECT_EQ(ask(*port, "MA001"), QString());
    EXPECT_EQ(ask(*port, "MA001"), QString());
    EXPECT_EQ(ask(*port, "MA001"), QStringLiteral("C001 F01500125 TF DN LF AF RF\r"));
    EXPECT_EQ(ask(*port, "ST"), QStringLiteral("ST 7.5K\r"));
    EXPECT_EQ(ask(*port, "ST"), QStringLiteral("ERR\r"));
    EXPECT_EQ(ask(*port, "ST"), QStringLiteral("ST 7.5K\r"));
    EXPECT_EQ(ask(*port, "RM"), QStringLiteral("RM WFM\r\n"));
    sim.clear_faults();
    EXPECT_EQ(ask(*port, "RM"), QStringLiteral("RM WFM\r"));
}

// An unasked line after the reply (every second "ST"), later than it, and
// without it.
TEST_F(SimLine, StrayLinesFollowTheReply) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC796D);
    sim.add_fault(*sim::Fault::parse(QStringLiteral("stray,cmd=ST,every=2,bytes=OK")));
    sim.add_fault(*sim::Fault::parse(QStringLiteral("stray,cmd=RM,seconds=0.3")));
    sim.add_fault(*sim::Fault::parse(QStringLiteral("silent,cmd=RM,nth=2")));
    auto port = open_port();
    EXPECT_EQ(ask(*port, "ST"), QStringLiteral("ST 7.5K\rOK\r"));
    EXPECT_EQ(ask(*port, "ST"), QStringLiteral("ST 7.5K\r"));
    EXPECT_EQ(ask(*port, "ST"), QStringLiteral("ST 7.5K\rOK\r"));
    EXPECT_EQ(ask(*port, "RM"), QStringLiteral("RM WFM\r"));
    // The first one's stray line comes during the second, which is silent
    // but for its own stray line.
    EXPECT_EQ(ask(*port, "RM"), QStringLiteral("\x8f#@!\r"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QStringLiteral("\x8f#@!\r"));
}

TEST_F(SimLine, TheLineHangsUpAndComesBackAtTheSamePath) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D);
    sim.hang_up_on("SI", 2, 0.5);
    auto port = open_port();
    EXPECT_EQ(ask(*port, "SI"), QStringLiteral("SI BC250D\r"));
    const double t0 = sim_clock_.now();
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.1);
    EXPECT_TRUE(sim.hung_up());
    // The port fails as when an adapter is pulled out.
    port->input();
    if (port->is_open()) port->output(QStringLiteral("VR\r\n"));
    EXPECT_EQ(port->last_error(), comerr::kIoError);
    EXPECT_FALSE(port->is_open());
    // Gone until the line is back.
    EXPECT_EQ(port->open(), comerr::kDeviceUnavailable);
    wait_seconds(0.5);
    EXPECT_FALSE(sim.hung_up());
    EXPECT_GE(sim_clock_.now() - t0, 0.5);
    ASSERT_EQ(port->open(), 0);
    EXPECT_EQ(ask(*port, "SI"), QStringLiteral("SI BC250D\r"));
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"SI", "SI", "SI"}));
}

}  // namespace
}  // namespace kyv
