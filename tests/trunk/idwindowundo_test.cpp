// Ctrl+Z in the trunk ID editor wherever its focus is: the window's last
// change is taken back, once. Each Apply of the Replace and copy windows is a
// change of its own; a copy window closed without an Apply leaves the
// editor's undo and its Cancel as they were. Tags and scan-list tags take at
// most 16 characters of what a tag may hold, typed, pasted or replaced.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QToolButton>
#include <functional>

#include "tools/editmenu.h"
#include "tools/toolcommands.h"
#include "trunk/editrunk.h"
#include "trunk/idrules.h"
#include "trunk/listtags.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/vervangtrunk.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace id_window_undo {
namespace {

using test::press_key;
using test::type_keys;

class IdWindowUndo : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        State& s = state();
        s.model = ScannerModel::BC785D;
        for (int bank = 0; bank <= 1; ++bank) {
            s.trunk_type[bank] = QStringLiteral("1");
            for (int slot = 0; slot <= 99; ++slot)
                s.trunk_id_table[bank][slot] = {
                    QStringLiteral("%1").arg(100 * (bank + 1) + slot, 6, 10, QChar(u'0')),
                    QStringLiteral("UNIT %1").arg(slot), "0", "0", QString()};
            for (int l = 0; l < 10; ++l) s.list_tags[bank][l] = QStringLiteral("LIST %1").arg(l + 1);
        }
    }

    static void select(TrTags& d, int row, int col) { d.grid1->set_selection(row, col, row, col); }
    static QStringList lines(const TrTags& d) {
        QStringList out;
        for (int row = 1; row <= 100; ++row) {
            QStringList cells;
            for (int col = 1; col <= 5; ++col) cells << d.grid1->text_matrix(row, col);
            out << cells.join(u'|');
        }
        return out;
    }
    // Ctrl+Z as Qt delivers it to `target`: the window's shortcut, unless
    // the control claims the key for itself (ShortcutOverride), then the key.
    static void ctrl_z(QWidget* target) {
        QKeyEvent override_event(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier,
                                 QStringLiteral("\x1a"));
        override_event.ignore();
        QApplication::sendEvent(target, &override_event);
        if (!override_event.isAccepted()) {
            const QKeySequence typed(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
            for (QAction* a : target->window()->findChildren<QAction*>()) {
                if (a->isEnabled() && a->shortcuts().contains(typed)) {
                    a->trigger();
                    return;
                }
            }
        }
        press_key(target, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
    }
    static void enter(QWidget* w) { press_key(w, Qt::Key_Return, QStringLiteral("\r")); }
    // The change before the last: an ID typed into row 2.
    static void type_an_id(TrTags& d) {
        select(d, 2, 1);
        type_keys(d.grid1, QStringLiteral("42"));
        enter(d.grid1);
    }
};

// A change, then the last change by a control; Ctrl+Z with the focus on
// each control of the window takes back the last change alone, once: a
// second Ctrl+Z there changes nothing more.
TEST_F(IdWindowUndo, CtrlZFromEveryControlTakesBackTheLastChangeOnce) {
    TrTags probe;
    std::vector<QWidget*> controls = {probe.grid1, probe.Text4,    probe.Text5,     probe.Check1[0],
                                      probe.Check1[1], probe.SSTab1, probe.Command1, probe.Command2,
                                      probe.Command11, probe.Command4, probe.Command3, probe.Command10};
    for (QToolButton* b : probe.findChildren<QToolButton*>()) controls.push_back(b);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (const char* last : {"beep box", "ID box", "tag box"}) {
            TrTags d;
            QWidget* control = d.findChild<QWidget*>(controls[i]->objectName());
            ASSERT_NE(control, nullptr) << controls[i]->objectName().toStdString();
            SCOPED_TRACE((control->objectName() + QStringLiteral(", after the ") +
                          QLatin1String(last))
                             .toStdString());
            type_an_id(d);
            const QStringList before = lines(d);
            select(d, 5, 1);
            if (QLatin1String(last) == QLatin1String("beep box")) {
                d.Check1[1]->click();
            } else if (QLatin1String(last) == QLatin1String("ID box")) {
                d.Text4->clear();
                type_keys(d.Text4, QStringLiteral("77"));
                enter(d.Text4);
            } else {
                d.Text5->clear();
                type_keys(d.Text5, QStringLiteral("BOX"));
                enter(d.Text5);
            }
            const QStringList changed = lines(d);
            ASSERT_NE(changed, before);
            ctrl_z(control);
            EXPECT_EQ(lines(d), before);
            EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000042"));
            ctrl_z(control);
            EXPECT_EQ(lines(d), before);
            EXPECT_TRUE(ui_.script_done());
        }
    }
}

