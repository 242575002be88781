// The search ranges through the transfer window against the simulator:
// limits, tags, modes and the step menus of each model.
#include "keypad/searchranges.h"
#include "link/stopreport.h"
#include "sim/faults.h"
#include "sim/keypad.h"
#include "trunk_fixture.h"
#include "trunklink/trunkmessages.h"

namespace kyv {
namespace {

class SearchTransferTest : public test::TrunkSimTest {
  protected:
    sim::SearchBank& sim_bank(int bank) {
        return scanner().feature_state<sim::SearchBanks>().banks[bank];
    }
    static QStringList menu_read(const char* leave, int digit, int item) {
        return {QLatin1String(leave),
                "KEY09H",
                QStringLiteral("KEY02 %1").arg(digit),
                QStringLiteral("KEY02 %1").arg(item),
                "LCD",
                QLatin1String(leave)};
    }
    static QStringList menu_write(const char* leave, int digit, int item, int value) {
        return {QLatin1String(leave),
                "KEY09H",
                QStringLiteral("KEY02 %1").arg(digit),
                QStringLiteral("KEY02 %1").arg(item),
                QStringLiteral("KEY02 %1").arg(value),
                QLatin1String(leave)};
    }
    auto& table() { return state().sd_table; }
};

TEST_F(SearchTransferTest, DownloadGoldenLogAndFields) {
    start(sim::Model::BC250D, false);
    sim_bank(0) = {"01300000", "01400000", "AIR \"NORTH\"", 0, 1};
    sim_bank(9) = {"04060000", "04070000", "", 4, 7};
    table()[5] = {"keep", "keep", "keep", "keep", "keep"};
    // The scanner refuses one limit: the read names it, and keeps it.
    server().err_on("LL F");
    const QString not_read = QStringLiteral(
        "Search ranges not read: search bank 6 lower limit; their old values are kept.");
    ui_.expect_message(not_read);
    ASSERT_TRUE(read({DataKind::SearchEvents}));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), not_read) != statuses.end());
    EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)), not_read.toLatin1() + "\r\n");
    QStringList want;
    // The refused limit is asked for once more.
    for (const char* c : {"LL", "LU"})
        for (int i = 0; i < 10; ++i)
            want << QStringLiteral("%1 %2").arg(QLatin1String(c)).arg(QChar(u'A' + i));
    want.insert(6, QStringLiteral("LL F"));
    for (int i = 0; i < 10; ++i)
        for (int item : {4, 3, 2}) want += menu_read("KEY07", (i + 1) % 10, item);
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(table()[0][0], QStringLiteral("0130.0000"));
    EXPECT_EQ(table()[0][1], QStringLiteral("0140.0000"));
    EXPECT_EQ(table()[0][2], QStringLiteral("1"));
    EXPECT_EQ(table()[0][3], QStringLiteral("2"));  // "[2:7.5KHz" on a BC250D
    EXPECT_EQ(table()[0][4], QStringLiteral("AIR  NORTH"));
    EXPECT_EQ(table()[9][2], QStringLiteral("5"));
    EXPECT_EQ(table()[9][3], QStringLiteral("8"));
    EXPECT_EQ(table()[9][4], QString());
    EXPECT_EQ(table()[5][0], QStringLiteral("keep"));  // refused
    EXPECT_EQ(table()[5][1], QStringLiteral("0000.0000"));
    EXPECT_TRUE(engine().unloaded());
}

// Each model numbers its step menu its own way; download and upload meet.
TEST_F(SearchTransferTest, StepsByModel) {
    const struct {
        sim::Model model;
        int menu_index;  // the scanner's choice
        const char* code;
        int keyed;  // 0: not keyed (KEY02 0 stands for the tenth)
    } cases[] = {
        {sim::Model::BC250D, 1, "2", 2},   {sim::Model::BC296D, 2, "2", 3},
        {sim::Model::BC296D, 1, "9", 2},   {sim::Model::BC796D, 8, "8", 9},
        {sim::Model::UBC3300, 5, "10", 6}, {sim::Model::UBC3300, 9, "8", 0},
        {sim::Model::UBC3300, 1, "9", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::model_name(c.model).toStdString() + " " + c.code);
        start(c.model, false);
        sim_bank(2) = {"01300000", "01400000", "", 1, c.menu_index};
        ASSERT_TRUE(read({DataKind::SearchEvents}));
        EXPECT_EQ(table()[2][3], QLatin1String(c.code));
        sim_bank(2).step = 0;
        ASSERT_TRUE(send({DataKind::SearchEvents}));
        const char* leave = sim::in_785_family(c.model) ? "KEY09" : "KEY07";
        EXPECT_TRUE(
            kind_commands().join(u'|').contains(menu_write(leave, 3, 2, c.keyed).join(u'|')));
        EXPECT_EQ(sim_bank(2).step, c.menu_index);
        TearDown();
        SetUp();
    }
}

