// Benchmarks of the program's hot paths, and two developer tools that need a
// real start of the program:
//
//   kyv250_bench [benchmark options]     the benchmarks (offscreen); fails
//                                        when one fails its own check
//                                        (`SkipWithError`). The first size
//                                        each registers is its smallest:
//                                        tools/check-benchmarks.sh runs
//                                        that one (the test command)
//   kyv250_bench --startup-timing        times the start-up to a ready main
//                                        window; the splash's designed time
//                                        is left out (its timers are run at
//                                        once), add --real-splash to let it
//                                        run and subtract it instead
//   kyv250_bench --screenshot FILE       the main window at its normal size
//                                        with a few channels, saved as PNG
//   kyv250_bench --panel-polling [SECS]  the control panel polling the
//                                        simulator (panel_tools.cpp)
//   kyv250_bench --panel-screenshots DIR the control panel of each family
//   kyv250_bench --docs-screenshots DIR  every screenshot of docs/: the main
//                                        window (mainwindow.png), the
//                                        panel of each family
//                                        (panel-<model>.png) and the
//                                        windows the manual describes
//                                        (docs_tools.cpp)
//
// The tools run with the platform Qt picks; the screenshots of docs/ are
// made on an X server of their own from the current build by one command:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24"
//       env QT_QPA_PLATFORM=xcb build/kyv250_bench --docs-screenshots docs
//
// The settings live in a temporary program folder.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/info.h"
#include "app/memtab.h"
#include "app/startup.h"
#include "docs_tools.h"
#include "editor/gridbank.h"
#include "memory/hooks.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "panel_tools.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "support/channels.h"
#include "trunklink/enginehost.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The real UI, except that the splash runs its timers at once (or, with
// `real_splash`, is shown for its designed time, which is measured).
class ToolUi : public kyv::QtUi {
  public:
    explicit ToolUi(bool real_splash) : real_splash_(real_splash) {}
    int show_modal(QDialog& dialog) override {
        auto* info = qobject_cast<kyv::Info*>(&dialog);
        if (!info) return QtUi::show_modal(dialog);
        const auto start = Clock::now();
        int result = 0;
        if (real_splash_) {
            result = QtUi::show_modal(dialog);
        } else {
            while (info->timer1()->enabled()) info->timer1()->fire();
            info->timer2()->fire();
            result = info->result();
        }
        splash_ms += ms_since(start);
        return result;
    }
    double splash_ms = 0;

  private:
    bool real_splash_;
};

// A temporary program folder and settings store for a tool run.
struct Sandbox {
    QTemporaryDir dir;
    Sandbox() {
        kyv::set_program_folder(dir.path());
        kyv::set_settings_root(dir.path() + QStringLiteral("/config"));
    }
    void write(const QString& name, const QByteArray& data) const {
        QFile f(dir.path() + u'/' + name);
        if (f.open(QIODevice::WriteOnly)) f.write(data);
    }
};

