// Tools of the control panel for kyv250_bench:
//
//   kyv250_bench --panel-polling [SECONDS]   polls the simulator (kyv250-sim,
//                                            a process of its own) in real
//                                            time and reports this process's
//                                            CPU three times in one run: idle
//                                            (no panel), the engine alone and
//                                            the engine with its window
//   kyv250_bench --panel-screenshots DIR     the panel of each model family
//                                            stopped on a channel, as PNG
//
// Both run with the settings in a temporary program folder.
#include "panel_tools.h"

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <utility>

#include "memory/tables.h"
#include "panel/engine.h"
#include "panel/lcd2.h"
#include "platform/programfolder.h"
#include "platform/qtserialport.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "sim/panel.h"
#include "sim/ptyserver.h"
#include "widgets/controls.h"

namespace kyv::bench {

namespace {

// A program folder and settings store of their own, and the serial settings.
class PanelSandbox {
  public:
    PanelSandbox() {
        QDir(dir_.path()).mkpath(QStringLiteral("program"));
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        set_program_folder(dir_.path() + QStringLiteral("/program"));
        set_settings_root(dir_.path() + QStringLiteral("/config"));
        reset_state();
        cfg().port = 1;
        cfg().baud = 19200;
        cfg().delay1 = 100;
    }
    ~PanelSandbox() {
        set_program_folder({});
        set_settings_root({});
    }
    void port_path(const QString& path) {
        write_lines(program_file(QStringLiteral("ports.ini")), {QStringLiteral("1=") + path});
    }

  private:
    QTemporaryDir dir_;
};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

// The times this process has gone to sleep and woken up again (a wait in the
// event loop that ended), over all its threads.
long wakeups() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

}  // namespace

int panel_polling(int argc, char** argv, double seconds) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PanelSandbox sandbox;
    QtUi ui;
    set_ui(&ui);

    // The scanner runs in a process of its own, so that only the panel's
    // work counts here.
    QProcess sim;
    sim.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/sim/kyv250-sim"));
    sim.setArguments({QStringLiteral("--model"), QStringLiteral("BC250D")});
    sim.start();
    // Its first line names the terminal to open, printed once the terminal
    // is there: taken the moment the whole line has come (within 10 s).
    QElapsedTimer started;
    started.start();
    if (sim.waitForStarted(10000)) {
        while (!sim.canReadLine() && sim.state() == QProcess::Running && started.elapsed() < 10000)
            sim.waitForReadyRead(50);
    }
    if (!sim.canReadLine()) {
        std::fprintf(stderr, "kyv250-sim did not start: %s (%s)\n",
                     sim.program().toLocal8Bit().constData(),
                     sim.errorString().toLocal8Bit().constData());
        return 1;
    }
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    sandbox.port_path(path);

    // The polls are counted as they are written (a poll command ends in CR
    // alone), in this process and without waking it up.
    int received = 0;
    const int tap = add_write_tap(path, [&received](const QByteArray& bytes, const LineSettings&) {
        if (bytes.endsWith('\r')) ++received;
    });

    // Quitting the application would close its windows: a loop of its own
    // runs the events.
    const auto run_for = [](double s) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(s * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    };
    struct Figure {
        double polls_per_second = 0;
        double cpu_percent = 0;
        double wakeups_per_second = 0;
    };
    // Settles for a second, then measures for `seconds`.
    const auto measure = [&] {
        run_for(1.0);
        const int before = received;
        const double cpu_before = cpu_seconds();
        const long woken_before = wakeups();
        QElapsedTimer wall;
        wall.start();
        run_for(seconds);
        const double elapsed = wall.nsecsElapsed() / 1e9;
        return Figure{(received - before) / elapsed, 100.0 * (cpu_seconds() - cpu_before) / elapsed,
                      (wakeups() - woken_before) / elapsed};
    };

    // The process with nothing to do: what the event loop and the machine
    // cost at the moment, measured in the same run as the panel.
    const Figure idle = measure();

