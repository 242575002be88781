// The wave capture on the fake sound input.
#include "panel/wavecapture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "memory/tables.h"
#include "support/fixture.h"
#include "support/wave_check.h"

namespace kyv::panel {
namespace {

// capture_ is built on the fixture's fake sound input, whose shared state sound_.state the tests
// set beforehand and read back afterwards.
class WaveCaptureTest : public test::AppTest {
  protected:
    WaveCapture capture_{make_sound_input()};
};

// A start that fails says nothing itself (its caller says so once): the
// failing step tells it and turns recording off.
TEST_F(WaveCaptureTest, AFailingStartTellsItsCallerAndTurnsRecordingOff) {
    // Each case turns off one flag of the fake input through a member pointer. format_taken is
    // true only when recording alone is refused, because then setting the format still succeeds
    // and start_capture is where the failure shows.
    struct Case {
        const char* fault;
        bool test::FakeSoundState::*off;
        bool format_taken;
    } cases[] = {
        {"no device", &test::FakeSoundState::device, false},
        {"format refused", &test::FakeSoundState::format_ok, false},
        {"recording refused", &test::FakeSoundState::record_ok, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // no_audio is reset for each case, so the check of 1 counts only this case's failure.
        state().no_audio = 0;
        *sound_.state = {};
        // Applies the member pointer to the fake state, turning off just the flag this case names.
        sound_.state.get()->*c.off = false;
        capture_.reopen_capture();
        EXPECT_EQ(capture_.set_capture_format(1), c.format_taken);
        if (c.format_taken) {
            EXPECT_FALSE(capture_.start_capture());
        }
        EXPECT_EQ(state().no_audio, 1);
        EXPECT_FALSE(capture_.recording());
        EXPECT_FALSE(sound_.state->recording);
    }
    // The failures set no_audio and stop recording without ever prompting the user.
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(WaveCaptureTest, QualityOneIsMediumEveryOtherValueLow) {
    struct Case {
        i16 qual;
        WaveFormat format;
    };
    // Quality 1 gives mono at 11025 Hz, 16 bits; 0, 2 and -1 all give mono at 6000 Hz, 8 bits.
    for (const Case c : {Case{1, {1, 11025, 16}}, Case{0, {1, 6000, 8}}, Case{2, {1, 6000, 8}},
                         Case{-1, {1, 6000, 8}}}) {
        capture_.reopen_capture();
        capture_.set_capture_format(c.qual);
        EXPECT_EQ(sound_.state->format, c.format) << c.qual;
    }
}

// The old file of 5000 bytes must be replaced, not overwritten in part. Half a second at 6000
// one-byte samples a second is 3000 data bytes, so the file is the 44-byte header plus 3000 bytes.
TEST_F(WaveCaptureTest, SavesWhatWasRecordedAndReplacesAFile) {
    const QString path = temp_path(QStringLiteral("with blank.wav"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();

    capture_.reopen_capture();
    capture_.set_capture_format(0);
    capture_.start_capture();
    clock_.wait_with_events(0.5);
    capture_.stop_capture();
    capture_.save_capture(path);
    EXPECT_TRUE(ui_.prompts.empty());
    const test::WaveFields w = test::read_wave_file(path);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.data_size, 3000u);
    EXPECT_EQ(w.data, test::fake_samples(WaveFormat{1, 6000, 8}, 0, 3000));
    EXPECT_EQ(w.file_size, 44 + 3000);

    // Reopening drops the capture: the next one starts from nothing.
    capture_.reopen_capture();
    EXPECT_EQ(capture_.captured_bytes(), 0);
}

TEST_F(WaveCaptureTest, FailuresOfStopAndSaveAreReported) {
    ui_.expect_message(QStringLiteral("Stopping recording failed!"));
    // Stopping before anything was opened is reported as a failure.
    capture_.stop_capture();  // never opened

    capture_.reopen_capture();
    capture_.set_capture_format(0);
    capture_.start_capture();
    clock_.wait_with_events(0.1);
    capture_.stop_capture();
    // A directory that does not exist makes the save fail, and the message names the path.
    const QString path = temp_path(QStringLiteral("missing/x.wav"));
    ui_.expect_message(QStringLiteral("Saving file failed, file name was: ") + path);
    capture_.save_capture(path);
    EXPECT_TRUE(ui_.script_done());
    // Stop and save failures are reported but leave no_audio at 0, unlike a failing start.
    EXPECT_EQ(state().no_audio, 0);

    // The device closed with the panel leaves nothing open.
    capture_.close_capture_device();
    EXPECT_FALSE(capture_.device_open());
    // Equal opens and closes on the fake device show every open was matched by a close.
    EXPECT_EQ(sound_.state->opens, sound_.state->closes);
}

}  // namespace
}  // namespace kyv::panel
