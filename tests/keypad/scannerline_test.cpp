// The keypad windows and the scanner on the line, on the in-process
// simulated scanner (support/inprocess_scanner.h) and the test clock:
//
// - Every window of the keypad table and the bank tags window, each of its
//   reads and sends, with each of the five models on the line while the
//   program holds each of the five: the window works for the scanner on the
//   line (its walks and keys are that family's), names the model when it is
//   not the one held, and every value arrives; no command reaches the
//   scanner while one of its menus is open.
// - STOP (the window closed) at every command of every read and send: each
//   unit (a bank's priority channel, an option, a FIPS code, a search range,
//   a channel's options, a bank tag) is the one read or sent, or kept as it
//   was, whole; the units done come first; a message names what was done
//   and kept.
// - Every key of every read and send refused twice at every place it has,
//   on each of the five models: a send names it and never ends as success, a read
//   names what it could not read, and nothing goes into an open menu.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "keypad/bc780set.h"
#include "keypad/keypad_fixture.h"
#include "keypad/keypad_jobs.h"
#include "keypad/keypadcommands.h"
#include "keypad/session.h"
#include "link/conversation.h"
#include "link/stopreport.h"
#include "memory/tables.h"
#include "sim/keypad.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/inprocess_scanner.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

// How one run of an operation went.
struct LineRun {
    QStringList before;     // the values before the click
    QStringList values;     // and after it
    QStringList commands;   // from the click on
    QStringList messages;   // from the opening on
    QStringList into_menu;  // commands (not keys, not display reads) sent into an open menu
    ScannerModel model;     // the model the program holds afterwards
    QString title;          // the window's caption
};

class KeypadLineTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        test::keypad_settings(1);
        ui_.answer_all_messages(Answer::Yes);
        line_.attach(ports_);
    }

    // Runs `op` on a scanner of `line` while the program holds `held`;
    // `faults` (optional) runs once the window is open, before the click;
    // with `close_at` the window is closed (STOP) once the scanner has
    // received that many commands since the click.
    LineRun run(const test::KeypadJob& op, sim::Model line, ScannerModel held,
                const std::function<void(sim::Scanner&)>& faults = {}, int close_at = 0) {
        reset_state();
        test::keypad_settings(1);
        for (int b = 0; b < 10; ++b) state().priority_channel[b] = static_cast<i16>(100 * b + 3);
        for (int k = 0; k < 15; ++k) state().fips_table[k] = QStringLiteral("111111");
        for (int r = 0; r < 10; ++r)
            state().sd_table[r] = {QStringLiteral("0300.00000"), QStringLiteral("0301.00000"),
                                   QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("OLD")};
        state().model = held;
        line_.replace(line);
        line_.scanner().fill_sample();
        if (op.scanner) op.scanner(line_.scanner());
        line_.faults.clear();
        line_.commands.clear();
        ui_.prompts.clear();
        LineRun ran;
        bool clicked = false;
        bool close_now = false;
        line_.on_command = [&](const QByteArray& command) {
            sim::Scanner& s = line_.scanner();
            if (s.menu.open() && !command.startsWith("KEY") && !command.startsWith("LCD"))
                ran.into_menu << QString::fromLatin1(command);
            if (clicked) {
                ran.commands << QString::fromLatin1(command);
                if (close_at > 0 && ran.commands.size() == close_at) close_now = true;
            }
        };
        std::unique_ptr<KeypadDialog> w = op.open();
        ran.title = w->windowTitle();
        if (op.prepare) op.prepare(*w);
        ran.before = op.values(*w, line_.scanner());
        if (faults) faults(line_.scanner());
        clicked = true;
        clock_.on_events = [&] {
            if (std::exchange(close_now, false)) w->done(QDialog::Rejected);
        };
        test::run_job(op, *w);
        clock_.on_events = nullptr;
        clock_.wait_with_events(0.2);
        ran.values = op.values(*w, line_.scanner());
        ran.model = state().model;
        // Not the reset's question, nor the range editor's on closing with
        // ranges not stored.
        for (const QString& m : ui_.messages())
            if (!m.startsWith(QLatin1String("WARNING")) && !m.contains(QLatin1String("not stored")))
                ran.messages << m;
        line_.on_command = nullptr;
        return ran;
    }

    test::FakePortFactory ports_;
    test::InProcessScanner line_{sim::Model::BC250D};
};