// Two and three Applies of the Replace window: each is a change of its own,
// and Ctrl+Z takes back the last of them alone.
TEST_F(IdWindowUndo, EachReplaceApplyIsAChangeOfItsOwn) {
    for (const int applies : {2, 3}) {
        SCOPED_TRACE(applies);
        TrTags d;
        std::vector<QStringList> after;
        ui_.expect_modal(QStringLiteral("vervangtrunk"), [&](QDialog& w) {
            auto& r = static_cast<VervangTrunk&>(w);
            const char* const finds[] = {"UNIT 1", "UNIT 2", "UNIT 3"};
            for (int k = 0; k < applies; ++k) {
                r.Text1->setText(QLatin1String(finds[k]));
                r.Text2->setText(QStringLiteral("CAR"));
                r.Command1->click();
                after.push_back(lines(d));
            }
            r.Command2->click();
            return 0;
        });
        const QStringList start = lines(d);
        d.findChild<QToolButton*>(QStringLiteral("Command9"))->click();
        ASSERT_TRUE(ui_.script_done());
        ASSERT_EQ(static_cast<int>(after.size()), applies);
        EXPECT_NE(after[0], start);
        EXPECT_NE(after.back(), after[after.size() - 2]);
        ctrl_z(d.grid1);
        EXPECT_EQ(lines(d), after[after.size() - 2]);
    }
}

