// The trunk ID upload leaves out an ID the trunk system of its bank cannot
// take (one a change of the bank's trunk type left there, say), with its
// tag and beep alert, and names it before anything is sent: the scanner
// never gets "0" or another ID for it, and the table keeps it as it was.
#include "sim/trunkstate.h"
#include "trunk_fixture.h"
#include "trunklink/trunkwire.h"

namespace kyv {
namespace {

class RefusedUploadTest : public test::TrunkSimTest {};

// A BC796D read left bank 9 an LT bank with IDs 118210..118213; the bank is
// now "Motorola Type 2 - UHF". The Send names the four IDs and sends none of
// them, nor their tags or beep alerts, nor a deletion in their place; the ID
// the type takes goes as always. A read-back stores no "0".
TEST_F(RefusedUploadTest, AnIdTheBankCannotTakeIsLeftOutAndNamed) {
    start(sim::Model::BC796D, false);
    choose_bank(8);
    State& s = state();
    s.trunk_type[8] = QStringLiteral("4");
    scanner().trunk_types[8] = 4;
    for (auto& entry : s.trunk_id_table[8]) entry = {};
    for (int slot = 1; slot <= 4; ++slot)
        s.trunk_id_table[8][slot] = {QString::number(118209 + slot),
                                     QStringLiteral("TALK %1").arg(79 + slot), "0", "1", ""};
    s.trunk_id_table[8][5] = {"000100", "GOOD", "0", "0", ""};
    const auto table = s.trunk_id_table[8];
    ui_.expect_message(QStringLiteral("Bank 9, 1-1: 118210\r\nBank 9, 1-2: 118211\r\n"
                                      "Bank 9, 1-3: 118212\r\nBank 9, 1-4: 118213"));
    ASSERT_TRUE(send({DataKind::TrunkIds}));
    ASSERT_TRUE(ui_.script_done());
    const QStringList sent = kind_commands();
    for (int slot = 1; slot <= 4; ++slot) {
        const QString at = QStringLiteral(" I A%1").arg(slot);
        for (const QString& command : sent)
            EXPECT_FALSE(command.endsWith(at) || command.contains(at + u' ')) << command.toStdString();
    }
    EXPECT_TRUE(sent.contains(QStringLiteral("TG I A5 000100")));
    EXPECT_TRUE(sent.contains(QStringLiteral("TG I A6 0")));  // an empty entry, deleted
    EXPECT_EQ(s.trunk_id_table[8], table);

    ASSERT_TRUE(read({DataKind::TrunkIds}));
    for (int slot = 0; slot <= 99; ++slot)
        EXPECT_NE(s.trunk_id_table[8][slot][0], QStringLiteral("0")) << slot;
    EXPECT_EQ(s.trunk_id_table[8][5][0], QStringLiteral("000100"));
}

}  // namespace
}  // namespace kyv
