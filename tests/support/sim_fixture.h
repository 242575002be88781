// Tests against simulated scanners on pseudo terminals, through the real
// serial port layer.
//
// `SimTest` puts each simulator it starts behind a port number in ports.ini
// and installs `SimClock`: a manual clock under which every wait of the
// program lets the simulators answer at the exact times their replies are
// due (and pumps Qt's events, as a real wait does), so that the exchanges
// are exact and take no real time.
//
// The simulated scanners stop on the stations on the air while they scan
// (sim/panel.h); a test that sets the panel's scene itself clears
// `scanners_on_air_` before it adds its scanners.
#pragma once

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/portmap.h"
#include "platform/serialport.h"
#include "platform/textfile.h"
#include "sim/ptyserver.h"
#include "support/fixture.h"
#include "support/raw_send.h"

namespace kyv::test {

class SimClock : public ManualClock {
  public:
    ~SimClock() override { remove_servers(); }

    // Lets `server` take in commands and send its replies during every wait
    // and sleep of this clock, each at its time.
    void add_server(sim::PtyServer* server) {
        servers.push_back(server);
        auto source = std::make_unique<ServerSource>(*this, server);
        add_source(source.get());
        server_sources_.push_back(std::move(source));
    }
    void remove_servers() {
        server_sources_.clear();
        servers.clear();
    }
    void sleep(double seconds) override {
        settle();
        ManualClock::sleep(seconds);
        settle();
    }
    void settle() {
        for (sim::PtyServer* s : servers) s->settle();
    }
    std::vector<sim::PtyServer*> servers;

  protected:
    void pump() override {
        settle();
        ManualClock::pump();
    }

  private:
    // A simulator acts when its next command is complete, its next reply is
    // due or its line comes back; the port's receive event follows at once.
    class ServerSource : public Source {
      public:
        ServerSource(SimClock& clock, sim::PtyServer* server) : clock_(clock), server_(server) {}
        double next_due() const override { return server_->next_due(); }
        void act() override {
            server_->settle();
            if (clock_.pump_qt_events && QCoreApplication::instance())
                QCoreApplication::processEvents();
        }

      private:
        SimClock& clock_;
        sim::PtyServer* server_;
    };
    std::vector<std::unique_ptr<ServerSource>> server_sources_;
};

class SimTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        set_clock(&sim_clock_);
        // Never the machine's own serial devices.
        set_serial_device_lister([] { return QStringList(); });
    }
    void TearDown() override {
        set_serial_device_lister(nullptr);
        set_clock(nullptr);
        sim_clock_.remove_servers();
        sims_.clear();
        AppTest::TearDown();
    }

    // Starts a simulated scanner listening at `baud` and puts its terminal
    // behind `port`.
    sim::PtyServer& add_scanner(sim::Model model, int port = 1, int baud = 19200) {
        auto server = std::make_unique<sim::PtyServer>(model);
        EXPECT_TRUE(server->ok()) << server->error().toStdString();
        server->scanner().on_air = scanners_on_air_;
        EXPECT_TRUE(server->set_baud(baud)) << "the model does not run at " << baud;
        sim_clock_.add_server(server.get());
        ports_[port] = server->slave_path();
        write_ports();
        sims_.push_back(std::move(server));
        return *sims_.back();
    }
    // Puts `path` behind `port` (a device that is no simulator).
    void map_port(int port, const QString& path) {
        ports_[port] = path;
        write_ports();
    }
    // A port of the real port layer, opened on `port` with `settings`.
    std::unique_ptr<SerialPort> open_port(int port = 1, const char* settings = "19200,n,8,1") {
        auto p = make_serial_port();
        p->set_comm_port(port);
        p->set_settings(QLatin1String(settings));
        EXPECT_EQ(p->open(), 0);
        return p;
    }
    void write_ports() {
        QStringList lines;
        for (const auto& [n, path] : ports_) lines << QStringLiteral("%1=%2").arg(n).arg(path);
        ASSERT_TRUE(write_lines(program_path(QStringLiteral("ports.ini")), lines));
    }

    SimClock sim_clock_;
    // Whether the scanners added from now on hear stations while they scan.
    bool scanners_on_air_ = true;
    std::vector<std::unique_ptr<sim::PtyServer>> sims_;
    std::map<int, QString> ports_;
};

// Lines that are not the reply of the command waited for, as the simulator's
// fault switches of a read: an "ERR" line after every reply (with replies
// 0.3 s late and without), a second line of the reply's form after every
// "LL", "LU" and key, and "ERR" as the reply of one command at about
// `positions` places through a read of `commands` commands (from the third).
inline std::vector<QStringList> stray_line_faults(qsizetype commands, qsizetype positions) {
    std::vector<QStringList> patterns = {
        {"stray,bytes=ERR,seconds=0.05"},
        {"late,seconds=0.3", "stray,bytes=ERR,seconds=0.35"},
        {"dup,cmd=LL,seconds=0.05", "dup,cmd=LU,seconds=0.05"},
        {"late,seconds=0.3", "dup,cmd=LL,seconds=0.35", "dup,cmd=LU,seconds=0.35"},
        {"dup,cmd=KEY,seconds=0.05"},
    };
    const qsizetype step = std::max<qsizetype>(1, commands / positions);
    for (qsizetype at = 2; at < commands; at += step)
        patterns.push_back({QStringLiteral("err,nth=%1,times=1").arg(at + 1)});
    return patterns;
}

// Checks a read under such lines against a prompt scanner's: each value is
// the prompt scanner's, or keeps what it held `before` the read and a
// message names what was not read (the only messages are those). With
// `names` (a pattern for each value, as a message names it: "\\bsearch bank
// 3 [^;]*mode"), a value kept must be named by a message that matches its
// pattern.
inline void expect_right_or_named(const QStringList& messages, const QStringList& values,
                                  const QStringList& before, const QStringList& prompt,
                                  const QStringList& names = {}) {
    const QStringList not_read = messages.filter(QStringLiteral("not read"));
    const bool named = !not_read.isEmpty();
    EXPECT_EQ(not_read.size(), messages.size()) << messages.join(u'|').toStdString();
    ASSERT_EQ(values.size(), prompt.size());
    ASSERT_EQ(before.size(), prompt.size());
    ASSERT_TRUE(names.isEmpty() || names.size() == prompt.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i] == prompt[i]) continue;
        EXPECT_TRUE(named && values[i] == before[i])
            << i << ": " << values[i].toStdString() << " (a prompt scanner: "
            << prompt[i].toStdString() << ")";
        if (names.isEmpty()) continue;
        const QRegularExpression pattern(names[i]);
        EXPECT_TRUE(std::any_of(not_read.begin(), not_read.end(),
                                [&](const QString& m) { return pattern.match(m).hasMatch(); }))
            << i << ": " << values[i].toStdString() << " kept, but no message matches \""
            << names[i].toStdString() << "\": " << messages.join(u'|').toStdString();
    }
}

}  // namespace kyv::test
