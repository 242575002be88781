// The hooks the main window and the editor install: a guard removes exactly
// what it installed, when it goes.
#include <gtest/gtest.h>

#include "memory/hooks.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class Hooks : public test::AppTest {
  protected:
    static MainHooks progress_and_redraw(int& calls) {
        MainHooks h;
        h.show_progress = [&calls](int) { ++calls; };
        h.show_bank = [&calls] { ++calls; };
        return h;
    }
};

TEST_F(Hooks, AGuardRemovesWhatItInstalledAndNothingElse) {
    int mine = 0, other = 0;
    hooks().commit_bank = [&other] { ++other; };
    {
        const HookGuard guard = install_main_hooks(progress_and_redraw(mine));
        EXPECT_EQ(installed_hook_count(), 3);
        hooks().show_progress(5);
        hooks().show_bank();
        hooks().commit_bank();
        EXPECT_EQ(mine, 2);
        EXPECT_EQ(other, 1);
    }
    EXPECT_FALSE(hooks().show_progress);
    EXPECT_FALSE(hooks().show_bank);
    ASSERT_TRUE(hooks().commit_bank);  // installed by someone else
    EXPECT_EQ(installed_hook_count(), 1);
}

TEST_F(Hooks, AMovedGuardRemovesOnceAndAReplacedOneAtOnce) {
    int calls = 0;
    HookGuard kept;
    {
        HookGuard first = install_main_hooks(progress_and_redraw(calls));
        kept = std::move(first);
    }  // the emptied guard removes nothing
    EXPECT_TRUE(hooks().show_bank);

    // Replaced by a guard of other hooks, the older hooks go first.
    MainHooks save_only;
    save_only.save = [] { return true; };
    kept = install_main_hooks(std::move(save_only));
    EXPECT_FALSE(hooks().show_bank);
    EXPECT_FALSE(hooks().show_progress);
    EXPECT_TRUE(hooks().save);
    kept.remove();
    EXPECT_EQ(installed_hook_count(), 0);
    kept.remove();  // twice: nothing more
    EXPECT_EQ(installed_hook_count(), 0);
}

}  // namespace
}  // namespace kyv
