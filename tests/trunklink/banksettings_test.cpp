// Trunk bank settings download and upload through the transfer window
// against the simulator, for both scanner families: the settings of every trunk type, the fleet
// maps of Motorola Type I banks and the base configurations of UHF and VHF banks.
#include <QRegularExpression>

#include "sim/trunkstate.h"
#include "trunk_fixture.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkmenus.h"

namespace kyv {
namespace {

// The keys of a menu walk: leave key, MENU, "2", "2", the bank digit, then
// `steps` (digits as "KEY02 n"), the display query `lcd` when given, and
// the leave key again.
QStringList walk(const char* leave, int bank_digit, const QStringList& steps,
                 const char* lcd = nullptr) {
    QStringList out = {QLatin1String(leave), QStringLiteral("KEY11"), QStringLiteral("KEY02 2"),
                       QStringLiteral("KEY02 2"), QStringLiteral("KEY02 %1").arg(bank_digit)};
    out += steps;
    if (lcd) out << QLatin1String(lcd);
    out << QLatin1String(leave);
    return out;
}
QString digit(int d) {
    return QStringLiteral("KEY02 %1").arg(d);
}

class BankSettingsTest : public test::TrunkSimTest {
  protected:
    sim::TrunkBankSettings& sim_settings(int bank) {
        return scanner().feature_state<sim::TrunkMemory>().banks[bank].settings;
    }
    std::array<QString, 11>& items(int bank) { return state().trunk_bank_settings[bank]; }
};

// Each trunk type reads its own settings, as the scanner holds them.
TEST_F(BankSettingsTest, DownloadOfEachFamilyReadsEveryType) {
    struct Want {
        int bank;
        std::array<const char*, 10> items;  // "" untouched
    };
    const struct {
        sim::Model model;
        std::vector<Want> want;
    } families[] = {
        {sim::Model::BC250D,
         {{1, {"1", "1", "0", "", "1", "2", "", "", "0", ""}},
          {2, {"2", "0", "0", "", "2", "2", "", "3", "1", ""}},
          {3, {"1", "1", "1", "", "0", "2", "", "", "0", ""}},
          {4, {"", "0", "0", "", "1", "2", "", "", "1", ""}},
          {6, {"", "1", "", "", "0", "1", "", "", "1", "0"}},
          {8, {"", "", "", "", "", "0", "", "", "1", ""}},
          {9, {"", "0", "", "", "0", "1", "", "", "0", "1"}}}},
        {sim::Model::BC796D,
         {{1, {"1", "1", "0", "", "1", "1", "1", "", "0", ""}},
          {3, {"1", "1", "1", "", "0", "3", "0", "", "0", ""}},
          {5, {"", "1", "0", "", "2", "5", "0", "", "0", ""}},
          {7, {"", "0", "", "", "1", "7", "1", "", "0", "1"}},
          {8, {"", "", "", "", "", "0", "0", "", "1", ""}}}},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(sim::model_name(f.model).toStdString());
        start(f.model);
        ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
        for (const Want& w : f.want)
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(items(w.bank)[i], QLatin1String(w.items[i]))
                    << "bank " << w.bank << " item " << i;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(items(0)[i], QString()) << "unknown type";
        EXPECT_EQ(kind_commands().last(),
                  QLatin1String(sim::in_785_family(f.model) ? "KEY01" : "KEY07"));
        TearDown();
        SetUp();
    }
}

// The golden walk of one Motorola bank and of one EDACS bank, per family.
TEST_F(BankSettingsTest, DownloadWalksOfOneBank) {
    start(sim::Model::BC250D);
    choose_bank(1);  // Motorola Type 2 800 MHz
    ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
    QStringList want = {"TBN B", "TC B"};
    want += walk("KEY07", 2, {digit(9)}, "LCD3");
    want += walk("KEY07", 2, {digit(0)}, "LCD3");
    want += walk("KEY07", 2, {digit(7)}, "LCD3");
    want += walk("KEY07", 2, {digit(8)}, "LCD");
    want += walk("KEY07", 2, {digit(4)}, "LCD3");
    want << "KEY07";
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(engine().controls().progress, 20);
    EXPECT_EQ(statuses.front(), QStringLiteral("Reading Trunk Settings Bank: 2"));
    TearDown();
    SetUp();

    start(sim::Model::BC785D);
    choose_bank(9);  // EDACS SCT, menu digit 0
    ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
    want = {"TBN J"};
    want += walk("KEY09", 0, {"KEY07", "KEY04"}, "LCD4");
    want += walk("KEY09", 0, {digit(9)}, "LCD");
    want += walk("KEY09", 0, {digit(4)}, "LCD");
    want += walk("KEY09", 0, {digit(5)}, "LCD3");
    want += walk("KEY09", 0, {digit(8)}, "LCD3");
    want += walk("KEY09", 0, {digit(0)}, "LCD3");
    want << "KEY01";
    EXPECT_EQ(kind_commands(), want);
}

// The band plan walk in its three branches: the third configuration unused,
// the second unused, all three in use.
TEST_F(BankSettingsTest, BandPlanWalks) {
    const QStringList open = {"KEY11", "KEY02 2", "KEY02 2"};
    const auto plan_walk = [&](int bank_digit, const QStringList& reads, const char* end) {
        QStringList w = QStringList{"KEY07"} + open;
        w << digit(bank_digit) << "KEY04"
          << "KEY04"
          << "KEY04"
          << "KEY04";
        for (const QString& r : reads) {
            if (r == QLatin1String("E"))
                w << "KEY04";
            else
                w << "LCD2";
        }
        w << QLatin1String(end);
        return w;
    };
    // base, E step, E offset, E E base, ...
    const QStringList third_unused = {"R", "E", "R", "E", "R", "E", "E", "R",
                                      "E", "R", "E", "R", "E", "E", "R"};
    const QStringList second_unused = {"R", "E", "R", "E", "R", "E", "E", "R",
                                       "E", "E", "R", "E", "R", "E", "R"};
    QStringList all_used = third_unused;
    all_used << "E"
             << "R"
             << "E"
             << "R";
    for (sim::Model model : {sim::Model::BC250D, sim::Model::BC785D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        const bool f785 = sim::in_785_family(model);
        const char* leave = f785 ? "KEY09" : "KEY07";
        const char* end = f785 ? "KEY01" : "KEY07";
        start(model);
        scanner().base_configs[3] = {sim::BaseConfig{"04600000", "0125", "380"},
                                     sim::BaseConfig{"04650000", "0125", "385"},
                                     sim::BaseConfig{"04700000", "0125", "390"}};
        for (int b : {4, 5, 3}) {
            state().trunk_type[b] = QString::number(b == 3 ? 4 : b);
            scanner().trunk_types[b] = b == 3 ? 4 : b;
        }
        const auto settings_walks = [&](int b) {
            QStringList w = {QStringLiteral("TBN %1").arg(QChar(u'A' + b))};
            const int d = b + 1;
            if (!f785) {
                w += walk(leave, d, {digit(9)}, "LCD3");
                w += walk(leave, d, {digit(0)}, "LCD3");
                w += walk(leave, d, {digit(7)}, "LCD3");
                w += walk(leave, d, {digit(8)}, "LCD");
                w += walk(leave, d, {digit(4)}, "LCD3");
            } else {
                w += walk(leave, d, {digit(0)}, "LCD3");
                w += walk(leave, d, {"KEY07", "KEY04"}, "LCD3");
                w += walk(leave, d, {digit(8)}, "LCD3");
                w += walk(leave, d, {digit(9)}, "LCD");
                w += walk(leave, d, {digit(4)}, "LCD");
                w += walk(leave, d, {digit(5)}, "LCD3");
            }
            return w;
        };
        for (int b : {4, 5, 3}) {
            SCOPED_TRACE(b);
            server().clear_log();
            choose_bank(b);
            ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
            const QStringList& reads = b == 4 ? third_unused : b == 5 ? second_unused : all_used;
            const char* plan_end = b == 4 ? end : "KEY01";
            EXPECT_EQ(kind_commands(), settings_walks(b) + plan_walk(b + 1, reads, plan_end) +
                                           QStringList{QLatin1String(end)});
        }
        const auto& fm = state().fleetmap_table;
        EXPECT_EQ(fm[4][0][0], QStringLiteral("0406.0000"));
        EXPECT_EQ(fm[4][0][1], QStringLiteral("012.50"));
        EXPECT_EQ(fm[4][0][2], QStringLiteral("380"));
        EXPECT_EQ(fm[4][1][1], QStringLiteral("025.00"));
        EXPECT_EQ(fm[4][2][0], QStringLiteral("0000.0000"));
        EXPECT_EQ(fm[4][2][1], QString());  // not read
        EXPECT_EQ(fm[5][1][0], QStringLiteral("0000.0000"));
        EXPECT_EQ(fm[5][2][1], QStringLiteral("005.00"));
        EXPECT_EQ(fm[3][2][0], QStringLiteral("0470.0000"));
        TearDown();
        SetUp();
    }
}

// Whether the scanner shows a configuration's step and offset depends on
// its base frequency: a base screen whose reply is lost is asked for again
// and read; one the scanner answers with an error leaves the rest of the
// band plan as it was, named as not read, and the menu closed, rather than
// reading screens that could be another configuration's.
TEST_F(BankSettingsTest, BandPlanWalkNeedsEachBase) {
    const struct {
        const char* what;
        sim::Model model;
        int bank;          // E: configurations 1 and 2 in use; F: 1 and 3
        int config;        // the configuration whose base goes unanswered
        const char* base;  // the table's old base of that configuration
        int nth;           // its display query in the walk
    } cases[] = {
        {"second in use, the table's unused", sim::Model::BC296D, 4, 1, "0000.0000", 4},
        {"second unused, the table's in use", sim::Model::BC250D, 5, 1, "0450.0000", 4},
        {"third unused, the table's in use", sim::Model::BC785D, 4, 2, "0470.0000", 7},
    };
    for (const auto& c : cases) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (refused ? ", refused" : ", lost once"));
            start(c.model);
            choose_bank(c.bank);
            auto& configs = state().fleetmap_table[c.bank];
            for (auto& config : configs) config.fill(QStringLiteral("old"));
            configs[c.config][0] = QLatin1String(c.base);
            const auto old = configs;
            ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
            const auto right = configs;
            configs = old;
            // Refused: to the display query and to it asked again.
            server().add_fault(*sim::Fault::parse(
                QStringLiteral("%1,cmd=LCD2,nth=%2,times=%3")
                    .arg(QLatin1String(refused ? "err" : "silent"))
                    .arg(c.nth)
                    .arg(refused ? 2 : 1)));
            QStringList not_read;
            for (int k = c.config; k < 3; ++k)
                for (const char* item : {"frequency", "step", "offset"})
                    not_read << QStringLiteral("base %1 %2").arg(k + 1).arg(QLatin1String(item));
            if (refused)
                ui_.expect_message(QStringLiteral("Trunk bank settings not read: bank %1 ")
                                       .arg(c.bank + 1) +
                                   not_read.join(QStringLiteral(", ")) +
                                   QStringLiteral("; their old values are kept."));
            ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
            EXPECT_TRUE(ui_.script_done());
            for (int k = 0; k < 3; ++k) {
                const bool kept = refused && k >= c.config;
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(configs[k][i], kept ? old[k][i] : right[k][i]) << k << " " << i;
            }
            EXPECT_FALSE(scanner().menu.open());
            TearDown();
            SetUp();
        }
    }
}

