// The panel window: it draws the engine's values and hands clicks on.
#include "panel/lcd2.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <map>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "memory/tables.h"
#include "panel/panel_support.h"
#include "panel/panelwidgets.h"
#include "panel/states2.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv::panel {
namespace {

using test::FakePortFactory;
using test::FakeSerialPort;

void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    mouse(w, QEvent::MouseButtonPress, b);
}
void release(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    mouse(w, QEvent::MouseButtonRelease, b);
}
void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    press(w, b);
    release(w, b);
}
void double_click(QWidget* w) {
    click(w);
    mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
    release(w);
}
void key(QWidget* w, int code, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}
void type(QWidget* w, const QString& text) {
    for (QChar c : text) key(w, c.toUpper().unicode(), QString(c));
}

// The paint events the widgets of a window receive.
class PaintLog : public QObject {
  public:
    explicit PaintLog(QWidget* window) {
        window->installEventFilter(this);
        for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    struct Paint {
        QString widget;
        QRegion region;
    };
    std::vector<Paint> paints;
    QStringList widgets() const {
        QStringList names;
        for (const Paint& p : paints) names << p.widget;
        return names;
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            paints.push_back({o->objectName(), static_cast<QPaintEvent*>(e)->region()});
        return false;
    }
};

class Lcd2Test : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        cfg().port = 1;
        cfg().baud = 19200;
        cfg().delay1 = 50;
    }
    void TearDown() override {
        delete window_;
        AppTest::TearDown();
    }
    Lcd2& open(const char* model) {
        factory_.setup = [model](FakeSerialPort& p) {
            p.on_write = [&p, model](const QByteArray& b) {
                if (b == "SI\r\n") p.arrive("SI " + QByteArray(model) + "\r");
            };
        };
        window_ = new Lcd2();
        port_ = factory_.ports.back();
        EXPECT_TRUE(window_->load());
        port_->written.clear();
        return *window_;
    }
    QByteArray take_written() {
        const QByteArray w = port_->written;
        port_->written.clear();
        return w;
    }

    FakePortFactory factory_;
    Lcd2* window_ = nullptr;
    FakeSerialPort* port_ = nullptr;
};

TEST_F(Lcd2Test, KeysShownPerModel) {
    Lcd2& w = open("UBC3300");
    EXPECT_EQ(w.Picture4[upper::kService]->caption(), QStringLiteral("AIR/STEP"));
    EXPECT_FALSE(w.Picture9[lower::kLight]->isHidden());
    EXPECT_FALSE(w.Picture9[lower::kUp]->isHidden());
    EXPECT_FALSE(w.Picture10->isHidden());
    EXPECT_TRUE(w.Frame10->isHidden());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("KYV250 - Virtual Control"));
}

