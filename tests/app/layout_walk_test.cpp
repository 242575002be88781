// Every window of the program opened as the user opens it, on each scanner
// model and at the desktop fonts the program follows, and checked against
// the layout rule (widgets/layoutrule.h): no shown control lies outside the
// visible area of its parent, is lower or narrower than its text (a caption,
// a designed text length) or is covered by another control, no grid cuts the
// text of a caption, a row label or a cell, and every window fits a screen
// of 1280x800 pixels. Every page of every tab strip is looked at, every trunk
// type of Trunk Configuration, the windows that other windows open from their
// buttons, the panel's display in every font family and size its font page
// offers, and the panel's mini status window.
#include <gtest/gtest.h>

#include "support/accessibility_audit.h"
#include "support/window_walk.h"
#include "widgets/layoutrule.h"

namespace kyv {
namespace {

using Case = test::WalkCase;

class LayoutWalk : public test::WindowWalk {};

TEST_P(LayoutWalk, EveryControlOfEveryWindowIsInSightAndUncovered) {
    walk_every_window();
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name) +
           (info.param.desktop_points > 0 ? "_LargeDesktopFont" : "_DesktopFont");
}

// The five models; the platform's font and a large desktop font of 12 points.
INSTANTIATE_TEST_SUITE_P(Models, LayoutWalk,
                         ::testing::Values(Case{sim::Model::BC250D, "BC250D", 0, 0, 0, 0},
                                           Case{sim::Model::BC296D, "BC296D", 0, 1, 0, 0},
                                           Case{sim::Model::BC785D, "BC785D", 1, 0, 0, 0},
                                           Case{sim::Model::BC796D, "BC796D", 1, 1, 0, 0},
                                           Case{sim::Model::UBC3300, "UBC3300", 0, 1, 1, 0},
                                           Case{sim::Model::BC250D, "BC250D", 0, 0, 0, 12},
                                           Case{sim::Model::BC296D, "BC296D", 0, 1, 0, 12},
                                           Case{sim::Model::BC785D, "BC785D", 1, 0, 0, 12},
                                           Case{sim::Model::BC796D, "BC796D", 1, 1, 0, 12},
                                           Case{sim::Model::UBC3300, "UBC3300", 0, 1, 1, 12}),
                         case_name);

// The same walk for keyboard and screen-reader users: every window and every
// shown control a user works has a role and a name, unique in its window and
// never its value (and so do the parts a control shows below it: a list's
// text field, a tab strip's page), and the Tab key reaches it (or a menu command or a
// shortcut does what it does); no hidden list says it shows, and only the
// control with the focus says it has it, as the program and as the
// desktop's bridge tell it (the windows open over a grid that had the focus;
// the main window is looked at while the panel is open, the panel while it
// is minimised); what only shows a reading offers the bridge no action. Each
// window opens with the focus on a control the user works, the chosen one of
// a row of options, never on one that cuts, deletes, clears or sends. The
// questions come in real message boxes, checked the same way while they are
// open, after which the focus is back where it was. Names and focus do not
// depend on the font: the models at the platform's font are enough.
class AccessibilityWalk : public LayoutWalk {};

TEST_P(AccessibilityWalk, EveryControlOfEveryWindowHasANameAndTakesTheFocus) {
    rule_ = [](QWidget& w) {
        return accessibility_faults(w) + focus_faults() + test::bridge_faults(w);
    };
    opened_rule_ = test::opening_focus_faults;
    walk_ui_.real_boxes = true;
    walk_ui_.box_rule = rule_;
    walk_every_window();
}

INSTANTIATE_TEST_SUITE_P(Models, AccessibilityWalk,
                         ::testing::Values(Case{sim::Model::BC250D, "BC250D", 0, 0, 0, 0},
                                           Case{sim::Model::BC296D, "BC296D", 0, 1, 0, 0},
                                           Case{sim::Model::BC785D, "BC785D", 1, 0, 0, 0},
                                           Case{sim::Model::BC796D, "BC796D", 1, 1, 0, 0},
                                           Case{sim::Model::UBC3300, "UBC3300", 0, 1, 1, 0}),
                         case_name);

}  // namespace
}  // namespace kyv
