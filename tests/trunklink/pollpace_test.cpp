// The paced polls of the transfer window (the opening read of the bank tags
// and trunk types, the trunk ID read's list tags, IDs, tags and beep alerts)
// after a reply that is lost: the query asked again counts as the last
// command sent, so every command goes out at least `delay1` after the one
// before it, at delay1 25 and 100, on the test clock and through the
// simulator.
#include <QRegularExpression>

#include "job_fixture.h"
#include "link/conversation.h"
#include "sim/faults.h"
#include "trunk_fixture.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

// A query of each poll whose reply goes missing once (none, the first
// time, for what a prompt scanner is asked): the bank tags and
// trunk types of the opening read, the list tags, the IDs, the tags and the
// beep alerts of the ID read of bank 3, at the start of a poll, in its
// middle and at its end.
const char* const kLost[] = {"TA B A", "TA B A", "TA B D", "TA B J", "TB A", "TB E", "TB J",
                             "TA L A A", "TA L E B", "TA L J J", "TG C A0", "TG C B5",
                             "TG C J9", "TA I C A1", "TA I C A2", "BA I C A3", "BA I C J9"};

class PollPace : public test::JobTest {};

TEST_F(PollPace, AQueryAskedAgainKeepsThePaceOnTheTestClock) {
    QStringList prompt;
    for (const int delay : {25, 100}) {
        for (const char* lost : kLost) {
            SCOPED_TRACE(std::string(lost) + " lost at delay1 " + std::to_string(delay));
            cfg().delay1 = static_cast<i16>(delay);
            use_scanner(sim::Model::BC796D);
            // From the window's opening on: the opening read's queries too.
            // The first round has no reply lost, for what a prompt scanner
            // is asked.
            sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
            f.prefix = lost;
            f.times = prompt.isEmpty() ? 0 : 1;
            faults = {f};
            window.reset();
            window = std::make_unique<Kyvomm8>(Mode::Read);
            window->activate();
            TransferEngine& e = window->engine();
            for (int i = 0; i < 400 && (e.opening() || !e.controls().options_enabled); ++i)
                clock_.wait_with_events(0.05);
            e.choose_range(1);
            e.choose_bank(2);
            e.set_kind(DataKind::TrunkIds, true);
            window->findChild<QPushButton*>(QStringLiteral("command1"))->click();
            for (int i = 0; i < 4000 && !e.unloaded(); ++i) clock_.wait_with_events(0.05);
            EXPECT_TRUE(e.unloaded());
            faults.clear();
            if (prompt.isEmpty()) {
                prompt = take_sent();
                continue;
            }
            // The query went once more.
            EXPECT_EQ(sent.count(QLatin1String(lost)), prompt.count(QLatin1String(lost)) + 1)
                << sent.join(u'|').toStdString();
            // The window's opening burst ("SI" at last) is timed by its own
            // pauses: from the opening read on, every gap is the pace at
            // least.
            const qsizetype first = sent.indexOf(QStringLiteral("TA B A"));
            ASSERT_GE(first, 1);
            for (qsizetype i = first + 1; i < sent.size(); ++i)
                EXPECT_GE(sent_at[i] - sent_at[i - 1], delay / 1000.0 - 1e-9)
                    << sent[i - 1].toStdString() << " -> " << sent[i].toStdString();
            take_sent();
            if (HasFailure()) return;
        }
    }
}

class PollPaceOnTheLine : public test::TrunkSimTest {};

// The same through the port layer and the simulated scanner: the times the
// scanner received the commands, each at the end of its line (a shorter
// command ends sooner after it went out).
TEST_F(PollPaceOnTheLine, AQueryAskedAgainKeepsThePace) {
    for (const int delay : {25, 100}) {
        for (const char* lost : {"TA L E B", "TG C B5", "TA I C A2"}) {
            SCOPED_TRACE(std::string(lost) + " lost at delay1 " + std::to_string(delay));
            start(sim::Model::BC250D);
            cfg().delay1 = static_cast<i16>(delay);
            for (int b = 0; b < 10; ++b)
                state().trunk_type[b] = QString::number(scanner().trunk_types[b]);
            choose_bank(2);
            at_click = [this, lost] {
                sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                f.prefix = lost;
                f.times = 1;
                server().add_fault(f);
            };
            ASSERT_TRUE(read({DataKind::TrunkIds}));
            const auto received = server().received();
            int asked = 0;
            for (const sim::Received& r : received) asked += r.command == lost;
            EXPECT_EQ(asked, 2);
            for (std::size_t i = 3; i < received.size(); ++i) {
                const double shorter = line_time(static_cast<int>(
                    received[i - 1].command.size() - received[i].command.size()));
                EXPECT_GE(received[i].time - received[i - 1].time,
                          delay / 1000.0 - std::max(shorter, 0.0) - 1e-6)
                    << received[i - 1].command.toStdString() << " -> "
                    << received[i].command.toStdString();
            }
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
}  // namespace kyv