    Figure engine_alone;
    {
        panel::PanelEngine engine;
        engine.begin_load(28800, 16200);
        engine.open_and_identify();
        engine.start_polling();
        engine_alone = measure();
        engine.query_unload({}, 28800, 16200);
        engine.unload();
    }

    Figure with_window;
    {
        auto window = std::make_unique<panel::Lcd2>();
        window->load();
        window->show();
        with_window = measure();
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::printf(
        "panel polling the simulator (BC250D at 19200 baud, platform %s), %.1f s of real time\n"
        "each after a second of settling\n\n",
        qPrintable(QGuiApplication::platformName()), seconds);
    std::printf("                      polls/s   wake-ups/s   CPU %% of one core   over idle\n");
    std::printf("idle (no panel)        %6.1f      %7.1f        %6.2f\n", idle.polls_per_second,
                idle.wakeups_per_second, idle.cpu_percent);
    for (const auto& [name, f] : {std::pair{"engine alone     ", engine_alone},
                                  std::pair{"engine and window", with_window}}) {
        std::printf("%s      %6.1f      %7.1f        %6.2f          %6.2f\n", name,
                    f.polls_per_second, f.wakeups_per_second, f.cpu_percent,
                    f.cpu_percent - idle.cpu_percent);
    }
    std::printf(
        "\nsender's limit 40 polls/s (one command per 25 ms tick); cycle's limit 20 polls/s\n"
        "(the collector takes an answer every 50 ms, the sender writes the next command at\n"
        "its following tick)\n");
    remove_write_tap(tap);
    sim.terminate();
    sim.waitForFinished(3000);
    set_ui(nullptr);
    // The tool's own check: the panel polled the scanner, alone and with its
    // window (how often is the figure, judged by whoever reads it).
    if (engine_alone.polls_per_second <= 0 || with_window.polls_per_second <= 0) {
        std::fprintf(stderr, "FAILED: the panel did not poll the simulator\n");
        return 1;
    }
    return 0;
}

int panel_screenshots(const char* folder) {
    QDir().mkpath(QString::fromLocal8Bit(folder));
    struct Family {
        sim::Model model;
        const char* file;
    } families[] = {
        {sim::Model::BC250D, "panel-bc250d.png"},   {sim::Model::BC785D, "panel-bc785d.png"},
        {sim::Model::BC296D, "panel-bc296d.png"},   {sim::Model::BC796D, "panel-bc796d.png"},
        {sim::Model::UBC3300, "panel-ubc3300.png"},
    };
    int failed = 0;
    for (const Family& f : families) {
        PanelSandbox sandbox;
        QtUi ui;
        set_ui(&ui);
        sim::PtyServer server(f.model);
        server.with_scanner([](sim::Scanner& s) {
            s.channel(301).freq = "01550125";
            s.channel(301).tag = "COUNTY FIRE";
            s.channel(301).mode = 0;
            sim::PanelScene& p = sim::panel_scene(s);
            p.channel = 301;
            p.squelch = true;
            p.signal = 170;
            sim::draw_panel_display(s);
        });
        server.start();
        sandbox.port_path(server.slave_path());
        auto* panel = new panel::Lcd2();
        panel->load();
        panel->show();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QPixmap shot;
        if (QScreen* screen = panel->screen();
            screen && QGuiApplication::platformName() != "offscreen") {
            const QRect frame = panel->frameGeometry();
            shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        }
        if (shot.isNull()) shot = panel->grab();
        const QString file = QString::fromLocal8Bit(folder) + u'/' + QLatin1String(f.file);
        const bool ok = shot.save(file, "PNG");
        std::printf("%s %s %dx%d\n", ok ? "saved" : "FAILED", qPrintable(file), shot.width(),
                    shot.height());
        failed += ok ? 0 : 1;
        panel->close();
        delete panel;
        server.stop();
        set_ui(nullptr);
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace kyv::bench
