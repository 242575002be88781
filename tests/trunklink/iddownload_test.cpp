// The trunk ID download through the transfer window against the simulator:
// list tags, IDs, ID tags and flags, with their golden command logs.
#include "trunklink/iddownload.h"

#include <QRegularExpression>

#include "sim/trunkstate.h"
#include "trunk_fixture.h"
#include "trunklink/trunkwire.h"

namespace kyv {
namespace {

class IdDownloadTest : public test::TrunkSimTest {
  protected:
    sim::TrunkBank& sim_bank(int bank) {
        return scanner().feature_state<sim::TrunkMemory>().banks[bank];
    }
    static QStringList list_tag_polls() {
        QStringList out = {QStringLiteral("TA L A 0")};
        for (int n = 0; n < 100; ++n) out << list_tag_query(n / 10, n % 10);
        return out;
    }
    static QStringList id_polls(int from, int to) {
        QStringList out;
        for (int n = from; n <= to; ++n) out << id_query(entry_address(n));
        return out;
    }
    // "TA I" and "BA I" of every entry of `banks` the scanner holds an ID in.
    QStringList tag_reads(std::initializer_list<int> banks) {
        QStringList out = {QStringLiteral("TG A Q0")};
        for (int b : banks)
            for (int slot = 0; slot < 100; ++slot) {
                const EntryAddress e{b, slot / 10, slot % 10};
                if (sim_bank(b).entries[e.list][e.digit].id.isEmpty()) continue;
                out << id_tag_query(e) << beep_query(e);
            }
        return out;
    }
    const auto& ids() const { return state().trunk_id_table; }
};

// The ID read asks for the IDs of a bank only by a type read as one whose
// IDs it reads: bank J, EDACS SCT on the scanner, whose type the window's
// opening read did not get (its "TB J" refused), is taken as the table
// says: passed over when the table holds EDACS SCT or no trunk system
// (then named), asked for when it holds a system whose IDs are read.
TEST_F(IdDownloadTest, ABankWhoseTypeWasNotReadIsTakenAsTheTableSays) {
    const struct {
        const char* table;  // bank J's trunk type in the table
        bool asked;
        bool named;
    } cases[] = {{"9", false, false}, {"", false, true}, {"0", false, true}, {"1", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("table type \"") + c.table + "\"");
        ui_.prompts.clear();
        start(sim::Model::BC250D);
        state().trunk_type[9] = QLatin1String(c.table);
        server().add_fault(*sim::Fault::parse(QStringLiteral("refuse,cmd=TB J")));
        ui_.answer_all_messages(Answer::Ok);
        ASSERT_TRUE(read({DataKind::TrunkIds}));
        EXPECT_EQ(kind_commands().filter(QRegularExpression(QStringLiteral("^TG J"))).isEmpty(),
                  !c.asked);
        const QStringList said = ui_.messages().filter(QStringLiteral("Trunk IDs not read: bank 10"));
        EXPECT_EQ(said.size(), c.named ? 1 : 0) << ui_.messages().join(u'|').toStdString();
        TearDown();
        SetUp();
    }
}

TEST_F(IdDownloadTest, AllBanksGoldenLogAndTables) {
    start(sim::Model::BC250D);
    sim_bank(2).list_tags[5] = "   ";
    state().trunk_id_table[9][1][0] = QStringLiteral("OLD");
    ASSERT_TRUE(read({DataKind::TrunkIds}));
    QStringList want = list_tag_polls();
    want << QStringLiteral("TG A Q0");
    want += id_polls(0, 899);  // bank J is EDACS SCT: not read
    want += tag_reads({0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(kind_commands(), want);

    const State& s = state();
    EXPECT_EQ(s.list_tags[0][0], QStringLiteral("LIST A1"));
    EXPECT_EQ(s.list_tags[3][1], QStringLiteral("DISPATCH"));
    EXPECT_EQ(s.list_tags[2][5], QStringLiteral("-"));
    EXPECT_EQ(s.list_tags[9][0], QStringLiteral("LIST A10"));  // list tags of every bank
    // Bank B: entries 1..3 of list A, the tenth entry of list B in slot 10.
    EXPECT_EQ(ids()[1][1], (std::array<QString, 5>{"002000", "TALK 10", "", "0", ""}));
    EXPECT_EQ(ids()[1][2], (std::array<QString, 5>{"002001", "--", "", "1", ""}));
    EXPECT_EQ(ids()[1][10][0], QStringLiteral("002003"));
    EXPECT_EQ(ids()[1][99][0], QStringLiteral("002004"));
    EXPECT_EQ(ids()[2][1][0], QStringLiteral("100-12"));
    EXPECT_EQ(ids()[1][4], (std::array<QString, 5>{}));  // "------": no ID, no tag read
    EXPECT_EQ(ids()[9][1][0], QStringLiteral("OLD"));    // not read, not cleared
    EXPECT_EQ(s.tags_read, 1);
    EXPECT_EQ(s.single_bank_read, 0);
    EXPECT_TRUE(engine().unloaded());
}

TEST_F(IdDownloadTest, ARunOfEdacsSctBanksIsSkipped) {
    start(sim::Model::BC296D);
    for (int b : {3, 4}) scanner().trunk_types[b] = 9;
    scanner().trunk_types[9] = 1;
    ASSERT_TRUE(read({DataKind::TrunkIds}));
    const QStringList sent = kind_commands();
    const qsizetype at = sent.indexOf(QStringLiteral("TG C J9"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(sent[at + 1], QStringLiteral("TG F A0"));
    EXPECT_TRUE(sent.contains(QStringLiteral("TG J J9")));
    EXPECT_FALSE(sent.contains(QStringLiteral("TG K A0")));
}

TEST_F(IdDownloadTest, SingleBankReadsAllListTagsButOneBanksIds) {
    start(sim::Model::BC250D);
    choose_bank(2);
    state().trunk_id_table[1][1][0] = QStringLiteral("KEPT");
    ASSERT_TRUE(read({DataKind::TrunkIds}));
    QStringList want = list_tag_polls();
    want << QStringLiteral("TG A Q0");
    want += id_polls(200, 299);
    want += tag_reads({2});
    EXPECT_EQ(kind_commands(), want);
    EXPECT_EQ(ids()[1][1][0], QStringLiteral("KEPT"));
    EXPECT_EQ(state().list_tags[7][0], QStringLiteral("LIST A8"));
    EXPECT_EQ(state().single_bank_read, 1);
}

// An entry whose replies the scanner refuses keeps ID, tag and flags, with
// "Merge Data" or without; without it the entries that were read lose what
// the read does not read (the record flag of the BC250D).
TEST_F(IdDownloadTest, AnEntryNotAnsweredKeepsItsOldValues) {
    for (bool merged : {true, false}) {
        SCOPED_TRACE(merged ? "merged" : "not merged");
        start(sim::Model::BC250D);
        choose_bank(1);
        auto& kept = state().trunk_id_table[1][7];
        kept = {"777777", "OLD TAG", "1", "1", ""};
        auto& flags = state().trunk_id_table[1][1];
        flags = {"", "", "1", "1", "x"};
        auto& read_one = state().trunk_id_table[1][2];
        read_one = {"", "", "1", "1", "x"};
        for (const char* prefix : {"TG B A7", "BA I B A1"}) server().err_on(prefix);
        merge = merged;
        ui_.expect_message(QStringLiteral(
            "Trunk IDs not read: bank 2 entries 1-1, 1-7; their old values are kept."));
        ASSERT_TRUE(read({DataKind::TrunkIds}));
        EXPECT_EQ(kept, (std::array<QString, 5>{"777777", "OLD TAG", "1", "1", ""}));
        EXPECT_EQ(flags, (std::array<QString, 5>{"", "", "1", "1", "x"}));
        EXPECT_EQ(read_one, merged ? (std::array<QString, 5>{"002001", "--", "1", "1", "x"})
                                   : (std::array<QString, 5>{"002001", "--", "", "1", ""}));
        EXPECT_TRUE(ui_.script_done());
        TearDown();
        SetUp();
    }
}

// A scanner that answers every "TA L" with "ERR": each list tag is asked for
// once more on its own, keeps its old value and is named; the IDs are read
// all the same.
TEST_F(IdDownloadTest, ListTagsRefusedAreNamedAndTheIdsRead) {
    start(sim::Model::BC250D);
    choose_bank(1);
    server().err_on("TA L");
    state().list_tags[4][2] = QStringLiteral("OLD");
    QStringList banks;
    for (int b = 1; b <= 10; ++b)
        banks << QStringLiteral("bank %1 lists 1, 2, 3, 4, 5, 6, 7, 8, 9, 10").arg(b);
    const QString not_read = QStringLiteral("List tags not read: ") +
                             banks.join(QStringLiteral("; ")) +
                             QStringLiteral("; their old values are kept.");
    ui_.expect_message(not_read);
    EXPECT_TRUE(read({DataKind::TrunkIds}));
    const QStringList sent = kind_commands();
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^TA L "))).size(), 201);
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^TG B "))).size(), 100);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(statuses.back(), not_read);
    EXPECT_EQ(state().list_tags[4][2], QStringLiteral("OLD"));
    EXPECT_EQ(ids()[1][1][1], QStringLiteral("TALK 10"));
}

// The record flag of the BC785D / BC796D with `textra`: the eleven keys to
// the entry's record choice and the display.
TEST_F(IdDownloadTest, RecordFlagsByMenuWalkOnTheSecondFamily) {
    for (sim::Model model : {sim::Model::BC785D, sim::Model::BC250D}) {
        SCOPED_TRACE(sim::model_name(model).toStdString());
        start(model);
        cfg().textra = 1;
        scanner().trunk_types[9] = 1;
        choose_bank(9);
        for (auto& list : sim_bank(9).entries)
            for (auto& e : list) e = sim::TrunkEntry{};
        sim_bank(9).entries[1][0] = sim::TrunkEntry{"012345", "TENTH", true, true};
        ASSERT_TRUE(read({DataKind::TrunkIds}));
        const QStringList sent = kind_commands();
        const qsizetype at = sent.indexOf(QStringLiteral("TG A Q0"), 110);
        QStringList want = {"TG A Q0", "TA I J B0", "BA I J B0"};
        if (sim::in_785_family(model))
            want += QStringList{"KEY09",   "KEY11",   "KEY02 2", "KEY02 2", "KEY02 0",
                                "KEY02 3", "KEY02 2", "KEY03",   "KEY02 0", "KEY04",
                                "KEY02 3", "LCD",     "KEY09"};
        EXPECT_EQ(sent.mid(at), want);
        EXPECT_EQ(ids()[9][10],
                  (std::array<QString, 5>{"012345", "TENTH", sim::in_785_family(model) ? "1" : "",
                                          "1", ""}));
        TearDown();
        SetUp();
    }
}

// With a whole-second pause after the opening queries (long delays on a slow
// line) the opening replies wait in the port for the window's receive
// handler, which starts each poll.
TEST_F(IdDownloadTest, AWholeSecondPauseAfterTheOpeningQuery) {
    start(sim::Model::BC250D, true, 4800);
    cfg().delay3 = 600;
    choose_bank(1);
    ASSERT_TRUE(read({DataKind::TrunkIds}));
    EXPECT_EQ(engine().form().pause_secs, 1);
    EXPECT_EQ(state().list_tags[9][1], QStringLiteral("DISPATCH"));
    EXPECT_EQ(ids()[1][1][1], QStringLiteral("TALK 10"));
}

// Tags read from the scanner carry no double quote and no control character.
TEST_F(IdDownloadTest, TagsFromTheScannerAreCleaned) {
    start(sim::Model::BC250D);
    choose_bank(1);
    sim_bank(1).list_tags[2] = "SAY \"HI\"\x01";
    sim_bank(1).entries[0][1].tag = "A\"B\x7f";
    ASSERT_TRUE(read({DataKind::TrunkIds}));
    EXPECT_EQ(state().list_tags[1][2], QStringLiteral("SAY  HI"));
    EXPECT_EQ(ids()[1][1][1], QStringLiteral("A B"));
}

TEST_F(IdDownloadTest, ChoicesAreCheckedFirst) {
    start(sim::Model::BC250D);
    run_limit = 5;
    choose_nothing();
    ui_.expect_message(QStringLiteral("Please select All Banks or Single Bank."));
    EXPECT_FALSE(read({DataKind::TrunkIds}));
    EXPECT_EQ(kind_commands(), QStringList());
    choose_bank(-1);
    ui_.expect_message(QStringLiteral("Please select which bank you want to download."));
    EXPECT_FALSE(read({DataKind::TrunkIds}));
    EXPECT_EQ(kind_commands(), QStringList());
    EXPECT_TRUE(ui_.script_done());
}

}  // namespace
}  // namespace kyv
