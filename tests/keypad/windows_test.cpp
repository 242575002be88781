// The keypad windows on the in-process port: opening from the menu commands,
// a port they cannot have, their lists, checks and key filters.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <functional>

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/easyprogram.h"
#include "keypad/keypad_fixture.h"
#include "keypad/keypadcommands.h"
#include "keypad/prio.h"
#include "keypad/rangeextender.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"
#include "link/protocol.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "panel/tuning.h"
#include "support/bridge_view.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"

namespace kyv {
namespace {

void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const int key = c == u'\r'   ? int{Qt::Key_Return}
                        : c == u'\b' ? int{Qt::Key_Backspace}
                                     : c.unicode();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

class KeypadWindows : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        test::keypad_settings(2);
        // A scanner of the model in use that takes every command: "OK", its
        // name to "SI" and the channel record to "MA".
        ports_.setup = [](test::FakeSerialPort& p) {
            p.on_write = [&p](const QByteArray& b) {
                const QByteArray c = b.trimmed();
                if (c == "SI") {
                    p.arrive("SI " + state().model.name().toLatin1() + "\r");
                } else if (c.startsWith("MA")) {
                    const QByteArray digits = c.mid(2) == "1000" ? QByteArray("000") : c.mid(2);
                    p.arrive("C" + digits + " F00000000\r");
                } else {
                    p.arrive("OK\r");
                }
            };
        };
    }
    test::FakeSerialPort& port() { return *ports_.ports.back(); }
    test::FakePortFactory ports_;
};

TEST_F(KeypadWindows, MenuCommandsShowEachWindowModally) {
    // By the menu item, through its row of the keypad table.
    struct Case {
        const char* item;
        const char* name;
        const char* title;
    } cases[] = {
        {"redit", "sevent", "Search Events:"},
        {"other82", "bc780set", "BC250/296 General Parameters:"},
        {"mnu_prioch", "prio", "Priority Channels:"},
        {"setdelay", "easyprog", "Easy Program:"},
        {"sextend_item", "sextend", "Search Range Extender"},
    };
    for (const auto& c : cases) {
        const KeypadWindowRow* row = keypad_window_of(c.item);
        ASSERT_NE(row, nullptr) << c.item;
        EXPECT_STREQ(row->window, c.name);
        bool shown = false;
        ui_.expect_modal(QLatin1String(c.name), [&](QDialog& d) {
            shown = true;
            EXPECT_EQ(d.windowTitle(), QLatin1String(c.title));
            EXPECT_TRUE(port().is_open()) << c.name;
            return 0;  // closed from the title bar
        });
        row->show(nullptr);
        EXPECT_TRUE(shown) << c.name;
        EXPECT_TRUE(ports_.ports.empty()) << c.name;  // the port went with the window
    }
    EXPECT_EQ(keypad_window_of("menread"), nullptr);
}

// A port held elsewhere (the control panel, another program): the window
// says so when it opens and again at each script, and sends nothing.
TEST_F(KeypadWindows, APortHeldElsewhereIsReportedAndNothingIsSent) {
    ports_.setup = [](test::FakeSerialPort& p) { p.fail_open(comerr::kDeviceUnavailable); };
    const QString held = port_unavailable_message();
    const auto twice = [&] { ui_.expect_message(held).expect_message(held); };

    twice();
    {
        SearchEvents w;
        w.Command3->click();
        EXPECT_TRUE(w.Command3->isEnabled());
    }
    twice();
    {
        GeneralParameters w;
        w.Command2->click();
        w.Text1->setText(QStringLiteral("RESET"));
        ui_.expect_message(QStringLiteral("WARNING"), Answer::Yes).expect_message(held);
        w.Command4->click();
    }
    twice();
    {
        PriorityChannels w;
        w.Command2->click();
        w.Command1->click();  // Close still stores the boxes
        EXPECT_TRUE(w.unloaded());
    }
    twice();
    {
        EasyProgram w;
        w.Check1[4]->setChecked(true);
        w.Combo1[4]->set_list_index(1);
        w.Command5->click();
        EXPECT_EQ(w.Label2->caption(), QStringLiteral("-"));
    }
    write_program_file(QStringLiteral("SEARCH.TXT"), "a\r\nb\r\nc\r\n118,137,AM,25,Air\r\n");
    twice();
    {
        SearchExtender w;
        w.sgrid->set_row(1);
        w.grid_double_clicked();
    }
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().priority_channel[1], 101);
}