TEST_F(BankSettingsTest, FleetMapIsReadAndRecognised) {
    for (sim::Model model : {sim::Model::BC296D, sim::Model::BC796D}) {
        start(model);
        choose_bank(2);
        auto& fleet = sim_settings(2).fleet;
        fleet = {"03", "10", "10", "11", "00", "00", "12", "12"};
        ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
        const QStringList sent = kind_commands();
        const QStringList tail = sent.mid(sent.indexOf(QStringLiteral("FB C 0")) - 1);
        EXPECT_EQ(tail,
                  (QStringList{sim::in_785_family(model) ? "KEY01" : "KEY07", "FB C 0", "FB C 1",
                               "FB C 2", "FB C 3", "FB C 4", "FB C 5", "FB C 6", "FB C 7", "KEY07",
                               sim::in_785_family(model) ? "KEY01" : "KEY07"}));
        EXPECT_EQ(items(2)[tbs::kFleetChoice], QStringLiteral("16"));
        // One block off every preset: a custom map, kept as read.
        fleet[5] = "01";
        ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
        EXPECT_EQ(items(2)[tbs::kFleetChoice], QStringLiteral("0"));
        EXPECT_EQ(state().fleetmap_table[2][0][5], QStringLiteral("01"));
        TearDown();
        SetUp();
    }
}

