// The kyv250-sim program as a user runs it: it prints its terminal's path,
// and the serial setup's AutoDetect finds it behind the port ports.ini gives.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include "link/comsetup.h"
#include "link/protocol.h"
#include "memory/tables.h"
#include "platform/portmap.h"
#include "platform/qtserialport.h"
#include "platform/serialport.h"
#include "platform/textfile.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/raw_send.h"

namespace kyv {
namespace {

// The simulator runs in its own process in real time, while the program
// waits on the manual clock: each wait first lets the simulator catch up in
// real time, as long as that takes, and then counts as waited. Caught up
// means: the simulator has taken every command the program wrote (it names
// each one it takes, `--verbose`, also one that came at another speed than
// its own), and the port has received the reply of every command it
// answered (one line each). So a wait ends on what the scanner does, never
// on a time a busy machine may overrun; only a simulator that stops
// answering costs the limit below.
class SimCaughtUp : public ManualClock {
  public:
    // The real time a wait may take for the simulator to catch up: reached
    // only when it fails.
    static constexpr int kLimitMs = test::kHangLimitMs;

    // A port that counts the reply lines it receives.
    class CountingPort : public QtSerialPort {
      public:
        explicit CountingPort(int& lines) : lines_(lines) {}

      protected:
        int device_read(QByteArray& out) override {
            const qsizetype before = out.size();
            const int error = QtSerialPort::device_read(out);
            lines_ += static_cast<int>(std::count(out.cbegin() + before, out.cend(), '\r'));
            return error;
        }

      private:
        int& lines_;
    };

    // Watches the simulator `sim` (started with `--verbose`, its first line
    // read) behind `path`, and hands out the ports the program opens.
    void watch(QProcess& sim, const QString& path) {
        sim_ = &sim;
        tap_ = add_write_tap(path, [this](const QByteArray& bytes, const LineSettings&) {
            written_ += static_cast<int>(std::count(bytes.cbegin(), bytes.cend(), '\r'));
        });
        set_serial_port_factory([this] {
            auto port = std::make_unique<CountingPort>(replies_);
            port_ = port.get();
            return port;
        });
    }
    ~SimCaughtUp() override {
        if (tap_ >= 0) remove_write_tap(tap_);
        set_serial_port_factory(nullptr);
    }

    bool wait_until(double seconds, const std::function<bool()>& done) override {
        catch_up();
        return ManualClock::wait_until(seconds, done);
    }
    void sleep(double seconds) override {
        catch_up();
        ManualClock::sleep(seconds);
    }

  private:
    void catch_up() {
        if (!sim_) return;
        QElapsedTimer real;
        real.start();
        for (;;) {
            while (sim_->canReadLine()) {
                ++taken_;
                if (!sim_->readLine().contains("(wrong line speed)")) ++answered_;
            }
            // Moves what has arrived into the port, where the program reads it.
            if (port_ && port_->is_open()) port_->in_buffer_count();
            if ((taken_ >= written_ && replies_ >= answered_) || real.elapsed() > kLimitMs) return;
            sim_->waitForReadyRead(1);
        }
    }

    QProcess* sim_ = nullptr;
    int tap_ = -1;
    QPointer<SerialPort> port_;
    int written_ = 0;   // commands the program wrote (their CRs)
    int taken_ = 0;     // commands the simulator took
    int answered_ = 0;  // of those, the ones at its speed, which it answers
    int replies_ = 0;   // reply lines the ports received
};

class SimProgram : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        set_clock(&clock2_);
        set_serial_device_lister([] { return QStringList(); });
        program_ = QCoreApplication::applicationDirPath() + QStringLiteral("/sim/kyv250-sim");
        // A build on the machine may leave the simulator out; under CI it
        // belongs to the build, and its absence fails these tests.
        if (!QFileInfo::exists(program_)) {
            if (qEnvironmentVariableIsSet("CI"))
                GTEST_FAIL() << "the simulator is missing: " << program_.toStdString();
            GTEST_SKIP() << "no " << program_.toStdString();
        }
    }
    void TearDown() override {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            EXPECT_TRUE(sim_.waitForFinished(test::kHangLimitMs));
        }
        set_serial_device_lister(nullptr);
        AppTest::TearDown();
    }
    // Starts the program and gives the terminal path it printed.
    QString start(const QStringList& args) {
        sim_.start(program_, args);
        EXPECT_TRUE(sim_.waitForStarted(test::kHangLimitMs));
        EXPECT_TRUE(sim_.waitForReadyRead(test::kHangLimitMs));
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }

    SimCaughtUp clock2_;
    QString program_;
    QProcess sim_;
};

// AutoDetect tries every speed on port 1 and finds the one the simulator
// listens at; the commands at the other speeds go unanswered.
TEST_F(SimProgram, AutoDetectFindsTheSimulatorBehindPortOne) {
    const QString path = start({QStringLiteral("--model"), QStringLiteral("BC785D"),
                                QStringLiteral("--baud"), QStringLiteral("9600"),
                                QStringLiteral("--verbose")});
    ASSERT_TRUE(path.startsWith(u'/')) << path.toStdString();
    ASSERT_TRUE(
        write_lines(program_path(QStringLiteral("ports.ini")), {QStringLiteral("1=") + path}));
    clock2_.watch(sim_, path);
    cfg().port = 4;
    cfg().baud = 19200;
    state().crlf = QStringLiteral("\r\n");
    ComSetup w;
    ui_.expect_message(QStringLiteral("Autodetect: make sure"));
    ui_.expect_message(QStringLiteral("KYV250 has succesfully detected your scanner!"));
    ui_.expect_message(QStringLiteral("For best performance, use 19200 baudrate setting."));
    w.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    EXPECT_EQ(cfg().port, 1);
    EXPECT_EQ(cfg().baud, 9600);
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC785D));
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")),
              QByteArray("[com]\r\nport=1\r\nbaud=9600\r\nusbc=0\r\n"));
}

