// Every command the windows send has a row in the command table
// (link/commandtable.h), which tells the conversation what answers it, so a
// command it does not know can never pass for one the scanner left
// unanswered. Every kind of the kinds table (link/transferkinds.h
// `data_kinds`) is read and sent on its own, with tables that hold values of
// every sort (empty tags, unused configurations, a fleet map, all delays,
// steps and tones), Delete Bank runs, and every keypad window of the keypad
// table (keypad/keypadcommands.h `keypad_windows`) reads and sends, on both
// families and the UBC3300; every command the scanner received, the
// windows' openings (start burst, opening read) too, is looked up, and a
// command the gate refused for want of a row (it never reaches the scanner)
// is named. What each kind sent is checked against the commands its row
// lists.
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <map>
#include <set>

#include "app/commands.h"
#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/keypadcommands.h"
#include "keypad/sextend.h"
#include "link/commandtable.h"
#include "link/conversation.h"
#include "link/protocol.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "support/channels.h"
#include "support/raw_send.h"
#include "support/refused_commands.h"
#include "tools/banktags.h"
#include "trunk_fixture.h"

namespace kyv {
namespace {

// The commands of `seen` that the command table does not know (CR LF alone
// is the wake-up, which has its row).
QStringList commands_without_row(const std::set<QString>& seen) {
    QStringList unknown;
    for (const QString& c : seen)
        if (!command_row(c)) unknown << c;
    return unknown;
}

// What every kind may send besides its own commands: the identification,
// the active banks before an upload's first command, the bank tags and
// priority channels that end a transfer, the wake-up.
bool every_kind_may_send(const QString& c) {
    for (const char* head : {"SI", "SB ", "CB ", "TA B ", "PC "})
        if (c.startsWith(QLatin1String(head))) return true;
    return c.isEmpty();
}

class EveryCommandTest : public test::TrunkSimTest {
  protected:
    void SetUp() override {
        TrunkSimTest::SetUp();
        // The opening of each window is looked at too.
        keep_opening_log = true;
        at_click = [this] { clicked_at = server().commands().size(); };
    }
    // Where the scanner's log stood when Read Data or Send Data was clicked.
    qsizetype clicked_at = 0;
    // The commands of `row`'s read (or send) that its row does not list.
    QStringList unlisted(const DataKindRow& row, bool reading) const {
        const auto listed = reading ? row.read_commands : row.send_commands;
        QStringList out;
        const QList<QByteArray> all = server_commands();
        for (qsizetype i = clicked_at; i < all.size(); ++i) {
            const QString c = QString::fromLatin1(all[i]);
            if (every_kind_may_send(c)) continue;
            const bool known = std::any_of(listed.begin(), listed.end(), [&](const char* head) {
                return c.startsWith(QLatin1String(head));
            });
            if (!known) out << c;
        }
        out.removeDuplicates();
        return out;
    }
    QList<QByteArray> server_commands() const { return sims_[0]->commands(); }

