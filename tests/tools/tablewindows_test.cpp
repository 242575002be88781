// The small table windows of the memory tools: bank tags, find, replace,
// default channel data and active banks.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "link/protocol.h"
#include "memory/settings.h"
#include "tools/actbank.h"
#include "tools/banktags.h"
#include "tools/defdata.h"
#include "tools/find.h"
#include "tools/tools_fixture.h"
#include "tools/vervang.h"

namespace kyv {
namespace {

// Sends one KeyPress per character, with key code 0 and the character as the event text and no
// KeyRelease. The box's reaction to that text is what gets filtered, so each character tests the
// input check on its own.
void type_into_table(QWidget* w, const QString& chars) {
    for (QChar c : chars) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}
// A Return key press carrying "\r" as text. The tag boxes must not take it as a character, and in
// Find it restarts the search from the first hit.
void press_enter(QWidget* w) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &e);
}

// Builds on ToolsTest and puts all twelve bank tags back to their defaults before each test.
// Windows that show or commit tags then start from known text, such as "Bank: 6" in box 5.
class TableWindowsTest : public test::ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        const auto tags = default_bank_tags();
        // Indexes 0..11 inclusive: ten memory banks, then Dummy at 10 and Search at 11, as
        // BankTagDefaultsAndCancel checks against default_bank_tags().
        for (int i = 0; i <= 11; ++i) state().bank_tags[i] = tags[i];
    }
    // Reads the tag field of one memory slot. The tests address a slot as bank index and slot,
    // while Find reports channel bank*100+slot, so memdata[3][20] is channel 320.
    static QString tag(int bank, int slot) { return state().memdata[bank][slot][fld::kTag]; }
};

// ---------------------------------------------------------------- bank tags

TEST_F(TableWindowsTest, BankTagButtons) {
    State& s = state();
    BankNamen d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Setup Bank Tags"));
    EXPECT_EQ(d.Label1[0]->text(), QStringLiteral("Bank 1"));
    EXPECT_EQ(d.Label1[8]->text(), QStringLiteral("Bank 9"));
    EXPECT_EQ(d.Label1[9]->text(), QStringLiteral("Bank 10:"));
    EXPECT_EQ(d.Label1[10]->text(), QStringLiteral("Dummy:"));
    EXPECT_FALSE(own_visible(d.Text1[11]));
    EXPECT_EQ(d.Text1[11]->text(), QStringLiteral("Search"));
    // Label2 shows how many characters the matching box holds: the default "Bank: 1" has 7, and
    // after centring "     POLICE" it reads 11.
    EXPECT_EQ(d.Label2[0]->text(), QStringLiteral("7"));

    d.Text1[0]->setText(QStringLiteral("FIRE "));
    d.Text1[1]->setText(QStringLiteral("  AB  "));
    d.Text1[2]->setText(QStringLiteral("ABCDEFGHIJKLMNOP"));
    d.Text1[3]->clear();
    d.Text1[4]->setText(QStringLiteral("POLICE"));
    d.Text1[11]->setText(QStringLiteral("  Edge  "));
    // Centring trims the text, then puts (16 - length) / 2 blanks in front. "FIRE" gets (16-4)/2 =
    // 6, "AB" gets 7 and "POLICE" gets 5. A full 16-character tag and an empty box stay as they
    // are, and box 11, the search tag, is left alone.
    d.center_clicked();
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("      FIRE"));  // 4 letters: 6 blanks
    EXPECT_EQ(d.Text1[1]->text(), QStringLiteral("       AB"));   // stripped, then 7
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(d.Text1[3]->text(), QString());
    EXPECT_EQ(d.Text1[4]->text(), QStringLiteral("     POLICE"));  // 6 letters: 5 blanks
    EXPECT_EQ(d.Text1[11]->text(), QStringLiteral("  Edge  "));    // never the search tag
    EXPECT_EQ(d.Label2[4]->text(), QStringLiteral("11"));
    // Left alignment takes the leading blanks off again; it too skips the search tag.
    d.left_clicked();
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("FIRE"));
    EXPECT_EQ(d.Text1[1]->text(), QStringLiteral("AB"));
    EXPECT_EQ(d.Text1[11]->text(), QStringLiteral("  Edge  "));

    // Comma, quote, a character beyond code 126 (the code page's, its
    // undefined bytes), a control character and Enter do not get in, typed
    // or pasted; 16 characters at most.
    type_into_table(d.Text1[5], QStringLiteral("A,B\"\u00e9\u20ac\u0081\u001f\u007fC"));
    // Typed text is appended to the default "Bank: 6", and of the typed characters only A, B and C
    // get in. Enter adds nothing.
    press_enter(d.Text1[5]);
    EXPECT_EQ(d.Text1[5]->text(), QStringLiteral("Bank: 6ABC"));
    // A pasted text made only of refused characters leaves the box unchanged.
    QGuiApplication::clipboard()->setText(QStringLiteral("\u00e9\"\u00a0"));
    d.Text1[5]->paste();
    EXPECT_EQ(d.Text1[5]->text(), QStringLiteral("Bank: 6ABC"));
    // "Bank: 6ABC" already holds 10 characters, so only 6 of the 10 digits fit the 16-character
    // limit.
    type_into_table(d.Text1[5], QStringLiteral("1234567890"));
    EXPECT_EQ(d.Text1[5]->text(), QStringLiteral("Bank: 6ABC123456"));

    // Clear empties all twelve boxes, the hidden search tag included.
    d.clear_clicked();
    for (TextBox* box : d.Text1) EXPECT_EQ(box->text(), QString());
    d.Text1[7]->setText(QStringLiteral("AIR"));
    // OK commits every box and closes the window. An empty box is stored as a single blank, so
    // every tag but bank 8's becomes " ". The commit sets datachanged to 1.
    d.ok_clicked();
    EXPECT_TRUE(d.unloaded());
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(s.bank_tags[i], i == 7 ? QStringLiteral("AIR") : QStringLiteral(" ")) << i;
    EXPECT_EQ(s.datachanged, 1);
}

