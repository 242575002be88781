// A scripted conversation on a window's port: every command goes out through
// the port's conversation (link/conversation.h), which waits for the
// command's own reply, drops what answers nothing and sends a command left
// unanswered once more; pauses let the window's events run meanwhile. The
// trunk and search kinds of the transfer window and the keypad windows run
// their scripts on it.
//
// Pauses are the least time between two commands: `pause_after_sent` counts
// from the moment the last command went out, so that a reply that takes
// less does not lengthen it.
//
// A reply that holds no value (the scanner's error answer "ERR", also when
// the command was asked again, or lines of its form that another command
// may have sent) gives an empty text: the caller finds nothing in it, keeps
// the value as it was and names it. A command that sets something and is
// not acknowledged so is kept in `not_taken()` for the caller to name, and
// so is the setting of a walk that keys a value in (`walk` with the
// setting's name) when the scanner did not take a key of it in either try.
//
// STOP ends a script at the first pause or command that looks: once `stop`
// answers true, a wait ends within one slice, and from then on nothing is
// sent, no pause waits and no reply is given. A script keeps that state for
// good, so a routine that was stopped never starts talking again, not even
// when the user starts a new transfer before it has unwound; its caller
// tests `stopped()` before it stores a result.
//
// Inside a `Whole` section (a menu walk, a bank of an upload, an entry) STOP
// waits until the section is done, so the scanner is never left inside a
// menu and never holds half a bank; a port that is closed (the window has
// gone) ends the section at once all the same.
//
// A command left unanswered even when it went again, a reply without its
// CR, and a port that fails (the device is gone: an adapter pulled out, the
// scanner unplugged) end the script at once, wherever that falls, inside a
// section too: nothing more is sent, and `on_lost` runs once with the
// failure (link/conversation.h `exchange_failure`), to which a menu walk
// adds the menu the scanner may be left in.
//
// A key is not pressed again on its own. A key whose reply is lost, or
// refused, is followed by a display read (`Conversation::press`), which tells
// where the scanner is before anything else is keyed. In a menu walk (`walk`)
// that ends the try of the walk (nothing more of it is keyed), and the walk
// is keyed once more from its beginning after the leave key, which takes the
// scanner out of any menu; lost in that second try too, the walk gives no
// value (a walk that sets something: its setting is not taken) and the menu
// is left: the leave key, and SCAN when the scanner refuses it twice. A
// scanner that takes neither may still be in its menu: the script ends there
// with a message that says so and how to leave it (`leave`), or, in a window
// that goes on (`go_on_when_left_in_menu`), every way out refused is named
// in `menu_notes` and what would go into the menu is held back
// (`leave_menu`). A key outside
// a menu walk (`press`) is judged the same way where it can be: refused, it
// did nothing and is pressed once more; refused again, its setting is not
// taken. One whose reply was lost counts as
// pressed there: the scanner may have acted on it, and a second press could
// act again. A display left unanswered as well ends the script as above,
// naming the key and the menu.
//
// A pause from the last command (`pause_after_sent`) counts from the
// command the conversation sent last, also one it sent again on its own (a
// query left unanswered, the display after a key).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "link/conversation.h"

namespace kyv {

class SerialPort;

// The failure of a script whose scanner took neither `key` nor `other`
// (the ways out of a menu, each pressed twice): it may still be inside
// `menu` (empty: a menu), and SCAN on the scanner leaves it.
ExchangeFailure menu_left_failure(const QString& key, const QString& other, const QString& menu);

class PortScript {
  public:
    PortScript(Conversation& talk, std::function<bool()> stop,
               std::function<void(const ExchangeFailure& failure)> on_lost = {});

    SerialPort& port() { return talk_.port(); }
    Conversation& conversation() { return talk_; }