QString line_joined(const QStringList& list) {
    return list.join(u'|');
}

// ---------------------------------------------------------------- the line

// The windows that talk through a keypad session: the keypad table's and
// the bank tags window.
QStringList talking_windows() {
    QStringList out;
    for (const KeypadWindowRow& row : keypad_windows()) out << QLatin1String(row.window);
    out << QStringLiteral("banknamen");
    return out;
}

class KeypadOnTheLine : public KeypadLineTest {};

TEST_F(KeypadOnTheLine, EveryWindowWorksWithTheScannerOnTheLine) {
    // Every window has its reads and sends here, and every button of a row
    // that talks to the scanner is one of them.
    for (const QString& window : talking_windows()) {
        EXPECT_TRUE(std::any_of(
            test::keypad_jobs().begin(), test::keypad_jobs().end(),
            [&](const test::KeypadJob& op) { return window == QLatin1String(op.window); }))
            << window.toStdString();
    }
    for (const KeypadWindowRow& row : keypad_windows()) {
        for (const char* button : row.talk) {
            const bool covered = std::any_of(test::keypad_jobs().begin(), test::keypad_jobs().end(),
                                             [&](const test::KeypadJob& op) {
                                                 return qstrcmp(op.window, row.window) == 0 &&
                                                        qstrcmp(op.button, button) == 0;
                                             });
            if (covered) continue;
            // Only a button the user cannot press may lack its operation.
            const auto& op = *std::find_if(
                test::keypad_jobs().begin(), test::keypad_jobs().end(),
                [&](const test::KeypadJob& o) { return qstrcmp(o.window, row.window) == 0; });
            std::unique_ptr<KeypadDialog> w = op.open();
            auto* b = w->findChild<QPushButton*>(QLatin1String(button));
            ASSERT_TRUE(b) << row.window << "/" << button;
            EXPECT_FALSE(b->isVisibleTo(w.get()))
                << row.window << "/" << button << " has no operation";
        }
    }

    QStringList table;
    for (const test::KeypadJob& op : test::keypad_jobs()) {
        for (const sim::Model line : test::kLineModels) {
            for (const sim::Model held_model : test::kLineModels) {
                const ScannerModel held = test::model_of(held_model);
                const ScannerModel found = test::model_of(line);
                const LineRun ran = run(op, line, held);
                const QString where = QStringLiteral("%1 on a %2 held as %3: ")
                                          .arg(QLatin1String(op.name), found.name(), held.name());
                if (ran.model != found)
                    table << where + QStringLiteral("the model stays ") + ran.model.name();
                // The model on the line is named once, when it is not the one
                // held; nothing else is said.
                const QStringList said =
                    held == found ? QStringList() : QStringList{model_change_text(held, found)};
                if (ran.messages != said)
                    table << where + QStringLiteral("said ") + line_joined(ran.messages);
                if (ran.values != op.target(line))
                    table << where + QStringLiteral("reached ") + line_joined(ran.values) +
                                 QStringLiteral(" for ") + line_joined(op.target(line));
                if (!ran.into_menu.isEmpty())
                    table << where + QStringLiteral("into an open menu: ") +
                                 line_joined(ran.into_menu);
                // The general parameters window names the family it works for.
                if (QLatin1String(op.window) == QLatin1String("bc780set") &&
                    ran.title != QLatin1String(found.row().captions.settings_title))
                    table << where + QStringLiteral("titled ") + ran.title;
            }
        }
    }
    EXPECT_TRUE(table.isEmpty()) << table.join(u'\n').toStdString();
}