TEST_F(TableWindowsTest, BankTagDefaultsAndCancel) {
    State& s = state();
    // Every tag is set to "x", so the test can tell a stored default from a kept old value.
    for (int i = 0; i <= 11; ++i) s.bank_tags[i] = QStringLiteral("x");
    {
        BankNamen d;
        // Defaults only fill the boxes. Cancel with changes asks the scripted "not stored"
        // question; Yes closes without committing, so the tags and datachanged stay untouched.
        d.default_clicked();
        ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
        d.cmd_cancel->click();
        EXPECT_TRUE(d.unloaded());
    }
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("x"));
    EXPECT_EQ(s.datachanged, 0);
    BankNamen d;
    // The same path, this time through the buttons; OK then commits the defaults.
    d.cmd_default->click();
    d.cmd_ok->click();
    EXPECT_EQ(s.bank_tags, default_bank_tags());
    EXPECT_EQ(s.bank_tags[9], QStringLiteral("Bank: 10"));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("Dummy"));
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("Search"));
    // The command is "TA B", the bank letter (index 0 is A, 9 is J), a blank and the tag. A blank
    // tag therefore ends the line in two blanks.
    EXPECT_EQ(bank_tag_command(0, QStringLiteral(" ")), QStringLiteral("TA B A  "));
    EXPECT_EQ(bank_tag_command(9, QStringLiteral("AIR")), QStringLiteral("TA B J AIR"));
}

