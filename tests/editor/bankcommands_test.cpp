// The line, table, clipboard, fill and shift commands and Undo run from the
// main window's menus, toolbars, pop-up and keys on the real grid, the
// scripted UI answering their questions; then the bank switch and the
// grid's mouse.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "app/commands.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "link/transferengine.h"
#include "memory/memfile.h"
#include "support/fake_serial_port.h"

namespace kyv {
namespace {

class BankCommands : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(0, 0, 0);
        load_fixture();
    }

    // Bank 1 holds five lines, line 3 empty; line 4 repeats line 1's
    // frequency, line 5 is locked out; each used line has a comment.
    void load_fixture() {
        State& s = state();
        for (int slot = 0; slot <= 100; ++slot) {
            auto& ch = s.memdata[0][slot];
            ch.fill(QStringLiteral(" "));
            ch[fld::kFreq] = QStringLiteral("Empty");
            s.memcomment[0][slot] = QStringLiteral(" ");
        }
        const struct {
            int slot;
            const char* freq;
            const char* tag;
            const char* lockout;
        } lines[] = {
            {1, "0155.2500", "POLICE", "0"},
            {2, "0460.1250", "FIRE", "0"},
            {4, "0155.2500", "DUP", "0"},
            {5, "0121.5000", "AIR", "1"},
        };
        for (const auto& l : lines) {
            auto& ch = s.memdata[0][l.slot];
            ch.fill(QStringLiteral("0"));
            ch[fld::kChanNo] = QString::number(l.slot);
            ch[fld::kFreq] = QString::fromLatin1(l.freq);
            ch[fld::kTag] = QString::fromLatin1(l.tag);
            ch[fld::kLockout] = QString::fromLatin1(l.lockout);
            s.memcomment[0][l.slot] = QStringLiteral("c%1").arg(l.slot);
        }
        show_bank(grid());
        s.datachanged = 0;
    }