// A mode or step that the model's menu lacks is not keyed (its digit would
// choose another); one message when the send ends names each such setting
// with the banks that keep their old value.
TEST_F(SearchTransferTest, SettingsTheModelCannotKeyAreReportedOnce) {
    const struct {
        sim::Model model;
        std::array<const char*, 4> steps;  // banks A..D
        const char* mode_of_d;
        QStringList lines;  // of the message; none: no message
    } cases[] = {
        {sim::Model::BC785D,
         {"9", "10", "9", "4"},
         "2",
         {"Search step 6.25 kHz: search banks 1, 3 keep their old value.",
          "Search step 20 kHz: search bank 2 keeps its old value."}},
        {sim::Model::BC296D,
         {"9", "10", "4", "10"},
         "7",
         {"Search step 20 kHz: search banks 2, 4 keep their old value.",
          "Search mode 7: search bank 4 keeps its old value."}},
        {sim::Model::UBC3300, {"9", "10", "8", "1"}, "3", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::model_name(c.model).toStdString());
        start(c.model, false);
        for (auto& row : table()) row = {"", "", "", "", ""};
        for (int i = 0; i < 4; ++i) {
            table()[i] = {"0130.0000", "0140.0000", "1", QLatin1String(c.steps[i]), "T"};
            sim_bank(i).step = 7;
            sim_bank(i).mode = 4;
        }
        table()[3][rng::kMode] = QLatin1String(c.mode_of_d);
        if (!c.lines.isEmpty()) ui_.expect_message(c.lines.front());
        const qsizetype before = ui_.messages().size();
        ASSERT_TRUE(send({DataKind::SearchEvents}));
        EXPECT_TRUE(ui_.script_done());
        const QStringList shown = ui_.messages().mid(before);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(shown, QStringList{
                                 (QStringList{"These settings could not be sent to this scanner:"} +
                                  c.lines)
                                     .join(QStringLiteral("\r\n"))});
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
        // The banks whose step was not keyed keep the scanner's old one.
        for (int i = 0; i < 4; ++i) {
            const bool keyed = step_position(QByteArray(c.steps[i]).toInt(), step_family()) > 0;
            EXPECT_EQ(sim_bank(i).step == 7, !keyed) << i;
        }
        EXPECT_EQ(sim_bank(3).mode == 4, QLatin1String(c.mode_of_d) == QLatin1String("7"));
        TearDown();
        SetUp();
    }
}

