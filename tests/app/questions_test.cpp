// Every question whose Yes replaces, deletes or sends data, asked where the
// user meets it in the running program (a simulated scanner on the line),
// in the program's real message boxes: each opens with the focus and the
// default on the answer that changes nothing (No, or Cancel where No goes
// on to the change as well). The button that asks is pressed with Space, or
// Enter, and the same key again as soon as the box shows (a habitual double
// press, or a press that arrives after the box has appeared): nothing
// changes, in the table, in the scanner, in a file or on the clipboard.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <functional>
#include <memory>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "app/memtab.h"
#include "exchange/bankimport.h"
#include "exchange/exchange_fixture.h"
#include "keypad/bc780set.h"
#include "link/kyvomm8.h"
#include "link/transfer_sim_fixture.h"
#include "memory/hooks.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "platform/timer.h"
#include "support/real_boxes.h"
#include "support/walk_answers.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// The program's real message boxes; what each question said of its Yes is
// kept.
class AskedUi : public test::BoxUi {
  public:
    std::vector<Message> asked;
    Answer message(const Message& m) override {
        asked.push_back(m);
        return BoxUi::message(m);
    }
};

class DestructiveQuestions;
// Works the window up to the button that asks, and gives that button.
using ToTheButton = std::function<QAbstractButton*(QWidget&, DestructiveQuestions&)>;

struct Question {
    const char* name;    // the button or command that asks
    const char* item;    // the main window's menu item that asks or opens the window
    const char* window;  // the window it opens; "": the item asks itself
    const char* text;    // the question's first words
    Answer harmless;
    // The settings and the table before the item.
    std::function<void(DestructiveQuestions&)> before;
    ToTheButton in_window;
};

// The commands that write to the scanner.
bool writes(const QString& command) {
    static const char* const writing[] = {"PM", "AC", "TA ", "TG", "TR", "TBN", "TCF",
                                          "TCN", "BAN", "BAF", "LL0", "LU0", "SB ", "CB "};
    for (const char* w : writing)
        if (command.startsWith(QLatin1String(w))) return true;
    return false;
}

class DestructiveQuestions : public test::TransferSimTest {
  protected:
    void SetUp() override {
        TransferSimTest::SetUp();
        add_scanner(sim::Model::BC796D);
        const QString app = QStringLiteral("QuorvinKYV250");
        const QString section = QStringLiteral("model");
        save_setting(app, section, QStringLiteral("bc785d"), QStringLiteral("1"));
        save_setting(app, section, QStringLiteral("x96"), QStringLiteral("1"));
        save_setting(app, section, QStringLiteral("ubc33"), QStringLiteral("0"));
        write_program_file(QStringLiteral("setup.ini"),
                           "[setup]\r\ndelay1=25\r\nsynctagsr=0\r\nsynctagst=0\r\n");
        write_program_file(QStringLiteral("com250.ini"), "[com]\r\nport=1\r\nbaud=19200\r\n");
        ui_.expect_modal(QStringLiteral("info"), test::run_splash);
        window_ = start_main_window();
        ASSERT_TRUE(window_);
        window_->show();

        icf_file = temp_path(QStringLiteral("radio.icf"));
        ASSERT_TRUE(test::write_icf_file(icf_file));
        mem_file = temp_path(QStringLiteral("other.mem"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KYV_TESTS_DIR "/memory/data/small_table.mem"),
                                mem_file));
        // A memory file of the user's that Save As would replace.
        kept_file = temp_path(QStringLiteral("kept.mem"));
        QFile kept(kept_file);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("the user's own file\r\n");
    }
    void TearDown() override {
        window_.reset();
        TransferSimTest::TearDown();
    }

  public:
    // The table every question starts from: banks 1 and 2 hold channels
    // (the last slot of bank 1 too) and trunk IDs, shown in the grid, not
    // saved; no expert mode, no earlier single-bank read.
    void fill_table() {
        State& s = state();
        for (int b = 0; b <= 1; ++b) {
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[b][slot][fld::kFreq] = QStringLiteral("0%1.%2")
                                                     .arg(151 + b)
                                                     .arg(slot * 125, 4, 10, QLatin1Char('0'));
                s.memdata[b][slot][fld::kTag] = QStringLiteral("CH %1").arg(slot);
                s.memdata[b][slot][fld::kTrunk] = QStringLiteral("0");
            }
            s.trunk_id_table[b][1][0] = QString::number(300 + b);
        }
        s.trunk_type[0] = QStringLiteral("0");
        s.current_bank = 0;
        // In the form the table check gives it, as Send and Save leave it.
        check_table();
        hooks().show_bank();
        window_->memtabel->set_selection(1, 1, 1, 1);
        s.datachanged = 1;
        s.single_bank_read = 0;
        cfg().expert = 0;
        cfg().delid = 0;
    }
    // Transfers and keypad windows ask nothing about saving first.
    void saved() { state().datachanged = 0; }
    void select_lines(int first, int last) {
        FlexGrid& g = *window_->memtabel;
        g.set_selection(first, 1, last, g.cols() - 1);
    }

    // The transfer window with its opening read done.
    Kyvomm8& opened(QWidget& w) {
        auto& transfer = static_cast<Kyvomm8&>(w);
        TransferEngine& e = transfer.engine();
        EXPECT_TRUE(run_until([&] {
            return e.controls().options_enabled && !e.opening();
        }));
        return transfer;
    }

    struct Stored {
        decltype(State::memdata) memdata;
        decltype(State::trunk_id_table) trunk_ids;
        QString clipboard;
        QByteArray kept;
        bool operator==(const Stored&) const = default;
    };
    Stored stored() const {
        hooks().commit_bank();
        QFile kept(kept_file);
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
        return {state().memdata, state().trunk_id_table, QGuiApplication::clipboard()->text(),
                kept.readAll()};
    }

    QString icf_file, mem_file, kept_file;
    std::unique_ptr<MemTab> window_;
};

