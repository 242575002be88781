// The transfer window's controls, its opening read, Delete Bank, the end of
// a transfer and the watchdog, on the fake port.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <optional>

#include <QFile>
#include "link/channel_reads.h"
#include "link/channeltransfer.h"
#include "link/conversation.h"
#include "link/stopreport.h"
#include "link/transfer_fixture.h"
#include "platform/programfolder.h"
#include "platform/timer.h"
#include "support/accessible_action.h"
#include "support/bridge_view.h"
#include "support/channels.h"
#include "support/real_boxes.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

class TransferWindow : public test::FakeTransferTest {
  protected:
    // Every status text the engine shows from now on, each change once.
    static void record_statuses(TransferEngine& e, QStringList& statuses) {
        QObject::connect(&e, &TransferEngine::controls_changed, [&e, &statuses] {
            if (statuses.isEmpty() || statuses.last() != e.controls().status)
                statuses << e.controls().status;
        });
    }
    template <typename T>
    T* child(Kyvomm8& w, const QString& name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

TEST_F(TransferWindow, LoadingOpensThePortAndSendsTheStartBurst) {
    cfg().delay1 = 10;
    Kyvomm8 w(Mode::Read);
    EXPECT_EQ(cfg().delay1, 25);
    EXPECT_EQ(take_sent(),
              QStringList({"KEY07", "MA001", "IDF", "CDF", "QUF", "MA001", "VR", "SI"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Read Data"));
    EXPECT_EQ(w.engine().controls().frame_caption, QStringLiteral("Communication BC2xxD"));
    // While the opening read runs only the range options are usable (the
    // focus starts there); Read Data waits for it.
    EXPECT_TRUE(child<QWidget>(w, "Frame3D6")->isEnabled());
    EXPECT_TRUE(child<OptionButton>(w, "Option3D2_0")->isEnabled());
    for (const char* waits : {"command1", "Command20", "Command3", "Command22"})
        EXPECT_FALSE(child<QWidget>(w, waits)->isEnabled()) << waits;
    EXPECT_FALSE(child<QWidget>(w, "Check3D3_0")->isEnabled());
    EXPECT_FALSE(child<QWidget>(w, "Combo1")->isEnabled());
    EXPECT_TRUE(w.engine().controls().read_enabled);
    EXPECT_FALSE(w.engine().controls().send_enabled);
    EXPECT_FALSE(child<QCheckBox>(w, "Check3D5")->isHidden());
    EXPECT_EQ(child<QLineEdit>(w, "Text3")->text(), QStringLiteral("No data"));
    EXPECT_EQ(child<QLineEdit>(w, "Text4")->text(), QStringLiteral("000"));
    const TransferForm& f = w.engine().form();
    EXPECT_EQ(f.range_start, 0);
    EXPECT_EQ(f.range_end, 1001);
    EXPECT_EQ(f.id_end, 999);
    EXPECT_EQ(f.pause_secs, 0);
    // The family comes from the identification of the start burst.
    scanner = sim::Scanner(sim::Model::BC785D);
    Kyvomm8 send(Mode::Send);
    EXPECT_EQ(send.windowTitle(), QStringLiteral("Send Data"));
    EXPECT_EQ(send.engine().controls().frame_caption, QStringLiteral("Communication BC7xxD"));
    EXPECT_FALSE(send.engine().controls().read_enabled);
    EXPECT_TRUE(send.engine().controls().send_enabled);
    EXPECT_FALSE(child<QPushButton>(send, "Command20")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(send, "Check3D5")->isHidden());
    // Once the opening is over, the options are what the engine says.
    send.engine().give_up_opening();
    EXPECT_TRUE(child<QPushButton>(send, "Command20")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(send, "command1")->isEnabled());
}

TEST_F(TransferWindow, DelayBar) {
    struct Case {
        i32 baud;
        i16 delay1;
        bool visible;
        int step_interval;
        const char* text;
        bool green;
    } cases[] = {
        {19200, 30, true, 30, "30", false},    {57600, 100, true, 100, "100", true},
        {19200, 250, true, 1000, "250", true}, {19200, 400, true, 1000, "400", true},
        {9600, 30, false, 30, "30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay1);
        cfg().baud = c.baud;
        cfg().delay1 = c.delay1;
        Kyvomm8 w(Mode::Read);
        const TransferControls& ctl = w.engine().controls();
        EXPECT_EQ(ctl.delay_visible, c.visible);
        EXPECT_EQ(w.engine().step_interval_ms(), c.step_interval);
        EXPECT_EQ(ctl.delay_text, QLatin1String(c.text));
        EXPECT_EQ(ctl.delay_green, c.green);
    }
    cfg().baud = 19200;
    cfg().delay1 = 30;
    Kyvomm8 w(Mode::Read);
    child<QPushButton>(w, "Command10")->click();
    EXPECT_EQ(cfg().delay1, 100);
    EXPECT_EQ(child<QLineEdit>(w, "Text6")->text(), QStringLiteral("100"));
    EXPECT_TRUE(w.engine().controls().delay_green);
    EXPECT_EQ(w.engine().step_interval_ms(), 100);
    child<QScrollBar>(w, "HScroll1")->setValue(60);
    EXPECT_EQ(cfg().delay1, 60);
    EXPECT_EQ(w.engine().step_interval_ms(), 60);
    EXPECT_FALSE(w.engine().controls().delay_green);
}

// Counts the events of one kind a widget gets.
class EventCount : public QObject {
  public:
    EventCount(QObject* watched, QEvent::Type type) : type_(type) {
        watched->installEventFilter(this);
    }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) ++count;
        return false;
    }

  private:
    QEvent::Type type_;
};

TEST_F(TransferWindow, AChangeSetsOnlyWhatChanged) {
    cfg().delay1 = 150;
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    // What a kind changes, through its host.
    KindHost& host = e;
    QLineEdit* text6 = child<QLineEdit>(w, "Text6");
    QLineEdit* text3 = child<QLineEdit>(w, "Text3");
    EventCount styles(text6, QEvent::StyleChange);
    EventCount titles(&w, QEvent::WindowTitleChange);
    EventCount frames(child<QWidget>(w, "Frame3D6"), QEvent::EnabledChange);
    int channel_texts = 0;
    QObject::connect(child<QLineEdit>(w, "Text4"), &QLineEdit::textChanged,
                     [&] { ++channel_texts; });
    // The status line of a running transfer changes with every reply.
    for (int i = 0; i < 20; ++i) host.set_status(QStringLiteral("reply %1").arg(i));
    EXPECT_EQ(text3->text(), QStringLiteral("reply 19"));
    EXPECT_EQ(styles.count, 0);
    EXPECT_EQ(titles.count, 0);
    EXPECT_EQ(frames.count, 0);
    EXPECT_EQ(channel_texts, 0);
    // A delay below 100 turns the box red once; one more step keeps it red.
    e.set_delay_bar(90);
    e.set_delay_bar(85);
    EXPECT_EQ(text6->text(), QStringLiteral("85"));
    EXPECT_EQ(styles.count, 1);
    EXPECT_EQ(titles.count, 0);
    // The options wait while the window opens (the frame stays usable for
    // its range options), are free, and locked again.
    EventCount reads(child<QWidget>(w, "command1"), QEvent::EnabledChange);
    e.stop();
    host.set_status(QStringLiteral("x"));
    EXPECT_EQ(frames.count, 0);
    EXPECT_EQ(reads.count, 1);
    EXPECT_TRUE(child<QWidget>(w, "command1")->isEnabled());
    host.lock_options();
    host.set_status(QStringLiteral("y"));
    EXPECT_EQ(frames.count, 1);
    EXPECT_FALSE(child<QWidget>(w, "Frame3D6")->isEnabled());
}

// The transfer moves the progress bar in the step that sends the next
// command: the bar is drawn by the event loop, never at once in that step.
TEST_F(TransferWindow, TheProgressBarIsDrawnByTheEventLoop) {
    Kyvomm8 w(Mode::Read);
    w.show();
    QCoreApplication::processEvents();
    KindHost& host = w.engine();
    QWidget* bar = child<QWidget>(w, "panel3d1");
    EventCount paints(bar, QEvent::Paint);
    host.set_progress(10);
    host.set_progress(60);
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(child<ProgressBar>(w, "panel3d1")->value(), 60);
    QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

TEST_F(TransferWindow, RangeChoice) {
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    const TransferForm& f = e.form();
    all_silent = true;
    e.activate();
    ASSERT_EQ(e.controls().combo_items.size(), 10);
    EXPECT_EQ(e.controls().combo_items[0], QStringLiteral("1 / 1 - 100"));
    e.give_up_opening();  // no reply: the options become usable

    child<OptionButton>(w, "Option3D2_1")->click();  // Single Bank, no bank yet
    EXPECT_TRUE(e.controls().combo_enabled);
    EXPECT_TRUE(e.controls().delete_enabled);
    EXPECT_EQ(f.range_end, 1001);
    e.choose_bank(2);
    EXPECT_EQ(f.range_start, 200);
    EXPECT_EQ(f.range_end, 300);
    EXPECT_EQ(f.id_start, 200);
    EXPECT_EQ(f.id_end, 299);
    EXPECT_EQ(f.bank_first, 2);
    EXPECT_EQ(f.sel_bank, 3);

    child<OptionButton>(w, "Option3D2_0")->click();  // All Banks
    EXPECT_FALSE(e.controls().combo_enabled);
    EXPECT_EQ(e.controls().combo_index, -1);
    EXPECT_FALSE(e.controls().delete_enabled);
    EXPECT_EQ(f.range_start, 0);
    EXPECT_EQ(f.range_end, 1000);
    EXPECT_EQ(f.bank_last, 9);

    child<OptionButton>(w, "Option3D2_2")->click();  // Channel Range
    EXPECT_FALSE(e.controls().kinds_enabled[1]);
    EXPECT_FALSE(e.controls().kinds_enabled[3]);
    child<QPushButton>(w, "Command22")->click();  // All
    // A channel range moves no trunk data: "All" ticks the other two kinds.
    EXPECT_TRUE(child<QCheckBox>(w, "Check3D3_0")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "Check3D3_2")->isChecked());
    for (const char* name : {"Check3D3_1", "Check3D3_3"}) {
        EXPECT_FALSE(child<QCheckBox>(w, name)->isChecked()) << name;
        EXPECT_FALSE(child<QCheckBox>(w, name)->isEnabled()) << name;
    }
}

// The bank list as a screen reader meets it: the bank shown is its value and
// its selected entry, and picking an entry chooses the bank as a pick with
// the pointer does.
TEST_F(TransferWindow, BankListSpeaksToAssistiveTechnology) {
    Kyvomm8 w(Mode::Read);
    w.show();
    TransferEngine& e = w.engine();
    all_silent = true;
    e.activate();
    e.give_up_opening();
    child<OptionButton>(w, "Option3D2_1")->click();  // Single Bank
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(child<ListCombo>(w, "Combo1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    EXPECT_EQ(list->text(QAccessible::Value), QString());  // no bank chosen yet
    QAccessibleInterface* entries = list->child(0);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->childCount(), 10);
    EXPECT_EQ(entries->child(2)->text(QAccessible::Name), QStringLiteral("3 / 201 - 300"));
    entries->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(e.controls().combo_index, 2);
    EXPECT_EQ(e.form().range_start, 200);
    EXPECT_EQ(e.form().sel_bank, 3);
    EXPECT_TRUE(e.controls().delete_enabled);
    EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("3 / 201 - 300"));
    EXPECT_TRUE(entries->child(2)->state().selected);
    EXPECT_FALSE(entries->child(0)->state().selected);
}

// The three status boxes share one frame and have no labels: each is told
// apart by what it shows.
TEST_F(TransferWindow, StatusBoxesHaveNamesOfTheirOwn) {
    Kyvomm8 w(Mode::Read);
    w.show();
    const struct {
        const char* box;
        const char* name;
    } boxes[] = {{"Text3", "Status"}, {"Text4", "Channel"}, {"Text5", "Communication state"}};
    for (const auto& b : boxes) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child<QLineEdit>(w, b.box));
        ASSERT_NE(a, nullptr) << b.box;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(b.name)) << b.box;
    }
}

// Enter in the range choice, the bank list and the range boxes presses no
// button: "All" is no default that would tick the data kinds.
TEST_F(TransferWindow, EnterInTheOptionsTicksNoKind) {
    Kyvomm8 w(Mode::Read);
    w.show();
    QApplication::setActiveWindow(&w);
    TransferEngine& e = w.engine();
    all_silent = true;
    e.activate();
    e.give_up_opening();  // the options become usable
    child<OptionButton>(w, "Option3D2_1")->click();
    EXPECT_FALSE(child<QPushButton>(w, "Command22")->isDefault());
    for (const char* name :
         {"Option3D2_0", "Option3D2_1", "Option3D2_2", "Combo1", "Text10_0", "Text10_1"}) {
        SCOPED_TRACE(name);
        QWidget* c = child<QWidget>(w, name);
        ASSERT_TRUE(c->isEnabled());
        c->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(c, &enter);
        for (std::size_t k = 0; k < e.controls().kinds.size(); ++k)
            EXPECT_FALSE(e.controls().kinds[k]) << k;
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(TransferWindow, RangeBoxesTakeNumbersOnly) {
    Kyvomm8 w(Mode::Read);
    w.engine().give_up_opening();
    QLineEdit* start = child<QLineEdit>(w, "Text10_0");
    start->clear();
    for (const char* key : {"1", "a", "-", "/", ".", "5", "X", "9", "9"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QLatin1String(key));
        QCoreApplication::sendEvent(start, &press);
    }
    EXPECT_EQ(start->text(), QStringLiteral("1-.5"));  // at most 4 characters
    EXPECT_EQ(w.engine().controls().range_text[0], QStringLiteral("1-.5"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(QCoreApplication::sendEvent(start, &enter));
}

TEST_F(TransferWindow, SendModeListsTheEmptyBanks) {
    reset_state();
    cfg().port = 1;
    cfg().baud = 19200;
    cfg().delay1 = 25;
    State& s = state();
    for (int b = 0; b < 12; ++b) s.bank_tags[b] = QStringLiteral("TAG%1").arg(b + 1);
    s.memdata[0][5][fld::kFreq] = QStringLiteral("0155.0000");
    s.memdata[2][100][fld::kFreq] = QStringLiteral("0460.0000");
    Kyvomm8 w(Mode::Send);
    w.engine().activate();
    const QStringList items = w.engine().controls().combo_items;
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0], QStringLiteral("1  / 1 - 100 / TAG1"));
    EXPECT_EQ(items[1], QStringLiteral("2  -  EMPTY / 101 - 200 / TAG2"));
    EXPECT_EQ(items[2], QStringLiteral("3  / 201 - 300 / TAG3"));
    EXPECT_EQ(items[9], QStringLiteral("10  -  EMPTY / 901 - 1000 / TAG10"));
}

// ---- the opening read

// Lets the opening read of `e` run on the fake scanner to its end; false
// when it did not end.
bool run_opening(ManualClock& clock, TransferEngine& e) {
    e.activate();
    for (int i = 0; i < 400 && (e.opening() || !e.controls().options_enabled); ++i)
        clock.wait_with_events(0.05);
    return !e.opening() && e.controls().options_enabled;
}

// The queries of a prompt scanner's opening read: the tags of banks A and B
// twice, then every bank; the types of bank A twice, then every bank.
QStringList opening_queries(bool tags) {
    QStringList out;
    if (tags) out << "TA B A" << "TA B B";
    for (char c = 'A'; c <= 'J'; ++c)
        if (tags) out << QStringLiteral("TA B %1").arg(QLatin1Char(c));
    out << "TB A";
    for (char c = 'A'; c <= 'J'; ++c) out << QStringLiteral("TB %1").arg(QLatin1Char(c));
    return out;
}

TEST_F(TransferWindow, OpeningReadInReadMode) {
    State& s = state();
    for (int b = 0; b < 10; ++b) s.trunk_type[b] = QStringLiteral("7");
    scanner.bank_tags[3] = "A,B\"C";
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    take_sent();
    e.activate();
    // The read follows once the window's events run.
    EXPECT_EQ(take_sent(), QStringList());
    EXPECT_TRUE(e.opening());
    EXPECT_FALSE(e.controls().options_enabled);
    ASSERT_TRUE(run_opening(clock_, e));
    EXPECT_EQ(take_sent(), opening_queries(true));
    EXPECT_EQ(s.tags_read, 1);
    EXPECT_EQ(s.scanner_bank_tags[0], QStringLiteral("POLICE"));
    EXPECT_EQ(s.scanner_bank_tags[3], QStringLiteral("A;B C"));
    EXPECT_EQ(e.controls().combo_items[0], QStringLiteral("1 / 1 - 100 / POLICE"));
    EXPECT_EQ(e.controls().status, QStringLiteral("Trunk type read Ok"));
    // The sample gives bank b the trunk type code b.
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(s.trunk_type[b], QString::number(b)) << b;
        EXPECT_EQ(e.form().scanner_trunk_type[b], QString::number(b)) << b;
    }
    EXPECT_FALSE(e.conversation().noisy());
}

TEST_F(TransferWindow, OpeningReadFailures) {
    State& s = state();
    {
        // No answer at all: the first queries go once more, and the status
        // line says that nothing was read; the options are usable, no
        // message.
        Kyvomm8 w(Mode::Read);
        TransferEngine& e = w.engine();
        all_silent = true;
        take_sent();
        ASSERT_TRUE(run_opening(clock_, e));
        EXPECT_EQ(take_sent(), QStringList({"TA B A", "TA B B", "TA B A"}));
        EXPECT_EQ(e.controls().status,
                  QStringLiteral("Reading banknames failed: no reply. Trunk types not read."));
        EXPECT_EQ(s.tags_read, 0);
        all_silent = false;
    }
    // Send mode: only the trunk types; the table keeps the user's types, and
    // a bank whose query goes unanswered twice keeps its value and is named;
    // the banks after it are read.
    for (int b = 0; b < 10; ++b) s.trunk_type[b] = QStringLiteral("5");
    silent_prefix = "TB E";
    Kyvomm8 send(Mode::Send);
    TransferEngine& se = send.engine();
    take_sent();
    transfer_form().scanner_trunk_type[4] = QStringLiteral("old");
    const QString named = QStringLiteral(
        "Bank tags and trunk types not read: bank 5 trunk type; their old values are kept.");
    ui_.expect_message(named);
    ASSERT_TRUE(run_opening(clock_, se));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(se.controls().status, named);
    EXPECT_EQ(take_sent().count(QStringLiteral("TB E")), 2);
    EXPECT_EQ(se.form().scanner_trunk_type[3], QStringLiteral("3"));
    EXPECT_EQ(se.form().scanner_trunk_type[9], QStringLiteral("9"));
    EXPECT_EQ(se.form().scanner_trunk_type[4], QStringLiteral("old"));
    // What the previous window read is not taken for this scanner's.
    EXPECT_EQ(se.scanner_trunk_type(3), QStringLiteral("3"));
    EXPECT_FALSE(se.scanner_trunk_type(4));
    for (int b = 0; b < 10; ++b) EXPECT_EQ(s.trunk_type[b], QStringLiteral("5"));
}

// A scanner that leaves out the blank after the key of an empty tag or type
// ("TA B J", "TB A"): the reply is taken for its bank and stores the empty
// value.
TEST_F(TransferWindow, OpeningReadTakesRepliesWithoutTheirBlank) {
    State& s = state();
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    all_silent = true;
    take_sent();
    // Banks A and J empty, answered without the blank; the others named.
    clock_.on_events = [&] {
        for (const QString& query : take_sent()) {
            const QChar bank = query.back();
            const bool empty = bank == u'A' || bank == u'J';
            const QString text = query.startsWith(QLatin1String("TB"))
                                     ? QStringLiteral("TYPE I")
                                     : QStringLiteral("NAME ") + bank;
            port()->arrive((query + (empty ? QString() : u' ' + text) + u'\r').toLatin1());
        }
    };
    ASSERT_TRUE(run_opening(clock_, e));
    EXPECT_EQ(e.controls().status, QStringLiteral("Trunk type read Ok"));
    EXPECT_EQ(s.tags_read, 1);
    for (int b = 0; b < 10; ++b) {
        const bool empty = b == 0 || b == 9;
        EXPECT_EQ(s.scanner_bank_tags[b],
                  empty ? QStringLiteral("_") : QStringLiteral("NAME ") + QChar(u'A' + b))
            << b;
        EXPECT_EQ(s.trunk_type[b], empty ? QStringLiteral("0") : QStringLiteral("2")) << b;
    }
}

// ---- Delete Bank

TEST_F(TransferWindow, DeleteBank) {
    QStringList statuses;  // outlives the window that reports into it
    Kyvomm8 w(Mode::Send);
    TransferEngine& e = w.engine();
    e.choose_range(1);
    e.choose_bank(9);
    take_sent();
    ui_.expect_message(
        QStringLiteral("You selected to delete all data in bank 10.\r\n901 / 1000\r\n"
                       "Are you sure?"),
        Answer::No);
    e.delete_bank();
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
    EXPECT_EQ(ui_.prompts.back().buttons, Buttons::YesNo);
    EXPECT_EQ(take_sent(), QStringList({"SI", "SI"}));

    ui_.expect_message(QStringLiteral("delete all data in bank 10."), Answer::Yes);
    record_statuses(e, statuses);
    e.delete_bank();
    QStringList deleting;
    for (int c = 901; c <= 1000; ++c) deleting << QStringLiteral("Delete Channel %1").arg(c);
    EXPECT_EQ(statuses.filter(QStringLiteral("Delete")), deleting);
    QStringList sent_now = take_sent();
    ASSERT_EQ(sent_now.size(), 102);
    EXPECT_EQ(sent_now[2], QStringLiteral("PM901 00000000"));
    EXPECT_EQ(sent_now[100], QStringLiteral("PM999 00000000"));
    EXPECT_EQ(sent_now[101], QStringLiteral("PM000 00000000"));
    EXPECT_EQ(e.controls().channel, QStringLiteral("0"));
    EXPECT_EQ(e.controls().status, QString());
    EXPECT_EQ(e.controls().progress, 0);
    // The deletion keeps its own range: a transfer uses the bank's.
    EXPECT_EQ(e.form().range_start, 900);
    EXPECT_EQ(e.form().range_end, 1000);
    EXPECT_TRUE(scanner.channel(1000).empty());
    EXPECT_TRUE(ui_.script_done());

    cfg().expert = 1;
    e.choose_bank(0);
    e.delete_bank();
    sent_now = take_sent();
    ASSERT_EQ(sent_now.size(), 102);
    EXPECT_EQ(sent_now[2], QStringLiteral("PM001 00000000"));
    EXPECT_EQ(sent_now[101], QStringLiteral("PM100 00000000"));
}

// While Delete Bank runs, Read, Send and Delete Bank are disabled (a click
// on them would do nothing) and Escape presses STOP; afterwards they are
// enabled again.
TEST_F(TransferWindow, DeleteBankLocksTheOptionsWhileItRuns) {
    for (Mode mode : {Mode::Read, Mode::Send}) {
        SCOPED_TRACE(mode == Mode::Read ? "read" : "send");
        Kyvomm8 w(mode);
        TransferEngine& e = w.engine();
        e.give_up_opening();  // the options usable, as after the opening read
        e.choose_range(1);
        e.choose_bank(2);
        ASSERT_TRUE(e.controls().options_enabled);
        cfg().expert = 1;
        QStringList looked;  // at each channel
        const QMetaObject::Connection looking =
            QObject::connect(&e, &TransferEngine::controls_changed, [&] {
                const QString& status = e.controls().status;
                if (!status.startsWith(QLatin1String("Delete Channel")) || looked.contains(status))
                    return;
                looked << status;
                EXPECT_FALSE(e.controls().options_enabled);
                EXPECT_FALSE(e.controls().delete_enabled);
                EXPECT_TRUE(e.controls().running);
                EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("command1"))->isEnabled());
                EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("Command20"))->isEnabled());
                EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("Command3"))->isEnabled());
            });
        e.delete_bank();
        QObject::disconnect(looking);
        EXPECT_EQ(looked.size(), 100);
        EXPECT_TRUE(e.controls().options_enabled);
        EXPECT_TRUE(e.controls().delete_enabled);
        EXPECT_FALSE(e.controls().running);
        EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("Command3"))->isEnabled());
    }
}

