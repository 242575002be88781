// A scripted conversation on the transfer window's port: commands written
// with CR LF, pauses during which the window's events run, and the port's
// input taken after a pause.
//
// Replies. The scanner answers every command with one reply that ends in CR
// ("OK", "ERR" or the value asked for; a whole display "LCD" in four lines,
// each ending in CR). The script counts the reply lines still on their way,
// so that a query (`ask`) can wait until its own reply is there on a slow
// line or from a busy scanner, and takes nothing that belongs to an earlier
// command: the replies still due from earlier commands are waited for and
// dropped first, and only what arrives after the query is its answer. A
// query waits `reply_limit()` at most for its reply; the next query waits
// as long again for it before it sends, and only then gives it up, unless
// the next query's replies name no bank or item ("LL", "LU", the display)
// and the late reply is one of its kind: then the reply stays owed and the
// first lines after the next query are passed over as the owed ones. A late
// reply thus never gives its value to another bank or setting; a lost one
// costs the value of the next query of its kind as well.
//
// STOP ends a script at the first pause or step that looks: once `stop`
// answers true, the pause ends within one slice of the wait, and from then
// on nothing is sent, no pause waits and nothing is taken from the port. A
// script keeps that state for good, so a routine that was stopped never
// starts talking again, not even when the user starts a new transfer before
// it has unwound; its caller tests `stopped()` before it stores a result.
//
// Inside a `Whole` section (a menu walk, a bank of an upload) STOP waits
// until the section is done, so the scanner is never left inside a menu and
// never holds half a bank; a port that is closed (the window has gone) ends
// the section at once all the same.
//
// A port that fails (the device is gone: an adapter pulled out, the scanner
// unplugged) ends the script at once: `on_lost` runs once, and the script
// counts as stopped from then on. So does a scanner that has answered
// nothing for `silence_limit()` seconds after a command (its cable pulled
// at the scanner's end, the scanner switched off: the port stays open),
// wherever that falls, inside a walk or bank too: nothing more is sent into
// the silence, and the section cut short is not finished. A script that
// ends its work asks whether its last commands were answered (`answered`),
// so that a short one that is done before the silence counts is not taken
// for done either.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "link/pollpace.h"

namespace kyv {

class SerialPort;

class PortScript {
  public:
    PortScript(SerialPort& port, std::function<bool()> stop, std::function<void()> on_lost = {});

    SerialPort& port() { return port_; }

    // Writes `command` and CR LF; nothing once stopped.
    void send(const QString& command);
    // Waits `seconds` (at most 5) while events run; false when stopped (also
    // when it was stopped before).
    bool pause(double seconds);
    // The pause after a key of a scripted sequence (`key_delay`, by baud).
    bool key_pause();
    // Takes all input received since the last take ("" once stopped).
    QString take();
    // Takes all input and drops it.
    void drop();
    // Sets the receive threshold (0: the window's receive handler stays off).
    void receive_events(bool on);

    // Counts `lines` more reply lines as due (replies to commands sent
    // outside the script).
    void expect(int lines) {
        for (; lines > 0; --lines) due_.push_back(QString());
    }
    // Waits for the replies still due from the commands sent, at most
    // `reply_limit()`, and drops them with whatever else is pending; the
    // replies that have not come by then are given up.
    // `next`: the word of a query without bank or item that goes out next
    // (see the file comment).
    void settle(const QString& next = {});
    // Sends `command` once the earlier replies are settled and gives what
    // arrived after it: after `least` seconds, and then until its reply
    // lines are all there (or `complete` holds for what has arrived), at the
    // latest `reply_limit()` (never less than `least`) after it was sent.
    QString ask(const QString& command, double least,
                const std::function<bool(const QString&)>& complete = {});
    // Waits for the replies still due from the commands sent, at most
    // `reply_limit()`, and hands every whole line that comes meanwhile (and
    // has come before) to `line`, in order and each once; the replies that
    // have not come by then are given up.
    void await_due(const std::function<void(const QString& line)>& line);
    // A query whose answer is known by its key, not by its place among the
    // lines: like `ask` it first waits for the replies still due from earlier
    // commands (at most `reply_limit()`), then sends `command`; from the
    // start it hands every whole line that comes, in order and each once, to
    // `line`, with whether `command` had gone out when the line came, until
    // `line` answers true for a line that came after it, or `reply_limit()`
    // (never less than `least`) after it went out. Nothing is dropped
    // unseen: a late reply of an earlier query of the caller's is still
    // known by its key, and lines that answer nothing the caller asked (a
    // stray line, an "OK" of a key) are passed over. True when `line`
    // answered true; false when no line did in time or the script stopped.
    bool ask_lines(const QString& command, double least,
                   const std::function<bool(const QString& line, bool sent)>& line);
    // Appends what arrives to `text` until it ends in CR or `limit` seconds
    // have passed (no other event runs meanwhile); true when it ends in CR.
    bool read_reply(QString& text, double limit);
    // Whether the scanner has answered the last command sent (link/
    // pollpace.h `SilenceWatch`), waiting for that as long as the scanner
    // does not count as silent. A silent scanner is lost (`on_lost`); false
    // also when stopped.
    bool answered();
    // The script's work is done: its last commands are waited for as
    // `answered` waits. False when the scanner was lost or STOP came
    // meanwhile: nothing may then follow as if all went well.
    bool done() {
        answered();
        return !stopped();
    }

