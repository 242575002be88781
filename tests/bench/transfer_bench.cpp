// The channel transfer through the real transfer window (offscreen, shown)
// against the simulated scanner on a pseudo terminal, in real time: a read
// and a send of 10, 100 and 1000 used channels, timed against the least time
// the pauses and the line allow (`TransferFloor`, transfer_scene.h).
//
// The floor (`floor_ms`) and its terms: `pause_ms` (the `delay1` pauses,
// `pauses` of them), `tr_ms` (0.1 s after each "TR"), `pause_secs_ms`
// (`pause_secs` after each channel sent), `cmd_ms` (every command up to its
// CR) and `reply_ms` (every reply up to its CR), ten bits a character;
// `empty` counts the empty channels the floor took as such. The time is
// taken from the first command of the transfer (the first "MA" of a read,
// the first leave key of a send) to the moment the last channel is done (the
// window hands over to the end of the transfer). `ratio` is the time over
// the floor; `per_cmd_ms` what each command costs beyond it. `cpu_ms` is the
// CPU time of the program's thread meanwhile (the window's drawing included,
// the simulator's thread not).
//
// Each run checks that the commands are those of the transfer and that the
// floor follows them. A command that went again after a late reply (a
// resend, or a channel taken again after the watchdog's wake-up:
// resends.h) is no command of the transfer: it is left out of `commands`
// and of the floor, and counted in `resends` (its time stays in the time
// measured).
//
// 10 channels are the smallest size (the test command runs it). A
// 1000-channel read takes about four minutes at 25 ms, a send about seven:
// run them alone, e.g. --benchmark_filter=Through.*/100/ first.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QPushButton>
#include <chrono>
#include <mutex>

#include "link/kyvomm8.h"
#include "link/transferengine.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "platform/qtserialport.h"
#include "platform/timer.h"
#include "resends.h"
#include "sim/ptyserver.h"
#include "transfer_scene.h"
#include "widgets/controls.h"

