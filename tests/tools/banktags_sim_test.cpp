// "Update scanner now" of the bank tags window against the simulated
// scanner, through the real port layer.
#include <gtest/gtest.h>

#include "keypad/keypad_fixture.h"
#include "memory/tables.h"
#include "support/sim_fixture.h"
#include "tools/banktags.h"

namespace kyv {
namespace {

class BankTagsOnScanner : public test::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        test::keypad_settings(1);
        cfg().delay1 = 150;
    }
};

TEST_F(BankTagsOnScanner, TheTenTagsGoOutDelay1Apart) {
    sim::PtyServer& sim = add_scanner(sim::Model::BC785D, 1, 19200);
    State& s = state();
    s.model = ScannerModel::BC785D;
    for (int i = 0; i <= 11; ++i) s.bank_tags[i] = QStringLiteral("Old %1").arg(i);
    BankNamen d;
    d.Text1[0]->setText(QStringLiteral("AIRPORT"));
    d.Text1[4]->clear();
    d.center_clicked();
    d.cmd_update->click();
    sim_clock_.wait_with_events(0.1);  // the last command reaches the scanner

    // The scanner is identified at the opening and before the send.
    QList<QByteArray> expected = {"SI", "SI", "KEY01", "KEY01", "IDF", "CDF", "QUF", "SI", "SI"};
    // Centred: 4 blanks before 7 letters, 5 before 5; the cleared tag is " ".
    const QByteArray sent_tags[] = {"    AIRPORT", "     Old 1", "     Old 2", "     Old 3",
                                    " ",           "     Old 5", "     Old 6", "     Old 7",
                                    "     Old 8",  "     Old 9"};
    for (int b = 0; b <= 9; ++b)
        expected << "TA B " + QByteArray(1, char('A' + b)) + ' ' + sent_tags[b];
    EXPECT_EQ(sim.commands(), expected);
    const std::vector<sim::Received> got = sim.received();
    ASSERT_EQ(got.size(), 19u);
    // delay1 between the commands of the burst and between the tags (0.3 s
    // after each "SI"); a command completes when its last byte is in, so the
    // gaps differ by the line time of the length difference.
    for (std::size_t i = 1; i < got.size(); ++i) {
        const bool after_si = got[i - 1].command == "SI";
        if (i == 2 || i == 8) continue;  // the pause before the burst, the click
        EXPECT_NEAR(got[i].time - got[i - 1].time, after_si ? 0.3 : 0.15, 0.012) << i;
    }
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(sim.scanner().bank_tags[b], sent_tags[b]) << b;
    EXPECT_EQ(s.bank_tags[4], QStringLiteral(" "));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("     Old 10"));  // 6 characters: 5 blanks
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("Old 11"));
    d.cmd_ok->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_TRUE(ui_.prompts.empty());
}

}  // namespace
}  // namespace kyv
