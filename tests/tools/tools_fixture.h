// Test fixture of the memory editing tools: the common fixture, the tone
// tables built, a grid of 100 rows, in-process serial ports (the bank tags
// window opens one) and every channel holding its own place.
#pragma once

#include "keypad/keypad_fixture.h"
#include "memory/bandplans.h"
#include "memory/tables.h"
#include "support/channels.h"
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
        // The scanner of the bank tags window, of the model in use, names it
        // and acknowledges every other command.
        ports_.setup = [](FakeSerialPort& p) {
            p.on_write = [&p](const QByteArray& b) {
                p.arrive(b == "SI\r\n" ? "SI " + state().model.name().toLatin1() + "\r"
                                       : QByteArray("OK\r"));
            };
        };
    }

    // Channel `slot` of `bank` gets the frequency "0<100 + bank>.<slot>" and
    // the tag "T b.s"; every other field "f b.s" (field 0 and slot 101 too);
    // the comment "c b.s".
    static void fill_channels() {
        State& s = state();
        for (int b = 0; b <= 10; ++b) {
            for (int slot = 0; slot <= 101; ++slot) {
                for (int f = 0; f < kFieldCount; ++f) s.memdata[b][slot][f] = filled(f, b, slot);
                s.memcomment[b][slot] = QStringLiteral("c %1.%2").arg(b).arg(slot);
            }
        }
    }
    // The text `fill_channels` gives field `f` of (bank, slot).
    static QString filled(int f, int bank, int slot) {
        if (f == 1) return QStringLiteral("0%1.%2").arg(100 + bank).arg(slot, 4, 10, QChar(u'0'));
        if (f == 2) return QStringLiteral("T %1.%2").arg(bank).arg(slot);
        return QStringLiteral("%1 %2.%3").arg(f).arg(bank).arg(slot);
    }
    // The data fields of a channel joined by "|".
    static QString fields(int bank, int slot) {
        return data_fields(state().memdata[bank][slot]).join(u'|');
    }
    // The data fields `fill_channels` gave to (bank, slot).
    static QString original(int bank, int slot) {
        Channel ch;
        for (int f = 0; f < kFieldCount; ++f) ch[f] = filled(f, bank, slot);
        return data_fields(ch).join(u'|');
    }
    // The data fields of an emptied channel joined as `fields` joins them.
    static QString emptied() { return data_fields(channel_of({}, QString())).join(u'|'); }

    FakePortFactory ports_;
};

}  // namespace kyv::test
