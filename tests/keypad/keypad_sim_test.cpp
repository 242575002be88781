// The keypad tools end to end: the real windows and port layer against the
// simulated scanner, with the command logs compared to golden files in
// tests/keypad/golden (one command a line, behind the seconds since the
// command before it). KYV_UPDATE_GOLDEN=1 writes the files anew.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <utility>

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/keypad_fixture.h"
#include "keypad/prio.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"
#include "link/protocol.h"
#include "memory/tables.h"
#include "sim/keypad.h"
#include "support/bridge_view.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

class KeypadOnScanner : public test::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        test::keypad_settings(1);
    }
    // A scanner of `model` at 19200 baud, and the model flags of the serial
    // setup set to it.
    sim::PtyServer& scanner(sim::Model model) {
        sim::PtyServer& sim = add_scanner(model, 1, 19200);
        const int m = static_cast<int>(model);
        // BC250D, BC296D, BC785D, BC796D, UBC3300
        const ScannerModel models[] = {ScannerModel::BC250D, ScannerModel::BC296D,
                                       ScannerModel::BC785D, ScannerModel::BC796D,
                                       ScannerModel::UBC3300};
        state().model = models[m];
        return sim;
    }
    // Lets the scanner take in what was sent last without a pause after it.
    void settle() { sim_clock_.wait_with_events(0.1); }
    // Space pressed and released as the keyboard gives it: to the control
    // with the focus.
    static void space() {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(QApplication::focusWidget(), &up);
    }
    static sim::SearchBanks& banks(sim::PtyServer& s) {
        return s.scanner().feature_state<sim::SearchBanks>();
    }

    // The log since the last clear: the seconds since the command before
    // (the first: 0) and the command; what was sent last is let in first.
    QStringList log(const sim::PtyServer& sim) {
        settle();
        QStringList lines;
        double last = -1;
        for (const sim::Received& r : sim.received()) {
            if (r.garbled) continue;
            const double gap = last < 0 ? 0 : r.time - last;
            last = r.time;
            lines
                << QStringLiteral("%1 %2").arg(gap, 0, 'f', 2).arg(QString::fromLatin1(r.command));
        }
        return lines;
    }
    static void expect_golden(const QString& name, const QStringList& lines) {
        const QString path = QStringLiteral(KYV_TESTS_DIR "/keypad/golden/") + name + ".log";
        if (qEnvironmentVariableIsSet("KYV_UPDATE_GOLDEN")) {
            QDir().mkpath(QStringLiteral(KYV_TESTS_DIR "/keypad/golden"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(lines.join(u'\n').toLatin1() + '\n');
            return;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "golden log missing: " << path.toStdString();
        QStringList want = QString::fromLatin1(f.readAll()).split(u'\n');
        if (!want.isEmpty() && want.last().isEmpty()) want.removeLast();
        for (qsizetype i = 0; i < std::min(want.size(), lines.size()); ++i)
            ASSERT_EQ(lines[i].toStdString(), want[i].toStdString())
                << name.toStdString() << " line " << i + 1;
        EXPECT_EQ(lines.size(), want.size()) << name.toStdString();
    }
};

// ---------------------------------------------------------------- sevent

// Search banks A (air band), C (a 6.25 kHz step) and J (the bank keyed as
// 0); the others empty.
void sample_banks(sim::SearchBanks& b, int step_a, int step_c, int step_j) {
    b.banks[0] = {"01180000", "01369750", "AIR BAND", 0, step_a};
    b.banks[2] = {"04500000", "04700000", "UHF", 3, step_c};
    b.banks[9] = {"00250000", "00300000", "", 4, step_j};
}

TEST_F(KeypadOnScanner, RangeEditorReadsABC296D) {
    sim::PtyServer& sim = scanner(sim::Model::BC296D);
    state().model = ScannerModel::BC250D;  // the identification finds the model
    sample_banks(banks(sim), 4, 1, 8);
    state().sd_table[4][0] = QStringLiteral("0300.00000");
    // The opening names the model on the line, and its step list is shown.
    ui_.expect_message(model_change_text(ScannerModel::BC250D, ScannerModel::BC296D));
    SearchEvents w;
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC296D));
    EXPECT_EQ(w.Combo2[2]->findText(QStringLiteral("6.25")), 2);
    EXPECT_EQ(sim.commands(),
              (QList<QByteArray>{"SI", "SI", "MA001", "KEY07", "IDF", "CDF", "QUF"}));
    sim.clear_log();
    w.Command3->click();
    expect_golden(QStringLiteral("sevent_read_bc296d"), log(sim));
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC296D));
    const SearchRangeTable& t = w.range_table();
    EXPECT_EQ(t[0], (SearchRange{"0118.0000", "0136.9750", "1", "4", "AIR BAND"}));
    EXPECT_EQ(t[2], (SearchRange{"0450.0000", "0470.0000", "4", "9", "UHF"}));
    EXPECT_EQ(t[9], (SearchRange{"0025.0000", "0030.0000", "5", "8", ""}));
    // An empty bank reads as empty limits with the scanner's own mode and step.
    EXPECT_EQ(t[4], (SearchRange{"0000.0000", "0000.0000", "2", "1", ""}));
    EXPECT_EQ(w.Combo2[2]->currentText(), QStringLiteral("6.25"));
    EXPECT_EQ(w.Combo2[0]->currentText(), QStringLiteral("12.5"));
    EXPECT_EQ(w.Combo1[9]->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("AIR BAND"));
    EXPECT_TRUE(w.Apply->isEnabled());
    EXPECT_FALSE(ui_.busy);
    // Read fills the window only.
    EXPECT_EQ(state().sd_table[4][0], QStringLiteral("0300.00000"));
    EXPECT_EQ(state().datachanged, 0);
    w.Command1->click();  // Ok
    EXPECT_EQ(state().sd_table[2][3], QStringLiteral("9"));
    EXPECT_EQ(state().sd_table[2][0], QStringLiteral("0450.00000"));
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_TRUE(w.unloaded());
}

