// The read of the ten search ranges against the simulated scanner, in real
// time through the real port layer, at 4800, 9600 and 19200 baud, timed
// against its floor: "Read Data" with "Search Events" ticked (the transfer
// window's engine) and the Range Editor's "Read" (the search events
// window).
//
// The floor (`floor_ms`) is the least time the read can take with the
// pauses its steps keep when every wait ends the moment the reply it waits
// for is in: for each command the longer of its pause and the line's time of
// the command and its reply (each up to its CR, ten bits a character), or the
// line's time alone after a command that no pause follows. The pauses:
// - both: 0.3 s after each "SI" of the click's identification, 0.2 s after
//   each limit query ("LL", "LU") and after each display query ("LCD");
// - Read Data, each menu read: the leave key, "KEY09H", the bank digit and
//   the item digit, 0.2 s each; the closing leave key none;
// - Range Editor, each menu read: "KEY01", the leave key, "KEY09H" and the
//   bank digit, the key pause of the speed each (`delay1`, `delay2`,
//   `delay3`); the item digit 0.3 s; the closing leave key none.
// `ratio` is the time measured over `floor_ms`; `limit_wait_ms` the time from
// each limit query to the next command beyond its pause, summed: what the
// limits wait for the line to stay quiet after their replies. What went again
// after a late reply is left out of the floor and its check, and counted in
// `resends`. 19200 baud, the quickest, comes first: the test command runs
// the first size of each benchmark.
#include <benchmark/benchmark.h>
#include <QPushButton>
#include <algorithm>
#include <chrono>

#include "keypad/sevent.h"
#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/timer.h"
#include "resends.h"
#include "sim/ptyserver.h"
#include "transfer_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using kyv::bench::TransferScene;

// The delays of the slower speeds for the key pauses of the Range Editor.
constexpr int kDelay2 = 100;
constexpr int kDelay3 = 200;

enum class Reader { ReadData, RangeEditor };

// The pause the read keeps after command `i` of `sent` (from the click's
// identification on), in ms; no value when the command is not one the read
// sends there.
std::optional<double> pause_after(Reader reader, const QList<QByteArray>& sent, qsizetype i,
                                  double key_ms) {
    const QByteArray& cmd = sent[i];
    if (i < 2) return cmd == "SI" ? std::optional(300.0) : std::nullopt;
    if (i < 22) return cmd.startsWith(i < 12 ? "LL " : "LU ") ? std::optional(200.0) : std::nullopt;
    const bool read_data = reader == Reader::ReadData;
    const qsizetype walk = read_data ? 6 : 7;
    const qsizetype at = (i - 22) % walk;
    if (cmd == "LCD") return at == walk - 2 ? std::optional(200.0) : std::nullopt;
    if (!cmd.startsWith("KEY")) return std::nullopt;
    if (at == walk - 1) return 0.0;      // the closing leave key
    if (read_data) return 200.0;         // leave key, KEY09H, bank, item
    return at == walk - 3 ? 300.0 : key_ms;  // the item digit, or a key
}

struct SearchFloor {
    double floor_ms = 0;
    double line_ms = 0;
    bool follows = true;  // the commands are those the floor knows
    int resends = 0;      // what went again after a late reply (not in the floor)
};

// The commands of the read, less what went again after a late reply
// (resends.h; the identification sends "SI" twice), and less the display
// asked after a key whose reply did not come (the read asks for it only
// after the item digit, and a display asked after that digit's late reply
// is a second "LCD" in a row, which is sent again).
QList<QByteArray> commands_of_read(Reader reader, const QList<QByteArray>& sent, int& resends) {
    const kyv::bench::Resent taken = kyv::bench::without_resends(
        sent, [](const QByteArray& cmd) { return cmd == "SI" ? 2 : 1; });
    resends = taken.resends;
    const qsizetype walk = reader == Reader::ReadData ? 6 : 7;
    QList<QByteArray> read;
    for (const QByteArray& cmd : taken.commands) {
        const qsizetype i = read.size();
        if (cmd == "LCD" && i > 22 && read.back().startsWith("KEY") && (i - 22) % walk != walk - 2) {
            ++resends;
            continue;
        }
        read << cmd;
    }
    return read;
}