TEST_F(TransferWindow, DeleteBankRefusals) {
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    e.choose_range(1);
    ui_.expect_message(QStringLiteral("Please select which bank you want to delete."));
    e.delete_bank();
    e.choose_range(0);
    e.delete_bank();  // not Single Bank: nothing, no message
    all_silent = true;
    e.choose_range(1);
    e.choose_bank(1);
    ui_.expect_message(
        QStringLiteral("No scanner detected at comport. Check baudrate/comport is in remote mode"));
    e.delete_bank();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.size(), 2u);
}

TEST_F(TransferWindow, StopEndsDeleteBank) {
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    e.choose_range(1);
    e.choose_bank(4);
    cfg().expert = 1;
    int waits = 0;
    clock_.on_events = [&] {
        deliver();
        if (++waits == 30) e.stop();
    };
    take_sent();
    e.delete_bank();
    const QStringList s = take_sent();
    EXPECT_LT(s.size(), 30);
    EXPECT_FALSE(s.contains(QStringLiteral("PM500 00000000")));
    EXPECT_TRUE(e.controls().options_enabled);
}

// The window closed from its title bar while it deletes a bank or sends a
// channel: the work ends with the window instead of going on for seconds on
// the closed port.
TEST_F(TransferWindow, ClosingTheWindowEndsTheWorkInProgress) {
    cfg().expert = 1;
    for (int slot = 1; slot <= 100; ++slot) {
        auto& ch = state().memdata[0][slot];
        ch = test::channel_of({{fld::kFreq, QStringLiteral("0150.0000")}});
    }
    for (Mode mode : {Mode::Read, Mode::Send}) {
        Kyvomm8 w(mode);
        TransferEngine& e = w.engine();
        e.give_up_opening();
        e.choose_range(1);
        e.choose_bank(0);
        e.set_kind(DataKind::Frequencies, true);
        bool closed = false;
        clock_.on_events = [&] {
            deliver();
            // Delete Bank is closed at its fifth channel, the upload in the
            // pause after its "MA" command.
            const QString at =
                mode == Mode::Read ? QStringLiteral("PM005 00000000") : QStringLiteral("MA001");
            if (!closed && sent.contains(at)) {
                closed = true;
                w.unload();
            }
        };
        take_sent();
        const double start = clock().now();
        if (mode == Mode::Read) {
            e.delete_bank();
        } else {
            e.send_data();
            // The upload runs on in the window's events.
            while (clock().now() - start < 30 && !closed) clock().wait_with_events(0.01);
        }
        EXPECT_TRUE(closed);
        EXPECT_TRUE(e.unloaded());
        EXPECT_LT(clock().now() - start, 3.0);
        // Nothing wakes up later either.
        clock().wait_with_events(5);
        clock_.on_events = [this] { deliver(); };
        EXPECT_FALSE(e.port().is_open());
        QStringList after = take_sent();
        after = after.mid(after.indexOf(QRegularExpression(QStringLiteral("PM005 .*|MA001"))) + 1);
        EXPECT_TRUE(after.isEmpty()) << after.join(u',').toStdString();
    }
}

