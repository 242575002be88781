// The audio recorder on the panel engine, the fake port and the fake sound
// input, tick by tick on the test clock.
#include "panel/recorder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>
#include <utility>

#include "memory/tables.h"
#include "panel/engine.h"
#include "platform/timer.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/wave_check.h"
#include "widgets/controls.h"

namespace kyv::panel {
namespace {

using test::FakePortFactory;

const QDateTime kBase(QDate(2026, 12, 13), QTime(10, 15, 30));

class RecorderTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        cfg().port = 1;
        cfg().baud = 19200;
        cfg().delay1 = 100;
        QDir(dir_.path()).mkpath(QStringLiteral("audio"));
    }
    void TearDown() override {
        close();
        AppTest::TearDown();
    }
    QString audio_dir() const { return dir_.path() + QStringLiteral("/audio"); }

    // Opens the panel's engine with a recorder as the window does. Polling
    // is held afterwards: the fake port stays silent, and the tests set the
    // lamp and the display themselves.
    void open() {
        engine_ = std::make_unique<PanelEngine>();
        t0_ = clock_.now();
        engine_->wall_clock = [this] {
            return kBase.addMSecs(std::llround((clock_.now() - t0_) * 1000));
        };
        recorder_ = std::make_unique<Recorder>(*engine_, make_sound_input());
        engine_->begin_load(28800, 16200);
        engine_->settings().audiopath = audio_dir();
        recorder_->load_settings();
        ASSERT_TRUE(engine_->open_and_identify());
        recorder_->open_device();
        engine_->start_polling();
        engine_->pause_polling();
        t0_ = clock_.now();  // the wall clock reads 10:15:30 from here
    }
    void close() {
        if (engine_ && !engine_->closing()) engine_->query_unload({}, 28800, 16200);
        recorder_.reset();
        engine_.reset();
    }
    // The lamp and the frequency the trigger reads; one trigger tick at once.
    void squelch(bool open, const char* freq = " 154.4300") {
        PanelValues& v = engine_->values();
        v.busy_lamp = open;
        v.lcd.display_freq = QLatin1String(freq);
        engine_->Timer9->fire();
    }
    void run(double seconds) { clock_.wait_with_events(seconds); }
    QStringList files() const {
        return QDir(audio_dir()).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    }
    // The name a recording gets for its start and end, seconds after t0.
    QString name_for(const char* freq, const char* id, double start, double end) const {
        const auto at = [](double s) {
            return general_date_text(kBase.addMSecs(std::llround(s * 1000)));
        };
        return recording_name(QLatin1String(freq), QLatin1String(id), at(start), at(end)) +
               QStringLiteral(".wav");
    }
    // Opens, arms and records 0.5 s with the folder missing; the lamp is
    // dark at the end, so the save fails at the end of the delay. The
    // missing folder is returned.
    QString record_half_a_second_into_a_missing_folder() {
        open();
        const QString missing = dir_.path() + QStringLiteral("/missing");
        engine_->settings().audiopath = missing;
        recorder_->start();
        squelch(true);
        run(0.5);
        squelch(false);
        return missing;
    }
    test::WaveFields wave(const QString& name) const {
        return test::read_wave_file(audio_dir() + u'/' + name);
    }

    FakePortFactory factory_;
    std::unique_ptr<PanelEngine> engine_;
    std::unique_ptr<Recorder> recorder_;
    double t0_ = 0;
};

TEST(RecordingName, RuleAndFolder) {
    EXPECT_EQ(recording_name(QStringLiteral("154.4300"), {}, QStringLiteral("13-12-2026 10:15:30"),
                             QStringLiteral("13-12-2026 10:16:02")),
              QStringLiteral("audio_154.4300_13-12-2026_10-15-30_to_13-12-2026_10-16-02"));
    EXPECT_EQ(recording_name(QStringLiteral("154.4300"), QStringLiteral("1234"),
                             QStringLiteral("12/13/2026 10:15:30"),
                             QStringLiteral("12/13/2026 10:16:02")),
              QStringLiteral("audio_154.4300_1234_12-13-2026_10-15-30_to_12-13-2026_10-16-02"));
    // A "/" from the display never makes a folder.
    EXPECT_EQ(recording_name(QStringLiteral("1/2"), QStringLiteral("../x"), QStringLiteral("a"),
                             QStringLiteral("b")),
              QStringLiteral("audio_1-2_..-x_a_to_b"));
    EXPECT_EQ(recording_path(QStringLiteral("/rec"), QStringLiteral("n")),
              QStringLiteral("/rec/n.wav"));
    EXPECT_EQ(recording_path(QStringLiteral("/rec/"), QStringLiteral("n")),
              QStringLiteral("/rec/n.wav"));
}