TEST_F(TableWindowsTest, UpdateScannerNowCommitsAndSendsTheTenTags) {
    State& s = state();
    // delay1 is in milliseconds; the fake clock adds up its waits in seconds.
    cfg().delay1 = 250;
    const double start = clock_.total_waited;
    // Opening the window opens exactly one port and writes its start burst straight away.
    BankNamen d;
    ASSERT_EQ(ports_.ports.size(), 1u);
    test::FakeSerialPort& port = *ports_.ports[0];
    // The scanner named, then the start burst, delay1 apart.
    EXPECT_EQ(port.written, QByteArray("SI\r\nSI\r\nKEY01\r\nKEY01\r\nIDF\r\nCDF\r\nQUF\r\n"));
    // The burst is expected to take 2*0.3 + 6*0.25 = 2.1 s of fake waiting.
    EXPECT_NEAR(clock_.total_waited - start, 2 * 0.3 + 6 * 0.25, 1e-9);
    port.written.clear();

    d.Text1[0]->setText(QStringLiteral("AIR"));
    d.Text1[1]->clear();
    d.Text1[10]->setText(QStringLiteral("Spare"));
    d.Text1[11]->setText(QStringLiteral("Edge"));
    const double before = clock_.total_waited;
    // Update commits the boxes and sends the ten bank tags. The waits come to 2*0.3 + 10*0.25 =
    // 3.1 s.
    d.cmd_update->click();
    EXPECT_NEAR(clock_.total_waited - before, 2 * 0.3 + 10 * 0.25, 1e-9);
    // The scanner on the line is named first.
    QByteArray expected = "SI\r\nSI\r\nTA B A AIR\r\nTA B B  \r\n";
    // Banks 3..10 still hold their defaults, so for index b the line carries letter 'A'+b and
    // "Bank: b+1". Index 9, for example, gives "TA B J Bank: 10".
    for (int b = 2; b <= 9; ++b)
        expected +=
            QStringLiteral("TA B %1 Bank: %2\r\n").arg(QChar(u'A' + b)).arg(b + 1).toLatin1();
    EXPECT_EQ(port.written, expected);  // neither the Dummy nor the search tag
    EXPECT_EQ(s.bank_tags[1], QStringLiteral(" "));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("Spare"));
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("Edge"));
    // A send that works asks nothing.
    EXPECT_TRUE(ui_.prompts.empty());

    // Cancel keeps what the send committed; the port goes with the window.
    d.Text1[0]->setText(QStringLiteral("GONE"));
    ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
    d.cmd_cancel->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("AIR"));
    EXPECT_EQ(port.closes, 1);
}

TEST_F(TableWindowsTest, UpdateScannerNowWithoutThePortStillCommits) {
    // Every port opened in this test fails with device-unavailable.
    ports_.setup = [](test::FakeSerialPort& p) { p.fail_open(comerr::kDeviceUnavailable); };
    const QString held = port_unavailable_message();
    // The same message is scripted twice: once when the window opens and once when Update finds no
    // port.
    ui_.expect_message(held).expect_message(held);
    BankNamen d;
    d.Text1[3]->setText(QStringLiteral("RAIL"));
    d.cmd_update->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().bank_tags[3], QStringLiteral("RAIL"));
    EXPECT_TRUE(ports_.ports[0]->written.isEmpty());
    // The tags are still committed, nothing is written, and Update stays clickable for a retry.
    EXPECT_TRUE(d.cmd_update->isEnabled());
}

// ---------------------------------------------------------------- find

