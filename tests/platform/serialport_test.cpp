// The port layer's own rules, on the in-process fake port.
#include "platform/serialport.h"

#include <QCoreApplication>

#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv {
namespace {

using test::FakeSerialPort;

// Each test gets its own fake port, opened here, and records every comm_event code it raises in
// codes_. If on_event is set, it runs inside that handler, so a test can read or push data at the
// moment the event is delivered.
class SerialPortRules : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        QObject::connect(&port_, &SerialPort::comm_event, [this](int code) {
            codes_.push_back(code);
            if (on_event) on_event();
        });
        // Every test starts with the port already open. ErrorNumbers depends on this when it
        // expects a second open() to fail with kAlreadyOpen.
        ASSERT_EQ(port_.open(), 0);
    }
    FakeSerialPort port_;
    std::vector<int> codes_;
    // SetUp leaves this empty. A test sets it before the arrival whose event it must act on.
    std::function<void()> on_event;
};

// No test code sets the threshold here, so this runs at the value open() leaves. 2000 chunks of
// 600 bytes (1,200,000 bytes) must all wait in the buffer, raise no event, and come back whole and
// in order.
TEST_F(SerialPortRules, ThresholdZeroLetsDataPileUpWithoutEventsOrLoss) {
    QByteArray sent;
    for (int i = 0; i < 2000; ++i) {
        // Each number is padded on the left with a letter that cycles through a to z. For example,
        // chunk 27 is 598 'b's followed by "27", so a lost or reordered chunk changes the
        // comparison.
        const QByteArray chunk = QByteArray::number(i).rightJustified(600, char('a' + i % 26));
        sent += chunk;
        port_.arrive(chunk);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(codes_.empty());
    EXPECT_EQ(port_.in_buffer_count(), sent.size());
    EXPECT_EQ(port_.input().toLatin1(), sent);
    // input() takes everything pending, so the count drops to 0 right after it.
    EXPECT_EQ(port_.in_buffer_count(), 0);
}

TEST_F(SerialPortRules, RaisingThresholdWithDataPendingMakesTheEventFollow) {
    port_.arrive("SI BC250D\r");
    port_.set_rthreshold(1);
    // Not inside the setter: at the next pump of events, once.
    EXPECT_TRUE(codes_.empty());
    QCoreApplication::processEvents();
    // The second pump shows that data still unread does not raise the event again. Only one code
    // is recorded, even though input() has not run yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_, std::vector<int>{SerialPort::kEvReceive});
    EXPECT_EQ(port_.input(), QStringLiteral("SI BC250D\r"));

    // Raising it with nothing pending raises nothing.
    port_.set_rthreshold(0);
    // Going from 0 to 1 with the buffer empty, since input() above has taken the data, must raise
    // nothing.
    port_.set_rthreshold(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_.size(), 1u);
}

TEST_F(SerialPortRules, ThresholdOneRaisesAnEventPerArrivalAndFollowsUpOnDataLeftBehind) {
    // At threshold 1 the event runs inside arrive() itself: the count is checked at 245 without
    // any pump of events.
    port_.set_rthreshold(1);
    QString got;
    on_event = [&] {
        got += port_.input();
        // More comes while the handler runs: no nested event ...
        if (codes_.size() == 1) port_.arrive("two\r");
    };
    port_.arrive("one\r");
    EXPECT_EQ(codes_.size(), 1u);
    EXPECT_EQ(got, QStringLiteral("one\r"));
    // ... but the data left behind gets its own event.
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_.size(), 2u);
    EXPECT_EQ(got, QStringLiteral("one\rtwo\r"));
    // A handler that takes everything leaves no follow-up.
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_.size(), 2u);
}