// Replace and paste refuse what a tag's typing refuses: a comma, a quote, a
// character beyond plain ASCII, a tag longer than 16 characters. Nothing is
// cut or left out without a word.
TEST_F(IdWindowUndo, TagsTakeWhatTypingTakesOnEveryRoad) {
    TrTags d;
    // Typing: the 17th character and the refused ones sound and stay out.
    select(d, 3, 2);
    type_keys(d.grid1, QStringLiteral("FIRE DISPATCH NORTH"));
    EXPECT_EQ(d.grid1->text_matrix(3, 2), QStringLiteral("FIRE DISPATCH NO"));
    int beeps = ui_.beeps;
    press_key(d.grid1, 0, QStringLiteral("\u00e9"));
    press_key(d.grid1, 0, QStringLiteral(","));
    EXPECT_EQ(ui_.beeps, beeps + 2);
    // The tag box alike, typed and pasted.
    select(d, 4, 2);
    d.Text5->clear();
    beeps = ui_.beeps;
    type_keys(d.Text5, QStringLiteral("FIRE DISPATCH NORTH,\""));
    EXPECT_EQ(d.Text5->text(), QStringLiteral("FIRE DISPATCH NO"));
    EXPECT_EQ(ui_.beeps, beeps + 5);
    d.Text5->clear();
    d.Text5->setFocus();
    QApplication::clipboard()->setText(QString::fromUtf8("Q\"uote,\U0001F600z"));
    beeps = ui_.beeps;
    d.Text5->paste();
    EXPECT_EQ(d.Text5->text(), QStringLiteral("Quotez"));
    EXPECT_GT(ui_.beeps, beeps);

    // Paste into the grid: refused whole, with the cells named.
    const QStringList before = lines(d);
    for (const char* clip : {"Q\"uote,\U0001F600z", "A TAG OF SEVENTEEN", "Oops\u00e9"}) {
        SCOPED_TRACE(clip);
        QApplication::clipboard()->setText(QString::fromUtf8(clip));
        select(d, 6, 2);
        ui_.expect_message(QStringLiteral("1-6 Tag: \"") + QString::fromUtf8(clip));
        press_key(d.grid1, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(lines(d), before);
        EXPECT_TRUE(ui_.script_done());
    }

    // Replace: refused with its message, nothing replaced.
    ui_.expect_modal(QStringLiteral("vervangtrunk"), [&](QDialog& w) {
        auto& r = static_cast<VervangTrunk&>(w);
        r.Text1->setText(QStringLiteral("UNIT 1"));
        const int box_beeps = ui_.beeps;
        type_keys(r.Text2, QStringLiteral("O,ps\u00e9"));
        EXPECT_EQ(r.Text2->text(), QStringLiteral("Ops"));
        EXPECT_EQ(ui_.beeps, box_beeps + 2);
        // Pasted past the box's filter (as code may set it): refused at Apply.
        r.Text2->setText(QString::fromUtf8("O,ps\u00e9"));
        ui_.expect_message(QStringLiteral("Nothing was replaced"));
        r.Command1->click();
        EXPECT_EQ(lines(d), before);
        // A replacement that would make a tag longer than 16 characters.
        r.Text2->setText(QStringLiteral("A MUCH LONGER UN"));
        ui_.expect_message(QStringLiteral("2-1: \"A MUCH LONGER UN1\""));
        r.Command1->click();
        EXPECT_EQ(lines(d), before);
        r.Command2->click();
        return 0;
    });
    d.findChild<QToolButton*>(QStringLiteral("Command9"))->click();
    EXPECT_TRUE(ui_.script_done());

    // The scan-list tag boxes: 16 characters, the rest sounds.
    ui_.expect_modal(QStringLiteral("listtags"), [&](QDialog& w) {
        auto& l = static_cast<ListTags&>(w);
        l.Text1[0]->clear();
        const int list_beeps = ui_.beeps;
        type_keys(l.Text1[0], QStringLiteral("FIRE DISPATCH NORTH"));
        EXPECT_EQ(l.Text1[0]->text(), QStringLiteral("FIRE DISPATCH NO"));
        EXPECT_EQ(l.Label2[0]->text(), QStringLiteral("16"));
        EXPECT_EQ(ui_.beeps, list_beeps + 3);
        l.Command1->click();
        return 1;
    });
    d.Command3->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().list_tags[0][0], QStringLiteral("FIRE DISPATCH NO"));
    // The scan-list tags stored are a change Ctrl+Z takes back.
    ctrl_z(d.grid1);
    EXPECT_EQ(state().list_tags[0][0], QStringLiteral("LIST 1"));
    EXPECT_EQ(d.grid1->text_matrix(1, 5), QStringLiteral("LIST 1"));
}

// The ID and bank copy windows opened and closed without an Apply: Ctrl+Z
// still takes back the ID typed before, Cancel still drops it, and the
// table never held it.
TEST_F(IdWindowUndo, ACopyWindowClosedWithoutApplyKeepsUndoAndCancel) {
    hooks().make_bank_manager = make_bank_manager;
    for (const char* button : {"Command1", "Command2"}) {
        SCOPED_TRACE(button);
        const auto table = state().trunk_id_table;
        for (const bool undo : {true, false}) {
            TrTags d;
            type_an_id(d);
            ui_.expect_modal(QLatin1String(QLatin1String(button) == QLatin1String("Command1")
                                               ? "editrunk"
                                               : "editmenu"),
                             [](QDialog&) { return 0; });
            d.findChild<QPushButton*>(QLatin1String(button))->click();
            ASSERT_TRUE(ui_.script_done());
            EXPECT_EQ(state().trunk_id_table, table);
            EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000042"));
            if (undo) {
                ctrl_z(d.grid1);
                EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000102"));
                continue;
            }
            ui_.expect_message(QStringLiteral("Close it and lose them?"), Answer::Yes);
            d.Command11->click();
            EXPECT_EQ(state().trunk_id_table, table);
        }
    }
}