// ---- end of transfer

TEST_F(TransferWindow, EndOfSendSendsTagsAndPriorityChannels) {
    State& s = state();
    for (int b = 0; b < 10; ++b) {
        s.bank_tags[b] = QStringLiteral("T%1").arg(b);
        s.priority_channel[b] = static_cast<i16>(100 * b + 5);
    }
    s.priority_channel[9] = 1000;
    {
        Kyvomm8 w(Mode::Send);
        w.engine().choose_range(0);
        take_sent();
        w.engine().end_of_transfer();
        QStringList expected;
        for (int b = 0; b < 10; ++b)
            expected << QStringLiteral("TA B %1 T%2").arg(QChar(u'A' + b)).arg(b);
        expected << "PC A5"
                 << "PC B105"
                 << "PC C205"
                 << "PC D305"
                 << "PC E405"
                 << "PC F505"
                 << "PC G605"
                 << "PC H705"
                 << "PC I805"
                 << "PC J1000";
        EXPECT_EQ(take_sent(), expected);
        EXPECT_TRUE(w.unloaded());
        EXPECT_TRUE(w.engine().unloaded());
        EXPECT_FALSE(port()->is_open());
        EXPECT_EQ(s.backup_hold, 0);
    }
    {
        Kyvomm8 w(Mode::Send);
        w.engine().choose_range(1);
        w.engine().choose_bank(2);
        take_sent();
        w.engine().end_of_transfer();
        EXPECT_EQ(take_sent(), QStringList({"TA B C T2", "PC C205"}));
    }
    for (int option : {2, -1}) {
        Kyvomm8 w(Mode::Send);
        if (option >= 0) w.engine().choose_range(option);
        take_sent();
        w.engine().end_of_transfer();
        EXPECT_EQ(take_sent(), QStringList()) << option;
    }
    cfg().synctagst = 0;
    Kyvomm8 w(Mode::Send);
    w.engine().choose_range(0);
    take_sent();
    w.engine().end_of_transfer();
    EXPECT_EQ(take_sent(), QStringList());
}

