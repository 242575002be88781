// The fixture of the import, export and print tests: every channel empty,
// the tone tables built, and the main window's hooks counted.
#pragma once

#include "memory/bandplans.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "support/fixture.h"

namespace kyv::test {

class ExchangeTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fill_ctcss();
        fill_dcs();
        State& s = state();
        s.crlf = QStringLiteral("\r\n");
        for (int b = 0; b <= 10; ++b) {
            for (int slot = 1; slot <= 100; ++slot) s.memdata[b][slot][fld::kFreq] = "Empty";
        }
        MainHooks& h = hooks();
        h.commit_bank = [this] { ++commits; };
        h.show_bank = [this] { ++redraws; };
    }
    // Writes `content` into the program folder; its path.
    QString write_file(const QString& name, const QByteArray& content) {
        write_program_file(name, content);
        return program_path(name);
    }

    int commits = 0;
    int redraws = 0;
};

}  // namespace kyv::test
