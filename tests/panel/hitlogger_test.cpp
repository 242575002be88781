/*
 * Exercises HitLogger, which turns panel readings into comma-separated hit lines and scanner
 * commands. Each test fills a PanelValues as a poll would, runs log_hits through tick() with the
 * Options under test, and reads back what the Output callbacks received: the line texts and the
 * ordered mix of sent commands and lines. The logger keeps state between ticks, such as the last
 * logged frequency and per-bank lists of seen hits, so tests tick repeatedly and change values in
 * between. A second group drives auto_resume_tick with explicit times to check the open-squelch
 * count, and the free helpers log_stamp and bank_of_channel are checked directly.
 */
#include "panel/hitlogger.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <functional>
#include <vector>

#include "memory/tables.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

// Captures every Output call in order: events_ interleaves sends and lines so tests can check
// which came first, while lines_ keeps the line texts.
class HitLog : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        out_.send = [this](const QString& c) { events_ << QStringLiteral("send ") + c; };
        out_.add_line = [this](const QString& l) {
            events_ << QStringLiteral("line");
            lines_ << l;
        };
        // The clock is frozen so expected lines can spell out the time field 10:15:30.
        out_.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)); };
    }
    // The scanner stopped on a conventional frequency with the squelch open.
    void stop_on(const char* freq, const char* channel = "301 ", i16 bank = 4) {
        // trunk_display and id_valid at 0 select the conventional path; row 2 of the LCD text
        // carries the FM that the expected lines show in their mode field.
        v_.busy_lamp = true;
        v_.lcd.trunk_display = 0;
        v_.lcd.id_valid = 0;
        v_.lcd.display_freq = QLatin1String(freq);
        v_.lcd.display_channel = QLatin1String(channel);
        v_.lcd.display_bank = bank;
        v_.lcd.text[2] = QStringLiteral(" 155.0125 FM    ");
    }
    void tick() { log_.log_hits(v_, o_, out_); }
    QString date() const {
        // Built like log_stamp's date: the system's short format with commas removed, since a
        // comma would split the field.
        return QLocale::system().toString(QDate(2026, 12, 13), QLocale::ShortFormat).remove(u',');
    }

    HitLogger log_;
    HitLogger::Options o_;
    HitLogger::Output out_;
    PanelValues v_;
    QStringList lines_;
    QStringList events_;
};

// Ten fields: kind, bank, channel, frequency, ID, CTCSS, DCS, time, mode and date, hence nine
// commas.
TEST_F(HitLog, FrequencyLineAndItsSeparators) {
    v_.mode_class = 1;
    stop_on(" 155.0125");
    tick();
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_EQ(lines_[0],
              QStringLiteral("SCAN , 4 , 301  ,  155.0125 ,  ,  ,  , 10:15:30 , FM ,") + date());
    EXPECT_EQ(lines_[0].count(u','), 9);
    EXPECT_EQ(v_.lcd.display_bank, 4);  // 301 is in bank 4
}

// Without only_new, a hit is compared only with the last logged frequency: the lamp going off and
// on again on the same frequency adds nothing, but returning to 155.0125 after 460.1250 logs it
// again.
TEST_F(HitLog, OneLinePerStop) {
    v_.mode_class = 1;
    stop_on(" 155.0125");
    tick();
    v_.busy_lamp = false;
    tick();
    v_.busy_lamp = true;
    tick();
    EXPECT_EQ(lines_.size(), 1);  // the same frequency again: no line
    stop_on(" 460.1250");
    tick();
    stop_on(" 155.0125");
    tick();
    EXPECT_EQ(lines_.size(), 3);
}

// With only_new, each bank keeps its own list of seen frequencies: the repeat in bank 2 is
// dropped, yet the same frequency in bank 5 is new. Mode class 3 gives the kind SRC and an empty
// channel.
TEST_F(HitLog, OnlyNewFrequenciesPerBank) {
    o_.only_new = true;
    v_.mode_class = 3;  // search: the bank is the decoded one
    stop_on(" 155.0125", "", 2);
    tick();
    stop_on(" 460.1250", "", 2);
    tick();
    stop_on(" 155.0125", "", 2);
    tick();
    EXPECT_EQ(lines_.size(), 2);
    stop_on(" 155.0125", "", 5);  // another bank
    tick();
    EXPECT_EQ(lines_.size(), 3);
    EXPECT_TRUE(lines_[0].startsWith(QLatin1String("SRC , 2 ,  ,  155.0125")));
}

