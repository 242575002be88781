// The hit history, its CSV file and the running log, on the panel engine.
#include "panel/history.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <QFile>
#include <csignal>

#include "memory/tables.h"
#include "panel/engine.h"
#include "platform/timer.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "widgets/controls.h"

namespace kyv::panel {
namespace {

// Each test gets a fresh engine whose wall clock is fixed, so every logged line carries 10:15:30
// and 13-12-2026 and can be compared with line(n); the history is built on that engine.
class HistoryTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        engine_ = std::make_unique<PanelEngine>();
        engine_->wall_clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)); };
        history_ = std::make_unique<HitHistory>(*engine_);
    }
    void TearDown() override {
        // The history is released before the engine because it was constructed from a reference to
        // it.
        history_.reset();
        engine_.reset();
        AppTest::TearDown();
    }
    // A hit on `freq` as the logger sees it at its tick.
    void hit(const QString& freq) {
        PanelValues& v = engine_->values();
        v.busy_lamp = true;
        v.mode_class = 1;
        v.lcd.display_freq = freq;
        v.lcd.display_channel = QStringLiteral("301 ");
        // Timer8 is the logger's tick; it reads the values set above, so between hits a test only
        // needs to change the frequency.
        engine_->Timer8->fire();
    }
    // A logged line with n in the channel field: split at its commas it gives ten fields, indices
    // 0 to 9, e.g. field 2 is " n " and field 9 is "13-12-2026".
    static QString line(int n) {
        return QStringLiteral("SCAN , 4 , %1 ,  155.0125 ,  ,  ,  , 10:15:30 , FM ,13-12-2026")
            .arg(n);
    }
    // An unopenable or missing file reads as an empty array, so "nothing written" compares equal
    // to an empty result.
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::FakePortFactory factory_;
    std::unique_ptr<PanelEngine> engine_;
    std::unique_ptr<HitHistory> history_;
};

