// The trunk ID download of all ten banks against the simulated scanner, in
// real time, through the transfer window's engine and the real port layer,
// at 4800, 9600 and 19200 baud, timed against its paced floor.
//
// The floor (`floor_ms`) is the least time the download can take at the
// pace its polls keep, when every wait ends the moment the reply it waits
// for is in, given the pauses the download keeps and the line's time: every
// command and every reply up to its CR, ten bits a character (`d` is
// `delay1`, `line(x)` the line time of x up to its CR):
// - the click's identification: its two pauses of 0.3 s;
// - each poll (list tags, IDs, and the tags and beep alerts of the IDs
//   found): the opening query and its reply; then one query at least `d`
//   after the one before, without waiting for the reply of the one before,
//   so that the replies follow one another on the line: max(d, line(reply))
//   for each query; then the pause that ends the list-tag and ID polls, d.
// `one_at_a_time_ms` is the floor of the same queries when each waits for
// the reply of the one before: max(d, line(query) + line(reply)) for each.
// Where a pause and the line's time run side by side the longer counts,
// where they follow each other both count. `ratio` is the time measured over
// `floor_ms`, `ratio_one_at_a_time` over `one_at_a_time_ms`.
//
// The time runs from the click on "Read Data" (the identification
// included) to the hand-over to the end of the transfer. A query that went
// again after a late reply (resends.h) is left out of the floors and
// counted in `resends`. 19200 baud at 25 ms, the quickest, comes first: the
// test command runs the first size of each benchmark.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/timer.h"
#include "resends.h"
#include "sim/ptyserver.h"
#include "transfer_scene.h"
#include "widgets/controls.h"

namespace {

using Clock = std::chrono::steady_clock;
using kyv::bench::TransferScene;

// The floors of the commands `sent` of an ID download (from its first
// command on), `replay` being the scanner as it stood before them; in ms.
struct IdDownloadFloor {
    double floor_ms = 0;
    double one_at_a_time_ms = 0;
    double line_ms = 0;
    int ids = 0;

    static IdDownloadFloor of(const QList<QByteArray>& sent, kyv::sim::Scanner replay, int delay1,
                              int baud) {
        IdDownloadFloor f;
        const double d = delay1;
        const double byte_ms = kyv::sim::PtyServer::byte_time(baud) * 1000;
        const auto line = [&](const QByteArray& text) { return (text.size() + 1) * byte_ms; };
        f.floor_ms = f.one_at_a_time_ms = 600;
        // 0: before the polls, 1: the list-tag poll, 2: the ID poll, 3: the
        // tag and beep alert poll.
        int phase = 0;
        for (const QByteArray& cmd : sent) {
            const QByteArray reply = replay.handle(cmd).value_or(QByteArray());
            const double cmd_ms = line(cmd);
            const double reply_ms = reply.isEmpty() ? 0 : line(reply);
            f.line_ms += cmd_ms + reply_ms;
            int next = phase;
            if (cmd == "TA L A 0")
                next = 1;
            else if (cmd == "TG A Q0")
                next = phase < 2 ? 2 : 3;
            const bool opening = next != phase;
            if (opening && (phase == 1 || phase == 2)) {
                // The pause that ends the poll before.
                f.floor_ms += d;
                f.one_at_a_time_ms += d;
            }
            phase = next;
            if (cmd.startsWith("TA I ")) ++f.ids;
            if (phase == 0) continue;
            if (opening) {
                f.floor_ms += cmd_ms + reply_ms;
                f.one_at_a_time_ms += cmd_ms + reply_ms;
            } else {
                f.floor_ms += std::max(d, reply_ms);
                f.one_at_a_time_ms += std::max(d, cmd_ms + reply_ms);
            }
        }
        return f;
    }
};

void BM_TrunkIdDownloadFromSimulator(benchmark::State& st) {
    const int baud = static_cast<int>(st.range(0));
    const int delay1 = static_cast<int>(st.range(1));
    TransferScene scene;
    kyv::sim::PtyServer server(kyv::sim::Model::BC250D);
    if (!server.ok() || !server.set_baud(baud)) {
        st.SkipWithError("no pseudo terminal at this speed");
        return;
    }
    kyv::sim::Scanner& s = server.scanner();
    s.fill_sample();
    // Every bank a trunk type whose IDs are read (no EDACS SCT).
    for (int b = 0; b < 10; ++b) s.trunk_types[b] = b % 8 + 1;
    TransferScene::use_server(server, delay1, baud);
    kyv::Settings& c = kyv::cfg();
    c.textra = 0;
    c.delay2 = 200;
    c.delay3 = 400;

    double measured_ms = 0;
    int resends = 0;
    IdDownloadFloor floor;
    for (auto _ : st) {
        kyv::TransferEngine engine(kyv::TransferEngine::Mode::Read);
        engine.load();
        engine.activate();
        if (!TransferScene::wait_real(
                [&] {
                    return engine.controls().options_enabled && !engine.opening();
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
            std::chrono::seconds(900));
        measured_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        st.SetIterationTime(measured_ms / 1000);
        if (!engine.timer3()->enabled() && !engine.unloaded())
            st.SkipWithError("the download did not end");
        // The identification sends "SI" twice.
        const kyv::bench::Resent taken = kyv::bench::without_resends(
            server.commands(), [](const QByteArray& cmd) { return cmd == "SI" ? 2 : 1; });
        resends = taken.resends;
        floor = IdDownloadFloor::of(taken.commands, replay, delay1, baud);
    }
    server.stop();
    st.counters["ids"] = floor.ids;
    st.counters["measured_ms"] = measured_ms;
    st.counters["floor_ms"] = floor.floor_ms;
    st.counters["ratio"] = floor.floor_ms > 0 ? measured_ms / floor.floor_ms : 0;
    st.counters["one_at_a_time_ms"] = floor.one_at_a_time_ms;
    st.counters["ratio_one_at_a_time"] =
        floor.one_at_a_time_ms > 0 ? measured_ms / floor.one_at_a_time_ms : 0;
    st.counters["line_ms"] = floor.line_ms;
    st.counters["resends"] = resends;
    if (scene.ui.messages > 0) st.SkipWithError(scene.ui.message_error().c_str());
}
BENCHMARK(BM_TrunkIdDownloadFromSimulator)
    ->ArgNames({"baud", "delay1"})
    ->Args({19200, 25})
    ->Args({19200, 100})
    ->Args({9600, 25})
    ->Args({4800, 25})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