// Read and Apply are off while they work: the focus goes to the first range,
// not to Cancel, so that pressing Space again does not close the window. It
// goes there in one move, the one focus change the desktop's bridge hears
// (not Send's after it, as Qt would pass it on).
TEST_F(KeypadOnScanner, RangeEditorHandsTheFocusToTheRangesAfterReadAndApply) {
    sim::PtyServer& sim = scanner(sim::Model::BC296D);
    sample_banks(banks(sim), 4, 1, 8);
    SearchEvents w;
    w.show();
    QApplication::setActiveWindow(&w);
    for (QPushButton* button : {w.Command3, w.Apply}) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isEnabled());
        button->setFocus();
        test::HeardFocus heard;
        space();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);
        EXPECT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
        EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
        space();
        EXPECT_FALSE(w.unloaded());
    }
    EXPECT_EQ(state().sd_table[0][4], QStringLiteral("AIR BAND"));
}

// Other Options and Priority Channels keep the focus on Read or Send while
// it runs and after: nothing moves it, the bridge hears nothing, and a
// second press, made while the scanner is read or after, never closes the
// window (the focus would otherwise have gone to Close, the one control
// left usable).
TEST_F(KeypadOnScanner, ReadAndSendKeepTheFocusOffClose) {
    scanner(sim::Model::BC296D);
    // Each window in turn: they share the port.
    const auto check = [&](KeypadDialog& window, QPushButton* button, QPushButton* close) {
        window.show();
        QApplication::setActiveWindow(&window);
        button->setFocus(Qt::TabFocusReason);
        test::HeardFocus heard;
        // The second press of a double press comes while the script runs.
        bool second_while_running = false;
        QObject::connect(
            button, &QPushButton::pressed, &window,
            [&] {
                QTimer::singleShot(0, &window, [&] {
                    second_while_running = window.script_running();
                    space();
                });
            },
            Qt::SingleShotConnection);
        space();
        QApplication::processEvents();
        EXPECT_TRUE(second_while_running);
        EXPECT_FALSE(window.script_running());
        EXPECT_EQ(QApplication::focusWidget(), button);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(heard.events.empty()) << heard.names().join(u'\n').toStdString();
        EXPECT_FALSE(window.unloaded());
        space();  // after the end: the button's own work again, no close
        EXPECT_FALSE(window.unloaded());
        EXPECT_NE(QApplication::focusWidget(), close);
    };
    for (const bool send : {false, true}) {
        SCOPED_TRACE(send ? "Send" : "Read");
        {
            SCOPED_TRACE("Other Options");
            GeneralParameters w;
            check(w, send ? w.Command2 : w.Command1, w.Command3);
        }
        {
            SCOPED_TRACE("Priority Channels");
            PriorityChannels w;
            check(w, send ? w.Command2 : w.Command3, w.Command1);
        }
    }
}