TEST_F(TableWindowsTest, FindWalksThroughTheHits) {
    State& s = state();
    // fill_channels gives every slot data. The expectations show tags such as "T 9.100" for bank
    // index 9, slot 100.
    fill_channels();
    s.current_bank = 3;
    s.memdata[3][20][fld::kFreq] = QStringLiteral("0118.0000");
    s.memdata[3][70][fld::kFreq] = QStringLiteral("0118.5000");
    s.memdata[3][100][fld::kFreq] = QStringLiteral("1180.0000");
    s.memdata[1][100][fld::kTag] = QStringLiteral("POLICE");
    s.memdata[5][1][fld::kTag] = QStringLiteral("Police 2");
    // These slots sit in the Dummy bank, channels above 1000, which All Banks does not search.
    s.memdata[10][3][fld::kTag] = QStringLiteral("POLICE");  // the Dummy bank is not in All Banks

    struct Case {
        const char* text;
        FindField field;
        FindScope scope;
        int current;
        std::vector<int> hits;  // channels, in order
    };
    // Frequency search finds the text anywhere in the stored frequency: "118" hits "0118.0000",
    // "0118.5000" and "1180.0000". Tag search ignores case, so "police" finds "POLICE" and "Police
    // 2". With the Dummy bank as the current bank, Current Bank reaches channel 1003.
    const Case cases[] = {
        {"118", FindField::Frequency, FindScope::CurrentBank, 3, {320, 370, 400}},
        {"0118.", FindField::Frequency, FindScope::CurrentBank, 3, {320, 370}},
        {"118.00000", FindField::Frequency, FindScope::CurrentBank, 3, {}},
        {"police", FindField::Tag, FindScope::AllBanks, 3, {200, 501}},
        {"police", FindField::Frequency, FindScope::AllBanks, 3, {}},
        {"POLICE", FindField::Tag, FindScope::CurrentBank, 10, {1003}},
        {"T 9.100", FindField::Tag, FindScope::AllBanks, 0, {1000}},
    };
    // position is passed by reference and carries the search forward from one call to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.current_bank = static_cast<i16>(c.current);
        int position = 0;
        for (int hit : c.hits) {
            const auto found = find_next(position, QString::fromLatin1(c.text), c.field, c.scope);
            ASSERT_TRUE(found.has_value()) << hit;
            EXPECT_EQ(found->channel, hit);
            // The bank number is (channel-1)/100+1, so 320 gives 4 and 1000 gives 10. A Dummy
            // channel above 1000 has none.
            EXPECT_EQ(found->bank_number,
                      hit > 1000 ? QString() : QString::number((hit - 1) / 100 + 1));
        }
        // Past the last hit nothing, then the first hit again.
        EXPECT_FALSE(find_next(position, QString::fromLatin1(c.text), c.field, c.scope));
        // A failed search resets position to 0, so the next call wraps round to the first hit.
        EXPECT_EQ(position, 0);
        if (!c.hits.empty()) {
            EXPECT_EQ(find_next(position, QString::fromLatin1(c.text), c.field, c.scope)->channel,
                      c.hits.front());
        }
    }
}

TEST_F(TableWindowsTest, FindWindowRemembersItsChoicesAndShowsTheHit) {
    State& s = state();
    fill_channels();
    s.current_bank = 0;
    s.memdata[1][100][fld::kTag] = QStringLiteral("FIRE");
    s.memdata[7][7][fld::kTag] = QStringLiteral("Fire 7");
    {
        Find d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Find Data"));
        // A new window starts on the first option of each group when cfg holds 0.
        EXPECT_TRUE(d.Option3D2[0]->value());
        EXPECT_TRUE(d.Option3D1[0]->value());
        d.Label2->setText(QStringLiteral("keep"));
        // With an empty search text nothing is searched and the result line is left as it was.
        d.find_clicked();  // empty text: the result line stays
        EXPECT_EQ(d.Label2->text(), QStringLiteral("keep"));
        // Picking an option writes it to cfg at once. Option3D2 goes to findoptie0 and Option3D1
        // to findoptie1, as the later reset shows. With these options the tags of all banks are
        // searched, since the hits lie in banks 2 and 8 while the current bank is 0.
        d.Option3D2[1]->set_value(true);
        d.Option3D1[1]->set_value(true);
        EXPECT_EQ(cfg().findoptie0, 1);
        EXPECT_EQ(cfg().findoptie1, 1);
        type_into_table(d.Text1, QStringLiteral("fire"));
        d.Command1->click();
        // Label2 shows the channel and Label4 its bank number: channel 200 is bank 2.
        EXPECT_EQ(d.Label2->text(), QStringLiteral("200"));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("2"));
        d.Command1->click();
        EXPECT_EQ(d.Label2->text(), QStringLiteral("707"));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("8"));
        // Past the last hit both labels empty; the next two clicks give 200 and then 707 again.
        d.Command1->click();
        EXPECT_EQ(d.Label2->text(), QString());
        EXPECT_EQ(d.Label4->text(), QString());
        d.Command1->click();
        d.Command1->click();
        EXPECT_EQ(d.Label2->text(), QStringLiteral("707"));
        // Enter starts again from the first hit.
        press_enter(d.Text1);
        EXPECT_EQ(d.Text1->text(), QStringLiteral("fire"));
        EXPECT_EQ(d.Label2->text(), QStringLiteral("200"));
        // A change of the text starts again too.
        type_into_table(d.Text1, QStringLiteral(" 7"));
        d.Command1->click();
        EXPECT_EQ(d.Label2->text(), QStringLiteral("707"));
    }
    // A new window reads its options back from cfg, and its search position starts at 0.
    Find again;
    EXPECT_TRUE(again.Option3D2[1]->value());
    EXPECT_TRUE(again.Option3D1[1]->value());
    again.Option3D1[0]->set_value(true);
    EXPECT_EQ(cfg().findoptie1, 0);
    EXPECT_EQ(again.position(), 0);
}

