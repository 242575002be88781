// Tests against simulated scanners on pseudo terminals, through the real
// serial port layer.
//
// `SimTest` puts each simulator it starts behind a port number in ports.ini
// and installs `SimClock`: a manual clock under which every wait of the
// program lets the simulators answer (and pumps Qt's events, as a real wait
// does), so that the exchanges are exact and take no real time.
#pragma once

#include <QCoreApplication>
#include <map>
#include <memory>
#include <vector>

#include "platform/portmap.h"
#include "platform/textfile.h"
#include "sim/ptyserver.h"
#include "support/fixture.h"

namespace kyv::test {

class SimClock : public ManualClock {
  public:
    void wait_with_events(double seconds) override {
        settle();
        ManualClock::wait_with_events(seconds);
    }
    void process_events() override {
        settle();
        QCoreApplication::processEvents();
        ManualClock::process_events();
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
        sims_.clear();
        AppTest::TearDown();
    }

    // Starts a simulated scanner listening at `baud` and puts its terminal
    // behind `port`.
    sim::PtyServer& add_scanner(sim::Model model, int port = 1, int baud = 19200) {
        auto server = std::make_unique<sim::PtyServer>(model);
        EXPECT_TRUE(server->ok()) << server->error().toStdString();
        server->set_baud(baud);
        sim_clock_.servers.push_back(server.get());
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
    void write_ports() {
        QStringList lines;
        for (const auto& [n, path] : ports_) lines << QStringLiteral("%1=%2").arg(n).arg(path);
        ASSERT_TRUE(write_lines(program_path(QStringLiteral("ports.ini")), lines));
    }

    SimClock sim_clock_;
    std::vector<std::unique_ptr<sim::PtyServer>> sims_;
    std::map<int, QString> ports_;
};

}  // namespace kyv::test