TEST_F(RecorderTest, SquelchOpenRecordsUntilThePostBusyDelayForLowAndMedium) {
    struct Case {
        int quality;
        WaveFormat format;
        quint32 samples;  // 1.0 s lit and the 0.2 s delay
    };
    open();
    recorder_->set_delay(200);
    recorder_->start();
    for (const Case& c : {Case{0, {1, 6000, 8}, 7200}, Case{1, {1, 11025, 16}, 13230}}) {
        SCOPED_TRACE(c.quality);
        for (const QString& f : files()) QFile::remove(audio_dir() + u'/' + f);
        recorder_->set_quality(c.quality);
        const double start = clock_.now() - t0_;
        squelch(true);
        EXPECT_EQ(recorder_->indicator(), QStringLiteral("Recording"));
        run(1.0);
        squelch(false);
        const double dark = clock_.now() - t0_;
        run(0.19);
        EXPECT_EQ(recorder_->indicator(), QStringLiteral("Recording"));
        EXPECT_TRUE(files().isEmpty());
        run(0.02);
        EXPECT_EQ(recorder_->indicator(), QString());
        ASSERT_EQ(files(), QStringList{name_for(" 154.4300", "", start, dark + 0.2)});
        const test::WaveFields w = wave(files()[0]);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.format_tag, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sample_rate, static_cast<quint32>(c.format.sample_rate));
        EXPECT_EQ(w.bits, c.format.bits);
        EXPECT_EQ(w.block_align, c.format.block_align());
        EXPECT_EQ(w.byte_rate, static_cast<quint32>(c.format.bytes_per_second()));
        EXPECT_EQ(w.data_size, c.samples * c.format.block_align());
        EXPECT_EQ(w.riff_size, 36 + w.data_size + w.data_size % 2);
        EXPECT_EQ(w.data, test::fake_samples(c.format, 0, c.samples));
        // Dark and idle: the stop timer goes on firing, nothing more is saved.
        run(1.0);
        EXPECT_EQ(files().size(), 1);
    }
    EXPECT_TRUE(ui_.prompts.empty());
}

// Unarmed, the trigger has nothing to watch and idles; Start wakes it, and
// a lamp already lit starts the recording at its next 25 ms tick.
TEST_F(RecorderTest, TheTriggerIdlesUntilStartAndKeepsItsBeat) {
    open();
    const double polling_start = clock_.now();
    run(0.1);
    EXPECT_TRUE(engine_->Timer9->enabled() && engine_->Timer9->idle());
    engine_->values().busy_lamp = true;
    run(0.013);
    EXPECT_TRUE(recorder_->indicator().isEmpty());
    recorder_->start();
    EXPECT_FALSE(engine_->Timer9->idle());
    EXPECT_EQ(engine_->Timer9->remaining(), 12);
    run(0.011);
    EXPECT_TRUE(recorder_->indicator().isEmpty());
    run(0.001);
    EXPECT_EQ(recorder_->indicator(), QLatin1String(kRecordingText));
    EXPECT_NEAR(clock_.now() - polling_start, 0.125, 1e-9);
    recorder_->stop();
}

TEST_F(RecorderTest, AQualityChosenDuringARecordingKeepsItAndTakesEffectAtTheNextStart) {
    open();
    recorder_->start();
    squelch(true);
    run(0.5);
    recorder_->set_quality(1);
    run(0.5);
    squelch(false);
    run(0.2);
    ASSERT_EQ(files().size(), 1);
    const test::WaveFields first = wave(files()[0]);
    EXPECT_EQ(first.bits, 8);
    EXPECT_EQ(first.data_size, 6000u * 11 / 10);  // 1.0 s lit and the 0.1 s delay

    for (const QString& f : files()) QFile::remove(audio_dir() + u'/' + f);
    squelch(true);
    run(0.5);
    squelch(false);
    run(0.2);
    ASSERT_EQ(files().size(), 1);
    EXPECT_EQ(wave(files()[0]).bits, 16);
}

