/*
 * Tests the serial-port setup: the mapping between scanner model codes and their three flags, the
 * com250.ini format, the ComSetup dialog (opening state, Ok, Cancel, the USB box, the band plan)
 * and AutoDetect against simulated scanners, then the main window's command that opens the dialog.
 * The SerialSetup fixture builds on SimTest and resets the settings and model before each test, so
 * every dialog opens from the same known state. Each message box a test expects is queued on ui_
 * before the click that raises it. Simulated scanners sit on numbered ports and run on a simulated
 * clock, so probe timing can be measured exactly.
 */
#include "link/serialsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "link/comsetup.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/serialport.h"
#include "support/accessible_action.h"
#include "support/fake_serial_port.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

// ---- window-free parts

TEST(SerialSetupRules, ModelFlags) {
    // Each row pairs a model code with its expected bc785d, x96 and ubc33 flags; the loop checks
    // both directions, so the five codes must map one-to-one onto these flag triples.
    struct Case {
        int code;
        int bc785d, x96, ubc33;
    } cases[] = {{ScannerModel::BC250D, 0, 0, 0}, {ScannerModel::BC785D, 1, 0, 0}, {ScannerModel::BC296D, 0, 1, 0},
                 {ScannerModel::BC796D, 1, 1, 0}, {ScannerModel::UBC3300, 0, 1, 1}};
    for (const auto& c : cases) {
        const ScannerModel m = ScannerModel::from_code(c.code);
        EXPECT_EQ(m.code(), c.code);
        EXPECT_EQ(m.bc785d(), c.bc785d) << c.code;
        EXPECT_EQ(m.x96(), c.x96) << c.code;
        EXPECT_EQ(m.ubc33(), c.ubc33) << c.code;
        // from_flags must undo from_code; for example, flags 1,1,0 must give back BC796D.
        EXPECT_EQ(ScannerModel::from_flags(c.bc785d, c.x96, c.ubc33), m) << c.code;
    }
}

class SerialSetup : public test::SimTest {
  protected:
    // The pauses 100/200/400 with usbc 0 are the plain values that clearing the USB box restores,
    // and delay1 100 is the value Ok keeps when USB stays off.
    void SetUp() override {
        SimTest::SetUp();
        Settings& c = cfg();
        c.port = 1;
        c.baud = 19200;
        c.usbc = 0;
        c.delay1 = 100;
        c.delay2 = 200;
        c.delay3 = 400;
        c.bandplan = 1;
        state().crlf = QStringLiteral("\r\n");
        state().model = ScannerModel::BC250D;
    }
    // Finds a widget by its object name and records a failure that names it if none is found.
    template <typename T>
    T* child(ComSetup& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Port options are named option3d1_0 to option3d1_8; for ports 1 to 8 the index is the port
    // minus one (port 3 gives option 2), and port 12 uses option 8 with "12" shown in Text1.
    QRadioButton* port_option(ComSetup& w, int i) {
        return child<QRadioButton>(w, QStringLiteral("option3d1_%1").arg(i).toLatin1());
    }
    // Model options are named by model code, so a code doubles as an option index; checked_model
    // scans indices 0 to 4.
    QRadioButton* model_option(ComSetup& w, int code) {
        return child<QRadioButton>(w, QStringLiteral("Option1_%1").arg(code).toLatin1());
    }
    // Returns -1 when no model option is checked.
    int checked_model(ComSetup& w) {
        for (int i = 0; i < 5; ++i)
            if (model_option(w, i)->isChecked()) return i;
        return -1;
    }
    // The text must match exactly, including the CRLF pairs; AutoDetect shows this prompt before
    // it probes any port.
    void expect_detection_prompt() {
        ui_.expect_message(QStringLiteral(
            "Autodetect: make sure your scanner is connected and switched ON.\r\nVerify scanner "
            "remote mode is enabled:\r\n\r\nSelect MENU _ 3 _ 5 and check a baudrate speed is "
            "selected.\r\n"));
    }
};

TEST_F(SerialSetup, Com250IniFormat) {
    // Keys are written under [com] in the order port, baud, usbc, with CRLF line ends.
    ASSERT_TRUE(write_com250ini(12, 38400, 1));
    EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")),
              QByteArray("[com]\r\nport=12\r\nbaud=38400\r\nusbc=1\r\n"));
}

