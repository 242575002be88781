/*
 * Tests of the scan-list tag window for one bank, picked through listtags_bank() before each
 * ListTags is built. The window shows ten tag boxes, each with a length counter. Its buttons
 * clear, centre, left-align or default the tags, and cancel or store them. Each test sets state(),
 * builds the window and drives buttons or sends key events. It then checks the boxes, the
 * counters, the stored tags, datachanged and the memory file line.
 */
#include "trunk/listtags.h"

#include <QApplication>
#include <QKeyEvent>

#include "trunk/trunk_fixture.h"

namespace kyv {
namespace {

class ListTagsTest : public test::TrunkTest {
  protected:
    // Returns slots 0 to 10 of the bank, eleven tags; slot 10 lies past the ten boxes, so a test
    // can check it is never written.
    QStringList tags(int bank) const {
        QStringList out;
        for (int i = 0; i <= 10; ++i) out << state().list_tags[bank][i];
        return out;
    }
    // Text of every box in order; the tests compare only the first seven with mid(0, 7).
    static QStringList boxes(const ListTags& d) {
        QStringList out;
        for (const TextBox* b : d.Text1) out << b->text();
        return out;
    }
};

TEST_F(ListTagsTest, ShowsTheBanksTagsWithCounters) {
    state().list_tags[3][0] = QStringLiteral("FIRE");
    state().list_tags[3][10] = QStringLiteral("Dummy");
    listtags_bank() = 3;
    ListTags d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Listtags"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("FIRE"));
    // The counter shows the tag's length, 4 for "FIRE", and stays blank for an empty tag.
    EXPECT_EQ(d.Label2[0]->text(), QStringLiteral("4"));
    EXPECT_EQ(d.Label2[1]->text(), QString());
    EXPECT_EQ(d.Label1[0]->text(), QStringLiteral("List No.1"));
    EXPECT_EQ(d.Label1[9]->text(), QStringLiteral("List No.10"));
    d.Command5->click();
    EXPECT_EQ(d.Label2[0]->text(), QStringLiteral("0"));
    // Cancel drops the cleared tags only when the user says so.
    ui_.expect_message(QStringLiteral("not stored"), Answer::No);
    d.Command2->click();
    EXPECT_FALSE(d.unloaded());
    ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
    d.Command2->click();
    EXPECT_TRUE(d.unloaded());
    // Cancel with Yes left the stored tag and datachanged untouched, though the boxes had been
    // cleared.
    EXPECT_EQ(state().list_tags[3][0], QStringLiteral("FIRE"));
    EXPECT_EQ(state().datachanged, 0);
}

TEST_F(ListTagsTest, LeftCenterDefaultAndOk) {
    listtags_bank() = 0;
    ListTags d;
    const char* const typed[] = {
        "ABC", "  AB  ", "123456789012345", "12345678901234567", "   THIRTEEN CHAR", "", " X", "",
        "",    ""};
    for (int i = 0; i < 10; ++i) d.Text1[i]->setText(QLatin1String(typed[i]));
    // Centring trims, cuts to 16 and puts (16 - length) / 2 spaces in front, rounded down, with
    // none behind: "ABC" gets (16 - 3) / 2 = 6 spaces, "THIRTEEN CHAR" gets (16 - 13) / 2 = 1, the
    // 15-character tag 0.
    d.Command7->click();
    EXPECT_EQ(boxes(d).mid(0, 7),
              QStringList({"      ABC", "       AB", "123456789012345", "1234567890123456",
                           " THIRTEEN CHAR", "", "       X"}));
    // Left alignment trims the leading spaces again, so Ok stores the tags without padding.
    d.Command4->click();
    EXPECT_EQ(boxes(d).mid(0, 7), QStringList({"ABC", "AB", "123456789012345", "1234567890123456",
                                               "THIRTEEN CHAR", "", "X"}));
    d.Command1->click();
    EXPECT_EQ(tags(0).mid(0, 3), QStringList({"ABC", "AB", "123456789012345"}));
    EXPECT_EQ(state().datachanged, 1);
    // The memory file line holds all ten boxes of bank 0 in order, each quoted, the empty ones as
    // "".
    EXPECT_EQ(memfile_lines(QStringLiteral("TID0")).value(0),
              QStringLiteral("TID0 ,\"ABC\",\"AB\",\"123456789012345\",\"1234567890123456\","
                             "\"THIRTEEN CHAR\",\"\",\"X\",\"\",\"\",\"\""));

    listtags_bank() = 9;
    ListTags d2;
    // Default fills each box with the bank and list numbers counted from 1, so bank index 9 shows
    // as Bank 10.
    d2.Command6->click();
    EXPECT_EQ(d2.Text1[0]->text(), QStringLiteral("Bank 10 List 1"));
    EXPECT_EQ(d2.Text1[9]->text(), QStringLiteral("Bank 10 List 10"));
    d2.Command1->click();
    EXPECT_EQ(state().list_tags[9][9], QStringLiteral("Bank 10 List 10"));
    EXPECT_EQ(state().list_tags[9][10], QString());  // the Dummy list is not shown
}

// A box takes what a scan-list tag keeps, 16 characters; every key beyond
// them and every refused key sounds.
TEST_F(ListTagsTest, TypingKeepsSixteenCharactersAndRefusesSomeKeys) {
    listtags_bank() = 1;
    ListTags d;
    // Worked count: the comma, quote, tab and carriage return are refused, which makes 4 beeps. A
    // to E and 17 digits make 22 characters, of which 16 are kept and 6 sound, for 4 + 6 = 10.
    for (QChar c : QStringLiteral("A,B\"C\tD\rE12345678901234567")) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(d.Text1[2], &e);
    }
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral("ABCDE12345678901"));
    EXPECT_EQ(d.Label2[2]->text(), QStringLiteral("16"));
    EXPECT_EQ(ui_.beeps, 4 + 6);
    d.Command1->click();
    EXPECT_EQ(state().list_tags[1][2], QStringLiteral("ABCDE12345678901"));
}

TEST_F(ListTagsTest, OkKeepsALongerStoredTagWhole) {
    state().list_tags[4][0] = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    listtags_bank() = 4;
    ListTags d;
    EXPECT_EQ(d.Label2[0]->text(), QStringLiteral("20"));
    // No more is typed into it, but it stays whole.
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("U"));
    QApplication::sendEvent(d.Text1[0], &e);
    // The typed U was refused at 20 characters, yet Ok stores the loaded 20-character tag without
    // cutting it to 16.
    d.Command1->click();
    EXPECT_EQ(state().list_tags[4][0], QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}

TEST_F(ListTagsTest, OkAfterClearAllStoresEmptyTags) {
    for (int i = 0; i < 10; ++i) state().list_tags[2][i] = QStringLiteral("T");
    listtags_bank() = 2;
    ListTags d;
    // Clear then Ok writes an empty string into each of the ten slots instead of keeping the old
    // "T" tags.
    d.Command5->click();
    d.Command1->click();
    EXPECT_EQ(tags(2).mid(0, 10), QStringList(10, QString()));
}

}  // namespace
}  // namespace kyv
