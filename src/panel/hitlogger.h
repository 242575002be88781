// The control panel's hit logger: every 500 ms it looks at what the display
// and the answers left and writes one log line for each new hit (a
// frequency the scanner stopped on with the squelch open, a trunk ID, a
// subtone or DCS code found by the tone search), optionally locking out or
// resuming after it; every 100 ms it resumes the scanner once it has stayed
// on one transmission (the squelch open all along) longer than the chosen
// time.
//
// A log line holds ten fields, joined by " , " except the last two
// separators: kind, bank, channel, frequency, ID, CTCSS, DCS, time, mode
// indicator, date.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "panel/values.h"

namespace kyv::panel {

// The time and date fields of a log line for the moment `when`: "HH:mm:ss"
// and the short date of the system's locale (no commas, which separate the
// fields).
struct LogStamp {
    QString time;
    QString date;
};
LogStamp log_stamp(const QDateTime& when);

class HitLogger {
  public:
    // The logger options of the panel's check boxes.
    struct Options {
        bool only_new = false;        // "Only Log new frequencies / trunk id's"
        bool auto_resume = false;     // "Auto Resume after:"
        bool lockout_id = false;      // auto lockout in trunk ID search mode
        bool lockout_search = false;  // auto lockout in search mode
        bool resume_id = false;       // auto resume in trunk ID search mode
        bool resume_search = false;   // auto resume in search mode
    };
    // Where the logger's results go.
    struct Output {
        std::function<void(const QString& command)> send;
        std::function<void(const QString& line)> add_line;
        std::function<QDateTime()> now;
    };

    // One tick of the logger (500 ms).
    void log_hits(PanelValues& v, const Options& o, const Output& out);
    // One tick of the automatic resume (100 ms); `seconds` is the monotonic
    // clock. The squelch is counted open from the first tick that finds the
    // busy lamp lit; a tick that finds it dark ends the count.
    void auto_resume_tick(const PanelValues& v, const Options& o, double seconds,
                          const Output& out);

    // A display that shows the scanner scanning ends the stop: IDs and tones
    // may be logged again and the squelch count starts afresh.
    void scanner_moved(PanelValues& v);
    // Empties the lists of hits already logged ("Clear History").
    void clear_lists();

    // Seconds of open squelch before the automatic resume (1, 2, 5, 10, 60).
    i16 auto_resume_seconds = 5;

    // ---- state, for the window's hidden fields and for tests
    QString last_logged_freq;
    QString last_logged_id;
    QSet<QString> logged_tones;
    // Per bank number 0..10 the hits already logged: "*" and a frequency or
    // an ID, or "£", the tone and the frequency, as whole entries.
    std::array<QSet<QString>, 11> logged_lists;
    std::optional<double> squelch_open_start;
    // Seconds the squelch has been open, when counting (the hidden label).
    std::optional<double> open_seconds;

  private:
    bool already_logged(int bank, const QString& entry) const;
    void remember(int bank, const QString& entry);
    bool frequency_hit(PanelValues& v, const Options& o, const Output& out);
    bool trunk_id_hit(PanelValues& v, const Options& o, const Output& out);
    bool tone_hit(PanelValues& v, const Options& o, const Output& out, i16 tone_state);
};

// The longest count of open squelch, in seconds; it starts again after.
inline constexpr double kMaxOpenCount = 99;

// The bank of a channel number text: channel 215 is bank 3, 1000 bank 10,
// an empty channel bank 1.
i16 bank_of_channel(const QString& channel);

}  // namespace kyv::panel
