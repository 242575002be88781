// The panel's audio recorder. Armed with Start, it records the scanner's
// audio while the Busy lamp is lit: the first trigger tick (every 25 ms)
// that finds the lamp lit sets the indicator to "Recording", which starts a
// capture; once the lamp has stayed dark for the post-busy delay the
// indicator goes back to "", which saves the capture as one WAVE file named
// after the frequency, the trunk ID when one is shown, and the start and end
// times. A lamp that lights again within the delay keeps the recording
// going. In Record Out mode only memory channels whose record flag is set
// are recorded. Stop disarms and saves a recording that runs; so does
// closing the panel.
//
// A sound input that cannot be opened, take the format or record turns
// recording off for the rest of the program's run: the start that finds out
// clears the indicator and disarms before it says so, once, in a message box,
// so that whatever the squelch does while the box is open nothing tries to
// stop or save the recording that never began; the page says that no sound
// input was found, and Start says so again on the page, in this panel or a
// later one, instead of arming.
//
// The quality, the delay and the unused trigger choice live in audio.ini in
// the program folder; the folder of the recordings and the Record Out box
// are panel settings (vfo.ini). Both files are read and written by their
// tables (panel/panelsettings.h).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "panel/panelsettings.h"
#include "panel/wavecapture.h"
#include "platform/numbers.h"

namespace kyv {
class Timer;
}

namespace kyv::panel {

class PanelEngine;

inline constexpr const char* kRecordingText = "Recording";
// What the "Audio Rec." page says once recording has turned out to be
// impossible.
inline constexpr const char* kNoSoundInputText =
    "No sound input was found: recording is off until the program is restarted.";
// A moment as a recording's name writes it: the short date of the system's
// locale, a blank and the time "HH:mm:ss".
QString general_date_text(const QDateTime& when);
// The name of a recording without folder and extension: "audio_", the
// frequency, "_" and the ID when there is one, then start "_to_" end; every
// ":" becomes "-", every blank "_" and every "/" "-".
QString recording_name(const QString& freq, const QString& id, const QString& start_text,
                       const QString& end_text);
// The full file name in `folder` (a separator added when it has none at its
// end).
QString recording_path(const QString& folder, const QString& name);

class Recorder : public QObject {
    Q_OBJECT
  public:
    // Attaches to the engine's recording trigger and closing steps.
    Recorder(PanelEngine& engine, std::unique_ptr<SoundInput> input, QObject* parent = nullptr);
    ~Recorder() override;

    // ---- the panel's life
    // Reads audio.ini (the panel's load).
    void load_settings();
    // Opens the capture device (the end of the panel's load).
    void open_device();
    // The closing steps: a recording that runs is saved, audio.ini written
    // and the device closed.
    void closing();

    // ---- the controls
    void start();  // "Start": arms, unless recording is impossible
    void stop();   // "Stop": disarms and saves a recording that runs
    // "Low" (0) or "Medium" (1).
    void set_quality(int index);
    // The scroll bar's value, 100..1000 ms.
    void set_delay(int ms);
    // "...": the folder picker; cancelling keeps the folder.
    void choose_folder();

    // ---- the timers' ticks
    void record_trigger();
    void post_busy_stop();

    // ---- what the window shows, and state for tests
    bool armed() const { return armed_; }
    // Recording turned out to be impossible, and the page says so.
    bool no_sound_input() const { return no_sound_input_; }
    const QString& indicator() const { return indicator_; }
    const AudioSettings& settings() const { return settings_; }
    QString audiopath() const;
    bool record_out() const;
    // The frequency and ID of the transmission being recorded.
    const QString& rec_freq() const { return rec_freq_; }
    const QString& rec_id() const { return rec_id_; }
    WaveCapture& capture() { return capture_; }
    Timer* Timer5 = nullptr;  // post-busy stop

  signals:
    void changed();

  private:
    void set_indicator(const QString& text);
    void start_recording();
    void save_recording();
    void lamp_lit();
    // Recording is off for good: indicator cleared, disarmed, page told;
    // then, when `tell`, the message box says so.
    void recording_impossible(bool tell);
    QDateTime now() const;

    PanelEngine& engine_;
    WaveCapture capture_;
    AudioSettings settings_;
    bool armed_ = false;
    bool no_sound_input_ = false;
    QString indicator_;
    QString rec_freq_;
    QString rec_id_;
    QDateTime rec_start_;
    QDateTime rec_end_;
    // The panel closed the device: nothing opens it again.
    bool device_closed_ = false;
};

}  // namespace kyv::panel