TEST_F(HistoryTest, TheNewestHundredLinesSplitAtTheirCommas) {
    for (int n = 1; n <= 101; ++n) history_->add_log_line(line(n));
    EXPECT_EQ(history_->cell(1, 2), QStringLiteral(" 101 "));  // blanks kept
    EXPECT_EQ(history_->cell(100, 2), QStringLiteral(" 2 "));  // line 1 went
    EXPECT_EQ(history_->cell(1, 9), QStringLiteral("13-12-2026"));
    EXPECT_EQ(history_->cell(1, 0), QStringLiteral("SCAN "));

    // A tag with commas: the first ten fields stay; a short line leaves the
    // rest of its row empty.
    history_->add_log_line(QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l"));
    EXPECT_EQ(history_->cell(1, 9), QStringLiteral("j"));
    history_->add_log_line(QStringLiteral("x,y"));
    EXPECT_EQ(history_->cell(1, 1), QStringLiteral("y"));
    EXPECT_EQ(history_->cell(1, 2), QString());
    EXPECT_EQ(history_->cell(2, 9), QStringLiteral("j"));
}

TEST_F(HistoryTest, SavedCsvHasTheHeaderAndExactlyAHundredLines) {
    for (int n = 1; n <= 3; ++n) history_->add_log_line(line(n));
    // The scripted dialog answers with a path without extension, and the save appends ".csv".
    ui_.expect_file(temp_path(QStringLiteral("hits")));  // ".csv" is added
    history_->save_history_csv();
    ASSERT_EQ(ui_.prompts.size(), 1u);
    EXPECT_EQ(ui_.prompts[0].file.filter, QStringLiteral("CSV Files|*.csv"));

    QByteArray expected = "KYV250,logdata,Quorvin,Veldoria\r\n";
    // Every field is followed by a comma, so a full row ends in "," and an empty row is ten
    // commas; rows go newest first, padded to 100.
    for (int n = 3; n >= 1; --n) expected += line(n).toLatin1() + ",\r\n";
    for (int r = 4; r <= 100; ++r) expected += ",,,,,,,,,,\r\n";
    EXPECT_EQ(read(temp_path(QStringLiteral("hits.csv"))), expected);

    // Cancelled: nothing written.
    ui_.expect_file(std::nullopt);
    history_->save_history_csv();
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(HistoryTest, AFailedSaveNamesTheFileAndKeepsTheHistory) {
    history_->add_log_line(line(1));
    // The directory does not exist, so opening the file fails and the message names the chosen
    // path.
    const QString path = temp_path(QStringLiteral("missing/hits.csv"));
    ui_.expect_file(path).expect_message(
        QStringLiteral("Saving the history failed, file name was: ") + path);
    history_->save_history_csv();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(history_->cell(1, 2), QStringLiteral(" 1 "));
}

TEST_F(HistoryTest, ClearEmptiesTheRowsAndTheListsButNotTheLastFrequency) {
    engine_->set_option(&PanelSettings::only_new, true);
    hit(QStringLiteral(" 155.0125"));
    hit(QStringLiteral(" 156.0000"));
    // Row 2 holds the first hit, 155.0125, because the second hit took row 1.
    ASSERT_EQ(history_->cell(2, 3), QStringLiteral("  155.0125 "));
    history_->clear_history();
    for (int c = 0; c < kHistoryFields; ++c) EXPECT_EQ(history_->cell(1, c), QString()) << c;
    // The frequency logged last is not logged again at once; the one before
    // is, the lists being empty.
    hit(QStringLiteral(" 156.0000"));
    EXPECT_EQ(history_->cell(1, 3), QString());
    hit(QStringLiteral(" 155.0125"));
    EXPECT_EQ(history_->cell(1, 3), QStringLiteral("  155.0125 "));
}

TEST_F(HistoryTest, TheRunningLogGetsExactlyTheLoggedLines) {
    const QString path = temp_path(QStringLiteral("log.csv"));
    // Rows after these hits: 153 in 1, 152 in 2, 151 in 3, 150 in 4; only 151 and 152 were logged
    // while the box was ticked, and the repeated 151 added no row.
    engine_->settings().log_filename = path;
    hit(QStringLiteral(" 150.0000"));  // before the box is ticked
    engine_->set_running_log(true);
    hit(QStringLiteral(" 151.0000"));
    hit(QStringLiteral(" 151.0000"));  // the same stop: no line
    hit(QStringLiteral(" 152.0000"));
    engine_->set_running_log(false);
    hit(QStringLiteral(" 153.0000"));

    QByteArray expected = "KYV250,Quorvin, Veldoria\r\n";
    for (int row : {3, 2}) {
        QString logged;
        // The file line is the row's ten cells joined by commas, without the trailing comma of the
        // saved CSV.
        for (int c = 0; c < kHistoryFields; ++c) logged += (c ? "," : "") + history_->cell(row, c);
        expected += logged.toLatin1() + "\r\n";
    }
    EXPECT_EQ(read(path), expected);
    EXPECT_EQ(history_->cell(4, 3), QStringLiteral("  150.0000 "));
    EXPECT_EQ(history_->cell(1, 3), QStringLiteral("  153.0000 "));

    // Ticked again: the file goes on, without a second header.
    engine_->set_running_log(true);
    hit(QStringLiteral(" 154.0000"));
    EXPECT_TRUE(read(path).startsWith(expected));
    EXPECT_EQ(read(path).count("KYV250,Quorvin"), 1);
}

TEST_F(HistoryTest, ALogNameThatIsNoRegularFileOrReadOnlyIsRefusedWithoutWaiting) {
    // A pipe nobody reads would hold the panel in its open for ever.
    const QString fifo = temp_path(QStringLiteral("pipe.csv"));
    // Opening a pipe for writing blocks until a reader appears, so the refusal must come before
    // any open.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A log the user made read-only stays as it is, also for root.
    const QString kept = temp_path(QStringLiteral("kept.csv"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("KYV250,Quorvin, Veldoria\r\n");
    }
    // Root may write a file despite its permission bits, so only a check of those bits keeps this
    // file as it is.
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // A pipe, the temp directory itself (an empty name), and a read-only file: each is refused
    // with a message and the log stays off.
    for (const QString& path : {fifo, temp_path(QString()), kept}) {
        SCOPED_TRACE(path.toStdString());
        engine_->settings().log_filename = path;
        ui_.expect_message(QStringLiteral("Opening the log file failed, file name was: ") + path);
        engine_->set_running_log(true);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_FALSE(engine_->running_log_on());
    }
    hit(QStringLiteral(" 151.0000"));
    EXPECT_EQ(history_->cell(1, 3), QStringLiteral("  151.0000 "));
    EXPECT_EQ(read(kept), QByteArray("KYV250,Quorvin, Veldoria\r\n"));
}

// Writes beyond `limit` bytes fail as on a full disk while it lives.
class FileSizeLimit {
  public:
    // Writes past RLIMIT_FSIZE fail; SIGXFSZ, which would otherwise end the process, is ignored so
    // the write just reports failure. The destructor restores the old limit and handler.
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(HistoryTest, AFailedLogWriteIsReportedAndTheHistoryKeepsEveryLine) {
    const QString path = temp_path(QStringLiteral("log.csv"));
    engine_->settings().log_filename = path;
    engine_->set_running_log(true);
    hit(QStringLiteral(" 151.0000"));
    const QByteArray written = read(path);
    {
        // The limit equals the file's current size, so any further append fails.
        const FileSizeLimit full(static_cast<rlim_t>(written.size()));
        ui_.expect_message(QStringLiteral("Writing the log file failed, file name was: ") + path);
        hit(QStringLiteral(" 152.0000"));
        hit(QStringLiteral(" 153.0000"));  // the log is off now: no second message
    }
    EXPECT_TRUE(ui_.script_done());
    EXPECT_FALSE(engine_->running_log_on());
    // The failed writes left the file as it was, while the history kept all three hits.
    EXPECT_EQ(read(path), written);
    EXPECT_EQ(history_->cell(1, 3), QStringLiteral("  153.0000 "));
    EXPECT_EQ(history_->cell(2, 3), QStringLiteral("  152.0000 "));
    EXPECT_EQ(history_->cell(3, 3), QStringLiteral("  151.0000 "));
}

}  // namespace
}  // namespace kyv::panel