// A read whose display, "FB" or "TC" the scanner answers with an error
// leaves the item as it was, and the read names it (status line, TRUNCK.TXT
// and a message); a display that shows the choice off gives "0".
TEST_F(BankSettingsTest, RefusedReadsKeepTheirItemsAndAreNamed) {
    start(sim::Model::BC250D);
    choose_bank(2);
    for (QString& item : items(2)) item = QStringLiteral("x");
    for (QString& code : state().fleetmap_table[2][0]) code = QStringLiteral("y");
    server().err_on("LCD3");
    server().err_on("FB C 3");
    server().err_on("TC");
    const QString not_read = QStringLiteral(
        "Trunk bank settings not read: bank 3 Control Channel, Status Bit, End Code, Activity "
        "ID, Delay, fleet map block 3; their old values are kept.");
    ui_.expect_message(not_read);
    ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), not_read) != statuses.end());
    EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)), not_read.toLatin1() + "\r\n");
    EXPECT_EQ(items(2)[tbs::kControl], QStringLiteral("x"));
    EXPECT_EQ(items(2)[tbs::kStatusOrFormat], QStringLiteral("x"));
    EXPECT_EQ(items(2)[tbs::kDelay], QStringLiteral("x"));
    EXPECT_EQ(items(2)[tbs::kICall], QStringLiteral("2"));  // the whole display answered
    EXPECT_EQ(state().fleetmap_table[2][0][3], QStringLiteral("y"));
    EXPECT_EQ(state().fleetmap_table[2][0][4], QStringLiteral("04"));
    EXPECT_EQ(items(2)[tbs::kFleetChoice], QStringLiteral("0"));
    server().clear_faults();
    sim_settings(2).status = false;
    ASSERT_TRUE(read({DataKind::TrunkBankSettings}));
    EXPECT_EQ(items(2)[tbs::kStatusOrFormat], QStringLiteral("0"));
}