TEST_F(KeypadOnScanner, RangeEditorReadsABC785D) {
    sim::PtyServer& sim = scanner(sim::Model::BC785D);
    sample_banks(banks(sim), 3, 2, 7);
    SearchEvents w;
    EXPECT_EQ(sim.commands(),
              (QList<QByteArray>{"SI", "SI", "MA001", "KEY09", "IDF", "CDF", "QUF"}));
    sim.clear_log();
    w.Command3->click();
    expect_golden(QStringLiteral("sevent_read_bc785d"), log(sim));
    const SearchRangeTable& t = w.range_table();
    EXPECT_EQ(t[0], (SearchRange{"0118.0000", "0136.9750", "1", "4", "AIR BAND"}));
    EXPECT_EQ(t[2], (SearchRange{"0450.0000", "0470.0000", "4", "3", "UHF"}));
    EXPECT_EQ(t[9], (SearchRange{"0025.0000", "0030.0000", "5", "8", ""}));
    EXPECT_EQ(w.Combo2[9]->currentText(), QStringLiteral("Auto"));
}

// A read whose step menu shows no step the window knows keeps the step list
// as the user left it.
TEST_F(KeypadOnScanner, RangeEditorReadKeepsTheStepListWhenNoStepMatches) {
    sim::PtyServer& sim = scanner(sim::Model::BC250D);
    sample_banks(banks(sim), 3, 2, 7);
    SearchEvents w;
    w.Combo2[2]->set_list_index(5);
    sim.err_on("LCD");  // no display to read: no tag, mode or step found
    QStringList banks;
    for (int b = 1; b <= 10; ++b) banks << QStringLiteral("search bank %1 tag, mode, step").arg(b);
    ui_.expect_message(QStringLiteral("Search ranges not read: ") +
                       banks.join(QStringLiteral("; ")) +
                       QStringLiteral("; their old values are kept."));
    w.Command3->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(w.range_table()[2][0], QStringLiteral("0450.0000"));  // the limits came
    EXPECT_EQ(w.Combo2[2]->list_index(), 5);
    EXPECT_EQ(w.Combo1[2]->list_index(), 0);  // the mode list shows the kept code
}

// Rows A (20 kHz), B (no limits: its tag and limits go out, no walks) and J
// (Auto, keyed 0 on the UBC3300).
void fill_send_rows(SearchEvents& w) {
    w.Text1[0]->setText(QStringLiteral("145.5"));
    w.Text2[0]->setText(QStringLiteral("146"));
    w.Text3[0]->setText(QStringLiteral("2M"));
    w.Combo1[0]->set_list_index(4);  // NFM
    w.Text3[1]->setText(QStringLiteral("EMPTY"));
    w.Combo1[1]->set_list_index(2);
    w.Combo2[1]->set_list_index(3);
    w.Text1[9]->setText(QStringLiteral("118"));
    w.Text2[9]->setText(QStringLiteral("137"));
    w.Combo1[9]->set_list_index(1);  // AM
    w.Combo2[9]->set_list_index(w.Combo2[9]->findText(QStringLiteral("Auto")));
}

TEST_F(KeypadOnScanner, RangeEditorSendsToAUBC3300) {
    sim::PtyServer& sim = scanner(sim::Model::UBC3300);
    banks(sim).banks[1] = {"01000000", "01100000", "OLD", 1, 1};
    SearchEvents w;
    fill_send_rows(w);
    w.Combo2[0]->set_list_index(w.Combo2[0]->findText(QStringLiteral("20")));
    sim.clear_log();
    w.Command5->click();
    expect_golden(QStringLiteral("sevent_send_ubc3300"), log(sim));
    const auto& b = banks(sim).banks;
    EXPECT_EQ(b[0].lower, "01455000");
    EXPECT_EQ(b[0].upper, "01460000");
    EXPECT_EQ(b[0].tag, "2M");
    EXPECT_EQ(b[0].mode, 3);  // NFM
    EXPECT_EQ(b[0].step, 5);  // 20KHz
    EXPECT_EQ(b[1].lower, "00000000");
    EXPECT_EQ(b[1].tag, "EMPTY");
    EXPECT_EQ(b[1].mode, 1);  // untouched: no walk for a row without limits
    EXPECT_EQ(b[9].mode, 0);  // AM
    EXPECT_EQ(b[9].step, 9);  // AUTO
    // The checks ran: the boxes and the mirror hold the fixed form; the
    // ranges themselves wait for Apply or Ok.
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("0145.50000"));
    EXPECT_EQ(state().memdata[kEdgeBank][9][1], QStringLiteral("0118.00000"));
    EXPECT_EQ(state().memdata[kEdgeBank][0][5], QStringLiteral("2M"));
    EXPECT_EQ(state().sd_table[0][0], QString());
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_FALSE(w.Apply->isEnabled());
    ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
    w.Command2->click();  // Cancel
    EXPECT_EQ(state().sd_table[0][0], QString());
}

