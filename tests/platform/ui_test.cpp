/*
 * Tests the application's user-interface layer on two paths. One is a scripted UI that answers
 * message boxes, file dialogs and input prompts from expectations queued beforehand and records
 * every prompt; the other is the real Qt boxes, driven by simulated key presses. While a
 * ScriptedUi object is alive, kyv::ui() and msgbox go to it. It reports a failure for a prompt
 * that nobody queued and for a queued prompt that never came. The file also checks the rule for
 * which answer a question opens on, the conversion of pipe-style file filters, twip conversion and
 * the manual clock's waits.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "support/real_boxes.h"
#include "support/scripted_ui.h"

namespace kyv {
namespace {

TEST(ScriptedUi, AnswersFromTheScriptAndRecordsPrompts) {
    test::ScriptedUi ui;
    // Three answers are queued, one for each prompt below; script_done() at the end confirms all
    // of them were used.
    ui.expect_message(QStringLiteral("Save data?"), Answer::Yes)
        .expect_file(QStringLiteral("/tmp/a.mem"))
        .expect_input(std::nullopt);
    EXPECT_EQ(msgbox(QStringLiteral("Save data?"), Buttons::YesNoCancel, Icon::Critical,
                     QStringLiteral("Warning")),
              Answer::Yes);
    FileDialogRequest req;
    req.filter = QStringLiteral("Bank Files|*.mem|All Files|*.*");
    // kyv::ui() returns the scripted UI, so no real file dialog opens.
    const auto r = kyv::ui().file_dialog(req);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.file_name, QStringLiteral("/tmp/a.mem"));
    // A std::nullopt answer comes back as an empty optional, the same result a cancelled input
    // gives.
    EXPECT_FALSE(kyv::ui().input(QStringLiteral("Name?"), {}, {}).has_value());
    ASSERT_EQ(ui.prompts.size(), 3u);
    EXPECT_EQ(ui.prompts[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(ui.prompts[0].icon, Icon::Critical);
    EXPECT_EQ(ui.prompts[0].buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(ui.script_done());
}

TEST(ScriptedUi, AnUnexpectedPromptFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE passes only if the block raises exactly one non-fatal failure whose
    // text contains the given phrase.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedUi ui;
            msgbox(QStringLiteral("Exit KYV250?"), Buttons::YesNo);
        },
        "unexpected message box");
    // Here the failure comes as the block ends and ui is destroyed with an expectation still
    // unused.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedUi ui;
            ui.expect_message(QStringLiteral("never shown"));
        },
        "never came");
}

TEST(ScriptedUi, DefaultTitleIsTheApplicationTitle) {
    test::ScriptedUi ui;
    ui.expect_message(QStringLiteral("x"));
    msgbox(QStringLiteral("x"));
    // msgbox was called without a title, so the application title fills it in.
    EXPECT_EQ(ui.prompts[0].title, QStringLiteral("KYV250"));
    // A title made only of a space is kept as given and not replaced by the default.
    EXPECT_EQ(message_title(QStringLiteral(" ")), QStringLiteral(" "));
}

// A question whose Yes replaces, deletes or sends data opens on the answer
// that changes nothing, with the focus and as the default: Space and Enter
// give it, as a key pressed twice does; Escape gives it too. Any other box
// opens on its first button. The scripted UI tells what a question opened
// on; the real boxes are pressed with the keyboard.
TEST(QuestionBoxes, OneThatChangesDataOpensOnTheAnswerThatChangesNothing) {
    // The table covers every button set. A question that changes data opens on No or Cancel; any
    // other opens on its first button. Escape gives No for a Yes/No box and Cancel where Cancel
    // exists.
    const struct Case {
        Buttons buttons;
        bool changes;
        Answer opens_on;
        Answer on_escape;
        const char* caption;  // of the button it opens on
    } cases[] = {
        {Buttons::YesNo, true, Answer::No, Answer::No, "No"},
        {Buttons::YesNoCancel, true, Answer::Cancel, Answer::Cancel, "Cancel"},
        {Buttons::OkCancel, true, Answer::Cancel, Answer::Cancel, "Cancel"},
        {Buttons::YesNo, false, Answer::Yes, Answer::No, "Yes"},
        {Buttons::YesNoCancel, false, Answer::Yes, Answer::Cancel, "Yes"},
        {Buttons::OkCancel, false, Answer::Ok, Answer::Cancel, "OK"},
        {Buttons::Ok, false, Answer::Ok, Answer::Ok, "OK"},
    };
    // Each key carries both its code and its text, as a real key press does; Escape's text is the
    // ESC control character.
    const struct Key {
        int key;
        const char* text;
    } keys[] = {{Qt::Key_Space, " "}, {Qt::Key_Return, "\r"}, {Qt::Key_Escape, "\x1b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.changes ? " (changes data)" : ""));
        const Message m{QStringLiteral("Sure?"), {}, c.buttons, Icon::Critical, c.changes};
        // opening_answer states the rule directly; the scripted box and the real box below must
        // both agree with it.
        EXPECT_EQ(opening_answer(m), c.opens_on);
        {
            test::ScriptedUi scripted;
            scripted.expect_message(QStringLiteral("Sure?"), c.opens_on);
            kyv::ui().message(m);
            ASSERT_EQ(scripted.prompts.size(), 1u);
            EXPECT_EQ(scripted.prompts[0].opens_on, c.opens_on);
        }
        for (const Key& k : keys) {
            SCOPED_TRACE(k.key);
            // The met and faults fields read below report which button had the focus and which was
            // the default in each box the key met.
            test::KeyInBox key(k.key, QString::fromLatin1(k.text));
            const Answer a = QtUi().message(m);
            // Space and Return press the button that has both the focus and the default, so both
            // give the opening answer.
            EXPECT_EQ(a, k.key == Qt::Key_Escape ? c.on_escape : c.opens_on);
            EXPECT_TRUE(key.faults.isEmpty()) << key.faults.join(u'\n').toStdString();
            ASSERT_EQ(key.met.size(), 1u);
            EXPECT_EQ(key.met[0].focused, QLatin1String(c.caption));
            EXPECT_EQ(key.met[0].by_default, QLatin1String(c.caption));
        }
    }
}

TEST(QtFilter, ConvertsPipeFilters) {
    // Each "description|pattern" pair becomes "description (pattern)", the pairs are joined with
    // ";;", and "*.*" becomes "*".
    EXPECT_EQ(qt_filter(QStringLiteral("Bank Files|*.mem|All Files|*.*")),
              QStringLiteral("Bank Files (*.mem);;All Files (*)"));
    // Several patterns separated by ';' become a space-separated list inside one pair of
    // parentheses.
    EXPECT_EQ(qt_filter(QStringLiteral("Text|*.txt;*.csv")), QStringLiteral("Text (*.txt *.csv)"));
}

TEST(Twips, ConvertAtTheScreenResolution) {
    const double dpi = screen_dpi();
    // 1440 twips make one inch, so they convert to the dpi rounded to a whole pixel.
    EXPECT_EQ(twips_to_px(1440), static_cast<int>(std::lround(dpi)));
    // Going back from pixels can be off by up to one pixel's worth of twips; at 96 dpi that is 15.
    EXPECT_NEAR(px_to_twips(twips_to_px(1440)), 1440, 1440 / dpi);
}

TEST(ManualClock, WaitsTakeNoRealTimeAndRunEvents) {
    ManualClock c;
    int pumps = 0;
    c.on_events = [&] { ++pumps; };
    const double t0 = c.now();
    c.wait_with_events(1.0);
    EXPECT_DOUBLE_EQ(c.now() - t0, 1.0);
    // A one-second wait runs on_events ten times while the clock moves exactly 1.0 s.
    EXPECT_EQ(pumps, 10);
}

}  // namespace
}  // namespace kyv