// clear_lists empties the seen lists, but the unchanged stop still matches the last logged
// frequency, so no second line appears.
TEST_F(HitLog, ClearingTheListsKeepsTheLastFrequency) {
    o_.only_new = true;
    v_.mode_class = 1;
    stop_on(" 155.0125");
    tick();
    log_.clear_lists();
    tick();
    EXPECT_EQ(lines_.size(), 1);
}

// With only_new set, a hit in bank 12 still gives a line rather than being dropped.
TEST_F(HitLog, ABankOutsideTheListsIsLogged) {
    o_.only_new = true;
    v_.mode_class = 3;
    stop_on(" 155.0125", "", 12);
    tick();
    EXPECT_EQ(lines_.size(), 1);
}

// For search hits, KEY06 and KEY00 are sent before the line is written; trunk ID hits write the
// line first.
TEST_F(HitLog, SearchHitLocksOutAndResumesBeforeTheLine) {
    o_.lockout_search = o_.resume_search = true;
    v_.mode_class = 3;
    stop_on(" 155.0125", "", 2);
    tick();
    EXPECT_EQ(events_, (QStringList{QStringLiteral("send KEY06"), QStringLiteral("send KEY00"),
                                    QStringLiteral("line")}));
}

// Mode class 2 with a valid ID gives no frequency line.
TEST_F(HitLog, ConventionalHitOnATrunkIdWritesNoFrequencyLine) {
    v_.mode_class = 2;
    stop_on(" 155.0125");
    v_.lcd.id_valid = 1;
    tick();
    EXPECT_TRUE(lines_.isEmpty());
}

// ---- trunk IDs

class TrunkHitLog : public HitLog {
  protected:
    // A trunk hit: trunk_bank, not display_bank, is what the ID line shows as its bank.
    void receive(const char* id, i16 trunk_bank = 2, const char* mode = "10") {
        v_.busy_lamp = true;
        v_.lcd.trunk_display = 1;
        v_.lcd.id_valid = 1;
        v_.lcd.trunk_id_text = QLatin1String(id);
        v_.lcd.display_freq = QStringLiteral(" 851.0125");
        v_.lcd.display_bank = 2;
        v_.trunk_bank = trunk_bank;
        v_.mode_number = QLatin1String(mode);
    }
};

// lockout_id and resume_id send KEY06 and KEY00 after the line; another tick on the same stop logs
// nothing until scanner_moved marks the stop as over.
TEST_F(TrunkHitLog, IdLineThenLockoutAndResume) {
    o_.lockout_id = o_.resume_id = true;
    receive(" 12345");
    tick();
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_EQ(lines_[0],
              QStringLiteral("ID , 2 ,  ,  851.0125 , 12345 ,  ,  , 10:15:30 , ,") + date());
    EXPECT_EQ(events_, (QStringList{QStringLiteral("line"), QStringLiteral("send KEY06"),
                                    QStringLiteral("send KEY00")}));
    tick();
    EXPECT_EQ(lines_.size(), 1);  // once per stop
    log_.scanner_moved(v_);
    tick();
    EXPECT_EQ(lines_.size(), 2);  // after the scanner moved on, again
}

// Seen IDs are compared as whole entries, so 123 is not found inside 1234.
TEST_F(TrunkHitLog, OnlyNewIdsAreWholeEntries) {
    o_.only_new = true;
    receive("1234");
    tick();
    receive("123");
    tick();
    EXPECT_EQ(lines_.size(), 2);  // 123 is not 1234
    receive("1234");
    tick();
    EXPECT_EQ(lines_.size(), 2);
}

// The trimmed ID is padded to five digits; the table row holding " 00123 " matches it, and its
// second column becomes the tag. In mode 12 no lookup is made, so the tag stays empty.
TEST_F(TrunkHitLog, MotorolaIdsArePaddedAndTagged) {
    State& s = state();
    s.trunk_type[1] = QStringLiteral("1");
    s.trunk_id_table[1][13][0] = QStringLiteral(" 00123 ");
    s.trunk_id_table[1][13][1] = QStringLiteral("DISPATCH");
    receive("  123 ");
    tick();
    EXPECT_EQ(v_.lcd.trunk_id_text, QStringLiteral("00123"));
    EXPECT_EQ(v_.id_tag_text, QStringLiteral("DISPATCH"));
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_TRUE(lines_[0].contains(QLatin1String(" , 00123 , ")));
    // No lookup outside the ID search modes, nor on the x96 family.
    v_.id_tag_text.clear();
    receive("  123 ", 2, "12");
    tick();
    EXPECT_EQ(v_.id_tag_text, QString());
}

