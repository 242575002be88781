// Test fixture of the memory editing tools: the common fixture, the tone
// tables built, a grid of 100 rows, in-process serial ports (the bank tags
// window opens one) and every channel holding its own place.
#pragma once

#include "keypad/keypad_fixture.h"
#include "memory/bandplans.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv::test {

class ToolsTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        State& s = state();
        s.crlf = QStringLiteral("\r\n");
        s.grid_rows = 100;
        s.manager_mode = QStringLiteral("Memory Manager");
        fill_ctcss();
        fill_dcs();
        keypad_settings(2);
    }

    // Channel `slot` of `bank` gets the frequency "0<100 + bank>.<slot>" and
    // the tag "T b.s"; every other field "f b.s" (field 0 and slot 101 too);
    // the comment "c b.s".
    static void fill_channels() {
        State& s = state();
        for (int b = 0; b <= 10; ++b) {
            for (int slot = 0; slot <= 101; ++slot) {
                auto& ch = s.memdata[b][slot];
                for (int f = 0; f <= 12; ++f)
                    ch[f] = QStringLiteral("%1 %2.%3").arg(f).arg(b).arg(slot);
                ch[1] = QStringLiteral("0%1.%2").arg(100 + b).arg(slot, 4, 10, QChar(u'0'));
                ch[2] = QStringLiteral("T %1.%2").arg(b).arg(slot);
                s.memcomment[b][slot] = QStringLiteral("c %1.%2").arg(b).arg(slot);
            }
        }
    }
    // Fields 1..12 of a channel joined by "|".
    static QString fields(int bank, int slot) {
        QStringList out;
        for (int f = 1; f <= 12; ++f) out << state().memdata[bank][slot][f];
        return out.join(u'|');
    }
    // The fields `fill_channels` gave to (bank, slot).
    static QString original(int bank, int slot) {
        QStringList out;
        for (int f = 1; f <= 12; ++f) {
            if (f == 1) {
                out << QStringLiteral("0%1.%2").arg(100 + bank).arg(slot, 4, 10, QChar(u'0'));
            } else if (f == 2) {
                out << QStringLiteral("T %1.%2").arg(bank).arg(slot);
            } else {
                out << QStringLiteral("%1 %2.%3").arg(f).arg(bank).arg(slot);
            }
        }
        return out.join(u'|');
    }
    static QString emptied() { return QString(11, u'|'); }

    FakePortFactory ports_;
};

}  // namespace kyv::test