TEST_F(KeypadOnScanner, RangeEditorSendsToABC796D) {
    sim::PtyServer& sim = scanner(sim::Model::BC796D);
    SearchEvents w;
    fill_send_rows(w);
    w.Combo2[0]->set_list_index(w.Combo2[0]->findText(QStringLiteral("6.25")));
    sim.clear_log();
    w.Command5->click();
    expect_golden(QStringLiteral("sevent_send_bc796d"), log(sim));
    const auto& b = banks(sim).banks;
    EXPECT_EQ(b[0].step, 1);  // 6.25KHz
    EXPECT_EQ(b[9].step, 8);  // AUTO
}

TEST_F(KeypadOnScanner, RangeEditorWithoutAScannerSendsNothingMore) {
    sim::PtyServer& sim = scanner(sim::Model::BC250D);
    sim.silent_on("SI");
    SearchEvents w;
    sim.clear_log();
    ui_.expect_message(
        QStringLiteral("No scanner detected at comport. Check baudrate/comport/BC250 "
                       "is in remote mode"));
    w.Command5->click();
    ui_.expect_message(
        QStringLiteral("No BC250/296/785/796 scanner detected at comport. Check "
                       "baudrate/comport/ scanner is in remote mode"));
    w.Command3->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"SI", "SI", "SI", "SI"}));
}

TEST_F(KeypadOnScanner, RangeEditorKeepsTheModelFlagsWhenNoScannerAnswers) {
    sim::PtyServer& sim = scanner(sim::Model::UBC3300);
    sim.silent_on("SI");
    SearchEvents w;
    ui_.expect_message(
        QStringLiteral("No BC250/296/785/796 scanner detected at comport. Check "
                       "baudrate/comport/ scanner is in remote mode"));
    w.Command3->click();
    EXPECT_TRUE(ui_.script_done());
    // The UBC3300's step menu stays in use: "20" is still offered.
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::UBC3300));
    EXPECT_GE(w.Combo2[0]->findText(QStringLiteral("20")), 0);
}

// The scanner falls silent at places through the range editor's Read: every
// row holds the scanner's range whole or the one it held before whole, never
// a mix that Apply, Ok or Send would take, and the time-out's message names
// which search banks were read and which kept.
TEST_F(KeypadOnScanner, RangeEditorReadCutShortKeepsEachRangeWhole) {
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC785D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        sim::PtyServer& sim = scanner(model);
        for (int i = 0; i < 10; ++i)
            banks(sim).banks[i] = {QByteArray::number(1300000 + 10000 * i).rightJustified(8, '0'),
                                   QByteArray::number(1350000 + 10000 * i).rightJustified(8, '0'),
                                   "SCAN " + QByteArray::number(i + 1), i % 5, 1 + i % 6};
        for (int i = 0; i < 10; ++i)
            state().sd_table[i] = {QStringLiteral("0999.%1").arg(i),
                                   QStringLiteral("0999.9%1").arg(i), QStringLiteral("5"),
                                   QStringLiteral("7"), QStringLiteral("OLD %1").arg(i)};
        SearchRangeTable old;
        for (int i = 0; i < 10; ++i)
            for (int f = 0; f < kSearchRangeFieldCount; ++f) old[i][f] = state().sd_table[i][f];
        SearchRangeTable whole;
        qsizetype all = 0;
        {
            SearchEvents w;
            sim.clear_log();
            w.Command3->click();
            whole = w.range_table();
            all = sim.commands().size();
        }
        for (int i = 0; i < 10; ++i) ASSERT_NE(whole[i], old[i]) << i;
        const auto span = [](int a, int b) {
            return a == b ? QString::number(a)
                          : QString::number(a) + QChar(0x2013) + QString::number(b);
        };
        for (int k = 1; k <= 10; ++k) {
            const qsizetype at = 2 + (all - 3) * k / 11;
            SCOPED_TRACE(testing::Message() << "silent from command " << at);
            SearchEvents w;
            sim.clear_log();
            sim.clear_faults();
            sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
            f.nth = static_cast<int>(at) + 1;
            sim.add_fault(f);
            ui_.expect_message(QStringLiteral("Communication Timeout"));
            w.Command3->click();
            ASSERT_TRUE(ui_.script_done());
            const SearchRangeTable& t = w.range_table();
            int read = 0;
            while (read < 10 && t[read] == whole[read]) ++read;
            for (int i = 0; i < 10; ++i) EXPECT_TRUE(t[i] == (i < read ? whole[i] : old[i])) << i;
            for (int i = 0; i < 10; ++i) EXPECT_EQ(w.Text1[i]->text(), t[i][0]) << i;
            const QString named =
                read == 0 ? QStringLiteral("Search banks 1") + QChar(0x2013) +
                                QStringLiteral("10 kept as they were.")
                          : (read == 1 ? QStringLiteral("Search bank 1")
                                       : QStringLiteral("Search banks ") + span(1, read)) +
                                QStringLiteral(" read") +
                                (read == 10  ? QStringLiteral(".")
                                 : read == 9 ? QStringLiteral("; 10 kept as it was.")
                                             : QStringLiteral("; ") + span(read + 1, 10) +
                                                   QStringLiteral(" kept as they were."));
            EXPECT_TRUE(ui_.messages().back().endsWith(named))
                << ui_.messages().back().toStdString();
            sim.clear_faults();
        }
        sim_clock_.remove_servers();
        sims_.clear();
    }
}

