// The access keys of every menu and every window, on every model: within
// each menu (the menu bar's menus, their submenus, the windows' pop-up
// menus) no two items the user sees share an access key, so Alt+F then A
// opens the one item it names; and within each window as it shows (every
// page of its tab strips, every trunk type of Trunk Configuration, the
// questions it asks in real boxes) no two shown controls or menu titles of
// its menu bar share one, so Alt with the letter reaches one control. A
// bank tag with "&" in it is shown in the View menu as written, as no
// access key.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <map>

#include "memory/layouttables.h"
#include "support/window_walk.h"

namespace kyv {
namespace access_keys {
namespace {

// The access key of a caption ("Save &As" gives A; "&&" is a written "&"),
// upper case; none (a null character) without one.
QChar access_key(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// Names each access key that more than one of `captions` carries.
QStringList shared_keys(const std::vector<QString>& captions, const QString& where) {
    std::map<QChar, QStringList> by_key;
    for (const QString& c : captions) {
        const QChar key = access_key(c);
        if (!key.isNull()) by_key[key] << c;
    }
    QStringList faults;
    for (const auto& [key, holders] : by_key) {
        if (holders.size() > 1)
            faults << QStringLiteral("%1: Alt+%2 is the access key of %3")
                          .arg(where, QString(key), holders.join(QStringLiteral(" and ")));
    }
    return faults;
}

// The items of `menu` the user sees, and the same for each submenu.
QStringList menu_faults(const QMenu& menu, const QString& where) {
    std::vector<QString> captions;
    QStringList faults;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        captions.push_back(a->text());
        if (a->menu())
            faults << menu_faults(*a->menu(), where + QStringLiteral(" > ") + a->text());
    }
    return shared_keys(captions, where) + faults;
}

// The access keys of `window` as it shows now: its shown buttons, labels
// that name a control, frames and tab bars, and the titles of its menu bar;
// then each of its menus.
QStringList access_key_faults(QWidget& window) {
    std::vector<QString> captions;
    QStringList faults;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible()) continue;
        if (const auto* b = qobject_cast<QAbstractButton*>(w)) {
            captions.push_back(b->text());
        } else if (const auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            captions.push_back(l->text());
        } else if (const auto* g = qobject_cast<QGroupBox*>(w)) {
            captions.push_back(g->title());
        } else if (const auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) captions.push_back(t->tabText(i));
        } else if (const auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible()) captions.push_back(a->text());
        }
    }
    faults << shared_keys(captions, QStringLiteral("the window"));
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible()) faults << menu_faults(*a->menu(), a->text());
    }
    // Pop-up menus of the window's controls (not those of its menu bar).
    for (QMenu* m : window.findChildren<QMenu*>()) {
        if (m->menuAction() && !m->menuAction()->associatedObjects().isEmpty()) continue;
        faults << menu_faults(*m, QStringLiteral("pop-up ") + m->objectName());
    }
    for (QString& f : faults) f = QStringLiteral("access keys: ") + f;
    return faults;
}

TEST(AccessKeyRule, FindsKeysSharedInAMenuAndAWindow) {
    EXPECT_EQ(access_key(QStringLiteral("Save &As")), QChar(u'A'));
    EXPECT_EQ(access_key(QStringLiteral("R&&D")), QChar());
    EXPECT_EQ(access_key(QStringLiteral("R&&D &tags")), QChar(u'T'));
    EXPECT_EQ(access_key(QStringLiteral("E&")), QChar());
    QMenu menu;
    menu.addAction(QStringLiteral("Save &As"));
    menu.addAction(QStringLiteral("&Advanced Data Import"));
    menu.addAction(QStringLiteral("&Hidden"))->setVisible(false);
    menu.addAction(QStringLiteral("&Help"));
    const QStringList faults = menu_faults(menu, QStringLiteral("File"));
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("Alt+A"))) << faults[0].toStdString();
}

TEST(AccessKeyRule, ABankTagIsNoAccessKeyOfTheViewMenu) {
    reset_state();
    state().bank_tags[0] = QStringLiteral("  Fire & Rescue");
    state().bank_tags[1] = QStringLiteral("R&D");
    state().bank_tags[2] = QStringLiteral("&&");
    EXPECT_EQ(bank_menu_caption(0), QStringLiteral("Fire && Rescue"));
    EXPECT_EQ(bank_menu_caption(1), QStringLiteral("R&&D"));
    EXPECT_EQ(bank_menu_caption(2), QStringLiteral("&&&&"));
    QMenu menu;
    for (int b = 0; b < 3; ++b) menu.addAction(bank_menu_caption(b));
    EXPECT_TRUE(menu_faults(menu, QStringLiteral("View")).isEmpty());
    for (int b = 0; b < 3; ++b) EXPECT_EQ(access_key(bank_menu_caption(b)), QChar()) << b;
    reset_state();
}

class AccessKeyWalk : public test::WindowWalk {};

TEST_P(AccessKeyWalk, EveryMenuAndEveryWindowGivesEachAccessKeyOnce) {
    rule_ = access_key_faults;
    walk_ui_.real_boxes = true;
    walk_ui_.box_rule = access_key_faults;
    walk_every_window();
}

// The menus and windows differ by model (the scanner menu's caption, the
// controls of each family): the five models, at the platform's font.
INSTANTIATE_TEST_SUITE_P(Models, AccessKeyWalk,
                         ::testing::ValuesIn(test::kModelsAtPlatformFont), test::walk_case_name);

}  // namespace
}  // namespace access_keys
}  // namespace kyv