TEST_F(RecorderTest, TheTimesAndTheTrunkIdNameTheFile) {
    open();
    recorder_->start();  // the delay of 100 ms from a missing audio.ini
    PanelValues& v = engine_->values();
    v.lcd.trunk_display = 1;
    v.lcd.trunk_id_text = QStringLiteral("  1234");
    squelch(true);
    run(31.9);
    squelch(false);
    run(0.2);
    ASSERT_EQ(files().size(), 1);
    const QString name = files()[0];
    EXPECT_EQ(name, name_for(" 154.4300", "1234", 0, 32.0));
    EXPECT_TRUE(name.contains(QLatin1String("_1234_"))) << name.toStdString();
    EXPECT_TRUE(name.contains(QLatin1String("_10-15-30_to_"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QLatin1String("_10-16-02.wav"))) << name.toStdString();
    EXPECT_FALSE(name.contains(u' '));
}

TEST_F(RecorderTest, ABreakShorterThanTheDelayStaysInOneFileNamedAfterTheLastFrequency) {
    open();
    recorder_->set_delay(200);
    recorder_->start();
    squelch(true, " 154.4300");
    run(0.5);
    squelch(false, " 154.4300");
    run(0.1);
    squelch(true, " 155.0000");
    run(0.5);
    squelch(false, " 155.0000");
    run(0.3);
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(files()[0].startsWith(QLatin1String("audio__155.0000_")));
    EXPECT_EQ(wave(files()[0]).data_size, 6000u * 13 / 10);  // 1.3 s
}

TEST_F(RecorderTest, StopSavesARunningRecordingOnceAndNothingWhenIdle) {
    open();
    recorder_->start();
    recorder_->stop();  // idle: only disarms
    EXPECT_FALSE(recorder_->armed());
    squelch(true);
    run(0.5);
    EXPECT_EQ(recorder_->indicator(), QString());
    EXPECT_TRUE(files().isEmpty());

    recorder_->start();
    EXPECT_TRUE(recorder_->armed());
    run(0.5);  // the lamp is lit: the next tick starts
    EXPECT_EQ(recorder_->indicator(), QStringLiteral("Recording"));
    recorder_->stop();
    EXPECT_EQ(recorder_->indicator(), QString());
    ASSERT_EQ(files().size(), 1);
    EXPECT_NEAR(wave(files()[0]).data_size, 3000, 150);
    run(2.0);  // lamp still lit, disarmed
    recorder_->stop();
    EXPECT_EQ(files().size(), 1);
    EXPECT_FALSE(sound_.state->recording);
}

TEST_F(RecorderTest, ClosingThePanelSavesARunningRecordingAndClosesTheDevice) {
    open();
    recorder_->start();
    squelch(true);
    run(0.4);
    engine_->query_unload({}, 28800, 16200);
    ASSERT_EQ(files().size(), 1);
    EXPECT_EQ(wave(files()[0]).data_size, 2400u);
    EXPECT_FALSE(sound_.state->recording);
    EXPECT_EQ(sound_.state->opens, sound_.state->closes);
    EXPECT_FALSE(recorder_->capture().device_open());
    EXPECT_EQ(read_program_file(QStringLiteral("audio.ini")),
              "KYV-VFO ini data v1.00\r\n[setup]\r\nqual=0\r\ndelay=100\r\ntrigger=0\r\n");
}

TEST_F(RecorderTest, RecordOutModeRecordsOnlyChannelsWithTheRecordFlag) {
    state().memdata[2][1][4] = QStringLiteral("1");  // channel 201
    state().memdata[2][2][4] = QStringLiteral("0");  // channel 202
    open();
    engine_->set_option(&PanelSettings::record_out, true);
    recorder_->start();
    struct Case {
        const char* channel;
        bool records;
    };
    for (const Case c :
         {Case{"202 ", false}, Case{"    ", false}, Case{"9999", false}, Case{"201 ", true}}) {
        SCOPED_TRACE(c.channel);
        engine_->values().lcd.display_channel = QLatin1String(c.channel);
        squelch(true);
        EXPECT_EQ(recorder_->indicator() == QLatin1String("Recording"), c.records);
        EXPECT_EQ(recorder_->Timer5->enabled(), !c.records);
    }
    // Without the box every busy channel is recorded.
    recorder_->stop();
    recorder_->start();
    engine_->set_option(&PanelSettings::record_out, false);
    engine_->values().lcd.display_channel = QStringLiteral("202 ");
    squelch(true);
    EXPECT_EQ(recorder_->indicator(), QStringLiteral("Recording"));
}

TEST_F(RecorderTest, AudioIniReadWithItsRulesAndWrittenBack) {
    open();
    EXPECT_EQ(recorder_->settings().qual, 0);
    EXPECT_EQ(recorder_->settings().audio_delay, 100);
    EXPECT_EQ(recorder_->Timer5->interval(), 100);
    close();

    write_program_file(QStringLiteral("audio.ini"),
                       "KYV-VFO ini data v1.00\r\n[setup]\r\nqual=7\r\ndelay=50\r\ntrigger=1\r\n");
    open();
    EXPECT_EQ(recorder_->settings().qual, 7);
    EXPECT_EQ(recorder_->settings().audio_delay, 100);
    EXPECT_EQ(recorder_->Timer5->interval(), 100);
    recorder_->start();
    squelch(true);
    EXPECT_EQ(sound_.state->format, (WaveFormat{1, 6000, 8}));  // any quality but 1 is Low
    close();
    EXPECT_EQ(read_program_file(QStringLiteral("audio.ini")),
              "KYV-VFO ini data v1.00\r\n[setup]\r\nqual=7\r\ndelay=100\r\ntrigger=1\r\n");

    write_program_file(QStringLiteral("audio.ini"), "[setup]\r\nqual=1\r\ndelay=1000\r\n");
    open();
    EXPECT_EQ(recorder_->settings().qual, 1);
    EXPECT_EQ(recorder_->Timer5->interval(), 1000);
    recorder_->set_delay(350);
    EXPECT_EQ(recorder_->Timer5->interval(), 350);
    close();
    EXPECT_EQ(read_program_file(QStringLiteral("audio.ini")),
              "KYV-VFO ini data v1.00\r\n[setup]\r\nqual=1\r\ndelay=350\r\ntrigger=0\r\n");
}

const QString kNoSoundInput = QStringLiteral(
    "No sound input was found: recording is off until the program is restarted.");

// The three ways a sound input fails a start.
struct SoundFault {
    const char* fault;
    bool test::FakeSoundState::*off;
};
const SoundFault kSoundFaults[] = {
    {"no device", &test::FakeSoundState::device},
    {"format refused", &test::FakeSoundState::format_ok},
    {"recording refused", &test::FakeSoundState::record_ok},
};

// A sound input that is missing, refuses the format or refuses to record:
// the start that finds out says so once, clears the "Recording" indicator
// and disarms, and the page says that no sound input was found. Start says
// so again on the page, in this panel and after it is opened again, instead
// of arming; recording stays off until the program ends.
TEST_F(RecorderTest, WithoutASoundInputRecordingIsOffAndThePanelSaysSo) {
    for (const SoundFault& c : kSoundFaults) {
        SCOPED_TRACE(c.fault);
        state().no_audio = 0;  // a new run of the program
        *sound_.state = {};
        sound_.state.get()->*c.off = false;
        open();
        recorder_->start();
        EXPECT_TRUE(recorder_->armed());
        ui_.expect_message(kNoSoundInput);
        squelch(true);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(state().no_audio, 1);
        EXPECT_EQ(recorder_->indicator(), QString());
        EXPECT_FALSE(recorder_->armed());
        EXPECT_TRUE(recorder_->no_sound_input());
        EXPECT_FALSE(sound_.state->recording);
        run(1.0);
        squelch(false);
        run(1.0);
        EXPECT_EQ(recorder_->indicator(), QString());

        // Start again: the page says so, and it does not arm.
        recorder_->start();
        EXPECT_FALSE(recorder_->armed());
        squelch(true);
        run(0.5);
        EXPECT_EQ(recorder_->indicator(), QString());
        close();

        // Opened again, with a sound input now: still off, and Start says so.
        *sound_.state = {};
        open();
        EXPECT_FALSE(recorder_->no_sound_input());
        recorder_->start();
        EXPECT_FALSE(recorder_->armed());
        EXPECT_TRUE(recorder_->no_sound_input());
        squelch(true);
        run(0.5);
        EXPECT_EQ(recorder_->indicator(), QString());
        EXPECT_EQ(sound_.state->records, 0);
        close();
        EXPECT_TRUE(files().isEmpty());
        EXPECT_EQ(ui_.prompts.size(), 1u);
        ui_.prompts.clear();
    }
}

TEST_F(RecorderTest, AFailedSaveNamesTheFileAndTheNextRecordingIsSaved) {
    const QString missing = record_half_a_second_into_a_missing_folder();
    ui_.expect_message(QStringLiteral("Saving file failed, file name was: ") + missing + u'/' +
                       name_for(" 154.4300", "", 0, 0.6));
    run(0.2);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().no_audio, 0);

    engine_->settings().audiopath = audio_dir() + u'/';
    squelch(true);
    run(0.5);
    squelch(false);
    run(0.2);
    EXPECT_EQ(files().size(), 1);
}

