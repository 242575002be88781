/*
 * Tests the scanner protocol helpers: cleaning command text, formatting channels and keys, reading
 * LCD reply lines, and pacing derived from the baud rate and the three delays. It also covers
 * writing commands with their line ends and refusing unknown ones, identifying the model with
 * "SI", and the messages for each failing port operation. The start burst (remote_init) and
 * transfer-port opening run against a simulated scanner on the simulated clock, where timings are
 * checked to the nanosecond. Each identification case presets a different model or family flag, so
 * a passing check shows the code under test set it.
 */
#include "link/protocol.h"

#include "link/conversation.h"
#include "memory/tables.h"
#include "platform/serialport.h"
#include "support/fake_serial_port.h"
#include "support/refused_commands.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

using test::FakeSerialPort;
using test::Prompt;

// ---- command text and pacing

TEST(ProtocolText, ScannerTextKeepsPrintableAsciiOnly) {
    // CR and LF each become one space, so "\r\n" yields two spaces.
    EXPECT_EQ(scanner_text(QStringLiteral("TA C 001 POLICE\r\nSI")),
              QStringLiteral("TA C 001 POLICE  SI"));
    // A byte above 0x7E, a tab and DEL each become a space, while '~' stays; the kept range
    // therefore ends at '~'.
    EXPECT_EQ(scanner_text(QString::fromLatin1("Caf\xe9\t~ \x7f")), QStringLiteral("Caf  ~  "));
    // The whole printable range from space to '~', quote included, passes through unchanged.
    EXPECT_EQ(scanner_text(QStringLiteral(" !\"AZaz09~")), QStringLiteral(" !\"AZaz09~"));
}

// Channels are padded to three digits. Only 1000 wraps to "000"; 1001 keeps its four digits.
TEST(ProtocolText, ChannelsAndKeys) {
    struct Case {
        int channel;
        const char* text;
    } cases[] = {{1, "001"},   {7, "007"},    {42, "042"},   {205, "205"},
                 {999, "999"}, {1000, "000"}, {1001, "1001"}};
    for (const auto& c : cases) EXPECT_EQ(channel_text(c.channel), QLatin1String(c.text));
    // Bank index 0..9 maps to the letters A..J.
    EXPECT_EQ(bank_letter(0), QStringLiteral("A"));
    EXPECT_EQ(bank_letter(9), QStringLiteral("J"));
    // Key numbers are padded to two digits, and the second argument adds the "H" suffix.
    EXPECT_EQ(key_command(9), QStringLiteral("KEY09"));
    EXPECT_EQ(key_command(9, true), QStringLiteral("KEY09H"));
    EXPECT_EQ(key_command(16), QStringLiteral("KEY16"));
    // A digit goes out as key 02 followed by the digit.
    EXPECT_EQ(digit_key_command(7), QStringLiteral("KEY02 7"));
}

TEST(ProtocolText, DisplayLines) {
    // Each display line has the form "LCDn [text][attributes]" and ends in CR.
    const QString reply = QStringLiteral(
        "LCD1 [BANK A  CH 001 ][                ]\r"
        "LCD2 [1:ON            ][*****           ]\r"
        "LCD3 [  155.0125 FM   ][****************]\r");
    // display_line picks line n and splits the two bracketed fields into text and attributes.
    const DisplayLine l2 = display_line(reply, 2);
    EXPECT_TRUE(l2.found);
    EXPECT_EQ(l2.text, QStringLiteral("1:ON            "));
    EXPECT_EQ(l2.attributes, QStringLiteral("*****           "));
    EXPECT_FALSE(l2.reversed());
    EXPECT_TRUE(display_line(reply, 3).reversed());
    // The reply has no LCD4, so found is false.
    EXPECT_FALSE(display_line(reply, 4).found);
    EXPECT_TRUE(reply.contains(QStringLiteral("[1:ON            ][*****")));
}

class Pacing : public test::AppTest {};

