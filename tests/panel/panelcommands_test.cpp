// Every command the control panel can build has a row in the command table
// (link/commandtable.h): the panel writes through the same gate as the
// conversation, so a command without a row would never reach the scanner
// and its key would do nothing. The commands are taken from the panel's own
// builders over everything they are given: every named key of the panel
// (`drawn_keys`, the held keys of the right mouse button and the keys the
// hit logger and the encrypted skip press among them), every key of the
// drawn keypad on every model, every poll state, every mode the scanner can
// answer, the modulations the MODE key steps through, the VFO box, the
// preset search ranges and every toggle.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "link/commandtable.h"
#include "link/protocol.h"
#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "panel/keypad.h"
#include "panel/replies.h"
#include "panel/tuning.h"
#include "panel/values.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/refused_commands.h"

namespace kyv::panel {
namespace {

class PanelCommands : public test::AppTest {
  protected:
    // The commands built, each once, with where each came from.
    QMap<QString, QString> built;
    void add(const QString& command, const QString& from) {
        if (!command.isEmpty() && !built.contains(command)) built.insert(command, from);
    }
    void add_script(const Script& script, const QString& from) {
        for (const ScriptStep& step : script)
            if (!step.is_pause()) add(step.command, from);
    }
};

TEST_F(PanelCommands, EveryCommandThePanelBuildsHasARow) {
    for (const DrawnKeyRow& key : drawn_keys())
        add(drawn_key_command(key.key), QStringLiteral("the key ") + QLatin1String(key.name));
    const Keypad pad = initial_keypad(state().model);
    for (int i = 0; i < static_cast<int>(pad.digit.size()); ++i)
        add(digit_key_command_for(i), QStringLiteral("digit key %1").arg(i));
    for (int i = 0; i < static_cast<int>(pad.upper.size()); ++i)
        for (const bool lit : {false, true})
            add(function_key_command(i, lit), QStringLiteral("upper key %1").arg(i));

    // Every mode the "MD" answer can name (two digits, or the menu).
    QStringList modes{QStringLiteral("Menu"), QStringLiteral("-")};
    for (int n = 0; n < 100; ++n) modes << QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        const ScannerModel model = ScannerModel::from_code(code);
        for (int i = 0; i < static_cast<int>(pad.lower.size()); ++i)
            add(lower_key_command(i, model), QStringLiteral("lower key %1").arg(i));
        for (const QString& md : modes) {
            add_script(manual_sequence(md, model), QStringLiteral("MANUAL in ") + md);
            add_script(clr_sequence(md), QStringLiteral("CLR in ") + md);
        }
    }

    // The poll cycle from every state, standing still and scanning.
    for (i16 st = -1; st <= poll::kCb + 1; ++st)
        for (const bool scanning : {false, true})
            add(QLatin1String(next_poll(st, scanning).command), QStringLiteral("the poll"));

    // The MODE key from every modulation a channel can hold, and from each
    // it steps to.
    for (const CodeText& c : channel_field(fld::kMode).codes) {
        QString modulation = QLatin1String(c.text);
        for (int step = 0; step < 8; ++step) {
            const QString command = modulation_step(modulation);
            add(command, QStringLiteral("MODE on ") + modulation);
            modulation = command.mid(3);
        }
    }

    for (const char* box : {"", "155.125", "0", "1300.99999", "-5", "12.3.4"})
        for (const QString& c : vfo_tune(QLatin1String(box)).commands)
            add(c, QStringLiteral("VFO ") + QLatin1String(box));

    // A preset search range of every mode and step.
    State& s = state();
    int row = 1;
    for (const CodeText& mode : channel_field(fld::kMode).codes) {
        for (const CodeText& step : channel_field(fld::kStep).codes) {
            auto& p = s.search_presets[row];
            p[rng::kLower] = QStringLiteral("0118.0000");
            p[rng::kUpper] = QStringLiteral("0136.9750");
            p[rng::kMode] = QLatin1String(mode.text);
            p[rng::kStep] = QLatin1String(step.text);
            p[rng::kTag] = row % 2 ? QStringLiteral("AIR \"BAND\"") : QString();
            add_script(search_range_script(row, 0), QStringLiteral("preset %1").arg(row));
            ++row;
        }
    }

    // Every toggle, with none, one and all of its row active.
    for (int index = 0; index < kToggleLabels; ++index) {
        for (const int active : {0, 1, 10}) {
            std::array<bool, 10> on{};
            for (int k = 0; k < active; ++k) on[static_cast<std::size_t>((index + k) % 10)] = true;
            add(toggle_command(toggle_row_of(index), on), QStringLiteral("toggle %1").arg(index));
        }
    }

    QStringList without_row;
    for (auto it = built.cbegin(); it != built.cend(); ++it)
        if (!command_row(scanner_text(it.key()))) without_row << it.key() + u'(' + it.value() + u')';
    EXPECT_EQ(without_row.join(u'|').toStdString(), "");
    // The walk met the keys (held ones too), the polls, the tuning, the
    // toggles and the search range start.
    for (const char* sort : {"KEY00", "KEY02 5", "KEY05H", "KEY06H", "KEY12H", "KEY14H", "ATN",
                             "LCD", "SQ", "TB", "RM AM", "RF01551250", "SB ", "IS A",
                             "LL01180000 J", "TA S J "}) {
        const bool met = std::any_of(built.keyBegin(), built.keyEnd(), [&](const QString& c) {
            return c.startsWith(QLatin1String(sort));
        });
        EXPECT_TRUE(met) << sort;
    }
}

// A command without a row is not written by the panel's writer, whatever
// its line end: nothing reaches the line, the writer says so, and the
// refusal is reported.
TEST_F(PanelCommands, APlantedCommandWithoutARowIsRefused) {
    test::FakeSerialPort port;
    port.open();
    test::ExpectRefusedCommands refused;
    for (const PanelLineEnd end : {PanelLineEnd::CrLf, PanelLineEnd::Cr}) {
        EXPECT_FALSE(send_panel_command(port, QStringLiteral("ZZ 7"), end));
        EXPECT_FALSE(send_panel_command(port, QStringLiteral("KEY1"), end));
    }
    EXPECT_TRUE(port.written.isEmpty());
    const QString zz = QStringLiteral("ZZ 7"), key = QStringLiteral("KEY1");
    EXPECT_EQ(refused.commands(), QStringList({zz, key, zz, key}));
    EXPECT_TRUE(send_panel_command(port, QStringLiteral("KEY01")));
    EXPECT_EQ(port.written, QByteArray("KEY01\r\n"));
}

}  // namespace
}  // namespace kyv::panel
