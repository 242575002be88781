// The edit bar above the grid, and the column help in the status bar.
#include "editor/editor_fixture.h"
#include "platform/twips.h"

namespace kyv {
namespace {

// The fixture adds a reader for the edit bar. The tests below set cells, click or drag in the
// grid, and compare what the bar shows.
class EditBar : public test::EditorWindowTest {
  protected:
    // Which editor shows and what it holds: "Text1:<text>", "step:<entry>",
    // "tone:<entry>", "delay:<entry>" or the value buttons.
    QString editor() {
        QStringList shown;
        // The text box and the three lists are looked at only while frame3d2, which holds them, is
        // shown.
        if (!w->frame3d2->isHidden()) {
            if (!w->Text1->isHidden()) shown << "Text1:" + w->Text1->text();
            if (!w->combostep->isHidden()) shown << "step:" + w->combostep->currentText();
            if (!w->ctc->isHidden()) shown << "tone:" + w->ctc->currentText();
            if (!w->offsetcombo->isHidden()) shown << "delay:" + w->offsetcombo->currentText();
        }
        // The value buttons of frame3d3 are read through buttons(), where the current value
        // appears in brackets, as in "Off [On]".
        if (!w->frame3d3->isHidden()) shown << buttons().join(u' ');
        // Shown editors are joined with commas, so a case fails if two show at once.
        return shown.join(u',');
    }
};

// Family 1 has one column more than family 0 from the tone on, so tone moves from column 6 to 7
// and step from 10 to 11.
TEST_F(EditBar, EachColumnShowsItsEditorWithTheCellsValue) {
    struct Case {
        int col;
        const char* text;
        const char* editor;
    };
    const std::vector<Case> family0 = {
        {1, "0146.5200", "Text1:0146.5200"},
        {2, "Police", "Text1:Police"},
        {3, "On", "Off [On]"},
        {4, "2", "delay:2"},
        {5, "Off", "[Off] On"},
        {6, "100.0", "tone:100.0"},
        {7, "On", "Off [On]"},
        {8, "Off", "[Off] On"},
        {9, "WFM", "AM FM [WFM] NFM"},
        {10, "12.5", "step:12.5"},
    };
    const std::vector<Case> family1 = {
        {1, "0851.0125", "Text1:0851.0125"},
        {2, "Fire", "Text1:Fire"},
        {3, "Off", "[Off] On"},
        {4, "-5", "delay:-5"},
        {5, "On", "Off [On]"},
        {6, "On", "Off [On]"},
        {7, "-023", "tone:-023"},
        {8, "Off", "[Off] On"},
        {9, "On", "Off [On]"},
        {10, "NFM", "AM FM WFM [NFM]"},
        {11, "100.0", "step:100.0"},
    };
    for (int family : {0, 1}) {
        // The window is built anew for each family, so the columns follow that model.
        window.reset();
        start_model(family, 0, 0);
        for (const Case& c : family == 0 ? family0 : family1) {
            SCOPED_TRACE(
                QStringLiteral("family %1 column %2").arg(family).arg(c.col).toStdString());
            grid().set_text_matrix(4, c.col, QLatin1String(c.text));
            // Clicking must show the value without writing it: both the cell text and datachanged
            // are checked afterwards.
            state().datachanged = 0;
            click(4, c.col);
            EXPECT_EQ(editor(), QLatin1String(c.editor));
            EXPECT_EQ(grid().text_matrix(4, c.col), QLatin1String(c.text));
            EXPECT_EQ(state().datachanged, 0);
        }
    }
}

TEST_F(EditBar, TextBoxSizesAndTheTagPickLists) {
    cfg().easy_tags = 0;
    start_model(0, 0, 0);
    // Without easy tags, the frequency box is 1755 twips wide, takes 10 characters and has no
    // length label.
    click(3, 1);
    EXPECT_EQ(w->Text1->width(), twips_to_px(1755));
    EXPECT_EQ(w->Text1->maxLength(), 10);
    EXPECT_TRUE(w->Label1->isHidden());

    set_cell(3, fld::kTag, QStringLiteral("Harbour"));
    click(3, 2);
    EXPECT_EQ(w->Text1->width(), twips_to_px(2000));
    EXPECT_EQ(w->Text1->maxLength(), 17);
    EXPECT_FALSE(w->Label1->isHidden());
    // The label shows the tag's length, 7 for "Harbour", placed 200 twips right of the box.
    EXPECT_EQ(w->Label1->caption(), QStringLiteral("7"));
    EXPECT_EQ(w->Label1->x(), w->Text1->x() + w->Text1->width() + twips_to_px(200));
    EXPECT_TRUE(w->textcombo->isHidden());

    cfg().easy_tags = 1;
    w->textcombo->add_items({QStringLiteral("Airport"), QStringLiteral("Tower")});
    w->bankcombo[0]->add_items({QStringLiteral("Tower")});
    // With easy tags, the general list sits 600 twips right of the box and the first bank list 600
    // twips right of that. On this tab only bankcombo[0] shows.
    click(4, 2);
    EXPECT_FALSE(w->textcombo->isHidden());
    EXPECT_FALSE(w->bankcombo[0]->isHidden());
    EXPECT_TRUE(w->bankcombo[1]->isHidden());
    EXPECT_EQ(w->textcombo->x(), w->Text1->x() + w->Text1->width() + twips_to_px(600));
    EXPECT_EQ(w->bankcombo[0]->x(), w->textcombo->x() + w->textcombo->width() + twips_to_px(600));
    // A picked tag goes into the box only.
    w->textcombo->setCurrentIndex(0);
    emit w->textcombo->activated(0);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Airport"));
    w->bankcombo[0]->setCurrentIndex(0);
    emit w->bankcombo[0]->activated(0);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Tower"));
    // A pick from either list only fills the box; the grid cell stays empty.
    EXPECT_EQ(cell(4, fld::kTag), QString());

    // The Dummy bank has no list of its own.
    w->tabbed1->set_tab(10);
    click(4, 2);
    EXPECT_FALSE(w->textcombo->isHidden());
    for (const ListCombo* b : w->bankcombo) EXPECT_TRUE(b->isHidden());
}

// The step and delay lists show the cursor cell's own value: an entry of
// the list, a value the model lacks as a marked entry (as the grid marks
// the cell), no entry for a text that is no value; never another cell's.
TEST_F(EditBar, ListsShowTheCellsOwnValue) {
    struct Case {
        int field;
        const char* cell;
        const char* shown;  // the list's text; "" for no entry
        bool marked;
    };
    const struct {
        int bc785d, x96;
        std::vector<Case> cases;
    } models[] = {
        {0, 0,
         {{fld::kStep, "12.5", "12.5", false},
          {fld::kStep, "6.25", "6.25", true},
          {fld::kStep, "20.0", "20.0", true},
          {fld::kStep, "33", "", false},
          {fld::kDelay, "2", "2", false},
          {fld::kDelay, "None", "None", false},
          {fld::kDelay, "Inf.", "Inf.", true},
          {fld::kDelay, "4", "4", true},
          {fld::kDelay, "3", "", false},
          {fld::kDelay, "", "", false}}},
        {1, 1,
         {{fld::kStep, "6.25", "6.25", false},
          {fld::kStep, "20.0", "20.0", true},
          {fld::kDelay, "Inf.", "Inf.", false}}},
    };
    for (const auto& m : models) {
        window.reset();
        start_model(m.bc785d, m.x96, 0);
        // Only a marked value carries this tooltip; every other case expects an empty one.
        const QString note = QStringLiteral("not available on the ") + state().model.name();
        for (const Case& c : m.cases) {
            SCOPED_TRACE(testing::Message() << state().model.name().toStdString() << " field "
                                            << c.field << " \"" << c.cell << "\"");
            const int col = col_of(c.field);
            ListCombo* list = c.field == fld::kStep ? w->combostep : w->offsetcombo;
            // The row above holds another value of the list.
            set_cell(3, c.field, c.field == fld::kStep ? QStringLiteral("50.0") : QStringLiteral("None"));
            set_cell(4, c.field, QLatin1String(c.cell));
            click(3, col);
            click(4, col);
            EXPECT_EQ(list->currentText(), QLatin1String(c.shown));
            // A blank cell shows the empty entry, so the index, tooltip and mark checks do not
            // apply to it.
            if (!*c.shown && !*c.cell) continue;  // a blank cell: the empty entry
            EXPECT_EQ(list->list_index() >= 0, *c.shown != 0);
            EXPECT_EQ(list->toolTip(), c.marked ? note : QString());
            EXPECT_EQ(list->marked_index() >= 0 && list->list_index() == list->marked_index(),
                      c.marked);
            // Several rows from the cursor cell on: still its value.
            key(Qt::Key_Down, Qt::ShiftModifier);
            EXPECT_EQ(list->currentText(), QLatin1String(c.shown));
            EXPECT_EQ(cell(4, c.field), QLatin1String(c.cell));
        }
    }
}

TEST_F(EditBar, ValueButtonWritesTheModeColumnOfTheSelectedRows) {
    start_model(0, 0, 0);
    const int mode = col_of(fld::kMode);
    for (int r = 4; r <= 10; ++r) set_cell(r, fld::kMode, QStringLiteral("FM"));
    set_cell(5, fld::kStep, QStringLiteral("5.0"));
    drag(5, mode, 9, mode);
    EXPECT_EQ(buttons(), QStringList({"AM", "FM", "WFM", "NFM"}));
    // The selection now spans the step column too; the button must still write only the mode
    // column.
    key(Qt::Key_Right, Qt::ShiftModifier);  // the selection reaches into the step column
    state().datachanged = 0;
    w->option3d1[3]->click();
    for (int r = 4; r <= 10; ++r)
        EXPECT_EQ(cell(r, fld::kMode), r >= 5 && r <= 9 ? "NFM" : "FM") << r;
    EXPECT_EQ(cell(5, fld::kStep), QStringLiteral("5.0"));
    // After the click, the selection is back to the mode column alone, rows 5 to 9.
    EXPECT_EQ(sel(), QStringLiteral("5,%1-9,%1").arg(mode));
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_EQ(buttons(), QStringList({"AM", "FM", "WFM", "[NFM]"}));

    // Tab 10 is the Dummy bank. The button still writes the cell there, but datachanged stays 0.
    w->tabbed1->set_tab(10);
    set_cell(2, fld::kMode, QStringLiteral("FM"));
    click(2, mode);
    state().datachanged = 0;
    w->option3d1[0]->click();
    EXPECT_EQ(cell(2, fld::kMode), QStringLiteral("AM"));
    EXPECT_EQ(state().datachanged, 0);
}

TEST_F(EditBar, ListPicksWriteEverySelectedCell) {
    start_model(0, 0, 0);
    const int step = col_of(fld::kStep);
    drag(1, step, 3, step);
    state().datachanged = 0;
    // The entry is found by its text, not by its place, since the list's content depends on the
    // model.
    const int i = w->combostep->findText(QStringLiteral("25.0"));
    w->combostep->setCurrentIndex(i);
    emit w->combostep->activated(i);
    EXPECT_EQ(cell(1, fld::kStep) + cell(2, fld::kStep) + cell(3, fld::kStep),
              QStringLiteral("25.025.025.0"));
    EXPECT_EQ(cell(4, fld::kStep), QString());
    // The bank changed: leaving the program asks to save it.
    EXPECT_EQ(state().datachanged, 1);
    // The same pick again changes nothing, and the Dummy bank is never saved.
    state().datachanged = 0;
    // Picking the value the cells already hold writes no change.
    emit w->combostep->activated(i);
    EXPECT_EQ(state().datachanged, 0);

    const int tone = col_of(fld::kPlDpl);
    drag(1, tone, 2, tone);
    w->ctc->setCurrentIndex(2);
    emit w->ctc->activated(2);
    // Tone entry 2 and delay entry 1 are written into both selected rows; row 2 is checked as the
    // far end of each selection.
    EXPECT_EQ(cell(2, fld::kPlDpl), QStringLiteral("71.9"));
    const int delay = col_of(fld::kDelay);
    drag(1, delay, 2, delay);
    w->offsetcombo->setCurrentIndex(1);
    emit w->offsetcombo->activated(1);
    EXPECT_EQ(cell(2, fld::kDelay), QStringLiteral("2"));

    // On the Dummy bank the pick is written, but datachanged stays 0.
    w->tabbed1->set_tab(10);
    state().datachanged = 0;
    drag(1, step, 3, step);
    w->combostep->setCurrentIndex(i);
    emit w->combostep->activated(i);
    EXPECT_EQ(cell(2, fld::kStep), QStringLiteral("25.0"));
    EXPECT_EQ(state().datachanged, 0);
}

// The arrow keys in a list of the edit bar (step, tone, delay) pass its
// entries without writing them: the entry taken (Enter, Tab out of the list)
// is written into the selected cells once, one change that one Undo takes
// back.
TEST_F(EditBar, ListKeysWriteOnlyTheEntryTaken) {
    for (const int family : {0, 1}) {
        window.reset();
        start_model(family, family, 0);
        // The window is shown and made active so that focus and key presses reach the list.
        w->show();
        QApplication::setActiveWindow(w);
        const struct {
            const char* name;
            int field;
            ListCombo* list;
        } lists[] = {{"step", fld::kStep, w->combostep},
                     {"tone", fld::kPlDpl, w->ctc},
                     {"delay", fld::kDelay, w->offsetcombo}};
        for (const auto& l : lists) {
            const int col = col_of(l.field);
            const auto cells = [&] {
                return cell(1, l.field) + u'|' + cell(2, l.field) + u'|' + cell(3, l.field);
            };
            for (const bool tab : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(state().model.name(), QLatin1String(l.name),
                                      QLatin1String(tab ? "Tab" : "Enter"))
                                 .toStdString());
                drag(1, col, 3, col);
                ASSERT_TRUE(l.list->isVisible());
                const QString before = cells();
                state().datachanged = 0;
                l.list->setFocus(Qt::TabFocusReason);
                const int first = l.list->list_index();
                // Down is used if two steps down stay inside the list, Up otherwise. For example,
                // with 5 entries at index 3, 3 + 2 = 5 is not below 5, so Up is used.
                const int arrow = first + 2 < l.list->list_count() ? Qt::Key_Down : Qt::Key_Up;
                for (int k = 0; k < 2; ++k) press(l.list, arrow);
                EXPECT_NE(l.list->list_index(), first);
                EXPECT_EQ(cells(), before);
                EXPECT_EQ(state().datachanged, 0);
                const QString taken = l.list->currentText();
                if (tab) {
                    press(l.list, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                    // Tab must move the focus out of the list; that is what takes the entry.
                    EXPECT_NE(QApplication::focusWidget(), l.list);
                } else {
                    enter(l.list);
                }
                EXPECT_EQ(cells(), taken + u'|' + taken + u'|' + taken);
                EXPECT_EQ(state().datachanged, 1);
                // One Undo brings back all three cells, so the taken entry was written as a single
                // change.
                w->action(QStringLiteral("tabundo"))->trigger();
                EXPECT_EQ(cells(), before);
            }
        }
    }
}

TEST_F(EditBar, DragOverSeveralColumnsHidesTheEditor) {
    start_model(0, 0, 0);
    const int mode = col_of(fld::kMode);
    // A press in the mode column alone shows the value buttons.
    mouse(QEvent::MouseButtonPress, 3, mode, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(w->frame3d3->isHidden());
    // Once the drag covers two columns, neither frame shows; going back to one column shows the
    // buttons again.
    mouse(QEvent::MouseMove, 3, mode + 1, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(w->frame3d2->isHidden());
    EXPECT_TRUE(w->frame3d3->isHidden());
    mouse(QEvent::MouseMove, 3, mode, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(w->frame3d3->isHidden());
    mouse(QEvent::MouseMove, 4, mode - 1, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(w->frame3d3->isHidden());
    // The release closes the drag that the press started.
    mouse(QEvent::MouseButtonRelease, 4, mode - 1, Qt::LeftButton, Qt::NoButton);
}

TEST_F(EditBar, NothingChangesWhileTheWindowLoads) {
    start_model(0, 0, 0);
    click(3, 1);
    // While loading is set, setup_editbar leaves the bar as the frequency click left it. The text
    // box stays shown, and no buttons appear for the mode column.
    state().loading = 1;
    select(3, col_of(fld::kMode));
    ed().setup_editbar();
    EXPECT_FALSE(w->Text1->isHidden());
    EXPECT_TRUE(w->frame3d3->isHidden());
    state().loading = 0;
}

// ---- column help

TEST_F(EditBar, ColumnHelpAndChannelsOfTheSelection) {
    start_model(1, 0, 0);
    w->tabbed1->set_tab(2);
    click(7, 2);
    EXPECT_EQ(w->StatusBar1->panel_text(5), QStringLiteral("207"));
    EXPECT_EQ(w->StatusBar1->panel_text(6), QStringLiteral("207"));
    EXPECT_EQ(w->StatusBar1->panel_text(1), column_help_text(fld::kTag));
    EXPECT_TRUE(w->StatusBar1->panel_text(1).endsWith(u' '));
    click(3, col_of(fld::kRecord));
    EXPECT_EQ(w->StatusBar1->panel_text(1), column_help_text(fld::kRecord));

    w->tabbed1->set_tab(0);
    const int mode = col_of(fld::kMode);
    drag(5, mode, 9, mode);
    EXPECT_EQ(w->StatusBar1->panel_text(5), QStringLiteral("5"));
    EXPECT_EQ(w->StatusBar1->panel_text(6), QStringLiteral("9"));
    EXPECT_EQ(w->StatusBar1->panel_text(1), column_help_text(fld::kMode));
    drag(9, mode, 5, mode);
    EXPECT_EQ(w->StatusBar1->panel_text(5), QStringLiteral("9"));
    EXPECT_EQ(w->StatusBar1->panel_text(6), QStringLiteral("5"));

    w->tabbed1->set_tab(10);
    drag(1, 1, 3, 1);
    EXPECT_EQ(w->StatusBar1->panel_text(5), QStringLiteral("1001"));
    EXPECT_EQ(w->StatusBar1->panel_text(6), QStringLiteral("1003"));
    EXPECT_EQ(w->StatusBar1->panel_text(1), column_help_text(fld::kFreq));
}

}  // namespace
}  // namespace kyv

namespace kyv {
namespace {

// This fixture adds nothing to EditorWindowTest.
class EditBarRedraw : public test::EditorWindowTest {};

// The edit bar shows the cursor cell's value after every redraw of the bank,
// also where the cursor stays on its cell: a sort, an Undo, the check that
// Check Data In Table runs.
TEST_F(EditBarRedraw, FollowsEveryRedraw) {
    start_model(0, 0, 0);
    State& s = state();
    const char* const freqs[] = {"0162.5500", "0146.5200", "0155.1000"};
    for (int slot = 1; slot <= 3; ++slot) {
        // Each of the three slots is filled with "0" before its frequency is set, so the other
        // fields hold a plain value.
        s.memdata[0][slot].fill(QStringLiteral("0"));
        s.memdata[0][slot][fld::kFreq] = QLatin1String(freqs[slot - 1]);
    }
    // show_bank redraws the bank, which the box must follow.
    hooks().show_bank();
    select(1, col_of(fld::kFreq));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0162.5500"));
    w->action(QStringLiteral("sort_allb"))->trigger();
    // The sort keeps the cursor on row 1, column 1, yet the box must show the new first frequency,
    // the lowest of the three.
    EXPECT_EQ(sel(), QStringLiteral("1,1-1,1"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0146.5200"));
    w->action(QStringLiteral("tabundo"))->trigger();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0162.5500"));
    // The check gives the stored text its form; the box shows it.
    s.memdata[0][1][fld::kFreq] = QStringLiteral("1400");
    hooks().show_bank();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1400.0000"));
    // The message is expected before the action runs, since the check shows it while it rewrites
    // the stored text.
    ui_.expect_message(QStringLiteral("Channel 1, Freq. (MHz): \"1400\" became \"1300.0000\""));
    w->action(QStringLiteral("checktab"))->trigger();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1300.0000"));
}

}  // namespace
}  // namespace kyv