// In these cases key_delay takes delay3 at 4800, delay2 at 9600 and delay1 at 19200 and above, and
// is 0 at the unlisted 1200. pause_secs is that delay in seconds rounded, with a half going to the
// even number (0.5 gives 0, 1.5 gives 2). At 1200 it follows delay1 (0.7 gives 1).
TEST_F(Pacing, KeyDelayAndPauseSecsFollowTheBaudRate) {
    struct Case {
        i32 baud;
        i16 delay1, delay2, delay3;
        double key_delay;
        int pause_secs;
    } cases[] = {
        {4800, 100, 200, 400, 0.4, 0},   {9600, 100, 600, 400, 0.6, 1},
        {19200, 500, 200, 400, 0.5, 0},  {19200, 501, 200, 400, 0.501, 1},
        {38400, 1000, 200, 400, 1.0, 1}, {57600, 250, 900, 900, 0.25, 0},
        {1200, 700, 200, 400, 0.0, 1},   {19200, 1500, 200, 400, 1.5, 2},
    };
    for (const auto& c : cases) {
        cfg().baud = c.baud;
        cfg().delay1 = c.delay1;
        cfg().delay2 = c.delay2;
        cfg().delay3 = c.delay3;
        EXPECT_DOUBLE_EQ(key_delay(), c.key_delay) << c.baud << " " << c.delay1;
        EXPECT_EQ(compute_pause_secs(), c.pause_secs) << c.baud << " " << c.delay1;
    }
}

// apply_baud sets "<baud>,n,8,1" only for the five listed speeds.
TEST_F(Pacing, SettingsStringsByExactBaud) {
    FakeSerialPort port;
    for (i32 b : {4800, 9600, 19200, 38400, 57600}) {
        cfg().baud = b;
        apply_baud(port);
        EXPECT_EQ(port.settings(), QString::number(b) + QStringLiteral(",n,8,1"));
    }
    cfg().baud = 2400;
    apply_baud(port);
    // At 2400 the loop's last setting, 57600, is left in place.
    EXPECT_EQ(port.settings(), QStringLiteral("57600,n,8,1"));  // left as it was
}

TEST_F(Pacing, CommandsEndInCrLfAndCarryNoLineEndsOfTheirOwn) {
    FakeSerialPort port;
    port.open();
    Conversation talk(port);
    // tell ends the command in CR LF, and the embedded CR and LF become two spaces.
    EXPECT_TRUE(talk.tell(QStringLiteral("TA C 007 TWO\r\nLINES")));
    EXPECT_TRUE(send_panel_command(port, QStringLiteral("LCD"), PanelLineEnd::Cr));
    EXPECT_TRUE(send_panel_command(port, QStringLiteral("SB A\rB")));
    // An empty command with Cr still writes its bare CR.
    EXPECT_TRUE(send_panel_command(port, QString(), PanelLineEnd::Cr));
    EXPECT_EQ(port.written, QByteArray("TA C 007 TWO  LINES\r\nLCD\rSB A B\r\n\r"));
    // Neither the conversation nor the control panel's writer sends a
    // command the command table does not know, also where nobody waits for
    // its reply; a command whose line end inside would make it one is
    // refused too.
    port.written.clear();
    // Records each command the writers refuse.
    test::ExpectRefusedCommands refused;
    EXPECT_FALSE(talk.tell(QStringLiteral("XYZ 1")));
    for (const PanelLineEnd end : {PanelLineEnd::CrLf, PanelLineEnd::Cr}) {
        EXPECT_FALSE(send_panel_command(port, QStringLiteral("XYZ 1"), end));
        // After cleaning, the CR becomes a space, so this is refused as "KEY01 ", the text the
        // refusal list shows.
        EXPECT_FALSE(send_panel_command(port, QStringLiteral("KEY01\r"), end));
    }
    EXPECT_TRUE(port.written.isEmpty());
    // Each refusal is reported, as the command would have gone out.
    const QString xyz = QStringLiteral("XYZ 1"), key = QStringLiteral("KEY01 ");
    // Order: tell's refusal first, then "XYZ 1" and "KEY01 " for CrLf and again for Cr.
    EXPECT_EQ(refused.commands(), QStringList({xyz, xyz, key, xyz, key}));
}