// On a BC296D in mode 12, id_location_text fills the channel field, and the words NEW ID on row 3
// or P25 on row 2 set the line's kind.
TEST_F(TrunkHitLog, KindsAndTheLocationInIdScanModes) {
    state().model = ScannerModel::BC296D;
    receive("012345", 3, "12");
    v_.lcd.id_location_text = QStringLiteral("A- ");
    v_.lcd.text[3] = QStringLiteral("NEW ID          ");
    tick();
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_TRUE(lines_[0].startsWith(QLatin1String("ID-NEW , 3 , A-  ,")))
        << lines_[0].toStdString();
    v_.lcd.text[2] = QStringLiteral("          P25   ");
    receive("054321", 3, "12");
    tick();
    EXPECT_TRUE(lines_[1].startsWith(QLatin1String("P25 , 3 ,"))) << lines_[1].toStdString();
}

// ---- tones

TEST_F(HitLog, SubtoneLineOncePerStop) {
    // last_logged_freq is preset so only the tone gives a line. Two ticks with tone state 1 give
    // one SUB line with the tone in the CTCSS field; switching to state 2 gives a DCS line on the
    // same stop, with the code in the DCS field.
    stop_on(" 155.0125", "0301");
    v_.lcd.tone_state = 1;
    v_.lcd.tone_text = QStringLiteral("100.0");
    log_.last_logged_freq = v_.lcd.display_freq;  // the frequency was logged already
    tick();
    tick();
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_EQ(
        lines_[0],
        QStringLiteral("SUB , 4 , 0301 ,  155.0125 ,   , 100.0 ,   , 10:15:30, FM ,") + date());
    v_.lcd.tone_state = 2;
    v_.lcd.tone_text = QStringLiteral("023");
    tick();
    ASSERT_EQ(lines_.size(), 2);
    EXPECT_TRUE(lines_[1].startsWith(QLatin1String("DCS , 4 , 0301 ,  155.0125 ,   ,   , 023 , ")));
}

// Tone state 3 writes no tone line: the frequency line takes the tone text, trimmed from " 67.0"
// to 67.0, in its CTCSS field.
TEST_F(HitLog, SubtoneSearchFillsTheCtcssField) {
    v_.mode_class = 1;
    stop_on(" 155.0125");
    v_.lcd.tone_state = 3;
    v_.lcd.tone_text = QStringLiteral(" 67.0");
    tick();
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_TRUE(lines_[0].contains(QLatin1String(" ,  , 67.0 ,  , "))) << lines_[0].toStdString();
}

// ---- automatic resume