// The upload of one bank of each kind, byte for byte, per family; the table
// keeps what the user typed.
TEST_F(BankSettingsTest, UploadOfOneBankPerFamily) {
    State& s = state();
    start(sim::Model::BC250D);
    choose_bank(0);
    s.trunk_type[0] = QStringLiteral("2");  // Motorola Type I in bank A
    auto& a = items(0);
    a = {"3", "1", "0", "", "2", "1", "", "0", "1", ""};
    s.fleetmap_table[0][0] = {"12", "12", "4", "4", "13", "13", "13", "13"};
    ASSERT_TRUE(send({DataKind::TrunkBankSettings}));
    QStringList want = {"KEY07",     "TBN A",     "TR A 1",    "TBNA", "FB A 0 12",
                        "FB A 2 04", "FB A 3 04", "FB A 4 13", "KEY07"};
    want += walk("KEY07", 1, {digit(4), digit(1)});  // delay "1" keys on
    want += walk("KEY07", 1, {digit(7), digit(1)});
    want += walk("KEY07", 1, {digit(8), digit(3)});
    want += walk("KEY07", 1, {digit(9), digit(1)});
    want += walk("KEY07", 1, {digit(0), digit(2)});
    want << "TCN A P3"
         << "KEY07";
    EXPECT_EQ(kind_commands(), want);
    // The wire gets two digits; the table keeps the code as typed.
    EXPECT_EQ(s.fleetmap_table[0][0][2], QStringLiteral("4"));
    EXPECT_EQ(statuses.front(), QStringLiteral(" 1 -  1 Sending Trunk settings bank: 1"));
    TearDown();
    SetUp();

    State& t = state();  // a new state since SetUp()
    start(sim::Model::BC785D);
    choose_bank(9);
    t.trunk_type[9] = QStringLiteral("5");  // Motorola Type 2 VHF in bank J
    auto& j = items(9);
    j = {"", "0", "1", "", "0", "7", "1", "", "0", ""};
    t.fleetmap_table[9][0] = {"136", "012.50", "381", "", "", "", "", ""};
    t.fleetmap_table[9][1] = {"0150.0000", "025.00", "400", "", "", "", "", ""};
    t.fleetmap_table[9][2] = {"", "", "", "", "", "", "", ""};
    // A configuration the table holds empty goes in the form the scanner
    // takes for an empty one, as for a UHF bank: nothing is refused.
    ASSERT_TRUE(send({DataKind::TrunkBankSettings}));
    EXPECT_TRUE(ui_.script_done());
    want = {"MA001",
            "TBN J",
            "TR J 5 01360000 0125 381 1",
            "TR J 5 01500000 0250 400 2",
            "TR J 5 00000000 0000 000 3",
            "TBNJ"};
    want += walk("KEY09", 0, {digit(4), digit(8)});
    want += walk("KEY09", 0, {digit(8), digit(2)});
    want += walk("KEY09", 0, {digit(5), digit(1)});
    want += walk("KEY09", 0, {digit(9), digit(2)});
    want += walk("KEY09", 0, {digit(0), digit(2)});
    want += walk("KEY09", 0, {"KEY07", "KEY04", digit(1)});
    want << "MA001";
    EXPECT_EQ(kind_commands(), want);
    // The base frequencies as typed.
    EXPECT_EQ(t.fleetmap_table[9][0][0], QStringLiteral("136"));
    EXPECT_EQ(t.fleetmap_table[9][2][0], QString());
}

