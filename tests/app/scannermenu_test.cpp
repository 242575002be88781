// The scanner menu items that the main window carries out itself: Direct
// Tune from the grid's cursor, and the serial setup followed by the grid laid
// out for the model family then chosen.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QPushButton>
#include <QRadioButton>

#include "app/mainwindow_fixture.h"
#include "link/comsetup.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "widgets/flexgrid.h"

// Qt's own entry for a key from the window system (what its test library
// uses): the key goes through the shortcut map, menu bar keys included.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace kyv {
namespace {

class ScannerMenu : public test::MainWindowTest {
  protected:
    test::FakePortFactory ports_;
};

TEST_F(ScannerMenu, DirectTuneFollowsTheGridCursor) {
    MemTab* w = start();
    QAction* ditun = w->action(QStringLiteral("ditun"));
    ASSERT_TRUE(ditun->isCheckable());
    EXPECT_FALSE(ditun->isChecked());

    w->memtabel->set_row(4);  // off: nothing is sent
    EXPECT_TRUE(ports_.ports.empty() || ports_.ports[0]->written.isEmpty());

    ditun->trigger();
    EXPECT_TRUE(ditun->isChecked());
    state().current_bank = 2;  // bank 3 shown
    w->memtabel->set_row(5);
    ASSERT_EQ(ports_.ports.size(), 1u);
    EXPECT_EQ(ports_.ports[0]->written, QByteArray("MA205\r\n"));
    w->memtabel->set_col(3);  // another column of the same row tunes again
    EXPECT_EQ(ports_.ports[0]->written, QByteArray("MA205\r\nMA205\r\n"));

    ditun->trigger();
    EXPECT_FALSE(ditun->isChecked());
    w->memtabel->set_row(9);
    EXPECT_EQ(ports_.ports[0]->written, QByteArray("MA205\r\nMA205\r\n"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(ScannerMenu, SerialSetupLaysTheGridOutForTheChosenFamily) {
    set_model(0, 0, 0);  // BC250D
    setup_ini("align=1\r\n");
    MemTab* w = start();
    ASSERT_EQ(w->memtabel->cols(), column_count(Family::BC250D) + 1);
    state().memdata[0][1][fld::kFreq] = QStringLiteral("0146.5200");
    state().memdata[0][1][fld::kRecord785] = QStringLiteral("1");
    hooks().show_bank();  // on screen, as if typed: the setup commits it first

    ui_.expect_modal(QStringLiteral("comsetup"), [](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("Option1_3"))->click();  // BC796D
        d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return d.result();
    });
    w->action(QStringLiteral("comset"))->trigger();

    EXPECT_EQ(state().model, ScannerModel::BC796D);
    EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("&BC796D"));
    EXPECT_EQ(w->memtabel->cols(), column_count(Family::BC785D) + 1);
    EXPECT_EQ(w->memtabel->text_matrix(0, 5), QStringLiteral("Record"));
    EXPECT_EQ(w->memtabel->text_matrix(1, 5), QStringLiteral("On"));  // redrawn from the table
    EXPECT_EQ(w->offsetcombo->count(), 9);
    EXPECT_TRUE(QFile::exists(program_path(QStringLiteral("com250.ini"))));
}

TEST_F(ScannerMenu, SerialSetupRefusedWhileThePanelRuns) {
    MemTab* w = start();
    state().panel_open = 1;
    ui_.expect_message(QStringLiteral("Not possible while Virtual Control is running"));
    w->action(QStringLiteral("comset"))->trigger();
}

TEST_F(ScannerMenu, ImportOfTheSiblingFileStartsFromTheFileMenu) {
    MemTab* w = start();
    ui_.expect_file(std::nullopt);  // cancelled: nothing happens
    w->action(QStringLiteral("open_780file"))->trigger();
    ASSERT_EQ(ui_.prompts.back().kind, test::Prompt::Kind::File);
    EXPECT_EQ(ui_.prompts.back().file.filter, QStringLiteral("Bank Files|*.mem|All Files|*.*"));
    EXPECT_EQ(state().fnaam, QStringLiteral("Untitled"));
}

// Alt+B opens the scanner menu whatever the model: after a read, a send and
// the serial setup met each model, its caption still carries the key.
TEST_F(ScannerMenu, AltBOpensItAfterReadSendAndSerialSetupOnEveryModel) {
    set_model(0, 0, 0);
    setup_ini("option4=1\r\n");
    MemTab* w = start();
    w->show();
    QApplication::setActiveWindow(w);
    QMenu* menu = w->menu(QStringLiteral("men_ar5"));
    const auto alt_b_opens_it = [&] {
        EXPECT_EQ(QKeySequence::mnemonic(menu->title()).toString(), QStringLiteral("Alt+B"))
            << menu->title().toStdString();
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            qt_handleKeyEvent(w->windowHandle(), t, Qt::Key_B, Qt::AltModifier, QStringLiteral("b"),
                              false, 1);
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        menu->close();
        w->menuBar()->setActiveAction(nullptr);
    };
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        const ScannerModel model = ScannerModel::from_code(code);
        SCOPED_TRACE(model.name().toStdString());
        // The transfer window identified the model.
        for (const char* command : {"menread", "memsend"}) {
            SCOPED_TRACE(command);
            ui_.expect_modal(QStringLiteral("kyvomm8"), [model](QDialog&) {
                state().model = model;
                return 0;
            });
            choose(command);
            ASSERT_TRUE(ui_.script_done());
            alt_b_opens_it();
        }
        state().model = ScannerModel();
        ui_.expect_modal(QStringLiteral("comsetup"), [code](QDialog& d) {
            d.findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(code))->click();
            d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return d.result();
        });
        choose("comset");
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(state().model, model);
        alt_b_opens_it();
    }
}

TEST(ScannerMenuCaption, FollowsTheModelFlags) {
    struct Case {
        int bc785d, x96, ubc33;
        bool first_rule;
        const char* caption;
    } cases[] = {
        {0, 0, 0, true, "&BC250D"},  {0, 0, 0, false, "&BC250D"}, {1, 0, 0, true, "&BC785D"},
        {0, 1, 0, true, "&BC296D"},  {1, 1, 0, true, "&BC796D"},  {0, 1, 1, true, "U&BC3300"},
        {1, 0, 1, false, "U&BC3300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            scanner_menu_caption(QStringLiteral("&BC250D"),
                                 ScannerModel::from_flags(c.bc785d, c.x96, c.ubc33), c.first_rule),
            QLatin1String(c.caption))
            << c.bc785d << c.x96 << c.ubc33;
    }
}

}  // namespace
}  // namespace kyv
