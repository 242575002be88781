// The kyv250-sim program as a user runs it: it prints its terminal's path,
// and the serial setup's AutoDetect finds it behind the port ports.ini gives.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include "link/comsetup.h"
#include "link/protocol.h"
#include "memory/tables.h"
#include "platform/portmap.h"
#include "platform/textfile.h"
#include "support/fixture.h"

namespace kyv {
namespace {

// The simulator runs in its own process in real time: every wait of the
// program lets a few real milliseconds pass, then counts as waited.
class ShortRealWaits : public ManualClock {
  public:
    void wait_with_events(double seconds) override {
        QThread::msleep(15);
        ManualClock::wait_with_events(seconds);
    }
    void sleep(double seconds) override {
        QThread::msleep(1);
        ManualClock::sleep(seconds);
    }
};

class SimProgram : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        set_clock(&clock2_);
        set_serial_device_lister([] { return QStringList(); });
        program_ = QCoreApplication::applicationDirPath() + QStringLiteral("/sim/kyv250-sim");
        if (!QFileInfo::exists(program_)) GTEST_SKIP() << "no " << program_.toStdString();
    }
    void TearDown() override {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            EXPECT_TRUE(sim_.waitForFinished(5000));
        }
        set_serial_device_lister(nullptr);
        AppTest::TearDown();
    }
    // Starts the program and gives the terminal path it printed.
    QString start(const QStringList& args) {
        sim_.start(program_, args);
        EXPECT_TRUE(sim_.waitForStarted(5000));
        EXPECT_TRUE(sim_.waitForReadyRead(5000));
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }

    ShortRealWaits clock2_;
    QString program_;
    QProcess sim_;
};

TEST_F(SimProgram, AutoDetectFindsTheSimulatorBehindPortOne) {
    const QString path = start({QStringLiteral("--model"), QStringLiteral("BC785D"),
                                QStringLiteral("--baud"), QStringLiteral("9600")});
    ASSERT_TRUE(path.startsWith(u'/')) << path.toStdString();
    ASSERT_TRUE(
        write_lines(program_path(QStringLiteral("ports.ini")), {QStringLiteral("1=") + path}));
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
    EXPECT_EQ(current_model_flags(), (ModelFlags{1, 0, 0}));
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")),
              QByteArray("[com]\r\nport=1\r\nbaud=9600\r\nusbc=0\r\n"));
}

TEST_F(SimProgram, RefusesUnknownModels) {
    sim_.start(program_, {QStringLiteral("--model"), QStringLiteral("BC999")});
    ASSERT_TRUE(sim_.waitForFinished(5000));
    EXPECT_EQ(sim_.exitCode(), 2);
}

}  // namespace
}  // namespace kyv
