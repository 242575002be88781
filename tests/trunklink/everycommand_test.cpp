// Every command the windows send has a row in the command table
// (link/commandtable.h), which tells the conversation what answers it, so a
// command it does not know can never pass for one the scanner left
// unanswered. Each
// kind of the transfer window is read and sent, with tables that hold
// values of every sort (empty tags, unused configurations, a fleet map, all
// delays, steps and tones), Delete Bank runs, and every keypad window reads
// and sends, on both families and the UBC3300; every command the scanner
// received is looked up.
#include <QPushButton>
#include <set>

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/prio.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"
#include "link/commandtable.h"
#include "link/conversation.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "tools/banktags.h"
#include "trunk_fixture.h"

namespace kyv {
namespace {

class EveryCommandTest : public test::TrunkSimTest {
  protected:
    // The tables a send takes its commands from, with a value of every sort.
    void varied_tables() {
        State& s = state();
        sendable_bank_settings();
        for (int slot = 1; slot <= 12; ++slot) {
            auto& c = s.memdata[0][slot];
            for (int f = 0; f <= 12; ++f) c[f] = QStringLiteral("0");
            c[fld::kFreq] = QStringLiteral("0155.%1").arg(slot * 125, 4, 10, QChar(u'0'));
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
    const std::vector<DataKind> trunk = {DataKind::TrunkIds, DataKind::TrunkBankSettings,
                                         DataKind::SearchEvents};
    every_option();
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D, sim::Model::UBC3300}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model);
        varied_tables();
        choose_bank(0);
        send({DataKind::Frequencies});
        note();
        read({DataKind::Frequencies});
        note();
        choose_all();
        send(trunk);
        note();
        read(trunk);
        note();
        // Delete Bank.
        window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Read);
        open(*window);
        engine().choose_range(1);
        engine().choose_bank(3);
        window->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        note();
        window.reset();

        // The keypad windows, each read and send.
        {
            SearchEvents w;
            w.Command3->click();
            w.Command5->click();
        }
        {
            GeneralParameters w;
            w.Command1->click();
            for (int box : {0, 1, 2, 3, 4, 5, 6, 11}) w.Combo1[box]->set_list_index(0);
            w.Command2->click();
            w.Text1->setText(QStringLiteral("RESET"));
            ui_.expect_message(QStringLiteral("WARNING"), Answer::Yes);
            w.Command4->click();
        }
        {
            PriorityChannels w;
            w.Command3->click();
            w.Command2->click();
        }
        {
            EasyProgram w;
            w.Text1[0]->setText(QStringLiteral("999"));
            w.Text1[1]->setText(QStringLiteral("1000"));
            for (int row = 0; row < kEasyRows; ++row) {
                w.Check1[row]->setChecked(true);
                w.Combo1[row]->set_list_index(row == 1 ? 7 : 1);
            }
            w.Command5->click();
        }
        {
            SearchExtender w;
            for (int row : {1, 2}) {
                w.sgrid->set_row(row);
                w.grid_double_clicked();
            }
            for (int k = 0; k < 6; ++k) w.key_clicked(k);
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
    QStringList unknown;
    for (const QString& c : seen)
        if (!c.isEmpty() && !command_row(c)) unknown << c;
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u'|').toStdString();
    // The walk met every sort: the channel writes and reads, the trunk and
    // search commands, the keypad windows' own.
    for (const char* sort : {"PM001", "TA C 001 ", "MA001", "TG B A1 012345", "TA L B A ", "TBN A",
                             "FB ", "TR ", "LL01", "TA S A ", "FP 01", "PC A", "KEY13H", "MA1000",
                             "TA B A ", "AC", "CB J", "RM ", "ST ", "DLN ", "SB "}) {
        const bool met = std::any_of(seen.begin(), seen.end(),
                                     [&](const QString& c) { return c.startsWith(QLatin1String(sort)); });
        EXPECT_TRUE(met) << sort;
    }
}

}  // namespace
}  // namespace kyv