TEST_F(KeypadWindows, RangeEditorListsChecksAndPresets) {
    write_program_file(QStringLiteral("SEARCH.TXT"),
                       "h1\r\nh2\r\nh3\r\n"
                       "118,136.975,AM,25,Air\r\n"
                       "0,0,FM,5,never shown\r\n"
                       "88,108,WFM,12.5,A TAG OF TWENTY CHAR\r\n");
    State& s = state();
    s.model = ScannerModel::UBC3300;
    s.sd_table[0] = {"0145.50000", "0146.00000", "4", "10", "2M", "extra"};
    s.sd_table[1] = {"0118.00000", "0137.00000", "1", "5", "AIR"};
    ui_.expect_message(
        QStringLiteral("Row 3 (0088.0000 - 0108.0000), Tag: \"A TAG OF TWENTY "
                       "CHAR\" became \"A TAG OF TWENTY \""));
    {
        SearchEvents w;
        EXPECT_TRUE(ui_.script_done());
        EXPECT_FALSE(w.Apply->isEnabled());
        EXPECT_EQ(w.Combo2[0]->currentText(), QStringLiteral("20"));
        EXPECT_EQ(w.Combo2[1]->currentText(), QStringLiteral("25"));
        EXPECT_EQ(w.Combo1[0]->currentText(), QStringLiteral("NFM"));
        EXPECT_EQ(w.Combo2[2]->currentText(), QStringLiteral("-"));
        EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("0145.50000"));
        ASSERT_EQ(w.Combo3[4]->count(), 2);
        EXPECT_EQ(w.Combo3[4]->itemText(0), QStringLiteral("0118.0000 - 0136.9750 - Air"));
        EXPECT_EQ(w.Combo3[4]->list_index(), -1);

        // The arrow keys pass the presets without filling the row; Enter
        // takes the one shown.
        const auto key = [&w](int k) {
            QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(w.Combo3[4], &e);
        };
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        EXPECT_EQ(w.Combo3[4]->list_index(), 1);
        EXPECT_EQ(w.Text1[4]->text(), QString());
        EXPECT_FALSE(w.Apply->isEnabled());
        key(Qt::Key_Return);
        EXPECT_EQ(w.Text1[4]->text(), QStringLiteral("0088.0000"));

        // A preset pick fills the row.
        w.Combo3[4]->set_list_index(1);
        EXPECT_EQ(w.Text1[4]->text(), QStringLiteral("0088.0000"));
        EXPECT_EQ(w.Text2[4]->text(), QStringLiteral("0108.0000"));
        EXPECT_EQ(w.Text3[4]->text(), QStringLiteral("A TAG OF TWENTY "));
        EXPECT_EQ(w.Combo1[4]->currentText(), QStringLiteral("WFM"));
        EXPECT_EQ(w.Combo2[4]->currentText(), QStringLiteral("12.5"));
        EXPECT_TRUE(w.Apply->isEnabled());

        // Clear, then Cancel: nothing stored.
        w.Command6->click();
        EXPECT_EQ(w.Text1[0]->text(), QString());
        EXPECT_EQ(w.Combo2[0]->currentText(), QStringLiteral("-"));
        ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
        w.Command2->click();
        EXPECT_TRUE(w.unloaded());
    }
    EXPECT_EQ(s.sd_table[0][3], QStringLiteral("10"));
    EXPECT_EQ(s.datachanged, 0);

    // On a BC296D "7.5" is stored as code 2 and shown again at position 3.
    s.model = ScannerModel::BC296D;
    {
        SearchEvents w;
        w.Text1[3]->setText(QStringLiteral("20"));
        w.Text2[3]->setText(QStringLiteral("30"));
        w.Combo2[3]->set_list_index(w.Combo2[3]->findText(QStringLiteral("7.5")));
        w.Apply->click();
        EXPECT_FALSE(w.Apply->isEnabled());
        EXPECT_EQ(w.Text1[3]->text(), QStringLiteral("0025.00000"));
        w.Command1->click();
    }
    EXPECT_EQ(s.sd_table[3][0], QStringLiteral("0025.00000"));
    EXPECT_EQ(s.sd_table[3][1], QStringLiteral("0030.00000"));
    EXPECT_EQ(s.sd_table[3][3], QStringLiteral("2"));
    EXPECT_EQ(s.sd_table[0][5], QStringLiteral("extra"));  // other fields untouched
    EXPECT_EQ(s.memdata[kEdgeBank][3][1], QStringLiteral("0025.00000"));
    EXPECT_EQ(s.datachanged, 1);
    {
        SearchEvents w;
        EXPECT_EQ(w.Combo2[3]->list_index(), 3);
        EXPECT_EQ(w.Combo2[3]->currentText(), QStringLiteral("7.5"));
    }
}