    QAction* item(const char* name) { return w->action(QString::fromLatin1(name)); }
    // The main window's toolbar click (the editor fixture's click() is the
    // grid's mouse).
    void button(int toolbar, int number) { MainWindowTest::click(toolbar, number); }
    static QString freq(int slot, int bank = 0) { return state().memdata[bank][slot][fld::kFreq]; }
    static QString tag(int slot, int bank = 0) { return state().memdata[bank][slot][fld::kTag]; }
    static QString note(int slot) { return state().memcomment[0][slot]; }
    // The tags of bank 1's lines 1..n from the table, "-" for an empty line.
    static QStringList tags(int n) {
        QStringList out;
        for (int slot = 1; slot <= n; ++slot)
            out << (val(freq(slot)) == 0 ? QStringLiteral("-") : tag(slot));
        return out;
    }
    // The grid's data cells of a row joined by TAB.
    QString row_text(int row) {
        QStringList cells;
        for (int c = 1; c <= state().grid_cols; ++c) cells << grid().text_matrix(row, c);
        return cells.join(u'\t');
    }
    // The last data column of the family shown.
    static int last_column() { return state().grid_cols; }
    bool undo_enabled() { return item("tabundo")->isEnabled(); }
    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    const test::Prompt& last_prompt() const { return ui_.prompts.back(); }
    void expect_question(const char* text) {
        EXPECT_EQ(last_prompt().text, QString::fromLatin1(text));
        EXPECT_EQ(last_prompt().title, QStringLiteral(" "));
        EXPECT_EQ(last_prompt().buttons, Buttons::YesNo);
        EXPECT_EQ(last_prompt().icon, Icon::Question);
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
};

// ---------------------------------------------------------------- line commands

TEST_F(BankCommands, ClearSelectedLinesAskNoThenYesThenUndo) {
    EXPECT_FALSE(undo_enabled());
    select(1, 2, 2, 2);
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::No);
    choose("memtab_delline");
    expect_question("Are you sure?");
    EXPECT_EQ(tags(2), QStringList({"POLICE", "FIRE"}));
    EXPECT_EQ(state().undo_available[0], 0);  // asked before the copy

    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::Yes);
    button(1, 15);
    EXPECT_EQ(freq(1), QString());
    EXPECT_EQ(tag(2), QString());
    EXPECT_EQ(note(1), QStringLiteral("c1"));
    EXPECT_EQ(cell(1, fld::kTag), QString());
    EXPECT_EQ(sel(), QStringLiteral("2,2-2,2"));
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_TRUE(undo_enabled());
    EXPECT_TRUE(w->toolbar_button(1, 6)->isEnabled());

    undo();
    EXPECT_EQ(tags(2), QStringList({"POLICE", "FIRE"}));
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("FIRE"));
    // The menu item waits for a new copy; the toolbar's Undo puts the same
    // copy back once more.
    EXPECT_FALSE(undo_enabled());
    EXPECT_TRUE(w->toolbar_button(1, 6)->isEnabled());
    set_cell(1, fld::kTag, QStringLiteral("TYPED"));
    undo();  // the disabled item's key does nothing
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("TYPED"));
    button(1, 6);
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("POLICE"));
    EXPECT_EQ(tags(2), QStringList({"POLICE", "FIRE"}));
    EXPECT_TRUE(w->toolbar_button(1, 6)->isEnabled());
    // A new copy makes the menu item available again.
    select(1, 2);
    choose("center_tags");
    EXPECT_TRUE(undo_enabled());
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(BankCommands, ExpertSkipsAreYouSureButNotClearCurrentBank) {
    cfg().expert = 1;
    select(1, 1, 2, 1);
    choose("memtab_shiftup");  // Remove Selected Lines
    EXPECT_EQ(tags(4), QStringList({"-", "DUP", "AIR", "-"}));
    EXPECT_EQ(ui_.prompts.size(), 1u);  // the splash only
    select(1, 1);
    choose("tab_delete");
    EXPECT_EQ(cell(1, fld::kFreq), QString());
    ui_.expect_message(QStringLiteral("This will clear the current bank."), Answer::No);
    choose("menucreate");
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(BankCommands, InsertEmptyLineWarnsForAnyChannelPushedOut) {
    State& s = state();
    s.memdata[0][99][fld::kFreq] = QStringLiteral("0151.0000");
    s.memdata[0][99][fld::kTag] = QStringLiteral("NINETYNINE");
    show_bank(grid());
    // Three lines push out 98..100; 99 holds data though 100 does not.
    select(2, 1, 4, 1);
    ui_.expect_message(QStringLiteral("Channel 99 contains data."), Answer::No);
    choose("memtab_inslin");
    EXPECT_EQ(last_prompt().text,
              QStringLiteral("Channel 99 contains data.\r\nThis data will be lost.\r\nContinue?"));
    EXPECT_EQ(last_prompt().title, QStringLiteral("Warning"));
    EXPECT_EQ(last_prompt().icon, Icon::Critical);
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));
    EXPECT_EQ(s.undo_available[0], 0);  // No changed nothing: no undo copy
    EXPECT_EQ(s.datachanged, 0);

    ui_.expect_message(QStringLiteral("Channel 99 contains data."), Answer::Yes);
    button(1, 16);
    EXPECT_EQ(tags(8), QStringList({"POLICE", "-", "-", "-", "FIRE", "-", "DUP", "AIR"}));
    EXPECT_EQ(note(5), QStringLiteral("c2"));
    EXPECT_EQ(note(2), QStringLiteral(" "));
    EXPECT_EQ(val(freq(99)), 0);
    EXPECT_EQ(sel(), QStringLiteral("2,1-4,1"));
    EXPECT_EQ(cell(5, fld::kTag), QStringLiteral("FIRE"));
    EXPECT_EQ(s.datachanged, 1);

    undo();
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));
    EXPECT_EQ(tag(99), QStringLiteral("NINETYNINE"));
    EXPECT_EQ(note(2), QStringLiteral("c2"));

    // One line: channel 99 moves to 100, nothing is lost, nothing asked.
    select(1, 1);
    w->action(QStringLiteral("popinster"))->trigger();
    EXPECT_EQ(tag(100), QStringLiteral("NINETYNINE"));
    EXPECT_TRUE(ui_.script_done());

    // The Dummy bank is never saved: nothing counts as changed.
    w->tabbed1->set_tab(10);
    s.datachanged = 0;
    choose("memtab_inslin");
    EXPECT_EQ(s.datachanged, 0);
}

