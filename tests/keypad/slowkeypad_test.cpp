// The keypad windows on a scanner that answers late, loses a reply or falls
// silent: the search range editor, general parameters with the FIPS codes,
// priority channels, Easy program, the search range extender and the bank
// tags window, each Read and Send it has, on both families at 4800 and
// 19200 baud, on the test clock.
//
// - Replies late by 0.3, 0.6 or 0.9 s (every reply, every one from the third
//   command on, or one): the values are those of a prompt scanner, nothing
//   is said.
// - One reply lost, at positions through the script: the command goes once
//   more (a key is not pressed again: the display is asked for after it),
//   and the values are those of a prompt scanner.
// - A scanner silent from the third command on: the script ends with the
//   time-out, which names that command; every value is either the one read
//   or kept as it was (a send: either sent or as the scanner had it).
// - Stray and duplicate lines in the reads: every value right, or kept and
//   named.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <vector>

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/generalsettings.h"
#include "keypad/keypad_fixture.h"
#include "keypad/prio.h"
#include "keypad/searchranges.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"
#include "link/conversation.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/tables.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "sim/keypad.h"
#include "support/sim_fixture.h"
#include "tools/banktags.h"

namespace kyv {
namespace {

// A keypad operation: the window it opens, what it sets before the click,
// the click, and the values it gives (a read: the window's boxes; a send:
// the scanner's memory).
struct KeypadOp {
    const char* name;
    std::function<std::unique_ptr<KeypadDialog>()> open;
    std::function<void(KeypadDialog&)> click;
    std::function<QStringList(KeypadDialog&, sim::Scanner&)> values;
    // A read: how its message names each value it could not read (a pattern
    // each, test::expect_right_or_named).
    std::function<QStringList()> names = {};
};
void PrintTo(const KeypadOp& op, std::ostream* os) {
    *os << op.name;
}

QString num(int v) {
    return QString::number(v);
}

// The scanner's memory that the sends reach, a value each.
QStringList search_banks(sim::Scanner& s) {
    QStringList out;
    for (const sim::SearchBank& b : s.feature_state<sim::SearchBanks>().banks)
        out << QString::fromLatin1(b.lower) << QString::fromLatin1(b.upper)
            << QString::fromLatin1(b.tag) << num(b.mode) << num(b.step);
    return out;
}

void set_search_rows(SearchEvents& w) {
    for (int r = 0; r < 10; ++r) {
        w.Text1[r]->setText(QString::number(130 + r));
        w.Text2[r]->setText(QString::number(140 + r));
        w.Text3[r]->setText(QStringLiteral("SLOW %1").arg(r));
        w.Combo1[r]->set_list_index(1 + r % 5);
        w.Combo2[r]->set_list_index(1 + r % 4);
    }
}

const KeypadOp kOps[] = {
    {"RangesRead", [] { return std::make_unique<SearchEvents>(); },
     [](KeypadDialog& d) { static_cast<SearchEvents&>(d).Command3->click(); },
     [](KeypadDialog& d, sim::Scanner&) {
         QStringList out;
         for (const SearchRange& r : static_cast<SearchEvents&>(d).range_table())
             out << QStringList(r.begin(), r.end());
         return out;
     },
     [] {
         const char* const fields[] = {"lower limit", "upper limit", "mode", "step", "tag"};
         QStringList out;
         for (int r = 0; r < 10; ++r)
             for (const char* f : fields)
                 out << QStringLiteral("\\bsearch bank %1 [^;]*%2").arg(r + 1).arg(QLatin1String(f));
         return out;
     }},
    {"RangesSend",
     [] {
         auto w = std::make_unique<SearchEvents>();
         set_search_rows(*w);
         return w;
     },
     [](KeypadDialog& d) { static_cast<SearchEvents&>(d).Command5->click(); },
     [](KeypadDialog&, sim::Scanner& s) { return search_banks(s); }},
    {"SettingsRead", [] { return std::make_unique<GeneralParameters>(); },
     [](KeypadDialog& d) { static_cast<GeneralParameters&>(d).Command1->click(); },
     [](KeypadDialog& d, sim::Scanner&) {
         auto& w = static_cast<GeneralParameters&>(d);
         QStringList out;
         for (int box : {0, 1, 2, 3, 4, 5, 6, 11, 12}) out << num(w.Combo1[box]->list_index());
         for (TextBox* t : w.Text2) out << t->text();
         return out;
     },
     [] {
         QStringList out;
         for (int box : {0, 1, 2, 3, 4, 5, 6, 11, 12})
             for (const GeneralOption& o : general_options())
                 if (o.box == box)
                     out << QStringLiteral("\\boption [^;]*") +
                                QRegularExpression::escape(o.caption.chopped(1));
         for (int k = 0; k < kFipsSlots; ++k)
             out << QStringLiteral("\\bFIPS slot ([0-9]+, )*%1(,|;)").arg(k + 1);
         return out;
     }},
    {"SettingsSend",
     [] {
         auto w = std::make_unique<GeneralParameters>();
         const int choice[] = {1, 0, 1, 0, 1, 1, 2, -1, -1, -1, -1, 0, -1};
         // Every option the model has: the BC785D family has no dimmers.
         const bool dimmers = state().model.family() == Family::BC250D;
         for (int box : {0, 1, 2, 3, 4, 5, 6, 11})
             if (dimmers || (box != 0 && box != 4)) w->Combo1[box]->set_list_index(choice[box]);
         w->Text2[0]->setText(QStringLiteral("1234"));
         w->Text2[7]->setText(QStringLiteral("048201"));
         return w;
     },
     [](KeypadDialog& d) { static_cast<GeneralParameters&>(d).Command2->click(); },
     [](KeypadDialog&, sim::Scanner& s) {
         const auto& o = s.feature_state<sim::SystemOptions>();
         QStringList out{num(o.dimmer_light), num(o.dimmer_time), num(o.screen_mask),
                         num(o.key_beep),     num(o.enter_lock),  num(o.data_skip),
                         num(o.sq_mode),      num(o.digital_card)};
         for (const QByteArray& c : s.feature_state<sim::FipsCodes>().codes)
             out << QString::fromLatin1(c);
         return out;
     }},
    {"PriorityRead", [] { return std::make_unique<PriorityChannels>(); },
     [](KeypadDialog& d) { static_cast<PriorityChannels&>(d).Command3->click(); },
     [](KeypadDialog& d, sim::Scanner&) {
         QStringList out;
         for (TextBox* t : static_cast<PriorityChannels&>(d).Text1) out << t->text();
         return out;
     },
     [] {
         QStringList out;
         for (int b = 0; b < 10; ++b) out << QStringLiteral("\\bbank ([0-9]+, )*%1(,|;)").arg(b + 1);
         return out;
     }},
    {"PrioritySend",
     [] {
         auto w = std::make_unique<PriorityChannels>();
         for (int b = 0; b < 10; ++b) w->Text1[b]->setText(QString::number(100 * b + 7 + b));
         return w;
     },
     [](KeypadDialog& d) { static_cast<PriorityChannels&>(d).Command2->click(); },
     [](KeypadDialog&, sim::Scanner& s) {
         QStringList out;
         for (int p : s.priority) out << num(p);
         return out;
     }},
    {"EasyProgram",
     [] {
         auto w = std::make_unique<EasyProgram>();
         w->Text1[0]->setText(QStringLiteral("41"));
         w->Text1[1]->setText(QStringLiteral("44"));
         const int choices[] = {1, 2, 1, 1, 1, 1};
         for (int row = 0; row < kEasyRows; ++row) {
             w->Check1[row]->setChecked(true);
             w->Combo1[row]->set_list_index(choices[row]);
         }
         return w;
     },
     [](KeypadDialog& d) { static_cast<EasyProgram&>(d).Command5->click(); },
     [](KeypadDialog&, sim::Scanner& s) {
         QStringList out;
         for (int ch = 40; ch <= 45; ++ch) {
             const sim::Channel& c = s.channel(ch);
             for (int v : {int(c.trunk), c.delay, int(c.record), int(c.beep), int(c.lockout),
                           int(c.atten)})
                 out << num(v);
         }
         return out;
     }},
    {"Extender",
     [] {
         auto w = std::make_unique<SearchExtender>();
         w->sgrid->set_row(2);
         return w;
     },
     [](KeypadDialog& d) { static_cast<SearchExtender&>(d).grid_double_clicked(); },
     [](KeypadDialog&, sim::Scanner& s) {
         QStringList out = search_banks(s);
         out << QString::fromLatin1(s.search_banks);
         const sim::Channel& c = s.channel(s.selected);
         out << QStringLiteral("%1 %2").arg(c.mode).arg(c.step);
         return out;
     }},
    {"BankTags",
     [] {
         auto w = std::make_unique<BankNamen>();
         for (int b = 0; b < 10; ++b) w->Text1[b]->setText(QStringLiteral("SLOW TAG %1").arg(b));
         return w;
     },
     [](KeypadDialog& d) { static_cast<BankNamen&>(d).send_bank_tags(); },
     [](KeypadDialog&, sim::Scanner& s) {
         QStringList out;
         for (const QByteArray& t : s.bank_tags) out << QString::fromLatin1(t);
         return out;
     }},
};

// The message names a refusal: the commands not sent, or a way out of a
// menu the scanner refused.
bool names_refusal(const QString& message) {
    return message.contains(
               QLatin1String("not sent (the scanner did not take these commands): ")) ||
           message.contains(QLatin1String("The scanner did not take "));
}

struct Line {
    sim::Model model;
    int baud;
};
const Line kLines[] = {{sim::Model::BC250D, 4800},
                       {sim::Model::BC250D, 19200},
                       {sim::Model::BC796D, 4800},
                       {sim::Model::BC796D, 19200}};

// How an operation ended.
struct Ran {
    QStringList before;    // the values before the click
    QStringList values;    // and after it
    QStringList commands;  // from the click on
    QStringList messages;
};

class SlowKeypadTest : public test::SimTest, public testing::WithParamInterface<KeypadOp> {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        test::keypad_settings(1);
        ui_.answer_all_messages(Answer::Ok);
        write_program_file(QStringLiteral("SEARCH.TXT"),
                           "Preset search ranges\r\nstart,end,mode,step,tag\r\n\r\n"
                           "118,136.975,AM,25,Air band\r\n"
                           "450,470,NFM,12.5,UHF business\r\n");
        for (int b = 0; b < 10; ++b) state().priority_channel[b] = static_cast<i16>(100 * b + 3);
        for (int k = 0; k < kFipsSlots; ++k) state().fips_table[k] = QStringLiteral("111111");
        for (int r = 0; r < 10; ++r)
            state().sd_table[r] = {QStringLiteral("0300.00000"), QStringLiteral("0301.00000"),
                                   QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("OLD")};
    }