// ---- the window

TEST_F(SerialSetup, OpeningShowsTheSettings) {
    // Port 3 gets a device so that its label and tooltip can be checked once the loop is done.
    add_scanner(sim::Model::BC250D, 3);
    struct Case {
        i16 port;
        ScannerModel flags;
        i32 baud;
        int port_option;
        const char* text1;
        int model;
        const char* shown_baud;
        // Opening rewrites cfg().baud when the model cannot use the stored speed: BC785D at 38400
        // and UBC3300 at 38400 both fall back to 19200.
        i32 baud_after;
    } cases[] = {
        {3, ScannerModel::BC250D, 9600, 2, "", ScannerModel::BC250D, "9600", 9600},
        {12, ScannerModel::BC796D, 57600, 8, "12", ScannerModel::BC796D, "57600", 57600},
        {8, ScannerModel::BC785D, 38400, 7, "", ScannerModel::BC785D, "19200", 19200},  // x96 0: back to 19200
        {1, ScannerModel::UBC3300, 19200, 0, "", ScannerModel::UBC3300, "19200", 19200},
        {1, ScannerModel::UBC3300, 38400, 0, "", ScannerModel::UBC3300, "19200", 19200},  // its highest
        {0, ScannerModel::BC296D, 19200, -1, "", ScannerModel::BC296D, "19200", 19200},  // no port chosen
    };
    // Each pass builds a fresh dialog from cfg() and state(), so nothing carries over from the
    // previous pass.
    for (const auto& c : cases) {
        cfg().port = c.port;
        cfg().baud = c.baud;
        cfg().bandplan = 5;
        state().model = c.flags;
        ComSetup w;
        EXPECT_EQ(w.objectName(), QStringLiteral("comsetup"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Rs232 setup:"));
        // At most one port option is checked; with port 0 none is, and the Ok button (Command1) is
        // then disabled.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(port_option(w, i)->isChecked(), i == c.port_option);
        EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), QLatin1String(c.text1));
        EXPECT_EQ(checked_model(w), c.model);
        EXPECT_EQ(child<QComboBox>(w, "Combo1")->currentText(), QLatin1String(c.shown_baud));
        EXPECT_EQ(cfg().baud, c.baud_after);
        EXPECT_EQ(child<QPushButton>(w, "Command1")->isEnabled(), c.port_option >= 0);
        EXPECT_EQ(cfg().bandplan, 5);  // opening never changes the band plan
    }
    // The device behind the chosen port is named.
    cfg().port = 3;
    ComSetup w;
    // The label reads "Port N: " followed by the device path from ports_; a port without a device
    // reads "no serial device".
    EXPECT_EQ(child<QLabel>(w, "devicelabel")->text(), QStringLiteral("Port 3: ") + ports_[3]);
    port_option(w, 0)->click();
    EXPECT_EQ(child<QLabel>(w, "devicelabel")->text(), QStringLiteral("Port 1: no serial device"));
    EXPECT_EQ(port_option(w, 2)->toolTip(), ports_[3]);
}

// The owner is placed near the screen's corner, so a dialog centred on its owner would land
// elsewhere; the expected spot is the centre of the primary screen.
TEST_F(SerialSetup, OpensCentredOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner;
    owner.setGeometry(screen.x() + 10, screen.y() + 10, 200, 100);
    cfg().port = 12;  // the longest device line
    ComSetup w(&owner);
    EXPECT_EQ(w.pos(), QPoint(screen.x() + (screen.width() - w.width()) / 2,
                              screen.y() + (screen.height() - w.height()) / 2));
}