namespace {

using Scene = kyv::bench::TransferScene;
using Mode = kyv::TransferEngine::Mode;
using Steady = std::chrono::steady_clock;

double cpu_seconds() {
    struct timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The model of the benchmark's scanner.
constexpr kyv::sim::Model kModel = kyv::sim::Model::BC250D;

// Channel n of the benchmark, with something in every field it can hold, and
// only what the scanner keeps (`holds_delay`, `holds_step`, no tone on AM or
// WFM): a value it refused would change the commands of the transfer.
kyv::sim::Channel bench_channel(int n) {
    kyv::sim::Channel c;
    c.freq = QByteArray::number(1500000 + 125 * n).rightJustified(8, '0');
    c.tag = "BENCH " + QByteArray::number(n);
    c.mode = n % 4;
    c.step = kyv::sim::holds_step(kModel, n % 10) ? n % 10 : n % 8;
    c.tone = kyv::sim::mode_takes_tone(c.mode) ? n % 142 : 0;
    c.delay = kyv::sim::holds_delay(kModel, n % 8) ? n % 8 : 2;
    c.beep = n % 2 == 0;
    return c;
}

// Channels 1..count used, in the scanner (for a read) or in the table (for
// a send).
void use_channels(kyv::sim::Scanner& s, int count) {
    s.clear();
    for (int n = 1; n <= count; ++n) s.channel(n) = bench_channel(n);
}

void fill_table(int count) {
    for (int n = 1; n <= count; ++n) {
        const kyv::sim::Channel b = bench_channel(n);
        const kyv::ChannelPosition pos = kyv::channel_position(n);
        auto& c = kyv::state().memdata[pos.bank][pos.slot];
        c.fill(QStringLiteral("0"));
        c[kyv::fld::kFreq] = QString::fromLatin1(b.freq.left(4) + '.' + b.freq.mid(4));
        c[kyv::fld::kTag] = QString::fromLatin1(b.tag);
        c[kyv::fld::kMode] = QString::number(b.mode);
        c[kyv::fld::kStep] = QString::number(b.step);
        c[kyv::fld::kPlDpl] = QString::number(b.tone);
        c[kyv::fld::kDelay] = QString::number(b.delay);
        c[kyv::fld::kBeep] = b.beep ? QStringLiteral("1") : QStringLiteral("0");
    }
}

void transfer_through_window(benchmark::State& st, Mode mode) {
    const int channels = static_cast<int>(st.range(0));
    const int delay1 = static_cast<int>(st.range(1));
    const bool read = mode == Mode::Read;
    Scene scene;
    kyv::sim::PtyServer server(kModel);
    if (!server.ok()) {
        st.SkipWithError("no pseudo terminal");
        return;
    }
    use_channels(server.scanner(), read ? channels : 0);
    if (!read) {
        fill_table(channels);
        // The table check, which the send runs first, finds nothing to change.
        if (!kyv::check_table().empty()) {
            st.SkipWithError("the table holds a value the scanner does not keep");
            return;
        }
    }
    Scene::use_server(server, delay1);
    kyv::Settings& c = kyv::cfg();
    c.expert = 1;
    c.synctagst = 0;
    c.linkbank = 0;

    // The time of the transfer's first command.
    std::mutex mu;
    Steady::time_point first_write{};
    bool started = false;
    const QByteArray first = read ? QByteArray("MA") : QByteArray("KEY");
    const int tap = kyv::add_write_tap(
        server.slave_path(), [&](const QByteArray& bytes, const kyv::LineSettings&) {
            std::lock_guard lock(mu);
            if (started && first_write == Steady::time_point{} && bytes.startsWith(first))
                first_write = Steady::now();
        });

    double measured_ms = 0, commands = 0, resends = 0, cpu_ms = 0;
    kyv::bench::TransferFloor floor;
    for (auto _ : st) {
        kyv::Kyvomm8 w(mode);
        kyv::TransferEngine& e = w.engine();
        w.show();  // activates it: the opening read
        if (!Scene::wait_real(
                [&] {
                    return e.controls().options_enabled && !e.opening();
                },
                std::chrono::seconds(30))) {
            st.SkipWithError("the opening read did not end");
            break;
        }
        e.choose_range(2);
        e.set_range_text(0, QStringLiteral("1"));
        e.set_range_text(1, QString::number(channels));
        e.set_kind(kyv::DataKind::Frequencies, true);
        server.clear_log();
        const kyv::sim::Scanner before = server.scanner();
        {
            std::lock_guard lock(mu);
            started = true;
            first_write = {};
        }
        const double cpu0 = cpu_seconds();
        w.findChild<QPushButton*>(QLatin1String(read ? "command1" : "Command20"))->click();
        // Over when the last channel is done and the end of the transfer is
        // due.
        const bool done = Scene::wait_real(
            [&] { return e.timer3()->enabled() || w.unloaded() || e.stop_requested(); },
            std::chrono::seconds(1200));
        const auto end = Steady::now();
        cpu_ms = (cpu_seconds() - cpu0) * 1000;
        if (!done || e.stop_requested()) {
            st.SkipWithError("the transfer did not end");
            break;
        }
        Steady::time_point start;
        {
            std::lock_guard lock(mu);
            start = first_write;
            started = false;
        }
        measured_ms = std::chrono::duration<double, std::milli>(end - start).count();
        st.SetIterationTime(measured_ms / 1000);

        // The commands of the transfer: those after the identification, less
        // what went again after a late reply (counted apart).
        const QList<QByteArray> all = server.commands();
        QList<QByteArray> with_resends;
        bool in = false;
        for (const QByteArray& cmd : all) {
            in = in || cmd.startsWith(first);
            if (in) with_resends << cmd;
        }
        // A send's channel goes out with two "PM" in a row: the channel's
        // and its frequency write step.
        const kyv::bench::Resent taken = kyv::bench::without_resends(
            with_resends, [read](const QByteArray& cmd) { return !read && cmd.startsWith("PM") ? 2 : 1; });
        const QList<QByteArray>& sent = taken.commands;
        commands = sent.size();
        resends = taken.resends;
        floor =
            kyv::bench::TransferFloor::of(sent, before, read, delay1, c.baud, e.form().pause_secs);
        const double expected =
            read ? 7.0 * channels : 2 + 11.0 * channels + (channels - 1) / 100 + 1;
        if (commands != expected) st.SkipWithError("not the commands of the transfer");
        // Every channel is used: a read pauses six times a channel, a send
        // twelve times and twice for its leave keys.
        const int pauses = read ? 6 * channels : 12 * channels + 2;
        if (floor.pauses != pauses || floor.empty != 0)
            st.SkipWithError("the floor does not follow the transfer");
    }
    kyv::remove_write_tap(tap);
    server.stop();
    const double floor_ms = floor.total_ms();
    st.counters["channels"] = channels;
    st.counters["commands"] = commands;
    st.counters["resends"] = resends;
    st.counters["empty"] = floor.empty;
    st.counters["pauses"] = floor.pauses;
    st.counters["pause_ms"] = floor.pause_ms;
    st.counters["tr_ms"] = floor.tr_ms;
    st.counters["pause_secs_ms"] = floor.pause_secs_ms;
    st.counters["cmd_ms"] = floor.command_ms;
    st.counters["reply_ms"] = floor.reply_ms;
    st.counters["floor_ms"] = floor_ms;
    st.counters["measured_ms"] = measured_ms;
    st.counters["ratio"] = floor_ms > 0 ? measured_ms / floor_ms : 0;
    st.counters["per_cmd_ms"] = commands > 0 ? (measured_ms - floor_ms) / commands : 0;
    st.counters["cpu_ms"] = cpu_ms;
    if (scene.ui.messages > 0) st.SkipWithError(scene.ui.message_error().c_str());
}

void BM_ReadThroughWindow(benchmark::State& st) {
    transfer_through_window(st, Mode::Read);
}
void BM_SendThroughWindow(benchmark::State& st) {
    transfer_through_window(st, Mode::Send);
}

// {channels, delay1 ms}
BENCHMARK(BM_ReadThroughWindow)
    ->Args({10, 25})
    ->Args({100, 25})
    ->Args({1000, 25})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendThroughWindow)
    ->Args({10, 25})
    ->Args({100, 25})
    ->Args({1000, 25})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
