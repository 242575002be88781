// The real port layer on pseudo terminals, against the simulated scanner.
#include "platform/qtserialport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "link/protocol.h"
#include "memory/helpers.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

using RealPort = test::SimTest;

TEST_F(RealPort, CommandAndReply) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC785D);
    auto port = open_port();
    ASSERT_EQ(port->output(QStringLiteral("SI\r\n")), 0);
    wait_seconds(0.1);
    EXPECT_EQ(port->in_buffer_count(), 10);
    EXPECT_EQ(port->input(), QStringLiteral("SI BC785D\r"));
    EXPECT_EQ(sim.raw(), QByteArray("SI\r\n"));
    // Nothing is echoed.
    wait_seconds(0.1);
    EXPECT_EQ(port->input(), QString());
}

TEST_F(RealPort, EverythingTheTerminalWasGivenIsTakenInOneRead) {
    // A bare terminal: bytes written to its other end one piece after the
    // other, read the moment the last piece is written, while the system
    // may still be passing the later pieces on.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    map_port(3, QString::fromLocal8Bit(::ptsname(master)));
    auto port = open_port(3);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        for (const char* piece : {"OK\r", "VR 1.03\r", "SI BC250D\r"})
            ASSERT_GT(::write(master, piece, std::strlen(piece)), 0);
        EXPECT_EQ(port->input(), QStringLiteral("OK\rVR 1.03\rSI BC250D\r"));
    }
    port.reset();
    ::close(master);
}

TEST_F(RealPort, WrongLineSpeedGetsNoAnswer) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D, 1, 9600);
    auto port = open_port(1, "19200,n,8,1");
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QString());
    port->set_settings(QStringLiteral("9600,n,8,1"));  // applies to the open port
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QStringLiteral("SI BC250D\r"));
    ASSERT_EQ(sim.received().size(), 2u);
    EXPECT_TRUE(sim.received()[0].garbled);
    EXPECT_FALSE(sim.received()[1].garbled);
}

TEST_F(RealPort, OpeningErrors) {
    add_scanner(sim::Model::BC250D, 1);
    map_port(2, temp_path(QStringLiteral("missing")));
    auto first = open_port(1);
    EXPECT_EQ(first->open(), comerr::kAlreadyOpen);
    // Held by another port object (another window or program): busy.
    auto second = make_serial_port();
    second->set_comm_port(1);
    EXPECT_EQ(second->open(), comerr::kDeviceUnavailable);
    EXPECT_TRUE(second->failure_detail().isEmpty());
    // Free again once the first closes.
    first->close();
    EXPECT_EQ(second->open(), 0);
    // No device, a missing device, a port number out of range.
    for (int n : {2, 3}) {
        auto p = make_serial_port();
        p->set_comm_port(n);
        EXPECT_EQ(p->open(), comerr::kDeviceUnavailable) << n;
    }
    auto p = make_serial_port();
    p->set_comm_port(20);
    EXPECT_EQ(p->open(), comerr::kInvalidPort);
}

TEST_F(RealPort, PermissionDetail) {
    EXPECT_EQ(permission_detail(QStringLiteral("/dev/ttyUSB0"), EACCES, QStringLiteral("dialout")),
              QStringLiteral("/dev/ttyUSB0: Permission denied - the user must be in the group "
                             "\"dialout\" (then log in again)."));
    EXPECT_EQ(permission_detail(QStringLiteral("/dev/ttyS0"), EACCES, QStringLiteral("root")),
              QStringLiteral("/dev/ttyS0: Permission denied."));
}

TEST_F(RealPort, ReceiveEventsFollowTheThreshold) {
    add_scanner(sim::Model::BC296D);
    auto port = open_port();
    int events = 0;
    QString got;
    QObject::connect(port.get(), &SerialPort::comm_event, [&](int code) {
        EXPECT_EQ(code, SerialPort::kEvReceive);
        ++events;
        got += port->input();
    });
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.2);
    EXPECT_EQ(events, 0);  // threshold 0: the reply waits
    port->set_rthreshold(1);
    wait_seconds(0.1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, QStringLiteral("SI BC296D\r"));
    send_command(*port, QStringLiteral("VR"));
    wait_seconds(0.1);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(got, QStringLiteral("SI BC296D\rVR 1.03\r"));
}

TEST_F(RealPort, AReceiveEventComesAlsoWhenACountTookTheReplyFirst) {
    add_scanner(sim::Model::BC250D);
    auto port = open_port();
    int events = 0;
    QString got;
    QObject::connect(port.get(), &SerialPort::comm_event, [&](int) {
        ++events;
        got += port->input();
    });
    port->set_rthreshold(1);
    send_command(*port, QStringLiteral("SI"));
    // The reply comes in while no event is handled; a count then takes it
    // out of the device before the device's notice is handled.
    sim_clock_.sleep(0.1);
    EXPECT_EQ(port->in_buffer_count(), 10);
    EXPECT_EQ(events, 0);
    wait_seconds(0.1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, QStringLiteral("SI BC250D\r"));
}