// ---- identification

class ScannerLink : public test::SimTest {};

TEST_F(ScannerLink, IdentifyScannerSetsTheFlagsOfEachModel) {
    struct Case {
        sim::Model model;
        ScannerModel flags;
    } cases[] = {
        {sim::Model::BC250D, ScannerModel::BC250D},   {sim::Model::BC296D, ScannerModel::BC296D},
        {sim::Model::BC785D, ScannerModel::BC785D},   {sim::Model::BC796D, ScannerModel::BC796D},
        {sim::Model::UBC3300, ScannerModel::UBC3300},
    };
    cfg().baud = 19200;
    int port = 1;
    for (const auto& c : cases) {
        sim::PtyServer& sim = add_scanner(c.model, port);
        cfg().port = static_cast<i16>(port++);
        // The model is preset to one other than the expected one, so the check below proves
        // identify_scanner set it.
        state().model =
            c.flags == ScannerModel::UBC3300 ? ScannerModel::BC785D : ScannerModel::UBC3300;
        auto comm = make_serial_port();
        ASSERT_EQ(open_scanner_port(*comm), 0);
        const double t0 = sim_clock_.now();
        EXPECT_EQ(identify_scanner(*comm), 1) << sim::model_name(c.model).toStdString();
        EXPECT_EQ(state().model, c.flags) << sim::model_name(c.model).toStdString();
        // "SI" goes out twice in every case.
        EXPECT_EQ(sim.raw(), QByteArray("SI\r\nSI\r\n"));
        // Each "SI" waits for its reply, and 0.3 s from when it went out.
        EXPECT_NEAR(sim_clock_.now() - t0, 0.6, 1e-9);
        EXPECT_FALSE(ui_.busy);
    }
    EXPECT_TRUE(ui_.prompts.empty());
}

// A scanner that does not answer changes no model, whichever is configured.
TEST_F(ScannerLink, IdentifyScannerWithoutAnswerKeepsTheModel) {
    // The scanner never answers "SI".
    sim::PtyServer& sim = add_scanner(sim::Model::UBC3300);
    sim.silent_on("SI");
    cfg().port = 1;
    cfg().baud = 19200;
    auto comm = make_serial_port();
    open_scanner_port(*comm);
    // Every model code is tried as the configured model, and none is changed.
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        state().model = ScannerModel::from_code(code);
        sim.clear_log();
        const double t0 = sim_clock_.now();
        EXPECT_EQ(identify_scanner(*comm), 0);
        EXPECT_EQ(state().model, ScannerModel::from_code(code)) << code;
        // The first "SI" goes once more, unanswered again; no second one.
        EXPECT_EQ(sim.raw(), QByteArray("SI\r\nSI\r\n"));
        // Both unanswered sends together stay under the silence limit plus half a second.
        EXPECT_LT(sim_clock_.now() - t0, silence_limit() + 0.5);
    }
}

// A second "SI" answered late, up to the watchdog's second: its reply is
// taken for it, never for the command that follows the identification.
TEST_F(ScannerLink, ALateSecondSiIsTakenForItself) {
    for (const double late : {0.3, 0.6, 0.9}) {
        SCOPED_TRACE(late);
        sim::PtyServer& sim = add_scanner(sim::Model::BC250D);
        // A distinct frequency on channel 201 makes the "MA201" reply recognisable.
        sim.scanner().channel(201).freq = "01551250";
        sim.add_fault(*sim::Fault::parse(QStringLiteral("late,cmd=SI,nth=2,times=1,seconds=%1").arg(late)));
        cfg().port = 1;
        cfg().baud = 19200;
        auto comm = make_serial_port();
        open_scanner_port(*comm);
        state().model = ScannerModel::BC796D;
        EXPECT_EQ(identify_scanner(*comm), 1);
        EXPECT_EQ(state().model, ScannerModel::BC250D);
        // If the late "SI" reply were taken for "MA201", the reply would not start with C201, or
        // the query would be sent again.
        const Exchange ex = Conversation(*comm).ask(QStringLiteral("MA201"));
        EXPECT_TRUE(ex.answered());
        EXPECT_TRUE(ex.reply.startsWith(QLatin1String("C201 F01551250"))) << ex.reply.toStdString();
        EXPECT_FALSE(ex.sent_again());
        EXPECT_EQ(sim.commands(), (QList<QByteArray>{"SI", "SI", "MA201"}));
        // The port and simulator are removed so the next iteration starts afresh on port 1.
        comm.reset();
        sim_clock_.remove_servers();
        sims_.clear();
    }
}