// ---------------------------------------------------------------- bc780set

void sample_settings(sim::Scanner& s) {
    sim::SystemOptions& o = s.feature_state<sim::SystemOptions>();
    o = {1, 1, 0, 1, 0, 0, 2, 1, 0};
    sim::FipsCodes& f = s.feature_state<sim::FipsCodes>();
    f = {};
    f.codes[0] = "006037";
    f.codes[9] = "048201";
    f.codes[14] = "012345";
}

TEST_F(KeypadOnScanner, GeneralParametersReadABC250D) {
    sim::PtyServer& sim = scanner(sim::Model::BC250D);
    sample_settings(sim.scanner());
    sim.err_on("FP 03");
    state().fips_table[2] = QStringLiteral("111111");
    ui_.expect_message(QStringLiteral(
        "General parameters not read: FIPS slot 3; their old values are kept."));
    GeneralParameters w;
    EXPECT_EQ(sim.commands(),
              (QList<QByteArray>{"SI", "SI", "KEY07", "KEY07", "IDF", "CDF", "QUF"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BC250/296 General Parameters:"));
    sim.clear_log();
    w.Command1->click();
    expect_golden(QStringLiteral("bc780set_read_bc250d"), log(sim));
    const char* const want[] = {"Medium", "On", "Off", "On", "Infinite", "On", "Search"};
    for (int box = 0; box <= 6; ++box)
        EXPECT_EQ(w.Combo1[box]->currentText(), QLatin1String(want[box])) << box;
    EXPECT_EQ(w.Combo1[11]->currentText(), QStringLiteral("Enable"));
    EXPECT_EQ(w.Combo1[12]->currentText(), QStringLiteral("SLAVE"));
    EXPECT_EQ(w.Text2[0]->text(), QStringLiteral("006037"));
    EXPECT_EQ(w.Text2[1]->text(), QStringLiteral("--"));
    EXPECT_EQ(w.Text2[2]->text(), QStringLiteral("111111"));  // refused: kept
    EXPECT_EQ(w.Text2[9]->text(), QStringLiteral("048201"));
    EXPECT_EQ(w.Text2[14]->text(), QStringLiteral("012345"));
    // The table changes only by Store.
    EXPECT_EQ(state().fips_table[0], QString());
    w.Command5->click();
    EXPECT_EQ(state().fips_table[0], QStringLiteral("006037"));
    EXPECT_EQ(state().fips_table[1], QStringLiteral("--"));
    EXPECT_EQ(state().datachanged, 1);
}

TEST_F(KeypadOnScanner, GeneralParametersReadABC785D) {
    sim::PtyServer& sim = scanner(sim::Model::BC785D);
    sample_settings(sim.scanner());
    GeneralParameters w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BC785/796 General parameters"));
    EXPECT_EQ(w.Command4->text(), QStringLiteral("Reset BC785/796D"));
    EXPECT_FALSE(own_visible(w.Combo1[0]));
    sim.clear_log();
    w.Command1->click();
    expect_golden(QStringLiteral("bc780set_read_bc785d"), log(sim));
    EXPECT_EQ(w.Combo1[0]->list_index(), -1);
    EXPECT_EQ(w.Combo1[6]->currentText(), QStringLiteral("Search"));
}

TEST_F(KeypadOnScanner, GeneralParametersSendEveryOptionAndTheCodes) {
    sim::PtyServer& sim = scanner(sim::Model::UBC3300);
    GeneralParameters w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("UBC3300 General parameters"));
    EXPECT_FALSE(w.fips_frame->isEnabled());
    const int choice[] = {1, 0, 1, 0, 1, 1, 2, -1, -1, -1, -1, 0, -1};
    for (int box : {0, 1, 2, 3, 4, 5, 6, 11}) w.Combo1[box]->set_list_index(choice[box]);
    w.Text2[0]->setText(QStringLiteral("1234"));
    w.Text2[4]->setText(QStringLiteral("048201"));
    sim.clear_log();
    w.Command2->click();
    expect_golden(QStringLiteral("bc780set_send_ubc3300"), log(sim));
    const auto& o = sim.scanner().feature_state<sim::SystemOptions>();
    EXPECT_EQ(o.dimmer_light, 1);
    EXPECT_EQ(o.screen_mask, 0);
    EXPECT_EQ(o.key_beep, 1);
    EXPECT_EQ(o.enter_lock, 0);
    EXPECT_EQ(o.dimmer_time, 1);
    EXPECT_EQ(o.data_skip, 1);
    EXPECT_EQ(o.sq_mode, 2);
    EXPECT_EQ(o.digital_card, 0);
    const auto& f = sim.scanner().feature_state<sim::FipsCodes>();
    EXPECT_EQ(f.codes[0], "001234");
    EXPECT_EQ(f.codes[4], "048201");
    EXPECT_EQ(f.codes[1], "");
    EXPECT_EQ(w.Text2[0]->text(), QStringLiteral("001234"));
}

// A first start (the program holds the UBC3300) with a BC796D on the line:
// Other Options names the scanner, shows its options, and a Send of six of
// them walks the BC796D's menus: every choice arrives, and nothing goes into
// an open menu.
TEST_F(KeypadOnScanner, GeneralParametersSendToTheScannerOnTheLine) {
    sim::PtyServer& sim = scanner(sim::Model::BC796D);
    state().model = ScannerModel::UBC3300;
    QStringList into_menu;
    sim.on_command = [&](const sim::Received& r) {
        if (sim.scanner().menu.open() && !r.command.startsWith("KEY") &&
            !r.command.startsWith("LCD"))
            into_menu << QString::fromLatin1(r.command);
    };
    ui_.expect_message(model_change_text(ScannerModel::UBC3300, ScannerModel::BC796D));
    GeneralParameters w;
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BC785/796 General parameters"));
    EXPECT_FALSE(own_visible(w.Combo1[0]));
    EXPECT_TRUE(w.fips_frame->isEnabled());
    // Each the other way than the scanner holds it.
    const int choice[] = {-1, 0, 1, 0, -1, 0, 2, -1, -1, -1, -1, 0, -1};
    for (int box : {1, 2, 3, 5, 6, 11}) w.Combo1[box]->set_list_index(choice[box]);
    w.Command2->click();
    settle();
    sim.on_command = nullptr;
    EXPECT_TRUE(ui_.prompts.size() == 1) << ui_.messages().join(u'|').toStdString();
    const auto& o = sim.scanner().feature_state<sim::SystemOptions>();
    EXPECT_EQ(o.screen_mask, 0);
    EXPECT_EQ(o.key_beep, 1);
    EXPECT_EQ(o.enter_lock, 0);
    EXPECT_EQ(o.data_skip, 0);
    EXPECT_EQ(o.sq_mode, 2);
    EXPECT_EQ(o.digital_card, 0);
    EXPECT_FALSE(sim.scanner().menu.open());
    EXPECT_EQ(into_menu.join(u'|').toStdString(), "");
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
}

TEST_F(KeypadOnScanner, ResetOnlyAfterTheWordAndYes) {
    sim::PtyServer& sim = scanner(sim::Model::BC250D);
    sim.scanner().fill_sample();
    GeneralParameters w;
    sim.clear_log();
    struct Case {
        const char* typed;
        bool asked;
        Answer answer;
    } cases[] = {{"reset", false, Answer::No},
                 {"RESET ", false, Answer::No},
                 {"RESET", true, Answer::No},
                 {"RESET", true, Answer::Yes}};
    for (const auto& c : cases) {
        w.Text1->setText(QLatin1String(c.typed));
        if (c.asked) {
            ui_.expect_message(QStringLiteral("WARNING: This option will clear the ENTIRE memory "
                                              "contents of your scanner! Are you sure you want to "
                                              "continue?"),
                               c.answer);
        }
        w.Command4->click();
        settle();
        EXPECT_TRUE(ui_.script_done()) << c.typed;
        EXPECT_TRUE(w.Text1->text().isEmpty());
    }
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Critical);
    EXPECT_EQ(ui_.prompts.back().buttons, Buttons::YesNo);
    // The scanner is identified before the reset.
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"SI", "SI", "AC"}));
    EXPECT_TRUE(sim.scanner().channel(1).empty());
}