// Every page of the panel is reachable by a screen reader: its tabs are named
// and a press shows the page, as a click does.
TEST_F(Lcd2Test, PageTabsSpeakToAssistiveTechnology) {
    Lcd2& w = open("BC785D");
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(w.SSTab1);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    QStringList names;
    for (int i = 0; i < tabs->childCount(); ++i) {
        if (tabs->child(i)->role() == QAccessible::PageTab)
            names << tabs->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(names, QStringList({"Keyboard", "History", "Src Extender", "Log Setup", "Audio Setup",
                                  "Audio Rec.", "Font", "Misc."}));
    // A control of each page: SCAN, the log file's "....", the VFO box.
    const std::pair<int, QWidget*> pages[] = {{7, w.Text19}, {3, w.Command2}, {0, w.Picture4[0]}};
    for (const auto& [page, control] : pages) {
        SCOPED_TRACE(page);
        tabs->child(page)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(w.SSTab1->tab(), page);
        EXPECT_TRUE(tabs->child(page)->state().selected);
        for (const auto& [other, c] : pages) EXPECT_EQ(c->isVisibleTo(&w), other == page) << other;
    }
}

TEST_F(Lcd2Test, ClicksReachTheScanner) {
    Lcd2& w = open("BC796D");
    click(w.Picture7[7]);
    EXPECT_EQ(take_written(), "KEY02 7\r\n");
    press(w.Picture9[lower::kPri], Qt::RightButton);
    release(w.Picture9[lower::kPri], Qt::RightButton);
    EXPECT_EQ(take_written(), "KEY05H\r\n");
    press(w.Picture9[lower::kChFreq]);
    EXPECT_TRUE(w.Picture9[lower::kChFreq]->pressed());  // caption white while held
    release(w.Picture9[lower::kChFreq]);
    EXPECT_FALSE(w.Picture9[lower::kChFreq]->pressed());
    EXPECT_EQ(take_written(), "KEY14\r\n");
    click(w.Picture4[upper::kAtt]);
    EXPECT_EQ(take_written(), "ATN\r\n");
}

// A key pressed at any moment of the second after a page change sends its
// command once, by the pointer and by assistive technology alike, also while
// the link is restored meanwhile (the watchdog closes the port for a moment
// after an answer that did not come, and opens it again). The press comes
// as the user's does, from the event loop, also inside the panel's waits.
TEST_F(Lcd2Test, KeysPressedRightAfterAPageChangeAreNeverLost) {
    struct Case {
        const char* model;
        int key;
        QByteArray sent;
    } cases[] = {
        {"BC785D", lower::kChFreq, "KEY14\r\n"},
        {"BC796D", lower::kChFreq, "KEY14\r\n"},
        {"BC796D", lower::kVUp, "KEY15\r\n"},
        {"BC296D", lower::kChFreq, "KEY14H\r\n"},
        {"UBC3300", lower::kChFreq, "KEY07H\r\n"},
    };
    constexpr int kKeyboardPage = 0, kMiscPage = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " key " << c.key);
        delete window_;
        Lcd2& w = open(c.model);
        bool silent = false;
        port_->on_write = [&](const QByteArray& b) {
            if (b.endsWith("\r\n") || b == "\r") return;  // a key, or the watchdog's CR
            if (std::exchange(silent, false)) return;
            port_->arrive(b == "LCD\r" ? test::lcd_reply(QStringLiteral("BANK 1  CH 001"),
                                                         QStringLiteral("0155.1250 FM"), {}, {})
                                             .toLatin1()
                                       : b.left(b.size() - 1) + " 0\r");
        };
        QWidget* key = w.Picture9[c.key];
        const auto press_key = [&](bool by_pointer) {
            if (by_pointer) {
                press(key);
                release(key);
            } else {
                QAccessible::queryAccessibleInterface(key)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
            }
        };
        int closes = 0;
        for (int step = 0; step <= 40; ++step) {
            const int moment = 25 * step;  // ms after the page change
            SCOPED_TRACE(moment);
            w.SSTab1->set_tab(kKeyboardPage);
            clock_.wait_with_events(2.0);
            // An answer goes missing half a second before the page change.
            silent = true;
            clock_.wait_with_events(0.5);
            w.SSTab1->set_tab(kMiscPage);
            ASSERT_TRUE(key->isVisibleTo(&w));
            take_written();
            const bool by_pointer = step % 2 == 0;
            Timer press_at(nullptr, moment, moment > 0);
            press_at.on_timer = [&] {
                press_at.set_enabled(false);
                press_key(by_pointer);
            };
            if (moment == 0) press_key(by_pointer);
            clock_.wait_with_events(1.5);
            EXPECT_EQ(take_written().count(c.sent), 1);
            closes = port_->closes;
        }
        EXPECT_EQ(closes, 41);  // the link was restored once after each page change
    }
}