    // The tables a send takes its commands from, with a value of every sort.
    void varied_tables() {
        State& s = state();
        sendable_bank_settings();
        for (int slot = 1; slot <= 12; ++slot) {
            auto& c = s.memdata[0][slot];
            c = test::channel_of(
                {{fld::kFreq, QStringLiteral("0155.%1").arg(slot * 125, 4, 10, QChar(u'0'))}});
            c[fld::kTag] = slot % 3 ? QStringLiteral("TAG %1").arg(slot) : QString();
            c[fld::kDelay] = QString::number(slot % 8);
            c[fld::kMode] = QString::number(slot % 4);
            c[fld::kStep] = QString::number(slot % 10);
            c[fld::kPlDpl] = QString::number(slot * 13 % 292);
            c[fld::kTrunk] = QString::number(slot % 2);
            c[fld::kBeep] = QString::number(slot % 2);
            c[fld::kLockout] = QString::number(slot % 3 == 0);
        }
        s.memdata[0][12][fld::kFreq] = QStringLiteral("0000.0000");
        for (int b = 0; b < 10; ++b) {
            s.priority_channel[b] = static_cast<i16>(100 * b + 7);
            s.scan_bank_active[b] = static_cast<i16>(b % 2);
            s.search_bank_active[b] = static_cast<i16>(b % 3 == 0);
        }
        s.trunk_id_table[1][1] = {"012345", "TALK", "1", "1", ""};
        s.trunk_id_table[1][2] = {"012346", "", "0", "0", ""};
        s.list_tags[1][0] = QString();
        s.fleetmap_table[5][2] = {"0000.0000", "", "", "", "", "", "", ""};
        for (int r = 0; r < 10; ++r)
            s.sd_table[r] = {QStringLiteral("01%1.0000").arg(30 + r),
                             QStringLiteral("01%1.0000").arg(40 + r), QString::number(r % 6),
                             QString::number(r), r % 2 ? QStringLiteral("SEARCH") : QString()};
    }

    std::set<QString> seen;
    // The options that make the windows send all they can, and a preset
    // search range for the extender.
    void every_option() {
        write_program_file(QStringLiteral("SEARCH.TXT"),
                           "Preset search ranges\r\nstart,end,mode,step,tag\r\n\r\n"
                           "118,136.975,AM,25,Air band\r\n450,470,XX,3,\r\n");
        ui_.answer_all_messages(Answer::Yes);
        cfg().expert = 1;
        cfg().textra = 1;
        cfg().delid = 1;
        cfg().synctagst = 1;
        cfg().linkbank = 1;
    }
    void note() {
        for (const QByteArray& c : server().commands()) seen.insert(QString::fromLatin1(c));
    }
};

TEST_F(EveryCommandTest, TheConversationKnowsEveryCommandTheWindowsSend) {
    // What the gate refuses never reaches the scanner: it is collected here.
    test::ExpectRefusedCommands refused;
    every_option();
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D, sim::Model::UBC3300}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model);
        varied_tables();
        // Each kind of the table on its own: a kind on whole banks over all
        // of them, the others over the first bank.
        for (const DataKindRow& row : data_kinds()) {
            SCOPED_TRACE(row.caption);
            if (row.whole_banks)
                choose_all();
            else
                choose_bank(0);
            send({row.kind});
            note();
            EXPECT_EQ(unlisted(row, false).join(u'|'), QString()) << "sent, not in its row";
            read({row.kind});
            note();
            EXPECT_EQ(unlisted(row, true).join(u'|'), QString()) << "read, not in its row";
        }
        // Delete Bank.
        window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Read);
        open(*window);
        engine().choose_range(1);
        engine().choose_bank(3);
        window->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        note();
        window.reset();

        // The keypad windows of their table, each opened as its menu item
        // opens it, and every button of it that talks to the scanner
        // pressed in order; a few are first given values that make them
        // send all they can.
        const std::map<QString, std::function<void(QDialog&)>> before = {
            {QStringLiteral("bc780set/Command2"),
             [](QDialog& d) {
                 auto& w = dynamic_cast<GeneralParameters&>(d);
                 for (int box : {0, 1, 2, 3, 4, 5, 6, 11}) w.Combo1[box]->set_list_index(0);
             }},
            {QStringLiteral("bc780set/Command4"),
             [this](QDialog& d) {
                 dynamic_cast<GeneralParameters&>(d).Text1->setText(QStringLiteral("RESET"));
                 ui_.expect_message(QStringLiteral("WARNING"), Answer::Yes);
             }},
            {QStringLiteral("easyprog/Command5"),
             [](QDialog& d) {
                 auto& w = dynamic_cast<EasyProgram&>(d);
                 w.Text1[0]->setText(QStringLiteral("999"));
                 w.Text1[1]->setText(QStringLiteral("1000"));
                 for (int row = 0; row < kEasyRows; ++row) {
                     w.Check1[row]->setChecked(true);
                     w.Combo1[row]->set_list_index(row == 1 ? 7 : 1);
                 }
             }},
            {QStringLiteral("sextend/Command1"),
             [](QDialog& d) {
                 auto& w = dynamic_cast<SearchExtender&>(d);
                 for (int row : {1, 2}) {
                     w.sgrid->set_row(row);
                     w.grid_double_clicked();
                 }
             }},
        };
        for (const KeypadWindowRow& row : keypad_windows()) {
            const QString name = QLatin1String(row.window);
            SCOPED_TRACE(name.toStdString());
            // Its menu line is there to open it, through the row.
            EXPECT_TRUE(std::any_of(menu_table().begin(), menu_table().end(),
                                    [&](const MenuLine& l) {
                                        return QLatin1String(l.name) == QLatin1String(row.item) &&
                                               l.command.opens == row.show;
                                    }));
            bool shown = false;
            ui_.expect_modal(name, [&](QDialog& d) {
                shown = true;
                for (const char* button : row.talk) {
                    const QString at = name + u'/' + QLatin1String(button);
                    if (const auto it = before.find(at); it != before.end()) it->second(d);
                    auto* b = d.findChild<QPushButton*>(QLatin1String(button));
                    EXPECT_TRUE(b) << at.toStdString();
                    if (b) b->click();
                }
                return int(QDialog::Rejected);
            });
            row.show(nullptr);
            EXPECT_TRUE(shown);
        }
        {
            BankNamen w;
            w.Text1[1]->clear();
            w.send_bank_tags();
        }
        note();
        TearDown();
        SetUp();
        every_option();
    }
    const QStringList unknown = commands_without_row(seen);
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u'|').toStdString();
    EXPECT_TRUE(refused.commands().isEmpty())
        << "refused for want of a row: " << refused.commands().join(u'|').toStdString();
    // The walk met every sort: the start burst and the opening read, the
    // channel writes and reads, the trunk and search commands, the keypad
    // windows' own.
    for (const char* sort : {"IDF", "CDF", "QUF", "VR", "TB A", "PM001", "TA C 001 ", "MA001", "TG B A1 012345", "TA L B A ", "TBN A",
                             "FB ", "TR ", "LL01", "TA S A ", "FP 01", "PC A", "KEY13H", "BAN C 000",
                             "TA B A ", "AC", "CB J", "RM ", "ST ", "DLN ", "SB "}) {
        const bool met = std::any_of(seen.begin(), seen.end(),
                                     [&](const QString& c) { return c.startsWith(QLatin1String(sort)); });
        EXPECT_TRUE(met) << sort;
    }
}