// A scanner that stops naming its model after the opening gets nothing more
// from any window: each read and send says so. (The extender's key buttons
// press their key on the scanner the opening identified, at once.)
TEST_F(KeypadOnTheLine, AScannerThatNamesNoModelGetsNothing) {
    for (const test::KeypadJob& op : test::keypad_jobs()) {
        SCOPED_TRACE(op.name);
        if (QLatin1String(op.window) == QLatin1String("sextend") && *op.button) continue;
        const LineRun ran =
            run(op, sim::Model::BC796D, ScannerModel::UBC3300, [this](sim::Scanner&) {
                line_.faults.push_back(*sim::Fault::parse(QStringLiteral("silent,cmd=SI")));
            });
        EXPECT_EQ(ran.commands, (QStringList{"SI", "SI"}));
        EXPECT_EQ(ran.values, ran.before);
        // The opening named it; the model stays.
        EXPECT_EQ(ran.model, ScannerModel(ScannerModel::BC796D));
        ASSERT_FALSE(ran.messages.isEmpty());
        EXPECT_TRUE(ran.messages.back().startsWith(QLatin1String("No ")))
            << ran.messages.back().toStdString();
        EXPECT_TRUE(ran.messages.back().contains(QLatin1String("scanner detected at comport")));
    }
}

// ---------------------------------------------------------------- STOP

// Per model on the line.
class KeypadStop : public KeypadLineTest, public testing::WithParamInterface<sim::Model> {};
class KeypadGiveUp : public KeypadLineTest {};

std::string line_name(const testing::TestParamInfo<sim::Model>& info) {
    return sim::model_name(info.param).toStdString();
}

// Each unit of `values` (`per_unit` values each; 0: one unit of all) is
// the prompt run's (new), the one before (old) or both alike; false when one
// is neither. `done` is the number of units before the first old one, and
// no new unit may come after an old one.
bool units_whole(const QStringList& values, const QStringList& before, const QStringList& prompt,
                 int per_unit, int& done, QString& fault) {
    const qsizetype n = values.size();
    const int size = per_unit > 0 ? per_unit : static_cast<int>(n);
    const qsizetype units = size == 0 ? 0 : (n + size - 1) / size;
    done = static_cast<int>(units);
    bool old_seen = false;
    for (qsizetype u = 0; u < units; ++u) {
        const QStringList got = values.mid(u * size, size);
        const bool is_new = got == prompt.mid(u * size, size);
        const bool is_old = got == before.mid(u * size, size);
        if (!is_new && !is_old) {
            fault = QStringLiteral("unit %1 is mixed: %2").arg(u).arg(line_joined(got));
            return false;
        }
        if (is_old && !is_new) {
            if (!old_seen) done = static_cast<int>(u);
            old_seen = true;
        } else if (is_new && !is_old && old_seen) {
            fault = QStringLiteral("unit %1 is new after an old one").arg(u);
            return false;
        }
    }
    return true;
}