// Each case sets every control and presses Ok, then checks that accepted fired once, the file, the
// stored model, usbc and delay1. In these cases baud index 1 is 9600, 3 is 38400 and 4 is 57600.
TEST_F(SerialSetup, OkStoresTheChoice) {
    struct Case {
        int port_option;
        const char* text1;
        int model;
        int baud_index;
        bool usb;
        const char* message;
        const char* file;
        ScannerModel flags;
    } cases[] = {
        {2,
         "",
         ScannerModel::BC250D,
         1,
         false,
         nullptr,
         "[com]\r\nport=3\r\nbaud=9600\r\nusbc=0\r\n",
         ScannerModel::BC250D},
        {0,
         "",
         ScannerModel::BC785D,
         4,
         false,
         "BC250/785 only supports 4800/9600/19200 baud, setting changed to 19200",
         "[com]\r\nport=1\r\nbaud=19200\r\nusbc=0\r\n",
         ScannerModel::BC785D},
        {0,
         "",
         ScannerModel::UBC3300,
         3,
         false,
         "UBC3300 only supports 4800/9600/19200 baud, setting changed to 19200",
         "[com]\r\nport=1\r\nbaud=19200\r\nusbc=0\r\n",
         ScannerModel::UBC3300},
        {8,
         "25",
         ScannerModel::BC796D,
         3,
         true,
         nullptr,
         "[com]\r\nport=19\r\nbaud=38400\r\nusbc=1\r\n",
         ScannerModel::BC796D},
        {8,
         "",
         ScannerModel::BC296D,
         4,
         false,
         nullptr,
         "[com]\r\nport=1\r\nbaud=57600\r\nusbc=0\r\n",
         ScannerModel::BC296D},
    };
    for (const auto& c : cases) {
        // Reset so each case starts with USB off; a checked USB box on Ok must raise delay1 from
        // 100 to 200.
        cfg().delay1 = 100;
        cfg().usbc = 0;
        ComSetup w;
        port_option(w, c.port_option)->click();
        child<QLineEdit>(w, "Text1")->setText(QLatin1String(c.text1));
        model_option(w, c.model)->click();
        child<QComboBox>(w, "Combo1")->setCurrentIndex(c.baud_index);
        if (c.usb) child<QCheckBox>(w, "Check1")->click();
        // BC785D at 57600 and UBC3300 at 38400 are lowered to 19200 with a message; x96 models
        // keep 38400 or 57600 without one.
        if (c.message) ui_.expect_message(QLatin1String(c.message));
        int accepted = 0;
        QObject::connect(&w, &QDialog::accepted, [&] { ++accepted; });
        child<QPushButton>(w, "Command1")->click();
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")), QByteArray(c.file)) << c.file;
        EXPECT_EQ(state().model, c.flags);
        EXPECT_EQ(cfg().usbc, c.usb ? 1 : 0);
        EXPECT_EQ(cfg().delay1, c.usb ? 200 : 100);
    }
    // Ok also stores the choice in cfg(): after the last case this is port 1 at 57600.
    EXPECT_EQ(cfg().port, 1);
    EXPECT_EQ(cfg().baud, 57600);
}

// Ok on a full disk: the settings hold for the run, and the dialog says
// that the file could not keep them, with the reason; the file stays as it
// was. A com250.ini the user made read-only is left as it is without a word.
TEST_F(SerialSetup, SettingsTheFileCannotKeepAreNamed) {
    // The file has no usbc line, so a rewrite would show at once.
    write_program_file(QStringLiteral("com250.ini"), "[com]\r\nport=1\r\nbaud=9600\r\n");
    const QString path = program_path(QStringLiteral("com250.ini"));
    // ui_.prompts is not cleared between passes, so a count of 1 in the read-only pass shows that
    // pass raised no message.
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "a full disk");
        if (read_only) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
        } else {
            const QString folder = QDir::cleanPath(program_path({}));
            // The fault hits writes into the program folder itself, reporting ENOSPC; the folder
            // path is compared after cleanPath.
            set_write_fault([folder](const QString& f) { return f == folder ? ENOSPC : 0; });
            ui_.expect_message(QStringLiteral("The serial settings could not be kept:\r\n") + path +
                               QStringLiteral("\r\nNo space left on device"));
        }
        ComSetup w;
        port_option(w, 0)->click();
        // Index 2 is 19200, which cfg().baud must hold even though the file is not rewritten.
        child<QComboBox>(w, "Combo1")->setCurrentIndex(2);
        child<QPushButton>(w, "Command1")->click();
        // Cleared before the file is read back and before the next pass.
        set_write_fault(nullptr);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.size(), 1u);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(cfg().baud, 19200);
        EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")),
                  QByteArray("[com]\r\nport=1\r\nbaud=9600\r\n"));
    }
}