TEST_F(Lcd2Test, VfoBoxTunesOnEnterAndFiltersKeys) {
    Lcd2& w = open("BC250D");
    w.Text19->clear();
    type(w.Text19, QStringLiteral("14a5/.5"));
    EXPECT_EQ(w.Text19->text(), QStringLiteral("145.5"));
    key(w.Text19, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.Text19->text(), QStringLiteral("0145.5000"));
    EXPECT_EQ(take_written(), "MA999\r\nRF01455000\r\n");
    // Delete is no typed character: it edits the box.
    w.Text19->setCursorPosition(0);
    key(w.Text19, Qt::Key_Delete, QString(QChar(0x7f)));
    EXPECT_EQ(w.Text19->text(), QStringLiteral("145.5000"));
}

TEST_F(Lcd2Test, ToggleLabelsSendTheActiveLetters) {
    Lcd2& w = open("BC250D");
    EXPECT_FALSE(w.active_frames[0]->isEnabled());  // until the scanner answers
    PanelEngine& e = w.engine();
    e.poll_state = 8;  // "IS" answered: "SB" comes next
    e.reply_pending = 0;
    e.Timer1->fire();
    EXPECT_EQ(take_written(), "SB\r");
    port_->arrive("SB AC\r");
    e.Timer10->fire();
    EXPECT_TRUE(w.active_frames[0]->isEnabled());
    EXPECT_EQ(w.linkb1[101]->colour(), kInactiveColour);
    double_click(w.linkb1[102]);
    EXPECT_EQ(take_written(), "SB A\r\n");
    EXPECT_EQ(w.linkb1[102]->colour(), kInactiveColour);
    double_click(w.linkb1[5]);
    EXPECT_EQ(take_written(), "");
}

TEST_F(Lcd2Test, ColoursAndFontsFromTheFontPage) {
    Lcd2& w = open("BC250D");
    ui_.expect_modal(QStringLiteral("cmdialog1"), [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(255, 0, 0));
        return static_cast<int>(QDialog::Accepted);
    });
    w.Check6->click();
    EXPECT_EQ(w.engine().settings().color_custom, 1);
    w.Command6to10[0]->click();
    EXPECT_EQ(w.engine().appearance().text, 0x000000FFu);
    EXPECT_NE(w.engine().cells().text_colour(), qRgb(255, 0, 0));  // not before Apply
    w.Command6to10[3]->click();
    EXPECT_EQ(w.engine().cells().text_colour(), qRgb(255, 0, 0));
    w.Combo2->set_list_index(0);  // size 8
    EXPECT_EQ(w.Picture22->display_font().pointSize(), 8);
    w.Check6->click();  // custom off: the designed size again
    EXPECT_EQ(w.Picture22->display_font().pointSize(), 24);
    EXPECT_EQ(w.engine().settings().color_custom, 0);
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(Lcd2Test, FontControlsChangeOnlyTheirOwnPart) {
    Lcd2& w = open("BC250D");
    // The built-in look: no size chosen in the list, the display 24 bold.
    EXPECT_EQ(w.Combo2->list_index(), -1);
    EXPECT_TRUE(w.Picture22->display_font().bold());
    // Ticking the custom settings takes the name only (none is chosen).
    w.Check6->click();
    EXPECT_TRUE(w.Picture22->display_font().bold());
    EXPECT_EQ(w.Picture22->display_font().pointSize(), 24);
    // A name or a size leaves bold as it is.
    w.Combo2->set_list_index(0);
    EXPECT_EQ(w.Picture22->display_font().pointSize(), 8);
    EXPECT_TRUE(w.Picture22->display_font().bold());
    w.Check5->click();  // ticked
    w.Check5->click();  // cleared
    EXPECT_FALSE(w.Picture22->display_font().bold());
    EXPECT_EQ(w.Picture22->display_font().pointSize(), 8);
    // Off and on again: the designed size stays until a size is chosen.
    w.Check6->click();
    w.Check6->click();
    EXPECT_EQ(w.Picture22->display_font().pointSize(), 24);
    EXPECT_FALSE(w.Picture22->display_font().bold());
}