    // Runs the parameter's operation on a scanner of `line` holding its
    // sample memory; `faults` are switched on as it is clicked.
    Ran run(const Line& line, const std::function<void(sim::PtyServer&)>& faults = {}) {
        const KeypadOp& op = GetParam();
        cfg().baud = line.baud;
        sim::PtyServer& sim = add_scanner(line.model, 1, line.baud);
        sim.scanner().fill_sample();
        for (int ch = 40; ch <= 45; ++ch) sim.scanner().channel(ch).freq = "01500000";
        state().model = sim::in_785_family(line.model) ? ScannerModel::BC796D
                                                       : ScannerModel::BC250D;
        Ran ran;
        {
            std::unique_ptr<KeypadDialog> w = op.open();
            ran.before = op.values(*w, sim.scanner());
            sim.clear_log();
            ui_.prompts.clear();
            if (faults) faults(sim);
            op.click(*w);
            sim_clock_.wait_with_events(0.5);
            ran.values = op.values(*w, sim.scanner());
            for (const QByteArray& c : sim.commands()) ran.commands << QString::fromLatin1(c);
            ran.messages = ui_.messages();
        }
        TearDown();
        SetUp();
        return ran;
    }
};

// Late replies within the watchdog's second change nothing.
TEST_P(SlowKeypadTest, LateRepliesGiveWhatAPromptScannerGives) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(sim::model_name(line.model).toStdString() + " at " +
                     std::to_string(line.baud));
        const Ran prompt = run(line);
        ASSERT_EQ(prompt.messages, QStringList()) << prompt.messages.join(u'|').toStdString();
        ASSERT_NE(prompt.values, prompt.before);
        ASSERT_GT(prompt.commands.size(), 3);
        // The one late reply: one in the middle of the commands.
        const qsizetype middle = prompt.commands.size() / 2 + 1;
        for (const double late : {0.3, 0.6, 0.9}) {
            const QString seconds = QString::number(late);
            for (const QString& fault :
                 {QStringLiteral("late,seconds=") + seconds,
                  QStringLiteral("late,nth=3,seconds=") + seconds,
                  QStringLiteral("late,nth=%1,times=1,seconds=%2").arg(middle).arg(seconds)}) {
                SCOPED_TRACE(fault.toStdString());
                const Ran slow =
                    run(line, [&](sim::PtyServer& s) { s.add_fault(*sim::Fault::parse(fault)); });
                EXPECT_EQ(slow.values.join(u'|').toStdString(),
                          prompt.values.join(u'|').toStdString());
                EXPECT_EQ(slow.messages, prompt.messages);
            }
        }
    }
}