// A preset's tag reaches a search range and the scanner in the form a
// search range's tag has, whichever window takes it: the pick in the range
// editor fills the row's tag box with it and Apply stores it; the range
// extender shows it and sends it; the control panel's search start sends
// it. SEARCH.TXT keeps what the user wrote.
TEST_F(KeypadWindows, PresetTagsReachARangeAndTheScannerInTheirForm) {
    const struct {
        const char* name;
        QByteArray tag;  // as SEARCH.TXT holds it
        const char* formed;
    } cases[] = {
        {"twenty characters", "A TAG OF TWENTY CHAR", "A TAG OF TWENTY "},
        {"undefined 0x81",
         "AIR\x81"
         "BAND",
         "AIR BAND"},
        {"defined 0x80, 0xE9", "\x80UR\xe9", " UR "},
        {"double quote", "T\"Q", "T Q"},
        {"control character", "T\x01Q", "T Q"},
    };
    State& s = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_program_file(QStringLiteral("SEARCH.TXT"),
                           "h1\r\nh2\r\nh3\r\n118,136.975,AM,25," + c.tag + "\r\n");
        const QString formed = QLatin1String(c.formed);
        ui_.expect_message(QStringLiteral("\" became \"") + formed + u'"');
        {
            SearchEvents w;
            ASSERT_EQ(w.Combo3[2]->count(), 1);
            EXPECT_EQ(w.Combo3[2]->itemText(0),
                      QStringLiteral("0118.0000 - 0136.9750 - ") + formed);
            w.Combo3[2]->set_list_index(0);
            EXPECT_EQ(w.Text3[2]->text(), formed);
            w.Command1->click();
        }
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(s.sd_table[2][rng::kTag], formed);
        {
            // Read again as the window opens: named once, not again.
            SearchExtender w;
            EXPECT_EQ(w.sgrid->text_matrix(1, 5), formed);
        }
        EXPECT_TRUE(preset_range_commands(1).contains(QStringLiteral("TA S J ") + formed));
        bool sent = false;
        for (const panel::ScriptStep& step : panel::search_range_script(1, 0.1))
            sent = sent || step.command == QStringLiteral("TA S J ") + formed;
        EXPECT_TRUE(sent);
        EXPECT_TRUE(ui_.script_done());
    }
}

TEST_F(KeypadWindows, KeyFilters) {
    {
        SearchEvents w;
        type(w.Text1[0], QStringLiteral("1a4-5.x\r6"));
        EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("14-5.6"));
        type(w.Text1[0], QStringLiteral("789012"));
        EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("14-5.6789"));  // typing stops at 9
        type(w.Text1[0], QStringLiteral("\b"));
        EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("14-5.678"));
        // A tag takes 32..126 but the double quote: the code page's other
        // characters and its undefined bytes stay out too.
        type(w.Text3[0], QStringLiteral("Say \"hi\"\x7f~!\u00e9\u20ac\u0081\u00a0"));
        EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("Say hi~!"));
    }
    {
        GeneralParameters w;
        type(w.Text2[0], QStringLiteral("12a-3.4567"));
        EXPECT_EQ(w.Text2[0]->text(), QStringLiteral("123456"));
        type(w.Text1, QStringLiteral("RES\rET"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("RESET"));
        EXPECT_FALSE(w.Combo1[12]->isEnabled());
    }
    {
        PriorityChannels w;
        w.Text1[0]->clear();
        type(w.Text1[0], QStringLiteral("9x9.-12"));
        EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("9912"));
    }
}

// The clipboard keys do nothing in the range editor's limit and tag boxes;
// what the context menu pastes keeps to the boxes' characters and lengths.
TEST_F(KeypadWindows, RangeBoxesRefuseThePasteKeys) {
    SearchEvents w;
    w.show();
    const struct {
        const char* box;
        TextBox* target;
        const char* pasted;  // by the context menu's Paste
    } boxes[] = {
        {"lower limit", w.Text1[0], "145.00012"},
        {"upper limit", w.Text2[0], "145.00012"},
        {"tag", w.Text3[0], "Air 145.00012345"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        TextBox* box = b.target;
        box->setText(QStringLiteral("145.0"));
        box->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("Air 145.0001234567890123 \"x\""));
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
        } keys[] = {{Qt::Key_V, Qt::ControlModifier},
                    {Qt::Key_X, Qt::ControlModifier},
                    {Qt::Key_Insert, Qt::ShiftModifier},
                    {Qt::Key_Delete, Qt::ShiftModifier}};
        for (const auto& k : keys) {
            QKeyEvent e(
                QEvent::KeyPress, k.key, k.mods,
                k.mods == Qt::ControlModifier ? QString(QChar(k.key - Qt::Key_A + 1)) : QString());
            QApplication::sendEvent(box, &e);
            EXPECT_EQ(box->text(), QStringLiteral("145.0")) << k.key;
        }
        // Copying is no clipboard key the boxes refuse.
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
        QApplication::sendEvent(box, &copy);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("145.0"));
        QApplication::clipboard()->setText(QStringLiteral("Air 145.0001234567890123 \"x\""));
        box->selectAll();
        box->paste();  // what the context menu's Paste does
        EXPECT_EQ(box->text(), QLatin1String(b.pasted));
    }
}

