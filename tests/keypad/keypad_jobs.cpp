/*
 * Builds the list of keypad-window operations that tests run against an in-process scanner of any
 * model, and helpers that drive those windows from the keyboard. Each KeypadJob seeds the scanner,
 * opens its window, fills the window's boxes, then presses the window's button through run_job. It
 * then reports the values it reached next to a per-model target, plus the STOP message expected
 * after a given number of whole units. make_jobs fills the list once, and keypad_jobs keeps it in
 * a function-local static. Shared tables (kOptionFields, kFips, and the range_* helpers) keep each
 * job's seed, input and target in step.
 */
#include "keypad/keypad_jobs.h"

#include <QApplication>
#include <QKeyEvent>
#include <map>

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/generalsettings.h"
#include "keypad/prio.h"
#include "keypad/searchranges.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"
#include "memory/datafiles.h"
#include "memory/tables.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "sim/keypad.h"
#include "tools/banktags.h"

namespace kyv::test {

namespace {

QString num(int v) {
    return QString::number(v);
}

bool family_785(sim::Model m) {
    return sim::in_785_family(m);
}

// What a STOP after `done` of the units `first` .. `last` says: "Priority
// channels stopped: banks 1–3 read; 4–10 kept as they were." (`verb` "read"
// keeps them "as they were", "sent" and "set" leave them "not sent", "not
// set").
QString stopped_after(const char* what, const char* noun, const char* nouns, int first, int last,
                      int done, const char* verb) {
    // Gives one number when both ends match and an en-dash range otherwise: span(4, 10) is "4–10"
    // and span(7, 7) is "7".
    const auto span = [](int a, int b) {
        return a == b ? num(a) : num(a) + QChar(0x2013) + num(b);
    };
    const QString read = QLatin1String(verb);
    // Counts the units not reached. With first 1, last 10 and done 3, kept is 7.
    const int kept = last - first + 1 - done;
    // Only the verb "read" has wording that depends on number. Any other verb becomes "not sent"
    // or "not set" for any count.
    const QString kept_words =
        read == QLatin1String("read")
            ? (kept == 1 ? QStringLiteral("kept as it was") : QStringLiteral("kept as they were"))
            : QStringLiteral("not ") + read;
    QString text = QLatin1String(what) + QStringLiteral(" stopped: ");
    // With nothing done, the whole span gets the kept wording and a plural noun, for example "Bank
    // tags stopped: bank tags 1–10 not sent."
    if (done == 0)
        return text + QLatin1String(nouns) + u' ' + span(first, last) + u' ' + kept_words + u'.';
    // The singular noun is used only when exactly one unit was done. With done 3 the text adds
    // "banks 1–3 read"; with done 1 it adds "bank 1 read".
    text += QLatin1String(done == 1 ? noun : nouns) + u' ' + span(first, first + done - 1) + u' ' +
            read;
    // When every unit was done, kept is 0 and this clause is left out, so the message ends right
    // after the verb. The kept span carries no noun of its own.
    if (kept > 0) text += QStringLiteral("; ") + span(first + done, last) + u' ' + kept_words;
    return text + u'.';
}

// ---- search banks

// The step codes of the search step menu's labels.
int step_code(const QByteArray& label) {
    // std::map::at throws std::out_of_range for any label not listed here. A model whose step menu
    // showed other labels would therefore fail the RangesRead target at once instead of giving a
    // wrong code.
    static const std::map<QByteArray, int> codes = {
        {"5KHz", 1},   {"6.25KHz", 9}, {"7.5KHz", 2}, {"10KHz", 3},  {"12.5KHz", 4},
        {"20KHz", 10}, {"25KHz", 5},   {"50KHz", 6},  {"100KHz", 7}, {"AUTO", 8}};
    return codes.at(label);
}

QStringList bank_values(sim::Scanner& s) {
    QStringList out;
    // Each bank adds five strings in the order lower, upper, tag, mode, step. RangesSend's target
    // lists its values in this same order.
    for (const sim::SearchBank& b : s.feature_state<sim::SearchBanks>().banks)
        out << QString::fromLatin1(b.lower) << QString::fromLatin1(b.upper)
            << QString::fromLatin1(b.tag) << num(b.mode) << num(b.step);
    return out;
}

// The ranges a send gives and a read is to bring: row r from 130 + r MHz,
// its mode and its step menu's entry varied.
int range_mode_index(int r) {
    // Rows cycle through five mode indexes and four step-menu indexes, so neighbouring rows
    // differ. For example, row 7 gives mode 2 and step index 3.
    return r % 5;
}
int range_step_index(int r) {
    return r % 4;
}
QByteArray range_limit(int mhz) {
    // Writes a limit as MHz times 10000, zero-padded to eight digits: 135 gives 1350000, stored as
    // "01350000".
    return QByteArray::number(mhz * 10000).rightJustified(8, '0');
}

// ---- general options

struct OptionField {
    // Index of the Combo1 box that shows this option.
    int box;
    // Pointer to the SystemOptions member the option is stored in, so one table can drive seeding,
    // reading and comparing.
    int sim::SystemOptions::*field;
    // Marks the dimmer options. On the BC785D family their boxes read as -1 and a send leaves the
    // scanner's value alone.
    bool dimmer;
};
// Box 12 is not in this list; SettingsRead reads it separately.
const OptionField kOptionFields[] = {
    {0, &sim::SystemOptions::dimmer_light, true}, {4, &sim::SystemOptions::dimmer_time, true},
    {1, &sim::SystemOptions::screen_mask, false}, {2, &sim::SystemOptions::key_beep, false},
    {3, &sim::SystemOptions::enter_lock, false},  {5, &sim::SystemOptions::data_skip, false},
    {6, &sim::SystemOptions::sq_mode, false},     {11, &sim::SystemOptions::digital_card, false},
};
// A choice of each option other than the scanner's own.
int other_choice(const OptionField& f) {
    // A default-built SystemOptions stands for the scanner's own choices.
    const sim::SystemOptions own;
    // sq_mode always gives 2. Every other option flips 0 and 1: an own value of 0 gives 1, and 1
    // gives 0.
    return f.field == &sim::SystemOptions::sq_mode ? 2 : 1 - own.*(f.field);
}
// Fifteen slots. An empty string is an empty slot, which a read shows as "--" and a send sends as
// it is.
const char* const kFips[] = {"006037", "", "048201", "", "", "000001", "",      "",
                             "",       "", "999999", "", "", "",       "012345"};

std::vector<KeypadJob> make_jobs() {
    std::vector<KeypadJob> ops;

    // ---- Priority Channels
    const auto prio = [] { return std::make_unique<PriorityChannels>(); };
    // Numbers are passed through toInt so that a box showing "007" compares equal to the target
    // "7". An empty box becomes "0".
    const auto prio_boxes = [](KeypadDialog& d, sim::Scanner&) {
        QStringList out;
        for (TextBox* t : static_cast<PriorityChannels&>(d).Text1) out << num(t->text().toInt());
        return out;
    };
    ops.push_back({"PriorityRead",
                   "prio",
                   "Command3",
                   false,
                   [](sim::Scanner& s) {
                       // Bank index b gets a channel inside its own hundred, 100b+1 to 100b+100.
                       // For example, index 3 gets 323.
                       for (int b = 0; b < 10; ++b) s.priority[b] = 100 * b + 20 + b;
                   },
                   prio,
                   {},
                   prio_boxes,
                   [](sim::Model) {
                       QStringList out;
                       for (int b = 0; b < 10; ++b) out << num(100 * b + 20 + b);
                       return out;
                   },
                   1,
                   [](int done) {
                       return stopped_after("Priority channels", "bank", "banks", 1, 10, done,
                                            "read");
                   }});
    ops.push_back({"PrioritySend",
                   "prio",
                   "Command2",
                   true,
                   {},
                   prio,
                   [](KeypadDialog& d) {
                       auto& w = static_cast<PriorityChannels&>(d);
                       // These values (100b+7+b) differ from the read seed (100b+20+b), so a send
                       // cannot pass by merely finding the old values in place.
                       for (int b = 0; b < 10; ++b) w.Text1[b]->setText(num(100 * b + 7 + b));
                   },
                   [](KeypadDialog&, sim::Scanner& s) {
                       QStringList out;
                       for (int p : s.priority) out << num(p);
                       return out;
                   },
                   [](sim::Model) {
                       QStringList out;
                       for (int b = 0; b < 10; ++b) out << num(100 * b + 7 + b);
                       return out;
                   },
                   1,
                   [](int done) {
                       return stopped_after("Priority channels", "bank", "banks", 1, 10, done,
                                            "sent");
                   }});

    // ---- Other Options
    const auto settings = [] { return std::make_unique<GeneralParameters>(); };
    ops.push_back({"SettingsRead",
                   "bc780set",
                   "Command1",
                   false,
                   [](sim::Scanner& s) {
                       auto& o = s.feature_state<sim::SystemOptions>();
                       // Every listed option is set away from its default, so a read that leaves a
                       // box at its default fails the comparison.
                       for (const OptionField& f : kOptionFields) o.*(f.field) = other_choice(f);
                       // clone is seeded to 1 so that box 12, read on its own, has a known value.
                       // The target expects "1" for it.
                       o.clone = 1;
                       auto& fips = s.feature_state<sim::FipsCodes>();
                       for (int k = 0; k < 15; ++k) fips.codes[k] = kFips[k];
                   },
                   settings,
                   {},
                   [](KeypadDialog& d, sim::Scanner&) {
                       auto& w = static_cast<GeneralParameters&>(d);
                       QStringList out;
                       for (const OptionField& f : kOptionFields)
                           out << num(w.Combo1[f.box]->list_index());
                       // Box 12 comes after the eight listed boxes, in the same order the target
                       // builds.
                       out << num(w.Combo1[12]->list_index());
                       for (TextBox* t : w.Text2) out << t->text();
                       return out;
                   },
                   [](sim::Model m) {
                       QStringList out;
                       for (const OptionField& f : kOptionFields)
                           out << num(f.dimmer && family_785(m) ? -1 : other_choice(f));
                       out << num(1);
                       for (const char* c : kFips)
                           out << (*c ? QLatin1String(c) : QLatin1String("--"));
                       return out;
                   },
                   1});
    ops.push_back({"SettingsSend",
                   "bc780set",
                   "Command2",
                   true,
                   {},
                   settings,
                   [](KeypadDialog& d) {
                       auto& w = static_cast<GeneralParameters&>(d);
                       for (const OptionField& f : kOptionFields)
                           if (w.Combo1[f.box]->isVisibleTo(&w))
                               keypad_choose(w.Combo1[f.box], other_choice(f));
                       // The UBC3300's boxes take no typing, but send what they show.
                       for (int k = 0; k < 15; ++k) w.Text2[k]->setText(QLatin1String(kFips[k]));
                   },
                   [](KeypadDialog&, sim::Scanner& s) {
                       const auto& o = s.feature_state<sim::SystemOptions>();
                       QStringList out;
                       for (const OptionField& f : kOptionFields) out << num(o.*(f.field));
                       for (const QByteArray& c : s.feature_state<sim::FipsCodes>().codes)
                           out << QString::fromLatin1(c);
                       return out;
                   },
                   [](sim::Model m) {
                       const sim::SystemOptions own;
                       QStringList out;
                       for (const OptionField& f : kOptionFields)
                           out << num(f.dimmer && family_785(m) ? own.*(f.field) : other_choice(f));
                       for (const char* c : kFips) out << QLatin1String(c);
                       return out;
                   },
                   1});
    // fill_sample puts data in channel 1 and bank tag 0. After the reset the target expects
    // channel 1's frequency as eight zeros and an empty tag.
    ops.push_back({"Reset", "bc780set", "Command4", true, [](sim::Scanner& s) { s.fill_sample(); },
                   settings,
                   [](KeypadDialog& d) {
                       // Typing the exact word into Text1 is what lets Command4 go on to the
                       // reset.
                       static_cast<GeneralParameters&>(d).Text1->setText(QStringLiteral("RESET"));
                   },
                   [](KeypadDialog&, sim::Scanner& s) {
                       return QStringList{QString::fromLatin1(s.channel(1).freq),
                                          QString::fromLatin1(s.bank_tags[0])};
                   },
                   [](sim::Model) {
                       return QStringList{QStringLiteral("00000000"), QString()};
                   },
                   0});

    // ---- Easy program: a range that ends at channel 1000
    ops.push_back({"EasyProgram", "easyprog", "Command5", true,
                   [](sim::Scanner& s) {
                       // Channels 997 to 1000 get a frequency so that the run covers the last
                       // channel, 1000, at the edge of the memory.
                       for (int ch = 997; ch <= 1000; ++ch) s.channel(ch).freq = "01500000";
                   },
                   [] { return std::make_unique<EasyProgram>(); },
                   [](KeypadDialog& d) {
                       auto& w = static_cast<EasyProgram&>(d);
                       w.Text1[0]->setText(QStringLiteral("997"));
                       w.Text1[1]->setText(QStringLiteral("1000"));
                       // The delay the family holds: "2 sec" (BC250D family), "4 sec".
                       const int delay = state().model.family() == Family::BC785D ? 3 : 2;
                       const int choices[] = {1, delay, 1, 1, 1, 1};
                       for (int row = 0; row < kEasyRows; ++row) {
                           w.Check1[row]->setChecked(true);
                           keypad_choose(w.Combo1[row], choices[row]);
                       }
                   },
                   [](KeypadDialog&, sim::Scanner& s) {
                       QStringList out;
                       for (int ch = 997; ch <= 1000; ++ch) {
                           const sim::Channel& c = s.channel(ch);
                           // Six values per channel, matching per_unit 6, so a STOP counts whole
                           // channels.
                           for (int v : {int(c.trunk), c.delay, int(c.record), int(c.beep),
                                         int(c.lockout), int(c.atten)})
                               out << num(v);
                       }
                       return out;
                   },
                   [](sim::Model m) {
                       QStringList out;
                       for (int ch = 997; ch <= 1000; ++ch)
                           out << QStringList{"1", num(family_785(m) ? 3 : 2), "1", "1", "1", "1"};
                       return out;
                   },
                   6,
                   [](int done) {
                       return stopped_after("Channel options", "channel", "channels", 997, 1000,
                                            done, "set");
                   }});

    // ---- Range Editor
    const auto ranges = [] { return std::make_unique<SearchEvents>(); };
    ops.push_back({"RangesRead",
                   "sevent",
                   "Command3",
                   false,
                   [](sim::Scanner& s) {
                       auto& b = s.feature_state<sim::SearchBanks>().banks;
                       // Row r covers 130+r to 140+r MHz with tag "RANGE r". Mode and step come
                       // from the range_* helpers, as the read target expects.
                       for (int r = 0; r < 10; ++r)
                           b[r] = {range_limit(130 + r), range_limit(140 + r),
                                   "RANGE " + QByteArray::number(r), range_mode_index(r),
                                   range_step_index(r)};
                   },
                   ranges,
                   {},
                   [](KeypadDialog& d, sim::Scanner&) {
                       QStringList out;
                       for (const SearchRange& r : static_cast<SearchEvents&>(d).range_table())
                           out << QStringList(r.begin(), r.end());
                       return out;
                   },
                   [](sim::Model m) {
                       // A scanner of model m is built only to get its step labels. The same step
                       // index can then map to a different step code on each model.
                       const sim::Scanner s(m);
                       const QList<QByteArray> steps = sim::search_step_labels(s);
                       QStringList out;
                       for (int r = 0; r < 10; ++r)
                           out << QStringLiteral("0%1.0000").arg(130 + r)
                               << QStringLiteral("0%1.0000").arg(140 + r)
                               << num(range_mode_index(r) + 1)
                               << num(step_code(steps[range_step_index(r)]))
                               << QStringLiteral("RANGE %1").arg(r);
                       return out;
                   },
                   5,
                   [](int done) {
                       return stopped_after("Search ranges", "search bank", "search banks", 1, 10,
                                            done, "read");
                   }});
    ops.push_back({"RangesSend",
                   "sevent",
                   "Command5",
                   true,
                   {},
                   ranges,
                   [](KeypadDialog& d) {
                       auto& w = static_cast<SearchEvents&>(d);
                       for (int r = 0; r < 10; ++r) {
                           // Plain MHz is entered ("130"). The scanner is expected to receive the
                           // padded "01300000" from range_limit.
                           w.Text1[r]->setText(num(130 + r));
                           w.Text2[r]->setText(num(140 + r));
                           w.Text3[r]->setText(QStringLiteral("RANGE %1").arg(r));
                           keypad_choose(w.Combo1[r], range_mode_index(r) + 1);
                           keypad_choose(w.Combo2[r], range_step_index(r) + 1);
                       }
                   },
                   [](KeypadDialog&, sim::Scanner& s) { return bank_values(s); },
                   [](sim::Model) {
                       QStringList out;
                       for (int r = 0; r < 10; ++r)
                           out << QString::fromLatin1(range_limit(130 + r))
                               << QString::fromLatin1(range_limit(140 + r))
                               << QStringLiteral("RANGE %1").arg(r) << num(range_mode_index(r))
                               << num(range_step_index(r));
                       return out;
                   },
                   5,
                   [](int done) {
                       return stopped_after("Search ranges", "search bank", "search banks", 1, 10,
                                            done, "sent");
                   }});

    // ---- Search Range Extender
    const auto extender = [] {
        // The preset file is rewritten each time the window opens. Grid row 1 is the air-band
        // preset and row 2 the UHF one.
        write_lines(
            program_file(QStringLiteral("SEARCH.TXT")),
            {QStringLiteral("Preset search ranges"), QStringLiteral("start,end,mode,step,tag"),
             QString(), QStringLiteral("118,136.975,AM,25,Air band"),
             QStringLiteral("450,470,NFM,12.5,UHF business")});
        return std::make_unique<SearchExtender>();
    };
    ops.push_back({"ExtenderLoad",
                   "sextend",
                   "",
                   true,
                   {},
                   extender,
                   [](KeypadDialog& d) { static_cast<SearchExtender&>(d).sgrid->set_row(2); },
                   [](KeypadDialog&, sim::Scanner& s) {
                       // Bank J is index 9 of the ten search banks.
                       const sim::SearchBank& j = s.feature_state<sim::SearchBanks>().banks[9];
                       return QStringList{QString::fromLatin1(j.lower),
                                          QString::fromLatin1(j.upper), QString::fromLatin1(j.tag),
                                          QString::fromLatin1(s.search_banks),
                                          QString::fromLatin1(s.mode)};
                   },
                   [](sim::Model) {
                       // Row 2's UHF preset goes into bank J. Bank J becomes the only search bank
                       // and the scanner ends in SEARCH mode.
                       return QStringList{"04500000", "04700000", "UHF business", "J", "SEARCH"};
                   },
                   // Bank J's range (with bank J the one search bank), then
                   // the search.
                   4});
    ops.push_back(
        {"ExtenderKeys",
         "sextend",
         "Command1",
         true,
         {},
         extender,
         {},
         [](KeypadDialog&, sim::Scanner& s) { return QStringList{QString::fromLatin1(s.mode)}; },
         [](sim::Model) { return QStringList{"SEARCH"}; },
         0});
    // The scanner is seeded in SEARCH so that Command2 can be seen to change it to HOLD.
    ops.push_back(
        {"ExtenderHold",
         "sextend",
         "Command2",
         true,
         [](sim::Scanner& s) { s.mode = "SEARCH"; },
         extender,
         {},
         [](KeypadDialog&, sim::Scanner& s) { return QStringList{QString::fromLatin1(s.mode)}; },
         [](sim::Model) { return QStringList{"HOLD"}; },
         0});
    // These two jobs compare empty lists. They check only that the button runs through its
    // exchange without a stop message.
    for (const auto& [name, button] : {std::pair{"ExtenderLockOut", "Command3"},
                                       std::pair{"ExtenderClearLockouts", "Command4"}}) {
        ops.push_back({name,
                       "sextend",
                       button,
                       true,
                       {},
                       extender,
                       {},
                       [](KeypadDialog&, sim::Scanner&) { return QStringList(); },
                       [](sim::Model) { return QStringList(); },
                       0});
    }

    // ---- Setup Bank Tags
    ops.push_back({"BankTags",
                   "banknamen",
                   "cmd_update",
                   true,
                   {},
                   [] { return std::make_unique<BankNamen>(); },
                   [](KeypadDialog& d) {
                       auto& w = static_cast<BankNamen&>(d);
                       // Ten distinct tags, so a tag sent to the wrong bank shows in the
                       // comparison.
                       for (int b = 0; b < 10; ++b)
                           w.Text1[b]->setText(QStringLiteral("LINE TAG %1").arg(b));
                   },
                   [](KeypadDialog&, sim::Scanner& s) {
                       QStringList out;
                       for (const QByteArray& t : s.bank_tags) out << QString::fromLatin1(t);
                       return out;
                   },
                   [](sim::Model) {
                       QStringList out;
                       for (int b = 0; b < 10; ++b) out << QStringLiteral("LINE TAG %1").arg(b);
                       return out;
                   },
                   1,
                   [](int done) {
                       return stopped_after("Bank tags", "bank tag", "bank tags", 1, 10, done,
                                            "sent");
                   }});
    return ops;
}

}  // namespace

void keypad_key(QWidget* target, int k, const QString& text) {
    // Press and release go through synchronous sendEvent calls, so the widget has handled both
    // before this returns.
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(t, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }
}

void keypad_choose(ListCombo* box, int index) {
    // Home first makes the result independent of the current entry. Index 0 ends on the first
    // entry, and an index of 0 or less sends only Home.
    keypad_key(box, Qt::Key_Home);
    for (int k = 0; k < index; ++k) keypad_key(box, Qt::Key_Down);
}

const std::vector<KeypadJob>& keypad_jobs() {
    // The list is built once, on first call. Each extender job's factory still rewrites SEARCH.TXT
    // every time a window opens.
    static const std::vector<KeypadJob> ops = make_jobs();
    return ops;
}

void run_job(const KeypadJob& op, KeypadDialog& window) {
    // An empty button name is taken to mean the range extender's grid double-click. Only a
    // SearchExtender window may reach this branch.
    if (QByteArray(op.button).isEmpty()) {
        static_cast<SearchExtender&>(window).grid_double_clicked();
        return;
    }
    auto* button = window.findChild<QPushButton*>(QLatin1String(op.button));
    // The button is found by object name. If no child has that name, nothing is pressed, and the
    // job's values then show the state before the press.
    if (button) button->click();
}

}  // namespace kyv::test
