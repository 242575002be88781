// The scanner menu items that the main window carries out itself: Direct
// Tune from the grid's cursor, and the serial setup followed by the grid laid
// out for the model family then chosen.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "app/mainwindow_fixture.h"
#include "link/comsetup.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "widgets/flexgrid.h"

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
    ASSERT_EQ(w->memtabel->cols(), 11);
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
    EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("BC796D"));
    EXPECT_EQ(w->memtabel->cols(), 12);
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

TEST(ScannerMenuCaption, FollowsTheModelFlags) {
    struct Case {
        int bc785d, x96, ubc33;
        bool first_rule;
        const char* caption;
    } cases[] = {
        {0, 0, 0, true, "BC250D"},   {0, 0, 0, false, "&BC250D"}, {1, 0, 0, true, "BC785D"},
        {0, 1, 0, true, "BC296D"},   {1, 1, 0, true, "BC796D"},   {0, 1, 1, true, "UBC3300"},
        {1, 0, 1, false, "UBC3300"},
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
