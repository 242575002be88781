// Every window of the program opened as the user opens it, on each scanner
// model: the program is started with a scanner on the line, every command of
// its menus is run, and each window it shows is walked in every view (as it
// opens, each page of each tab strip, each trunk type of Trunk Configuration,
// the windows its buttons open, the panel at every font its font page
// offers and the panel's mini status window). What is checked in each view
// is the walk's rule (`rule_`), and as a window opens, active, its rule for
// the opening (`opened_rule_`); the walk names every fault found and every
// window it did not reach.
//
// The questions the program asks are answered the way that changes nothing.
// With `real_boxes` they come in the program's real message boxes, which
// take the focus from the window under them and give it back: each box is
// checked with the walk's rule while it is open, and the walk names a box
// after which the focus did not come back to the control that had it.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <map>
#include <set>
#include <string>

#include "app/commands.h"
#include "app/info.h"
#include "app/mainwindow_fixture.h"
#include "app/memtab.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "panel/lcd2.h"
#include "panel/panelwidgets.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "sim/panel.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/sim_fixture.h"
#include "support/walk_answers.h"
#include "trunk/trunkconfig.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/layoutrule.h"
#include "widgets/tabstrip.h"

namespace kyv::test {

// The windows that open from buttons of another window, by the buttons'
// names.
inline const std::map<QString, QStringList>& child_openers() {
    static const std::map<QString, QStringList> openers = {
        {QStringLiteral("trtags"),
         {QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command3"),
          QStringLiteral("Command9")}},
        {QStringLiteral("trunkconfig"), {QStringLiteral("Command9")}},
    };
    return openers;
}

// Every window the walk must have seen, whatever the model.
inline const QStringList& expected_windows() {
    static const QStringList names = {
        "info",     "memtab",   "icfpart2",     "i2cpart",     "trcpart",  "expcsvd",  "printie",
        "csvfile",  "info2",    "editmenu",     "find",        "vervang",  "easy2",    "kyvomm8",
        "lcd2",     "states2",  "prio",         "bc780set",    "easyprog", "comsetup", "trtags",
        "editrunk", "listtags", "vervangtrunk", "trunkconfig", "sevent",   "sextend",  "banknamen",
        "ACTBANK",  "defdata",  "softset",      "about"};
    return names;
}

// Items that end the program.
inline bool ends_program(const QString& item) {
    return item == QLatin1String("exit_tab");
}

// The leaves of a menu and its submenus.
inline void menu_items(const QMenu* m, QList<QAction*>& out) {
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
            menu_items(a->menu(), out);
        } else {
            out << a;
        }
    }
}

// Whether `w` cuts, deletes, clears or sends something, judged by what the
// user reads on it (its accessible name, which is its caption, or its
// tooltip): a press of Space or Enter there changes data.
inline bool changes_data(const QWidget* w) {
    static const QRegularExpression words(
        QStringLiteral("\\b(cut|delete|clear|remove|erase|reset|send|upload|override|import "
                       "all)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    const QString name = i ? i->text(QAccessible::Name) : QString();
    return name.contains(words) || w->toolTip().contains(words);
}

// Where the focus is as `window` opens, made the active window: on a shown,
// enabled control of the window (when it has one that takes the focus), not
// on a box that only shows a status while a control the user works could
// have it, never on a control that cuts, deletes, clears or sends, and among
// option buttons side by side on the one chosen.
inline QStringList opening_focus_faults(QWidget& window) {
    QApplication::setActiveWindow(&window);
    wait_active(&window);
    QStringList faults;
    const auto takes_focus = [&window](const QWidget* w) {
        return w->window() == &window && w->isVisible() && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
    };
    const auto only_shows = [](const QWidget* w) {
        const auto* edit = qobject_cast<const QLineEdit*>(w);
        return edit && edit->isReadOnly();
    };
    bool any = false, workable = false;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!takes_focus(w)) continue;
        any = true;
        if (!only_shows(w)) workable = true;
    }
    if (!any) return faults;
    const QWidget* f = QApplication::focusWidget();
    const QString name = f ? f->objectName() : QString();
    if (!f || f->window() != &window) {
        faults << QStringLiteral("opens with the focus on nothing of its own");
    } else if (workable && only_shows(f)) {
        faults << QStringLiteral("opens with the focus on the read-only box %1").arg(name);
    } else if (changes_data(f)) {
        faults << QStringLiteral("opens with the focus on %1, which changes data").arg(name);
    } else if (const auto* option = qobject_cast<const QRadioButton*>(f);
               option && !option->isChecked() && option->parentWidget()) {
        for (const QRadioButton* other : option->parentWidget()->findChildren<QRadioButton*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (other->isChecked() && takes_focus(other))
                faults << QStringLiteral("opens with the focus on the option %1, while %2 is "
                                         "chosen")
                              .arg(name, other->objectName());
        }
    }
    return faults;
}