TEST_F(BankCommands, RemoveSelectedAndAllEmptyLines) {
    select(1, 2, 2, 3);
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::No);
    button(1, 18);
    EXPECT_EQ(tags(2), QStringList({"POLICE", "FIRE"}));
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::Yes);
    w->action(QStringLiteral("popshift"))->trigger();
    EXPECT_EQ(tags(4), QStringList({"-", "DUP", "AIR", "-"}));
    EXPECT_EQ(note(2), QStringLiteral("c4"));
    EXPECT_EQ(freq(100), QStringLiteral("Empty"));
    EXPECT_EQ(sel(), QStringLiteral("1,2-2,3"));
    undo();
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));

    select(7, 4);
    choose("memtab_remlines");
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "DUP", "AIR", "-"}));
    EXPECT_EQ(note(3), QStringLiteral("c4"));
    EXPECT_EQ(cell(4, fld::kTag), QStringLiteral("AIR"));
    EXPECT_EQ(sel(), QStringLiteral("7,4-7,4"));
    EXPECT_FALSE(w->prstatus->isVisible());
    EXPECT_EQ(state().datachanged, 1);
    button(1, 6);  // Undo from the toolbar
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(BankCommands, DeleteBlanksTheSelectedCells) {
    select(1, 1, 2, 2);
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::No);
    button(2, 12);
    expect_question("Are you sure?");
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("FIRE"));
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::Yes);
    w->action(QStringLiteral("pop_delete"))->trigger();
    for (int r : {1, 2}) {
        EXPECT_EQ(cell(r, fld::kFreq), QString());
        EXPECT_EQ(cell(r, fld::kTag), QString());
    }
    EXPECT_NE(cell(1, fld::kMode), QString());
    EXPECT_EQ(tag(2), QString());  // the table has what the grid shows
    EXPECT_EQ(state().datachanged, 1);
    undo();
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("FIRE"));
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(BankCommands, ClearCurrentBankKeepsTheSearchRangesAndUndoBringsCommentsBack) {
    State& s = state();
    s.sd_table[0][0] = QStringLiteral("0025.0000");
    s.memdata[2][1][fld::kFreq] = QStringLiteral("0151.0000");
    select(4, 3, 6, 5);
    ui_.expect_message(QStringLiteral("This will clear the current bank."), Answer::No);
    choose("menucreate");
    expect_question("This will clear the current bank.\r\nAre you sure?");
    EXPECT_EQ(tags(1), QStringList({"POLICE"}));

    ui_.expect_message(QStringLiteral("This will clear the current bank."), Answer::Yes);
    choose("menucreate");
    EXPECT_EQ(cell(1, fld::kFreq), QString());
    EXPECT_EQ(cell(5, fld::kMode), QString());
    EXPECT_EQ(freq(1), QStringLiteral("Empty"));
    EXPECT_EQ(tag(1), QStringLiteral(" "));
    EXPECT_EQ(note(1), QStringLiteral(" "));
    EXPECT_EQ(s.sd_table[0][0], QStringLiteral("0025.0000"));
    EXPECT_EQ(sel(), QStringLiteral("1,1-1,1"));
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(w->StatusBar1->panel_text(2), QStringLiteral("----3---------------- "));

    undo();
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));
    EXPECT_EQ(note(1), QStringLiteral("c1"));
    EXPECT_EQ(note(5), QStringLiteral("c5"));
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(BankCommands, UndoFollowsTheBankShown) {
    select(1, 1);
    choose("center_tags");
    EXPECT_TRUE(undo_enabled());
    // Leaving bank 1 refreshes its copy; bank 2 has none yet.
    w->tabbed1->set_tab(1);
    EXPECT_FALSE(undo_enabled());
    EXPECT_FALSE(w->toolbar_button(1, 6)->isEnabled());
    w->tabbed1->set_tab(0);
    EXPECT_TRUE(undo_enabled());
    EXPECT_TRUE(w->toolbar_button(1, 6)->isEnabled());
}

// Edits, a command that keeps a copy, more edits, then a read from the
// scanner: Undo brings back each bank the read changed as it stood just
// before the read (the edits after the copy included), not the older copy.
TEST_F(BankCommands, UndoAfterAReadBringsBackTheBankAsItStoodBeforeTheRead) {
    test::FakePortFactory ports;
    State& s = state();
    // The data fields of a bank's channels and their comments: what Undo puts
    // back.
    const auto channels = [&s](int bank) {
        QStringList out;
        for (int slot = 1; slot <= 100; ++slot) {
            for (int f = fld::kFreq; f <= fld::kStep; ++f) out << s.memdata[bank][slot][f];
            out << s.memcomment[bank][slot];
        }
        return out;
    };
    set_cell(1, fld::kTag, QStringLiteral("EDIT ONE"));
    select(1, 1);
    choose("center_tags");  // keeps a copy of bank 1
    set_cell(2, fld::kTag, QStringLiteral("EDIT TWO"));
    s.memdata[2][7][fld::kFreq] = QStringLiteral("0453.2500");
    s.memdata[2][7][fld::kTag] = QStringLiteral("BANK THREE");
    s.datachanged = 1;

    // The read empties banks 1 and 3 and fills a channel of each.
    QStringList bank1, bank3, bank5;
    ui_.expect_message(QStringLiteral("Data is not saved. Save it now?"), Answer::No);
    ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog&) {
        bank1 = channels(0);
        bank3 = channels(2);
        bank5 = channels(4);
        for (int b : {0, 2}) {
            TransferEngine::clearcurrentmem(b);
            s.memdata[b][1][fld::kFreq] = QStringLiteral("0460.5000");
            s.memdata[b][1][fld::kTag] = QStringLiteral("FROM SCANNER");
        }
        return 0;
    });
    key(Qt::Key_F5);
    ASSERT_TRUE(ui_.script_done());
    EXPECT_TRUE(bank1.join(u'|').contains(QStringLiteral("|EDIT TWO|")));
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("FROM SCANNER"));
    EXPECT_TRUE(undo_enabled());

    undo();
    EXPECT_EQ(channels(0), bank1);
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("EDIT TWO"));
    EXPECT_EQ(note(1), QStringLiteral("c1"));
    // Bank 3, changed by the read too; bank 5, which it left alone, has no
    // copy.
    w->tabbed1->set_tab(2);
    EXPECT_TRUE(undo_enabled());
    undo();
    EXPECT_EQ(channels(2), bank3);
    w->tabbed1->set_tab(4);
    EXPECT_FALSE(undo_enabled());
    EXPECT_EQ(channels(4), bank5);
}