// "Auto Resume after:" resumes a scanner that has stayed on one
// transmission longer than the chosen time: the squelch counts from the
// first tick that finds it open, and a tick that finds it shut ends the
// count. A scanner that scans (its squelch shut) is never resumed.
TEST_F(HitLog, AutoResumeCountsOnlyWhileTheSquelchStaysOpen) {
    // Worked cases: with 5 s chosen and the lamp lit from 0, the resume comes at the 5.0 or 5.1
    // tick; in "open again" the lamp goes out at 0.6, so the count restarts at 0.9 and ends after
    // 1 s, near 1.95; "short stops" are open only 0.5 s of every 0.8 s, so they never reach 1 s.
    struct Case {
        const char* what;
        const char* mode;
        int seconds;
        std::function<bool(double)> lit;  // the lamp, seconds after the start
        // Seconds after the start, each within a tick (ticks 0.1 s apart).
        std::vector<double> resumes;
    } cases[] = {
        {"one transmission", "00", 5, [](double t) { return t < 5.5; }, {5.05}},
        {"limit search", "02", 2, [](double t) { return t < 2.3; }, {2.05}},
        {"scanning", "00", 1, [](double) { return false; }, {}},
        {"short stops", "00", 1, [](double t) { return std::fmod(t, 0.8) < 0.5; }, {}},
        {"open again", "00", 1, [](double t) { return t < 0.6 || (t >= 0.9 && t < 2.5); }, {1.95}},
        {"manual", "01", 1, [](double) { return true; }, {}},
        {"trunk scan", "12", 1, [](double) { return true; }, {}},
        {"menu", "Menu", 1, [](double) { return true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh logger for each case, so no count carries over from the previous case.
        HitLogger log;
        o_.auto_resume = true;
        log.auto_resume_seconds = static_cast<i16>(c.seconds);
        v_.mode_number = QLatin1String(c.mode);
        std::vector<double> resumes;
        double at = 0;
        // Records the tick time of each send; any command other than KEY00 fails the case.
        out_.send = [&](const QString& command) {
            EXPECT_EQ(command, QStringLiteral("KEY00"));
            resumes.push_back(at);
        };
        // 61 ticks, from 0.0 to 6.0 s.
        for (int i = 0; i <= 60; ++i) {
            at = i / 10.0;
            v_.busy_lamp = c.lit(at);
            log.auto_resume_tick(v_, o_, 37000.0 + at, out_);
        }
        ASSERT_EQ(resumes.size(), c.resumes.size());
        // A tolerance of 0.051 lets the resume fall on either tick next to the expected value.
        for (size_t k = 0; k < resumes.size(); ++k) EXPECT_NEAR(resumes[k], c.resumes[k], 0.051);
    }

    // Unticked: the count runs, nothing is sent.
    HitLogger log;
    o_.auto_resume = false;
    v_.mode_number = QStringLiteral("00");
    v_.busy_lamp = true;
    out_.send = [](const QString&) { ADD_FAILURE() << "sent"; };
    for (int i = 0; i <= 80; ++i) log.auto_resume_tick(v_, o_, 37000.0 + i / 10.0, out_);
    // 81 ticks from 0.0 to 8.0 s, so the count stands at 8 s even though nothing was sent.
    EXPECT_NEAR(log.open_seconds.value_or(0), 8.0, 1e-6);
}

// The open squelch is counted for at most 99 seconds, then from that tick
// again: after 150 s open in a trunk mode, scan mode resumes 60 s after the
// count restarted, not at once.
TEST_F(HitLog, AutoResumeCountsAtMost99SecondsAtATime) {
    o_.auto_resume = true;
    log_.auto_resume_seconds = 60;
    v_.busy_lamp = true;
    v_.mode_number = QStringLiteral("12");
    double now = 0;
    std::vector<double> resumes;
    out_.send = [&](const QString& c) {
        EXPECT_EQ(c, QStringLiteral("KEY00"));
        resumes.push_back(now);
    };
    double peak = 0;
    int i = 0;
    // i is shared between calls, so a second call continues from the first tick the previous call
    // did not run.
    const auto tick_until = [&](double end) {
        for (now = 1000.0 + i / 10.0; now < end; now = 1000.0 + ++i / 10.0) {
            log_.auto_resume_tick(v_, o_, now, out_);
            peak = std::max(peak, log_.open_seconds.value_or(0));
        }
    };
    tick_until(1150.0);
    EXPECT_TRUE(resumes.empty());  // no resume in a trunk mode
    // The first tick past 99 s still reports its full 99.1 and becomes the new start, so at 1149.9
    // the count is 1149.9 − 1099.1 = 50.8.
    EXPECT_NEAR(peak, 99.1, 1e-6);
    EXPECT_NEAR(log_.open_seconds.value_or(0), 1149.9 - 1099.1, 1e-6);
    v_.mode_number = QStringLiteral("00");
    tick_until(1170.0);
    ASSERT_EQ(resumes.size(), 1u);
    // 1099.1 + 60 = 1159.1; the tolerance admits the 1159.1 or 1159.2 tick.
    EXPECT_NEAR(resumes[0], 1159.15, 0.051);  // 60 s after the restart, within a tick
}

// The time is zero-padded to two digits per part; the date must hold no comma, since commas
// separate the fields of a log line.
TEST(LogStamp, TimeAndShortDateWithoutCommas) {
    const LogStamp s = log_stamp(QDateTime(QDate(2026, 1, 2), QTime(7, 5, 9)));
    EXPECT_EQ(s.time, QStringLiteral("07:05:09"));
    EXPECT_FALSE(s.date.isEmpty());
    EXPECT_FALSE(s.date.contains(u','));
}

// The expectations fit banks of a hundred channels each: 1–100 is bank 1, 101 is bank 2, 215 is
// bank 3, 1000 is bank 10, and an empty channel counts as bank 1.
TEST(LogBanks, BankOfAChannel) {
    EXPECT_EQ(bank_of_channel(QStringLiteral("215")), 3);
    EXPECT_EQ(bank_of_channel(QStringLiteral("1000")), 10);
    EXPECT_EQ(bank_of_channel(QString()), 1);
    EXPECT_EQ(bank_of_channel(QStringLiteral("100")), 1);
    EXPECT_EQ(bank_of_channel(QStringLiteral("101")), 2);
}

}  // namespace
}  // namespace kyv::panel