// STOP at places through a search range read, and a scanner that falls
// silent at the same places: every search range is the scanner's whole or
// the old one whole, never a mix (a later Send would write it), and the
// status line (STOP) or the time-out's message names exactly which search
// banks were read and which kept.
TEST_F(SearchTransferTest, AStoppedOrLostReadTakesEachRangeWholeOrNotAtAll) {
    const auto scanner_banks = [this] {
        for (int i = 0; i < 10; ++i)
            sim_bank(i) = {QByteArray::number(1300000 + 10000 * i).rightJustified(8, '0'),
                           QByteArray::number(1350000 + 10000 * i).rightJustified(8, '0'),
                           "SCAN " + QByteArray::number(i + 1), i % 5, 1 + i % 6};
    };
    const auto old_table = [this] {
        for (int i = 0; i < 10; ++i)
            table()[i] = {QStringLiteral("0999.%1").arg(i), QStringLiteral("0999.9%1").arg(i),
                          QStringLiteral("5"), QStringLiteral("7"),
                          QStringLiteral("OLD %1").arg(i)};
    };
    // "search banks 1–3 read; search banks 4–10 kept as they were" for
    // `read` banks.
    const auto summary = [](int read) {
        const auto banks = [](int a, int b) {
            return a == b ? QStringLiteral("search bank %1").arg(a)
                          : QStringLiteral("search banks %1").arg(a) + QChar(0x2013) +
                                QString::number(b);
        };
        QStringList halves;
        if (read > 0) halves << banks(1, read) + QStringLiteral(" read");
        if (read < 10)
            halves << banks(read + 1, 10) + (read == 9 ? QStringLiteral(" kept as it was")
                                                       : QStringLiteral(" kept as they were"));
        return halves.join(QStringLiteral("; "));
    };
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model, false);
        at_click = [] {};
        scanner_banks();
        old_table();
        const auto old = table();
        ASSERT_TRUE(read({DataKind::SearchEvents}));
        const auto whole = table();
        for (int i = 0; i < 10; ++i) ASSERT_NE(whole[i], old[i]) << i;
        const qsizetype all = commands().size();
        TearDown();
        SetUp();
        for (int k = 1; k <= 14; ++k) {
            const qsizetype at = 2 + (all - 3) * k / 15;
            for (const bool lost : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << (lost ? "silent" : "STOP") << " from command " << at);
                start(model, false);
                scanner_banks();
                old_table();
                bool clicked = false;
                at_click = [&] {
                    clicked = true;
                    if (!lost) return;
                    sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                    f.nth = static_cast<int>(at) + 1;
                    server().add_fault(f);
                };
                if (lost)
                    ui_.expect_message(comm_timeout_text());
                else
                    stop_when([&] { return clicked && server().commands().size() > at; }, false);
                run_limit = 120;
                EXPECT_FALSE(read({DataKind::SearchEvents}));
                run_for(3);
                // The banks named read hold the scanner's ranges whole, the
                // others their old ones.
                int read_banks = 0;
                while (read_banks < 10 && table()[read_banks] == whole[read_banks]) ++read_banks;
                for (int i = 0; i < 10; ++i)
                    EXPECT_TRUE(table()[i] == (i < read_banks ? whole[i] : old[i])) << i;
                const QString status = engine().controls().status;
                if (lost) {
                    ASSERT_TRUE(ui_.script_done());
                    EXPECT_TRUE(ui_.messages().back().endsWith(
                        summary(read_banks).left(1).toUpper() + summary(read_banks).mid(1) + u'.'))
                        << ui_.messages().back().toStdString();
                    EXPECT_TRUE(status.startsWith(comm_timeout_text())) << status.toStdString();
                } else {
                    EXPECT_EQ(
                        status,
                        (read_banks == 0
                             ? QStringLiteral("Stopped before search bank 1: ")
                             : QStringLiteral("Stopped after search bank %1: ").arg(read_banks)) +
                            summary(read_banks))
                        << status.toStdString();
                }
                // A silent scanner may be left inside a menu (its message
                // says so); STOP lets the walk finish.
                if (!lost) {
                    EXPECT_FALSE(scanner().menu.open());
                }
                TearDown();
                SetUp();
            }
        }
    }
    at_click = [] {};
}

TEST_F(SearchTransferTest, UploadGoldenLog) {
    start(sim::Model::BC785D, false);
    for (auto& row : table()) row = {"", "", "", "", ""};
    table()[0] = {"0130.0000", "0140.0000", "2", "4", "AIR"};
    table()[1] = {"0144.0000", "0146.0000", "0", "9", "2M HAM  "};  // no mode; 6.25 not on a BC785D
    table()[2] = {"", "", "3", "3", ""};                            // no limit: no keys
    ui_.expect_message(QStringLiteral("Search step 6.25 kHz: search bank 2 keeps its old value."));
    ASSERT_TRUE(send({DataKind::SearchEvents}));
    EXPECT_TRUE(ui_.script_done());
    QStringList limits_l, limits_u, tags;
    for (int i = 0; i < 10; ++i) {
        const QChar letter(u'A' + i);
        limits_l << (i == 0   ? QStringLiteral("LL01300000 A")
                     : i == 1 ? QStringLiteral("LL01440000 B")
                              : QStringLiteral("LL ") + letter);
        limits_u << (i == 0   ? QStringLiteral("LU01400000 A")
                     : i == 1 ? QStringLiteral("LU01460000 B")
                              : QStringLiteral("LU ") + letter);
        tags << QStringLiteral("TA S ") + letter + u' ' + table()[i][4];
    }
    // Range by range, each whole: its limits, tag, mode and step, and its
    // limits again.
    QStringList want;
    for (int i = 0; i < 10; ++i) {
        want << limits_l[i] << limits_u[i] << tags[i];
        if (i == 0) want += menu_write("KEY09", 1, 3, 2) + menu_write("KEY09", 1, 2, 4);
        want << limits_l[i] << limits_u[i];
    }
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(sim_bank(0).lower, "01300000");
    EXPECT_EQ(sim_bank(0).mode, 1);
    EXPECT_EQ(sim_bank(0).step, 3);
    EXPECT_EQ(sim_bank(1).tag, "2M HAM  ");
    EXPECT_EQ(statuses.back(), QStringLiteral("Send search data 10/10"));
}

}  // namespace
}  // namespace kyv
