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

class WaveCaptureTest : public test::AppTest {
  protected:
    WaveCapture capture_{make_sound_input()};
};

TEST_F(WaveCaptureTest, NoInputDeviceGivesTheThreeMessagesAndStopsRecording) {
    sound_.state->device = false;
    ui_.expect_message(QStringLiteral("Starting recording failed!"))
        .expect_message(QStringLiteral("No audio device, recording disabled"))
        .expect_message(QStringLiteral("No Audio Recording Device Available.."));
    capture_.reopen_capture();
    capture_.set_capture_format(0);
    capture_.start_capture();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().no_audio, 1);
    EXPECT_FALSE(capture_.recording());
}

TEST_F(WaveCaptureTest, FormatRefusedOrStartRefusedDisablesRecording) {
    sound_.state->format_ok = false;
    ui_.expect_message(QStringLiteral("No audio device, recording disabled"))
        .expect_message(QStringLiteral("No Audio Recording Device Available.."));
    capture_.reopen_capture();
    capture_.set_capture_format(1);
    capture_.start_capture();
    EXPECT_EQ(state().no_audio, 1);

    state().no_audio = 0;
    sound_.state->format_ok = true;
    sound_.state->record_ok = false;
    ui_.expect_message(QStringLiteral("No Audio Recording Device Available.."));
    capture_.reopen_capture();
    capture_.set_capture_format(1);
    capture_.start_capture();
    EXPECT_EQ(state().no_audio, 1);
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(WaveCaptureTest, QualityOneIsMediumEveryOtherValueLow) {
    struct Case {
        i16 qual;
        WaveFormat format;
    };
    for (const Case c : {Case{1, {1, 11025, 16}}, Case{0, {1, 6000, 8}}, Case{2, {1, 6000, 8}},
                         Case{-1, {1, 6000, 8}}}) {
        capture_.reopen_capture();
        capture_.set_capture_format(c.qual);
        EXPECT_EQ(sound_.state->format, c.format) << c.qual;
    }
}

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
    capture_.stop_capture();  // never opened

    capture_.reopen_capture();
    capture_.set_capture_format(0);
    capture_.start_capture();
    clock_.wait_with_events(0.1);
    capture_.stop_capture();
    const QString path = temp_path(QStringLiteral("missing/x.wav"));
    ui_.expect_message(QStringLiteral("Saving file failed, file name was: ") + path);
    capture_.save_capture(path);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().no_audio, 0);

    // The device closed with the panel leaves nothing open.
    capture_.close_capture_device();
    EXPECT_FALSE(capture_.device_open());
    EXPECT_EQ(sound_.state->opens, sound_.state->closes);
}

}  // namespace
}  // namespace kyv::panel