    // Sends `command` and waits for its reply (its form by its text, or
    // `form`): the reply's lines, an empty text when it holds no value (see
    // the file comment), or no value once the script has ended (STOP, the
    // scanner lost).
    std::optional<QString> ask(const QString& command);
    std::optional<QString> ask(const QString& command, const ReplyForm& form);
    // The same when the reply says nothing the caller wants: true when it
    // came.
    bool send(const QString& command) { return ask(command).has_value(); }
    // Presses `key` outside a menu walk, to set `setting` ("channel 041
    // trunk"): refused, it is pressed once more; refused again, `not_taken()`
    // names the setting with the key ("channel 041 trunk ("KEY13H")"). True
    // when the scanner took it (or its reply was lost, see the file
    // comment); false when it did not, and once the script has ended.
    bool press(const QString& key, const QString& setting);
    // Takes the scanner out of `menu` ("its system option menu"): the leave
    // key of the model in use, pressed once more when the scanner refuses
    // it, and when it refuses it again SCAN ("KEY01"), the other way out of
    // a menu on every model, likewise. True when a key was taken (or its
    // reply lost: it may have acted); false when the scanner refused every
    // way out (it is still in the menu) or the script has ended. Each way
    // out that was refused is named in `menu_notes()`.
    bool leave_menu(const QString& menu);
    // Takes the scanner out of a menu (or to its normal display) with `key`,
    // the family's leave key unless given (SCAN also leaves), pressed as
    // `press` presses it. Refused twice, it is named (`what`, "the end of
    // the fleet map read of bank 3") and the model's other way out follows:
    // SCAN, or the leave key when `key` is SCAN. Refused twice as well, the
    // scanner may still be inside `menu` ("its trunk settings menu"; unnamed:
    // a menu): nothing more may go out, and the script ends as when the
    // scanner is lost, with a failure (`menu_left_failure`) that says so and
    // how to leave it. True when the scanner took one of them (or a reply
    // was lost, see `press`).
    bool leave(const QString& what, const QString& menu = {}, const QString& key = {});
    // How a menu walk the scanner refused twice leaves the menu: by `leave`,
    // which ends the script when every way out is refused (the default), or,
    // once this is called, by `leave_menu`, which names it and goes on (a
    // window that holds back what would go into the menu, and takes the
    // scanner out of it before its next script).
    void go_on_when_left_in_menu() { go_on_in_menu_ = true; }
    // Waits `seconds` (at most 5) while events run; false when stopped (also
    // when it was stopped before).
    bool pause(double seconds);
    // Waits until `seconds` have passed since the last command went out.
    bool pause_after_sent(double seconds);
    // The pause after a key of a scripted sequence (`key_delay`, by baud),
    // from the moment the key went out.
    bool key_pause();
    // The queries `queries` as a paced poll (`Conversation::poll`: `pace`
    // apart at the least, replies taken by their keys); `on_reply` gets each
    // reply, `on_send` each query as it goes out, `on_error` each error
    // answer (to the query it is given to). False when the script ended in
    // it (STOP, the scanner lost).
    bool poll(const QStringList& queries, double pace,
              const std::function<void(int index, const QString& reply)>& on_reply,
              const std::function<void(int index)>& on_send = {},
              const std::function<void(int index)>& on_error = {});