TEST_F(RealPort, ANoticeOfBytesAnotherReadTookLeavesThePortListening) {
    add_scanner(sim::Model::BC250D);
    auto port = open_port();
    int events = 0;
    QString got;
    QObject::connect(port.get(), &SerialPort::comm_event, [&](int) {
        ++events;
        got += port->input();
    });
    port->set_rthreshold(1);
    send_command(*port, QStringLiteral("SI"));
    sim_clock_.sleep(0.1);  // the reply is in, its notice not yet handled
    // A call queued before the notice takes the bytes; the device's notice
    // then finds nothing to read.
    QString taken;
    QMetaObject::invokeMethod(
        port.get(), [&] { taken = port->input(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(taken, QStringLiteral("SI BC250D\r"));
    EXPECT_TRUE(port->is_open());
    // The next reply still raises its receive event.
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.1);
    EXPECT_TRUE(port->is_open());
    EXPECT_EQ(port->last_error(), 0);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, QStringLiteral("SI BC250D\r"));
}

TEST_F(RealPort, ClosingWaitsForTheBytesStillGoingOutForAShortTimeOnly) {
    struct Case {
        qsizetype queued;
        const char* settings;
        double limit;
    } cases[] = {
        {0, "19200,n,8,1", 0.05},
        {30, "4800,n,8,1", 0.05 + 30 * 10 / 4800.0},
        {100, "9600,e,7,2", 0.05 + 100 * 11 / 9600.0},
        {100000, "4800,n,8,1", 0.5},
    };
    for (const auto& c : cases) {
        const auto line = LineSettings::parse(QLatin1String(c.settings));
        ASSERT_TRUE(line);
        EXPECT_NEAR(drain_time_limit(c.queued, *line), c.limit, 1e-12) << c.settings;
    }
    // A line that never moves is given up at the limit.
    double t0 = sim_clock_.now();
    EXPECT_FALSE(drain_within([] { return qsizetype(12); }, 0.2));
    EXPECT_NEAR(sim_clock_.now() - t0, 0.2, 0.003);
    // One that drains is left as soon as it is empty.
    int polls = 0;
    t0 = sim_clock_.now();
    EXPECT_TRUE(drain_within([&] { return qsizetype(++polls < 4 ? 1 : 0); }, 0.5));
    EXPECT_NEAR(sim_clock_.now() - t0, 0.006, 1e-9);
}

TEST_F(RealPort, AReplyInPiecesIsCollectedUntilItsCr) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D);
    sim.split_replies(3, 0.3, "MA");
    auto port = open_port();
    send_command(*port, QStringLiteral("MA001"));
    const double t0 = sim_clock_.now();
    QString reply;
    ASSERT_TRUE(port->read_until_cr(reply, 2.0));
    EXPECT_EQ(reply, QStringLiteral("C001 F01500125 TF DN LF AF RF\r"));
    EXPECT_NEAR(sim_clock_.now() - t0, 0.6, 0.01);
}

TEST_F(RealPort, AReplyWithoutCrTimesOut) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D);
    sim.no_cr_on("SI");
    auto port = open_port();
    send_command(*port, QStringLiteral("SI"));
    const double t0 = sim_clock_.now();
    QString reply;
    EXPECT_FALSE(port->read_until_cr(reply, 2.0));
    EXPECT_EQ(reply, QStringLiteral("SI BC250D"));
    EXPECT_GT(sim_clock_.now() - t0, 2.0);
    EXPECT_LT(sim_clock_.now() - t0, 2.01);
}

TEST_F(RealPort, DelayedSilentAndGarbledReplies) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D);
    sim.delay_replies(0.5, "VR");
    sim.silent_on("SI", 1);
    sim.garbage_on("MA", "\x8f#@!");
    auto port = open_port();
    send_command(*port, QStringLiteral("VR"));
    wait_seconds(0.4);
    EXPECT_EQ(port->input(), QString());
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QStringLiteral("VR 1.03\r"));
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QString());  // silent once
    send_command(*port, QStringLiteral("SI"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QStringLiteral("SI BC250D\r"));
    send_command(*port, QStringLiteral("MA001"));
    wait_seconds(0.2);
    EXPECT_EQ(port->input(), QString::fromLatin1("\x8f#@!"));
    sim.inject("\r\nunasked\r");
    wait_seconds(0.01);  // ten characters on the line
    EXPECT_EQ(port->input(), QStringLiteral("\r\nunasked\r"));
}

TEST_F(RealPort, AClosedTerminalFailsThePort) {
    // Whether the port watches the device for receive events or not, the
    // next operation reports the loss, and no receive event comes of it.
    for (int threshold : {0, 1}) {
        SCOPED_TRACE(threshold);
        sims_.clear();
        sim_clock_.remove_servers();
        sim::PtyServer& sim = add_scanner(sim::Model::BC250D);
        auto port = open_port();
        int events = 0;
        QObject::connect(port.get(), &SerialPort::comm_event, [&](int) { ++events; });
        port->set_rthreshold(threshold);
        sim.close_terminal();
        wait_seconds(0.1);
        int first = port->output(QStringLiteral("SI\r\n"));
        if (first == 0) first = (port->input(), port->last_error());
        EXPECT_EQ(first, comerr::kIoError);
        EXPECT_FALSE(port->is_open());
        EXPECT_EQ(port->output(QStringLiteral("SI\r\n")), comerr::kNotOpen);
        EXPECT_EQ(events, 0);
    }
}

}  // namespace
}  // namespace kyv
