// A minimised window keeps its title as its accessible name.
#include "widgets/titlekeeper.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QWidget>

#include "support/widget_forms.h"
#include "widgets/accessible.h"

namespace kyv {
namespace {

using test::iface;

// A minimised window keeps its title as its name (Qt would read its icon
// text), and follows a new title.
TEST(TitleKeeper, MinimisedWindowKeepsItsTitleAsItsName) {
    install_accessible_controls();
    QWidget window;
    window.setWindowTitle(QStringLiteral("KYV250 - Virtual Control"));
    window.show();
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    EXPECT_EQ(iface(&window)->text(QAccessible::Name), QStringLiteral("KYV250 - Virtual Control"));
    window.setWindowTitle(QStringLiteral("BUSYBUSYBUSYBUSYBuSY"));
    EXPECT_EQ(iface(&window)->text(QAccessible::Name), QStringLiteral("BUSYBUSYBUSYBUSYBuSY"));
    window.showNormal();
    EXPECT_EQ(iface(&window)->text(QAccessible::Name), QStringLiteral("BUSYBUSYBUSYBUSYBuSY"));
}

}  // namespace
}  // namespace kyv