TEST_F(SimProgram, RefusesWhatNoScannerDoes) {
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--model", "BC999"}, "kyv250-sim: unknown model BC999"},
        {{"--model", "BC250D", "--baud", "57600"},
         "kyv250-sim: the BC250D runs at 4800, 9600 or 19200 baud only, not at 57600."},
        {{"--baud", "38400", "--model", "UBC3300"},
         "kyv250-sim: the UBC3300 runs at 4800, 9600 or 19200 baud only, not at 38400."},
        {{"--baud", "115200"},
         "kyv250-sim: the BC796D runs at 4800, 9600, 19200, 38400 or 57600 baud only, not at "
         "115200."},
        {{"--fault", "loud"}, "kyv250-sim: --fault loud: unknown fault \"loud\""},
        {{"--fault", "late,seconds=soon"}, "kyv250-sim: --fault late,seconds=soon: bad value"},
        {{"--quiet", "--seed", "soon"}, "kyv250-sim: --seed soon: not a whole number"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(program_, c.args);
        ASSERT_TRUE(p.waitForFinished(test::kHangLimitMs));
        EXPECT_EQ(p.exitCode(), 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(
            QString::fromLocal8Bit(p.readAllStandardError()).startsWith(QLatin1String(c.message)))
            << c.args.join(u' ').toStdString();
    }
}

// Every fault switch given on the command line, in one simulator: each acts
// on the commands it names, from the time it names on. Each answer is
// awaited until it has come; a reply that should not come would show in
// front of the next one, and the delays are measured, never waited out.
TEST_F(SimProgram, EachFaultSwitchFromTheCommandLine) {
    const QString path =
        start({"--model", "BC796D", "--fault", "silent,cmd=SI,nth=2,times=1", "--fault",
               "err,cmd=VR", "--fault", "junk,cmd=RM,bytes=#@!", "--fault", "nocr,cmd=ST",
               "--fault", "crlf,cmd=DL", "--fault", "split,cmd=MA001,pieces=2,seconds=1",
               "--fault", "late,cmd=MA002,seconds=0.1", "--fault", "hangup,cmd=MA003,seconds=0.1"});
    ASSERT_TRUE(path.startsWith(u'/')) << path.toStdString();
    ASSERT_TRUE(
        write_lines(program_path(QStringLiteral("ports.ini")), {QStringLiteral("1=") + path}));
    auto port = make_serial_port();
    port->set_comm_port(1);
    port->set_settings(QStringLiteral("19200,n,8,1"));
    ASSERT_EQ(port->open(), 0);

    QElapsedTimer real;
    real.start();
    // What arrives until it ends with `want` (or the port failed, or nothing
    // came for as long as only a hang takes), and when the last of it came.
    double last_at = 0;
    const auto until = [&](const QString& want) {
        QString got;
        while (!got.endsWith(want) && real.elapsed() < test::kHangLimitMs + last_at * 1000 &&
               port->is_open()) {
            const QString more = port->input();
            if (more.isEmpty()) {
                QThread::msleep(1);
                continue;
            }
            got += more;
            last_at = real.nsecsElapsed() / 1e9;
        }
        return got;
    };
    const auto ask = [&](const char* command, const QString& want) {
        send_command(*port, QLatin1String(command));
        return until(want);
    };
    EXPECT_EQ(ask("SI", QStringLiteral("SI BC796D\r")), QStringLiteral("SI BC796D\r"));
    // The second one gets no answer: the next answer is the next command's.
    send_command(*port, QStringLiteral("SI"));
    EXPECT_EQ(ask("VR", QStringLiteral("ERR\r")), QStringLiteral("ERR\r"));
    EXPECT_EQ(ask("SI", QStringLiteral("SI BC796D\r")), QStringLiteral("SI BC796D\r"));
    EXPECT_EQ(ask("RM", QStringLiteral("#@!")), QStringLiteral("#@!"));
    EXPECT_EQ(ask("ST", QStringLiteral("ST 7.5K")), QStringLiteral("ST 7.5K"));
    EXPECT_EQ(ask("DL", QStringLiteral("DL +1\r\n")), QStringLiteral("DL +1\r\n"));

    // Two pieces a second apart: the first comes alone (what arrives ends
    // with it; a second leaves the reading here time enough on a busy
    // machine), the second no earlier than a second after the question.
    const QString first = QStringLiteral("C001 F01500125 ");
    const double split_asked_at = real.nsecsElapsed() / 1e9;
    EXPECT_EQ(ask("MA001", first), first);
    EXPECT_EQ(until(QStringLiteral("TF DN LF AF RF\r")), QStringLiteral("TF DN LF AF RF\r"));
    EXPECT_GE(last_at - split_asked_at, 1.0);

    const double asked_at = real.nsecsElapsed() / 1e9;
    EXPECT_EQ(ask("MA002", QStringLiteral("\r")),
              QStringLiteral("C002 F01500250 TF DN LF AN RF\r"));
    EXPECT_GE(last_at - asked_at, 0.1);

    // The line hangs up: the port fails; the path comes back.
    EXPECT_EQ(ask("MA003", QStringLiteral("\r")), QString());
    EXPECT_FALSE(port->is_open());
    int opened = -1;
    const qint64 hung_up_at = real.elapsed();
    while (opened != 0 && real.elapsed() < hung_up_at + test::kHangLimitMs) {
        QThread::msleep(2);
        opened = port->open();
    }
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(ask("MA003", QStringLiteral("\r")),
              QStringLiteral("C003 F01500375 TF DN LF AF RN\r"));
}

}  // namespace
}  // namespace kyv
