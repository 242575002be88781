// Every key the transfer window's kinds press (the kinds' table, reading and
// sending one bank), refused twice at every place it has (the scanner does
// nothing with it, then nothing with it again), on every model: what the
// key was to do is named (a send names the key, a read the value it could
// not read or the key), the send never ends as if all went well, and no
// command but a key or a display read reaches the scanner while one of its
// menus is open. A leave key refused twice is followed by SCAN, the other
// way out; a scanner that takes neither ends the transfer with a message
// that it may still be in its menu and how to leave it.
#include <QRegularExpression>

#include "job_fixture.h"
#include "link/conversation.h"
#include "link/portscript.h"
#include "link/protocol.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

class RefusedKey : public test::JobTest, public testing::WithParamInterface<sim::Model> {
  protected:
    // Commands other than keys and display reads that reached the scanner
    // while a menu was open.
    QStringList into_menu;
    void watch_menus() {
        on_command = [this](const QByteArray& cmd) {
            if (!cmd.startsWith("KEY") && !cmd.startsWith("LCD") && scanner.menu.open())
                into_menu << QString::fromLatin1(cmd);
        };
    }
};

TEST_P(RefusedKey, IsNamedAndNothingGoesIntoAnOpenMenu) {
    const sim::Model model = GetParam();
    cfg().textra = 1;
    cfg().synctagst = 1;
    const test::TableCopy empty = test::TableCopy::now();
    int keys = 0;
    for (const DataKindRow& row : data_kinds()) {
        for (const Mode mode : {Mode::Read, Mode::Send}) {
            const bool reading = mode == Mode::Read;
            SCOPED_TRACE(std::string(row.caption) + (reading ? " read" : " send"));
            // Bank 3 (Motorola Type I with its fleet map) for a read; for a
            // send the table holds what a read of it gave.
            const int bank = 2;
            empty.restore();
            use_scanner(model);
            if (!reading) {
                ASSERT_TRUE(run(Mode::Read, row.kind, 1, bank));
            }
            const test::TableCopy before = test::TableCopy::now();
            use_scanner(model);
            watch_menus();
            into_menu.clear();
            const qsizetype shown = ui_.messages().size();
            ASSERT_TRUE(run(mode, row.kind, 1, bank));
            EXPECT_EQ(ui_.messages().mid(shown), QStringList());
            EXPECT_EQ(into_menu, QStringList());
            const QStringList prompt = sent;
            for (qsizetype at = 0; at < prompt.size(); ++at) {
                const QString refused = prompt[at];
                if (!is_key_command(refused)) continue;
                ++keys;
                int nth = 0;
                for (qsizetype i = 0; i <= at; ++i) nth += prompt[i].startsWith(refused);
                SCOPED_TRACE(QStringLiteral("\"%1\" (command %2) refused twice")
                                 .arg(refused)
                                 .arg(at)
                                 .toStdString());
                before.restore();
                use_scanner(model);
                auto f = sim::Fault::parse(QStringLiteral("refuse,times=2,nth=%1").arg(nth));
                ASSERT_TRUE(f);
                f->prefix = refused.toLatin1();
                // Counted from the click on.
                at_click = [&] { faults = {*f}; };
                into_menu.clear();
                const qsizetype before_run = ui_.messages().size();
                const bool ended_well = run(mode, row.kind, 1, bank);
                faults.clear();
                at_click = nullptr;
                const QString messages = ui_.messages().mid(before_run).join(u'|');
                // Named: the key itself, or what a read could not read.
                const bool named = messages.contains(u'"' + refused + u'"') ||
                                   (reading && messages.contains(QLatin1String(" not read: ")));
                EXPECT_TRUE(named) << (ended_well ? "ended as if all went well: " : "")
                                   << messages.toStdString();
                EXPECT_EQ(into_menu.join(u'|').toStdString(), "") << messages.toStdString();
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(keys, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, RefusedKey, testing::ValuesIn(test::kLineModels),
                         [](const auto& info) { return sim::model_name(info.param).toStdString(); });

// A leave key refused twice is followed by SCAN; a scanner that refuses
// SCAN twice as well may still be in its menu: nothing more goes out, and
// the transfer ends with a message that says so and how to leave it.
class LeaveRefused : public test::JobTest {};

TEST_F(LeaveRefused, ScanIsTheOtherWayOutAndASecondRefusalEndsTheTransfer) {
    for (const sim::Model model : test::kLineModels) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        const QString leave = QLatin1String(sim::in_785_family(model) ? "KEY09" : "KEY07");
        for (const bool scan_refused : {false, true}) {
            SCOPED_TRACE(scan_refused ? "SCAN refused" : "SCAN taken");
            use_scanner(model);
            for (int b = 0; b < 10; ++b) state().trunk_type[b] = QString::number(b);
            // The leave key that ends the first walk of the bank settings
            // read refused, and again as the walk is keyed once more: the
            // walk gives no value, and the leave key, refused twice more,
            // is followed by SCAN.
            QStringList into_menu;
            on_command = [&](const QByteArray& cmd) {
                if (!cmd.startsWith("KEY") && !cmd.startsWith("LCD") && scanner.menu.open())
                    into_menu << QString::fromLatin1(cmd);
            };
            auto leave_fault = sim::Fault::parse(QStringLiteral("refuse,times=4,nth=2"));
            leave_fault->prefix = leave.toLatin1();
            at_click = [&] {
                faults = {*leave_fault};
                if (scan_refused) {
                    auto scan = sim::Fault::parse(QStringLiteral("refuse,times=2"));
                    scan->prefix = kScanKey;
                    faults.push_back(*scan);
                }
            };
            const qsizetype shown = ui_.messages().size();
            EXPECT_FALSE(run(Mode::Read, DataKind::TrunkBankSettings, 1, 2) && scan_refused);
            faults.clear();
            at_click = nullptr;
            on_command = nullptr;
            const QStringList msgs = ui_.messages().mid(shown);
            // After the walk given up: the leave key pressed twice more,
            // each refusal followed by a display read, then SCAN.
            const qsizetype scan_at = sent.indexOf(QLatin1String(kScanKey));
            ASSERT_GE(scan_at, 4) << sent.join(u'|').toStdString();
            EXPECT_EQ(sent.mid(scan_at - 4, 4),
                      (QStringList{leave, QStringLiteral("LCD"), leave, QStringLiteral("LCD")}))
                << sent.join(u'|').toStdString();
            EXPECT_EQ(into_menu, QStringList());
            if (!scan_refused) {
                // The read goes on and names the key not taken.
                EXPECT_FALSE(scanner.menu.open());
                EXPECT_TRUE(msgs.join(u'|').contains(u'"' + leave + u'"')) << msgs.join(u'|').toStdString();
                continue;
            }
            // SCAN twice, and nothing after it.
            EXPECT_EQ(sent.mid(scan_at),
                      (QStringList{kScanKey, QStringLiteral("LCD"), kScanKey, QStringLiteral("LCD")}))
                << sent.join(u'|').toStdString();
            ASSERT_FALSE(msgs.isEmpty());
            const QString& message = msgs.last();
            EXPECT_TRUE(message.startsWith(QStringLiteral("The scanner did not leave its menu.")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("It took neither \"%1\" nor \"KEY01\", each "
                                                        "pressed twice.")
                                             .arg(leave)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("It may still be inside its trunk settings "
                                                        "menu: press SCAN on the scanner to leave "
                                                        "it")))
                << message.toStdString();
            EXPECT_TRUE(window->engine().controls().options_enabled);
        }
    }
}

}  // namespace
}  // namespace kyv