TEST_F(ScannerLink, IdentifyScannerReportsEachFailingPortOperation) {
    // A port that is not open: the reading, both "SI" and the last reading fail.
    FakeSerialPort closed;
    // Four failures: the reading before, both "SI" and the reading after.
    for (int i = 0; i < 4; ++i)
        ui_.expect_message(QStringLiteral("Another device/software is using the comport"));
    EXPECT_EQ(identify_scanner(closed), 0);
    ASSERT_EQ(ui_.prompts.size(), 4u);
    for (const Prompt& p : ui_.prompts) {
        EXPECT_EQ(p.icon, Icon::Critical);
        EXPECT_EQ(p.text, QStringLiteral("Another device/software is using the comport or the "
                                         "selected comport is not available in you system.\r\n"
                                         "Close the other software or select the right comport in "
                                         "communication setup."));
    }

    // A device that fails while open: its own number first, then "not open".
    ui_.prompts.clear();
    // The device breaks after opening, so the first operation reports its own error number and the
    // three after it report a port that is not open.
    FakeSerialPort broken;
    broken.open();
    broken.break_device();
    ui_.expect_message(QStringLiteral("Com error 8020"));
    for (int i = 0; i < 3; ++i)
        ui_.expect_message(QStringLiteral("Another device/software is using the comport"));
    identify_scanner(broken);
    EXPECT_EQ(ui_.prompts.front().text, QStringLiteral("Com error 8020"));

    // A port the user may not open: the reason follows on a further line.
    ui_.prompts.clear();
    FakeSerialPort denied;
    // The open fails with kDeviceUnavailable and a reason text.
    denied.fail_open(comerr::kDeviceUnavailable,
                     QStringLiteral("/dev/ttyUSB0: Permission denied - the user must be in the "
                                    "group \"dialout\" (then log in again)."));
    cfg().baud = 19200;
    cfg().port = 1;
    ui_.expect_message(QStringLiteral("The selected comport is already in use"));
    EXPECT_EQ(open_scanner_port(denied), comerr::kDeviceUnavailable);
    // The reason is appended after CR LF on its own line.
    EXPECT_EQ(ui_.prompts.back().text,
              QStringLiteral("The selected comport is already in use or not available in your "
                             "system!\r\n/dev/ttyUSB0: Permission denied - the user must be in the "
                             "group \"dialout\" (then log in again)."));
    // Each of the four failures in identify_scanner carries the reason too.
    for (int i = 0; i < 4; ++i) ui_.expect_message(QStringLiteral("group \"dialout\""));
    identify_scanner(denied);
}

TEST_F(ScannerLink, OpenScannerPortReportsOnlyAnUnavailablePort) {
    cfg().baud = 19200;
    // No device behind port 4, and a path that does not exist behind port 5.
    map_port(5, temp_path(QStringLiteral("no-such-tty")));
    for (int port : {4, 5}) {
        cfg().port = static_cast<i16>(port);
        auto comm = make_serial_port();
        ui_.expect_message(QStringLiteral(
            "The selected comport is already in use or not available in your system!"));
        EXPECT_EQ(open_scanner_port(*comm), comerr::kDeviceUnavailable);
        EXPECT_FALSE(comm->is_open());
    }
    // A port number outside 1..19 fails in silence.
    cfg().port = 25;
    auto comm = make_serial_port();
    EXPECT_EQ(open_scanner_port(*comm), comerr::kInvalidPort);
}