// One reply lost: the command goes once more (a key is followed by the
// display, never pressed again), and the values are a prompt scanner's.
TEST_P(SlowKeypadTest, ALostReplyIsAskedForAgain) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(sim::model_name(line.model).toStdString() + " at " +
                     std::to_string(line.baud));
        const Ran prompt = run(line);
        const qsizetype step = std::max<qsizetype>(1, prompt.commands.size() / 12);
        for (qsizetype at = 0; at < prompt.commands.size(); at += step) {
            const QString& lost = prompt.commands[at];
            SCOPED_TRACE(QStringLiteral("reply %1 lost: %2").arg(at).arg(lost).toStdString());
            const Ran got = run(line, [&](sim::PtyServer& s) {
                sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                f.nth = static_cast<int>(at) + 1;
                f.times = 1;
                s.add_fault(f);
            });
            EXPECT_EQ(got.values.join(u'|').toStdString(), prompt.values.join(u'|').toStdString());
            EXPECT_EQ(got.messages, prompt.messages);
            ASSERT_GT(got.commands.size(), at + 1);
            EXPECT_EQ(got.commands.mid(0, at + 1), prompt.commands.mid(0, at + 1));
            EXPECT_EQ(got.commands[at + 1], is_key_command(lost) ? QStringLiteral("LCD") : lost);
        }
    }
}