// ---------------------------------------------------------------- prio

TEST_F(KeypadOnScanner, PriorityChannelsReadCheckSendAndStore) {
    sim::PtyServer& sim = scanner(sim::Model::BC796D);
    for (int b = 0; b < 10; ++b) sim.scanner().priority[b] = 100 * b + 7;
    sim.scanner().priority[9] = 1000;
    for (int b = 0; b < 10; ++b) state().priority_channel[b] = static_cast<i16>(100 * b + 1);
    PriorityChannels w;
    EXPECT_EQ(w.Text1[3]->text(), QStringLiteral("301"));
    sim.clear_log();
    w.Command3->click();
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("007"));
    EXPECT_EQ(w.Text1[9]->text(), QStringLiteral("1000"));
    w.Text1[2]->setText(QStringLiteral("150"));  // bank 3 is 201..300
    w.Text1[4]->setText(QString());
    w.Text1[5]->setText(QStringLiteral("600"));
    w.Command2->click();
    expect_golden(QStringLiteral("prio_read_send"), log(sim));
    EXPECT_EQ(w.Text1[2]->text(), QStringLiteral("201"));
    EXPECT_EQ(w.Text1[4]->text(), QStringLiteral("401"));
    EXPECT_EQ(w.Text1[5]->text(), QStringLiteral("600"));
    EXPECT_EQ(sim.scanner().priority[2], 201);
    EXPECT_EQ(sim.scanner().priority[9], 1000);
    EXPECT_EQ(state().priority_channel[0], 1);  // only Close stores
    w.Command1->click();
    EXPECT_EQ(state().priority_channel[0], 7);
    EXPECT_EQ(state().priority_channel[2], 201);
    EXPECT_EQ(state().priority_channel[9], 1000);
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_TRUE(w.unloaded());
}

