/*
 * Tests DirectTune, which on each cursor move writes "MA" plus the channel of the given bank and
 * row to the configured serial port. It opens the port for each write and closes it again
 * afterwards. The first fixture swaps in a fake port factory that records each port object and
 * what it was written. The second uses a simulated scanner on a pty. Together they cover how
 * channels are numbered, which positions send nothing, the disabled state, and a port that cannot
 * be opened.
 */
#include "link/directtune.h"

#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

class DirectTuneOnFake : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The checks at the end expect every open to go to port 2 with the settings "9600,n,8,1".
        cfg().port = 2;
        cfg().baud = 9600;
    }
    // Records each fake port DirectTune creates, so the test can read what was written to it and
    // how it was opened.
    test::FakePortFactory ports_;
};

TEST_F(DirectTuneOnFake, SendsMaForTheChannelOfTheCurrentRow) {
    DirectTune tune;
    // DirectTune starts disabled (see OffOpensNoPort), so it is switched on before any move.
    tune.set_enabled(true);
    // The channel is bank times 100 plus row: bank 2 row 5 gives 205, and bank 9 row 100 gives
    // 1000, which goes out as "000". Bank 10 and rows 0 and 101 send nothing.
    struct Case {
        int bank, row;
        const char* bytes;  // nothing for "<none>"
    } cases[] = {
        {2, 5, "MA205\r\n"},   {0, 1, "MA001\r\n"}, {0, 7, "MA007\r\n"}, {9, 99, "MA999\r\n"},
        {9, 100, "MA000\r\n"}, {10, 1, ""},         {4, 0, ""},          {4, 101, ""},
    };
    for (const auto& c : cases) {
        tune.on_cursor_moved(c.bank, c.row);
        const QByteArray written = ports_.ports.empty() ? QByteArray() : ports_.ports[0]->written;
        EXPECT_EQ(written, QByteArray(c.bytes)) << c.bank << "/" << c.row;
        if (!ports_.ports.empty()) {
            // The port is closed straight after each write, so it is held only for the move
            // itself.
            EXPECT_FALSE(ports_.ports[0]->is_open());
            ports_.ports[0]->written.clear();
        }
    }
    ASSERT_EQ(ports_.ports.size(), 1u);
    const test::FakeSerialPort& port = *ports_.ports[0];
    // Five of the eight cases send, each opening port 2 once on the single port object; the three
    // out-of-range cases open nothing.
    EXPECT_EQ(port.opened_ports, std::vector<int>(5, 2));
    EXPECT_EQ(port.opened_with.text(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(port.rthreshold(), 0);
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(DirectTuneOnFake, OffOpensNoPort) {
    DirectTune tune;
    tune.on_cursor_moved(0, 5);
    EXPECT_TRUE(ports_.ports.empty());
    tune.toggle();
    EXPECT_TRUE(tune.enabled());
    tune.toggle();
    tune.on_cursor_moved(0, 6);
    EXPECT_TRUE(ports_.ports.empty());
}

TEST_F(DirectTuneOnFake, APortThatDoesNotOpenSendsNothingAndSaysNothing) {
    // The hook runs on each port the factory makes, so every open fails with kDeviceUnavailable.
    ports_.setup = [](test::FakeSerialPort& p) { p.fail_open(comerr::kDeviceUnavailable); };
    DirectTune tune;
    tune.set_enabled(true);
    tune.on_cursor_moved(0, 5);
    ASSERT_EQ(ports_.ports.size(), 1u);
    EXPECT_TRUE(ports_.ports[0]->written.isEmpty());
    EXPECT_TRUE(ui_.prompts.empty());
}

class DirectTuneOnScanner : public test::SimTest {};

TEST_F(DirectTuneOnScanner, EveryMoveTunesTheScanner) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC796D, 3, 38400);
    cfg().port = 3;
    cfg().baud = 38400;
    DirectTune tune;
    tune.set_enabled(true);
    tune.on_cursor_moved(2, 5);
    tune.on_cursor_moved(2, 5);  // another column of the same row: sent again
    tune.on_cursor_moved(9, 100);
    tune.on_cursor_moved(10, 100);      // the Dummy bank
    sim_clock_.wait_with_events(0.01);  // the last command's time on the line
    EXPECT_EQ(sim.raw(), QByteArray("MA205\r\nMA205\r\nMA000\r\n"));
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"MA205", "MA205", "MA000"}));
    // The simulator takes "MA000" as channel 1000.
    EXPECT_EQ(sim.scanner().selected, 1000);

    // While another window holds the port nothing is sent and nothing said.
    auto panel = make_serial_port();
    panel->set_comm_port(3);
    // This port now holds port 3, so DirectTune's own open fails on the next move.
    ASSERT_EQ(panel->open(), 0);
    tune.on_cursor_moved(0, 1);
    sim_clock_.wait_with_events(0.01);
    EXPECT_EQ(sim.commands().size(), 3);
    EXPECT_TRUE(ui_.prompts.empty());
    // The port is free between moves.
    panel->close();
    auto other = make_serial_port();
    other->set_comm_port(3);
    // This open succeeds only because DirectTune closed port 3 again after its last move.
    EXPECT_EQ(other->open(), 0);
}

}  // namespace
}  // namespace kyv
