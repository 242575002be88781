/*
 * Tests the three duplicate finders on the shared memory table: find_dupl_bank looks within the
 * shown bank, find_dupl_all looks across the banks but not the Dummy bank, and find_dupl_subtone
 * also needs the same nonzero PL/DPL code. Each pair found is expected as one Information message
 * with OK and Cancel, ordered by the lower channel and then the higher. Each pair is also one CRLF
 * line in dupl.txt in the program folder. put sets a channel by the number the user sees, and
 * report reads the file back.
 */
#include "memory/duplicates.h"

#include "support/fixture.h"

#include <sys/stat.h>

namespace kyv {
namespace {

class Duplicates : public test::AppTest {
  protected:
    // Bank is (number - 1) / 100 and the slot is the rest, so 105 gives bank 1 slot 5 and 1000
    // gives bank 9 slot 100; slot 0 is never used.
    void put(int number, const char* freq, const char* pl = "0") {
        const int bank = (number - 1) / 100;
        auto& ch = state().memdata[bank][number - 100 * bank];
        ch[fld::kFreq] = QString::fromLatin1(freq);
        ch[fld::kPlDpl] = QString::fromLatin1(pl);
    }
    QByteArray report() const { return read_program_file(QStringLiteral("dupl.txt")); }
};

// The same text is both the message and the report line; freq is shown as the lower channel holds
// it.
QString line(int a, int c, const char* freq) {
    return QStringLiteral("Duplicate Channel Found: %1 and %2 / Frequency: %3")
        .arg(a)
        .arg(c)
        .arg(QString::fromLatin1(freq));
}

TEST_F(Duplicates, CurrentBank) {
    put(3, "0146.5200");
    // Frequencies match by value: "146.52" pairs with "0146.5200", while "146.525" does not.
    put(17, "146.52");   // the same frequency, written as a file may hold it
    put(20, "146.525");  // another
    put(30, "Empty");
    put(31, "Empty");  // empty channels never count
    // Channels holding "0" are left out like "Empty" ones, so 32 and 33 make no pair.
    put(32, "0");
    put(33, "0");
    put(105, "0146.5200");  // another bank
    ui_.expect_message(line(3, 17, "0146.5200"));
    find_dupl_bank();
    EXPECT_EQ(ui_.prompts.size(), 1u);
    EXPECT_EQ(ui_.prompts[0].text, line(3, 17, "0146.5200"));
    EXPECT_EQ(ui_.prompts[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(ui_.prompts[0].icon, Icon::Information);
    EXPECT_EQ(report(), (line(3, 17, "0146.5200") + "\r\n").toLatin1());

    // The same in bank 2 names channels 103 and 117.
    reset_state();
    // current_bank counts from 0, so 1 is bank 2.
    state().current_bank = 1;
    put(103, "0146.5200");
    put(117, "0146.5200");
    ui_.expect_message(line(103, 117, "0146.5200"));
    find_dupl_bank();
}

TEST_F(Duplicates, ThreeChannelsGiveThreeReportsInOrder) {
    put(5, "0460.0000");
    put(2, "0460.0000");
    put(9, "0460.0000");
    put(4, "0155.0000");
    put(8, "0155.0000");
    // Put order does not matter: 2, 5 and 9 give (2,5), (2,9) and (5,9), and (4,8) falls between
    // them by its lower channel.
    const QString expected[] = {line(2, 5, "0460.0000"), line(2, 9, "0460.0000"),
                                line(4, 8, "0155.0000"), line(5, 9, "0460.0000")};
    for (const QString& e : expected) ui_.expect_message(e);
    find_dupl_bank();
    EXPECT_EQ(report(),
              (QStringList(std::begin(expected), std::end(expected)).join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n"))
                  .toLatin1());
}

TEST_F(Duplicates, CancelEndsTheReport) {
    put(1, "0460.0000");
    put(2, "0460.0000");
    put(3, "0460.0000");
    // After the Cancel, the pairs (1,3) and (2,3) are neither shown nor written.
    ui_.expect_message(line(1, 2, "0460.0000"), Answer::Cancel);
    find_dupl_bank();
    EXPECT_EQ(report(), (line(1, 2, "0460.0000") + "\r\n").toLatin1());
}

TEST_F(Duplicates, NoDuplicatesLeavesAnEmptyFile) {
    write_program_file(QStringLiteral("dupl.txt"), "old report\r\n");
    put(1, "0460.0000");
    put(2, "0460.0125");
    find_dupl_bank();
    find_dupl_all();
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_TRUE(QFile::exists(program_path(QStringLiteral("dupl.txt"))));
    EXPECT_TRUE(report().isEmpty());
}

TEST_F(Duplicates, AllBanksLeaveTheDummyBankOut) {
    put(5, "0851.0125");
    put(305, "0851.0125");
    put(1000, "0851.0125");
    // memdata[10] is the Dummy bank, whose slot 1 is channel 1001.
    state().memdata[10][1][1] = QStringLiteral("0851.0125");  // Dummy, channel 1001
    ui_.expect_message(line(5, 305, "0851.0125"));
    ui_.expect_message(line(5, 1000, "0851.0125"));
    ui_.expect_message(line(305, 1000, "0851.0125"));
    find_dupl_all();

    // The Dummy bank shown: its own pairs are reported.
    state().memdata[10][7][1] = QStringLiteral("0851.0125");
    state().current_bank = 10;
    ui_.expect_message(line(1001, 1007, "0851.0125"));
    find_dupl_bank();
}

TEST_F(Duplicates, IncludingSubtone) {
    // Channels 1 and 2 share a frequency with code 0, and channel 4 has another code, so neither
    // makes a pair; channel 250 shows that this search also crosses banks.
    put(1, "0155.0000", "0");  // no code: never reported
    put(2, "0155.0000", "0");
    put(3, "0460.0000", "12");
    put(4, "0460.0000", "13");  // another code
    put(5, "0460.0000", "12");
    put(250, "0460.0000", "12");
    ui_.expect_message(line(3, 5, "0460.0000"));
    ui_.expect_message(line(3, 250, "0460.0000"));
    ui_.expect_message(line(5, 250, "0460.0000"));
    find_dupl_subtone();
}

TEST_F(Duplicates, ReportWithoutAWritableFileStillShowsThePairs) {
    // A folder named dupl.txt stops the report being written.
    QDir(program_path(QString())).mkpath(QStringLiteral("dupl.txt"));  // a folder in the way
    put(1, "0460.0000");
    put(2, "0460.0000");
    ui_.expect_message(line(1, 2, "0460.0000"));
    find_dupl_all();
}

// A dupl.txt the user made read-only keeps its report, also for a user whom
// permissions do not bind; a pipe in its place holds nothing up. The pairs
// are shown all the same.
TEST_F(Duplicates, AReadOnlyReportOrAPipeIsLeftAsItIs) {
    const QString path = program_path(QStringLiteral("dupl.txt"));
    put(1, "0460.0000");
    put(2, "0460.0000");

    write_program_file(QStringLiteral("dupl.txt"), "kept report\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    ui_.expect_message(line(1, 2, "0460.0000"));
    find_dupl_all();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(report(), QByteArray("kept report\r\n"));

    ASSERT_TRUE(QFile::remove(path));
    // The FIFO has no reader, so a blocking open for writing would wait here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    ui_.expect_message(line(1, 2, "0460.0000"));
    find_dupl_bank();
    EXPECT_TRUE(ui_.script_done());
    // The path must still be a FIFO, not replaced by a regular file.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace kyv