// A face that is tall for its size is drawn smaller, so that its rows stay
// apart; the chosen size stays what the font page and vfo.ini hold.
TEST_F(Lcd2Test, ATallDisplayFontIsDrawnToFitItsRows) {
    Lcd2& w = open("BC250D");
    LcdDisplay& d = *w.Picture22;
    const int pitch = twips_to_px(LcdDisplay::row_top(2)) - twips_to_px(LcdDisplay::row_top(1));
    QFont tall = d.display_font();
    tall.setPointSize(60);
    d.set_display_font(tall);
    EXPECT_EQ(d.display_font().pointSize(), 60);
    EXPECT_LT(d.drawn_font().pointSizeF(), 60);
    EXPECT_LE(QFontMetricsF(d.drawn_font()).height(), pitch);
    for (int row = 1; row < kRows; ++row)
        EXPECT_LE(d.cell_rect(row, 0).bottom(), d.cell_rect(row + 1, 0).top()) << row;
    EXPECT_LE(d.cell_rect(kRows, 0).bottom(), d.height());
    // A font that fits is drawn as chosen.
    QFont small = d.display_font();
    small.setPointSize(8);
    d.set_display_font(small);
    EXPECT_EQ(d.drawn_font(), small);
}

TEST_F(Lcd2Test, DefaultColoursWaitForApply) {
    Lcd2& w = open("BC250D");
    const auto panel_back = [&w] {
        return w.centralWidget()->palette().color(QPalette::Window).rgb();
    };
    w.Check6->click();
    ui_.expect_modal(QStringLiteral("cmdialog1"), [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 255));
        return static_cast<int>(QDialog::Accepted);
    });
    w.Command6to10[2]->click();  // "Display Back"
    EXPECT_EQ(panel_back(), qRgb(0x40, 0x40, 0x40));
    w.Command6to10[3]->click();  // "Apply"
    EXPECT_EQ(panel_back(), qRgb(0, 0, 255));
    w.Command6to10[4]->click();  // "Default": the swatches only
    EXPECT_EQ(w.engine().appearance().panel, kDefaultPanel);
    EXPECT_EQ(w.swatches[2]->palette().color(QPalette::Window).rgb(), qRgb(0x40, 0x40, 0x40));
    EXPECT_EQ(panel_back(), qRgb(0, 0, 255));
    w.Command6to10[3]->click();
    EXPECT_EQ(panel_back(), qRgb(0x40, 0x40, 0x40));
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(Lcd2Test, HistoryPageShowsTheHitsAndCopiesTheSelection) {
    Lcd2& w = open("BC250D");
    w.engine().wall_clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)); };
    PanelValues& v = w.engine().values();
    v.busy_lamp = true;
    v.mode_class = 1;
    v.lcd.display_freq = QStringLiteral(" 155.0125");
    v.lcd.display_channel = QStringLiteral("301 ");
    w.engine().Timer8->fire();
    EXPECT_EQ(w.loggrid->text_matrix(1, 0), QStringLiteral("SCAN "));
    EXPECT_EQ(w.loggrid->text_matrix(1, 3), QStringLiteral("  155.0125 "));
    EXPECT_EQ(w.loggrid->text_matrix(1, 7), QStringLiteral(" 10:15:30 "));
    EXPECT_EQ(w.loggrid->text_matrix(0, 8), QStringLiteral("Mode"));  // the header stays

    // Copy: the clip text in a message box first, then on the clipboard.
    w.loggrid->set_selection(1, 1, 1, 3);
    const QString clip = QStringLiteral(" 4 \t 301  \t  155.0125 ");
    ui_.expect_message(clip);
    ASSERT_TRUE(w.mnucopy->isEnabled());
    w.mnucopy->trigger();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts[0].text, clip);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), clip);

    w.Command13->click();
    EXPECT_EQ(w.loggrid->text_matrix(1, 3), QString());
}