TEST_P(KeypadStop, AtEveryPointOfEveryReadAndSend) {
    QStringList table;
    for (const test::KeypadJob& op : test::keypad_jobs()) {
        for (const sim::Model line : {GetParam()}) {
            const ScannerModel model = test::model_of(line);
            const LineRun prompt = run(op, line, model);
            ASSERT_EQ(prompt.values, op.target(line)) << op.name;
            for (qsizetype k = 1; k <= prompt.commands.size(); ++k) {
                const QString where = QStringLiteral("%1 on a %2, closed at command %3 (%4): ")
                                          .arg(QLatin1String(op.name), model.name())
                                          .arg(k)
                                          .arg(prompt.commands[k - 1]);
                const LineRun ran = run(op, line, model, {}, static_cast<int>(k));
                int done = 0;
                QString fault;
                if (!units_whole(ran.values, ran.before, prompt.values, op.per_unit, done, fault)) {
                    table << where + fault;
                    continue;
                }
                if (!ran.into_menu.isEmpty())
                    table << where + QStringLiteral("into an open menu: ") +
                                 line_joined(ran.into_menu);
                const bool complete = ran.values == prompt.values;
                const QStringList stopped = ran.messages.filter(QStringLiteral(" stopped: "));
                if (stopped.size() != ran.messages.size())
                    table << where + QStringLiteral("said ") + line_joined(ran.messages);
                if (complete) {
                    // Stopped after all was done: nothing to name but maybe
                    // the stop itself.
                    if (stopped.size() > 1)
                        table << where + QStringLiteral("said ") + line_joined(stopped);
                    continue;
                }
                if (stopped.size() != 1) {
                    table << where + QStringLiteral("no one message names the stop: ") +
                                 line_joined(ran.messages);
                    continue;
                }
                if (op.stopped && stopped.front() != op.stopped(done))
                    table << where + QStringLiteral("said \"%1\" for \"%2\"")
                                         .arg(stopped.front(), op.stopped(done));
            }
        }
    }
    EXPECT_TRUE(table.isEmpty()) << table.join(u'\n').toStdString();
}

// A model of each family.
INSTANTIATE_TEST_SUITE_P(Lines, KeypadStop, testing::Values(sim::Model::BC250D, sim::Model::BC796D),
                         line_name);