// A bank's channels run from its first to its first + 99: values that came
// from the table or the scanner are brought into range.
TEST_F(KeypadWindows, PriorityBoxesComeIntoRange) {
    PriorityChannels w;
    struct Case {
        int box;
        const char* typed;
        const char* shown;
    } cases[] = {{2, "150", "201"}, {2, "250", "250"}, {2, "7", "201"},   {9, "1000", "1000"},
                 {0, "", "001"},    {0, "100", "100"}, {9, "900", "901"}, {5, "0", "501"},
                 {2, "300", "300"}, {2, "301", "201"}, {0, "101", "001"}, {9, "1001", "901"}};
    for (const auto& c : cases) {
        w.Text1[c.box]->setText(QLatin1String(c.typed));
        // Giving the focus to any box corrects them all.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(w.Text1[(c.box + 3) % 10], &focus);
        EXPECT_EQ(w.Text1[c.box]->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST_F(KeypadWindows, EasyProgramRanges) {
    state().abort_flag = 1;
    EasyProgram w;
    EXPECT_EQ(state().abort_flag, 0);
    EXPECT_TRUE(w.Option1[1]->value());
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("100"));
    for (int row = 0; row < kEasyRows; ++row) {
        EXPECT_FALSE(w.Check1[row]->isChecked());
        EXPECT_EQ(w.Combo1[row]->list_index(), -1);
    }
    w.Option1[0]->set_value(true);
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("1000"));
    w.Combo2->set_list_index(2);
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("201"));
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("300"));
    w.Option1[1]->set_value(true);
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("201"));

    w.Check1[4]->setChecked(true);
    w.Combo1[4]->set_list_index(1);
    port().written.clear();
    struct Case {
        const char* start;
        const char* end;
    } refused[] = {{"0", "10"}, {"", "10"}, {"1", "1001"}, {"200", "150"}, {"x", "5"}};
    for (const auto& c : refused) {
        w.Text1[0]->setText(QLatin1String(c.start));
        w.Text1[1]->setText(QLatin1String(c.end));
        w.Command5->click();
        EXPECT_TRUE(w.Command5->isEnabled());
        EXPECT_TRUE(w.Command1->isEnabled());
    }
    EXPECT_TRUE(port().written.isEmpty());
    EXPECT_TRUE(ui_.prompts.empty());
    w.Command1->click();
    EXPECT_TRUE(w.unloaded());
    EXPECT_EQ(state().abort_flag, 1);
}