TEST_F(TransferWindow, EndOfReadReadsThePriorityChannels) {
    QStringList statuses;  // outlives the window that reports into it
    State& s = state();
    for (int b = 0; b < 10; ++b) s.priority_channel[b] = 7;
    scanner.priority[9] = 1000;
    Kyvomm8 w(Mode::Read);
    w.engine().choose_range(2);
    w.engine().set_kind(DataKind::Frequencies, true);
    take_sent();
    record_statuses(w.engine(), statuses);
    w.engine().end_of_transfer();
    EXPECT_EQ(take_sent(), QStringList({"PC A", "PC B", "PC C", "PC D", "PC E", "PC F", "PC G",
                                        "PC H", "PC I", "PC J"}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Reading Prio Channels")))
        << statuses.join(u'|').toStdString();
    EXPECT_EQ(s.priority_channel[0], 2);
    EXPECT_EQ(s.priority_channel[2], 202);
    EXPECT_EQ(s.priority_channel[9], 1000);
    EXPECT_TRUE(w.engine().unloaded());

    // A query left unanswered, also when it went again, ends the read with
    // the time-out, which names it; the window stays open, and the banks
    // not asked keep their priority channel.
    for (int b = 0; b < 10; ++b) s.priority_channel[b] = 7;
    silent_prefix = "PC D";
    Kyvomm8 silent(Mode::Read);
    silent.engine().choose_range(2);
    silent.engine().set_kind(DataKind::Frequencies, true);
    take_sent();
    ui_.expect_message(comm_timeout_text() + QStringLiteral("\r\nNo reply to \"PC D\", sent twice."));
    silent.engine().end_of_transfer();
    EXPECT_EQ(take_sent(), QStringList({"PC A", "PC B", "PC C", "PC D", "PC D"}));
    EXPECT_EQ(s.priority_channel[2], 202);
    EXPECT_EQ(s.priority_channel[3], 7);
    EXPECT_EQ(s.priority_channel[4], 7);
    EXPECT_FALSE(silent.engine().unloaded());
    EXPECT_TRUE(ui_.script_done());
    silent_prefix.clear();

    // Without "Frequencies" nothing is asked.
    Kyvomm8 other(Mode::Read);
    take_sent();
    other.engine().end_of_transfer();
    EXPECT_EQ(take_sent(), QStringList());
}

// ---- the channel watchdog

// A command of the channel read or upload left unanswered for the
// watchdog's second is not sent again on its own: the scanner is woken (two
// CRs 0.2 s apart) and the channel is read or sent again from its first
// command ("MA", or its "PM"); from the third time-out on the status line
// shows the count. One, two or nine lost replies in a row: the transfer
// completes. Lost for good: the tenth time-out ends it, naming the command
// (and, in an upload, the channel it may have left incomplete).
TEST_F(TransferWindow, TheChannelWatchdogWakesTheScannerAndTakesTheChannelAgain) {
    const struct {
        Mode mode;
        const char* silent;  // the command whose replies are lost
        int lost;            // how many in a row (-1: for good)
    } cases[] = {
        {Mode::Read, "DL", 1},   {Mode::Read, "DL", 2},   {Mode::Read, "DL", 9},
        {Mode::Read, "DL", -1},  {Mode::Send, "LON", 1},  {Mode::Send, "LON", 2},
        {Mode::Send, "LON", 9},  {Mode::Send, "LON", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.silent) + " lost " + std::to_string(c.lost));
        const bool read = c.mode == Mode::Read;
        Kyvomm8 w(c.mode);
        TransferEngine& e = w.engine();
        e.give_up_opening();
        e.choose_range(2);
        e.set_range_text(0, QStringLiteral("1000"));
        e.set_kind(DataKind::Frequencies, true);
        cfg().expert = 1;
        cfg().synctagst = 0;
        auto& channel = state().memdata[9][100];
        channel[fld::kFreq] = QStringLiteral("0155.1250");
        channel[fld::kTag] = QStringLiteral("KEPT");
        channel[fld::kLockout] = QStringLiteral("1");
        scanner.channel(1000) = {};
        scanner.channel(1000).freq = "01600000";
        scanner.channel(1000).tag = "SCANNER";
        silent_prefix = c.silent;
        silent_times = c.lost;
        take_sent();
        // The status line at each time-out.
        QStringList counts;
        QObject::connect(&e, &TransferEngine::controls_changed, &w, [&] {
            const QString& s = e.controls().status;
            if (s.startsWith(QLatin1String("Error: retrycount")) && !counts.contains(s)) counts << s;
        });
        const QString command = read ? QStringLiteral("DL") : QStringLiteral("LON");
        const QString named = QStringLiteral("No reply to \"%1\": the tenth time-out of channel 1000.")
                                  .arg(command);
        if (c.lost < 0)
            ui_.expect_message(comm_timeout_text() + QStringLiteral("\r\n") + named +
                               (read ? QString()
                                     : QStringLiteral("\r\n") + incomplete_channel_text(1000)));
        if (read)
            e.read_data();
        else
            e.send_data();
        const QStringList sent = take_sent();
        // The channel's commands up to the lost reply, then for each
        // time-out the wake-up and the channel again from its first command.
        const QStringList head = read ? QStringList{"MA000", "RM", "DL"}
                                      : QStringList{"PM000 01551250", "ST 5K", "PM000 01551250",
                                                    "LON"};
        QStringList want = read ? QStringList{"SI", "SI"}
                                : QStringList{"SI", "SI", "KEY07", "KEY07"};
        want << head;
        const int timeouts = c.lost < 0 ? 9 : c.lost;
        for (int k = 0; k < timeouts; ++k) want << QString() << QString() << head;
        ASSERT_GE(sent.size(), want.size());
        EXPECT_EQ(sent.mid(0, want.size()).join(u'|').toStdString(), want.join(u'|').toStdString());
        if (c.lost < 0) {
            EXPECT_EQ(sent.size(), want.size());
            EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
            EXPECT_FALSE(e.unloaded());
            EXPECT_EQ(counts.size(), 8);  // the third to the tenth time-out
            EXPECT_TRUE(e.controls().status.startsWith(comm_timeout_text() + u' ' + named));
            // A channel read is left as it was.
            if (read) {
                EXPECT_EQ(channel[fld::kTag], QStringLiteral("KEPT"));
            }
        } else {
            EXPECT_TRUE(e.timer3()->enabled() || e.unloaded()) << e.controls().status.toStdString();
            EXPECT_EQ(counts.size(), std::max(0, c.lost - 2));
            if (read) {
                EXPECT_EQ(channel[fld::kTag], QStringLiteral("SCANNER"));
            } else {
                EXPECT_TRUE(scanner.channel(1000).lockout);
            }
        }
        EXPECT_TRUE(ui_.script_done());
        silent_prefix.clear();
        ui_.prompts.clear();
    }
}

}  // namespace
}  // namespace kyv

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

class TransferStart : public test::FakeTransferTest {
  protected:
    // A window with its options usable, as after the opening read.
    std::unique_ptr<Kyvomm8> open_window(Mode mode) {
        auto w = std::make_unique<Kyvomm8>(mode);
        w->engine().give_up_opening();
        take_sent();
        return w;
    }
    void fill_bank(int bank, const QString& freq) {
        for (int slot = 0; slot <= 100; ++slot) {
            auto& ch = state().memdata[bank][slot];
            ch = test::channel_of({{fld::kFreq, freq}});
            state().memcomment[bank][slot] = QStringLiteral("note");
        }
    }
    // Runs `start` (a click that runs its transfer in its own waits) and,
    // the moment the scanner has been sent a command beginning with `at`,
    // `act` (which may look at the window and press STOP); true when that
    // moment came.
    bool at_command(const QString& at, const std::function<void()>& act,
                    const std::function<void()>& start) {
        bool came = false;
        clock_.on_events = [&] {
            deliver();
            if (came) return;
            for (const QString& c : sent) came = came || c.startsWith(at);
            if (came) act();
        };
        start();
        clock_.on_events = [this] { deliver(); };
        return came;
    }
};

TEST_F(TransferStart, ReadRefusals) {
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    ui_.expect_message(QStringLiteral("Please select which data you want to download."));
    e.read_data();
    EXPECT_EQ(take_sent(), QStringList({"SI", "SI"}));
    e.set_kind(DataKind::Frequencies, true);
    ui_.expect_message(QStringLiteral("Please select All Banks or Single Bank."));
    e.read_data();
    e.choose_range(1);
    ui_.expect_message(QStringLiteral("Please select which bank you want to download."));
    e.read_data();
    all_silent = true;
    ui_.expect_message(QStringLiteral(
        "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode"));
    e.read_data();
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("rxdat.txt"))));
}