// Processes events until the window is on screen and its grid was painted.
class PaintWatch : public QObject {
  public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void wait_until_ready(kyv::MemTab& w, double limit_ms = 5000) {
    PaintWatch watch;
    w.memtabel->viewport()->installEventFilter(&watch);
    const auto start = Clock::now();
    while (ms_since(start) < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QWindow* handle = w.windowHandle();
        if (watch.painted && handle && handle->isExposed()) break;
    }
    w.memtabel->viewport()->removeEventFilter(&watch);
}

int startup_timing(int argc, char** argv, Clock::time_point process_start) {
    bool real_splash = false;
    for (int i = 1; i < argc; ++i) real_splash |= std::strcmp(argv[i], "--real-splash") == 0;
    QApplication app(argc, argv);
    const double app_ms = ms_since(process_start);
    Sandbox sandbox;
    ToolUi ui(real_splash);
    kyv::set_ui(&ui);

    const auto load_start = Clock::now();
    auto window = kyv::start_main_window();
    if (!window) return 1;
    const double load_ms = ms_since(load_start) - ui.splash_ms;
    const auto show_start = Clock::now();
    wait_until_ready(*window);
    const double show_ms = ms_since(show_start);
    const double total = ms_since(process_start) - ui.splash_ms;
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("process start to QApplication ready: %7.1f ms\n", app_ms);
    std::printf("main window load (without splash):  %7.1f ms\n", load_ms);
    std::printf("show to first paint of the grid:     %7.1f ms\n", show_ms);
    std::printf("splash (%s):             %7.1f ms, not counted\n",
                real_splash ? "real timers" : "timers at once", ui.splash_ms);
    std::printf("start-up to ready main window:       %7.1f ms\n", total);
    kyv::set_ui(nullptr);
    return 0;
}

int screenshot(const char* path) {
    Sandbox sandbox;
    // A normal window of 1100 x 720 pixels at the screen's left top.
    sandbox.write(QStringLiteral("setup.ini"), "[setup]\r\nwindow=1\r\n");
    sandbox.write(QStringLiteral("window.dat"),
                  QStringLiteral(" 0 \r\n 0 \r\n %1 \r\n %2 \r\n 0 \r\n")
                      .arg(qRound(kyv::px_to_twips(1100)))
                      .arg(qRound(kyv::px_to_twips(720)))
                      .toLatin1());
    ToolUi ui(false);
    kyv::set_ui(&ui);
    auto window = kyv::start_main_window();
    if (!window) return 1;
    kyv::bench::fill_sample_channels();
    kyv::hooks().show_bank();
    wait_until_ready(*window);
    window->activateWindow();
    window->memtabel->setFocus();
    window->memtabel->set_row(4);
    window->memtabel->set_col(2);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QPixmap shot;
    if (QScreen* screen = window->screen();
        screen && QGuiApplication::platformName() != "offscreen") {
        const QRect frame = window->frameGeometry();
        shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (shot.isNull()) shot = window->grab();
    const bool ok = shot.save(QString::fromLocal8Bit(path), "PNG");
    std::printf("%s %dx%d on %s\n", ok ? "saved" : "FAILED", shot.width(), shot.height(),
                qPrintable(QGuiApplication::platformName()));
    kyv::set_ui(nullptr);
    return ok ? 0 : 1;
}

// ---- benchmarks

struct BenchWindow {
    Sandbox sandbox;
    ToolUi ui{false};
    std::unique_ptr<kyv::MemTab> window;
    BenchWindow() {
        kyv::set_ui(&ui);
        window = kyv::start_main_window();
        kyv::set_ui(nullptr);
        auto& bank = kyv::state().memdata[0];
        for (int slot = 1; slot <= 100; ++slot) {
            using namespace kyv::fld;
            kyv::test::put_data_fields(
                bank[slot],
                kyv::test::channel_of({{kFreq, QStringLiteral("0%1.%2")
                                                   .arg(150 + slot)
                                                   .arg(slot * 125 % 10000, 4, 10, QChar(u'0'))},
                                       {kTag, QStringLiteral("CHANNEL %1").arg(slot)},
                                       {kTrunk, "1"},
                                       {kDelay, "2"},
                                       {kBeep, "1"},
                                       {kPlDpl, QString::number(slot % 142 + 1)},
                                       {kAtten, "1"},
                                       {kMode, "3"},
                                       {kStep, "3"}}));
        }
        // Only what a scanner keeps: the table check finds nothing to change.
        if (!kyv::check_table().empty()) {
            std::fprintf(stderr, "The benchmark's bank holds a value no scanner keeps.\n");
            std::exit(1);
        }
        wait_until_ready(*window);
    }
};

BenchWindow* g_bench_window = nullptr;

BenchWindow& bench_window() {
    return *g_bench_window;
}

void BM_ShowBank(benchmark::State& st) {
    BenchWindow& b = bench_window();
    for (auto _ : st) kyv::show_bank(*b.window->memtabel);
}
BENCHMARK(BM_ShowBank)->Unit(benchmark::kMicrosecond);

void BM_CommitBank(benchmark::State& st) {
    BenchWindow& b = bench_window();
    kyv::show_bank(*b.window->memtabel);
    for (auto _ : st) kyv::commit_bank(*b.window->memtabel);
}
BENCHMARK(BM_CommitBank)->Unit(benchmark::kMicrosecond);

void BM_ShowAndCommitBank(benchmark::State& st) {
    BenchWindow& b = bench_window();
    for (auto _ : st) {
        kyv::show_bank(*b.window->memtabel);
        kyv::commit_bank(*b.window->memtabel);
    }
}
BENCHMARK(BM_ShowAndCommitBank)->Unit(benchmark::kMicrosecond);

void BM_BankSwitch(benchmark::State& st) {
    BenchWindow& b = bench_window();
    int tab = 0;
    for (auto _ : st) {
        tab = tab == 0 ? 1 : 0;
        b.window->tabbed1->set_tab(tab);
    }
}
BENCHMARK(BM_BankSwitch)->Unit(benchmark::kMicrosecond);

void BM_ClipOfABank(benchmark::State& st) {
    BenchWindow& b = bench_window();
    kyv::FlexGrid& g = *b.window->memtabel;
    for (auto _ : st) {
        g.set_row(1);
        g.set_col(1);
        g.set_row_sel(100);
        g.set_col_sel(10);
        const QString clip = g.clip();
        g.set_clip(clip);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_ClipOfABank)->Unit(benchmark::kMicrosecond);

// The display of the benchmarks' results (as the options chose it), noting
// whether a benchmark's own check failed (`SkipWithError`): the program then
// fails.
class CheckedReporter : public benchmark::BenchmarkReporter {
  public:
    CheckedReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override {
        return display_->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    std::vector<std::string> failed;

  private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto process_start = Clock::now();
    kyv::register_trunk_transfer();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-timing") == 0)
            return startup_timing(argc, argv, process_start);
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            QApplication app(argc, argv);
            return screenshot(argv[i + 1]);
        }
        if (std::strcmp(argv[i], "--panel-polling") == 0)
            return kyv::bench::panel_polling(argc, argv,
                                             i + 1 < argc ? std::atof(argv[i + 1]) : 10.0);
        if (std::strcmp(argv[i], "--panel-screenshots") == 0 && i + 1 < argc) {
            QApplication app(argc, argv);
            return kyv::bench::panel_screenshots(argv[i + 1]);
        }
        if (std::strcmp(argv[i], "--docs-screenshots") == 0 && i + 1 < argc) {
            QApplication app(argc, argv);
            const QString folder = QString::fromLocal8Bit(argv[i + 1]);
            QDir().mkpath(folder);
            const int main_window = screenshot(
                QFile::encodeName(folder + QStringLiteral("/mainwindow.png")).constData());
            const int panels = kyv::bench::panel_screenshots(argv[i + 1]);
            const int windows = kyv::bench::window_screenshots(argv[i + 1]);
            return main_window == 0 && panels == 0 && windows == 0 ? 0 : 1;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CheckedReporter reporter;
    std::size_t ran = 0;
    {
        BenchWindow window;
        g_bench_window = &window;
        ran = benchmark::RunSpecifiedBenchmarks(&reporter);
        g_bench_window = nullptr;
    }
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failed)
        std::fprintf(stderr, "FAILED %s\n", failure.c_str());
    // A filter that picks no benchmark runs nothing: that fails too (a
    // benchmark renamed away from the test command's list).
    if (ran == 0) std::fprintf(stderr, "FAILED: no benchmark matched\n");
    return reporter.failed.empty() && ran > 0 ? 0 : 1;
}