// Answers every question in the way that goes on without changing what
// is stored, gives the import windows a file to show, and walks each window
// it is asked to show.
class WalkUi : public UiService {
  public:
    std::function<void(QWidget&)> walk;
    QString icf_file, mem_file;
    // Real message boxes (see above); `box_rule` checks each while it is
    // open, and the faults found go to `box_faults`.
    bool real_boxes = false;
    std::function<QStringList(QWidget&)> box_rule;
    QStringList box_faults;

    Answer message(const Message& m) override {
        if (!real_boxes) return declining_answer(m.buttons);
        const QPointer<QWidget> before = QApplication::focusWidget();
        RealBoxes boxes;
        boxes.decline_all();
        const QString first_line = m.text.section(u'\r', 0, 0);
        boxes.while_open = [this, &first_line](QMessageBox& box) {
            if (!box_rule) return;
            for (const QString& fault : box_rule(box))
                box_faults << QStringLiteral("box \"%1\": %2").arg(first_line, fault);
        };
        const Answer a = QtUi().message(m);
        // The desktop makes the window under the box active again.
        if (before && before->isVisible() && before->isEnabled()) {
            wait_active(before->window());
            if (QApplication::focusWidget() != before.data())
                box_faults << QStringLiteral("after the box \"%1\" the focus is on %2, not on %3")
                                  .arg(first_line,
                                       QApplication::focusWidget()
                                           ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("nothing"),
                                       before->objectName());
        }
        return a;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    FileDialogResult file_dialog(const FileDialogRequest& r) override {
        FileDialogResult result;
        if (r.kind != FileDialogRequest::Kind::Open) return result;
        if (r.filter.contains(QLatin1String("*.icf"))) result.file_name = icf_file;
        if (r.filter.contains(QLatin1String("*.mem"))) result.file_name = mem_file;
        result.cancelled = result.file_name.isEmpty();
        return result;
    }
    std::optional<QString> pick_folder(const QString&, const QString&) override {
        return std::nullopt;
    }
    int show_modal(QDialog& dialog) override {
        ModalScope scope;
        dialog.show();
        QCoreApplication::processEvents();
        if (auto* info = qobject_cast<Info*>(&dialog)) {
            // The splash at its full height, before it closes itself.
            while (info->timer1()->enabled()) info->timer1()->fire();
            walk(dialog);
            info->timer2()->fire();
            return info->result();
        }
        if (walk) walk(dialog);
        return close_unchanged(dialog);
    }
    bool print_dialog(QPrinter&) override { return false; }
    void beep() override {}
    void set_busy(bool) override {}
};

struct WalkCase {
    sim::Model model;
    const char* name;
    int bc785d, x96, ubc33;
    double desktop_points;  // 0: the platform's own font
};

inline void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name << " at " << (c.desktop_points > 0 ? c.desktop_points : 0) << " points";
}

// The five models at the platform's font, and a test name for each.
inline const WalkCase kModelsAtPlatformFont[] = {
    {sim::Model::BC250D, "BC250D", 0, 0, 0, 0},   {sim::Model::BC296D, "BC296D", 0, 1, 0, 0},
    {sim::Model::BC785D, "BC785D", 1, 0, 0, 0},   {sim::Model::BC796D, "BC796D", 1, 1, 0, 0},
    {sim::Model::UBC3300, "UBC3300", 0, 1, 1, 0},
};
inline std::string walk_case_name(const ::testing::TestParamInfo<WalkCase>& info) {
    return info.param.name;
}

class WindowWalk : public SimTest, public ::testing::WithParamInterface<WalkCase> {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        desktop_font_ = QApplication::font();
        const WalkCase& c = GetParam();
        if (c.desktop_points > 0) {
            QFont f = desktop_font_;
            f.setPointSizeF(c.desktop_points);
            QApplication::setFont(f);
        }
        // The scanner stopped on a channel with the widest tag there is,
        // its squelch open.
        add_scanner(c.model).with_scanner([](sim::Scanner& s) {
            s.channel(301).freq = "01550125";
            s.channel(301).tag = "WWWWWWWWWWWWWWWW";
            sim::PanelScene& p = sim::panel_scene(s);
            p.channel = 301;
            p.squelch = true;
            p.signal = 170;
            sim::draw_panel_display(s);
        });
        const QString app = QStringLiteral("QuorvinKYV250");
        const QString section = QStringLiteral("model");
        save_setting(app, section, QStringLiteral("bc785d"), QString::number(c.bc785d));
        save_setting(app, section, QStringLiteral("x96"), QString::number(c.x96));
        save_setting(app, section, QStringLiteral("ubc33"), QString::number(c.ubc33));
        write_program_file(QStringLiteral("setup.ini"), "[setup]\r\nvcstat=1\r\n");
        // Folders as deep as users keep them: the labels that show them cut
        // them at their edge.
        const QString deep = QStringLiteral(
            "/home/listener/Documents/Scanner memory files/"
            "County and state systems/2024");
        for (const char* key : {"opendir", "savedir", "backdir"})
            save_regsetting(QString::fromLatin1(key), deep + u'x');
        write_program_file(
            QStringLiteral("vfo.ini"),
            ("[log]\r\nfilename=" + deep + "/hits.csv\r\naudiopath=" + deep + "/audio/\r\n")
                .toLatin1());