TEST_F(TransferStart, ReadOfOneBankAsksItsPriorityChannelAndClearsOnlyIt) {
    State& s = state();
    for (int b : {1, 2, 3}) fill_bank(b, QStringLiteral("0146.5200"));
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(1);
    e.choose_bank(2);
    // What the window holds as the first channel's read goes out: nothing
    // is cleared before a channel is read; STOP then ends the read after
    // that channel.
    bool seen = false;
    clock_.on_events = [&] {
        deliver();
        if (seen || !sent.contains(QStringLiteral("MA201"))) return;
        seen = true;
        EXPECT_EQ(s.priority_channel[2], 202);
        EXPECT_EQ(s.single_bank_read, 1);
        EXPECT_EQ(s.memdata[2][1][fld::kFreq], QStringLiteral("0146.5200"));
        EXPECT_EQ(s.memcomment[2][100], QStringLiteral("note"));
        EXPECT_EQ(dynamic_cast<ChannelTransfer&>(*e.work(DataKind::Frequencies)).read_state(), ChannelRead::Frequency);
        EXPECT_EQ(e.controls().channel, QStringLiteral("201"));
        EXPECT_FALSE(e.controls().options_enabled);
        EXPECT_FALSE(e.controls().delete_enabled);
        e.stop();
    };
    e.read_data();
    EXPECT_TRUE(seen);
    const QStringList cmds = take_sent();
    EXPECT_EQ(cmds.mid(0, 4), QStringList({"SI", "SI", "PC C", "MA201"}));
    EXPECT_EQ(cmds.size(), 3 + test::used_channel_read(201).size());
    EXPECT_EQ(e.controls().status, test::read_stopped_text(201, 201, 300, 2));
    // Channel 201 was read whole (its comment and the bank's slot 0 cleared
    // with it); the channels not reached and the other banks are as they
    // were.
    EXPECT_NE(s.memdata[2][1][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memcomment[2][1], QStringLiteral(" "));
    EXPECT_EQ(s.memdata[2][0][fld::kChanNo], QStringLiteral(" "));
    EXPECT_EQ(s.memdata[2][2][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memcomment[2][100], QStringLiteral("note"));
    EXPECT_EQ(s.memdata[1][1][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memdata[3][100][fld::kFreq], QStringLiteral("0146.5200"));
}

TEST_F(TransferStart, MergeClearsNothingAndAllBanksClearsEachChannelAsItReadsIt) {
    State& s = state();
    fill_bank(0, QStringLiteral("0146.5200"));
    fill_bank(9, QStringLiteral("0146.5200"));
    {
        auto w = open_window(Mode::Read);
        TransferEngine& e = w->engine();
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(0);
        e.set_merge(true);
        EXPECT_TRUE(at_command(
            QStringLiteral("MA"),
            [&] {
                EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0146.5200"));
                EXPECT_EQ(s.memdata[9][100][fld::kFreq], QStringLiteral("0146.5200"));
                EXPECT_EQ(s.single_bank_read, 0);
                e.stop();
            },
            [&] { e.read_data(); }));
        EXPECT_EQ(take_sent().filter(QRegularExpression(QStringLiteral("^MA"))),
                  QStringList{"MA001"});
    }
    // Without Merge Data each channel is cleared as the read reaches it: a
    // channel the scanner holds empty is empty then; the rest stays.
    scanner.channel(1) = {};
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(0);
    EXPECT_TRUE(at_command(
        QStringLiteral("MA002"),
        [&] {
            EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0000.0000"));
            EXPECT_EQ(s.memdata[0][1][fld::kTag], QStringLiteral(" "));
            EXPECT_EQ(s.memcomment[0][1], QStringLiteral(" "));
            EXPECT_EQ(s.memdata[0][3][fld::kFreq], QStringLiteral("0146.5200"));
            EXPECT_EQ(s.memdata[9][100][fld::kFreq], QStringLiteral("0146.5200"));
            e.stop();
        },
        [&] { e.read_data(); }));
    EXPECT_EQ(s.memdata[0][3][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memcomment[0][3], QStringLiteral("note"));
    EXPECT_EQ(s.memdata[9][100][fld::kFreq], QStringLiteral("0146.5200"));
}

TEST_F(TransferStart, ChannelRangeBoxes) {
    const struct {
        const char *start, *end;
        const char *start_after, *end_after;
        const char* first;
        int range_start, range_end;
    } cases[] = {
        {"0", "2000", "1", "1000", "MA001", 0, 1000},
        {"50", "10", "50", "10", "MA011", 10, 49},
        {"1000", "1000", "1000", "1000", "MA000", 999, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto w = open_window(Mode::Read);
        TransferEngine& e = w->engine();
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(2);
        e.set_range_text(0, QLatin1String(c.start));
        e.set_range_text(1, QLatin1String(c.end));
        EXPECT_TRUE(at_command(QStringLiteral("MA"), [&] { e.stop(); }, [&] { e.read_data(); }));
        EXPECT_EQ(e.controls().range_text[0], QLatin1String(c.start_after));
        EXPECT_EQ(e.controls().range_text[1], QLatin1String(c.end_after));
        EXPECT_EQ(take_sent().filter(QRegularExpression(QStringLiteral("^MA"))),
                  QStringList{QLatin1String(c.first)});
        EXPECT_EQ(e.form().range_start, c.range_start);
        EXPECT_EQ(e.form().range_end, c.range_end);
        EXPECT_EQ(state().single_bank_read, 0);
    }
}

TEST_F(TransferStart, StopDuringThePriorityQueryEndsTheRead) {
    State& s = state();
    fill_bank(4, QStringLiteral("0146.5200"));
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(1);
    e.choose_bank(4);
    bool in_query = false;
    clock_.on_events = [&] {
        deliver();
        if (sent.contains(QStringLiteral("PC E")) && !in_query) {
            in_query = true;
            e.stop();
        }
    };
    e.read_data();
    EXPECT_FALSE(sent.contains(QStringLiteral("MA401")));
    EXPECT_EQ(s.memdata[4][1][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_TRUE(e.controls().options_enabled);
}

// STOP pressed while the scanner is being identified, or while the active
// banks go out, ends the transfer before it starts: nothing more is sent and
// the options stay usable.
TEST_F(TransferStart, StopBeforeTheTransferStartsLeavesTheOptionsUsable) {
    State& s = state();
    fill_bank(0, QStringLiteral("0146.5200"));
    cfg().expert = 1;
    cfg().linkbank = 1;
    s.scan_bank_active = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const char* press_on : {"SI", "SB A"}) {
        for (Mode mode : {Mode::Read, Mode::Send}) {
            if (mode == Mode::Read && QByteArray(press_on) != "SI") continue;
            SCOPED_TRACE(press_on);
            auto w = open_window(mode);
            TransferEngine& e = w->engine();
            e.set_kind(DataKind::Frequencies, true);
            e.choose_range(0);
            bool pressed = false;
            clock_.on_events = [&] {
                deliver();
                if (!pressed && sent.contains(QLatin1String(press_on))) {
                    pressed = true;
                    e.stop();
                }
            };
            if (mode == Mode::Read)
                e.read_data();
            else
                e.send_data();
            clock_.on_events = [this] { deliver(); };
            EXPECT_TRUE(pressed);
            QStringList stream = take_sent();
            stream.removeAll(QStringLiteral("SI"));
            stream.removeAll(QStringLiteral("SB A"));
            EXPECT_EQ(stream, QStringList());
            EXPECT_TRUE(e.controls().options_enabled);
        }
    }
}

// A second click of a button while the first one is still identifying the
// scanner (a double click) starts nothing more.
TEST_F(TransferStart, ASecondClickWhileStartingIsIgnored) {
    fill_bank(0, QStringLiteral("0146.5200"));
    cfg().expert = 1;
    struct Case {
        Mode mode;
        QStringList stream;
    } cases[] = {
        {Mode::Read, {"SI", "SI", "MA001", "RM"}},
        {Mode::Send, {"SI", "SI", "KEY07", "KEY07", "MA001"}},
    };
    for (const Case& c : cases) {
        auto w = open_window(c.mode);
        TransferEngine& e = w->engine();
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(2);
        e.set_range_text(0, QStringLiteral("1"));
        e.set_range_text(1, QStringLiteral("1"));
        const auto click = [&] { c.mode == Mode::Read ? e.read_data() : e.send_data(); };
        bool clicked = false;
        clock_.on_events = [&] {
            if (!clicked && sent.contains(QStringLiteral("SI"))) {
                clicked = true;
                click();
            }
            deliver();
        };
        click();
        clock_.on_events = [this] { deliver(); };
        EXPECT_TRUE(clicked);
        // One transfer of the one channel, and no second one.
        const QStringList stream = take_sent();
        EXPECT_EQ(stream.mid(0, c.stream.size()), c.stream);
        EXPECT_EQ(stream.count(QStringLiteral("SI")), 2);
        EXPECT_EQ(stream.count(QStringLiteral("MA001")), 1);
        EXPECT_TRUE(stream.last().startsWith(QLatin1String("CS")));
    }
    // Delete Bank, and Read Data, clicked while a bank is being deleted.
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(1);
    e.choose_bank(3);
    int clicks = 0;
    clock_.on_events = [&] {
        deliver();
        if (clicks < 2 && sent.contains(QStringLiteral("PM310 00000000"))) {
            ++clicks == 1 ? e.delete_bank() : e.read_data();
        }
    };
    e.delete_bank();
    clock_.on_events = [this] { deliver(); };
    EXPECT_EQ(clicks, 2);
    QStringList expected = {"SI", "SI"};
    for (int ch = 301; ch <= 400; ++ch) expected << QStringLiteral("PM%1 00000000").arg(ch);
    EXPECT_EQ(take_sent(), expected);
}

// ---- Send Data up to the first channel

TEST_F(TransferStart, SendRefusals) {
    auto w = open_window(Mode::Send);
    TransferEngine& e = w->engine();
    ui_.expect_message(QStringLiteral("Please select which data you want to upload."));
    e.send_data();
    e.set_kind(DataKind::Frequencies, true);
    ui_.expect_message(QStringLiteral("Please select All Banks or Single Bank."));
    e.send_data();
    e.choose_range(1);
    ui_.expect_message(QStringLiteral("Please select which bank you want to upload."));
    e.send_data();
    e.choose_bank(5);
    ui_.expect_message(QStringLiteral("There is nothing to send!"));
    e.send_data();
    all_silent = true;
    ui_.expect_message(QStringLiteral(
        "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode."));
    e.send_data();
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
    EXPECT_TRUE(ui_.script_done());
    QStringList others = take_sent();
    others.removeAll(QStringLiteral("SI"));
    EXPECT_EQ(others, QStringList());
}

TEST_F(TransferStart, ConfirmationsAndActiveBanks) {
    State& s = state();
    fill_bank(2, QStringLiteral("0146.5200"));
    cfg().linkbank = 1;
    s.scan_bank_active = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    s.search_bank_active = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    auto w = open_window(Mode::Send);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(1);
    e.choose_bank(2);
    ui_.expect_message(
        QStringLiteral("Please confirm data upload.\r\nChannels: 201 / 300\r\nAre you sure?"),
        Answer::No);
    e.send_data();
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
    // Nothing goes to the scanner before the upload is confirmed.
    EXPECT_EQ(take_sent(), QStringList({"SI", "SI"}));
    EXPECT_TRUE(e.controls().options_enabled);

    ui_.expect_message(QStringLiteral("Please confirm data upload."), Answer::Yes);
    EXPECT_TRUE(at_command(
        QStringLiteral("PM201"),
        [&] {
            EXPECT_FALSE(e.controls().options_enabled);
            e.stop();
        },
        [&] { e.send_data(); }));
    const QStringList stream = take_sent();
    ASSERT_GE(stream.size(), 8);
    EXPECT_EQ(stream.mid(0, 7),
              QStringList({"SI", "SI", "SB ACJ", "CB B", "KEY07", "KEY07", "MA201"}));
    EXPECT_EQ(stream[7], QStringLiteral("PM201 01465200"));
    // The channel begun is sent whole, and the upload stops after it.
    EXPECT_TRUE(stream.filter(QStringLiteral("PM202")).isEmpty());
    EXPECT_EQ(e.controls().channel, QStringLiteral("201"));
    // It names what it sent and what the scanner keeps.
    EXPECT_EQ(e.controls().status,
              QStringLiteral("Stopped after channel 201: channel 201 sent; channels 202") +
                  QChar(0x2013) +
                  QStringLiteral("300, the bank tag of bank 3 and the priority channel of bank 3 "
                                 "not sent, the scanner keeps its own"))
        << e.controls().status.toStdString();
}

TEST_F(TransferStart, AllBanksAfterOneBankWasReadAsksAgain) {
    State& s = state();
    fill_bank(0, QStringLiteral("0146.5200"));
    s.single_bank_read = 1;
    cfg().expert = 1;
    auto w = open_window(Mode::Send);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(0);
    const QString warning = QStringLiteral(
        "WARNING: Please re-confirm data upload.\r\nYou previously downloaded 1 bank and now you "
        "want to upload all banks.\r\nAll remaining channels will be cleared!\r\nAre you sure?");
    ui_.expect_message(warning, Answer::No);
    e.send_data();
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(s.single_bank_read, 1);
    ui_.expect_message(warning, Answer::Yes);
    EXPECT_TRUE(at_command(QStringLiteral("PM001"), [&] { e.stop(); }, [&] { e.send_data(); }));
    EXPECT_EQ(s.single_bank_read, 0);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(take_sent().contains(QStringLiteral("PM001 01465200")));
}

TEST_F(TransferStart, TrunkTypeChangeAtTheFirstSlotOfABank) {
    State& s = state();
    fill_bank(1, QStringLiteral("0851.0125"));
    s.memdata[1][7][fld::kTrunk] = QStringLiteral("1");
    s.trunk_type[1] = QStringLiteral("4");
    cfg().expert = 1;
    struct Case {
        i16 keep_scanner_trunk_type;
        const char* scanner_type;  // nullptr: the window did not read it
        const char *start, *end;
        QStringList head;
    } cases[] = {
        {0, "1", "101", "102", {"TR B 4 04160000 0125 381", "MA101", "PM101 08510125"}},
        {0, "4", "101", "102", {"MA101", "PM101 08510125"}},
        {1, "1", "101", "102", {"MA101", "PM101 08510125"}},
        // A range that starts inside the bank changes nothing.
        {0, "1", "150", "151", {"PM150 08510125"}},
        // The scanner's type is not known: it keeps its own (no fixed base
        // configuration replaces the scanner's), and the upload says so.
        {0, nullptr, "101", "102", {"MA101", "PM101 08510125"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        cfg().keep_scanner_trunk_type = c.keep_scanner_trunk_type;
        auto w = open_window(Mode::Send);
        TransferEngine& e = w->engine();
        // Read by an earlier window: no use to this one.
        transfer_form().scanner_trunk_type[1] = QStringLiteral("1");
        // Read by this one (as its opening read sets it).
        KindHost& host = e;
        if (c.scanner_type) host.set_scanner_trunk_type(1, QLatin1String(c.scanner_type));
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(2);
        e.set_range_text(0, QLatin1String(c.start));
        e.set_range_text(1, QLatin1String(c.end));
        if (!c.scanner_type)
            ui_.expect_message(QStringLiteral(
                "The scanner's trunk type of bank 2 was not read when this window opened: its "
                "trunk type was not sent."));
        e.send_data();
        QStringList stream = take_sent();
        stream = stream.mid(stream.lastIndexOf(QStringLiteral("KEY07")) + 1);
        EXPECT_EQ(stream.mid(0, c.head.size()), c.head);
        if (c.scanner_type) continue;
        for (int i = 0; i < 20 && !e.unloaded(); ++i) clock_.wait_with_events(1);
        EXPECT_TRUE(e.unloaded());
        EXPECT_TRUE(ui_.script_done());
        EXPECT_TRUE(take_sent().filter(QStringLiteral("TR")).isEmpty());
    }
}

// STOP once the upload's trunk type change has reached the scanner, before
// the bank's first channel: the status line names the change with what was
// sent, and the scanner's type counts as sent for this window; an upload
// that the scanner leaves silent after the change names it in its time-out.
TEST_F(TransferStart, AStoppedUploadNamesTheTrunkTypeItSent) {
    State& s = state();
    fill_bank(2, QStringLiteral("0851.0125"));
    s.memdata[2][7][fld::kTrunk] = QStringLiteral("1");
    s.trunk_type[2] = QStringLiteral("6");
    cfg().expert = 1;
    const QString sent_text =
        QStringLiteral("the trunk type of bank 3 was sent: \"TR C 6\"");
    {
        auto w = open_window(Mode::Send);
        TransferEngine& e = w->engine();
        KindHost& host = e;
        host.set_scanner_trunk_type(2, QStringLiteral("1"));
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(1);
        e.choose_bank(2);
        EXPECT_TRUE(at_command(QStringLiteral("TR C 6"), [&] { e.stop(); }, [&] { e.send_data(); }));
        for (int i = 0; i < 5 && e.controls().running; ++i) clock_.wait_with_events(1);
        EXPECT_EQ(e.controls().status,
                  QStringLiteral("Stopped before channel 201: channels 201") + QChar(0x2013) +
                      QStringLiteral("300, the bank tag of bank 3 and the priority channel of "
                                     "bank 3 not sent, the scanner keeps its own; ") +
                      sent_text)
            << e.controls().status.toStdString();
        EXPECT_EQ(e.scanner_trunk_type(2), QStringLiteral("6"));
        EXPECT_TRUE(take_sent().filter(QStringLiteral("PM")).isEmpty());
    }
    {
        auto w = open_window(Mode::Send);
        TransferEngine& e = w->engine();
        KindHost& host = e;
        host.set_scanner_trunk_type(2, QStringLiteral("1"));
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(1);
        e.choose_bank(2);
        silent_prefix = "MA201";
        ui_.expect_message(comm_timeout_text());
        e.send_data();
        for (int i = 0; i < 30 && e.controls().running; ++i) clock_.wait_with_events(1);
        EXPECT_TRUE(ui_.script_done());
        const QString message = ui_.messages().last();
        EXPECT_TRUE(message.contains(QStringLiteral("The trunk type of bank 3 was sent: \"TR C 6\".")))
            << message.toStdString();
        // The type went once: the channel taken again after each time-out
        // sends no second change.
        silent_prefix.clear();
    }
}

// ---- the keyboard and assistive technology

// A key pressed and released where the keyboard sends it: to the control
// with the focus (the window when none has it).
void press_key(QWidget& window, int key, const QString& text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    if (QApplication::focusWidget()) target = QApplication::focusWidget();
    QApplication::sendEvent(target, &up);
}

// Bank 1 holds channels; uploads are not confirmed.
class TransferKeys : public TransferStart {
  protected:
    void SetUp() override {
        TransferStart::SetUp();
        fill_bank(0, QStringLiteral("0146.5200"));
        cfg().expert = 1;
    }
    // A window with its options usable, shown and active, as the user
    // meets it.
    std::unique_ptr<Kyvomm8> shown_window(Mode mode) {
        auto w = open_window(mode);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // The same, set to move the channels of all banks.
    std::unique_ptr<Kyvomm8> all_channels_window(Mode mode) {
        auto w = shown_window(mode);
        w->engine().set_kind(DataKind::Frequencies, true);
        w->engine().choose_range(0);
        return w;
    }
    template <typename T>
    static T* child(Kyvomm8& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void upload_question_then_stop(int linkbank);
};

// Assistive technology ticks the data kinds and Merge Data with the boxes'
// Toggle action: the transfer works with what the boxes show.
TEST_F(TransferKeys, BoxesToggledThroughTheirActionReachTheTransfer) {
    for (Mode mode : {Mode::Read, Mode::Send}) {
        SCOPED_TRACE(mode == Mode::Read ? "read" : "send");
        auto w = shown_window(mode);
        TransferEngine& e = w->engine();
        test::accessible_action(child<OptionButton>(*w, "Option3D2_0"),
                                QAccessibleActionInterface::pressAction());
        for (std::size_t k = 0; k < e.controls().kinds.size(); ++k) {
            QCheckBox* box = child<QCheckBox>(*w, qPrintable(QStringLiteral("Check3D3_%1").arg(k)));
            test::accessible_toggle(box);
            EXPECT_TRUE(box->isChecked()) << k;
            EXPECT_TRUE(e.controls().kinds[k]) << k;
            test::accessible_toggle(box);
            EXPECT_FALSE(e.controls().kinds[k]) << k;
        }
        if (mode == Mode::Read) {
            test::accessible_toggle(child<QCheckBox>(*w, "Check3D5"));
            EXPECT_TRUE(e.controls().merge);
        }
        test::accessible_toggle(child<QCheckBox>(*w, "Check3D3_0"));
        // Channel 1 holds a delay of the BC785D family, which the BC250D does
        // not take: the upload names its default.
        if (mode == Mode::Send) {
            state().memdata[0][1][fld::kDelay] = QStringLiteral("3");
            ui_.expect_message(QStringLiteral("These values are not available on the BC250D"));
        }
        EXPECT_TRUE(at_command(
            mode == Mode::Read ? QStringLiteral("MA001") : QStringLiteral("PM001"),
            [&] { e.stop(); },
            [&] { child<QPushButton>(*w, mode == Mode::Read ? "command1" : "Command20")->click(); }));
        const QStringList stream = take_sent();
        EXPECT_FALSE(stream.filter(QRegularExpression(mode == Mode::Read ? QStringLiteral("^MA001$")
                                                                         : QStringLiteral("^PM001 "))).isEmpty())
            << stream.join(u' ').toStdString();
        // Merge Data kept the table's channels.
        EXPECT_EQ(state().memdata[0][2][fld::kFreq], QStringLiteral("0146.5200"));
    }
}

// Read Data and Send Data lock the options with themselves in them: the
// focus goes to STOP, and when STOP has ended the transfer it goes back to
// the button that started it.
TEST_F(TransferKeys, FocusGoesToStopWhenATransferLocksTheButtonThatStartedIt) {
    const struct {
        Mode mode;
        const char* button;
        int key;
        const char* text;
    } cases[] = {
        {Mode::Read, "command1", Qt::Key_Return, "\r"},
        {Mode::Read, "command1", Qt::Key_Space, " "},
        {Mode::Send, "Command20", Qt::Key_Space, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto w = all_channels_window(c.mode);
        TransferEngine& e = w->engine();
        QPushButton* button = child<QPushButton>(*w, c.button);
        QPushButton* stop = child<QPushButton>(*w, "command3d1");
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
        // Channel 1 holds a delay the BC250D does not take: the stopped
        // upload names its default.
        if (c.mode == Mode::Send) {
            state().memdata[0][1][fld::kDelay] = QStringLiteral("3");
            ui_.expect_message(QStringLiteral("These values are not available on the BC250D"));
        }
        // While the transfer runs: the options are locked, the focus is on
        // STOP, and Space presses it.
        EXPECT_TRUE(at_command(
            c.mode == Mode::Read ? QStringLiteral("MA001") : QStringLiteral("PM001"),
            [&] {
                EXPECT_FALSE(e.controls().options_enabled);
                EXPECT_EQ(QApplication::focusWidget(), stop);
                press_key(*w, Qt::Key_Space, QStringLiteral(" "));
            },
            [&] { press_key(*w, c.key, QString::fromLatin1(c.text)); }));
        // The channel in progress is finished before it stops; the focus
        // moves once the events run.
        for (int i = 0; i < 5 && !e.controls().options_enabled; ++i) clock_.wait_with_events(1);
        QApplication::processEvents();
        EXPECT_TRUE(e.controls().options_enabled);
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
}

// STOP pressed by Escape during an upload started from the keyboard: the
// focus, which waited on STOP, goes on to Send Data once the upload has
// ended, in one move the bridge hears (never left on the idle STOP).
TEST_F(TransferKeys, EscapeDuringASendHandsTheFocusOnOnce) {
    auto w = all_channels_window(Mode::Send);
    TransferEngine& e = w->engine();
    QPushButton* send = child<QPushButton>(*w, "Command20");
    QPushButton* stop = child<QPushButton>(*w, "command3d1");
    send->setFocus();
    std::optional<test::HeardFocus> heard;
    EXPECT_TRUE(at_command(
        QStringLiteral("PM001"),
        [&] {
            EXPECT_EQ(QApplication::focusWidget(), stop);
            heard.emplace();
            press_key(*w, Qt::Key_Escape, QStringLiteral("\x1b"));
        },
        [&] { press_key(*w, Qt::Key_Space, QStringLiteral(" ")); }));
    for (int i = 0; i < 5 && e.controls().running; ++i) clock_.wait_with_events(1);
    QApplication::processEvents();
    ASSERT_FALSE(e.controls().running);
    EXPECT_EQ(QApplication::focusWidget(), send);
    ASSERT_TRUE(heard);
    const QStringList moves = heard->names_in(w.get());
    ASSERT_EQ(moves.size(), 1) << moves.join(u'\n').toStdString();
    EXPECT_TRUE(moves[0].contains(QLatin1String("Command20"))) << moves[0].toStdString();
    EXPECT_TRUE(heard->last_is_focus()) << heard->names().join(u'\n').toStdString();
}

// Escape during a download or an upload presses STOP: the transfer ends and
// the window stays, its options usable; Escape in the idle window closes it.
TEST_F(TransferKeys, EscapeStopsARunningTransferAndClosesAnIdleWindow) {
    for (Mode mode : {Mode::Read, Mode::Send}) {
        SCOPED_TRACE(mode == Mode::Read ? "read" : "send");
        auto w = all_channels_window(mode);
        TransferEngine& e = w->engine();
        // Channel 1 holds a delay the BC250D does not take: the stopped
        // upload names its default.
        if (mode == Mode::Send) {
            state().memdata[0][1][fld::kDelay] = QStringLiteral("3");
            ui_.expect_message(QStringLiteral("These values are not available on the BC250D"));
        }
        EXPECT_TRUE(at_command(
            mode == Mode::Read ? QStringLiteral("MA001") : QStringLiteral("PM001"),
            [&] {
                ASSERT_TRUE(e.controls().running);
                press_key(*w, Qt::Key_Escape, QStringLiteral("\x1b"));
                // The channel in progress is finished first, read or sent
                // whole.
                EXPECT_TRUE(
                    e.controls().status.startsWith(QLatin1String("STOP: finishing channel 1")));
            },
            [&] { mode == Mode::Read ? e.read_data() : e.send_data(); }));
        for (int i = 0; i < 5 && e.controls().running; ++i) clock_.wait_with_events(1);
        EXPECT_TRUE(e.stop_requested());
        EXPECT_FALSE(e.controls().running);
        EXPECT_TRUE(e.controls().options_enabled);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->unloaded());
        // Nothing more goes out once it has stopped.
        take_sent();
        for (int i = 0; i < 5; ++i) clock_.wait_with_events(1);
        QStringList after = take_sent();
        EXPECT_EQ(after, QStringList());
        press_key(*w, Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_TRUE(w->unloaded());
    }
}

// Read and Send open with the focus on the range options, where it stays
// when the opening read ends: the bridge hears one focus event in the
// window, for "All Banks", and none when the options become usable.
TEST_F(TransferKeys, OpensWithTheFocusOnTheRangeOptionsWhereItStays) {
    for (Mode mode : {Mode::Read, Mode::Send}) {
        SCOPED_TRACE(mode == Mode::Read ? "read" : "send");
        all_silent = true;  // the opening queries go unanswered
        test::HeardFocus heard;
        Kyvomm8 w(mode);
        TransferEngine& e = w.engine();
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(test::wait_active(&w));
        ASSERT_FALSE(e.controls().options_enabled);
        OptionButton* all_banks = child<OptionButton>(w, "Option3D2_0");
        EXPECT_EQ(QApplication::focusWidget(), all_banks);
        e.give_up_opening();  // 3 s without an answer: the options are usable
        ASSERT_TRUE(e.controls().options_enabled);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), all_banks);
        const QStringList in_window = heard.names_in(&w);
        ASSERT_EQ(in_window.size(), 1) << in_window.join(u'\n').toStdString();
        EXPECT_TRUE(in_window[0].contains(QLatin1String("\"All Banks\"")))
            << in_window[0].toStdString();
        EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
        const QStringList focused = test::bridge_focused_names();
        ASSERT_EQ(focused.size(), 1) << focused.join(u'\n').toStdString();
        EXPECT_TRUE(focused[0].contains(QLatin1String("\"All Banks\"")))
            << focused[0].toStdString();
        w.close();
        all_silent = false;
    }
}

// The upload question in a real message box, answered Yes with the
// keyboard: the box takes the focus, on No (Yes sends), and gives it back,
// and as the upload runs, the focus waits on STOP (not on the status box the
// locked options would hand it to); Space there stops the upload. The
// window's focus moves once after the box: to STOP, never back to the
// button that asked (it is off by then), also when the active banks go out
// first, with the window's events running.
TEST_F(TransferKeys, AfterTheUploadQuestionTheFocusWaitsOnStop) {
    for (const int linkbank : {0, 1}) {
        SCOPED_TRACE(linkbank ? "active banks sent first" : "channels only");
        upload_question_then_stop(linkbank);
    }
}

void TransferKeys::upload_question_then_stop(int linkbank) {
    cfg().linkbank = static_cast<i16>(linkbank);
    cfg().expert = 0;
    test::BoxUi box_ui;
    test::RealBoxes boxes;
    Kyvomm8 w(Mode::Send);
    TransferEngine& e = w.engine();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(test::wait_active(&w));
    for (int i = 0; i < 10 && !e.controls().options_enabled; ++i) clock_.wait_with_events(1);
    ASSERT_TRUE(e.controls().options_enabled);
    take_sent();
    child<OptionButton>(w, "Option3D2_0")->click();
    child<QCheckBox>(w, "Check3D3_0")->setChecked(true);
    QPushButton* send = child<QPushButton>(w, "Command20");
    QPushButton* stop = child<QPushButton>(w, "command3d1");
    send->setFocus(Qt::TabFocusReason);
    QStringList in_the_box;
    boxes.while_open = [&in_the_box](QMessageBox&) { in_the_box = test::bridge_focused_names(); };
    boxes.answer(QStringLiteral("Please confirm data upload."), Answer::Yes);
    test::HeardFocus heard;
    // As the upload's first channel goes out: the box has come and gone,
    // the focus is on STOP, and Space presses it.
    EXPECT_TRUE(at_command(
        QStringLiteral("PM001 01465200"),
        [&] {
            EXPECT_TRUE(boxes.done());
            EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
            ASSERT_EQ(in_the_box.size(), 1) << in_the_box.join(u'\n').toStdString();
            EXPECT_TRUE(in_the_box[0].contains(QLatin1String("\"No\"")))
                << in_the_box[0].toStdString();
            ASSERT_TRUE(test::wait_active(&w));
            EXPECT_TRUE(e.controls().running);
            EXPECT_EQ(QApplication::focusWidget(), stop);
            const QStringList focused = test::bridge_focused_names();
            ASSERT_EQ(focused.size(), 1) << focused.join(u'\n').toStdString();
            EXPECT_TRUE(focused[0].contains(QLatin1String("command3d1")))
                << focused[0].toStdString();
            // The last focus change the bridge heard of is STOP's, and the
            // only one in the window after the box.
            EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
            const QStringList in_window = heard.names_in(&w);
            ASSERT_EQ(in_window.size(), 1) << in_window.join(u'\n').toStdString();
            EXPECT_TRUE(in_window[0].contains(QLatin1String("command3d1")))
                << in_window[0].toStdString();
            heard.clear();
            test::keyboard(Qt::Key_Space, QStringLiteral(" "));
        },
        [&] { test::keyboard(Qt::Key_Space, QStringLiteral(" ")); }));
    for (int i = 0; i < 5 && e.controls().running; ++i) clock_.wait_with_events(1);
    QApplication::processEvents();
    EXPECT_FALSE(e.controls().running);
    EXPECT_TRUE(e.controls().options_enabled);
    // STOP has ended the upload: the focus goes on, in one move the bridge
    // hears, to Send Data, which can start it again.
    EXPECT_EQ(QApplication::focusWidget(), send);
    const QStringList after_stop = heard.names_in(&w);
    ASSERT_EQ(after_stop.size(), 1) << after_stop.join(u'\n').toStdString();
    EXPECT_TRUE(after_stop[0].contains(QLatin1String("Command20"))) << after_stop[0].toStdString();
    EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
    EXPECT_EQ(boxes.texts.size(), 1);
}

// Read Data and Send Data pressed with Space: the options lock, and the
// focus goes to STOP in one move, the only one the desktop's bridge hears
// (never the disabled button after it), so that a screen reader names the
// control the next Space presses.
TEST_F(TransferKeys, TheBridgeHearsTheFocusGoOnceToStop) {
    // (What the stopped upload reports is another test's.)
    ui_.answer_all_messages(Answer::Ok);
    for (Mode mode : {Mode::Read, Mode::Send}) {
        SCOPED_TRACE(mode == Mode::Read ? "read" : "send");
        auto w = all_channels_window(mode);
        ASSERT_TRUE(test::wait_active(w.get()));
        QPushButton* start = child<QPushButton>(*w, mode == Mode::Read ? "command1" : "Command20");
        QPushButton* stop = child<QPushButton>(*w, "command3d1");
        start->setFocus(Qt::TabFocusReason);
        test::HeardFocus heard;
        EXPECT_TRUE(at_command(
            mode == Mode::Read ? QStringLiteral("MA001") : QStringLiteral("PM001"),
            [&] {
                QApplication::processEvents();
                ASSERT_TRUE(w->engine().controls().running);
                EXPECT_EQ(QApplication::focusWidget(), stop);
                ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
                EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
                test::keyboard(Qt::Key_Space, QStringLiteral(" "));
            },
            [&] { test::keyboard(Qt::Key_Space, QStringLiteral(" ")); }));
        for (int i = 0; i < 5 && w->engine().controls().running; ++i) clock_.wait_with_events(1);
        EXPECT_FALSE(w->engine().controls().running);
    }
}

// A transfer that ends with the window open and a message in a real box:
// the scanner falls silent in each kind of data (the time-out), or STOP ends
// an upload that names a value it sent as the default. The focus, on STOP
// while the transfer ran, comes back from the box to the button that
// started the transfer: the one focus change the bridge hears in the window
// (never STOP again before it).
TEST_F(TransferKeys, AnEndWithAMessageMovesTheFocusOnce) {
    const struct {
        const char* what;
        Mode mode;
        DataKind kind;
        const char* at;   // the scanner falls silent from this command on, or
        bool stop;        // STOP is pressed there
        const char* box;  // the message
    } cases[] = {
        {"channel read", Mode::Read, DataKind::Frequencies, "MA005", false, "Communication Timeout"},
        {"channel upload", Mode::Send, DataKind::Frequencies, "PM005", false, "Communication Timeout"},
        {"trunk ID read", Mode::Read, DataKind::TrunkIds, "TG A A5", false, "Communication Timeout"},
        {"trunk bank settings read", Mode::Read, DataKind::TrunkBankSettings, "TBN C", false,
         "Communication Timeout"},
        {"search range upload", Mode::Send, DataKind::SearchEvents, "TA S C", false,
         "Communication Timeout"},
        {"STOP in an upload", Mode::Send, DataKind::Frequencies, "PM001", true,
         "These values are not available on the BC250D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Channel 1 holds a delay the BC250D does not take; every bank a
        // trunk system whose IDs the ID read reads.
        state().memdata[0][1][fld::kDelay] = c.stop ? QStringLiteral("3") : QStringLiteral("0");
        for (QString& type : state().trunk_type) type = QStringLiteral("1");
        test::BoxUi box_ui;
        test::RealBoxes boxes;
        boxes.answer(QLatin1String(c.box), Answer::Ok);
        auto w = shown_window(c.mode);
        ASSERT_TRUE(test::wait_active(w.get()));
        TransferEngine& e = w->engine();
        e.choose_range(0);
        e.set_kind(c.kind, true);
        QPushButton* start = child<QPushButton>(*w, c.mode == Mode::Read ? "command1" : "Command20");
        QPushButton* stop = child<QPushButton>(*w, "command3d1");
        start->setFocus(Qt::TabFocusReason);
        std::optional<test::HeardFocus> heard;
        EXPECT_TRUE(at_command(
            QLatin1String(c.at),
            [&] {
                EXPECT_EQ(QApplication::focusWidget(), stop);
                heard.emplace();
                if (c.stop)
                    test::keyboard(Qt::Key_Space, QStringLiteral(" "));
                else
                    all_silent = true;
            },
            [&] { test::keyboard(Qt::Key_Space, QStringLiteral(" ")); }));
        for (int i = 0; i < 60 && (e.controls().running || !boxes.done()); ++i)
            clock_.wait_with_events(1);
        QApplication::processEvents();
        all_silent = false;
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
        ASSERT_FALSE(e.controls().running);
        EXPECT_EQ(QApplication::focusWidget(), start);
        ASSERT_TRUE(heard);
        const QStringList moves = heard->names_in(w.get());
        ASSERT_EQ(moves.size(), 1) << moves.join(u'\n').toStdString();
        EXPECT_TRUE(moves[0].contains(start->objectName())) << moves[0].toStdString();
        EXPECT_TRUE(heard->last_is_focus()) << heard->names().join(u'\n').toStdString();
        heard.reset();
        w.reset();
    }
}

// STOP says what it is, and Alt+T presses it.
TEST_F(TransferKeys, StopIsNamedAndHasAnAccessKey) {
    auto w = shown_window(Mode::Send);
    QPushButton* stop = child<QPushButton>(*w, "command3d1");
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(stop);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("STOP"));
    EXPECT_EQ(stop->shortcut(), QKeySequence(QStringLiteral("Alt+T")));
}

}  // namespace
}  // namespace kyv