// ---------------------------------------------------------------- replace

TEST_F(TableWindowsTest, ReplaceInTheBankShown) {
    State& s = state();
    fill_channels();
    // The current bank is the Dummy bank, so the bank shown is bank index 10.
    s.current_bank = 10;
    s.memdata[10][1][fld::kTag] = QStringLiteral("FIRE DEPT FIRE");
    s.memdata[10][2][fld::kTag] = QStringLiteral("fire dept");
    s.memdata[10][3][fld::kTag] = QStringLiteral("ABCDEFGHIJKLFIRE");
    s.memdata[10][100][fld::kTag] = QStringLiteral("X FIRE");
    s.memdata[10][4][fld::kTag].clear();
    s.memdata[2][1][fld::kTag] = QStringLiteral("FIRE");
    Vervang d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Replace Text Tag:"));
    EXPECT_TRUE(d.Option3D1[0]->value());
    d.Text1->setText(QStringLiteral("FIRE"));
    d.Text2->setText(QStringLiteral("EMS"));
    // Each click replaces the first match, with case counted, in each tag of the bank shown. "FIRE
    // DEPT FIRE" becomes "EMS DEPT FIRE" and then, after the second click, "EMS DEPT EMS". Tags in
    // other banks stay as they are.
    d.Command1->click();
    EXPECT_EQ(tag(10, 1), QStringLiteral("EMS DEPT FIRE"));
    EXPECT_EQ(tag(10, 2), QStringLiteral("fire dept"));
    EXPECT_EQ(tag(10, 100), QStringLiteral("X EMS"));
    EXPECT_EQ(tag(2, 1), QStringLiteral("FIRE"));
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(s.datachanged, 1);
    d.Command1->click();
    EXPECT_EQ(tag(10, 1), QStringLiteral("EMS DEPT EMS"));

    // A longer result than the scanner keeps stops the replace, named, and
    // nothing is cut; an empty "Replace With:" deletes.
    d.Text1->setText(QStringLiteral("KL"));
    d.Text2->setText(QStringLiteral("123456"));
    // "ABCDEFGHIJKLEMS" with KL replaced becomes "ABCDEFGHIJ123456EMS", 19 characters, over the
    // 16-character limit. The message names channel 1003, the text and its length, and the tag
    // stays unchanged.
    ui_.expect_message(QStringLiteral("Channel 1003: \"ABCDEFGHIJ123456EMS\" (19 characters)"));
    d.Command1->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(tag(10, 3), QStringLiteral("ABCDEFGHIJKLEMS"));
    d.Text1->setText(QStringLiteral("DEPT "));
    d.Text2->clear();
    // An empty replacement deletes the match: "EMS DEPT EMS" loses "DEPT " and becomes "EMS EMS".
    d.Command1->click();
    EXPECT_EQ(tag(10, 1), QStringLiteral("EMS EMS"));
    // An empty "Find What:" puts the text in front of every tag but empty ones.
    d.Text1->clear();
    d.Text2->setText(QStringLiteral(">"));
    d.Command1->click();
    EXPECT_EQ(tag(10, 1), QStringLiteral(">EMS EMS"));
    EXPECT_EQ(tag(10, 50), QStringLiteral(">T 10.50"));
    EXPECT_EQ(tag(10, 4), QString());
    // Command2 closes the window.
    d.Command2->click();
    EXPECT_TRUE(d.unloaded());
}