// A scanner silent from the third command on: the script ends with the
// time-out, which names that command, and nothing more goes out than the
// command again (a key: the display, twice); every value is the one read or
// kept as it was.
TEST_P(SlowKeypadTest, SilenceEndsTheScriptNamingTheCommand) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(sim::model_name(line.model).toStdString() + " at " +
                     std::to_string(line.baud));
        const Ran prompt = run(line);
        const QString third = prompt.commands[2];
        const Ran got = run(line, [](sim::PtyServer& s) {
            sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
            f.nth = 3;
            s.add_fault(f);
        });
        ASSERT_FALSE(got.messages.isEmpty());
        const QString& message = got.messages.front();
        EXPECT_TRUE(message.startsWith(comm_timeout_text())) << message.toStdString();
        EXPECT_TRUE(message.contains(u'"' + third + u'"')) << message.toStdString();
        const QStringList after = is_key_command(third)
                                      ? QStringList{third, QStringLiteral("LCD"), QStringLiteral("LCD")}
                                      : QStringList{third, third};
        EXPECT_EQ(got.commands.mid(2), after);
        ASSERT_EQ(got.values.size(), prompt.values.size());
        for (qsizetype i = 0; i < got.values.size(); ++i)
            EXPECT_TRUE(got.values[i] == prompt.values[i] || got.values[i] == got.before[i])
                << i << ": " << got.values[i].toStdString();
    }
}

// Lines that are not the reply of the command waited for, in every read: an
// "ERR" line after every reply (with replies 0.3 s late and without), a
// second line of the reply's form after every "LL", "LU" and key, and "ERR"
// as the reply of one command at positions through the script. Every value
// is the one a prompt scanner gives, or it is kept and named.
class StrayLineReadTest : public SlowKeypadTest {};

