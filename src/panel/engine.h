// The control panel without its window: the serial port, the poll cycle
// (sender, collector, watchdog), the panel's other timers, the key, knob,
// tuning, search and toggle commands, the hit logger and the panel's
// settings. The window `Lcd2` draws `values()` and hands clicks to the
// methods below; tests drive the same methods and timers directly.
//
// Nesting: the panel's waits (`vertraagv`) and message boxes let timer
// ticks and clicks run inside them. Every entry point counts itself in
// `depth()`; once the panel is closing, entry points do nothing, a running
// sequence ends at its next wait, and `idle_after_close` is raised when the
// last handler has returned, so that the owner can destroy the panel from
// the outer event loop and never under a suspended handler.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "memory/settings.h"

#include "panel/hitlogger.h"
#include "panel/lcd.h"
#include "panel/panelsettings.h"
#include "panel/runninglog.h"
#include "panel/values.h"

namespace kyv {
class SerialPort;
class Timer;
}  // namespace kyv

namespace kyv::panel {

// What changed since the window last drew (bits of `PanelEngine::changed`).
namespace part {
inline constexpr int kDisplay = 1;   // the cells, the lamps of the display
inline constexpr int kKeys = 2;      // captions, lamps, visibility, knob
inline constexpr int kStatus = 4;    // the status line, the tag under it
inline constexpr int kMeter = 8;     // busy lamp and signal bars
inline constexpr int kToggles = 16;  // bank and list labels
inline constexpr int kCaption = 32;  // the window caption
inline constexpr int kLog = 64;      // the running log's state or file name
}  // namespace part

class PanelEngine : public QObject {
    Q_OBJECT
  public:
    explicit PanelEngine(QObject* parent = nullptr);
    ~PanelEngine() override;

    // The hook of the part of the panel that plugs in later (what it tells,
    // the signals `logged`, `about_to_close` and `closed` below).
    struct Hooks {
        // Every 25 ms while the panel is open (the recording trigger; the
        // busy lamp is `values().busy_lamp`). With none, the trigger's timer
        // stays off.
        std::function<void()> record_trigger;
    };
    Hooks hooks;

    // The date and time of the log lines and recordings: the clock's
    // calendar (`clock().calendar_time()`) unless given (tests fix it).
    std::function<QDateTime()> wall_clock;

    // ---- opening, in the order of the window's start-up
    // Flags, settings and appearance (`screen_*` in twips for the defaults of
    // the mini status window). Returns false when the panel closed meanwhile.
    void begin_load(double screen_width, double screen_height);
    // Opens the port, sends the start burst, identifies the scanner and
    // shows the model's keys. False when the panel was closed meanwhile.
    bool open_and_identify();
    // The last step: polling starts.
    void start_polling();

    // ---- closing
    // The first part: polling stops, the port closes, the timers stop, the
    // settings are written. `place` is the window's place in twips.
    void query_unload(const WindowPlace& place, double screen_width, double screen_height);
    // The second part.
    void unload();
    bool closing() const { return closing_; }
    // For the closing steps of the panel's other parts (the recording
    // settings): settings that could not be kept, named with the panel's own
    // in one message once the settings are written.
    void note_not_kept(NotKept part);
    // Handlers of this panel on the stack (waits and message boxes inside
    // them included).
    int depth() const { return depth_; }

    // ---- the poll cycle (the timer ticks)
    void send_poll();
    void parse_reply();
    void reply_watchdog();
    void pause_polling();
    void resume_polling();
    // The panel's wait: at most 5 s (written back), ended early by
    // `abort_flag`; events run meanwhile.
    void vertraagv(double& seconds);

    // ---- the other ticks
    void blink_tick();
    void enc_marker_tick();
    void skip_encrypted();
    void log_tick();
    void auto_resume_tick();
    void knob_tick(bool clockwise);

    // ---- keys
    void digit_key(int index);
    void function_key(int index);
    // A lower key pressed with the left (or the right) mouse button.
    void lower_key(int index, bool right_button = false);
    // The right button on the Lock Out caption.
    void lockout_hold();
    void knob_press(bool right_button);
    void knob_release();
    void knob_double_click();

    // ---- tuning, search start, toggles
    // Tunes to the VFO box's text and leaves the box normalised.
    void vfo_tune(QString& box_text);
    void start_search_range(int row);
    void toggle(int index);