TEST_F(TableWindowsTest, ReplaceInAllBanksShowsEachNewTag) {
    State& s = state();
    s.current_bank = 0;
    s.memdata[0][5][fld::kTag] = QStringLiteral("AIRPORT TOWER");
    s.memdata[4][100][fld::kTag] = QStringLiteral("TOWER");
    s.memdata[9][1][fld::kTag] = QStringLiteral("TOWER ABCDEFGH");
    s.memdata[10][1][fld::kTag] = QStringLiteral("TOWER");  // not a memory bank
    Vervang d;
    // The second option replaces in all memory banks and shows each new tag as a message, bank by
    // bank. The Dummy bank's tag is left as it was.
    d.Option3D1[1]->set_value(true);
    d.Text1->setText(QStringLiteral("TOWER"));
    d.Text2->setText(QStringLiteral("TWR 12"));
    ui_.expect_message(QStringLiteral("AIRPORT TWR 12"))
        .expect_message(QStringLiteral("TWR 12"))
        .expect_message(QStringLiteral("TWR 12 ABCDEFGH"));
    d.Command1->click();
    EXPECT_TRUE(ui_.script_done());
    // The third message is the bank 9 tag, which shows the order follows the banks.
    EXPECT_EQ(ui_.messages().value(2), QStringLiteral("TWR 12 ABCDEFGH"));
    EXPECT_EQ(tag(0, 5), QStringLiteral("AIRPORT TWR 12"));
    EXPECT_EQ(tag(4, 100), QStringLiteral("TWR 12"));
    EXPECT_EQ(tag(9, 1), QStringLiteral("TWR 12 ABCDEFGH"));
    EXPECT_EQ(tag(10, 1), QStringLiteral("TOWER"));
}

// ---------------------------------------------------------------- default data