// A fleet map code that the scanner cannot take at its block ("12" in an odd
// block after another size, "13" outside its group's start, "14" anywhere
// but block 0) is not sent, and the end of the send names it with its bank
// and block; the codes it can take go as always, and the table keeps the
// map as typed. The scanner keeps its own code in that block.
TEST_F(BankSettingsTest, AFleetMapCodeOutOfItsPlaceIsNamedAtSend) {
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        State& s = state();
        start(model);
        choose_bank(2);
        s.trunk_type[2] = QStringLiteral("2");
        items(2) = {"0", "1", "0", "", "1", "1", "1", "", "1", ""};
        s.fleetmap_table[2][0] = {"4", "12", "04", "04", "04", "13", "04", "14"};
        const auto kept = sim_settings(2).fleet;
        ui_.expect_message(QStringLiteral(
            "Trunk bank settings not sent (the scanner did not take these commands): bank 3 fleet "
            "map block 1 \"12\", bank 3 fleet map block 5 \"13\", bank 3 fleet map block 7 "
            "\"14\"."));
        ASSERT_TRUE(send({DataKind::TrunkBankSettings}));
        EXPECT_TRUE(ui_.script_done());
        const QStringList fb = kind_commands().filter(QRegularExpression(QStringLiteral("^FB ")));
        EXPECT_EQ(fb, (QStringList{"FB C 0 04", "FB C 2 04", "FB C 3 04", "FB C 4 04", "FB C 6 04"}));
        const auto& fleet = sim_settings(2).fleet;
        for (int b : {1, 5, 7}) EXPECT_EQ(fleet[b], kept[b]) << b;
        EXPECT_EQ(s.fleetmap_table[2][0][0], QStringLiteral("4"));
        TearDown();
        SetUp();
    }
}