    // True once STOP was seen (outside a whole section), the port failed or
    // the scanner stopped answering; checks the stop test again.
    bool stopped();
    // STOP has been asked for, also inside a whole section (which finishes
    // all the same): a script that works in units checks it between them.
    bool stop_asked() { return halted_ || (stop_ && stop_()); }
    // Ends the script as STOP would.
    void halt() { halted_ = true; }
    // The scanner or its port was lost during the script.
    bool lost() const { return lost_; }
    // The script has ended for good (STOP outside a whole section, the
    // scanner lost): it sends nothing more.
    bool ended() const { return ended_; }
    // Runs `body`, a menu walk in `menu` ("its trunk settings menu"), as a
    // whole section; keyed once more from its beginning, after the leave
    // key, when a key of it went unanswered or was refused (see the file
    // comment). A walk that keys a value in names its `setting` ("search
    // bank 2 mode"): when neither try got through, `not_taken()` names it
    // with the key the scanner did not take.
    void walk(const QString& menu, const std::function<void()>& body,
              const QString& setting = {});
    // Inside a whole section that is still to be finished: what it does
    // ("the menu walk" unless named); empty outside one, and once the script
    // has ended (a failed port cuts the section short).
    QString section() const;
    // The section under way was named by the kind (not an unnamed walk).
    bool section_named() const { return !section().isEmpty() && !section_.isEmpty(); }
    // What a send could not send, in order, for the user: each command the
    // scanner did not take (refused, or unclear) in double quotes, and each
    // setting whose walk did not get through with the key it stopped at
    // ("search bank 2 mode ("KEY09H")"); a key of a walk is not named alone.
    const QStringList& not_taken() const { return not_taken_; }
    // Names `command` among them (a query whose answer a send needed).
    void note_not_taken(const QString& command) { not_taken_ << u'"' + command + u'"'; }
    // What became of the ways out of a menu that the scanner refused, for
    // the user: the leave key refused twice and SCAN taken in its place, or
    // every way out refused, with how to leave the menu at the scanner.
    const QStringList& menu_notes() const { return menu_notes_; }
    // The menu the scanner may still be in ("its system option menu"): it
    // refused every way out of it, or was lost inside it; empty otherwise.
    const QString& left_in_menu() const { return left_in_; }

    // A section that STOP does not cut (see the file comment), named for
    // the user by `what` ("bank 3"; unnamed: a menu walk) as long as no
    // section around it has a name; `menu` ("its trunk settings menu") is
    // the menu the scanner is in while the section runs, if any.
    class Whole {
      public:
        // A STOP that came before the section ends the script first.
        explicit Whole(PortScript& script, const QString& what = {}, const QString& menu = {})
            : script_(script), outer_menu_(script.menu_) {
            script_.stopped();
            if (script_.whole_++ == 0 || script_.section_.isEmpty()) script_.section_ = what;
            if (!menu.isEmpty()) script_.menu_ = menu;
        }
        ~Whole() {
            script_.menu_ = outer_menu_;
            if (--script_.whole_ == 0) script_.section_.clear();
        }
        Whole(const Whole&) = delete;
        Whole& operator=(const Whole&) = delete;

      private:
        PortScript& script_;
        QString outer_menu_;
    };

  private:
    // How a key pressed outside a walk ended.
    enum class Pressed { Taken, Refused, Ended };
    // Presses `key`, once more when the scanner refuses it.
    Pressed press_key(const QString& key);
    // The scanner is gone: the script ends and `on_lost` runs.
    void lose(const ExchangeFailure& failure);
    // The exchange `ex` failed (or was stopped): ends the script as it says.
    void failed(const Exchange& ex);
    // Whether a wait ends now: STOP outside a whole section, or a closed
    // port.
    bool wait_ends();

    Conversation& talk_;
    std::function<bool()> stop_;
    std::function<void(const ExchangeFailure&)> on_lost_;
    bool halted_ = false;
    bool ended_ = false;
    // Inside a walk's try (`walk_try_` 1 or 2); a key of it was lost, and the
    // rest of the try is passed over (`skipping_`); lost in the second try,
    // the walk ends without a value and leaves the menu (`walk_refused_`).
    int walk_try_ = 0;
    bool skipping_ = false;
    bool walk_refused_ = false;
    // The key of the walk under way that did not get through.
    QString walk_key_;
    bool lost_ = false;
    int whole_ = 0;
    QString section_;
    QString menu_;
    double last_sent_ = 0;
    QStringList not_taken_;
    QStringList menu_notes_;
    QString left_in_;
    bool go_on_in_menu_ = false;
};

}  // namespace kyv
