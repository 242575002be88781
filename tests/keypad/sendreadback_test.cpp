// Every Send of the keypad windows arrives, on each of the five models: the
// general parameters with the FIPS codes, the priority channels, Easy
// program and the search ranges, each sent with one set of values and then
// with the opposite set (every value changes), each time read back (the
// windows' own Read; Easy program, which has none, from the scanner's
// memory). The values are entered as the user enters them: typed into the
// boxes, chosen in the lists with the keys, ticked with Space.
//
// A value that did not arrive is reported as a table of models and options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <functional>
#include <memory>

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/generalsettings.h"
#include "keypad/keypad_fixture.h"
#include "keypad/keypad_jobs.h"
#include "keypad/prio.h"
#include "keypad/sevent.h"
#include "memory/tables.h"
#include "sim/keypad.h"
#include "support/inprocess_scanner.h"
#include "support/sim_fixture.h"

namespace kyv {
namespace {

// A key pressed and released on `target`.
void readback_key(QWidget* target, int key, const QString& text = {},
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(t, key, mods, text);
        QApplication::sendEvent(target, &e);
    }
}

// The box's text selected and typed over, key by key (an empty text: the
// selection deleted).
void readback_type(TextBox* box, const QString& text) {
    readback_key(box, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    if (text.isEmpty()) readback_key(box, Qt::Key_Backspace);
    for (QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue()
                        : c == u' ' ? Qt::Key_Space
                        : c == u'.' ? Qt::Key_Period
                                    : Qt::Key_A + (c.toUpper().unicode() - u'A');
        readback_key(box, key, QString(c));
    }
}

// One value of the table: where, what was sent and what came back.
struct ReadbackCell {
    QString model;
    QString option;
    QString sent;
    QString read;
};

class SendReadBack : public test::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        test::keypad_settings(1);
        ui_.answer_all_messages(Answer::Ok);
    }

    sim::PtyServer& scanner(sim::Model model) {
        sim::PtyServer& sim = add_scanner(model, 1, 19200);
        state().model = test::model_of(model);
        return sim;
    }

    // Notes a value; `option` names it in the table.
    void note(sim::Model model, const QString& option, const QString& sent, const QString& read) {
        cells_.push_back({sim::model_name(model), option, sent, read});
    }

    // Every value arrived; else the table of those that did not, by model.
    void expect_every_value_arrived() {
        QStringList table;
        int checked = 0;
        for (const ReadbackCell& c : cells_) {
            ++checked;
            if (c.sent == c.read) continue;
            table << QStringLiteral("%1 | %2 | sent %3 | read %4")
                         .arg(c.model, -8)
                         .arg(c.option, -28)
                         .arg(c.sent, -10)
                         .arg(c.read);
        }
        EXPECT_GT(checked, 0);
        EXPECT_TRUE(table.isEmpty()) << "model    | option                       | values\n"
                                     << table.join(u'\n').toStdString();
        EXPECT_EQ(ui_.messages(), QStringList()) << ui_.messages().join(u'|').toStdString();
    }

    std::vector<ReadbackCell> cells_;
};

// ---------------------------------------------------------------- general

// The options of one send: a list position per box (-1: a box that does not
// exist or is not sent), and the FIPS boxes as typed.
struct ReadbackOptions {
    int choice[kOptionBoxes];
    const char* fips[kFipsSlots];
};
// Boxes 0..6, 11 (7..10 do not exist, 12 is only shown); the second set the
// opposite of the first. Empty FIPS slots read back as "--".
const ReadbackOptions kReadbackOptionSets[] = {
    {{1, 0, 1, 0, 0, 1, 2, -1, -1, -1, -1, 0, -1},
     {"1234", "", "", "", "", "", "", "048201", "", "", "", "", "", "", "999999"}},
    {{0, 1, 0, 1, 1, 0, 0, -1, -1, -1, -1, 1, -1},
     {"", "6037", "", "", "", "", "", "", "", "012345", "", "", "", "", ""}},
};

TEST_F(SendReadBack, GeneralParametersAndFipsCodesArriveOnEveryModel) {
    for (sim::Model model : test::kLineModels) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        scanner(model);
        const bool dimmers = !sim::in_785_family(model);
        for (const ReadbackOptions& set : kReadbackOptionSets) {
            {
                // The UBC3300's FIPS boxes take no typing: they send what the
                // table holds. The other models send what is typed over it.
                const bool typed = model != sim::Model::UBC3300;
                for (int k = 0; k < kFipsSlots; ++k)
                    state().fips_table[k] =
                        typed ? QStringLiteral("555555") : QLatin1String(set.fips[k]);
                GeneralParameters w;
                EXPECT_EQ(w.fips_frame->isEnabled(), typed);
                for (const GeneralOption& o : general_options()) {
                    if (!o.sent || (o.dimmer && !dimmers)) continue;
                    test::keypad_choose(w.Combo1[o.box], set.choice[o.box]);
                }
                for (int k = 0; k < kFipsSlots && typed; ++k)
                    readback_type(w.Text2[k], QLatin1String(set.fips[k]));
                w.Command2->click();
                sim_clock_.wait_with_events(0.2);
            }
            // A fresh window: boxes without choice, FIPS boxes from the table.
            for (int k = 0; k < kFipsSlots; ++k) state().fips_table[k] = QStringLiteral("777777");
            GeneralParameters r;
            r.Command1->click();
            for (const GeneralOption& o : general_options()) {
                if (!o.sent || (o.dimmer && !dimmers)) continue;
                note(model, o.caption.chopped(1), o.choices[set.choice[o.box]],
                     r.Combo1[o.box]->currentText());
            }
            for (int k = 0; k < kFipsSlots; ++k) {
                const QString typed = QLatin1String(set.fips[k]);
                note(model, QStringLiteral("FIPS slot %1").arg(k + 1),
                     typed.isEmpty() ? QStringLiteral("--") : typed.rightJustified(6, u'0'),
                     r.Text2[k]->text());
            }
        }
    }
    expect_every_value_arrived();
}