TEST_F(Lcd2Test, AudioPagesDriveTheRecorder) {
    write_program_file(QStringLiteral("audio.ini"), "[setup]\r\nqual=1\r\ndelay=400\r\n");
    Lcd2& w = open("BC785D");
    Recorder& r = w.recorder();
    EXPECT_FALSE(w.Option1[0]->isChecked());
    EXPECT_TRUE(w.Option1[1]->isChecked());
    EXPECT_EQ(w.HScroll1->value(), 400);
    EXPECT_EQ(w.audiodel->caption(), QStringLiteral("400"));
    EXPECT_EQ(w.Label33->caption(), r.audiopath());
    EXPECT_FALSE(w.Frame10->isHidden());  // the BC785D records by channel

    w.HScroll1->setValue(750);
    EXPECT_EQ(w.audiodel->caption(), QStringLiteral("750"));
    EXPECT_EQ(r.Timer5->interval(), 750);
    w.Option1[0]->click();
    EXPECT_EQ(r.settings().qual, 0);
    w.Check11->click();
    EXPECT_EQ(w.engine().settings().record_out, 1);
    w.Check11->click();
    ui_.expect_folder(temp_path(QStringLiteral("rec")));
    w.Command11->click();
    EXPECT_EQ(w.Label33->caption(), temp_path(QStringLiteral("rec")));

    EXPECT_TRUE(w.Command4->isEnabled());
    EXPECT_FALSE(w.Command5->isEnabled());
    w.Command4->click();
    EXPECT_FALSE(w.Command4->isEnabled());
    EXPECT_TRUE(w.Command5->isEnabled());
    w.engine().values().busy_lamp = true;
    w.engine().Timer9->fire();
    EXPECT_EQ(w.Label27->caption(), QStringLiteral("Recording"));
    QDir().mkpath(temp_path(QStringLiteral("rec")));
    w.Command5->click();
    EXPECT_EQ(w.Label27->caption(), QString());
    EXPECT_TRUE(w.Command4->isEnabled());
    EXPECT_EQ(QDir(temp_path(QStringLiteral("rec"))).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(ui_.script_done());
}

// Without a sound input the red indicator goes out again, Start is usable
// and the recording page says that no sound input was found.
TEST_F(Lcd2Test, RecordingPageSaysWhenThereIsNoSoundInput) {
    sound_.state->device = false;
    Lcd2& w = open("BC250D");
    EXPECT_TRUE(w.no_input_note->isHidden());
    w.Command4->click();
    ui_.expect_message(QStringLiteral(
        "No sound input was found: recording is off until the program is restarted."));
    w.engine().values().busy_lamp = true;
    w.engine().Timer9->fire();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(w.Label27->caption(), QString());
    EXPECT_TRUE(w.Command4->isEnabled());
    EXPECT_FALSE(w.Command5->isEnabled());
    EXPECT_FALSE(w.no_input_note->isHidden());
    EXPECT_EQ(w.no_input_note->caption(),
              QStringLiteral(
                  "No sound input was found: recording is off until the program is restarted."));
}

// A poll cycle whose answers change nothing paints nothing; a changed
// character paints its own row from that cell on, a blinking one only its
// cell.
TEST_F(Lcd2Test, PaintsOnlyWhatThePollsChanged) {
    Lcd2& w = open("BC250D");
    QString screen =
        test::lcd_row(1, QStringLiteral("BANK 1  CH 001")) +
        test::lcd_row(2, QStringLiteral("0155.1250 FM")) +
        test::lcd_row(3, QStringLiteral("Bank 1234567890"), QStringLiteral("      #")) +
        test::lcd_row(4, QStringLiteral("PRI"));
    port_->on_write = [&](const QByteArray& b) {
        static const std::map<QByteArray, QByteArray> answers = {
            {"ST\r", "ST 5K\r"}, {"SQ\r", "SQ+\r"}, {"SG\r", "S128\r"},  {"MD\r", "MD01\r"},
            {"RM\r", "RM FM\r"}, {"AT\r", "ATF\r"}, {"IS\r", "IS AC\r"}, {"SB\r", "SB AB\r"},
            {"CB\r", "CB J\r"},  {"TB\r", "TB \r"}};
        if (b == "LCD\r") port_->arrive(screen.toLatin1());
        if (const auto a = answers.find(b); a != answers.end()) port_->arrive(a->second);
    };
    PanelEngine& e = w.engine();
    const auto cycle = [&] {
        for (int i = 0; i < 13; ++i) {
            e.Timer1->fire();
            e.Timer10->fire();
        }
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    w.show();
    cycle();
    cycle();
    ASSERT_FALSE(w.Picture11->isHidden());  // the squelch is open
    ASSERT_EQ(w.Label22->caption().isEmpty(), false);

    PaintLog log(&w);
    cycle();
    EXPECT_EQ(log.widgets(), QStringList());

    screen.replace(QStringLiteral("0155.1250"), QStringLiteral("0155.1350"));
    cycle();
    ASSERT_EQ(log.widgets(), QStringList({QStringLiteral("Picture22")}));
    const QRect changed = log.paints[0].region.boundingRect();
    const QRect from = w.Picture22->cell_rect(2, 6);
    EXPECT_GE(changed.left(), from.left());
    EXPECT_GE(changed.top(), from.top());
    EXPECT_LE(changed.bottom(), from.bottom());

    log.paints.clear();
    e.lijnknip1->fire();
    QCoreApplication::processEvents();
    ASSERT_EQ(log.widgets(), QStringList({QStringLiteral("Picture22")}));
    EXPECT_EQ(log.paints[0].region, QRegion(w.Picture22->cell_rect(3, 6)));
}

TEST_F(Lcd2Test, ClosingWritesTheSettingsAndEndsTheWindow) {
    open("BC250D");
    QPointer<Lcd2> w = window_;
    window_->close();
    EXPECT_EQ(state().panel_open, 0);
    EXPECT_EQ(read_program_file(QStringLiteral("vfo.ini")).count('\n'), 48);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    window_ = nullptr;
}

// The panel's own settings files, read when it opens: one its reader
// refuses is named once and never written over, not replaced by the
// defaults the panel ran on.
TEST_F(Lcd2Test, SettingsFilesThePanelCannotReadAreNamedAndKept) {
    const QByteArray large(2 * 1024 * 1024, 'x');
    write_program_file(QStringLiteral("vfo.ini"), large);
    write_program_file(QStringLiteral("audio.ini"), large);
    ui_.expect_message(QStringLiteral("could not be read and was ignored"));
    ui_.expect_message(QStringLiteral("could not be read and was ignored"));
    for (int round = 0; round < 2; ++round) {
        open("BC796D");
        window_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_ = nullptr;
    }
    const QStringList told = ui_.messages();
    EXPECT_EQ(told.filter(QStringLiteral("vfo.ini")).size(), 1) << told.join(u'|').toStdString();
    EXPECT_EQ(told.filter(QStringLiteral("audio.ini")).size(), 1) << told.join(u'|').toStdString();
    EXPECT_EQ(read_program_file(QStringLiteral("vfo.ini")), large);
    EXPECT_EQ(read_program_file(QStringLiteral("audio.ini")), large);
}

// The panel's own settings that its close could not keep are named once, as
// the exit names the stores, each with its file and the system's reason:
// the display font and colours when the user made the per-user store
// read-only, audio.ini and vfo.ini when the program folder takes no new file
// (they are not there yet). The files stay as they were; a close that keeps
// everything says nothing.
TEST_F(Lcd2Test, SettingsThePanelCannotKeepAreNamedOnce) {
    const QString store = user_store_file(QString::fromLatin1(kStoreApp));
    const QByteArray kept = "[model]\r\nubc33=0\r\n";
    ASSERT_TRUE(save_file(store, kept));
    ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0444), 0);
    const QString folder = QDir::cleanPath(program_path({}));
    set_new_file_check([folder](const QString& f) { return QDir::cleanPath(f) != folder; });
    const auto close_panel = [this] {
        window_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_ = nullptr;
    };

    open("BC796D");
    const QString named =
        QStringLiteral("The panel's display font and colours could not be kept:\r\n") + store +
        QStringLiteral(
            "\r\nThe file is read-only.\r\n"
            "The recording settings could not be kept:\r\n") +
        program_path(QStringLiteral("audio.ini")) +
        QStringLiteral(
            "\r\nPermission denied\r\n"
            "The panel's settings could not be kept:\r\n") +
        program_path(QStringLiteral("vfo.ini")) + QStringLiteral("\r\nPermission denied");
    ui_.expect_message(named);
    close_panel();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages(), QStringList{named});
    EXPECT_EQ(state().panel_open, 0);
    EXPECT_EQ(read_file(store, kSettingsFileLimit), kept);
    EXPECT_FALSE(QFileInfo::exists(program_path(QStringLiteral("vfo.ini"))));
    EXPECT_FALSE(QFileInfo::exists(program_path(QStringLiteral("audio.ini"))));

    ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0644), 0);
    set_new_file_check(nullptr);
    open("BC796D");
    close_panel();
    EXPECT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(read_program_file(QStringLiteral("vfo.ini")).count('\n'), 48);
    EXPECT_TRUE(QFileInfo::exists(program_path(QStringLiteral("audio.ini"))));
    EXPECT_TRUE(read_file(store, kSettingsFileLimit).contains("[VirtualControl]"));
}