// A scanner that falls silent at any command of a read or send (from there
// on): the script ends with the time-out, which names what was read or sent
// and what was kept. A read takes each unit whole or keeps it, the units
// read first.
TEST_F(KeypadGiveUp, AtEveryPointNamesWhatWasDoneAndKept) {
    QStringList table;
    for (const test::KeypadJob& op : test::keypad_jobs()) {
        if (!op.stopped) continue;
        const sim::Model line = sim::Model::BC296D;
        const ScannerModel model = test::model_of(line);
        const LineRun prompt = run(op, line, model);
        for (qsizetype k = 1; k <= prompt.commands.size(); ++k) {
            const QString where = QStringLiteral("%1, silent from command %2 (%3): ")
                                      .arg(QLatin1String(op.name))
                                      .arg(k)
                                      .arg(prompt.commands[k - 1]);
            const LineRun ran = run(op, line, model, [&](sim::Scanner&) {
                sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                f.nth = static_cast<int>(k);
                line_.faults.push_back(f);
            });
            // Silent from the first "SI": no scanner is there, and nothing
            // was sent.
            if (k == 1) {
                if (ran.messages.size() != 1 || !ran.messages[0].contains(QLatin1String("No ")) ||
                    ran.values != ran.before)
                    table << where + QStringLiteral("said ") + line_joined(ran.messages);
                continue;
            }
            if (ran.messages.isEmpty() || !ran.messages.front().startsWith(comm_timeout_text())) {
                table << where + QStringLiteral("said ") + line_joined(ran.messages);
                continue;
            }
            const QString& message = ran.messages.front();
            int done = 0;
            QString fault;
            if (!op.send) {
                if (!units_whole(ran.values, ran.before, prompt.values, op.per_unit, done, fault)) {
                    table << where + fault;
                    continue;
                }
            }
            // The summary the stop would give, as a sentence of the message.
            QString summary = op.stopped(done).section(QStringLiteral(": "), 1);
            summary = summary.left(1).toUpper() + summary.mid(1);
            if (op.send ? !message.contains(QLatin1String(" sent")) &&
                              !message.contains(QLatin1String(" set"))
                        : !message.endsWith(summary))
                table << where + QStringLiteral("said \"%1\"").arg(message);
        }
    }
    EXPECT_TRUE(table.isEmpty()) << table.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- refused keys

class KeypadRefusedKeys : public KeypadLineTest, public testing::WithParamInterface<sim::Model> {};

TEST_P(KeypadRefusedKeys, EveryKeyRefusedTwiceAtEveryPlace) {
    QStringList table;
    for (const test::KeypadJob& op : test::keypad_jobs()) {
        for (const sim::Model line : {GetParam()}) {
            const ScannerModel model = test::model_of(line);
            const LineRun prompt = run(op, line, model);
            for (qsizetype at = 0; at < prompt.commands.size(); ++at) {
                const QString refused = prompt.commands[at];
                if (!is_key_command(refused)) continue;
                int nth = 0;
                for (qsizetype i = 0; i <= at; ++i) nth += prompt.commands[i].startsWith(refused);
                const QString where =
                    QStringLiteral("%1 on a %2, \"%3\" (command %4) refused twice: ")
                        .arg(QLatin1String(op.name), model.name(), refused)
                        .arg(at + 1);
                const LineRun ran = run(op, line, model, [&](sim::Scanner&) {
                    auto f = sim::Fault::parse(QStringLiteral("refuse,times=2,nth=%1").arg(nth));
                    f->prefix = refused.toLatin1();
                    line_.faults.push_back(*f);
                });
                if (!ran.into_menu.isEmpty())
                    table << where + QStringLiteral("into an open menu: ") +
                                 line_joined(ran.into_menu);
                if (!op.send) {
                    // A read: every value right, or kept and named.
                    bool named = !ran.messages.filter(QStringLiteral("not read")).isEmpty();
                    for (qsizetype i = 0; i < ran.values.size(); ++i) {
                        if (ran.values[i] == prompt.values[i]) continue;
                        if (!named || ran.values[i] != ran.before[i])
                            table << where + QStringLiteral("value %1 is %2, unnamed")
                                                 .arg(i)
                                                 .arg(ran.values[i]);
                    }
                    continue;
                }
                // A send: one message names the key; never as if all went
                // well.
                if (ran.messages.size() != 1 ||
                    !ran.messages.front().contains(u'"' + refused + u'"'))
                    table << where + QStringLiteral("said ") + line_joined(ran.messages);
            }
        }
    }
    EXPECT_TRUE(table.isEmpty()) << table.join(u'\n').toStdString();
}

// All five models.
INSTANTIATE_TEST_SUITE_P(Lines, KeypadRefusedKeys, testing::ValuesIn(test::kLineModels), line_name);

// ---------------------------------------------------------------- refusals

class KeypadRefusals : public KeypadLineTest {
  protected:
    const test::KeypadJob& job(const char* name) {
        return *std::find_if(test::keypad_jobs().begin(), test::keypad_jobs().end(),
                             [&](const test::KeypadJob& j) { return qstrcmp(j.name, name) == 0; });
    }
    // Faults switched on at the click.
    std::function<void(sim::Scanner&)> refusing(const QStringList& faults) {
        return [this, faults](sim::Scanner&) {
            for (const QString& f : faults) line_.faults.push_back(*sim::Fault::parse(f));
        };
    }
};

// The search range extender stops loading a preset at the first part the
// scanner refuses: bank J keeps its own range (the limits already set go
// back) or holds the whole preset, no search starts on it (a mode or step
// refused once the search runs holds it), and one message names the
// command and what bank J holds.
TEST_F(KeypadRefusals, TheExtenderLoadsBankJWholeOrNotAtAll) {
    const test::KeypadJob& load = job("ExtenderLoad");
    const QStringList own{"00000000", "00000000", ""};
    const QStringList preset{"04500000", "04700000", "UHF business"};
    struct Case {
        const char* refused;
        QStringList bank;   // lower, upper, tag of bank J afterwards
        const char* mode;   // what the scanner does
        const char* holds;  // what the message says of bank J
    } cases[] = {
        {"LL04500000 J", own, "SCAN",
         "Search bank J keeps its own range; the search was not started."},
        {"LU04700000 J", own, "SCAN",
         "Search bank J keeps its own range; the search was not started."},
        {"TA S J UHF", own, "SCAN",
         "Search bank J keeps its own range; the search was not started."},
        {"CB J", preset, "SCAN",
         "Search bank J holds the preset range, but it could not be made the only active search "
         "bank: the search was not started."},
        {"RM NFM", preset, "HOLD",
         "Search bank J holds the preset range; the search was held (HOLD): press SRCH to search "
         "it with the scanner's own mode and step."},
        {"ST 12.5K", preset, "HOLD",
         "Search bank J holds the preset range; the search was held (HOLD): press SRCH to search "
         "it with the scanner's own mode and step."},
    };
    for (const sim::Model line : {sim::Model::BC250D, sim::Model::BC796D}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(sim::model_name(line).toStdString() + ": " + c.refused);
            const LineRun ran =
                run(load, line, test::model_of(line),
                    refusing({QStringLiteral("refuse,cmd=%1").arg(QLatin1String(c.refused))}));
            EXPECT_EQ(ran.values.mid(0, 3), c.bank);
            EXPECT_EQ(ran.values[4], QLatin1String(c.mode));
            // Nothing follows the refused part but the limits going back.
            const qsizetype at = ran.commands.indexOf(QRegularExpression(
                QRegularExpression::escape(QLatin1String(c.refused)) + QStringLiteral(".*")));
            ASSERT_GE(at, 0);
            for (const QString& after : ran.commands.mid(at + 2))
                EXPECT_TRUE(after.startsWith(QLatin1String("LL00000000")) ||
                            after.startsWith(QLatin1String("LU00000000")) ||
                            after == QLatin1String("KEY07") || after == QLatin1String("LCD"))
                    << after.toStdString();
            ASSERT_EQ(ran.messages.size(), 1) << line_joined(ran.messages).toStdString();
            EXPECT_TRUE(ran.messages[0].contains(QLatin1String(c.refused)));
            EXPECT_TRUE(ran.messages[0].endsWith(QLatin1String(c.holds)))
                << ran.messages[0].toStdString();
        }
        // A limit that does not go back either is named as it stands.
        const LineRun ran = run(load, line, test::model_of(line),
                                refusing({QStringLiteral("refuse,cmd=LU04700000"),
                                          QStringLiteral("refuse,cmd=LL00000000")}));
        EXPECT_EQ(ran.values.mid(0, 3), (QStringList{"04500000", "00000000", ""}));
        ASSERT_EQ(ran.messages.size(), 1);
        EXPECT_TRUE(ran.messages[0].endsWith(QLatin1String(
            "Search bank J holds the preset's lower limit and its own upper limit and tag; the "
            "search was not started.")))
            << ran.messages[0].toStdString();
    }
}