        walk_ui_.icf_file = temp_path(QStringLiteral("empty.icf"));
        QFile icf(walk_ui_.icf_file);
        ASSERT_TRUE(icf.open(QIODevice::WriteOnly));
        icf.write("26240001\r\n#Comment=walk\r\n");
        for (int i = 0; i < 401; ++i) icf.write("001810FFFFFFFF00000000000000414243444546\r\n");
        icf.close();
        // A copy: File Save writes back to the file opened last.
        walk_ui_.mem_file = temp_path(QStringLiteral("small_table.mem"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KYV_TESTS_DIR "/memory/data/small_table.mem"),
                                walk_ui_.mem_file));
        walk_ui_.walk = [this](QWidget& w) { walk(w); };
    }
    void TearDown() override {
        if (walk_ui_installed_) set_ui(&ui_);
        window_.reset();
        QApplication::setFont(desktop_font_);
        SimTest::TearDown();
    }

    // Starts the main window, walks it and every window a menu command
    // opens, and names every fault found and every window not reached.
    void walk_every_window() {
        set_ui(&walk_ui_);
        walk_ui_installed_ = true;
        window_ = start_main_window();
        ASSERT_TRUE(window_);
        window_->show();
        // The user works in the grid: the windows open over a grid that had
        // the focus.
        window_->memtabel->setFocus();
        walk(*window_);
        run_every_menu_command();

        faults_ << walk_ui_.box_faults;
        EXPECT_TRUE(faults_.isEmpty()) << faults_.join(u'\n').toStdString();
        for (const QString& name : expected_windows())
            EXPECT_TRUE(walked_.contains(name)) << name.toStdString() << " was not opened";
    }

    // Checks `w` as it shows now, naming what was looked at.
    void check(QWidget& w, const QString& view) {
        for (const QString& fault : rule_(w))
            faults_ << w.objectName() + QStringLiteral(" [") + view + QStringLiteral("] ") + fault;
    }

    // Every view of a window: as it opens, each page of each tab strip, the
    // special views of some windows, and the windows its buttons open.
    void walk(QWidget& w) {
        walked_ << w.objectName();
        QCoreApplication::processEvents();
        if (opened_rule_) {
            for (const QString& fault : opened_rule_(w))
                faults_ << w.objectName() + QStringLiteral(" [opening] ") + fault;
        }
        check(w, QStringLiteral("as opened"));
        for (TabStrip* strip : w.findChildren<TabStrip*>()) {
            if (!strip->isVisible()) continue;
            const int first = strip->tab();
            for (int i = 0; i < strip->tab_count(); ++i) {
                strip->set_tab(i);
                QCoreApplication::processEvents();
                check(w, strip->objectName() + u' ' + strip->tab_caption(i));
            }
            strip->set_tab(first);
        }
        if (auto* config = qobject_cast<TrunkConfig*>(&w)) {
            // One frame of settings for each trunk type; the type is put
            // back afterwards.
            const int type = config->Combo1->list_index();
            for (int t = 0; t < config->Combo1->list_count(); ++t) {
                config->Combo1->set_list_index(t);
                QCoreApplication::processEvents();
                check(w, config->Combo1->currentText());
            }
            config->Combo1->set_list_index(type);
        }
        const auto openers = child_openers().find(w.objectName());
        if (openers != child_openers().end()) {
            for (const QString& name : openers->second) {
                auto* button = w.findChild<QAbstractButton*>(name);
                ASSERT_NE(button, nullptr) << name.toStdString();
                button->click();
            }
        }
    }

    // The display's character cells at the panel's font `view`: each row
    // of cells inside the display and above the next row.
    void check_display(panel::Lcd2& lcd, const QString& view) {
        const panel::LcdDisplay& display = *lcd.Picture22;
        const QFontMetricsF fm(display.drawn_font());
        const panel::DisplayCells& cells = lcd.engine().cells();
        for (int row = 1; row <= panel::kRows; ++row) {
            const int last = cells.cell_count(row) - 1;
            const double right = twips_to_px(display.cell_left(row, last)) +
                                 fm.horizontalAdvance(cells.cell(row, last).caption);
            const double bottom = twips_to_px(panel::LcdDisplay::row_top(row)) + fm.height();
            const int floor = row < panel::kRows ? twips_to_px(panel::LcdDisplay::row_top(row + 1))
                                                 : display.height();
            if (right > display.width() || bottom > floor)
                faults_ << QStringLiteral("lcd2 [%1] display row %2 reaches %3,%4 beyond %5x%6")
                               .arg(view)
                               .arg(row)
                               .arg(right)
                               .arg(bottom)
                               .arg(display.width())
                               .arg(floor);
        }
    }

    // The panel showing what the scanner shows, at every display font it
    // offers; then its mini status window while it is minimised.
    void walk_panel(panel::Lcd2& lcd) {
        sim_clock_.wait_with_events(1);
        walk(lcd);
        // The main window gives way to the panel.
        check(*window_, QStringLiteral("while the panel is open"));
        check_display(lcd, QStringLiteral("design font"));
        if (!lcd.Check6->isChecked()) lcd.Check6->click();
        for (int size = 0; size < lcd.Combo2->list_count(); ++size) {
            lcd.Combo2->set_list_index(size);
            for (bool bold : {false, true}) {
                if (lcd.Check5->isChecked() != bold) lcd.Check5->click();
                QCoreApplication::processEvents();
                const QString view = lcd.Combo3->currentText() + u' ' + lcd.Combo2->currentText() +
                                     (bold ? " bold" : "");
                check(lcd, view);
                check_display(lcd, view);
            }
        }
        // Every other family the font page offers, proportional and fixed,
        // at every size: only the display changes with them.
        bool proportional = false, fixed = false;
        for (int name = 0; name < lcd.Combo3->list_count(); ++name) {
            lcd.Combo3->set_list_index(name);
            const QString family = lcd.Combo3->currentText();
            (QFontDatabase::isFixedPitch(family) ? fixed : proportional) = true;
            for (int size = 0; size < lcd.Combo2->list_count(); ++size) {
                lcd.Combo2->set_list_index(size);
                for (bool bold : {false, true}) {
                    if (lcd.Check5->isChecked() != bold) lcd.Check5->click();
                    check_display(
                        lcd, family + u' ' + lcd.Combo2->currentText() + (bold ? " bold" : ""));
                }
            }
        }
        EXPECT_TRUE(proportional && fixed) << "the font page offers no proportional or no "
                                              "fixed family";
        lcd.showMinimized();
        QCoreApplication::processEvents();
        check(lcd, QStringLiteral("minimised"));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("states2") && top->isVisible()) walk(*top);
        }
        lcd.showNormal();
        QCoreApplication::processEvents();
    }

    // Runs every command of the main window's menus, hidden items too, and
    // walks each window it opens; a window left open (not modal) is closed.
    void run_every_menu_command() {
        QList<QAction*> items;
        for (QAction* a : window_->menuBar()->actions())
            if (a->menu()) menu_items(a->menu(), items);
        for (QAction* a : items) {
            const QString item = a->objectName();
            if (ends_program(item) || !command_available(item)) continue;
            std::set<QWidget*> before;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible()) before.insert(t);
            // Chosen in the main window, active, with the focus in the grid.
            if (window_->isVisible() && !window_->isMinimized()) {
                QApplication::setActiveWindow(window_.get());
                window_->memtabel->setFocus();
            }
            running_item_ = item;
            run_command(*window_, item);
            QCoreApplication::processEvents();
            QList<QPointer<QWidget>> opened;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && !before.count(t)) opened << t;
            for (const QPointer<QWidget>& t : opened) {
                if (!t) continue;
                auto* lcd = qobject_cast<panel::Lcd2*>(t.data());
                if (lcd) {
                    walk_panel(*lcd);
                } else {
                    walk(*t);
                }
                if (t) t->close();
                QCoreApplication::processEvents();
                // The main window lets key sequences run again three
                // seconds after the panel has closed.
                if (lcd) sim_clock_.wait_with_events(3.5);
            }
            running_item_.clear();
        }
    }

    // What the walk checks in each view (a rule may work the window: press
    // its keys).
    std::function<QStringList(QWidget&)> rule_ = layout_faults;
    // What is checked as a window opens, made the active window.
    std::function<QStringList(QWidget&)> opened_rule_;
    WalkUi walk_ui_;
    bool walk_ui_installed_ = false;
    // The menu item whose command `run_every_menu_command` runs now (empty
    // between commands), for a walk that asks which item opened a window.
    QString running_item_;
    std::unique_ptr<MemTab> window_;
    QFont desktop_font_;
    QStringList faults_;
    QStringList walked_;
};

}  // namespace kyv::test