// With USB on at opening, the pauses stay as stored. Clearing the box applies the plain pauses at
// once, while setting it again waits for Ok.
TEST_F(SerialSetup, UsbBoxAndCancel) {
    cfg().usbc = 1;
    cfg().delay1 = 200;
    cfg().delay2 = 250;
    cfg().delay3 = 450;
    ComSetup w;
    auto* usb = child<QCheckBox>(w, "Check1");
    EXPECT_TRUE(usb->isChecked());
    EXPECT_EQ(cfg().delay1, 200);  // opening changes no pause
    // Cleared (here by assistive technology's Toggle): the plain pauses at
    // once.
    test::accessible_toggle(usb);
    EXPECT_EQ(cfg().delay1, 100);
    EXPECT_EQ(cfg().delay2, 200);
    EXPECT_EQ(cfg().delay3, 400);
    usb->click();  // set again: nothing until Ok
    EXPECT_EQ(cfg().delay1, 100);
    // Command2 cancels: the result is Rejected, delay1 keeps the 100 set by clearing the box, and
    // no com250.ini is written.
    child<QPushButton>(w, "Command2")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(cfg().delay1, 100);
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("com250.ini"))));
}

// A Return key sent straight to Text1 must neither close the dialog (finished stays 0), nor change
// the text, nor beep.
TEST_F(SerialSetup, EnterInThePortBoxIsSwallowed) {
    ComSetup w;
    auto* text1 = child<QLineEdit>(w, "Text1");
    text1->setText(QStringLiteral("12"));
    int finished = 0;
    QObject::connect(&w, &QDialog::finished, [&] { ++finished; });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(text1, &enter);
    EXPECT_EQ(text1->text(), QStringLiteral("12"));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ui_.beeps, 0);
}

// Clicking UBC3300 sets band plan 3 only when the choice changes to it; clicking it again while
// checked leaves the plan as it is.
TEST_F(SerialSetup, ChoosingTheUbc3300PicksItsBandPlan) {
    cfg().bandplan = 1;
    ComSetup w;
    model_option(w, ScannerModel::UBC3300)->click();
    EXPECT_EQ(cfg().bandplan, 3);
    cfg().bandplan = 5;
    model_option(w, ScannerModel::UBC3300)->click();  // already chosen: the plan stays
    EXPECT_EQ(cfg().bandplan, 5);
}

// ---- AutoDetect against simulated scanners

TEST_F(SerialSetup, AutoDetectFindsABc250dAt9600OnPort3) {
    // The stored port 1 and BC796D differ from the scanner's, so the checks below show that
    // detection replaces both.
    sim::PtyServer& sim = add_scanner(sim::Model::BC250D, 3, 9600);
    cfg().port = 1;
    state().model = ScannerModel::BC796D;
    ComSetup w;
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    ui_.expect_message(QStringLiteral("For best performance, use 19200 baudrate setting."));
    // The probes take five times 0.4 seconds of simulated time, measured from here.
    const double t0 = sim_clock_.now();
    child<QPushButton>(w, "Command3")->click();
    EXPECT_EQ(cfg().port, 3);
    EXPECT_EQ(cfg().baud, 9600);
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC250D));
    EXPECT_TRUE(port_option(w, 2)->isChecked());
    EXPECT_EQ(checked_model(w), ScannerModel::BC250D);
    EXPECT_EQ(child<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("9600"));
    EXPECT_FALSE(ui_.busy);
    // One port answered the probes at all five speeds, two "SI" each.
    EXPECT_EQ(sim.received().size(), 10u);
    // Only the two probes sent at the scanner's own 9600 are read as commands.
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"SI", "SI"}));
    EXPECT_NEAR(sim_clock_.now() - t0, 5 * 0.4, 1e-9);

    // Ok after a detection writes the detected port and speed to the file.
    child<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")),
              QByteArray("[com]\r\nport=3\r\nbaud=9600\r\nusbc=0\r\n"));
}

