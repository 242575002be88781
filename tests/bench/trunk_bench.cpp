// The trunk ID download of all ten banks against the simulated scanner, in
// real time, through the transfer window's engine and the real port layer,
// timed against its paced minimum.
//
// The download is paced by the window's poll timer (`delay1`) and by fixed
// pauses of `delay1`: the list-tag poll takes 101 ticks (100 queries and the
// tick that finds the last reply), the ID poll 1001, and the tag loop one
// pause after its opening query and two per ID found ("TA I", "BA I").
// `paced_min_ms` is the sum of those, plus the identification's two 0.3 s
// pauses of the click. At this line speed every reply is back within a
// tick, so the polls never hold a query and no query waits beyond its pause:
// the line's time (`line_ms`: ten bits a character at the line speed, both
// ways) runs under the pacing; what the program adds beyond the pacing is
// `overhead_ms`.
#include <benchmark/benchmark.h>
#include <chrono>

#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "sim/ptyserver.h"
#include "transfer_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using kyv::bench::TransferScene;

void BM_TrunkIdDownloadFromSimulator(benchmark::State& st) {
    TransferScene scene;
    kyv::sim::PtyServer server(kyv::sim::Model::BC250D);
    if (!server.ok()) {
        st.SkipWithError("no pseudo terminal");
        return;
    }
    kyv::sim::Scanner& s = server.scanner();
    s.fill_sample();
    // Every bank a trunk type whose IDs are read (no EDACS SCT).
    for (int b = 0; b < 10; ++b) s.trunk_types[b] = b % 8 + 1;
    TransferScene::use_server(server, static_cast<int>(st.range(0)));
    kyv::Settings& c = kyv::cfg();
    c.textra = 0;

    double measured_ms = 0, paced_ms = 0, line_ms = 0, commands = 0, ids = 0;
    for (auto _ : st) {
        kyv::TransferEngine engine(kyv::TransferEngine::Mode::Read);
        engine.load();
        engine.activate();
        if (!TransferScene::wait_real(
                [&] {
                    return engine.controls().options_enabled && !engine.timer6()->enabled() &&
                           !engine.timer7()->enabled();
                },
                std::chrono::seconds(30))) {
            st.SkipWithError("the opening read did not end");
            break;
        }
        engine.choose_range(0);
        engine.set_kind(kyv::DataKind::TrunkIds, true);
        server.clear_log();
        kyv::sim::Scanner replay = server.scanner();
        const auto start = Clock::now();
        engine.read_data();
        // The download is over when it hands over to the end of the transfer.
        TransferScene::wait_real(
            [&] { return engine.timer3()->enabled() || engine.unloaded() || engine.stopped(); },
            std::chrono::seconds(600));
        measured_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        st.SetIterationTime(measured_ms / 1000);
        if (!engine.timer3()->enabled() && !engine.unloaded())
            st.SkipWithError("the download did not end");

        commands = ids = 0;
        line_ms = TransferScene::line_ms(server, replay, c.baud, [&](const QByteArray& cmd) {
            ++commands;
            if (cmd.startsWith("TA I ")) ++ids;
        });
        paced_ms = 600 + (101 + 1001 + 1 + 2 * ids) * c.delay1;
    }
    server.stop();
    st.counters["commands"] = commands;
    st.counters["ids"] = ids;
    st.counters["paced_min_ms"] = paced_ms;
    st.counters["measured_ms"] = measured_ms;
    st.counters["line_ms"] = line_ms;
    st.counters["over_paced_pct"] = paced_ms > 0 ? (measured_ms / paced_ms - 1) * 100 : 0;
    st.counters["overhead_ms"] = measured_ms - paced_ms;
    if (scene.ui.messages > 0) st.SkipWithError("a message was shown");
}
BENCHMARK(BM_TrunkIdDownloadFromSimulator)
    ->Arg(25)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
