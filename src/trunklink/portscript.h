// A scripted conversation on the transfer window's port: commands written
// with CR LF, pauses during which the window's events run, and the port's
// pending input taken after a pause. Nothing waits for a reply: each step
// takes what has arrived by then.
//
// STOP ends a script at the first pause or step that looks: once `stop`
// answers true, the pause ends within one slice of the wait, and from then
// on nothing is sent, no pause waits and nothing is taken from the port. A
// script keeps that state for good, so a routine that was stopped never
// starts talking again, not even when the user starts a new transfer before
// it has unwound; its caller tests `stopped()` before it stores a result.
#pragma once

#include <QString>
#include <functional>

namespace kyv {

class SerialPort;

class PortScript {
  public:
    PortScript(SerialPort& port, std::function<bool()> stop);

    SerialPort& port() { return port_; }

    // Writes `command` and CR LF; nothing once stopped.
    void send(const QString& command);
    // Waits `seconds` (at most 5) while events run; false when stopped (also
    // when it was stopped before).
    bool pause(double seconds);
    // The pause after a key of a scripted sequence (`key_delay`, by baud).
    bool key_pause();
    // Takes all pending input ("" once stopped).
    QString take();
    // Takes all pending input and drops it.
    void drop();
    // Sets the receive threshold (0: the window's receive handler stays off).
    void receive_events(bool on);

    // True once STOP was seen; checks the stop test again.
    bool stopped();
    // Ends the script as STOP would.
    void halt() { stopped_ = true; }

  private:
    SerialPort& port_;
    std::function<bool()> stop_;
    bool stopped_ = false;
};

}  // namespace kyv