TEST_P(StrayLineReadTest, LeavesEveryValueRightOrNamed) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(sim::model_name(line.model).toStdString() + " at " +
                     std::to_string(line.baud));
        const Ran prompt = run(line);
        const std::vector<QStringList> patterns = test::stray_line_faults(prompt.commands.size(), 8);
        for (const QStringList& faults : patterns) {
            SCOPED_TRACE(faults.join(u' ').toStdString());
            const Ran got = run(line, [&](sim::PtyServer& s) {
                for (const QString& f : faults) s.add_fault(*sim::Fault::parse(f));
            });
            test::expect_right_or_named(got.messages, got.values, got.before, prompt.values,
                                        GetParam().names ? GetParam().names() : QStringList());
        }
    }
}

// Each Send of the keypad windows with a command or menu-walk key that the
// scanner refuses twice (it does nothing there), at positions through the
// send on both families: the send ends; when the scanner's memory differs
// from a prompt run's, one message names what was not sent (the search
// ranges: the search banks that differ).
class RefusedKeypadSendTest : public SlowKeypadTest {};

TEST_P(RefusedKeypadSendTest, NamesWhatItCouldNotSend) {
    const bool ranges = QByteArray(GetParam().name) == "RangesSend";
    for (const Line& line : {kLines[1], kLines[3]}) {
        SCOPED_TRACE(sim::model_name(line.model).toStdString());
        const Ran prompt = run(line);
        ASSERT_EQ(prompt.messages, QStringList()) << prompt.messages.join(u'|').toStdString();
        const qsizetype n = prompt.commands.size();
        constexpr int kPositions = 12;
        for (int j = 0; j < kPositions; ++j) {
            const qsizetype at = n * j / kPositions;
            const QString refused = prompt.commands[at];
            // The identification has messages of its own.
            if (refused == QLatin1String("SI")) continue;
            int nth = 0;
            for (qsizetype i = 0; i <= at; ++i) nth += prompt.commands[i].startsWith(refused);
            SCOPED_TRACE(QStringLiteral("\"%1\" (command %2) refused twice").arg(refused).arg(at).toStdString());
            const Ran got = run(line, [&](sim::PtyServer& s) {
                auto f = sim::Fault::parse(QStringLiteral("refuse,times=2,nth=%1").arg(nth));
                ASSERT_TRUE(f);
                f->prefix = refused.toLatin1();
                s.add_fault(*f);
            });
            EXPECT_LE(got.messages.size(), 1) << got.messages.join(u'|').toStdString();
            const QString message = got.messages.value(0);
            if (!message.isEmpty()) {
                EXPECT_TRUE(names_refusal(message)) << message.toStdString();
            }
            ASSERT_EQ(got.values.size(), prompt.values.size());
            for (qsizetype i = 0; i < got.values.size(); ++i) {
                if (got.values[i] == prompt.values[i]) continue;
                EXPECT_FALSE(message.isEmpty()) << i << " differs, and nothing names it";
                // Five values a search bank.
                if (!ranges || i >= 50) continue;
                const int bank = static_cast<int>(i / 5);
                const QString letter = QChar(u'A' + bank);
                EXPECT_TRUE(message.contains(QStringLiteral("search bank %1 ").arg(bank + 1)) ||
                            message.contains(QRegularExpression(
                                QStringLiteral("\"(LL[0-9]* |LU[0-9]* |TA S )") + letter)))
                    << "search bank " << bank + 1 << " differs: " << message.toStdString();
            }
        }
    }
}

// Every key of each keypad window's send, refused twice (the scanner does
// nothing with it, then nothing with it again), at every place it has in the
// send, on both families: the send never ends as if all went well, one
// message names what it could not set with the key, and no command but a
// key or a display read reaches the scanner while one of its menus is open.
class RefusedKeyTest : public SlowKeypadTest {};

