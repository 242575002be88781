// The panel's wave capture: one sound input device, opened afresh before
// each recording, that records into a temporary file of samples and saves
// them as a WAVE file. A start that fails (no device, the format refused,
// recording refused) says nothing itself: it sets `no_audio`, which keeps
// recording off for the rest of the program's run, and tells its caller,
// who says so once. The stop and the save report their own failures in a
// message box.
//
// The panel calls the steps in this order:
//   panel load            reopen_capture, reopen_capture
//   quality chosen        reopen_capture, reopen_capture
//   recording starts      reopen_capture, set_capture_format, start_capture
//   recording saved       stop_capture, save_capture, reopen_capture
//   panel closes          reopen_capture, close_capture_device
// Reopening drops a capture that was not saved.
//
// File names are used as they are, blanks included.
#pragma once

#include <QString>
#include <memory>

#include "platform/numbers.h"
#include "platform/soundinput.h"

class QTemporaryFile;

namespace kyv::panel {

// The quality of a recording: 1 Medium (16 bits, 11025 Hz, mono), any other
// value Low (8 bits, 6000 Hz, mono).
WaveFormat capture_format(i16 qual);

class WaveCapture {
  public:
    explicit WaveCapture(std::unique_ptr<SoundInput> input);
    ~WaveCapture();
    WaveCapture(const WaveCapture&) = delete;
    WaveCapture& operator=(const WaveCapture&) = delete;

    // Closes the device (dropping a capture) and opens it again. A device
    // that does not open shows up at the next step.
    void reopen_capture();
    // Back to the start of an empty capture, in the format of `qual`. False
    // (and `no_audio` set) when the device is not open or refuses the format.
    bool set_capture_format(i16 qual);
    // False (and `no_audio` set) when the device does not record.
    bool start_capture();
    void stop_capture();
    // Saves the capture as a WAVE file named `path`, replacing a file of that
    // name.
    void save_capture(const QString& path);
    void close_capture_device();

    bool device_open() const { return open_; }
    bool recording() const { return recording_; }
    // Sample bytes captured since the last start.
    qint64 captured_bytes() const { return bytes_; }

  private:
    void drop_capture();
    void take(const QByteArray& samples);

    std::unique_ptr<SoundInput> input_;
    bool open_ = false;
    bool recording_ = false;
    WaveFormat format_ = capture_format(0);
    std::unique_ptr<QTemporaryFile> samples_;
    qint64 bytes_ = 0;
    bool lost_ = false;  // a piece could not be kept
};

}  // namespace kyv::panel