// ---------------------------------------------------------------- easyprog

TEST_F(KeypadOnScanner, EasyProgramOverOneBank) {
    sim::PtyServer& sim = scanner(sim::Model::BC250D);
    EasyProgram w;
    EXPECT_EQ(sim.commands(),
              (QList<QByteArray>{"SI", "SI", "KEY01", "KEY01", "IDF", "CDF", "QUF"}));
    w.Combo2->set_list_index(9);  // bank 10
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("901"));
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("1000"));
    // All on, delay "2 sec" (the BC250D's delay on).
    const int choices[] = {1, 2, 1, 1, 1, 1};
    for (int row = 0; row < kEasyRows; ++row) {
        w.Check1[row]->setChecked(true);
        w.Combo1[row]->set_list_index(choices[row]);
    }
    sim.clear_log();
    // Channel 1000 goes out as every command names it, "MA000" and "BAN C
    // 000", and gets its options.
    w.Command5->click();
    expect_golden(QStringLiteral("easyprog_bank10"), log(sim));
    for (int ch : {901, 950, 999, 1000}) {
        const sim::Channel& c = sim.scanner().channel(ch);
        EXPECT_TRUE(c.trunk && c.record && c.beep && c.lockout && c.atten) << ch;
        EXPECT_EQ(c.delay, 2) << ch;
    }
    EXPECT_FALSE(sim.scanner().channel(900).lockout);
    EXPECT_EQ(w.Label2->caption(), QStringLiteral("1000"));
    EXPECT_TRUE(w.Command5->isEnabled());

    // The other choices over a range of two; trunk "Off" sends nothing, a row
    // without a choice only waits.
    w.Text1[0]->setText(QStringLiteral("999"));
    const int off[] = {0, 0, 0, 0, 0, -1};
    for (int row = 0; row < kEasyRows; ++row) w.Combo1[row]->setCurrentIndex(off[row]);
    sim.clear_log();
    w.Command5->click();
    EXPECT_EQ(sim.commands(),
              (QList<QByteArray>{"SI", "SI", "MA999", "DLF", "ARF", "BAF C 999", "LOF", "MA000",
                                 "DLF", "ARF", "BAF C 000", "LOF"}));
    for (int ch : {999, 1000}) {
        EXPECT_FALSE(sim.scanner().channel(ch).lockout) << ch;
        EXPECT_FALSE(sim.scanner().channel(ch).beep) << ch;
        EXPECT_TRUE(sim.scanner().channel(ch).atten) << ch;
    }
    EXPECT_TRUE(ui_.script_done());
}