// A refused closing leave key of the general options is followed by SCAN:
// the FIPS codes go out once the scanner has left its menu, and the message
// names the key refused. Refused as well, the codes are held back, the
// message says the scanner may still be in its menu and how to leave it,
// and the next Read takes it out before anything else.
TEST_F(KeypadRefusals, ARefusedLeaveKeyIsFollowedBySCAN) {
    const test::KeypadJob& send = job("SettingsSend");
    for (const sim::Model line : test::kLineModels) {
        SCOPED_TRACE(sim::model_name(line).toStdString());
        const QString leave =
            sim::in_785_family(line) ? QStringLiteral("KEY09") : QStringLiteral("KEY07");
        const QString caption =
            sim::in_785_family(line) ? QStringLiteral("SEARCH") : QStringLiteral("HOLD");
        const LineRun prompt = run(send, line, test::model_of(line));
        const int last = static_cast<int>(
            prompt.commands.filter(QRegularExpression(u'^' + leave + u'$')).size());
        {
            const LineRun ran = run(
                send, line, test::model_of(line),
                refusing({QStringLiteral("refuse,cmd=%1,nth=%2,times=2").arg(leave).arg(last)}));
            EXPECT_EQ(ran.values, send.target(line));
            EXPECT_TRUE(ran.into_menu.isEmpty()) << line_joined(ran.into_menu).toStdString();
            EXPECT_EQ(
                ran.messages,
                QStringList{
                    QStringLiteral("The scanner did not take \"%1\" (%2), also when pressed "
                                   "again; \"KEY01\" (SCAN) took it out of its system option menu.")
                        .arg(leave, caption)});
        }
        const LineRun ran =
            run(send, line, test::model_of(line),
                refusing({QStringLiteral("refuse,cmd=%1,nth=%2").arg(leave).arg(last),
                          QStringLiteral("refuse,cmd=KEY01")}));
        EXPECT_TRUE(ran.into_menu.isEmpty()) << line_joined(ran.into_menu).toStdString();
        EXPECT_EQ(ran.commands.filter(QStringLiteral("FP ")), QStringList());
        ASSERT_EQ(ran.messages.size(), 1) << line_joined(ran.messages).toStdString();
        EXPECT_EQ(
            ran.messages[0],
            QStringLiteral("General parameters not sent (the scanner did not take these "
                           "commands): FIPS codes (held back: they would go into the menu).") +
                QStringLiteral("\r\nThe scanner did not take \"%1\" (%2) nor \"KEY01\" (SCAN), "
                               "also when pressed again: it may still be in its system option "
                               "menu. Press %2 or SCAN on the scanner to leave it.")
                    .arg(leave, caption));
    }
    // The window's next script first takes the scanner out of the menu.
    state().model = ScannerModel::BC250D;
    line_.replace(sim::Model::BC250D);
    line_.faults.clear();
    GeneralParameters w;
    w.Combo1[2]->set_list_index(0);
    line_.faults = {*sim::Fault::parse(QStringLiteral("refuse,cmd=KEY07,nth=2")),
                    *sim::Fault::parse(QStringLiteral("refuse,cmd=KEY01"))};
    line_.commands.clear();
    w.Command2->click();
    EXPECT_TRUE(line_.scanner().menu.open()) << line_.commands.join('|').toStdString();
    line_.faults.clear();
    line_.commands.clear();
    QStringList into_menu;
    line_.on_command = [&](const QByteArray& c) {
        if (line_.scanner().menu.open() && !c.startsWith("KEY") && !c.startsWith("LCD"))
            into_menu << QString::fromLatin1(c);
    };
    w.Command1->click();
    line_.on_command = nullptr;
    EXPECT_EQ(line_.commands.value(0), "KEY07");
    EXPECT_TRUE(into_menu.isEmpty()) << line_joined(into_menu).toStdString();
    EXPECT_EQ(w.Combo1[2]->currentText(), QStringLiteral("On"));
}