// Opening a memory file replaces the table as a read does: Undo brings back
// the bank as it stood before the file was opened.
TEST_F(BankCommands, UndoAfterOpeningAFileBringsBackTheBankAsItStoodBefore) {
    State& s = state();
    const QString other = temp_path(QStringLiteral("other.mem"));
    {
        const auto mine = s.memdata;
        s.memdata[0][1][fld::kTag] = QStringLiteral("OTHER FILE");
        ASSERT_TRUE(write_memfile(other));
        s.memdata = mine;
    }
    select(1, 1);
    choose("center_tags");  // an older copy of bank 1
    set_cell(2, fld::kTag, QStringLiteral("TYPED"));
    s.datachanged = 1;
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    ui_.expect_file(other);
    choose("tabopen");
    ASSERT_TRUE(ui_.script_done());
    EXPECT_EQ(tag(1), QStringLiteral("OTHER FILE"));
    EXPECT_TRUE(undo_enabled());
    undo();
    EXPECT_EQ(tag(1), QStringLiteral("     POLICE"));
    EXPECT_EQ(tag(2), QStringLiteral("TYPED"));
}

// ---------------------------------------------------------------- table commands

TEST_F(BankCommands, TagCommandsThenUndo) {
    state().memdata[0][2][fld::kTag] = QStringLiteral("  FIRE  ");
    show_bank(grid());
    button(2, 13);  // Center memory tags
    EXPECT_EQ(tag(1), QStringLiteral("     POLICE"));
    EXPECT_EQ(tag(2), QStringLiteral("      FIRE"));
    EXPECT_EQ(tag(3), QString());  // the empty line's single blank
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("     POLICE"));
    EXPECT_EQ(state().datachanged, 1);
    choose("rem_space");
    EXPECT_EQ(tag(1), QStringLiteral("POLICE"));
    EXPECT_EQ(tag(2), QStringLiteral("FIRE"));
    undo();
    EXPECT_EQ(tag(1), QStringLiteral("     POLICE"));
}

TEST_F(BankCommands, RemoveDuplicatesAndClearLockouts) {
    button(2, 18);
    EXPECT_EQ(freq(1), QStringLiteral("0155.2500"));
    EXPECT_EQ(freq(4), QString());
    EXPECT_EQ(tag(4), QStringLiteral("DUP"));
    EXPECT_EQ(cell(4, fld::kFreq), QString());
    undo();
    EXPECT_EQ(freq(4), QStringLiteral("0155.2500"));

    choose("remove_pass");
    EXPECT_EQ(freq(5), QStringLiteral("Empty"));
    EXPECT_EQ(state().memdata[0][5][fld::kLockout], QStringLiteral("1"));
    EXPECT_EQ(tag(5), QStringLiteral("AIR"));
    EXPECT_EQ(freq(1), QStringLiteral("0155.2500"));
    undo();
    EXPECT_EQ(freq(5), QStringLiteral("0121.5000"));

    // Nothing to remove: the table stays, nothing counts as changed.
    state().datachanged = 0;
    choose("remove_dupli");
    choose("remove_dupli");
    EXPECT_EQ(state().datachanged, 1);
    state().datachanged = 0;
    choose("remove_dupli");
    EXPECT_EQ(state().datachanged, 0);
}