// Runs `during` once, when the next message is shown (the panel's timers
// keep firing under a message box).
class ActingUi : public test::ScriptedUi {
  public:
    std::function<void()> during;
    Answer message(const Message& m) override {
        if (auto act = std::exchange(during, {})) act();
        return ScriptedUi::message(m);
    }
};

// The squelch closes and opens again while the one message of a start that
// failed is open (the panel's timers run under it), then goes on opening and
// closing: nothing tries to stop or save the recording that never began, no
// other message comes, the indicator stays dark, and Start is usable.
TEST_F(RecorderTest, ASquelchOpeningAndClosingAroundAFailedStartChangesNothing) {
    for (const SoundFault& c : kSoundFaults) {
        SCOPED_TRACE(c.fault);
        state().no_audio = 0;
        *sound_.state = {};
        sound_.state.get()->*c.off = false;
        open();
        recorder_->start();
        QStringList under_the_box;
        {
            ActingUi acting;
            acting.expect_message(kNoSoundInput);
            acting.during = [&] {
                // What the panel shows while the box is open.
                under_the_box << recorder_->indicator()
                              << (recorder_->armed() ? QStringLiteral("armed") : QString());
                squelch(false);
                run(1.0);
                squelch(true, " 155.0000");
                run(0.3);
                squelch(false);
                run(1.0);
            };
            set_ui(&acting);
            squelch(true);
            EXPECT_TRUE(acting.script_done());
            EXPECT_EQ(acting.prompts.size(), 1u);
        }
        set_ui(&ui_);
        EXPECT_EQ(under_the_box, (QStringList{QString(), QString()}));
        for (int i = 0; i < 3; ++i) {
            squelch(true);
            run(0.3);
            squelch(false);
            run(0.5);
        }
        EXPECT_EQ(recorder_->indicator(), QString());
        EXPECT_FALSE(recorder_->armed());
        EXPECT_TRUE(recorder_->no_sound_input());
        EXPECT_FALSE(recorder_->Timer5->enabled());
        EXPECT_EQ(sound_.state->stops, 0);
        EXPECT_FALSE(sound_.state->recording);
        close();
        EXPECT_TRUE(files().isEmpty());
        EXPECT_TRUE(ui_.prompts.empty());
    }
}