TEST_F(KeypadWindows, EasyProgramNamesChannelsAsEveryCommandDoes) {
    struct Case {
        int row;
        int choice;
        int channel;
        const char* command;
    } cases[] = {
        {3, 1, 7, "BAN C 007"},    {3, 0, 42, "BAF C 042"}, {3, 1, 1000, "BAN C 000"},
        {3, 0, 1000, "BAF C 000"}, {3, -1, 1000, ""},       {1, 4, 1000, "DLN +-"},
        {1, 0, 5, "DLF"},          {0, 0, 5, ""},           {0, 1, 1000, "KEY13H"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(easy_command(c.row, c.choice, c.channel), QLatin1String(c.command))
            << c.row << " " << c.choice << " " << c.channel;

    // Channel 1000 is selected as every command names it, "MA000", after
    // the scanner has named its model.
    EasyProgram w;
    w.Text1[0]->setText(QStringLiteral("999"));
    w.Text1[1]->setText(QStringLiteral("1000"));
    w.Check1[3]->setChecked(true);
    w.Combo1[3]->set_list_index(1);
    port().written.clear();
    w.Command5->click();
    EXPECT_EQ(port().written, "SI\r\nSI\r\nMA999\r\nBAN C 999\r\nMA000\r\nBAN C 000\r\n");
}

TEST_F(KeypadWindows, GeneralParametersSendWithoutChoices) {
    GeneralParameters w;
    port().written.clear();
    w.Text2[3]->setText(QStringLiteral("42"));
    w.Command2->click();
    QByteArray want = "SI\r\nSI\r\nKEY07\r\n";
    for (int k = 1; k <= 15; ++k)
        want += "FP " + QByteArray::number(k).rightJustified(2, '0') + (k == 4 ? " 000042" : " 0") +
                "\r\n";
    EXPECT_EQ(port().written, want);
    // Clear all empties the boxes, not the table; Store then empties it.
    state().fips_table[0] = QStringLiteral("123456");
    w.Command6->click();
    EXPECT_EQ(w.Text2[3]->text(), QString());
    EXPECT_EQ(state().fips_table[0], QStringLiteral("123456"));
    w.Command5->click();
    EXPECT_EQ(state().fips_table[0], QString());
    EXPECT_EQ(state().datachanged, 1);
}

// A channel typed outside its bank (150 for bank 1) is refused with a
// message naming the bank's channels, by Send, Close, Escape and the close
// box alike: it is neither sent nor stored, nor replaced by the bank's first
// channel. Mended, each way of closing stores the boxes as Close does.
TEST_F(KeypadWindows, ATypedChannelOutsideItsBankIsRefusedNeverReplaced) {
    const QString refusal =
        QStringLiteral("150 is no channel of bank 1.\r\nThe priority channel of bank 1 is one "
                       "of its channels, 1 to 100.");
    const struct {
        const char* way;
        std::function<void(PriorityChannels&)> close;
    } ways[] = {
        {"Close", [](PriorityChannels& w) { w.Command1->click(); }},
        {"Escape",
         [](PriorityChannels& w) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
             QApplication::sendEvent(w.Text1[0], &e);
         }},
        {"the close box", [](PriorityChannels& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        state().priority_channel[0] = 5;
        state().priority_channel[1] = 0;  // from a file without one: set quietly
        PriorityChannels w;
        w.show();
        w.Text1[0]->selectAll();
        type(w.Text1[0], QStringLiteral("150"));
        port().written.clear();
        ui_.expect_message(refusal);
        w.Command2->click();  // Send
        EXPECT_FALSE(port().written.contains("PC "));
        ui_.expect_message(refusal);
        way.close(w);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_FALSE(w.unloaded());
        EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("150"));
        EXPECT_EQ(state().priority_channel[0], 5);
        w.Text1[0]->selectAll();
        type(w.Text1[0], QStringLiteral("50"));
        way.close(w);
        EXPECT_TRUE(w.unloaded());
        EXPECT_EQ(state().priority_channel[0], 50);
        EXPECT_EQ(state().priority_channel[1], 101);
    }
}

// Channels typed ahead into the boxes, Tab going on to the next: a channel
// outside its bank stays as typed in its box, marked with the bank's
// channels and named in the status line as the user goes on, with no box
// that would take the keys after it; each channel ends in its own box.
TEST_F(KeypadWindows, ChannelsTypedAheadEndEachInItsOwnBox) {
    test::BoxUi box_ui;
    test::RealBoxes boxes;
    PriorityChannels w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(test::wait_active(&w));
    // In the first box, its text chosen, as Tab leaves it.
    w.Text1[0]->setFocus(Qt::TabFocusReason);
    w.Text1[0]->selectAll();
    test::HeardFocus heard;
    test::TypeAhead typist;
    typist.type(QStringLiteral("150\t150\t1234\t"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("150"));
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("150"));
    EXPECT_EQ(w.Text1[2]->text(), QStringLiteral("1234"));
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[3]);
    EXPECT_EQ(w.Text1[0]->accessibleDescription(), *priority_refusal(0, QStringLiteral("150")));
    EXPECT_TRUE(w.Text1[1]->accessibleDescription().isEmpty());
    EXPECT_EQ(w.Text1[2]->accessibleDescription(), *priority_refusal(2, QStringLiteral("1234")));
    ASSERT_EQ(heard.announced.size(), 2u);
    EXPECT_TRUE(heard.announced[0].startsWith(QStringLiteral("150 is no channel of bank 1.")));
    EXPECT_TRUE(heard.announced[1].startsWith(QStringLiteral("1234 is no channel of bank 3.")));
    // Send names both in one message; the focus goes to the first.
    boxes.answer(QStringLiteral("1234 is no channel of bank 3."), Answer::Ok);
    w.Command2->setFocus(Qt::TabFocusReason);
    typist.type(QStringLiteral(" "));
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("150 is no channel of bank 1.")));
    EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);
    EXPECT_FALSE(port().written.contains("PC "));
    // Mended, the mark goes.
    typist.type(QStringLiteral("50"));
    EXPECT_TRUE(w.Text1[0]->accessibleDescription().isEmpty());
}

}  // namespace
}  // namespace kyv