// The walk's checks find a command without a row: one the gate refused
// is reported, and one planted past the gate on the window's port is named
// among the commands the scanner received.
TEST_F(EveryCommandTest, ACommandSentWithoutARowIsFound) {
    start(sim::Model::BC250D);
    window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Read);
    open(*window);
    note();
    EXPECT_EQ(commands_without_row(seen), QStringList());
    {
        // The conversation itself refuses it, and so does the control
        // panel's writer; each refusal is reported, which fails a test that
        // does not expect it.
        test::ExpectRefusedCommands refused;
        EXPECT_FALSE(engine().conversation().tell(QStringLiteral("ZZ 7")));
        EXPECT_FALSE(send_panel_command(engine().port(), QStringLiteral("ZZ 8"), PanelLineEnd::Cr));
        EXPECT_EQ(refused.commands(),
                  QStringList({QStringLiteral("ZZ 7"), QStringLiteral("ZZ 8")}));
    }
    run_for(0.5);
    note();
    EXPECT_EQ(commands_without_row(seen), QStringList());
    send_command(engine().port(), QStringLiteral("ZZ 7"));
    run_for(0.5);
    note();
    EXPECT_EQ(commands_without_row(seen), QStringList{QStringLiteral("ZZ 7")});
}

}  // namespace
}  // namespace kyv
