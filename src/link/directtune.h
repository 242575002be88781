// Direct Tune: while it is on, every move of the main grid's cursor tunes the
// scanner to the channel of the current row with "MA". The port is opened
// for each command and closed right after it; no reply is read, no message is
// ever shown. A port held by another window or program sends nothing.
//
// The main window owns one `DirectTune`, toggles it from the scanner menu's
// "Direct Tune" item and calls `on_cursor_moved` from its grid's
// selection-change handler (after refreshing the edit bar, and not while the
// window is still loading).
#pragma once

#include <memory>

namespace kyv {

class SerialPort;

class DirectTune {
  public:
    DirectTune();
    ~DirectTune();
    DirectTune(const DirectTune&) = delete;
    DirectTune& operator=(const DirectTune&) = delete;

    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // The menu item's click: on becomes off and the reverse.
    void toggle() { enabled_ = !enabled_; }

    // The grid's current cell moved to `row` (1..100) while bank
    // `current_bank` (0..10) is shown: sends "MA" and the channel when on.
    // The "Dummy" bank (10) has no channels in the scanner and sends nothing.
    void on_cursor_moved(int current_bank, int row);

  private:
    std::unique_ptr<SerialPort> port_;
    bool enabled_ = false;
};

}  // namespace kyv