// arrive_unnoticed puts bytes in the device without their notice having been handled.
// in_buffer_count() still sees them, yet the event must come at the next pump.
TEST_F(SerialPortRules, ACountThatTookTheBytesFirstDoesNotSwallowTheirEvent) {
    port_.set_rthreshold(1);
    QString got;
    on_event = [&] { got += port_.input(); };
    // The bytes are in the device, its notice of them still to come (or
    // used up by the count's own read).
    port_.arrive_unnoticed("SI BC250D\r");
    EXPECT_EQ(port_.in_buffer_count(), 10);
    EXPECT_TRUE(codes_.empty());  // not inside the count
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_, std::vector<int>{SerialPort::kEvReceive});
    EXPECT_EQ(got, QStringLiteral("SI BC250D\r"));
    // Counted and then taken before the event: nothing is left to report.
    port_.arrive_unnoticed("VR 1.03\r");
    // The count sees 8 bytes and input() takes them, so at the pump there is nothing to report and
    // no second event is raised.
    EXPECT_EQ(port_.in_buffer_count(), 8);
    EXPECT_EQ(port_.input(), QStringLiteral("VR 1.03\r"));
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_.size(), 1u);
    // With the threshold at 0 a count raises nothing later either.
    port_.set_rthreshold(0);
    // With the threshold at 0, a counted arrival must stay silent at the pump too.
    port_.arrive_unnoticed("x\r");
    EXPECT_EQ(port_.in_buffer_count(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(codes_.size(), 1u);
}

TEST_F(SerialPortRules, AReplyInThreePiecesIsCollectedAsOne) {
    const double t0 = clock_.now();
    // arrive_at schedules data on the test clock. The read must join the first three pieces, stop
    // at 0.35 s where the CR arrives, and leave "next\r" unread. The 5 ms tolerance allows for the
    // read's polling steps.
    port_.arrive_at(t0 + 0.1, "C001 F015");
    port_.arrive_at(t0 + 0.2, "50000 TF DF");
    port_.arrive_at(t0 + 0.35, " LF AF RF\r");
    port_.arrive_at(t0 + 0.5, "next\r");
    QString reply;
    EXPECT_TRUE(port_.read_until_cr(reply, 2.0));
    EXPECT_EQ(reply, QStringLiteral("C001 F01550000 TF DF LF AF RF\r"));
    EXPECT_NEAR(clock_.now() - t0, 0.35, 0.005);
    EXPECT_EQ(port_.last_error(), 0);
}

TEST_F(SerialPortRules, TheBlockingReadGivesUpAfterItsTimeLimit) {
    const double t0 = clock_.now();
    port_.arrive_at(t0 + 0.5, "PM005 no end");
    // The read appends rather than replaces. "held:" stays in front, and the partial text is kept
    // when it times out.
    QString reply = QStringLiteral("held:");
    EXPECT_FALSE(port_.read_until_cr(reply, 2.0));
    EXPECT_EQ(reply, QStringLiteral("held:PM005 no end"));
    const double waited = clock_.now() - t0;
    // It waits past the 2.0 s limit, but by less than 10 ms.
    EXPECT_GT(waited, 2.0);
    EXPECT_LT(waited, 2.01);
    EXPECT_EQ(port_.last_error(), 0);
    // It ran no events meanwhile.
    EXPECT_EQ(clock_.waits, 0);
    EXPECT_GT(clock_.sleeps, 0);
}

TEST_F(SerialPortRules, ACrArrivingAfterTheLimitCountsAsATimeOut) {
    const double t0 = clock_.now();
    // The CR comes at 3.0 s, past the limit. The reply stays empty, so nothing arriving after the
    // limit is added.
    port_.arrive_at(t0 + 3.0, "late\r");
    QString reply;
    EXPECT_FALSE(port_.read_until_cr(reply, 2.0));
    EXPECT_TRUE(reply.isEmpty());
}

TEST_F(SerialPortRules, ErrorNumbers) {
    // A refused change keeps the old value: port 1 and "9600,n,8,1" survive the failed setters.
    EXPECT_EQ(port_.open(), comerr::kAlreadyOpen);
    EXPECT_TRUE(port_.is_open());
    EXPECT_EQ(port_.set_comm_port(3), comerr::kPortOpen);
    EXPECT_EQ(port_.comm_port(), 1);
    EXPECT_EQ(port_.set_settings(QStringLiteral("fast")), comerr::kInvalidValue);
    EXPECT_EQ(port_.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(port_.set_settings(QStringLiteral("19200,n,8,1")), 0);
    EXPECT_EQ(port_.opened_with.baud, 19200);  // applied to the open port at once
    EXPECT_EQ(port_.set_rthreshold(-1), comerr::kInvalidValue);

    // Bytes left in the buffer at close are dropped. Each call on the closed port then sets
    // last_error to kNotOpen, and a second close still returns 0.
    port_.arrive("left over");
    EXPECT_EQ(port_.close(), 0);
    EXPECT_EQ(port_.close(), 0);
    EXPECT_EQ(port_.output(QStringLiteral("SI\r\n")), comerr::kNotOpen);
    EXPECT_EQ(port_.input(), QString());
    EXPECT_EQ(port_.last_error(), comerr::kNotOpen);
    EXPECT_EQ(port_.in_buffer_count(), 0);
    EXPECT_EQ(port_.last_error(), comerr::kNotOpen);
    QString text;
    EXPECT_FALSE(port_.read_until_cr(text, 2));
    EXPECT_EQ(port_.last_error(), comerr::kNotOpen);

    // set_comm_port accepts these values unchecked while closed (its result is ignored here);
    // open() rejects them. Port 19 passes, so the failure at 347 comes from the device.
    for (int bad : {0, 20, -3}) {
        port_.set_comm_port(bad);
        EXPECT_EQ(port_.open(), comerr::kInvalidPort) << bad;
    }
    port_.set_comm_port(19);
    port_.fail_open(comerr::kDeviceUnavailable, QStringLiteral("no permission"));
    EXPECT_EQ(port_.open(), comerr::kDeviceUnavailable);
    EXPECT_EQ(port_.failure_detail(), QStringLiteral("no permission"));
    // The reason stays with the later failures it explains ...
    port_.output(QStringLiteral("SI"));
    EXPECT_EQ(port_.failure_detail(), QStringLiteral("no permission"));
    // ... and goes with the next opening that works.
    port_.fail_open(0);
    // "left over" arrived before the close, so the count of 0 after reopening shows nothing
    // carries over.
    EXPECT_EQ(port_.open(), 0);
    EXPECT_TRUE(port_.failure_detail().isEmpty());
    // Reopening drops what arrived before.
    EXPECT_EQ(port_.in_buffer_count(), 0);
}

TEST_F(SerialPortRules, ADeviceThatFailsClosesThePort) {
    // An I/O error closes the port, so the next call gets kNotOpen rather than kIoError again.
    port_.break_device();
    EXPECT_EQ(port_.output(QStringLiteral("SI\r\n")), comerr::kIoError);
    EXPECT_FALSE(port_.is_open());
    EXPECT_EQ(port_.output(QStringLiteral("SI\r\n")), comerr::kNotOpen);
}

TEST(LineSettings, Parse) {
    struct Case {
        const char* text;
        bool valid;
        int baud = 0;
        char parity = 0;
        int data = 0, stop = 0;
    } cases[] = {
        {"19200,n,8,1", true, 19200, 'n', 8, 1},
        {"4800,N,8,1", true, 4800, 'n', 8, 1},
        {"9600,e,7,2", true, 9600, 'e', 7, 2},
        {"57600,n,8,1", true, 57600, 'n', 8, 1},
        {"19200,n,8", false},
        {"0,n,8,1", false},
        {"19200,x,8,1", false},
        {"19200,n,9,1", false},
        {"19200,n,8,3", false},
        {"", false},
    };
    // Exactly four fields are needed. Baud 0, parity x, 9 data bits and 3 stop bits are each
    // rejected, and parity is stored lower-case ('N' becomes 'n').
    for (const auto& c : cases) {
        const auto s = LineSettings::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(s.has_value(), c.valid) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->baud, c.baud);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->data_bits, c.data);
        EXPECT_EQ(s->stop_bits, c.stop);
    }
    // text() writes the settings back in that lower-case form.
    EXPECT_EQ(LineSettings::parse(QStringLiteral("38400,N,8,1"))->text(),
              QStringLiteral("38400,n,8,1"));
}

}  // namespace
}  // namespace kyv
