/*
 * Records sound input into a temporary PCM file and writes it out as a WAVE file. open_ follows
 * the device and recording_ a running capture. Each start drops the earlier samples and opens a
 * new temporary file, which take fills through the input's callback up to kMaxWaveData bytes.
 * Failing to set the format or to start sets state().no_audio; failing to stop or save shows a
 * message box.
 */
#include "panel/wavecapture.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

#include "memory/tables.h"
#include "platform/ui.h"

namespace kyv::panel {

WaveFormat capture_format(i16 qual) {
    // Quality 1 gives mono 11025 Hz 16-bit; every other value gives mono 6000 Hz 8-bit.
    if (qual == 1) return WaveFormat{1, 11025, 16};
    return WaveFormat{1, 6000, 8};
}

WaveCapture::WaveCapture(std::unique_ptr<SoundInput> input) : input_(std::move(input)) {}

WaveCapture::~WaveCapture() {
    if (input_) input_->close();
}

void WaveCapture::drop_capture() {
    samples_.reset();
    bytes_ = 0;
    lost_ = false;
}

void WaveCapture::take(const QByteArray& samples) {
    if (!samples_ || lost_ || samples.isEmpty()) return;
    // What does not fit into one file any more is left out.
    const qint64 room = kMaxWaveData - bytes_;
    // Example: with 100 bytes of room left, a 300-byte block writes its first 100 bytes and later
    // blocks write nothing.
    const qint64 n = std::min<qint64>(samples.size(), room);
    if (n <= 0) return;
    if (samples_->write(samples.constData(), n) != n) {
        // After a short write the file no longer matches bytes_, so every later block is ignored
        // and saving fails.
        lost_ = true;
        return;
    }
    bytes_ += n;
}

void WaveCapture::reopen_capture() {
    input_->close();
    recording_ = false;
    drop_capture();
    open_ = input_->open();
}

bool WaveCapture::set_capture_format(i16 qual) {
    if (open_) {
        // A new format invalidates samples taken in the old one, so they are dropped.
        if (recording_) input_->stop();
        recording_ = false;
        drop_capture();
    }
    const WaveFormat f = capture_format(qual);
    if (!open_ || !input_->set_format(f)) {
        state().no_audio = 1;
        return false;
    }
    format_ = f;
    return true;
}

bool WaveCapture::start_capture() {
    bool started = false;
    if (open_) {
        if (recording_) input_->stop();
        recording_ = false;
        drop_capture();
        samples_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                    QStringLiteral("/kyv250-capture-XXXXXX.pcm"));
        started = samples_->open() && input_->record([this](const QByteArray& s) { take(s); });
        if (!started) drop_capture();
    }
    if (!started) {
        state().no_audio = 1;
        return false;
    }
    recording_ = true;
    return true;
}

void WaveCapture::stop_capture() {
    if (!open_) {
        msgbox(QStringLiteral("Stopping recording failed!"));
        return;
    }
    if (recording_) input_->stop();
    recording_ = false;
}

void WaveCapture::save_capture(const QString& path) {
    bool saved = false;
    if (open_) {
        if (recording_) input_->stop();
        recording_ = false;
        QString error;
        // With no capture since the last drop, the WAVE file is still written, with no data.
        if (!samples_) {
            saved = write_wave_file(path, format_, QByteArray(), &error);
        } else if (!lost_ && samples_->flush() && samples_->seek(0)) {
            saved = write_wave_file(path, format_, *samples_, bytes_, &error);
        }
    }
    if (!saved) msgbox(QStringLiteral("Saving file failed, file name was: ") + path);
}

void WaveCapture::close_capture_device() {
    input_->close();
    // Later starts, format changes and saves fail until reopen_capture opens the device again.
    open_ = false;
    recording_ = false;
    drop_capture();
}

}  // namespace kyv::panel