    // True once STOP was seen (outside a whole section), the port failed or
    // the scanner went silent; checks the stop test again.
    bool stopped();
    // Ends the script as STOP would.
    void halt() { halted_ = true; }
    // The port failed during the script.
    bool lost() const { return lost_; }
    // Inside a whole section that is still to be finished: what it does
    // ("the menu walk" unless named); empty outside one, and once the script
    // has ended (a failed port cuts the section short).
    QString section() const;
    // The section under way was named by the kind (not an unnamed walk).
    bool section_named() const { return !section().isEmpty() && !section_.isEmpty(); }

    // A section that STOP does not cut (see the file comment), named for
    // the user by `what` ("bank 3"; unnamed: a menu walk) as long as no
    // section around it has a name.
    class Whole {
      public:
        // A STOP that came before the section ends the script first.
        explicit Whole(PortScript& script, const QString& what = {}) : script_(script) {
            script_.stopped();
            if (script_.whole_++ == 0 || script_.section_.isEmpty()) script_.section_ = what;
        }
        ~Whole() {
            if (--script_.whole_ == 0) script_.section_.clear();
        }
        Whole(const Whole&) = delete;
        Whole& operator=(const Whole&) = delete;

      private:
        PortScript& script_;
    };

  private:
    // Moves what has arrived into the inbox, counting reply lines.
    void collect();
    // After a port operation: a port that has closed on its own is lost.
    void check_port();
    // The scanner is gone: the script ends and `on_lost` runs.
    void lose();
    // The scanner has answered nothing for too long.
    bool silent();
    // Notes input that has come since the last look, without taking it.
    void listen();
    // Counts `lines` reply lines come.
    void replied(int lines);
    // Counts the reply lines of `got`, just taken from the port (those that
    // came before the last command went out apart).
    void count_lines(const QString& got);
    // The text of the inbox after its first `owed` lines ("" while they
    // have not all come).
    QString after_owed(int owed) const;
    // Waits until `done` holds or the clock reaches `until`.
    void wait_until(const std::function<bool()>& done, double until);
    // Waits for the replies still due, at most `reply_limit()`, running
    // `take` (which collects what came) at every look.
    void wait_due(const std::function<void()>& take);
    // Sends `command`, then waits `least` seconds and then until `answered`
    // holds, at the latest `reply_limit()` (never less than `least`) after
    // it went out; false when the script has stopped.
    bool send_and_await(const QString& command, double least,
                        const std::function<bool()>& answered);
    // The first whole line of the inbox, taken from it (a leading LF of a
    // CR LF line end dropped); no value while none has come whole.
    std::optional<QString> next_line();

    SerialPort& port_;
    std::function<bool()> stop_;
    std::function<void()> on_lost_;
    bool halted_ = false;
    bool ended_ = false;
    bool lost_ = false;
    int whole_ = 0;
    QString section_;
    QString inbox_;
    // The word of the command each reply line still due answers, oldest
    // first, and the reply lines come in all.
    std::deque<QString> due_;
    int lines_ = 0;
    // Since when replies that `settle` could not give up are owed (-1:
    // none), and whether the last query came short of them.
    double owing_since_ = -1;
    bool came_short_ = false;
    // Whether the scanner has been heard since the commands went out; the
    // input last seen waiting in the port.
    SilenceWatch silence_;
    qsizetype seen_pending_ = 0;
    // The input that was waiting in the port when the last command went out.
    qsizetype before_sent_ = 0;
};

}  // namespace kyv
