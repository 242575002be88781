// Send Data run from the main window to its end, heard as a screen reader
// hears it, with the program's real windows and boxes and a simulated
// BC796D: Send Data moves the focus once, to STOP, and as the transfer
// window closes by itself at the end, the focus moves once more, back to
// the main grid, and nowhere else on the way (the bank the send showed again
// is drawn without a word). On both scanner families, and where the send
// meets a scanner of the other family, so that the grid is laid out again
// for it after the window closed.
#include <QApplication>
#include <QPushButton>

#include "app/mainwindow_fixture.h"
#include "link/kyvomm8.h"
#include "link/transfer_sim_fixture.h"
#include "memory/tables.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace send_close_focus {
namespace {

// The scanner on the line, and the model the program works for when Send
// Data starts: where they differ, the send meets another model and the grid
// is laid out again for it after the window closes.
struct SendModel {
    sim::Model sim;
    const char* name;
    int bc785d, x96, ubc33;
};
const SendModel kSendModels[] = {{sim::Model::BC296D, "BC296D", 0, 1, 0},
                                 {sim::Model::BC796D, "BC796D", 1, 1, 0},
                                 {sim::Model::BC796D, "BC796DMetByABC296D", 0, 1, 0},
                                 {sim::Model::BC296D, "BC296DMetByABC796D", 1, 1, 0}};

class SendCloseFocus : public test::TransferSimTest,
                       public ::testing::WithParamInterface<SendModel> {
  protected:
    void TearDown() override {
        window.reset();
        TransferSimTest::TearDown();
    }
    std::unique_ptr<MemTab> window;
};

TEST_P(SendCloseFocus, TheEndOfASendMovesTheFocusOnceBackToTheGrid) {
    const SendModel& m = GetParam();
    add_scanner(m.sim).scanner().clear();
    const QString app = QStringLiteral("QuorvinKYV250");
    save_setting(app, QStringLiteral("model"), QStringLiteral("bc785d"), QString::number(m.bc785d));
    save_setting(app, QStringLiteral("model"), QStringLiteral("x96"), QString::number(m.x96));
    save_setting(app, QStringLiteral("model"), QStringLiteral("ubc33"), QString::number(m.ubc33));
    // The bank tags and priority channels sent at the end; no question.
    write_program_file(QStringLiteral("setup.ini"),
                       "[setup]\r\ndelay1=25\r\nsynctagst=1\r\nexpert=1\r\n");
    write_program_file(QStringLiteral("com250.ini"), "[com]\r\nport=1\r\nbaud=19200\r\n");
    ui_.expect_modal(QStringLiteral("info"), test::run_splash);
    window = start_main_window();
    ASSERT_TRUE(window);
    for (int slot = 1; slot <= 3; ++slot) {
        state().memdata[0][slot][fld::kFreq] = QStringLiteral("0146.5200");
        state().memdata[0][slot][fld::kMode] = QStringLiteral("0");
    }
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(test::wait_active(window.get()));
    window->memtabel->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    test::BoxUi box_ui;
    test::RealBoxes boxes;
    boxes.desktop_activates = true;
    test::HeardFocus heard;
    std::vector<test::HeardFocus::Heard> to_stop;
    bool closed = false;
    test::WhenModal transfer(QStringLiteral("kyvomm8"), [&](QWidget& d) {
        auto& w = static_cast<Kyvomm8&>(d);
        open(w);
        TransferEngine& e = w.engine();
        e.choose_range(1);
        e.choose_bank(0);
        e.set_kind(DataKind::Frequencies, true);
        w.findChild<QPushButton*>(QStringLiteral("Command20"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        heard.clear();
        test::TypeAhead typist;
        typist.type(QStringLiteral(" "));
        ASSERT_TRUE(run_until([&] { return e.controls().running || e.unloaded(); }, 30));
        to_stop = heard.events;
        heard.clear();
        closed = run_until([&] { return e.unloaded(); }, 600);
    });
    test::TypeAhead keys;
    keys.type({{Qt::Key_F6, Qt::NoModifier, QString()}});
    for (int i = 0; i < 40 && !transfer.done(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(transfer.done());
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(closed);
    // The model met is the one the grid now shows.
    EXPECT_EQ(state().model.name(), sim::model_name(m.sim));
    EXPECT_TRUE(transfer.faults.isEmpty()) << transfer.faults.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    ASSERT_EQ(to_stop.size(), 1u);
    EXPECT_TRUE(to_stop[0].name.contains(QStringLiteral("STOP"))) << to_stop[0].name.toStdString();
    // The window closed: once to the main grid.
    ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
    EXPECT_EQ(heard.events[0].object.data(), window->memtabel);
    EXPECT_EQ(QApplication::focusWidget(), window->memtabel);
}

INSTANTIATE_TEST_SUITE_P(Families, SendCloseFocus, ::testing::ValuesIn(kSendModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace send_close_focus
}  // namespace kyv