// A scanner changed while the window is open: the next Read names the new
// model, the window follows it (the dimmers go with the BC250D family) and
// its walks are the new family's.
TEST_F(KeypadRefusals, TheWindowFollowsAScannerChangedWhileItIsOpen) {
    state().model = ScannerModel::BC250D;
    line_.replace(sim::Model::BC250D);
    GeneralParameters w;
    EXPECT_TRUE(w.Combo1[0]->isVisibleTo(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BC250/296 General Parameters:"));
    w.Combo1[0]->set_list_index(1);
    line_.replace(sim::Model::BC796D);
    line_.scanner().feature_state<sim::SystemOptions>().key_beep = 1;
    line_.commands.clear();
    ui_.expect_message(model_change_text(ScannerModel::BC250D, ScannerModel::BC796D));
    w.Command1->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BC785/796 General parameters"));
    EXPECT_FALSE(w.Combo1[0]->isVisibleTo(&w));
    EXPECT_EQ(w.Combo1[0]->list_index(), -1);
    EXPECT_EQ(w.Combo1[2]->currentText(), QStringLiteral("Off"));
    // Its walks leave the menu with the BC796D's key.
    EXPECT_EQ(line_.commands.count("KEY07"), 0);
    EXPECT_GT(line_.commands.count("KEY09"), 0);
}

}  // namespace
}  // namespace kyv