// Every box of a panel setting is made from its row of vfo.ini: the row's
// name and caption, in the row's frame on the row's page; a box that only
// sets its value is ticked from the file as the panel opens and sets its
// member alone, to 1 or 0, when clicked.
TEST_F(Lcd2Test, EveryBoxOfASettingFollowsItsRow) {
    // Record Out is read only with the BC785D family stored.
    state().model = ScannerModel::from_flags(1, 0, 0);
    QByteArray file = "[options]\r\n";
    for (const VfoRow& r : vfo_ini().rows)
        if (r.shown == Shown::Box) file += QByteArray(r.key) + " = 1\r\n";
    write_program_file(QStringLiteral("vfo.ini"), file);
    Lcd2& w = open("BC785D");
    PanelSettings& s = w.engine().settings();
    int plain = 0;
    for (const VfoRow& r : vfo_ini().rows) {
        if (r.shown == Shown::Nowhere) continue;
        SCOPED_TRACE(r.key);
        auto* box = w.findChild<QCheckBox*>(QLatin1String(r.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QLatin1String(r.caption));
        auto* frame = qobject_cast<QGroupBox*>(box->parentWidget());
        EXPECT_EQ(frame ? frame->title() : QString(), QLatin1String(r.frame));
        int page = -1;
        for (int t = 0; t < w.SSTab1->tab_count(); ++t)
            if (w.SSTab1->tab_caption(t) == QLatin1String(r.page)) page = t;
        ASSERT_GE(page, 0);
        w.SSTab1->set_tab(page);
        EXPECT_TRUE(box->isVisibleTo(&w));
        w.SSTab1->set_tab(page == 0 ? 1 : 0);
        EXPECT_FALSE(box->isVisibleTo(&w));
        if (r.shown != Shown::Box) continue;
        ++plain;
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(s.*r.number, 1);
        const PanelSettings before = s;
        box->click();
        EXPECT_EQ(s.*r.number, 0);
        for (const VfoRow& other : vfo_ini().rows) {
            if (!other.number || other.number == r.number) continue;
            EXPECT_EQ(s.*other.number, before.*other.number) << other.key;
        }
        box->click();
        EXPECT_EQ(s.*r.number, 1);
    }
    EXPECT_GT(plain, 0);
}

}  // namespace
}  // namespace kyv::panel
