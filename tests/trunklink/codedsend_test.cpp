// What a send writes of the search ranges and the trunk bank settings of a
// file whose items were no codes: Open names and forms them, and the send
// then keys exactly the table's codes into a simulated scanner, never a
// text read as a number ("1.3965" is no AM, no delay on).
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "memory/tableforms.h"
#include "sim/keypad.h"
#include "sim/trunkstate.h"
#include "trunk_fixture.h"

namespace kyv {
namespace {

class CodedSend : public test::TrunkSimTest {
  protected:
    sim::SearchBank& sim_bank(int bank) {
        return scanner().feature_state<sim::SearchBanks>().banks[bank];
    }
    sim::TrunkBankSettings& sim_settings(int bank) {
        return scanner().feature_state<sim::TrunkMemory>().banks[bank].settings;
    }
    // Opens `path`; its message names the values that came in changed.
    QString open_named(const QString& path) {
        ui_.expect_message(QStringLiteral("These values of the file come in changed"));
        EXPECT_TRUE(read_memfile(path));
        EXPECT_TRUE(ui_.script_done());
        return ui_.prompts.empty() ? QString() : ui_.prompts.back().text;
    }
};

// Search banks A and B hold a mode and a step that are no codes, C and D
// codes of their lists. After Open the table holds "0" (none) for the
// first; the send keys the codes of C and D and leaves A and B as the
// scanner had them.
TEST_F(CodedSend, SearchRangesSendTheTablesCodesOnly) {
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model, false);
        State& s = state();
        const char* const modes[] = {"1.3965", "abc", "2", "4"};
        const char* const steps[] = {"abc", "2.0", "1", "4"};
        for (int r = 0; r < 4; ++r) {
            s.sd_table[r] = {QStringLiteral("0146.0000"), QStringLiteral("0148.0000"),
                             QLatin1String(modes[r]), QLatin1String(steps[r]),
                             QStringLiteral("RANGE %1").arg(r)};
            sim_bank(r).mode = 3;
            sim_bank(r).step = 2;
        }
        const QString path = temp_path(QStringLiteral("ranges.mem"));
        ASSERT_TRUE(write_memfile(path));
        form_table_items(file_item_tables());
        const QString told = open_named(path);
        EXPECT_TRUE(told.contains(
            QStringLiteral("Search range A, Mode: \"1.3965\" became \"0\" (no code of its list)")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Search range B, Step: \"2.0\" became \"0\"")));
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(s.sd_table[r][rng::kMode], QStringLiteral("0"));
            EXPECT_EQ(s.sd_table[r][rng::kStep], QStringLiteral("0"));
        }

        ASSERT_TRUE(send({DataKind::SearchEvents}));
        // None keyed: the scanner keeps its own.
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(sim_bank(r).mode, 3) << r;
            EXPECT_EQ(sim_bank(r).step, 2) << r;
        }
        // The codes: the mode menu's entry of the code, the step's place
        // in the model's menu; read back, they are the table's.
        EXPECT_EQ(sim_bank(2).mode, 1);
        EXPECT_EQ(sim_bank(3).mode, 3);
        const auto sent = s.sd_table;
        ASSERT_TRUE(read({DataKind::SearchEvents}));
        for (int r = 2; r < 4; ++r) {
            EXPECT_EQ(s.sd_table[r][rng::kMode], sent[r][rng::kMode]) << r;
            EXPECT_EQ(s.sd_table[r][rng::kStep], sent[r][rng::kStep]) << r;
        }
        TearDown();
        SetUp();
    }
}

// A trunk setting that is no code of its list ("1.3965" as the delay) is
// named and left blank at Open, and the send keys nothing for it: on the
// BC250D family such a delay once went out as "on".
TEST_F(CodedSend, ATrunkSettingThatIsNoCodeIsNotKeyed) {
    start(sim::Model::BC250D);
    State& s = state();
    s.trunk_type[0] = QStringLiteral("2");  // Motorola Type I in bank A
    s.trunk_bank_settings[0] = {"3", "1", "0", "", "2", "1.3965", "", "0", "1", ""};
    s.fleetmap_table[0][0] = {"12", "12", "4", "4", "13", "13", "13", "13"};
    sim_settings(0).delay = 0;
    const QString path = temp_path(QStringLiteral("settings.mem"));
    ASSERT_TRUE(write_memfile(path));
    form_table_items(file_item_tables());
    const QString told = open_named(path);
    EXPECT_TRUE(
        told.contains(QStringLiteral("Bank 1, trunk setting 6 (Delay): \"1.3965\" became "
                                     "\"\" (no code of its list)")))
        << told.toStdString();
    EXPECT_EQ(s.trunk_bank_settings[0][5], QString());
    choose_bank(0);
    ASSERT_TRUE(send({DataKind::TrunkBankSettings}));
    EXPECT_EQ(sim_settings(0).delay, 0);
    // The codes of the other items went out.
    EXPECT_EQ(sim_settings(0).icall, 2);
    EXPECT_TRUE(sim_settings(0).status);
}

}  // namespace
}  // namespace kyv
