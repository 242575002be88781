// Send Data of trunk IDs pressed from the keyboard, heard as a screen reader
// hears it, with the program's real message boxes and a simulated BC796D:
// each action moves the focus once. Send Data with IDs the trunk system of
// their bank cannot take: the focus goes to the message's button, and from
// there, as it closes, to STOP (never back to Send Data on the way). The
// send runs to its end (bank tags and priority channels after the IDs) and
// the window closes without another move of the focus on the way: STOP is
// not heard again. The control with the focus is enabled.
#include <QApplication>

#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"
#include "trunk_fixture.h"

namespace kyv {
namespace send_focus {
namespace {

class SendFocus : public test::TrunkSimTest {
  protected:
    // Sends the trunk IDs of bank 9 (with refused IDs or not) as the user
    // does, from the keyboard; what was heard up to the message (when there
    // is one), from there to the end, and whether the window closed.
    void send_ids(bool refused, DataKind kind = DataKind::TrunkIds, int range = 1) {
        start(sim::Model::BC796D, false);
        cfg().synctagst = 1;
        State& s = state();
        s.trunk_type[8] = QStringLiteral("4");
        scanner().trunk_types[8] = 4;
        for (auto& entry : s.trunk_id_table[8]) entry = {};
        s.trunk_id_table[8][1] = {refused ? "118210" : "000200", "TALK", "0", "1", ""};
        s.trunk_id_table[8][2] = {"000100", "GOOD", "0", "0", ""};

        for (int b = 0; b < 10; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 1);
        // A few channels, sent without a question.
        cfg().expert = 1;
        for (int slot = 1; slot <= 3; ++slot) {
            s.memdata[0][slot][fld::kFreq] = QStringLiteral("0146.5200");
            s.memdata[0][slot][fld::kMode] = QStringLiteral("0");
        }
        test::BoxUi box_ui;
        test::RealBoxes boxes;
        boxes.desktop_activates = true;
        if (refused) boxes.answer(QStringLiteral("Bank 9, 1-1: 118210"), Answer::Ok);
        window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Send);
        open(*window);
        engine().choose_range(range);
        if (range == 1) engine().choose_bank(8);
        engine().set_kind(kind, true);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(test::wait_active(window.get()));
        QPushButton* send = window->findChild<QPushButton*>(QStringLiteral("Command20"));
        stop = window->findChild<QPushButton*>(QStringLiteral("command3d1"));
        send->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();

        test::HeardFocus heard;
        boxes.while_open = [&](QMessageBox&) {
            to_box = heard.events;
            heard.clear();
        };
        // Every change of the controls: where the focus is then, and
        // whether it is on a disabled control.
        QObject::connect(&engine(), &TransferEngine::controls_changed, window.get(), [this] {
            QWidget* f = QApplication::focusWidget();
            if (f && !f->isEnabled()) on_disabled << f->objectName();
        });
        test::TypeAhead typist;
        typist.type(QStringLiteral(" "));
        // While the send runs: STOP has the focus once the box (if any) has
        // closed.
        ASSERT_TRUE(run_until([&] { return engine().controls().running || engine().unloaded(); },
                              30));
        for (int i = 0; i < 20 && QApplication::focusWidget() != stop; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!engine().unloaded()) {
            EXPECT_EQ(QApplication::focusWidget(), stop);
            to_stop = heard.events;
            heard.clear();
        }
        closed = run_until([&] { return engine().unloaded(); }, 300);
        if (!closed) ADD_FAILURE() << boxes.texts.join(u'\n').toStdString() << " / "
                                   << engine().controls().status.toStdString();
        QApplication::processEvents();
        after = heard.events;
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
    }
    static QString names(const std::vector<test::HeardFocus::Heard>& heard) {
        QStringList out;
        for (const auto& h : heard) out << h.name;
        return out.join(u'\n');
    }

    QPushButton* stop = nullptr;
    std::vector<test::HeardFocus::Heard> to_box, to_stop, after;
    QStringList on_disabled;
    bool closed = false;
};

TEST_F(SendFocus, SendDataAfterTheRefusedIdsMessageMovesTheFocusOnceToStop) {
    send_ids(true, DataKind::TrunkIds, 0);
    EXPECT_TRUE(closed);
    ASSERT_EQ(to_box.size(), 1u) << names(to_box).toStdString();
    EXPECT_TRUE(to_box[0].name.contains(QStringLiteral("OK"))) << to_box[0].name.toStdString();
    ASSERT_EQ(to_stop.size(), 1u) << names(to_stop).toStdString();
    EXPECT_EQ(to_stop[0].object.data(), stop);
    EXPECT_TRUE(after.empty()) << names(after).toStdString();
    EXPECT_TRUE(on_disabled.isEmpty()) << on_disabled.join(u' ').toStdString();
}

TEST_F(SendFocus, TheEndOfASendMovesNoFocusUntilTheWindowCloses) {
    send_ids(false, DataKind::Frequencies, 0);
    EXPECT_TRUE(closed);
    ASSERT_EQ(to_stop.size(), 1u) << names(to_stop).toStdString();
    EXPECT_EQ(to_stop[0].object.data(), stop);
    EXPECT_TRUE(after.empty()) << names(after).toStdString();
    EXPECT_TRUE(on_disabled.isEmpty()) << on_disabled.join(u' ').toStdString();
}

}  // namespace
}  // namespace send_focus
}  // namespace kyv
