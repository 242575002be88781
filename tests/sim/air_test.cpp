// The simulated scanner with stations on the air: in scan mode it stops on
// its channels at a seeded rhythm, and the keys move it between scanning,
// stops and manual mode. Asked directly, with the time told as the line
// tells it.
#include <gtest/gtest.h>

#include <vector>

#include "sim/panel.h"
#include "sim/scanner.h"
#include "sim/sim_ask.h"
#include "support/qt_printers.h"

namespace kyv::sim {
namespace {

QByteArray row(Scanner& s, int n) {
    const QList<QByteArray> rows = ask(s, "LCD").split('\r');
    return rows.value(n - 1).mid(6, 16);
}

// One stop as the polls see it.
struct Stop {
    double opened = 0;
    double closed = -1;
    double moved_on = -1;  // the display showed scanning again
    QByteArray row1;
    QByteArray mode;
    QByteArray trunk_bank;  // the "TB" answer
    int signal = 0;
    bool operator==(const Stop&) const = default;
};

// Polls "SQ" (and on each opening the display, "MD", "SG" and "TB") every
// 50 ms from `from` to `to`.
std::vector<Stop> listen(Scanner& s, double from, double to) {
    std::vector<Stop> stops;
    bool open = false;
    for (int i = 0; from + i * 0.05 < to; ++i) {
        const double t = from + i * 0.05;
        s.run_until(t);
        const bool now_open = ask(s, "SQ") == "SQ+";
        if (now_open && !open) {
            Stop stop;
            stop.opened = t;
            stop.row1 = row(s, 1);
            stop.mode = ask(s, "MD");
            stop.trunk_bank = ask(s, "TB");
            stop.signal = ask(s, "SG").mid(1).toInt();
            stops.push_back(stop);
        } else if (!now_open && open) {
            stops.back().closed = t;
        }
        if (!stops.empty() && stops.back().moved_on < 0 && stops.back().closed >= 0 &&
            row(s, 1).startsWith("SCAN"))
            stops.back().moved_on = t;
        open = now_open;
    }
    return stops;
}

bool scannable(const Scanner& s, int n) {
    const Channel& c = s.channel(n);
    return !c.empty() && !c.lockout && s.scan_banks.contains(char('A' + (n - 1) / 100));
}

TEST(SimAir, ScanModeStopsOnScannableChannelsAtASteadyRhythm) {
    Scanner s(Model::BC250D);
    s.fill_sample();
    s.scan_banks = "AE";  // bank 1 and the conventional channels of bank 5
    for (int n = 401; n <= 500; ++n) s.channel(n).trunk = false;
    const std::vector<Stop> stops = listen(s, 100.0, 220.0);
    // A stop every few seconds: scanning, the transmission, the wait after.
    const double cycle_min = kAirScanMin + kAirOpenMin + kAirHold;
    const double cycle_max = kAirScanMax + kAirOpenMax + kAirHold;
    ASSERT_GE(stops.size(), static_cast<std::size_t>(120 / cycle_max) - 1);
    ASSERT_LE(stops.size(), static_cast<std::size_t>(120 / cycle_min) + 1);
    EXPECT_LE(stops.front().opened, 100.0 + kAirScanMax + 0.05);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        SCOPED_TRACE(i);
        const Stop& st = stops[i];
        EXPECT_GE(st.closed - st.opened, kAirOpenMin - 0.05);
        EXPECT_LE(st.closed - st.opened, kAirOpenMax + 0.05);
        EXPECT_NEAR(st.moved_on - st.closed, kAirHold, 0.06);
        EXPECT_GE(stops[i + 1].opened - st.moved_on, kAirScanMin - 0.05);
        EXPECT_LE(stops[i + 1].opened - st.moved_on, kAirScanMax + 0.05);
        // The display names the channel (columns 11..14); it is one the
        // scanner scans.
        const int channel = st.row1.mid(10, 4).trimmed().toInt();
        EXPECT_TRUE(scannable(s, channel)) << st.row1.toStdString();
        EXPECT_EQ(st.mode, "MD00");
        EXPECT_EQ(st.trunk_bank, "TB ");
        EXPECT_GE(st.signal, 60);
        EXPECT_LE(st.signal, 255);
        // A few channels on each time, never the same twice in a row.
        EXPECT_NE(st.row1, stops[i + 1].row1);
    }
    // Same seed, same stops; another seed, other stops.
    Scanner again(Model::BC250D);
    again.fill_sample();
    again.scan_banks = "AE";
    for (int n = 401; n <= 500; ++n) again.channel(n).trunk = false;
    EXPECT_EQ(listen(again, 100.0, 220.0), stops);
    Scanner other(Model::BC250D);
    other.fill_sample();
    other.scan_banks = "AE";
    other.air_seed = 2;
    EXPECT_NE(listen(other, 100.0, 220.0), stops);
}

TEST(SimAir, NoStopsWithoutStationsOrChannelsOrOutsideScanMode) {
    struct Case {
        const char* name;
        void (*set)(Scanner&);
    } cases[] = {
        {"nothing on the air", [](Scanner& s) { s.on_air = false; }},
        {"no channel used", [](Scanner& s) { s.clear(); }},
        {"no active bank", [](Scanner& s) { s.scan_banks.clear(); }},
        {"every channel locked out",
         [](Scanner& s) {
             for (int n = 1; n <= 1000; ++n) s.channel(n).lockout = true;
         }},
        {"search mode", [](Scanner& s) { EXPECT_EQ(ask(s, "KEY09"), "OK"); }},
        {"in the menu", [](Scanner& s) { EXPECT_EQ(ask(s, "KEY11"), "OK"); }},
        {"trunk ID scan", [](Scanner& s) { EXPECT_EQ(ask(s, "KEY13"), "OK"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scanner s(Model::BC296D);
        s.fill_sample();
        s.run_until(0);
        c.set(s);
        EXPECT_TRUE(listen(s, 0, 60).empty());
    }
}

// On a trunk bank, a channel marked trunk in a bank with a trunk type, the
// stop shows a talk-group ID in the trunk ID scan mode of its system, and
// "TB" names the bank.
TEST(SimAir, StopsOnATrunkBankShowATalkGroup) {
    struct Case {
        int type;
        const char* row_start;  // the display up to the ID field
        int id_width;
        const char* mode;
    } cases[] = {
        {1, "M ID: ", 5, "MD12"}, {2, "M ID:", 6, "MD12"}, {5, "M ID: ", 5, "MD12"},
        {6, "E ID:", 6, "MD16"},  {9, "E ID:", 6, "MD16"}, {8, "L ID:  ", 6, "MD20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Scanner s(Model::BC250D);
        s.fill_sample();
        s.scan_banks = "C";
        s.trunk_types[2] = c.type;
        for (int n = 201; n <= 300; ++n) s.channel(n).trunk = true;
        const std::vector<Stop> stops = listen(s, 0, 30);
        ASSERT_GE(stops.size(), 2u);
        for (const Stop& st : stops) {
            EXPECT_TRUE(st.row1.startsWith(c.row_start)) << st.row1.toStdString();
            const QByteArray id = st.row1.mid(qstrlen(c.row_start), c.id_width);
            EXPECT_EQ(id.trimmed().size(), c.id_width) << st.row1.toStdString();
            EXPECT_EQ(st.mode, c.mode);
            EXPECT_EQ(st.trunk_bank, "TB C");
        }
        EXPECT_NE(stops[0].row1, stops[1].row1);  // another talk group
    }
    // A channel not marked trunk in such a bank is a conventional stop.
    Scanner s(Model::BC250D);
    s.fill_sample();
    s.scan_banks = "A";
    s.trunk_types[0] = 1;
    const std::vector<Stop> stops = listen(s, 0, 20);
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops[0].mode, "MD00");
}

// Advances to the first stop and returns its time.
double until_stop(Scanner& s, double from) {
    for (double t = from; t < from + 30; t += 0.05) {
        s.run_until(t);
        if (ask(s, "SQ") == "SQ+") return t;
    }
    ADD_FAILURE() << "no stop";
    return from;
}

TEST(SimAir, KeysHoldResumeAndScanAgain) {
    Scanner s(Model::BC250D);
    s.fill_sample();
    s.scan_banks = "A";
    double t = until_stop(s, 0);
    const QByteArray stopped = row(s, 1);
    // HOLD during a transmission: manual mode on that channel; the squelch
    // closes when the transmission ends, and nothing more comes.
    EXPECT_EQ(ask(s, "KEY07"), "OK");
    EXPECT_EQ(ask(s, "MD"), "MD01");
    EXPECT_EQ(ask(s, "SQ"), "SQ+");
    s.run_until(t += kAirOpenMax + 0.1);
    EXPECT_EQ(ask(s, "SQ"), "SQ-");
    EXPECT_EQ(row(s, 1), stopped);
    EXPECT_TRUE(listen(s, t, t + 30).empty());
    t += 30;
    EXPECT_EQ(row(s, 1), stopped);
    // SCAN scans on.
    EXPECT_EQ(ask(s, "KEY01"), "OK");
    EXPECT_EQ(row(s, 1), "SCAN            ");
    t = until_stop(s, t);
    // RESUME leaves a stop at once; the next one comes after a while.
    EXPECT_EQ(ask(s, "KEY00"), "OK");
    EXPECT_EQ(ask(s, "SQ"), "SQ-");
    EXPECT_EQ(ask(s, "MD"), "MD00");
    EXPECT_EQ(row(s, 2), "     SCAN       ");
    const double resumed = t;
    EXPECT_GE(until_stop(s, t) - resumed, kAirScanMin - 0.05);
}

// A menu opened during a stop: once it is left the scanner scans on.
TEST(SimAir, ScansOnAfterAMenuOpenedDuringAStop) {
    Scanner s(Model::BC250D);
    s.fill_sample();
    s.scan_banks = "A";
    double t = until_stop(s, 0);
    EXPECT_EQ(ask(s, "KEY11"), "OK");  // MENU
    s.run_until(t += kAirOpenMax + kAirHold + 1);
    EXPECT_EQ(ask(s, "SQ"), "SQ-");
    EXPECT_EQ(ask(s, "KEY07"), "OK");  // leaves the menu on this family
    EXPECT_EQ(ask(s, "MD"), "MD00");
    s.run_until(t += kAirHold + 0.1);
    EXPECT_EQ(row(s, 1), "SCAN            ");
    until_stop(s, t);
}

TEST(SimAir, HoldWhileScanningTakesTheChannelPassedLast) {
    Scanner s(Model::BC296D);
    s.fill_sample();
    s.scan_banks = "A";
    const double t = until_stop(s, 0);
    const QByteArray stopped = row(s, 1).mid(10, 4);
    EXPECT_EQ(ask(s, "KEY00"), "OK");  // RESUME: scanning
    s.run_until(t + 0.5);
    EXPECT_EQ(ask(s, "KEY07"), "OK");
    EXPECT_EQ(ask(s, "MD"), "MD01");
    EXPECT_EQ(row(s, 1).mid(10, 4), stopped);
    EXPECT_EQ(ask(s, "SQ"), "SQ-");

    // Before any stop: the first channel it scans.
    Scanner fresh(Model::BC296D);
    fresh.fill_sample();
    fresh.scan_banks = "C";
    fresh.run_until(0);
    EXPECT_EQ(ask(fresh, "KEY07"), "OK");
    EXPECT_EQ(row(fresh, 1).mid(10, 4), " 201");
}

// UP and DOWN in manual mode step through every channel, used or not,
// with the keys each family names so.
TEST(SimAir, UpAndDownStepThroughTheChannelsInManualMode) {
    struct Case {
        Model model;
        const char* up;
        const char* down;
    } cases[] = {
        {Model::BC250D, "KEY15", "KEY16"},  {Model::BC296D, "KEY15", "KEY16"},
        {Model::UBC3300, "KEY15", "KEY16"}, {Model::BC785D, "KEY07", "KEY08"},
        {Model::BC796D, "KEY07", "KEY08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(model_name(c.model).toStdString());
        Scanner s(c.model);
        s.fill_sample();
        s.on_air = false;
        s.channel(1).tag = "FIRST";
        const auto channel = [&] { return row(s, 1).mid(10, 4); };
        // Outside manual mode DOWN does not move (on the BC785D family the
        // key that is UP in manual mode is HOLD outside it).
        EXPECT_EQ(ask(s, c.down), "OK");
        EXPECT_EQ(row(s, 1), "SCAN            ");
        EXPECT_EQ(ask(s, "KEY07"), "OK");  // HOLD
        EXPECT_EQ(channel(), "   1");
        EXPECT_EQ(ask(s, c.up), "OK");
        EXPECT_EQ(channel(), "   2");
        EXPECT_EQ(row(s, 2), " 150.0250 AM    ");
        EXPECT_EQ(ask(s, c.down), "OK");
        EXPECT_EQ(ask(s, c.down), "OK");
        EXPECT_EQ(channel(), "1000");
        EXPECT_EQ(row(s, 1).left(8), "LAST ONE");
        EXPECT_EQ(ask(s, c.up), "OK");
        EXPECT_EQ(row(s, 1), "FIRST        1  ");
        EXPECT_EQ(ask(s, c.down), "OK");
        EXPECT_EQ(ask(s, c.down), "OK");
        EXPECT_EQ(channel(), " 999");
        EXPECT_EQ(row(s, 2), "   0.0000 FM    ");  // an empty channel
        EXPECT_EQ(ask(s, "MD"), "MD01");
        EXPECT_EQ(ask(s, "SQ"), "SQ-");
    }
}

// The line's clock may start anywhere and jump: a clock that goes back, or
// one not heard from for long, does not replay the time in between.
TEST(SimAir, AClockThatJumpsGoesOnFromItsNewTime) {
    Scanner s(Model::BC250D);
    s.fill_sample();
    s.scan_banks = "A";
    s.run_until(5e6);
    EXPECT_FALSE(listen(s, 5e6, 5e6 + 20).empty());
    const int stops = air(s).stops;
    s.run_until(10.0);  // back
    EXPECT_EQ(air(s).stops, stops);
    EXPECT_FALSE(listen(s, 10.0, 30.0).empty());
    s.run_until(1e7);  // far ahead
    EXPECT_LE(air(s).stops, stops + 10);
}

}  // namespace
}  // namespace kyv::sim
