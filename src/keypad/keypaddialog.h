// The modal window of a keypad tool: it owns the window's keypad session
// (keypad/session.h) and keeps the window whole while a script runs.
//
// - `run_script` runs a script on the session (one at a time; on a port that
//   is not open it says so and runs nothing). Meanwhile the controls named
//   with `set_script_controls` are disabled; they take their own state again
//   when it returns. A script that enables or disables such a control meanwhile
//   does so with `set_control_enabled`, which sets the state it will take.
//   The button that has the focus as the script starts (the one pressed to
//   start it) keeps the focus and looks as it did, but a press of it does
//   nothing until the script has returned, unless the window names another
//   control for the focus (`set_focus_after_disable`): otherwise the focus
//   would pass to the one control left usable, Close, where the second press
//   of a double press would close the window.
// - A close asked for while a script runs (title-bar close, Escape, or a
//   button that goes through `close_after_script`) is the script's STOP: the
//   script ends at its next unit and names what it did and kept
//   (keypad/session.h), then the close is carried out. `on_close_request`
//   runs at every close request, also during a script (Easy program sets
//   `abort_flag` as well).
// - `on_query_unload` and `on_unload` of the window still run when it really
//   closes; the session closes its port right after.
// - The window places itself in the middle of the screen when it is shown
//   (`centre_on_screen`).
#pragma once

#include <QPushButton>
#include <functional>
#include <vector>

#include "keypad/session.h"
#include "widgets/controls.h"

namespace kyv {

class KeypadDialog : public FormDialog {
    Q_OBJECT
  public:
    explicit KeypadDialog(QWidget* parent = nullptr);
    ~KeypadDialog() override;

    KeypadSession& session() { return session_; }
    bool script_running() const { return session_.busy(); }

    // Runs at every close request (see above).
    std::function<void()> on_close_request;

    void done(int result) override;

  protected:
    void set_script_controls(std::vector<QWidget*> controls) { controls_ = std::move(controls); }
    bool run_script(const std::function<void()>& script);
    // Runs `action` now, or once the running script has returned.
    void close_after_script(std::function<void()> action);
    void set_control_enabled(QWidget* control, bool enabled);
    // Left = (screen width - window width) / 2, top likewise.
    void centre_on_screen();

    void showEvent(QShowEvent* e) override;

  private:
    KeypadSession session_;
    std::vector<QWidget*> controls_;
    // While a script runs: the state each script control takes afterwards.
    std::vector<std::pair<QWidget*, bool>> saved_;
    std::function<void()> pending_close_;
    bool centred_ = false;
};

}  // namespace kyv