// ---- start burst

TEST_F(ScannerLink, StartBurstBytesAndPausesPerFamily) {
    // The key that leaves the scanner's current state depends on the bc785d flag before the burst:
    // 1 gives KEY09 and 0 gives KEY07. Afterwards the flag follows the identified model: 1 for
    // BC785D and BC796D, 0 otherwise.
    struct Case {
        sim::Model model;
        i16 bc785d;
        i16 delay1;
        i32 baud;
        const char* leave;
        i16 bc785d_after;
    } cases[] = {
        {sim::Model::BC250D, 1, 100, 19200, "KEY09", 0},
        {sim::Model::BC785D, 0, 100, 19200, "KEY07", 1},
        {sim::Model::BC296D, 0, 250, 9600, "KEY07", 0},
        {sim::Model::BC796D, 1, 1000, 4800, "KEY09", 1},
        {sim::Model::UBC3300, 0, 100, 19200, "KEY07", 0},
        {sim::Model::BC796D, 1, 100, 57600, "KEY09", 1},
    };
    int port = 1;
    for (const auto& c : cases) {
        sim::PtyServer& sim = add_scanner(c.model, port, c.baud);
        cfg().port = static_cast<i16>(port++);
        cfg().baud = c.baud;
        cfg().delay1 = c.delay1;
        // Any use of delay2 or delay3 would move the timings checked below.
        cfg().delay2 = 777;  // the burst pauses by delay1 at every speed
        cfg().delay3 = 777;
        state().model = ScannerModel::from_flags(c.bc785d, 0, 0);
        auto comm = make_serial_port();
        ASSERT_EQ(open_scanner_port(*comm), 0);
        const double t0 = sim_clock_.now();
        const double pause = c.delay1 / 1000.0;
        Conversation talk(*comm);
        const QString ident = remote_init(talk);
        const QString name = sim::model_name(c.model);
        SCOPED_TRACE(name.toStdString());

        // Eight commands: the leave key, then MA001, IDF, CDF, QUF, MA001, VR and SI.
        EXPECT_EQ(sim.raw(), QByteArray(c.leave) +
                                 "\r\nMA001\r\nIDF\r\nCDF\r\nQUF\r\nMA001\r\n"
                                 "VR\r\nSI\r\n");
        const auto got = sim.received();
        ASSERT_EQ(got.size(), 8u);
        // Each command goes out after its pause; it is complete once its
        // characters up to the CR have crossed the line.
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Characters plus the CR count; the LF is not counted. At 19200 with a 100 ms pause,
            // "KEY09" ends at 0.1 s plus 6 byte times.
            const double on_line = (got[i].command.size() + 1) * sim::PtyServer::byte_time(c.baud);
            EXPECT_NEAR(got[i].time - t0, (i + 1) * pause + on_line, 1e-9) << i;
        }
        // Nine pauses: one before each of the eight commands, and one after the last.
        EXPECT_NEAR(sim_clock_.now() - t0, 9 * pause, 1e-9);

        // The identification joins the VR and SI replies, each ending in CR.
        const QString expected = QStringLiteral("VR 1.03\rSI ") + name + u'\r';
        EXPECT_EQ(ident, expected);
        EXPECT_EQ(state().scanner_ident, expected);
        // The file holds the identification followed by CR LF.
        EXPECT_EQ(read_program_file(QStringLiteral("version.ini")), expected.toLatin1() + "\r\n");
        EXPECT_EQ(state().model.bc785d(), c.bc785d_after);
    }
}