// A delay of the BC785D family stored with a bank goes to a BC250D-family
// scanner as its default delay, which the end of the send names; the
// family's own delays ("1" and the download's "2" for on) go as they are,
// and the table keeps every item.
TEST_F(BankSettingsTest, UploadSendsTheDefaultForADelayTheFamilyLacks) {
    State& s = state();
    start(sim::Model::BC296D, false);
    choose_all();
    const char* const delays[10] = {"3", "1", "2", "0", "7", "", "-1", "", "", ""};
    for (int b = 0; b < 10; ++b) {
        s.trunk_type[b] = b < 7 ? QStringLiteral("8") : QStringLiteral("0");
        items(b)[tbs::kDelay] = QLatin1String(delays[b]);
    }
    ui_.expect_message(QStringLiteral("These values are not available on the BC296D"));
    ASSERT_TRUE(send({DataKind::TrunkBankSettings}));
    const QString told = ui_.messages().last();
    EXPECT_TRUE(told.contains(QStringLiteral("Bank 1, Delay: 4 sent as 2"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Bank 5, Delay: -10 sent as 2"))) << told.toStdString();
    EXPECT_EQ(told.count(QStringLiteral("sent as")), 2) << told.toStdString();
    EXPECT_TRUE(statuses.back().contains(QStringLiteral("sent as defaults: bank 1, 5")));
    // Delay on for banks 1, 2, 3 and 5; off for bank 4; nothing for the rest.
    const QStringList sent = kind_commands();
    for (int b = 0; b < 7; ++b) {
        const QStringList on = walk("KEY07", b + 1, {digit(4), digit(1)});
        const QStringList off = walk("KEY07", b + 1, {digit(4), digit(2)});
        const bool keyed_on = sent.join(u'|').contains(on.join(u'|'));
        const bool keyed_off = sent.join(u'|').contains(off.join(u'|'));
        EXPECT_EQ(keyed_on, b == 0 || b == 1 || b == 2 || b == 4) << b;
        EXPECT_EQ(keyed_off, b == 3) << b;
    }
    for (int b = 0; b < 10; ++b) EXPECT_EQ(items(b)[tbs::kDelay], QLatin1String(delays[b])) << b;
}

TEST_F(BankSettingsTest, UploadSendsThreeBaseConfigurationsAndSkipsTypeless) {
    State& s = state();
    start(sim::Model::BC296D, false);
    choose_all();
    for (int b = 0; b < 10; ++b) s.trunk_type[b] = QStringLiteral("0");
    s.trunk_type[4] = QStringLiteral("4");
    s.fleetmap_table[4][0] = {"416", "012.50", "381", "", "", "", "", ""};
    s.fleetmap_table[4][1] = {"", "", "", "", "", "", "", ""};
    s.fleetmap_table[4][2] = {"0450.0000", "025.00", "400", "", "", "", "", ""};
    ASSERT_TRUE(send({DataKind::TrunkBankSettings}));
    const QStringList sent = kind_commands();
    EXPECT_EQ(sent.mid(0, 7), (QStringList{"KEY07", "TBN E", "TR E 4 04160000 0125 381 1",
                                           "TR E 4 00000000 0000 000 2",
                                           "TR E 4 04500000 0250 400 3", "TBNE", "KEY07"}));
    EXPECT_EQ(sent.last(), QStringLiteral("KEY07"));
    // A status per bank, and one per "TR" of the UHF bank.
    const QStringList shown(statuses.begin(), statuses.end());
    EXPECT_EQ(shown.filter(QStringLiteral("Sending Trunk settings bank: ")).size(), 10);
    EXPECT_EQ(shown.filter(QStringLiteral("TR E 4 ")).size(), 3);
    const auto& cfg3 = scanner().base_configs[4];
    EXPECT_EQ(cfg3[0], (sim::BaseConfig{"04160000", "0125", "381"}));
    EXPECT_EQ(cfg3[1], (sim::BaseConfig{"00000000", "0000", "000"}));
    EXPECT_EQ(cfg3[2], (sim::BaseConfig{"04500000", "0250", "400"}));
    EXPECT_EQ(scanner().trunk_types[4], 4);
}

}  // namespace
}  // namespace kyv
