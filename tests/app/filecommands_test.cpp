/*
 * Checks that clearing the table asks whether to save only once data has changed, saves only on
 * Yes, and is stopped only by Cancel.
 */
#include "app/filecommands.h"

#include "support/fixture.h"

namespace kyv {
namespace {

using FileCommands = test::AppTest;

TEST_F(FileCommands, ClearTablePrompt) {
    State& s = state();
    EXPECT_TRUE(clear_table_prompt());  // nothing changed: no question
    EXPECT_TRUE(ui_.prompts.empty());

    s.datachanged = 1;
    int saves = 0;
    struct Case {
        Answer answer;
        bool go_on;
        int saves;
    } cases[] = {{Answer::Yes, true, 1}, {Answer::No, true, 1}, {Answer::Cancel, false, 1}};
    hooks().save = [&] { ++saves; };
    for (const Case& c : cases) {
        ui_.expect_message(QStringLiteral("This will clear your table."), c.answer);
        EXPECT_EQ(clear_table_prompt(), c.go_on);
        EXPECT_EQ(saves, c.saves);
        const auto& p = ui_.prompts.back();
        EXPECT_EQ(p.text, QStringLiteral("This will clear your table.\r\nIf not saved, data is "
                                         "lost!\r\nSave data?"));
        EXPECT_EQ(p.title, QStringLiteral("Warning"));
        EXPECT_EQ(p.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(p.icon, Icon::Critical);
    }
    // With no save hook set, a Yes still lets the clear go on.
    hooks().save = nullptr;
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    EXPECT_TRUE(clear_table_prompt());
}

}  // namespace
}  // namespace kyv
