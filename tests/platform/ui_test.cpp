#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "support/scripted_ui.h"

namespace kyv {
namespace {

TEST(ScriptedUi, AnswersFromTheScriptAndRecordsPrompts) {
    test::ScriptedUi ui;
    ui.expect_message(QStringLiteral("Save data?"), Answer::Yes)
        .expect_file(QStringLiteral("/tmp/a.mem"))
        .expect_input(std::nullopt);
    EXPECT_EQ(msgbox(QStringLiteral("Save data?"), Buttons::YesNoCancel, Icon::Critical,
                     QStringLiteral("Warning")),
              Answer::Yes);
    FileDialogRequest req;
    req.filter = QStringLiteral("Bank Files|*.mem|All Files|*.*");
    const auto r = kyv::ui().file_dialog(req);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.file_name, QStringLiteral("/tmp/a.mem"));
    EXPECT_FALSE(kyv::ui().input(QStringLiteral("Name?"), {}, {}).has_value());
    ASSERT_EQ(ui.prompts.size(), 3u);
    EXPECT_EQ(ui.prompts[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(ui.prompts[0].icon, Icon::Critical);
    EXPECT_EQ(ui.prompts[0].buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(ui.script_done());
}

TEST(ScriptedUi, AnUnexpectedPromptFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedUi ui;
            msgbox(QStringLiteral("Exit KYV250?"), Buttons::YesNo);
        },
        "unexpected message box");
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
    EXPECT_EQ(ui.prompts[0].title, QStringLiteral("KYV250"));
    EXPECT_EQ(message_title(QStringLiteral(" ")), QStringLiteral(" "));
}

TEST(QtFilter, ConvertsPipeFilters) {
    EXPECT_EQ(qt_filter(QStringLiteral("Bank Files|*.mem|All Files|*.*")),
              QStringLiteral("Bank Files (*.mem);;All Files (*)"));
    EXPECT_EQ(qt_filter(QStringLiteral("Text|*.txt;*.csv")), QStringLiteral("Text (*.txt *.csv)"));
}

TEST(Twips, ConvertAtTheScreenResolution) {
    const double dpi = screen_dpi();
    EXPECT_EQ(twips_to_px(1440), static_cast<int>(std::lround(dpi)));
    EXPECT_NEAR(px_to_twips(twips_to_px(1440)), 1440, 1440 / dpi);
}

TEST(ManualClock, WaitsTakeNoRealTimeAndRunEvents) {
    ManualClock c;
    int pumps = 0;
    c.on_events = [&] { ++pumps; };
    const double t0 = c.now();
    c.wait_with_events(1.0);
    EXPECT_DOUBLE_EQ(c.now() - t0, 1.0);
    EXPECT_EQ(pumps, 10);
}

}  // namespace
}  // namespace kyv
