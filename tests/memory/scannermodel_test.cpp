#include "memory/scannermodel.h"

#include <gtest/gtest.h>

#include "memory/channelfields.h"

namespace kyv {
namespace {

// The one reading of an identification reply, for every caller: the name
// anywhere in the reply, case-sensitively, the later model of the table
// winning; a speed the model does not run at finds nothing.
TEST(ScannerModelRows, ModelInTheIdentificationReply) {
    constexpr int kNone = -1;
    struct Case {
        const char* reply;
        i32 baud;  // 0: any
        int model;
    } cases[] = {
        {"SI BC250D\r", 0, ScannerModel::BC250D},
        {"SI BC296D\r", 0, ScannerModel::BC296D},
        {"SI BC785D\r", 0, ScannerModel::BC785D},
        {"SI BC796D\r", 0, ScannerModel::BC796D},
        {"SI UBC3300\r", 0, ScannerModel::UBC3300},
        {"VR 1.03\rSI BC785D\r", 0, ScannerModel::BC785D},
        {"SI BC250D,BC785D\r", 0, ScannerModel::BC785D},
        {"SI BC250D BC796D", 19200, ScannerModel::BC796D},
        {"SI BC250D\r", 9600, ScannerModel::BC250D},
        {"SI BC296D\r", 4800, ScannerModel::BC296D},
        {"SI BC296D\r", 38400, ScannerModel::BC296D},
        {"SI BC796D\r", 57600, ScannerModel::BC796D},
        {"SI BC250D\r", 38400, kNone},
        {"SI BC785D\r", 57600, kNone},
        {"SI UBC3300\r", 38400, kNone},
        {"SI bc250d\r", 0, kNone},
        {"250 785", 0, kNone},
        {"ERR\r", 0, kNone},
        {"", 0, kNone},
    };
    for (const auto& c : cases) {
        const auto found = ScannerModel::in_reply(QLatin1String(c.reply), c.baud);
        EXPECT_EQ(found ? found->code() : kNone, c.model) << c.reply << " @" << c.baud;
    }
}

// The rows' sets and counterparts as the lists, the grid and Send use them.
TEST(ScannerModelRows, DelaysStepsAndCounterparts) {
    const ScannerModel bc250d = ScannerModel::BC250D, bc785d = ScannerModel::BC785D,
                       bc296d = ScannerModel::BC296D, ubc = ScannerModel::UBC3300;
    EXPECT_EQ(bc250d.delay_choices(), QStringList({"None", "2"}));
    EXPECT_EQ(bc785d.delay_choices(),
              QStringList({"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"}));
    EXPECT_EQ(bc250d.step_choices(),
              QStringList({"5.0", "7.5", "10.0", "12.5", "25.0", "50.0", "100.0", "Auto"}));
    EXPECT_EQ(bc296d.step_choices().value(1), QStringLiteral("6.25"));
    EXPECT_EQ(ubc.step_codes(), (std::vector<int>{0, 8, 1, 2, 3, 9, 4, 5, 6, 7}));

    // A code another model takes is lacking; one no model has is not.
    EXPECT_TRUE(bc250d.lacks(fld::kDelay, QStringLiteral("3")));
    EXPECT_FALSE(bc785d.lacks(fld::kDelay, QStringLiteral("3")));
    EXPECT_TRUE(bc785d.lacks(fld::kStep, QStringLiteral("8")));
    EXPECT_FALSE(bc296d.lacks(fld::kStep, QStringLiteral("8")));
    EXPECT_TRUE(bc296d.lacks(fld::kStep, QStringLiteral("9")));
    EXPECT_FALSE(bc250d.lacks(fld::kDelay, QStringLiteral("9")));
    EXPECT_FALSE(bc250d.lacks(fld::kMode, QStringLiteral("3")));

    EXPECT_EQ(bc250d.in_family(Family::BC785D), bc785d);
    EXPECT_EQ(bc785d.in_family(Family::BC250D), bc250d);
    EXPECT_EQ(ubc.in_family(Family::BC785D), ScannerModel(ScannerModel::BC796D));
    EXPECT_EQ(ubc.in_family(Family::BC250D), ubc);
    EXPECT_EQ(ScannerModel(), bc250d);
}

// The trunk delay item is a position in the family's delay list; the
// BC250D family's download keeps "2" for the delay on, which is its "2" as
// well. A delay of the BC785D family is none of the BC250D family's.
TEST(ScannerModelRows, TrunkDelayPositions) {
    constexpr int kNone = -1;
    struct Case {
        const char* item;
        int bc250d, bc785d;
    } cases[] = {
        {"0", 0, 0},       {"1", 1, 1},         {"2", 1, 2},         {"3", kNone, 3},
        {"5", kNone, 5},   {"7", kNone, 7},     {"8", kNone, kNone}, {"-1", kNone, kNone},
        {"", kNone, kNone}, {" 1", 1, 1},        {"x", kNone, kNone},
    };
    for (const auto& c : cases) {
        const auto p250 = ScannerModel(ScannerModel::BC250D).trunk_delay_position(c.item);
        const auto p785 = ScannerModel(ScannerModel::BC785D).trunk_delay_position(c.item);
        EXPECT_EQ(p250.value_or(kNone), c.bc250d) << c.item;
        EXPECT_EQ(p785.value_or(kNone), c.bc785d) << c.item;
    }
}

}  // namespace
}  // namespace kyv