TEST_F(RecorderTest, ATransmissionStartingUnderTheFailedSaveMessageIsRecordedWhole) {
    const QString missing = record_half_a_second_into_a_missing_folder();
    {
        ActingUi acting;
        acting.expect_message(QStringLiteral("Saving file failed, file name was: ") + missing);
        acting.during = [this] {
            engine_->settings().audiopath = audio_dir();
            squelch(true, " 155.0000");
        };
        run(0.2);
        EXPECT_TRUE(acting.script_done());
    }
    set_ui(&ui_);
    EXPECT_EQ(recorder_->indicator(), QStringLiteral("Recording"));
    EXPECT_TRUE(sound_.state->recording);
    run(0.5);
    squelch(false);
    run(0.2);
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(files()[0].startsWith(QLatin1String("audio__155.0000_")));
    // From the message (0.1 s into the dark) to the end of the delay after 0.6 s more.
    EXPECT_NEAR(wave(files()[0]).data_size, 6000 * 0.7, 150);
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(RecorderTest, FolderPickerKeepsTheFolderWhenCancelled) {
    open();
    ui_.expect_folder(std::nullopt).expect_folder(QStringLiteral("/data/rec"));
    recorder_->choose_folder();
    EXPECT_EQ(recorder_->audiopath(), audio_dir());
    recorder_->choose_folder();
    EXPECT_EQ(recorder_->audiopath(), QStringLiteral("/data/rec"));
    ASSERT_EQ(ui_.prompts.size(), 2u);
    EXPECT_EQ(ui_.prompts[0].text, QStringLiteral("Choose a folder:"));
}

}  // namespace
}  // namespace kyv::panel