// Two and three Applies in the ID copy window: each is a change of every
// bank it changed; Ctrl+Z takes back the last alone, in the table too, and
// the edits made before the window stay the editor's (Cancel drops them and
// the Apply taken back, not the Applies still in effect).
TEST_F(IdWindowUndo, EachCopyWindowApplyIsAChangeOfItsOwn) {
    for (const int applies : {2, 3}) {
        SCOPED_TRACE(applies);
        TrTags d;
        type_an_id(d);  // row 2, not stored
        ui_.expect_modal(QStringLiteral("editrunk"), [&](QDialog& w) {
            auto& e = static_cast<EditTrunk&>(w);
            for (int k = 0; k < applies; ++k) {
                e.Combo1[0]->set_list_index(2);  // row 2, holding the typed ID
                e.Combo1[1]->set_list_index(21 + k);
                e.Command1->click();
            }
            e.Command2->click();
            return 0;
        });
        d.Command1->click();
        ASSERT_TRUE(ui_.script_done());
        for (int k = 0; k < applies; ++k) {
            EXPECT_EQ(d.grid1->text_matrix(21 + k, 1), QStringLiteral("000042"));
            EXPECT_EQ(state().trunk_id_table[0][21 + k][0], QStringLiteral("000042"));
        }
        // The table holds the Applies, not the ID typed before them.
        EXPECT_EQ(state().trunk_id_table[0][2][0], QStringLiteral("000102"));
        ctrl_z(d.grid1);
        EXPECT_EQ(d.grid1->text_matrix(20 + applies, 1),
                  QStringLiteral("%1").arg(100 + 20 + applies, 6, 10, QChar(u'0')));
        for (int k = 0; k + 1 < applies; ++k)
            EXPECT_EQ(d.grid1->text_matrix(21 + k, 1), QStringLiteral("000042"));
        EXPECT_EQ(d.grid1->text_matrix(2, 1), QStringLiteral("000042"));
        ui_.expect_message(QStringLiteral("Close it and lose them?"), Answer::Yes);
        d.Command11->click();
        EXPECT_EQ(state().trunk_id_table[0][2][0], QStringLiteral("000102"));
        for (int k = 0; k + 1 < applies; ++k)
            EXPECT_EQ(state().trunk_id_table[0][21 + k][0], QStringLiteral("000042"));
        // The Apply taken back stays taken back.
        EXPECT_EQ(state().trunk_id_table[0][20 + applies][0],
                  QStringLiteral("%1").arg(100 + 20 + applies, 6, 10, QChar(u'0')));
    }
}

// The "ID:" and "Tag:" boxes show the current row's entry when the editor
// opens and after a change of tab.
TEST_F(IdWindowUndo, TheEntryBoxesShowTheCurrentRow) {
    state().current_bank = 1;
    state().trunk_id_table[0][1][3] = QStringLiteral("1");
    TrTags d;
    EXPECT_EQ(d.Text4->text(), QStringLiteral("000201"));
    EXPECT_EQ(d.Text5->text(), QStringLiteral("UNIT 1"));
    EXPECT_FALSE(d.Check1[1]->isChecked());
    d.SSTab1->set_tab(0);
    EXPECT_EQ(d.Text4->text(), QStringLiteral("000101"));
    EXPECT_EQ(d.Text5->text(), QStringLiteral("UNIT 1"));
    EXPECT_TRUE(d.Check1[1]->isChecked());
}

}  // namespace
}  // namespace id_window_undo
}  // namespace kyv