// BC296D found at 38400 gets only the success message; the 19200 hint appears for BC250D and
// UBC3300 found at 9600.
TEST_F(SerialSetup, AutoDetectFindsAnX96ModelAtHighSpeed) {
    add_scanner(sim::Model::BC296D, 2, 38400);
    ComSetup w;
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    child<QPushButton>(w, "Command3")->click();  // no hint about 19200
    EXPECT_EQ(cfg().port, 2);
    EXPECT_EQ(cfg().baud, 38400);
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC296D));
    EXPECT_EQ(checked_model(w), ScannerModel::BC296D);
}

TEST_F(SerialSetup, AUbc3300FoundBelow19200GetsTheSpeedHint) {
    add_scanner(sim::Model::UBC3300, 4, 9600);
    ComSetup w;
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    ui_.expect_message(QStringLiteral("For best performance, use 19200 baudrate setting."));
    child<QPushButton>(w, "Command3")->click();
    EXPECT_EQ(cfg().baud, 9600);
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::UBC3300));  // consistent flags kept
    EXPECT_EQ(checked_model(w), ScannerModel::UBC3300);
    // The three prompts are the detection prompt, the success message and the speed hint.
    EXPECT_EQ(ui_.prompts.size(), 3u);
}

// The lister reports a device that is not among the listed ports; opening the dialog assigns it to
// port 2, and both ports then answer the probes.
TEST_F(SerialSetup, AnAdapterPluggedInSinceTheStartCanBeDetected) {
    add_scanner(sim::Model::BC785D, 1, 19200);
    // ports.ini lists port 1 only; the second adapter is new to this run.
    port_devices();
    sim::PtyServer other(sim::Model::BC250D);
    set_serial_device_lister([&] { return QStringList{other.slave_path()}; });
    sim_clock_.add_server(&other);
    ComSetup w;
    EXPECT_EQ(port_device(2), other.slave_path());
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    child<QPushButton>(w, "Command3")->click();
    EXPECT_EQ(cfg().port, 2);  // the last match decides
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC250D));
    // other is local to this test, so the clock must drop it before it goes out of scope.
    sim_clock_.remove_servers();
}

// Detection stores the model at once and sets band plan 3; Ok afterwards keeps UBC3300.
TEST_F(SerialSetup, AutoDetectOfAUbc3300SetsItsFlagsAndBandPlan) {
    add_scanner(sim::Model::UBC3300, 5, 19200);
    ComSetup w;
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    child<QPushButton>(w, "Command3")->click();
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::UBC3300));
    EXPECT_EQ(checked_model(w), ScannerModel::UBC3300);
    EXPECT_EQ(cfg().bandplan, 3);
    child<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::UBC3300));
}

// The stored port, speed and model stay as they were, while the dialog keeps the model the user
// picked, the port 4 option and an enabled Ok.
TEST_F(SerialSetup, AFailedAutoDetectChangesNoModel) {
    // A scanner at 57600 that answers "SI" with noise; port 2 has no device.
    add_scanner(sim::Model::BC796D, 3, 57600).garbage_on("SI", "NOISE\r");
    cfg().port = 4;
    cfg().baud = 9600;
    state().model = ScannerModel::BC796D;
    ComSetup w;
    model_option(w, ScannerModel::BC296D)->click();  // chosen, not yet stored
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has not detected your scanner"));
    child<QPushButton>(w, "Command3")->click();
    // The message begins with what the last probe received.
    EXPECT_EQ(ui_.prompts.back().text,
              QStringLiteral("NOISE\rNOISE\rKYV250 has not detected your scanner, please "
                             "check scanner is switched ON and connected. Also make sure scanner "
                             "is in remote mode."));
    EXPECT_EQ(cfg().port, 4);
    EXPECT_EQ(cfg().baud, 9600);
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
    EXPECT_EQ(checked_model(w), ScannerModel::BC296D);
    EXPECT_TRUE(port_option(w, 3)->isChecked());
    EXPECT_TRUE(child<QPushButton>(w, "Command1")->isEnabled());
}