SearchFloor search_floor(Reader reader, const QList<QByteArray>& with_resends,
                         kyv::sim::Scanner replay, int baud, double key_ms) {
    SearchFloor f;
    const QList<QByteArray> sent = commands_of_read(reader, with_resends, f.resends);
    const qsizetype walk = reader == Reader::ReadData ? 6 : 7;
    if (sent.size() != 22 + 30 * walk) f.follows = false;
    const double byte_ms = kyv::sim::PtyServer::byte_time(baud) * 1000;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QByteArray reply = replay.handle(sent[i]).value_or(QByteArray());
        const double line = (sent[i].size() + 1) * byte_ms + (reply.isEmpty() ? 0 : (reply.size() + 1) * byte_ms);
        f.line_ms += line;
        const auto pause = pause_after(reader, sent, i, key_ms);
        if (!pause) f.follows = false;
        f.floor_ms += std::max(pause.value_or(0), line);
    }
    return f;
}

void search_read(benchmark::State& st, Reader reader) {
    const int baud = static_cast<int>(st.range(0));
    const int delay1 = static_cast<int>(st.range(1));
    TransferScene scene;
    kyv::sim::PtyServer server(kyv::sim::Model::BC250D);
    if (!server.ok() || !server.set_baud(baud)) {
        st.SkipWithError("no pseudo terminal at this speed");
        return;
    }
    server.scanner().fill_sample();
    TransferScene::use_server(server, delay1, baud);
    // The program holds the scanner's model: the window identifies the
    // scanner before it reads and would name another model in a message.
    kyv::state().model = kyv::ScannerModel::BC250D;
    kyv::Settings& c = kyv::cfg();
    c.delay2 = kDelay2;
    c.delay3 = kDelay3;
    const double key_ms = baud >= 19200 ? delay1 : baud == 9600 ? kDelay2 : kDelay3;

    double measured_ms = 0;
    double limit_wait_ms = 0;
    SearchFloor floor;
    bool noisy = false;
    for (auto _ : st) {
        kyv::sim::Scanner replay = server.scanner();
        Clock::time_point start;
        if (reader == Reader::ReadData) {
            kyv::TransferEngine engine(kyv::TransferEngine::Mode::Read);
            engine.load();
            engine.activate();
            if (!TransferScene::wait_real(
                    [&] { return engine.controls().options_enabled && !engine.opening(); },
                    std::chrono::seconds(30))) {
                st.SkipWithError("the opening read did not end");
                break;
            }
            engine.choose_range(0);
            engine.set_kind(kyv::DataKind::SearchEvents, true);
            server.clear_log();
            replay = server.scanner();
            start = Clock::now();
            engine.read_data();
            TransferScene::wait_real(
                [&] { return engine.timer3()->enabled() || engine.unloaded() || engine.stopped(); },
                std::chrono::seconds(300));
            measured_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!engine.timer3()->enabled() && !engine.unloaded())
                st.SkipWithError("the read did not end");
            noisy = engine.conversation().noisy();
        } else {
            kyv::SearchEvents window;
            server.clear_log();
            replay = server.scanner();
            start = Clock::now();
            window.Command3->click();
            measured_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        st.SetIterationTime(measured_ms / 1000);
        floor = search_floor(reader, server.commands(), replay, baud, key_ms);
        // What each limit took beyond its pause: from its arrival to the
        // next command's.
        const auto received = server.received();
        limit_wait_ms = 0;
        for (std::size_t i = 2; i + 1 < received.size() && i < 22; ++i)
            limit_wait_ms +=
                std::max(0.0, (received[i + 1].time - received[i].time) * 1000 - 200);
    }
    server.stop();
    if (!floor.follows) st.SkipWithError("the floor does not follow the read's commands");
    if (noisy) st.SkipWithError("the conversation met a line nobody asked for");
    st.counters["measured_ms"] = measured_ms;
    st.counters["floor_ms"] = floor.floor_ms;
    st.counters["ratio"] = floor.floor_ms > 0 ? measured_ms / floor.floor_ms : 0;
    st.counters["line_ms"] = floor.line_ms;
    st.counters["resends"] = floor.resends;
    st.counters["limit_wait_ms"] = limit_wait_ms;
    if (scene.ui.messages > 0) st.SkipWithError(scene.ui.message_error().c_str());
}

void BM_SearchReadThroughWindow(benchmark::State& st) {
    search_read(st, Reader::ReadData);
}
void BM_RangeEditorRead(benchmark::State& st) {
    search_read(st, Reader::RangeEditor);
}

BENCHMARK(BM_SearchReadThroughWindow)
    ->ArgNames({"baud", "delay1"})
    ->Args({19200, 25})
    ->Args({9600, 25})
    ->Args({4800, 25})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeEditorRead)
    ->ArgNames({"baud", "delay1"})
    ->Args({19200, 25})
    ->Args({9600, 25})
    ->Args({4800, 25})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
