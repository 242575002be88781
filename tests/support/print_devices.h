// Print devices for tests: a device that logs what reaches it (for windows
// whose Printer the test cannot see) and can fail on request.
#pragma once

#include <QStringList>
#include <memory>

#include "platform/print.h"

namespace kyv::test {

struct PrintLog {
    int begins = 0;
    int new_pages = 0;
    int ends = 0;
    QStringList texts;  // every text drawn, in order
    // Pages put on paper: one per begin plus one per page turn.
    int sheets() const { return begins + new_pages; }
    // Throws PrintError on every call when set.
    bool fail = false;
};

class LoggingPrintDevice : public BlankPrintDevice {
  public:
    explicit LoggingPrintDevice(std::shared_ptr<PrintLog> log,
                                QPageSize::PageSizeId paper = QPageSize::A4)
        : BlankPrintDevice(paper), log_(std::move(log)) {}
    void begin() override {
        check();
        ++log_->begins;
    }
    void new_page() override {
        check();
        ++log_->new_pages;
    }
    void text(double, double, double, const QFont&, const QString& text) override {
        check();
        log_->texts << text;
    }
    void line(double, double, double, double) override { check(); }
    void end() override {
        check();
        ++log_->ends;
    }

  private:
    void check() const {
        if (log_->fail) throw PrintError{};
    }
    std::shared_ptr<PrintLog> log_;
};

// Installs a factory of logging devices for the lifetime of the guard.
class ScopedPrintLog {
  public:
    ScopedPrintLog() : log(std::make_shared<PrintLog>()) {
        auto l = log;
        set_print_device_factory([l] { return std::make_unique<LoggingPrintDevice>(l); });
    }
    ~ScopedPrintLog() { set_print_device_factory({}); }
    ScopedPrintLog(const ScopedPrintLog&) = delete;
    ScopedPrintLog& operator=(const ScopedPrintLog&) = delete;
    std::shared_ptr<PrintLog> log;
};

}  // namespace kyv::test
