// The fixture of the import, export and print tests: every channel empty,
// the tone tables built, and the main window's hooks counted.
#pragma once

#include <QFile>

#include "memory/bandplans.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "support/channels.h"
#include "support/fixture.h"

namespace kyv::test {

// A used channel whose printed row wraps: the frequency with all its digits
// pushes the tag to the next line; with a tag of wide letters as well
// (`twice`), the trunk and what follows go to a third.
inline void store_wrapping_channel(int bank, int slot, bool twice) {
    state().memdata[bank][slot] =
        channel_of({{fld::kChanNo, ""},
                    {fld::kFreq, "1234.5678901234"},
                    {fld::kTag, twice ? QString(16, u'W') : QStringLiteral("CH %1").arg(slot)},
                    {fld::kTrunk, "1"},
                    {fld::kRecord785, ""},
                    {fld::kDelay, "7"},
                    {fld::kRecord, "1"},
                    {fld::kBeep, "1"},
                    {fld::kPlDpl, "291"},
                    {fld::kLockout, "1"},
                    {fld::kAtten, "1"},
                    {fld::kMode, "3"},
                    {fld::kStep, "9"}});
}

// An Icom .icf file at `path` of eight banks of 50 channels, each the
// record `record` (by default 146.52 MHz); false when it cannot be written.
inline bool write_icf_file(const QString& path,
                           const QByteArray& record = "00181001465200000000000000414243444546") {
    QFile icf(path);
    if (!icf.open(QIODevice::WriteOnly)) return false;
    icf.write("26240001\r\n#Comment=test\r\n");
    for (int i = 0; i < 401; ++i) icf.write(record + "\r\n");
    return true;
}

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