TEST_F(BankCommands, ShowBankEmptyStatus) {
    State& s = state();
    s.memdata[2][9][fld::kFreq] = QStringLiteral("0151.0000");
    s.memdata[10][1][fld::kFreq] = QStringLiteral("0152.0000");
    // A frequency typed into bank 1's empty line 3 counts: the grid is
    // committed first.
    set_cell(3, fld::kFreq, QStringLiteral("0440.0000"));
    ui_.expect_message(QStringLiteral("Bank Empty Status:"));
    choose("emptystatus");
    EXPECT_EQ(last_prompt().text, QStringLiteral("Bank Empty Status:\r\n\r\n"
                                                 "Bank 2: Empty\r\nBank 4: Empty\r\n"
                                                 "Bank 5: Empty\r\nBank 6: Empty\r\n"
                                                 "Bank 7: Empty\r\nBank 8: Empty\r\n"
                                                 "Bank 9: Empty\r\nBank 10: Empty\r\n"));
    EXPECT_EQ(last_prompt().buttons, Buttons::Ok);
    EXPECT_EQ(w->StatusBar1->panel_text(2), QStringLiteral("1---3----------------D"));
    EXPECT_EQ(freq(3), QStringLiteral("0440.0000"));
}

TEST_F(BankCommands, SortThenUndoPutsEveryCommentBackOnItsChannel) {
    State& s = state();
    select(4, 2);  // one row: the whole bank
    button(2, 15);
    EXPECT_EQ(s.sort_from, 1);
    EXPECT_EQ(s.sort_to, 100);
    EXPECT_EQ(tags(5), QStringList({"AIR", "POLICE", "DUP", "FIRE", "-"}));
    EXPECT_EQ(note(1), QStringLiteral("c5"));
    EXPECT_EQ(note(2), QStringLiteral("c1"));
    EXPECT_EQ(note(3), QStringLiteral("c4"));
    EXPECT_EQ(note(4), QStringLiteral("c2"));
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("AIR"));
    EXPECT_EQ(sel(), QStringLiteral("4,2-4,2"));
    EXPECT_FALSE(ui_.busy);
    EXPECT_EQ(s.datachanged, 1);

    undo();
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));
    for (int slot : {1, 2, 4, 5}) EXPECT_EQ(note(slot), QStringLiteral("c%1").arg(slot));
    EXPECT_EQ(note(3), QStringLiteral(" "));

    // Descending over lines 1..4 only.
    select(1, 1, 4, 1);
    choose("sort_rangedown");
    EXPECT_EQ(s.sort_from, 1);
    EXPECT_EQ(s.sort_to, 4);
    EXPECT_EQ(tags(5), QStringList({"FIRE", "POLICE", "DUP", "-", "AIR"}));
    EXPECT_EQ(note(1), QStringLiteral("c2"));
    undo();
    EXPECT_EQ(tags(5), QStringList({"POLICE", "FIRE", "-", "DUP", "AIR"}));
    EXPECT_EQ(note(2), QStringLiteral("c2"));
}

TEST_F(BankCommands, SortOfAnEdacsBankAsksFirst) {
    State& s = state();
    s.trunk_type[0] = QStringLiteral("6");
    s.cfg.quiet_edacs_narrow_sort = 1;
    set_cell(2, fld::kTrunk, QStringLiteral("On"));
    ui_.expect_message(QStringLiteral("This bank contains an EDACS trunk system!"), Answer::No);
    choose("sort_allb");
    EXPECT_EQ(last_prompt().text, QStringLiteral("WARNING:\r\nThis bank contains an EDACS trunk "
                                                 "system!\r\nSorting this bank can cause "
                                                 "problems.\r\nDo you want to sort this bank "
                                                 "anyway?"));
    EXPECT_EQ(last_prompt().icon, Icon::Critical);
    EXPECT_EQ(last_prompt().buttons, Buttons::YesNo);
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(tags(2), QStringList({"POLICE", "FIRE"}));
    EXPECT_EQ(s.memdata[0][2][fld::kTrunk], QStringLiteral("1"));  // committed
    EXPECT_EQ(s.undo_available[0], 0);  // not sorted: no undo copy

    ui_.expect_message(QStringLiteral("This bank contains an EDACS trunk system!"), Answer::Yes);
    choose("sort_allb");
    EXPECT_EQ(tags(2), QStringList({"AIR", "POLICE"}));

    // Edacs Narrow with quiet_edacs_narrow_sort 1 sorts without a word.
    s.trunk_type[0] = QStringLiteral("7");
    button(2, 16);
    EXPECT_EQ(tags(2), QStringList({"FIRE", "POLICE"}));
    EXPECT_TRUE(ui_.script_done());
}

