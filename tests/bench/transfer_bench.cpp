// The channel download against the simulated scanner, in real time: 100 used
// channels read through the real port layer, timed against the paced minimum
// (`paced_min_ms`: the number of commands times `delay1`).
//
// Each read step waits one step interval after the previous reply, but a
// channel's "MA" follows the reply that completed the channel before it at
// once, so the timers alone account for (commands - "MA" commands) x
// `delay1` (`timer_paced_ms`). The line adds its own time: every command and
// reply takes 10 bits a character at the line speed (`line_ms`). What the
// program adds beyond the timers and the line is `overhead_ms`.
#include <benchmark/benchmark.h>
#include <chrono>

#include "link/transferengine.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "sim/ptyserver.h"
#include "transfer_scene.h"

namespace {

using Scene = kyv::bench::TransferScene;

void use_channels(kyv::sim::Scanner& s, int count) {
    s.clear();
    for (int n = 1; n <= count; ++n) {
        kyv::sim::Channel& c = s.channel(n);
        c.freq = QByteArray::number(1500000 + 125 * n).rightJustified(8, '0');
        c.tag = "BENCH " + QByteArray::number(n);
        c.mode = n % 4;
        c.step = n % 10;
        c.tone = n % 142;
        c.delay = n % 8;
        c.beep = n % 2 == 0;
    }
}

void BM_ReadChannelsFromSimulator(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    constexpr int kChannels = 100;
    Scene scene;
    kyv::sim::PtyServer server(kyv::sim::Model::BC250D);
    if (!server.ok()) {
        st.SkipWithError("no pseudo terminal");
        return;
    }
    use_channels(server.scanner(), kChannels);
    Scene::use_server(server, static_cast<int>(st.range(0)));
    const kyv::Settings& c = kyv::cfg();

    double commands = 0, ma_commands = 0, measured_ms = 0, line_ms = 0;
    for (auto _ : st) {
        kyv::TransferEngine engine(kyv::TransferEngine::Mode::Read);
        engine.load();
        engine.choose_range(2);
        engine.set_range_text(0, QStringLiteral("1"));
        engine.set_range_text(1, QString::number(kChannels));
        engine.set_kind(kyv::DataKind::Frequencies, true);
        server.clear_log();
        kyv::sim::Scanner replay = server.scanner();
        const auto start = Clock::now();
        engine.read_frequencies();
        // The download is over when it hands over to the end of the transfer.
        Scene::wait_real([&] { return engine.timer3()->enabled() || engine.form().stop_flag != 0; },
                         std::chrono::seconds(300));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        st.SetIterationTime(ms / 1000);
        measured_ms = ms;
        commands = ma_commands = 0;
        line_ms = Scene::line_ms(server, replay, c.baud, [&](const QByteArray& cmd) {
            ++commands;
            if (cmd.startsWith("MA")) ++ma_commands;
        });
        if (!engine.timer3()->enabled()) st.SkipWithError("the download did not end");
    }
    server.stop();
    const double paced = commands * c.delay1;
    st.counters["commands"] = commands;
    st.counters["paced_min_ms"] = paced;
    st.counters["measured_ms"] = measured_ms;
    st.counters["over_paced_pct"] = paced > 0 ? (measured_ms / paced - 1) * 100 : 0;
    const double timer_paced = (commands - ma_commands) * c.delay1;
    st.counters["timer_paced_ms"] = timer_paced;
    st.counters["line_ms"] = line_ms;
    st.counters["overhead_ms"] = measured_ms - timer_paced - line_ms;
    st.counters["overhead_pct"] =
        timer_paced > 0 ? (measured_ms - timer_paced - line_ms) / (timer_paced + line_ms) * 100 : 0;
    if (scene.ui.messages > 0) st.SkipWithError("a message was shown");
}
BENCHMARK(BM_ReadChannelsFromSimulator)
    ->Arg(25)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