// Every fake port fails to open with this reason, and the failure message ends with a CRLF and
// that reason after the standard text.
TEST_F(SerialSetup, AFailedAutoDetectNamesAPortTheUserMayNotOpen) {
    test::FakePortFactory ports;
    const QString reason = QStringLiteral(
        "/dev/ttyUSB0: Permission denied - the user must be in the group \"dialout\" (then log "
        "in again).");
    ports.setup = [&](test::FakeSerialPort& p) { p.fail_open(comerr::kDeviceUnavailable, reason); };
    ComSetup w;
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has not detected your scanner"));
    child<QPushButton>(w, "Command3")->click();
    EXPECT_TRUE(ui_.prompts.back().text.endsWith(QStringLiteral("remote mode.\r\n") + reason));
}

// Port 9 is held open, so detection skips it and its scanner receives nothing; ports 2 and 7 both
// answer, and port 7, probed later, wins at 4800.
TEST_F(SerialSetup, AutoDetectTakesTheLastMatchAndSkipsBusyPorts) {
    add_scanner(sim::Model::BC785D, 2, 19200);
    add_scanner(sim::Model::BC796D, 7, 4800);
    sim::PtyServer& busy = add_scanner(sim::Model::UBC3300, 9, 19200);
    auto holder = make_serial_port();
    holder->set_comm_port(9);
    ASSERT_EQ(holder->open(), 0);
    ComSetup w;
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    child<QPushButton>(w, "Command3")->click();  // an x96 model: no hint
    EXPECT_EQ(cfg().port, 7);
    EXPECT_EQ(cfg().baud, 4800);
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
    EXPECT_TRUE(busy.received().empty());
}

// On the first command the scanner receives, Ok and AutoDetect are disabled and ui_ is busy;
// reject() during the run leaves the result at 0, and AutoDetect is enabled again after the run.
TEST_F(SerialSetup, TheWindowStaysWhileADetectionRuns) {
    add_scanner(sim::Model::BC250D, 1, 19200);
    ComSetup w;
    bool checked = false;
    sims_.front()->on_command = [&](const sim::Received&) {
        if (checked) return;
        checked = true;
        EXPECT_FALSE(child<QPushButton>(w, "Command1")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "Command3")->isEnabled());
        EXPECT_TRUE(ui_.busy);
        w.reject();
        EXPECT_EQ(w.result(), 0);
    };
    expect_detection_prompt();
    ui_.expect_message(QStringLiteral("succesfully"));
    child<QPushButton>(w, "Command3")->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(child<QPushButton>(w, "Command3")->isEnabled());
}

// ---- the main window's command

TEST_F(SerialSetup, CommandRefusesWhileThePanelRuns) {
    // With the panel open the command refuses with a message, commits nothing and returns false.
    state().panel_open = 1;
    int commits = 0;
    hooks().commit_bank = [&] { ++commits; };
    ui_.expect_message(QStringLiteral("Not possible while Virtual Control is running"));
    EXPECT_FALSE(run_serial_setup());
    EXPECT_EQ(commits, 0);
}

// The bank is committed once before the dialog appears; the modal handler picks option 1 (BC785D)
// and presses Ok, so the command returns true and the model is stored.
TEST_F(SerialSetup, CommandCommitsTheGridThenShowsTheWindow) {
    int commits = 0;
    hooks().commit_bank = [&] { ++commits; };
    ui_.expect_modal(QStringLiteral("comsetup"), [&](QDialog& d) {
        EXPECT_EQ(commits, 1);
        auto& w = static_cast<ComSetup&>(d);
        child<QRadioButton>(w, "Option1_1")->click();
        child<QPushButton>(w, "Command1")->click();
        return d.result();
    });
    EXPECT_TRUE(run_serial_setup());
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC785D));
}

}  // namespace
}  // namespace kyv