QAbstractButton* button(QWidget& w, const char* name) {
    auto* b = w.findChild<QAbstractButton*>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Into bank 1, which holds channels, by Apply, or by Ok with the Apply
// pending.
ToTheButton import_into_bank_1(const char* by) {
    return [by](QWidget& w, DestructiveQuestions&) {
        auto& import = static_cast<BankImportDialog&>(w);
        import.target_option(0)->click();
        return button(w, by);
    };
}

ToTheButton transfer(std::function<void(TransferEngine&)> choose, const char* by) {
    return [choose, by](QWidget& w, DestructiveQuestions& q) {
        choose(q.opened(w).engine());
        return button(w, by);
    };
}

const std::vector<Question>& questions() {
    static const std::vector<Question> table = {
        // The imports into a bank that holds channels.
        {"ICF Apply", "impadv", "icfpart2", "Bank A is not empty!", Answer::No, {},
         import_into_bank_1("Command1")},
        {"ICF Ok with Apply pending", "impadv", "icfpart2", "Bank A is not empty!", Answer::No, {},
         import_into_bank_1("Command3")},
        {"MEM frequencies Apply", "imp_ic2", "i2cpart", "Bank is not empty!", Answer::No, {},
         import_into_bank_1("Command1")},
        {"MEM frequencies Ok with Apply pending", "imp_ic2", "i2cpart", "Bank is not empty!",
         Answer::No, {}, import_into_bank_1("Command3")},
        {"MEM trunk IDs Apply", "imp_trtags", "trcpart", "Bank is not empty!", Answer::No, {},
         import_into_bank_1("Command1")},
        {"MEM trunk IDs Ok with Apply pending", "imp_trtags", "trcpart", "Bank is not empty!",
         Answer::No, {}, import_into_bank_1("Command3")},
        // The transfers to the scanner.
        {"Send Data", "memsend", "kyvomm8", "Please confirm data upload.", Answer::No,
         [](DestructiveQuestions& q) { q.saved(); },
         transfer(
             [](TransferEngine& e) {
                 e.choose_range(1);
                 e.choose_bank(0);
                 e.set_kind(DataKind::Frequencies, true);
             },
             "Command20")},
        {"Send Data of all banks after a single bank read", "memsend", "kyvomm8",
         "All remaining channels will be cleared!", Answer::No,
         [](DestructiveQuestions& q) {
             q.saved();
             cfg().expert = 1;
             state().single_bank_read = 1;
         },
         transfer(
             [](TransferEngine& e) {
                 e.choose_range(0);
                 e.set_kind(DataKind::Frequencies, true);
             },
             "Command20")},
        {"Send Data of the trunk IDs of all banks after a single bank read", "memsend", "kyvomm8",
         "All remaining trunk id's will be cleared!", Answer::No,
         [](DestructiveQuestions& q) {
             q.saved();
             cfg().expert = 1;
             cfg().delid = 1;
             state().single_bank_read = 1;
         },
         transfer(
             [](TransferEngine& e) {
                 e.choose_range(0);
                 e.set_kind(DataKind::TrunkIds, true);
             },
             "Command20")},
        {"Delete Bank", "memsend", "kyvomm8", "You selected to delete all data in bank 1.",
         Answer::No, [](DestructiveQuestions& q) { q.saved(); },
         transfer(
             [](TransferEngine& e) {
                 e.choose_range(1);
                 e.choose_bank(0);
             },
             "Command3")},
        {"Reset of the scanner's memory", "other82", "bc780set", "WARNING: This option will clear",
         Answer::No, [](DestructiveQuestions& q) { q.saved(); },
         [](QWidget& w, DestructiveQuestions&) {
             auto& general = static_cast<GeneralParameters&>(w);
             general.Text1->setText(QStringLiteral("RESET"));
             return general.Command4;
         }},
        // The clipboard emptied.
        {"Export To Clipboard of no frequency", "imp_csv", "csvfile",
         "You did not select any frequencies.", Answer::No,
         [](DestructiveQuestions&) {
             QGuiApplication::clipboard()->setText(QStringLiteral("146.520"));
         },
         [](QWidget& w, DestructiveQuestions&) {
             button(w, "Command8")->click();  // the frequencies found on the clipboard
             return button(w, "Command9");
         }},
        // The table's commands.
        {"Delete", "tab_delete", "", "Are you sure?", Answer::No,
         [](DestructiveQuestions& q) { q.select_lines(1, 2); }, {}},
        {"Clear Current Bank", "menucreate", "", "This will clear the current bank.", Answer::No,
         {}, {}},
        {"Clear Selected Lines", "memtab_delline", "", "Are you sure?", Answer::No,
         [](DestructiveQuestions& q) { q.select_lines(1, 2); }, {}},
        {"Remove Selected Lines", "memtab_shiftup", "", "Are you sure?", Answer::No,
         [](DestructiveQuestions& q) { q.select_lines(1, 2); }, {}},
        {"Insert Empty Line", "memtab_inslin", "", "Channel 100 contains data.", Answer::No, {},
         {}},
        {"Sort of an EDACS bank", "sort_allb", "", "This bank contains an EDACS trunk system!",
         Answer::No,
         [](DestructiveQuestions&) {
             state().trunk_type[0] = QStringLiteral("6");
             state().memdata[0][5][fld::kTrunk] = QStringLiteral("1");
             hooks().show_bank();
         },
         {}},
        // The table replaced by another, unsaved: Yes and No both go on.
        {"New", "menunew", "", "This will clear your table.", Answer::Cancel, {}, {}},
        {"Open", "tabopen", "", "This will clear your table.", Answer::Cancel, {}, {}},
        {"Open KYV780 mem file", "open_780file", "", "This will clear your table.",
         Answer::Cancel, {}, {}},
        {"Open special", "open_special", "", "This will clear your table.", Answer::Cancel, {},
         {}},
        // A file replaced.
        {"Save As over a file", "tabsaveas", "", "already exists.", Answer::No, {}, {}},
    };
    return table;
}

QString caption(Answer a) {
    switch (a) {
        case Answer::Yes: return QStringLiteral("Yes");
        case Answer::No: return QStringLiteral("No");
        case Answer::Cancel: return QStringLiteral("Cancel");
        case Answer::Ok: return QStringLiteral("OK");
    }
    return {};
}

TEST_F(DestructiveQuestions, EveryQuestionThatChangesDataOpensOnNoAndADoublePressChangesNothing) {
    const struct Key {
        const char* name;
        int key;
        const char* text;
    } keys[] = {{"Space", Qt::Key_Space, " "}, {"Enter", Qt::Key_Return, "\r"}};
    for (const Question& q : questions()) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(q.name) + ", " + k.name + " twice");
            fill_table();
            if (q.before) q.before(*this);
            const Stored before = stored();

            AskedUi asked;
            const QByteArray item(q.item);
            asked.files = {item == "impadv"      ? icf_file
                           : item == "tabsaveas" ? temp_path(QStringLiteral("kept"))
                                                 : mem_file};
            test::KeyInBox second(k.key, QString::fromLatin1(k.text));
            std::unique_ptr<test::WhenModal> when;
            QStringList sent;
            server().clear_log();
            if (*q.window) {
                when = std::make_unique<test::WhenModal>(
                    QLatin1String(q.window), [&](QWidget& w) {
                        QAbstractButton* b = q.in_window(w, *this);
                        ASSERT_NE(b, nullptr);
                        ASSERT_TRUE(b->isEnabled());
                        server().clear_log();
                        b->setFocus(Qt::TabFocusReason);
                        test::keyboard(k.key, QString::fromLatin1(k.text));
                        run_for(2);
                        sent = commands();
                        if (w.isVisible()) test::close_unchanged(static_cast<QDialog&>(w));
                    });
            }
            QApplication::setActiveWindow(window_.get());
            ASSERT_TRUE(run_command(*window_, QLatin1String(q.item)));
            if (when) {
                EXPECT_TRUE(when->done());
                EXPECT_TRUE(when->faults.isEmpty()) << when->faults.join(u'\n').toStdString();
            } else {
                run_for(2);
                sent = commands();
            }

            // One question, that said its Yes changes data, opened with the
            // focus and the default on the harmless answer.
            EXPECT_TRUE(second.faults.isEmpty()) << second.faults.join(u'\n').toStdString();
            ASSERT_EQ(second.met.size(), 1u);
            EXPECT_TRUE(second.met[0].text.contains(QLatin1String(q.text)))
                << second.met[0].text.toStdString();
            EXPECT_EQ(second.met[0].focused, caption(q.harmless));
            EXPECT_EQ(second.met[0].by_default, caption(q.harmless));
            ASSERT_EQ(asked.asked.size(), 1u);
            EXPECT_TRUE(asked.asked[0].yes_changes_data);
            EXPECT_EQ(opening_answer(asked.asked[0]), q.harmless);
            // Nothing changed.
            EXPECT_TRUE(stored() == before);
            QStringList written;
            for (const QString& c : sent)
                if (writes(c)) written << c;
            EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
        }
    }
}

}  // namespace
}  // namespace kyv