TEST_F(TableWindowsTest, DefaultDataByFamilyAndIntoDefdataIni) {
    State& s = state();
    // For this model the delay list has eight entries and Check1[6] is shown, while Check1[3] is
    // hidden.
    s.model = ScannerModel::BC785D;
    s.default_field_enabled = {1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1};
    s.default_field_value = {1, 5, 0, 1, 1, 0, 1, 9, 9, 9, 9};
    {
        DefData d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Default data per channel:"));
        EXPECT_EQ(d.Combo1[1]->list_count(), 8);
        EXPECT_EQ(d.Combo1[1]->currentText(), QStringLiteral("-2"));
        EXPECT_FALSE(own_visible(d.Check1[3]));
        EXPECT_TRUE(own_visible(d.Check1[6]));
        EXPECT_TRUE(d.Check1[0]->isChecked());
        EXPECT_FALSE(d.Check1[2]->isChecked());
        d.Check1[0]->setChecked(false);
        d.Check1[2]->setChecked(true);
        d.Combo1[6]->set_list_index(0);
        // Cancel with changes asks; Yes closes without storing, so the untick of flag 0 is lost
        // and datachanged stays 0.
        ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
        d.Command2->click();  // Cancel
        EXPECT_TRUE(d.unloaded());
    }
    EXPECT_EQ(s.default_field_enabled[0], 1);
    EXPECT_EQ(s.datachanged, 0);

    // The other family has two delay entries: index 5 shows nothing and
    // stays; unticking keeps the value index.
    s.model = ScannerModel::BC250D;
    {
        DefData d;
        EXPECT_EQ(d.Combo1[1]->list_count(), 2);
        // A stored value index of 5 does not exist in a two-entry list, so the combo shows no
        // choice and the stored 5 is kept.
        EXPECT_EQ(d.Combo1[1]->list_index(), -1);
        EXPECT_FALSE(own_visible(d.Check1[6]));
        d.Check1[0]->setChecked(false);
        d.Check1[2]->setChecked(true);
        d.Combo1[2]->set_list_index(1);
        // OK stores the flags: flag 0 unticked, but value[0] keeps its 1; flag 2 ticked with value
        // index 1.
        d.Command1->click();
        EXPECT_TRUE(d.unloaded());
    }
    EXPECT_EQ(s.default_field_enabled, (std::array<i16, 11>{0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(s.default_field_value, (std::array<i16, 11>{1, 5, 1, 1, 1, 0, 1, 9, 9, 9, 9}));
    // The defaults are no data of the memory table: "Save data?" is not due,
    // nor dropped where it was.
    EXPECT_EQ(s.datachanged, 0);
    // datachanged is set beforehand so the next store can show it is not cleared either.
    s.datachanged = 1;
    {
        DefData d;
        d.Check1[4]->setChecked(true);
        d.Command1->click();
    }
    EXPECT_EQ(s.default_field_enabled[4], 1);
    EXPECT_EQ(s.datachanged, 1);

    // Kept in defdata.ini (written at the exit), the eleven flags first.
    save_defdata();
    QByteArray expected;
    for (int v : {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 5, 1, 1, 1, 0, 1, 9, 9, 9, 9})
        expected += ' ' + QByteArray::number(v) + " \r\n";
    EXPECT_EQ(read_program_file(QStringLiteral("defdata.ini")), expected);
}

// ---------------------------------------------------------------- active banks

TEST_F(TableWindowsTest, ActiveBanks) {
    State& s = state();
    // Check1 0..9 are the scan banks and 10..19 the search banks. The stored value 2 shows as
    // unticked.
    s.scan_bank_active = {1, 0, 2, 1, 0, 0, 0, 0, 0, 1};
    s.search_bank_active = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    {
        ActBank d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Active Banks:"));
        EXPECT_TRUE(d.Check1[0]->isChecked());
        EXPECT_FALSE(d.Check1[2]->isChecked());  // 2 shows cleared
        EXPECT_TRUE(d.Check1[11]->isChecked());
        EXPECT_EQ(d.Check1[19]->text(), QStringLiteral("10"));
        // The two All buttons tick every scan and search bank; Cancel then drops this.
        d.cmd_all[0]->click();
        d.cmd_all[1]->click();
        ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
        d.cmd_cancel->click();
        EXPECT_TRUE(d.unloaded());
    }
    EXPECT_EQ(s.scan_bank_active[1], 0);
    EXPECT_EQ(s.datachanged, 0);
    {
        ActBank d;
        // OK with nothing changed still stores the ticks: the 2 becomes 0 and datachanged is set.
        d.cmd_ok->click();
    }
    EXPECT_EQ(s.scan_bank_active, (std::array<i16, 10>{1, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(s.datachanged, 1);
    s.datachanged = 0;
    {
        ActBank d;
        // Clearing both columns and then ticking Check1[14] leaves only search bank index 4
        // active.
        d.cmd_clr[0]->click();
        d.cmd_clr[1]->click();
        d.Check1[14]->setChecked(true);
        d.cmd_ok->click();
    }
    EXPECT_EQ(s.scan_bank_active, (std::array<i16, 10>{}));
    EXPECT_EQ(s.search_bank_active, (std::array<i16, 10>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.datachanged, 1);
}

}  // namespace
}  // namespace kyv