// ---------------------------------------------------------------- clipboard

TEST_F(BankCommands, CopyLineOfAFamilyZeroLine) {
    clipboard()->setText(QStringLiteral("before"));
    select(1, 3);
    choose("copy_line");
    const QString text = clipboard()->text();
    // A cell of each data column, a tab between two.
    EXPECT_EQ(text.count(u'\t'), last_column() - 1);
    EXPECT_EQ(text.split(u'\t').size(), last_column());
    EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n'));
    EXPECT_TRUE(text.startsWith(QStringLiteral("0155.2500\tPOLICE\t")));
    EXPECT_EQ(text, row_text(1));
    EXPECT_EQ(sel(), QStringLiteral("1,1-1,%1").arg(last_column()));
    // Copying changes nothing: no undo copy.
    EXPECT_EQ(state().undo_available[0], 0);

    // Two lines: joined by CR LF, none after the last.
    select(1, 5, 2, 5);
    w->toolbar_button(2, 9)->trigger();
    EXPECT_EQ(clipboard()->text(), row_text(1) + QStringLiteral("\r\n") + row_text(2));

    // Onto another line, all data columns included.
    select(8, 6);
    w->action(QStringLiteral("poppasteline"))->trigger();
    EXPECT_EQ(row_text(8), row_text(1));
    EXPECT_EQ(row_text(9), row_text(2));
    EXPECT_EQ(sel(), QStringLiteral("8,1-9,%1").arg(last_column()));
    undo();
    EXPECT_EQ(cell(8, fld::kTag), QString());
}

TEST_F(BankCommands, PasteASpreadsheetBlockAndAtTheEndOfTheBank) {
    State& s = state();
    set_cell(12, fld::kTag, QStringLiteral("KEEP"));
    clipboard()->setText(QStringLiteral("146.52\tSHEET A\r\n147\tSHEET B\r\n"));
    select(10, 1, 20, 4);
    choose("tab_paste");
    EXPECT_EQ(sel(), QStringLiteral("10,1-11,2"));
    // A frequency in the table's form at once.
    EXPECT_EQ(cell(10, fld::kFreq), QStringLiteral("0146.5200"));
    EXPECT_EQ(cell(11, fld::kTag), QStringLiteral("SHEET B"));
    EXPECT_EQ(cell(12, fld::kTag), QStringLiteral("KEEP"));
    EXPECT_EQ(s.datachanged, 1);
    // The undo copy holds the lines as they were stored before the paste.
    EXPECT_EQ(s.undo_bank[0][12][fld::kTag], QStringLiteral("KEEP"));
    EXPECT_EQ(s.undo_bank[0][10][fld::kFreq], QStringLiteral("Empty"));

    // Five lines from line 98 keep three.
    clipboard()->setText(QStringLiteral("L1\r\nL2\r\nL3\r\nL4\r\nL5"));
    select(98, 2);
    button(1, 10);
    EXPECT_EQ(sel(), QStringLiteral("98,2-100,2"));
    EXPECT_EQ(cell(98, fld::kTag), QStringLiteral("L1"));
    EXPECT_EQ(cell(100, fld::kTag), QStringLiteral("L3"));

    // A block whose lines end with a bare LF, as other programs on this
    // system copy it: one line each, cells not run together.
    clipboard()->setText(QStringLiteral("150\tLF A\n151\tLF B\n"));
    select(60, 1);
    choose("tab_paste");
    EXPECT_EQ(sel(), QStringLiteral("60,1-61,2"));
    EXPECT_EQ(cell(60, fld::kTag), QStringLiteral("LF A"));
    EXPECT_EQ(cell(61, fld::kFreq), QStringLiteral("0151.0000"));
    EXPECT_EQ(cell(61, fld::kTag), QStringLiteral("LF B"));

    // More fields than columns right of the cursor: at the last column, a
    // text its cells take (the one shown above) and one more.
    const int last = last_column();
    const QString shown = grid().text_matrix(1, last);
    ASSERT_FALSE(shown.isEmpty());
    clipboard()->setText(shown + QStringLiteral("\tSURPLUS"));
    select(30, last);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sel(), QStringLiteral("30,%1-30,%1").arg(last));
    EXPECT_EQ(grid().text_matrix(30, last), shown);
    EXPECT_EQ(grid().text_matrix(31, last), QString());
    // A tag with accented letters is refused, with a beep and its message;
    // the cell keeps its tag.
    clipboard()->setText(QStringLiteral("Caf\u00e9 \u00e0 la carte"));
    select(30, 2);
    const QString tag = grid().text_matrix(30, 2);
    const int beeps = ui_.beeps;
    ui_.expect_message(QStringLiteral("Channel 30, Tag: \"Caf\u00e9 \u00e0 la carte\""));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(grid().text_matrix(30, 2), tag);
    EXPECT_EQ(ui_.beeps, beeps + 1);

    // Lines of three and one field: two columns wide, the third dropped.
    clipboard()->setText(QStringLiteral("A\tOn\tC\r\nD"));
    grid().set_text_matrix(40, 4, QStringLiteral("Inf."));
    grid().set_text_matrix(41, 3, QStringLiteral("Off"));
    select(40, 2);
    choose("tab_paste");
    EXPECT_EQ(sel(), QStringLiteral("40,2-41,3"));
    EXPECT_EQ(grid().text_matrix(40, 3), QStringLiteral("On"));
    EXPECT_EQ(grid().text_matrix(40, 4), QStringLiteral("Inf."));
    EXPECT_EQ(grid().text_matrix(41, 2), QStringLiteral("D"));
    EXPECT_EQ(grid().text_matrix(41, 3), QStringLiteral("Off"));  // no field for it

    // An empty clipboard changes no cell, yet marks the table changed and
    // collapses the selection.
    clipboard()->clear();
    s.datachanged = 0;
    select(50, 2, 55, 4);
    choose("paste_line");
    EXPECT_EQ(sel(), QStringLiteral("50,1-50,1"));
    EXPECT_EQ(s.datachanged, 1);
}