// ---------------------------------------------------------------- priority

TEST_F(SendReadBack, PriorityChannelsArriveOnEveryModel) {
    for (sim::Model model : test::kLineModels) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        scanner(model);
        for (int set = 0; set < 2; ++set) {
            int channel[10];
            for (int b = 0; b < 10; ++b) channel[b] = set == 0 ? 100 * b + 5 + b : 100 * b + 90 - b;
            {
                PriorityChannels w;
                for (int b = 0; b < 10; ++b) readback_type(w.Text1[b], QString::number(channel[b]));
                w.Command2->click();
                sim_clock_.wait_with_events(0.2);
            }
            for (int b = 0; b < 10; ++b)
                state().priority_channel[b] = static_cast<i16>(100 * b + 50);
            PriorityChannels r;
            r.Command3->click();
            for (int b = 0; b < 10; ++b)
                note(model, QStringLiteral("bank %1").arg(b + 1), QString::number(channel[b]),
                     QString::number(r.Text1[b]->text().toInt()));
        }
    }
    expect_every_value_arrived();
}

// ---------------------------------------------------------------- easy program

TEST_F(SendReadBack, EasyProgramOptionsArriveOnEveryModelUpToChannel1000) {
    for (sim::Model model : test::kLineModels) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        sim::PtyServer& sim = scanner(model);
        // A range that ends at channel 1000, which commands name "000".
        for (int ch = 997; ch <= 1000; ++ch) sim.scanner().channel(ch).freq = "01500000";
        // The BC250D family holds a delay off and "+2" only. The list
        // position is the scanner's delay code: "2 sec" 2, "4 sec" 3.
        const int delay_on = sim::in_785_family(model) ? 3 : 2;
        struct Set {
            int choice[kEasyRows];
            bool trunk;  // what the channels hold after it: "Off" sends nothing
        } sets[] = {{{1, delay_on, 1, 1, 1, 1}, true}, {{0, 0, 0, 0, 0, 0}, true}};
        for (const Set& set : sets) {
            {
                EasyProgram w;
                readback_type(w.Text1[0], QStringLiteral("997"));
                readback_type(w.Text1[1], QStringLiteral("1000"));
                for (int row = 0; row < kEasyRows; ++row) {
                    readback_key(w.Check1[row], Qt::Key_Space, QStringLiteral(" "));
                    test::keypad_choose(w.Combo1[row], set.choice[row]);
                }
                w.Command5->click();
                sim_clock_.wait_with_events(0.2);
            }
            const bool on = set.choice[2] == 1;
            for (int ch = 997; ch <= 1000; ++ch) {
                const sim::Channel& c = sim.scanner().channel(ch);
                const QString at = QStringLiteral("channel %1 ").arg(ch);
                note(model, at + "trunk", QString::number(set.trunk), QString::number(c.trunk));
                note(model, at + "delay", QString::number(on ? delay_on : 0),
                     QString::number(c.delay));
                note(model, at + "record", QString::number(on), QString::number(c.record));
                note(model, at + "beep", QString::number(on), QString::number(c.beep));
                note(model, at + "lockout", QString::number(on), QString::number(c.lockout));
                note(model, at + "attenuator", QString::number(on), QString::number(c.atten));
            }
        }
    }
    expect_every_value_arrived();
}

// ---------------------------------------------------------------- search ranges

// A limit by its value (the window keeps five decimals, a read four).
QString readback_field(int field, const QString& text) {
    return field <= 1 ? QString::number(text.toDouble(), 'f', 4) : text;
}

TEST_F(SendReadBack, SearchRangesArriveOnEveryModel) {
    for (sim::Model model : test::kLineModels) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        scanner(model);
        for (int set = 0; set < 2; ++set) {
            SearchRangeTable sent;
            {
                SearchEvents w;
                for (int r = 0; r < 10; ++r) {
                    const int lower = set == 0 ? 130 + r : 420 + r;
                    readback_type(w.Text1[r], QString::number(lower));
                    readback_type(w.Text2[r], QString::number(lower + 10));
                    readback_type(w.Text3[r], QStringLiteral("SET %1 BANK %2").arg(set).arg(r));
                    test::keypad_choose(w.Combo1[r], set == 0 ? 1 + r % 5 : 1 + (r + 2) % 5);
                    test::keypad_choose(w.Combo2[r], set == 0 ? 1 + r % 8 : 1 + (r + 3) % 8);
                }
                w.Command5->click();
                sim_clock_.wait_with_events(0.2);
                sent = w.range_table();
            }
            SearchEvents r;
            r.Command3->click();
            const char* const fields[] = {"lower limit", "upper limit", "mode", "step", "tag"};
            for (int b = 0; b < 10; ++b)
                for (int f = 0; f < 5; ++f)
                    note(model,
                         QStringLiteral("search bank %1 %2")
                             .arg(b + 1)
                             .arg(QLatin1String(fields[f])),
                         readback_field(f, sent[b][f]), readback_field(f, r.range_table()[b][f]));
        }
    }
    expect_every_value_arrived();
}

}  // namespace
}  // namespace kyv
