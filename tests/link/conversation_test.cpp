// The conversation routine on the fake port and the test clock: which lines
// answer which command, and how a command is waited for, sent again and
// given up.
#include "link/conversation.h"

#include <functional>
#include <vector>

#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv {
namespace {

// The form of each kind of command: lines that answer it and lines that do
// not (a reply of a neighbouring bank, entry or command among them).
TEST(ReplyForms, EachCommandIsAnsweredByItsOwnReply) {
    const struct {
        const char* command;
        QStringList answers;
        QStringList others;
    } cases[] = {
        {"MA201", {"C201 F01552000 TF DF LF AF RF"}, {"C202 F01552000", "OK", "RM FM"}},
        {"RM", {"RM FM", "RM NFM"}, {"DL +1", "OK", "ST 5K"}},
        {"DL", {"DLF", "DL +2"}, {"RM FM", "OK"}},
        {"BA C 201", {"BAN C 201", "BAF C 201"}, {"BAN C 202", "BAN C 2011", "BAN I A B1"}},
        {"ST", {"ST 12.5K"}, {"SI BC250D", "OK"}},
        {"TA C 201", {"TA C 201 COUNTY", "TA C 201"}, {"TA C 202 COUNTY", "TA C 2015", "OK"}},
        {"CS", {"CS001L", "CS000 "}, {"OK", "C201 F0155"}},
        {"SI", {"SI BC796D", "SI UBC3300"}, {"SI", "VR 1.03", "OK"}},
        {"PC C", {"PC C202"}, {"PC D402", "OK"}},
        {"TA B C", {"TA B C FIRE", "TA B C"}, {"TA B D FIRE", "TA B CD"}},
        {"TB C", {"TB C EDCS WIDE"}, {"TB D EDCS WIDE"}},
        {"TA L C D", {"TA L C D DISPATCH"}, {"TA L C E DISPATCH", "TA L D D"}},
        {"TG C B3", {"TG C B3 001234", "TG C B3 ------"}, {"TG C B4 001234", "TG C B30 1"}},
        {"TA I C B3", {"TA I C B3 TALK", "TA I C B3"}, {"TA I C B4 TALK"}},
        {"BA I C B3", {"BAN I C B3", "BAF I C B3", "BAN", "BAF"}, {"BAN I C B4", "BANG"}},
        {"TC C", {"TCF C", "TCN C", "TCN C P3"}, {"TCN D", "TCF CD"}},
        {"FB C 3", {"FB C 3 12"}, {"FB C 4 12", "FB D 3 12"}},
        {"LL C", {"LL01180000"}, {"LU01180000", "LL", "OK"}},
        {"LU C", {"LU01369750"}, {"LL01369750"}},
        {"LCD3", {"LCD3 [1:ON            ][*****           ]"}, {"LCD2 [1:ON"}},
        {"KEY07", {"OK"}, {"LCD1 [", "RM FM"}},
        {"PM201 01552000", {"OK"}, {"C201 F01552000"}},
        {"TA S C AIR", {"OK"}, {"TA S C AIR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ReplyForm form = ReplyForm::of(QLatin1String(c.command));
        EXPECT_EQ(form.lines(), 1);
        for (const QString& line : c.answers) EXPECT_TRUE(form.fits(0, line)) << line.toStdString();
        for (const QString& line : c.others) EXPECT_FALSE(form.fits(0, line)) << line.toStdString();
    }
    // The whole display: its four lines in order.
    const ReplyForm display = ReplyForm::of(QStringLiteral("LCD"));
    ASSERT_EQ(display.lines(), 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(display.fits(n - 1, QStringLiteral("LCD%1 [ SEARCH").arg(n)));
        EXPECT_FALSE(display.fits(n - 1, QStringLiteral("LCD%1 [ SEARCH").arg(n % 4 + 1)));
    }
    // The error answer answers anything.
    EXPECT_TRUE(is_error_answer(u"ERR"));
    EXPECT_TRUE(is_error_answer(u"ERR "));
    EXPECT_FALSE(is_error_answer(u"ERROR"));
}

class ConversationTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        cfg().baud = 19200;
        port.open();
        port.on_write = [this](const QByteArray& bytes) {
            written << QString::fromLatin1(bytes.chopped(2));
            sent_at.push_back(clock().now());
            if (answer) answer(bytes.chopped(2), static_cast<int>(written.size()));
        };
    }
    // Bytes that arrive `after` seconds from now.
    void arrive_in(double after, const QByteArray& bytes) {
        port.arrive_at(clock().now() + after, bytes);
    }

    test::FakeSerialPort port;
    QStringList written;
    std::vector<double> sent_at;
    // Answers the `n`-th command written.
    std::function<void(const QByteArray& command, int n)> answer;
};

// Lines that answer another command are passed over, whether they were
// waiting before the command went out or come while its reply is awaited:
// a late reply never gives its value to the next command.
TEST_F(ConversationTest, LinesOfOtherCommandsAreDropped) {
    port.arrive("RM FM\r");  // a late reply of the command before
    answer = [this](const QByteArray&, int) {
        arrive_in(0.2, "BAN C 001\r");  // another late one
        arrive_in(0.3, "OK\r");
        arrive_in(0.5, "DL +2\r");
    };
    Conversation talk(port);
    const Exchange ex = talk.ask(QStringLiteral("DL"));
    EXPECT_TRUE(ex.answered());
    EXPECT_EQ(ex.reply, QStringLiteral("DL +2\r"));
    EXPECT_FALSE(ex.sent_again);
    EXPECT_EQ(written, QStringList{"DL"});
    EXPECT_NEAR(clock().now() - sent_at[0], 0.5, 0.01);
    EXPECT_EQ(talk.dropped(), 2);
}

// A whole display: its four lines in a row; one that breaks off is begun
// again by the next first line; the error answer ends the wait at once.
TEST_F(ConversationTest, DisplaysAndErrorAnswers) {
    answer = [this](const QByteArray&, int) {
        arrive_in(0.1, "LCD1 [ OLD ][ ]\rLCD2 [ OLD ][ ]\r");
        arrive_in(0.2, "LCD1 [A][ ]\rLCD2 [B][ ]\rLCD3 [C][ ]\rLCD4 [D][ ]\r");
    };
    const Exchange ex = Conversation(port).ask(QStringLiteral("LCD"));
    EXPECT_EQ(ex.reply, QStringLiteral("LCD1 [A][ ]\rLCD2 [B][ ]\rLCD3 [C][ ]\rLCD4 [D][ ]\r"));
    answer = [this](const QByteArray&, int) { arrive_in(0.1, "ERR\r"); };
    const Exchange err = Conversation(port).ask(QStringLiteral("TG A B3"));
    EXPECT_TRUE(err.answered());
    EXPECT_TRUE(err.error());
}

// A command left unanswered for the watchdog's second goes once more; a
// reply of the first one that comes then answers it, and the second reply
// that follows is dropped, not left for the next command of the same form.
TEST_F(ConversationTest, AnUnansweredCommandGoesOnceMore) {
    answer = [this](const QByteArray&, int n) {
        if (n == 1) arrive_in(1.2, "LL01180000\r");  // later than the second
        if (n == 2) arrive_in(0.25, "LL01180000\r");
        if (n == 3) arrive_in(0.05, "LL01400000\r");
    };
    Conversation talk(port);
    const Exchange ex = talk.ask(QStringLiteral("LL A"));
    EXPECT_TRUE(ex.answered());
    EXPECT_TRUE(ex.sent_again);
    ASSERT_EQ(written, (QStringList{"LL A", "LL A"}));
    EXPECT_NEAR(sent_at[1] - sent_at[0], kReplyWatchdog + line_time(6), 0.01);
    const Exchange next = talk.ask(QStringLiteral("LL B"));
    EXPECT_EQ(next.reply, QStringLiteral("LL01400000\r"));
}

// Unanswered also the second time: the exchange ends unanswered within the
// silence limit of the command; without sending again (a key of a walk), at
// the first watchdog.
TEST_F(ConversationTest, UnansweredTwiceIsGivenUp) {
    const double start = clock().now();
    const Exchange ex = Conversation(port).ask(QStringLiteral("TG A B3"));
    EXPECT_EQ(ex.end, Exchange::End::Unanswered);
    EXPECT_EQ(written, (QStringList{"TG A B3", "TG A B3"}));
    EXPECT_GE(clock().now() - start, silence_limit());
    EXPECT_LT(clock().now() - start, silence_limit() + 0.05);
    EXPECT_EQ(unanswered_text(QStringLiteral("TG A B3")),
              QStringLiteral("No reply to \"TG A B3\", sent twice."));

    written.clear();
    const double key_start = clock().now();
    const Exchange key = Conversation(port).ask(
        QStringLiteral("KEY02 2"), ReplyForm::of(QStringLiteral("KEY02 2")), {}, false);
    EXPECT_EQ(key.end, Exchange::End::Unanswered);
    EXPECT_EQ(written, QStringList{"KEY02 2"});
    EXPECT_LT(clock().now() - key_start, kReplyWatchdog + 0.05);
}

// A reply that has begun when the second is up is waited for to its CR (at
// most two seconds from its first character); one that never ends is no
// reply, and the command goes once more.
TEST_F(ConversationTest, TheEndOfABegunReplyIsWaitedFor) {
    answer = [this](const QByteArray&, int) {
        arrive_in(0.9, "TA C 001 COUN");
        arrive_in(1.6, "TY FIRE\r");
    };
    const Exchange ex = Conversation(port).ask(QStringLiteral("TA C 001"));
    EXPECT_EQ(ex.reply, QStringLiteral("TA C 001 COUNTY FIRE\r"));
    EXPECT_FALSE(ex.sent_again);

    written.clear();
    answer = [this](const QByteArray&, int n) {
        if (n == 1) arrive_in(0.5, "TA C 001 COUN");
        if (n == 2) arrive_in(0.1, "TA C 001 COUNTY FIRE\r");
    };
    const Exchange again = Conversation(port).ask(QStringLiteral("TA C 001"));
    EXPECT_EQ(again.reply, QStringLiteral("TA C 001 COUNTY FIRE\r"));
    EXPECT_TRUE(again.sent_again);
}

// The stop test ends the wait; a closed port ends the exchange.
TEST_F(ConversationTest, StopAndAClosedPortEndTheWait) {
    const double start = clock().now();
    const Exchange stopped = Conversation(port).ask(
        QStringLiteral("RM"), [&] { return clock().now() >= start + 0.3; });
    EXPECT_EQ(stopped.end, Exchange::End::Stopped);
    EXPECT_LT(clock().now() - start, 0.5);
    port.close();
    EXPECT_EQ(Conversation(port).ask(QStringLiteral("RM")).end, Exchange::End::PortClosed);
}

}  // namespace
}  // namespace kyv