TEST_F(BankCommands, CutAndCopyOfAnEmptyCell) {
    State& s = state();
    select(1, 1, 1, 2);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("0155.2500\tPOLICE"));
    EXPECT_EQ(cell(1, fld::kFreq), QString());
    EXPECT_EQ(cell(1, fld::kTag), QString());
    EXPECT_EQ(s.datachanged, 1);
    undo();
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("POLICE"));

    // One empty cell: the clipboard keeps what it had; Cut blanks nothing.
    set_cell(3, fld::kTag, QString());
    select(3, 2);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("0155.2500\tPOLICE"));
    s.datachanged = 0;
    choose("tab_cut");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("0155.2500\tPOLICE"));
    EXPECT_EQ(s.datachanged, 0);
    // Cut Line(s) from the second toolbar.
    select(2, 4);
    button(2, 8);
    EXPECT_EQ(clipboard()->text(), row_text(1).replace(QStringLiteral("0155.2500\tPOLICE"),
                                                       QStringLiteral("0460.1250\tFIRE")));
    EXPECT_EQ(row_text(2), QString(last_column() - 1, u'\t'));
}

TEST_F(BankCommands, SelectAllAndSelectLines) {
    select(5, 3, 7, 4);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sel(), QStringLiteral("1,1-100,%1").arg(last_column()));
    // Select All takes no undo copy.
    EXPECT_EQ(state().undo_available[0], 0);
}

// ---------------------------------------------------------------- fill and shift

TEST_F(BankCommands, FillDownAndFillSeries) {
    set_cell(5, fld::kTrunk, QStringLiteral("On"));
    set_cell(5, fld::kDelay, QStringLiteral("2"));
    select(5, 3, 9, 4);
    choose("menu_fd");
    for (int r = 6; r <= 9; ++r) {
        EXPECT_EQ(cell(r, fld::kTrunk), QStringLiteral("On")) << r;
        EXPECT_EQ(cell(r, fld::kDelay), QStringLiteral("2")) << r;
    }
    EXPECT_NE(cell(10, fld::kTrunk), QStringLiteral("On"));
    EXPECT_EQ(state().datachanged, 1);
    // Fill Down is a change of its own: Ctrl+Z takes back just that.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(6, fld::kTrunk), cell(10, fld::kTrunk));
    EXPECT_EQ(cell(5, fld::kTrunk), QStringLiteral("On"));
    // Upwards nothing.
    set_cell(20, fld::kTag, QStringLiteral("UP"));
    select(20, 2, 18, 2);
    w->action(QStringLiteral("popfill"))->trigger();
    EXPECT_EQ(cell(18, fld::kTag), QString());

    set_cell(1, fld::kTag, QStringLiteral("TAG 009"));
    click(1, 2);
    EXPECT_TRUE(item("menu_fs")->isEnabled());
    select(1, 2, 4, 2);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("TAG 10"));
    EXPECT_EQ(cell(3, fld::kTag), QStringLiteral("TAG 11"));
    EXPECT_EQ(cell(4, fld::kTag), QStringLiteral("TAG 12"));
    EXPECT_EQ(sel(), QStringLiteral("4,2-4,2"));

    // In another column, or over two columns, from the toolbar: nothing.
    click(7, 1);
    EXPECT_FALSE(item("menu_fs")->isEnabled());
    select(7, 1, 9, 1);
    button(1, 22);
    select(1, 2, 3, 3);
    button(1, 22);
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("TAG 10"));
    EXPECT_EQ(cell(8, fld::kFreq), QString());
}