// A close request during a run, from the close box or by Escape (Cancel is
// disabled meanwhile), stops the run once the channel under way has its
// options, names the channels set and not set, and closes the window.
TEST_F(KeypadOnScanner, EasyProgramClosedDuringARunStopsAtTheNextChannel) {
    struct Case {
        const char* how;
        std::function<void(EasyProgram&)> close;
    } cases[] = {
        {"close box", [](EasyProgram& w) { w.close(); }},
        {"Escape",
         [](EasyProgram& w) {
             // From the control that has the focus, as the key comes.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w.Check1[4], &esc);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        sim::PtyServer& sim = scanner(sim::Model::BC250D);
        EasyProgram w;
        w.show();
        w.Check1[4]->setChecked(true);
        w.Combo1[4]->set_list_index(1);
        sim.clear_log();
        ui_.expect_message(QStringLiteral("Channel options stopped"));
        bool asked = false;
        sim.on_command = [&](const sim::Received& r) {
            if (r.command == "MA003" && !std::exchange(asked, true))
                QMetaObject::invokeMethod(
                    &w, [&w, &c] { c.close(w); }, Qt::QueuedConnection);
        };
        w.Command5->click();
        sim.on_command = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_EQ(ui_.messages().value(0).toStdString(),
                  "Channel options stopped: channels 1\u20133 set; 4\u2013100 not set.");
        ui_.prompts.clear();
        EXPECT_TRUE(w.unloaded());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(state().abort_flag, 1);
        EXPECT_EQ(sim.commands(),
                  (QList<QByteArray>{"SI", "SI", "MA001", "LON", "MA002", "LON", "MA003", "LON"}));
        sim_clock_.remove_servers();
        sims_.clear();
    }
}

// ---------------------------------------------------------------- sextend

TEST_F(KeypadOnScanner, ExtenderLoadsAPresetIntoBankJ) {
    sim::PtyServer& sim = scanner(sim::Model::BC296D);
    write_program_file(QStringLiteral("SEARCH.TXT"),
                       "Preset search ranges\r\nstart,end,mode,step,tag\r\n\r\n"
                       "118,136.975,AM,25,Air band\r\n"
                       "25,26,AM,12.5,\r\n"
                       "0,0,FM,5,unused\r\n"
                       "450,470,NFM,12.5,UHF business\r\n");
    cfg().baud = 9600;
    sim.set_baud(9600);
    SearchExtender w;
    EXPECT_EQ(w.sgrid->text_matrix(2, 1), QStringLiteral("0025.0000"));
    EXPECT_EQ(w.sgrid->text_matrix(3, 1), QString());
    sim.clear_log();
    w.sgrid->set_row(3);  // no preset: nothing
    w.grid_double_clicked();
    EXPECT_TRUE(sim.commands().isEmpty());
    w.sgrid->set_row(4);
    w.grid_double_clicked();
    w.sgrid->set_row(2);
    w.grid_double_clicked();
    settle();
    expect_golden(QStringLiteral("sextend_presets"), log(sim));
    const sim::SearchBank& j = banks(sim).banks[9];
    EXPECT_EQ(j.lower, "00250000");
    EXPECT_EQ(j.upper, "00260000");
    EXPECT_EQ(j.tag, "");
    EXPECT_EQ(sim.scanner().search_banks, "J");
    sim.clear_log();
    w.keys[3]->click();
    w.keys[0]->click();
    settle();
    // The scanner identified by the loads takes the keys at once.
    EXPECT_EQ(sim.commands(), (QList<QByteArray>{"KEY06H", "KEY09"}));
}

// Enter on the grid loads the current row's preset as a double-click does:
// the keyboard's way to it.
TEST_F(KeypadOnScanner, ExtenderLoadsThePresetOnEnter) {
    sim::PtyServer& sim = scanner(sim::Model::BC296D);
    write_program_file(QStringLiteral("SEARCH.TXT"),
                       "Preset search ranges\r\nstart,end,mode,step,tag\r\n\r\n"
                       "118,136.975,AM,25,Air band\r\n");
    SearchExtender w;
    w.sgrid->set_row(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w.sgrid, &enter);
    settle();
    const sim::SearchBank& j = banks(sim).banks[9];
    EXPECT_EQ(j.lower, "01180000");
    EXPECT_EQ(j.upper, "01369750");
}

}  // namespace
}  // namespace kyv