// With the pause of 25 ms at every speed, the replies to the burst, "VR"
// and "SI" come after their pause on a slow line or from a busy scanner;
// the identification is still the scanner's own, never the tail of a burst
// reply, and the family follows it.
TEST_F(ScannerLink, StartBurstIdentifiesOnSlowLinesAndLateReplies) {
    struct Case {
        sim::Model model;
        i32 baud;
        const char* fault;  // "" none
        i16 bc785d_before;
        i16 bc785d_after;
    } cases[] = {
        {sim::Model::BC785D, 4800, "", 0, 1},
        {sim::Model::BC250D, 4800, "", 1, 0},
        {sim::Model::BC796D, 9600, "", 1, 1},
        {sim::Model::BC785D, 19200, "late,cmd=SI,seconds=0.3", 0, 1},
        {sim::Model::BC250D, 19200, "late,cmd=MA,seconds=0.2", 1, 0},
        {sim::Model::UBC3300, 9600, "split,cmd=SI,pieces=3,seconds=0.05", 0, 0},
    };
    int port = 1;
    for (const auto& c : cases) {
        const QString name = sim::model_name(c.model);
        SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.baud) + " " + c.fault);
        sim::PtyServer& sim = add_scanner(c.model, port, c.baud);
        // An empty fault string means no fault.
        if (*c.fault) {
            const auto f = sim::Fault::parse(QLatin1String(c.fault));
            ASSERT_TRUE(f);
            sim.add_fault(*f);
        }
        cfg().port = static_cast<i16>(port++);
        cfg().baud = c.baud;
        cfg().delay1 = 25;
        state().model = ScannerModel::from_flags(c.bc785d_before, 0, 0);
        auto comm = make_serial_port();
        ASSERT_EQ(open_scanner_port(*comm), 0);
        const QString expected = QStringLiteral("VR 1.03\rSI ") + name + u'\r';
        Conversation talk(*comm);
        EXPECT_EQ(remote_init(talk), expected);
        EXPECT_EQ(state().model.bc785d(), c.bc785d_after);
        EXPECT_EQ(read_program_file(QStringLiteral("version.ini")), expected.toLatin1() + "\r\n");
        // Nothing of the burst is left to run into what the window asks next.
        sim_clock_.wait_with_events(1.0);
        EXPECT_TRUE(comm->input().isEmpty());
    }
}

TEST_F(ScannerLink, TransferPortOpeningWithoutAPort) {
    // Nothing is behind port 2, so opening fails with the message below.
    cfg().port = 2;  // nothing behind it
    cfg().baud = 19200;
    cfg().delay1 = 10;
    write_program_file(QStringLiteral("version.ini"), "old\r\n");
    ui_.expect_message(QStringLiteral("The selected comport is already in use"));
    auto comm = make_serial_port();
    Conversation talk(*comm);
    const double t0 = sim_clock_.now();
    // Returns 0 with no port, yet delay1 is raised from 10 to 25.
    EXPECT_EQ(open_transfer_port(talk), 0);
    EXPECT_EQ(cfg().delay1, 25);
    // The burst still takes its nine pauses.
    EXPECT_NEAR(sim_clock_.now() - t0, 9 * 0.025, 1e-9);
    EXPECT_TRUE(state().scanner_ident.isEmpty());
    // The old file contents are replaced by a bare CR LF, matching the empty identification.
    EXPECT_EQ(read_program_file(QStringLiteral("version.ini")), QByteArray("\r\n"));
}

TEST_F(ScannerLink, TransferPortOpeningGivesPauseSecs) {
    add_scanner(sim::Model::BC796D, 1, 38400);
    cfg().port = 1;
    cfg().baud = 38400;
    cfg().delay1 = 501;
    auto comm = make_serial_port();
    Conversation talk(*comm);
    // With delay1 at 501 the result is 1, as pause_secs gives for 0.501 s at 38400 in the Pacing
    // cases.
    EXPECT_EQ(open_transfer_port(talk), 1);
    EXPECT_EQ(comm->rthreshold(), 0);
    EXPECT_EQ(state().scanner_ident, QStringLiteral("VR 1.03\rSI BC796D\r"));
}

}  // namespace
}  // namespace kyv
