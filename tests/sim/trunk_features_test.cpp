// The simulated scanner's trunk banks: ID lists and tags, beep alerts, the
// bank commands, base configurations, and the trunk settings menu of both
// families with its display.
#include <gtest/gtest.h>

#include "sim/scanner.h"
#include "sim/sim_ask.h"
#include "sim/trunkstate.h"
#include "support/qt_printers.h"

namespace kyv::sim {
namespace {

QByteArray line(Scanner& s, int n) {
    return ask(s, "LCD" + QByteArray::number(n));
}

TEST(SimTrunkFeatures, IdListsTagsAndBeeps) {
    Scanner s(Model::BC250D);
    const Exchange cases[] = {
        {"TA L A B", "TA L A B "},
        {"TA L A B NORTH", "OK"},
        {"TA L A B", "TA L A B NORTH"},
        {"TA L A 0", "ERR"},
        {"TA L K A", "ERR"},
        {"TG C J0", "TG C J0 ------"},
        {"TG C J0 012345", "OK"},
        {"TG C J0", "TG C J0 012345"},
        {"TG C J0 1234567", "ERR"},
        {"TG A Q0", "ERR"},
        {"TA I C J0 DISPATCH", "OK"},
        {"TA I C J0", "TA I C J0 DISPATCH"},
        {"BA I C J0", "BAF I C J0"},
        {"BAN I C J0", "OK"},
        {"BA I C J0", "BAN I C J0"},
        {"TG C J0 0", "OK"},  // deletes the entry with its tag and flags
        {"TG C J0", "TG C J0 ------"},
        {"TA I C J0", "TA I C J0 "},
        {"BA I C J0", "BAF I C J0"},
    };
    expect_replies(s, cases);
}

TEST(SimTrunkFeatures, BankCommandsAndFleetMaps) {
    Scanner s(Model::BC250D);
    s.trunk_types[2] = 3;
    const Exchange cases[] = {
        {"TBN A", "OK"},      {"TBNA", "OK"},          {"TBN K", "ERR"},    {"TC A", "TCF A"},
        {"TCN A P3", "OK"},   {"TC A", "TCN A P3"},    {"TCN C", "OK"},     {"TC C", "TCN C"},
        {"TCF A", "OK"},      {"TC A", "TCF A"},       {"TCN A P5", "ERR"}, {"FB B 0", "FB B 0 00"},
        {"FB B 0 14", "OK"},  {"FB B 7", "FB B 7 14"}, {"FB B 2 12", "OK"}, {"FB B 3", "FB B 3 12"},
        {"FB B 4 13", "OK"},  {"FB B 7", "FB B 7 13"}, {"FB B 1 12", "OK"}, {"FB B 2", "FB B 2 12"},
        {"FB B 0 15", "ERR"}, {"FB B 8", "ERR"},
    };
    expect_replies(s, cases);
}

TEST(SimTrunkFeatures, TypeChangeCarriesABaseConfiguration) {
    Scanner s(Model::BC785D);
    EXPECT_EQ(ask(s, "TR B 4 04160000 0125 381"), "OK");
    EXPECT_EQ(ask(s, "TR B 4 04500000 0250 400 3"), "OK");
    EXPECT_EQ(ask(s, "TR B 4 04500000 0250 400 4"), "ERR");
    EXPECT_EQ(ask(s, "TR B 2 04500000 0250 400 1"), "ERR");
    EXPECT_EQ(ask(s, "TB B"), "TB B E2-UHF");
    EXPECT_EQ(s.base_configs[1][0], (BaseConfig{"04160000", "0125", "381"}));
    EXPECT_EQ(s.base_configs[1][2], (BaseConfig{"04500000", "0250", "400"}));

    // The band plan screens: four ENTERs reach the first base frequency.
    keys(s,
         {"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 2", "KEY04", "KEY04", "KEY04", "KEY04"});
    EXPECT_EQ(line(s, 2), "LCD2 [0416.0000       ][                ]");
    keys(s, {"KEY04"});
    EXPECT_EQ(line(s, 2), "LCD2 [  12.5 KHZ      ][                ]");
    keys(s, {"KEY04"});
    EXPECT_EQ(line(s, 2), "LCD2 [OFS 381         ][                ]");
    keys(s, {"KEY04", "KEY04"});
    EXPECT_EQ(line(s, 2), "LCD2 [0000.0000       ][                ]");
    keys(s, {"KEY04", "KEY04"});  // no step and offset screens for a base of 0
    EXPECT_EQ(line(s, 2), "LCD2 [0450.0000       ][                ]");
}

// The same setting sits behind another digit on each family, and the
// display shows the chosen entry where the transfer looks for it.
TEST(SimTrunkFeatures, SettingsMenuOfEachFamily) {
    Scanner a(Model::BC250D);
    a.trunk_types[1] = 1;  // bank B Motorola
    keys(a, {"KEY07", "KEY11", "KEY02 2", "KEY02 2", "KEY02 2", "KEY02 9"});
    EXPECT_EQ(line(a, 1), "LCD1 [STATUS BIT      ][                ]");
    EXPECT_EQ(line(a, 3), "LCD3 [1:ON            ][                ]");
    EXPECT_EQ(line(a, 4), "LCD4 [2:OFF           ][****************]");
    keys(a, {"KEY02 1"});
    EXPECT_EQ(line(a, 3), "LCD3 [1:ON            ][****************]");
    keys(a, {"KEY07"});
    EXPECT_TRUE(a.feature_state<TrunkMemory>().banks[1].settings.status);

    Scanner b(Model::BC796D);
    b.trunk_types[9] = 1;  // bank J Motorola, digit 0
    keys(b, {"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY02 0"});
    EXPECT_EQ(line(b, 1), "LCD1 [STATUS BIT      ][                ]");
    // The end code, two scrolls down, then ENTER.
    keys(b,
         {"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY07", "KEY07", "KEY04", "KEY02 1"});
    EXPECT_EQ(line(b, 3), "LCD3 [1:DETECT        ][****************]");
    // Eight delay choices: the chosen one on line 3 between its neighbours.
    keys(b, {"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY02 4", "KEY02 8"});
    const QByteArray all = ask(b, "LCD");
    EXPECT_TRUE(all.contains("LCD2 [7:-5 SECONDS    ][                ]")) << all.toStdString();
    EXPECT_TRUE(all.contains("LCD3 [8:-10 SECONDS   ][****************]")) << all.toStdString();
    EXPECT_EQ(b.feature_state<TrunkMemory>().banks[9].settings.delay, 7);
}

TEST(SimTrunkFeatures, RecordChoiceOfATrunkId) {
    Scanner s(Model::BC785D);
    TrunkEntry& e = s.feature_state<TrunkMemory>().banks[9].entries[1][0];
    e.id = "012345";
    keys(s, {"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY02 3", "KEY02 2", "KEY03",
             "KEY02 0", "KEY04", "KEY02 3"});
    EXPECT_EQ(line(s, 4), "LCD4 [2:OFF           ][****************]");
    keys(s, {"KEY02 1", "KEY09"});
    EXPECT_TRUE(e.record);
    // The walk is the BC785D / BC796D's: on a BC250D it reaches nothing.
    Scanner t(Model::BC250D);
    keys(t, {"KEY07", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY02 3", "KEY02 2", "KEY03",
             "KEY02 0", "KEY04", "KEY02 3", "KEY02 1"});
    EXPECT_FALSE(t.feature_state<TrunkMemory>().banks[9].entries[1][0].record);
}

}  // namespace
}  // namespace kyv::sim
