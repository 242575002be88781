// The conversation routine on the fake port and the test clock: which lines
// answer which command, and how a command is waited for, sent again, asked
// again after an error answer or an unclear reply, and given up; the keys
// that are never sent twice; the paced polls; the failures that end a
// transfer.
#include "link/conversation.h"

#include <functional>
#include <map>
#include <vector>

#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/refused_commands.h"

namespace kyv {
namespace {

// The form of each kind of command: lines that answer it and lines that do
// not (a reply of a neighbouring bank, entry or command among them), and
// whether the reply names what it answers.
TEST(ReplyForms, EachCommandIsAnsweredByItsOwnReply) {
    const struct {
        const char* command;
        QStringList answers;
        QStringList others;
        bool keyless;
    } cases[] = {
        {"MA201", {"C201 F01552000 TF DF LF AF RF"}, {"C202 F01552000", "OK", "RM FM"}, false},
        {"MA000", {"C000 F01552000"}, {"C001 F01552000"}, false},
        {"RM", {"RM FM", "RM NFM"}, {"DL +1", "OK", "ST 5K"}, false},
        {"DL", {"DLF", "DL +2"}, {"RM FM", "OK"}, false},
        {"BA C 201", {"BAN C 201", "BAF C 201"}, {"BAN C 202", "BAN C 2011", "BAN I A B1"}, false},
        {"ST", {"ST 12.5K"}, {"SI BC250D", "OK"}, false},
        {"TA C 201", {"TA C 201 COUNTY", "TA C 201"}, {"TA C 202 COUNTY", "TA C 2015", "OK"}, false},
        {"CS", {"CS001L", "CS000 "}, {"OK", "C201 F0155"}, false},
        {"SI", {"SI BC796D", "SI UBC3300"}, {"SI", "VR 1.03", "OK"}, false},
        {"PC C", {"PC C202"}, {"PC D402", "OK"}, false},
        {"FP 03", {"FIPS 03 006037", "FIPS 03 ------"}, {"FIPS 04 006037", "FIPS 031"}, false},
        {"TA B C", {"TA B C FIRE", "TA B C"}, {"TA B D FIRE", "TA B CD"}, false},
        {"TB C", {"TB C EDCS WIDE"}, {"TB D EDCS WIDE"}, false},
        {"TA L C D", {"TA L C D DISPATCH"}, {"TA L C E DISPATCH", "TA L D D"}, false},
        {"TG C B3", {"TG C B3 001234", "TG C B3 ------"}, {"TG C B4 001234", "TG C B30 1"}, false},
        {"TA I C B3", {"TA I C B3 TALK", "TA I C B3"}, {"TA I C B4 TALK"}, false},
        {"BA I C B3", {"BAN I C B3", "BAF I C B3", "BAN", "BAF"}, {"BAN I C B4", "BANG"}, false},
        {"TC C", {"TCF C", "TCN C", "TCN C P3"}, {"TCN D", "TCF CD"}, false},
        {"FB C 3", {"FB C 3 12"}, {"FB C 4 12", "FB D 3 12"}, false},
        {"TA L A 0", {"ERR", "TA L A 0 X"}, {}, false},
        {"TG A Q0", {"ERR", "OK"}, {}, false},
        {"LL C", {"LL01180000"}, {"LU01180000", "LL", "OK"}, true},
        {"LU C", {"LU01369750"}, {"LL01369750"}, true},
        {"LCD3", {"LCD3 [1:ON            ][*****           ]"}, {"LCD2 [1:ON"}, true},
        {"KEY07", {"OK"}, {"LCD1 [", "RM FM"}, true},
        {"KEY02 3", {"OK"}, {"ERR"}, true},
        {"TBN C", {"OK"}, {"TB C LTR"}, true},
        {"PM201 01552000", {"OK"}, {"C201 F01552000"}, true},
        {"TA S C AIR", {"OK"}, {"TA S C AIR"}, true},
        {"TA S C ", {"OK"}, {}, true},
        {"LL01455000 A", {"OK"}, {"LL01455000"}, true},
        {"FP 02 0", {"OK"}, {"FIPS 02 ------"}, true},
        {"PC A005", {"OK"}, {"PC A005"}, true},
        {"DLN +2", {"OK"}, {"DL +2"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto form = ReplyForm::of(QLatin1String(c.command));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->lines(), 1);
        EXPECT_EQ(form->keyless(), c.keyless);
        for (const QString& line : c.answers) EXPECT_TRUE(form->fits(0, line)) << line.toStdString();
        for (const QString& line : c.others) EXPECT_FALSE(form->fits(0, line)) << line.toStdString();
    }
    // The limits wait out their wait; the others take their reply at once.
    EXPECT_TRUE(ReplyForm::of(QStringLiteral("LL C"))->settles());
    EXPECT_FALSE(ReplyForm::of(QStringLiteral("LCD"))->settles());
    EXPECT_FALSE(ReplyForm::of(QStringLiteral("KEY07"))->settles());
    // The whole display: its four lines in order.
    const auto display = ReplyForm::of(QStringLiteral("LCD"));
    ASSERT_EQ(display->lines(), 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(display->fits(n - 1, QStringLiteral("LCD%1 [ SEARCH").arg(n)));
        EXPECT_FALSE(display->fits(n - 1, QStringLiteral("LCD%1 [ SEARCH").arg(n % 4 + 1)));
    }
    // A command the conversation does not know has no form: it would look
    // like a silent scanner.
    for (const char* unknown : {"XYZ", "TA X", "LL 1", "KEY7", "PM201", "TG A", "FP", "MA"})
        EXPECT_FALSE(ReplyForm::of(QLatin1String(unknown))) << unknown;
    EXPECT_TRUE(is_error_answer(u"ERR"));
    EXPECT_TRUE(is_error_answer(u"ERR "));
    EXPECT_FALSE(is_error_answer(u"ERROR"));
    EXPECT_TRUE(is_key_command(QStringLiteral("KEY09H")));
    EXPECT_TRUE(is_key_command(QStringLiteral("KEY02 0")));
    EXPECT_FALSE(is_key_command(QStringLiteral("KEY02 10")));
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

// The verdict after each send, from what the send brought and the sends so
// far, for every sort of command: whether the reply is taken, the command
// goes once more (and whether the line is let go quiet first) or the
// exchange ends, how, and what the sends then stand at. The sends given in
// are never changed: the verdict carries the sends after this one.
TEST(ExchangeJudge, EveryOutcomeOfASend) {
    using exchange::Attempt;
    using exchange::Tries;
    using exchange::Verdict;
    using exchange::Wait;
    using End = Exchange::End;
    using Next = Verdict::Next;
    using R = Resend;
    // Sends so far: the first of two, the last of two, the only one allowed.
    const auto first = [] {
        Tries t;
        t.sends = 1;
        t.first_sent = t.last_sent = 10;
        t.gone = 10.01;
        return t;
    };
    const auto second = [&](bool refused = false, bool unclear = false, bool silent_first = false) {
        Tries t = first();
        t.sends = 2;
        t.last_sent = 11.1;
        t.gone = 11.11;
        t.refused = refused;
        t.unclear = unclear;
        t.silent_first = silent_first;
        if (silent_first) t.silent_sends = {10};
        return t;
    };
    const auto only = [&] {
        Tries t = first();
        t.most = 1;
        return t;
    };
    const auto came = [](Wait w, bool unclear = false, int lines = 1) {
        Attempt a;
        a.wait = w;
        a.reply = w == Wait::Answered ? QStringLiteral("RM FM\r") : QString();
        a.unclear = unclear;
        a.lines = w == Wait::Answered ? lines : 0;
        return a;
    };
    struct Case {
        const char* what;
        Attempt attempt;
        Tries tries;
        R resend;
        Next next;
        End end;
        bool settles_owed = false, await_second = false, quiet_first = false, owe_silent = false;
        // What the sends stand at afterwards, besides what they were.
        bool refused = false, unclear = false, silent_first = false;
        std::vector<double> silent_sends = {};
    };
    const Case cases[] = {
        {"its reply", came(Wait::Answered), first(), R::OnFailure, Next::Take, End::Answered, true},
        {"its reply after a silent first send", came(Wait::Answered), second(false, false, true),
         R::OnFailure, Next::Take, End::Answered, true, true, false, false, false, false, true, {10}},
        {"both replies after a silent first send", came(Wait::Answered, false, 2),
         second(false, false, true), R::OnFailure, Next::Take, End::Answered, true, false, false,
         false, false, false, true, {10}},
        {"an unclear reply", came(Wait::Answered, true), first(), R::OnFailure, Next::SendAgain,
         End::Unclear, false, false, true, false, false, true},
        {"an unclear reply again", came(Wait::Answered, true), second(false, true),
         R::OnFailure, Next::End, End::Unclear, false, false, false, true, false, true},
        {"an unclear reply, in order", came(Wait::Answered, true), only(), R::InOrder, Next::Take,
         End::Answered},
        {"an unclear reply to a poll's query", came(Wait::Answered, true), only(), R::Never,
         Next::End, End::Unclear, false, false, false, true, false, true},
        {"the error answer", came(Wait::Error), first(), R::OnFailure, Next::SendAgain,
         End::Refused, false, false, true, false, true},
        {"the error answer, channel step", came(Wait::Error), first(), R::OnErrorOnly,
         Next::SendAgain, End::Refused, false, false, true, false, true},
        {"the error answer again", came(Wait::Error), second(true), R::OnFailure, Next::End,
         End::Refused, false, false, false, true, true},
        {"silence", came(Wait::TimedOut), first(), R::OnFailure, Next::SendAgain,
         End::Unanswered, false, false, false, false, false, false, true, {10}},
        {"silence again", came(Wait::TimedOut), second(false, false, true), R::OnFailure,
         Next::End, End::Unanswered, false, false, false, true, false, false, false, {10, 11.1}},
        {"silence after the error answer", came(Wait::TimedOut), second(true), R::OnFailure,
         Next::End, End::Refused, false, false, false, true, true, false, false, {11.1}},
        {"silence after an unclear reply", came(Wait::TimedOut), second(false, true),
         R::OnFailure, Next::End, End::Unclear, false, false, false, true, false, true, false,
         {11.1}},
        {"silence, channel step", came(Wait::TimedOut), first(), R::OnErrorOnly, Next::End,
         End::Unanswered, false, false, false, true, false, false, false, {10}},
        {"silence to a key", came(Wait::TimedOut), only(), R::InOrder, Next::End,
         End::Unanswered, false, false, false, true, false, false, false, {10}},
        {"a reply without its CR", came(Wait::NoCr), first(), R::OnFailure, Next::SendAgain,
         End::NoCr},
        {"a reply without its CR again", came(Wait::NoCr), second(), R::OnFailure, Next::End,
         End::NoCr, false, false, false, true},
        {"a reply without its CR, channel step", came(Wait::NoCr), first(), R::OnErrorOnly,
         Next::End, End::NoCr},
        {"STOP", came(Wait::Stopped), first(), R::OnFailure, Next::End, End::Stopped, false,
         false, false, true, false, false, false, {10}},
        {"a closed port", came(Wait::Closed), first(), R::OnFailure, Next::End, End::PortClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Tries before = c.tries;
        const Verdict v = exchange::judge(c.attempt, c.tries, c.resend);
        EXPECT_EQ(c.tries, before);
        EXPECT_EQ(v.next, c.next);
        EXPECT_EQ(v.end, c.end);
        EXPECT_EQ(v.settles_owed, c.settles_owed);
        EXPECT_EQ(v.await_second, c.await_second);
        EXPECT_EQ(v.quiet_first, c.quiet_first);
        EXPECT_EQ(v.owe_silent, c.owe_silent);
        // An unclear reply is let go quiet to the end of its own wait; an
        // error answer from now on.
        if (c.quiet_first) {
            EXPECT_DOUBLE_EQ(v.quiet_from, c.end == End::Unclear ? before.gone + kReplyWatchdog : 0);
        }
        Tries after = before;
        after.refused = c.refused;
        after.unclear = c.unclear;
        after.silent_first = c.silent_first;
        after.silent_sends = c.silent_sends;
        EXPECT_EQ(v.tries, after);
    }
}

// What earlier commands owe: a line settles the first owed reply it fits,
// once, and only until the owed reply's time is up; a command answered gives
// up what the commands before it owed.
TEST_F(ConversationTest, OwedRepliesAreSettledOnceAndOnlyInTime) {
    const auto ok = *ReplyForm::of(QStringLiteral("LON"));
    const auto limit = *ReplyForm::of(QStringLiteral("LL A"));
    OwedReplies owed;
    owed.owe(ok, clock().now());
    owed.owe(limit, clock().now());
    EXPECT_FALSE(owed.settle(u"RM FM"));
    EXPECT_TRUE(owed.settle(u"LL01180000"));
    EXPECT_FALSE(owed.settle(u"LL01180000"));
    EXPECT_TRUE(owed.settle(u"OK"));
    EXPECT_FALSE(owed.settle(u"OK"));

    owed.owe(ok, clock().now());
    clock_.advance(silence_limit() + 0.01);
    EXPECT_FALSE(owed.settle(u"OK"));

    // A command sent between the two is answered: the one before it will
    // not bring its reply any more, the one after it still may.
    const double first = clock().now();
    owed.owe(ok, first);
    clock_.advance(0.1);
    owed.owe(limit, clock().now());
    owed.answered_since(first + 0.05);
    EXPECT_FALSE(owed.settle(u"OK"));
    EXPECT_TRUE(owed.settle(u"LL01180000"));
}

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
    EXPECT_FALSE(ex.sent_again());
    EXPECT_EQ(written, QStringList{"DL"});
    EXPECT_NEAR(clock().now() - sent_at[0], 0.5, 0.01);
    EXPECT_EQ(talk.dropped(), 3);
}

// A whole display: its four lines in a row; one that breaks off is begun
// again by the next first line.
TEST_F(ConversationTest, AWholeDisplayIsFourLinesInARow) {
    answer = [this](const QByteArray&, int) {
        arrive_in(0.1, "LCD1 [ OLD ][ ]\rLCD2 [ OLD ][ ]\r");
        arrive_in(0.2, "LCD1 [A][ ]\rLCD2 [B][ ]\rLCD3 [C][ ]\rLCD4 [D][ ]\r");
    };
    const Exchange ex = Conversation(port).ask(QStringLiteral("LCD"));
    EXPECT_EQ(ex.reply, QStringLiteral("LCD1 [A][ ]\rLCD2 [B][ ]\rLCD3 [C][ ]\rLCD4 [D][ ]\r"));
}

// The error answer stores nothing: the command's own reply is still awaited
// to the end of its wait and answers it; when only "ERR" came, the command
// is asked once more once the line is quiet, and "ERR" again leaves it
// refused. A key the scanner refuses is not pressed again.
TEST_F(ConversationTest, TheErrorAnswerIsNoReply) {
    answer = [this](const QByteArray&, int) {
        arrive_in(0.05, "ERR\r");  // a stray line, or an answer
        arrive_in(0.6, "TG A B3 001234\r");
    };
    Conversation talk(port);
    const Exchange late = talk.ask(QStringLiteral("TG A B3"));
    EXPECT_TRUE(late.answered());
    EXPECT_EQ(late.reply, QStringLiteral("TG A B3 001234\r"));
    EXPECT_EQ(written.size(), 1);

    written.clear();
    sent_at.clear();
    answer = [this](const QByteArray&, int n) { arrive_in(0.05, n == 1 ? "ERR\r" : "RM NFM\r"); };
    const Exchange again = talk.ask(QStringLiteral("RM"));
    EXPECT_TRUE(again.answered());
    EXPECT_EQ(again.reply, QStringLiteral("RM NFM\r"));
    ASSERT_EQ(written, (QStringList{"RM", "RM"}));
    // The second went once the first's wait was over and the line quiet.
    EXPECT_GE(sent_at[1] - sent_at[0], kReplyWatchdog + quiet_gap());

    written.clear();
    answer = [this](const QByteArray&, int) { arrive_in(0.05, "ERR\r"); };
    const Exchange refused = talk.ask(QStringLiteral("TA C 001 FIRE"));
    EXPECT_EQ(refused.end, Exchange::End::Refused);
    EXPECT_TRUE(refused.no_value());
    EXPECT_EQ(written.size(), 2);
    EXPECT_FALSE(exchange_failure(refused));

    written.clear();
    const Exchange key = talk.ask(QStringLiteral("KEY07"));
    EXPECT_EQ(key.end, Exchange::End::Refused);
    EXPECT_EQ(written, QStringList{"KEY07"});
    // A query whose answer only tells that the scanner listens takes it.
    written.clear();
    const Exchange opening = talk.ask(QStringLiteral("TG A Q0"));
    EXPECT_TRUE(opening.answered());
    EXPECT_TRUE(opening.error());
    EXPECT_EQ(written.size(), 1);
}

// The limits name no bank: a reply is taken once the line has stayed quiet
// for the limit's pause after it; a second line of their form before that
// makes the command be asked again once the line is quiet, and still
// unclear it gives no value. A conversation that has met a line nobody
// asked for waits out the command's whole second for such a line from then
// on.
TEST_F(ConversationTest, ALimitIsTakenOnlyWhenNothingElseCouldBeIt) {
    Conversation talk(port);
    // A clean line: the limit's pause after the reply, not the second.
    answer = [this](const QByteArray&, int) { arrive_in(0.05, "LL01180000\r"); };
    const Exchange quick = talk.ask(QStringLiteral("LL A"));
    EXPECT_TRUE(quick.answered());
    EXPECT_EQ(quick.reply, QStringLiteral("LL01180000\r"));
    EXPECT_EQ(written, QStringList{"LL A"});
    EXPECT_NEAR(clock().now() - sent_at[0], 0.05 + kLimitSettle, 0.02);
    EXPECT_FALSE(talk.noisy());

    // The limit, then a line of its form 0.05 s later: asked again, and the
    // conversation waits out the second of every limit from then on.
    written.clear();
    sent_at.clear();
    answer = [this](const QByteArray&, int n) {
        arrive_in(0.3, "LL01180000\r");
        if (n == 1) arrive_in(0.35, "LL01234567\r");
    };
    const Exchange ex = talk.ask(QStringLiteral("LL B"));
    EXPECT_TRUE(ex.answered());
    EXPECT_EQ(ex.reply, QStringLiteral("LL01180000\r"));
    EXPECT_EQ(written, (QStringList{"LL B", "LL B"}));
    EXPECT_TRUE(talk.noisy());
    EXPECT_GE(clock().now() - sent_at[1], kReplyWatchdog);

    written.clear();
    answer = [this](const QByteArray&, int) {
        arrive_in(0.1, "LU01369750\r");
        arrive_in(0.7, "LU01369750\r");
    };
    const Exchange twice = talk.ask(QStringLiteral("LU B"));
    EXPECT_EQ(twice.end, Exchange::End::Unclear);
    EXPECT_TRUE(twice.no_value());
    EXPECT_EQ(written.size(), 2);
}

// What makes a conversation noisy: a line no command owed waiting before a
// command, an error answer the command's own reply came after, a second
// reply of a paced poll's query. A late reply of a command sent again, which
// the conversation owes, does not; nor do lines of a clean exchange.
TEST_F(ConversationTest, ALineNobodyAskedForMakesTheConversationNoisy) {
    const struct {
        const char* what;
        std::function<void()> before;
        const char* command;
        std::function<void(int)> reply;
        bool noisy;
    } cases[] = {
        {"clean", {}, "RM", [this](int) { arrive_in(0.05, "RM NFM\r"); }, false},
        {"stray line before", [this] { port.arrive("XYZ\r"); }, "RM",
         [this](int) { arrive_in(0.05, "RM NFM\r"); }, true},
        {"error answer, then the reply", {}, "RM",
         [this](int) {
             arrive_in(0.05, "ERR\r");
             arrive_in(0.2, "RM NFM\r");
         },
         true},
        {"refused twice", {}, "RM", [this](int) { arrive_in(0.05, "ERR\r"); }, false},
        {"late reply of the command sent again", {}, "TG A B3",
         [this](int n) {
             if (n == 1) arrive_in(1.2, "TG A B3 001234\r");
             if (n == 2) arrive_in(1.3, "TG A B3 001234\r");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Conversation talk(port);
        if (c.before) c.before();
        answer = [&](const QByteArray&, int n) { c.reply(n); };
        written.clear();
        talk.ask(QLatin1String(c.command));
        // Whatever is still on its way comes in.
        talk.await_quiet({}, clock().now() + 1.5);
        EXPECT_EQ(talk.noisy(), c.noisy);
    }
    // A paced poll's query answered twice.
    Conversation talk(port);
    answer = [this](const QByteArray& command, int) {
        arrive_in(0.02, command + " 001234\r");
        if (command == "TG A A2") arrive_in(0.03, command + " 001234\r");
    };
    talk.poll({QStringLiteral("TG A A1"), QStringLiteral("TG A A2"), QStringLiteral("TG A A3")},
              0.025, 2, {});
    EXPECT_TRUE(talk.noisy());
}

// A command that went twice and got one reply still owes one: the next
// command of a form that names nothing does not take a line that the owed
// one may be; it is asked again once the line is quiet.
TEST_F(ConversationTest, ALineStillOwedMakesAKeylessReplyUnclear) {
    answer = [this](const QByteArray&, int n) {
        // "LL A": the first reply 1.2 s late, the second too; "LL B" after.
        if (n <= 2) arrive_in(1.2, "LL01180000\r");
        if (n >= 3) arrive_in(0.9, "LL01440000\r");
    };
    Conversation talk(port);
    const Exchange a = talk.ask(QStringLiteral("LL A"));
    EXPECT_TRUE(a.answered());
    EXPECT_EQ(a.reply, QStringLiteral("LL01180000\r"));
    EXPECT_TRUE(a.sent_again());
    // "LL A"'s second reply comes while "LL B" waits: not taken for it.
    const Exchange b = talk.ask(QStringLiteral("LL B"));
    EXPECT_TRUE(b.answered());
    EXPECT_EQ(b.reply, QStringLiteral("LL01440000\r"));
    ASSERT_EQ(written, (QStringList{"LL A", "LL A", "LL B", "LL B"}));
    // Asked again once its own first reply had had its wait.
    EXPECT_GE(sent_at[3] - sent_at[2], kReplyWatchdog);
}

// A command left unanswered for the watchdog's second goes once more; a
// reply of the first one that comes then answers it, and the second reply
// that follows is dropped, not left for the next command of the same form.
TEST_F(ConversationTest, AnUnansweredCommandGoesOnceMore) {
    answer = [this](const QByteArray&, int n) {
        if (n == 1) arrive_in(1.2, "TG A B3 001234\r");  // later than the second
        if (n == 2) arrive_in(0.25, "TG A B3 001234\r");
        if (n == 3) arrive_in(0.05, "TG A B4 004321\r");
    };
    Conversation talk(port);
    const Exchange ex = talk.ask(QStringLiteral("TG A B3"));
    EXPECT_TRUE(ex.answered());
    EXPECT_TRUE(ex.sent_again());
    ASSERT_EQ(written, (QStringList{"TG A B3", "TG A B3"}));
    EXPECT_NEAR(sent_at[1] - sent_at[0], kReplyWatchdog + line_time(9), 0.01);
    const Exchange next = talk.ask(QStringLiteral("TG A B4"));
    EXPECT_EQ(next.reply, QStringLiteral("TG A B4 004321\r"));
}

// Unanswered also the second time: the exchange ends unanswered within the
// silence limit of the command. A key goes once, and so does a command of
// the channel transfer, whose watchdog takes over; the failure names each.
TEST_F(ConversationTest, UnansweredIsGivenUp) {
    const double start = clock().now();
    const Exchange ex = Conversation(port).ask(QStringLiteral("TG A B3"));
    EXPECT_EQ(ex.end, Exchange::End::Unanswered);
    EXPECT_EQ(written, (QStringList{"TG A B3", "TG A B3"}));
    EXPECT_GE(clock().now() - start, silence_limit());
    EXPECT_LT(clock().now() - start, silence_limit() + 0.05);
    const auto failure = exchange_failure(ex);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->lead, comm_timeout_text());
    EXPECT_EQ(failure->title, QStringLiteral("Error"));
    EXPECT_EQ(failure->details, QStringList{"No reply to \"TG A B3\", sent twice."});

    for (const auto& [command, resend] :
         {std::pair{"KEY02 2", Conversation::Resend::OnFailure},
          std::pair{"RM", Conversation::Resend::OnErrorOnly}}) {
        written.clear();
        const double t = clock().now();
        const Exchange once = Conversation(port).ask(QLatin1String(command), {}, resend);
        EXPECT_EQ(once.end, Exchange::End::Unanswered);
        EXPECT_EQ(written, QStringList{QLatin1String(command)});
        EXPECT_LT(clock().now() - t, kReplyWatchdog + 0.05);
        EXPECT_EQ(exchange_failure(once)->details,
                  QStringList{QStringLiteral("No reply to \"%1\".").arg(QLatin1String(command))});
    }
}

// A key outside a menu walk whose reply is lost is not pressed again: the
// display is asked for first, which tells where the scanner is; when it is
// not answered either, the exchange ends unanswered, naming the key.
TEST_F(ConversationTest, AKeyWhoseReplyIsLostIsFollowedByTheDisplay) {
    const QByteArray lines = "LCD1 [ SCAN ][ ]\rLCD2 [ ][ ]\rLCD3 [ ][ ]\rLCD4 [ ][ ]\r";
    answer = [&](const QByteArray& c, int) {
        if (c == "LCD") arrive_in(0.05, lines);
    };
    Conversation talk(port);
    const Exchange ex = talk.press(QStringLiteral("KEY01"));
    EXPECT_TRUE(ex.answered());
    EXPECT_TRUE(ex.display_asked);
    EXPECT_EQ(written, (QStringList{"KEY01", "LCD"}));
    // The display is the exchange's reply; the conversation writes no table.
    EXPECT_EQ(ex.reply, QString::fromLatin1(lines));
    EXPECT_TRUE(state().line_buffer.isEmpty());

    written.clear();
    answer = nullptr;
    const Exchange silent = talk.press(QStringLiteral("KEY07"));
    EXPECT_EQ(silent.end, Exchange::End::Unanswered);
    EXPECT_EQ(written, (QStringList{"KEY07", "LCD", "LCD"}));
    EXPECT_EQ(exchange_failure(silent)->details,
              QStringList{"No reply to \"KEY07\", nor to the display asked for after it."});
}

// A reply that has begun when the second is up is waited for to its CR (at
// most two seconds from its first character); one that never ends is no
// reply, and the command goes once more; never ended twice, it is the CRLF
// time-out.
TEST_F(ConversationTest, TheEndOfABegunReplyIsWaitedFor) {
    answer = [this](const QByteArray&, int) {
        arrive_in(0.9, "TA C 001 COUN");
        arrive_in(1.6, "TY FIRE\r");
    };
    const Exchange ex = Conversation(port).ask(QStringLiteral("TA C 001"));
    EXPECT_EQ(ex.reply, QStringLiteral("TA C 001 COUNTY FIRE\r"));
    EXPECT_FALSE(ex.sent_again());

    written.clear();
    answer = [this](const QByteArray&, int n) {
        if (n == 1) arrive_in(0.5, "TA C 001 COUN");
        if (n == 2) arrive_in(0.1, "TA C 001 COUNTY FIRE\r");
    };
    const Exchange again = Conversation(port).ask(QStringLiteral("TA C 001"));
    EXPECT_EQ(again.reply, QStringLiteral("TA C 001 COUNTY FIRE\r"));
    EXPECT_TRUE(again.sent_again());

    answer = [this](const QByteArray&, int) { arrive_in(0.1, "TA C 001 COUN"); };
    const Exchange never = Conversation(port).ask(QStringLiteral("TA C 001"));
    EXPECT_EQ(never.end, Exchange::End::NoCr);
    const auto failure = exchange_failure(never);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->lead, crlf_timeout_text());
    EXPECT_EQ(failure->details, QStringList{no_cr_text(QStringLiteral("TA C 001"))});
}

// The stop test ends the wait; a closed port ends the exchange, named as a
// port failure; a command the conversation does not know is not sent.
TEST_F(ConversationTest, StopAClosedPortAndAnUnknownCommand) {
    const double start = clock().now();
    const Exchange stopped = Conversation(port).ask(
        QStringLiteral("RM"), [&] { return clock().now() >= start + 0.3; });
    EXPECT_EQ(stopped.end, Exchange::End::Stopped);
    EXPECT_LT(clock().now() - start, 0.5);
    EXPECT_FALSE(exchange_failure(stopped));
    written.clear();
    test::ExpectRefusedCommands refusals;
    const Exchange unknown = Conversation(port).ask(QStringLiteral("XYZ 1"));
    EXPECT_EQ(unknown.end, Exchange::End::UnknownCommand);
    EXPECT_TRUE(written.isEmpty());
    // A fault of the program, not of the cable: its own message, naming the
    // command.
    const auto refused = exchange_failure(unknown);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->lead, unknown_command_text(QStringLiteral("XYZ 1")));
    EXPECT_NE(refused->lead, comm_timeout_text());
    EXPECT_TRUE(refused->status().contains(QStringLiteral("\"XYZ 1\"")));
    // A poll with such a query sends none of its queries.
    const auto poll = Conversation(port).poll({QStringLiteral("TG A B1"), QStringLiteral("XYZ 1")},
                                              0.025, 2, {});
    EXPECT_EQ(poll.end, Exchange::End::UnknownCommand);
    EXPECT_EQ(poll.index, 1);
    EXPECT_TRUE(written.isEmpty());
    // Both refusals were reported, as the program's faults they are.
    EXPECT_EQ(refusals.commands(), QStringList({QStringLiteral("XYZ 1"), QStringLiteral("XYZ 1")}));
    port.close();
    const Exchange closed = Conversation(port).ask(QStringLiteral("RM"));
    EXPECT_EQ(closed.end, Exchange::End::PortClosed);
    EXPECT_EQ(exchange_failure(closed)->details, QStringList{port_failed_text(QStringLiteral("RM"))});
}

// A paced poll: the queries go out `pace` apart without waiting for the
// replies (two at most outstanding), each reply taken by its key, also out
// of order; an error answer is nobody's; a reply that does not come is asked
// for again on its own, and one left unanswered then ends the poll.
TEST_F(ConversationTest, APacedPollTakesEachReplyByItsKey) {
    QStringList queries;
    for (int d = 1; d <= 6; ++d) queries << QStringLiteral("TG A A%1").arg(d);
    // The replies come 0.06 s after their query: slower than the pace.
    answer = [&](const QByteArray& c, int n) {
        if (c == "TG A A4" && n == 4) return;  // lost the first time
        arrive_in(0.06, c + " 00" + c.right(1) + "000\r");
        if (c == "TG A A2") arrive_in(0.061, "ERR\r");
    };
    Conversation talk(port);
    std::map<int, QString> replies;
    const auto end = talk.poll(
        queries, 0.025, 2, [&](int i, const QString& r) { replies[i] = r; }, {});
    EXPECT_EQ(end.end, Exchange::End::Answered);
    ASSERT_EQ(replies.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(replies[i], QStringLiteral("TG A A%1 00%2").arg(i + 1).arg(i + 1) + "000\r");
    // The lost one went again on its own once its wait was over and the
    // others outstanding were in.
    EXPECT_EQ(written, (QStringList{"TG A A1", "TG A A2", "TG A A3", "TG A A4", "TG A A5",
                                    "TG A A6", "TG A A4"}));
    // Never more than two replies outstanding: the third query waited for
    // the first reply, not only for the pace.
    EXPECT_GE(sent_at[2] - sent_at[0], 0.059);
    EXPECT_NEAR(sent_at[1] - sent_at[0], 0.025, 0.002);

    written.clear();
    answer = nullptr;
    const auto silent = talk.poll(queries.mid(0, 2), 0.025, 2, {}, {});
    EXPECT_EQ(silent.end, Exchange::End::Unanswered);
    EXPECT_EQ(silent.index, 0);
    EXPECT_EQ(exchange_failure(silent.exchange)->details,
              QStringList{unanswered_text(QStringLiteral("TG A A1"))});
}

}  // namespace
}  // namespace kyv