TEST_P(RefusedKeyTest, IsNamedAndNothingGoesIntoAnOpenMenu) {
    for (const Line& line : {kLines[1], kLines[3]}) {
        SCOPED_TRACE(sim::model_name(line.model).toStdString());
        QStringList into_menu;
        const auto watch = [&into_menu](sim::PtyServer& s) {
            s.on_command = [&s, &into_menu](const sim::Received& r) {
                const bool key_or_display =
                    r.command.startsWith("KEY") || r.command.startsWith("LCD");
                if (!key_or_display && s.scanner().menu.open())
                    into_menu << QString::fromLatin1(r.command);
            };
        };
        const Ran prompt = run(line, watch);
        ASSERT_EQ(prompt.messages, QStringList()) << prompt.messages.join(u'|').toStdString();
        EXPECT_EQ(into_menu.join(u'|').toStdString(), "");
        int keys = 0;
        for (qsizetype at = 0; at < prompt.commands.size(); ++at) {
            const QString refused = prompt.commands[at];
            if (!is_key_command(refused)) continue;
            ++keys;
            int nth = 0;
            for (qsizetype i = 0; i <= at; ++i) nth += prompt.commands[i].startsWith(refused);
            SCOPED_TRACE(QStringLiteral("\"%1\" (command %2) refused twice")
                             .arg(refused)
                             .arg(at)
                             .toStdString());
            into_menu.clear();
            const Ran got = run(line, [&](sim::PtyServer& s) {
                watch(s);
                auto f = sim::Fault::parse(QStringLiteral("refuse,times=2,nth=%1").arg(nth));
                ASSERT_TRUE(f);
                f->prefix = refused.toLatin1();
                s.add_fault(*f);
            });
            ASSERT_EQ(got.messages.size(), 1) << got.messages.join(u'|').toStdString();
            const QString& message = got.messages.front();
            EXPECT_TRUE(names_refusal(message)) << message.toStdString();
            EXPECT_TRUE(message.contains(u'"' + refused + u'"')) << message.toStdString();
            EXPECT_EQ(into_menu.join(u'|').toStdString(), "") << message.toStdString();
        }
        EXPECT_GT(keys, 0);
    }
}

// The sends whose keys the test refuses: those of `kOps` that press keys,
// the search ranges with two banks to walk (A and J), and the extender's
// key buttons.
std::vector<KeypadOp> key_send_ops() {
    std::vector<KeypadOp> out;
    for (const KeypadOp& op : kOps) {
        const QByteArray name(op.name);
        if (name == "SettingsSend" || name == "EasyProgram" || name == "Extender")
            out.push_back(op);
    }
    out.push_back({"RangesSendTwoBanks",
                   [] {
                       auto w = std::make_unique<SearchEvents>();
                       set_search_rows(*w);
                       for (int r = 1; r < 9; ++r) {
                           w->Text1[r]->setText(QStringLiteral("0"));
                           w->Text2[r]->setText(QStringLiteral("0"));
                       }
                       return w;
                   },
                   [](KeypadDialog& d) { static_cast<SearchEvents&>(d).Command5->click(); },
                   [](KeypadDialog&, sim::Scanner& s) { return search_banks(s); }});
    out.push_back(
        {"ExtenderKeys", [] { return std::make_unique<SearchExtender>(); },
         [](KeypadDialog& d) {
             auto& w = static_cast<SearchExtender&>(d);
             for (QPushButton* b : w.keys)
                 if (b->isVisibleTo(&w)) b->click();
         },
         [](KeypadDialog&, sim::Scanner& s) { return QStringList{QString::fromLatin1(s.mode)}; }});
    return out;
}

std::vector<KeypadOp> send_ops() {
    std::vector<KeypadOp> out;
    for (const KeypadOp& op : kOps)
        if (!QByteArray(op.name).endsWith("Read")) out.push_back(op);
    return out;
}

std::string op_name(const testing::TestParamInfo<KeypadOp>& info) {
    return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Windows, SlowKeypadTest, testing::ValuesIn(kOps), op_name);

std::vector<KeypadOp> read_ops() {
    std::vector<KeypadOp> out;
    for (const KeypadOp& op : kOps)
        if (QByteArray(op.name).endsWith("Read")) out.push_back(op);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Windows, StrayLineReadTest, testing::ValuesIn(read_ops()), op_name);
INSTANTIATE_TEST_SUITE_P(Windows, RefusedKeypadSendTest, testing::ValuesIn(send_ops()), op_name);
INSTANTIATE_TEST_SUITE_P(Windows, RefusedKeyTest, testing::ValuesIn(key_send_ops()), op_name);

}  // namespace
}  // namespace kyv