    // ---- logger options and the running log
    // A box of an option ticked or cleared: its member of the settings
    // becomes 1 or 0.
    void set_option(i16 PanelSettings::*member, bool ticked);
    void set_auto_resume_seconds(int seconds) {
        logger_.auto_resume_seconds = static_cast<i16>(seconds);
    }
    // Ticks or clears "Log History Data to disk:".
    void set_running_log(bool on);
    bool running_log_on() const { return running_log_.is_open(); }
    // The "...." button: a new file name for the running log.
    void choose_log_file();

    // ---- appearance
    // The colours the display is drawn in, from the swatches.
    void apply_colors();
    Appearance& appearance() { return appearance_; }
    // The panel's background as last applied.
    QRgb panel_colour() const { return panel_colour_; }

    // ---- values
    const PanelValues& values() const { return v_; }
    PanelValues& values() { return v_; }
    const DisplayCells& cells() const { return cells_; }
    HitLogger& logger() { return logger_; }
    PanelSettings& settings() { return settings_; }
    SerialPort& port() { return *port_; }
    int knob_angle() const { return knob_angle_; }
    QString caption() const { return caption_; }

    // ---- poll state (for the window's status and for tests)
    i16 poll_state = 0;
    i16 reply_pending = 0;
    i16 retry_count = 0;
    i16 scanning = 0;
    QString reply_buffer;

    // ---- the timers
    Timer* Timer1 = nullptr;     // poll sender, 25 ms
    Timer* Timer10 = nullptr;    // reply collector, 50 ms
    Timer* Timer2 = nullptr;     // watchdog, 1000 ms
    Timer* Timer12 = nullptr;    // encrypted-voice skip, 500 ms
    Timer* Timer3 = nullptr;     // encryption marker, 50 ms
    Timer* Timer4 = nullptr;     // automatic resume, 100 ms
    Timer* Timer8 = nullptr;     // hit logger, 500 ms
    Timer* Timer9 = nullptr;     // recording trigger, 25 ms
    Timer* Timer7 = nullptr;     // knob clockwise, 100 ms
    Timer* Timer11 = nullptr;    // knob anticlockwise, 100 ms
    Timer* lijnknip1 = nullptr;  // blink, 650 ms

  signals:
    void changed(int parts);
    // Each log line, after the running log (the hit history).
    void logged(const QString& line);
    // While the panel closes, after the settings are written (the recording
    // settings and the capture device).
    void about_to_close();
    // After the panel has closed (the main window restores itself and starts
    // its 3-second timer that clears `abort_flag`).
    void closed();
    // The panel is closed and no handler of it runs any more.
    void idle_after_close();

  public:
    // Counts a handler of the panel for `depth()`: every entry point holds
    // one, and so does a window handler that waits in a modal dialog.
    class Entry;

  private:
    void open_port(bool report_busy);
    // Reads what waits at the port and drops it; the shared input is left
    // empty.
    void discard_input();
    void reconnect();
    // Runs a key sequence; false when the panel closed during it.
    bool run_script(const Script& script);
    void send(const QString& command);
    void handle_display();
    void release();
    void update_key_captions();
    void add_log_line(const QString& line);
    HitLogger::Options logger_options() const;
    HitLogger::Output logger_output();
    void notify(int parts);

    std::unique_ptr<SerialPort> port_;
    PanelValues v_;
    DisplayCells cells_;
    HitLogger logger_;
    PanelSettings settings_;
    Appearance appearance_;
    RunningLog running_log_;
    // The settings the closing steps could not keep.
    std::vector<NotKept> not_kept_;
    int knob_angle_ = 0;
    QRgb panel_colour_ = 0;
    QString caption_ = QStringLiteral("KYV250 - Virtual Control");
    bool closing_ = false;
    bool unloaded_ = false;
    // The watchdog has closed the port and opens it again after its wait,
    // unless a key or set command opens it first.
    bool reconnecting_ = false;
    int depth_ = 0;
};

class PanelEngine::Entry {
  public:
    explicit Entry(PanelEngine& e) : e_(e) { ++e_.depth_; }
    ~Entry() {
        if (--e_.depth_ == 0 && e_.unloaded_) emit e_.idle_after_close();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

  private:
    PanelEngine& e_;
};

}  // namespace kyv::panel