TEST_F(BankCommands, ShiftingAtChannelsOneAndHundred) {
    set_cell(100, fld::kTag, QStringLiteral("HUNDRED"));
    select(1, 3);
    choose("edit_shiftdown");
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("POLICE"));
    choose("edit_shiftup");
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("POLICE"));
    EXPECT_EQ(cell(1, fld::kTag), QStringLiteral("FIRE"));
    EXPECT_EQ(sel(), QStringLiteral("2,1-2,1"));
    EXPECT_EQ(state().datachanged, 1);

    select(100, 2);
    w->action(QStringLiteral("pop_shiftup"))->trigger();
    EXPECT_EQ(ui_.beeps, 2);
    EXPECT_EQ(cell(100, fld::kTag), QStringLiteral("HUNDRED"));
    w->action(QStringLiteral("pop_shiftdown"))->trigger();
    EXPECT_EQ(cell(99, fld::kTag), QStringLiteral("HUNDRED"));
    EXPECT_EQ(sel(), QStringLiteral("99,1-99,1"));
    // The comment stays with its slot: a shift moves what the grid shows.
    EXPECT_EQ(note(1), QStringLiteral("c1"));
}

// ---------------------------------------------------------------- bank switch and mouse

TEST_F(BankCommands, BankSwitchCommitsTheBankLeftAndResetsTheEditBar) {
    State& s = state();
    s.memdata[2][1][fld::kFreq] = QStringLiteral("0453.2500");
    set_cell(3, fld::kFreq, QStringLiteral("0440.0000"));
    click(2, col_of(fld::kMode));
    EXPECT_FALSE(w->frame3d3->isHidden());

    w->tabbed1->set_tab(2);
    EXPECT_EQ(freq(3), QStringLiteral("0440.0000"));
    // Looking at another bank is no change: no undo copy.
    EXPECT_EQ(s.undo_available[0], 0);
    EXPECT_FALSE(w->frame3d2->isHidden());
    EXPECT_TRUE(w->frame3d3->isHidden());
    EXPECT_FALSE(w->Text1->isHidden());
    EXPECT_TRUE(w->combostep->isHidden());
    EXPECT_TRUE(w->Label1->isHidden());
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0453.2500"));
    EXPECT_EQ(w->Text1->maxLength(), 10);
    EXPECT_EQ(w->StatusBar1->panel_text(1), column_help_text(fld::kFreq));

    // A bank whose channel 1 has no frequency: the box is empty.
    w->action(QStringLiteral("bk0(10)"))->trigger();
    EXPECT_EQ(w->Text1->text(), QString());
    EXPECT_EQ(sel(), QStringLiteral("1,1-1,1"));
    const QString notice = QStringLiteral(
        "Data in dummy bank is for temporary storage only! Data is not saved nor send to "
        "scanner.");
    EXPECT_EQ(w->Label4->caption(), notice);
    EXPECT_EQ(w->StatusBar1->panel_text(1), notice);
    EXPECT_EQ(w->StatusBar1->panel_text(3), QStringLiteral("Dummy Bank"));

    w->tabbed1->set_tab(0);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("0440.0000"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0155.2500"));
}

TEST_F(BankCommands, RightClickOpensThePopupAndLeavesTheSelection) {
    select(3, 2, 4, 2);
    mouse(QEvent::MouseButtonPress, 7, 5, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(w->tabpop->isVisible());
    EXPECT_EQ(sel(), QStringLiteral("3,2-4,2"));
    w->tabpop->close();
}

TEST_F(BankCommands, BankTagsCancelledStillRenameTheTabs) {
    test::FakePortFactory ports;  // the window holds a port while it shows
    state().bank_tags[2] = QStringLiteral(" ");
    ui_.expect_modal(QStringLiteral("banknamen"), [](QDialog&) { return 0; });
    choose("tbtags");
    EXPECT_EQ(w->tabbed1->tab_caption(2), QStringLiteral("3:  "));
    EXPECT_EQ(item("bk0(2)")->text(), QString());
    EXPECT_EQ(w->tabbed1->tab_caption(10), QStringLiteral("D: Dummy"));
}

}  // namespace
}  // namespace kyv
