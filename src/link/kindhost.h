// What a kind of data of the transfer window (link/transferkinds.h
// `KindWork`) may ask of the window it runs in: the line, the user's
// choices, the pace and the pauses, STOP, the status line and boxes, what
// the transfer names at its end, and the hand-over to the next kind. Every
// kind reaches its window through this alone, the channels
// (link/channeltransfer.h) and the trunk and search kinds
// (trunklink/trunkcontext.h) alike; the kind's row makes its work with the
// window as its host (`DataKindRow::make`). The transfer engine implements
// it (link/transferengine.h); a test may drive a kind through a host of its
// own.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "link/stopreport.h"
#include "link/transferkinds.h"

namespace kyv {

class SerialPort;
class Conversation;
struct Exchange;
struct ExchangeFailure;

// The bank choice of the window.
struct BankChoice {
    int option = -1;     // -1 none, 0 "All Banks", 1 "Single Bank:", 2 "Channel Range:"
    int picked = -1;     // the bank picked in the list, -1 none
    int first_bank = 0;  // the chosen banks
    int last_bank = 9;
    int entry_low = 0;  // the entry range of the trunk ID transfers
    int entry_high = 999;
};

// The channels a transfer of channels runs over, lowest first.
struct ChannelRange {
    int first = 1;
    int last = 1000;
};

// A value an upload sent as the default in place of one the scanner model
// lacks (the table keeps it): named with the others at the end of the send
// or at its stop, once.
struct DefaultSent {
    bool bank = false;  // a bank's trunk setting, else a channel's field
    int number = 0;     // the channel, or the bank 1..10
    QString setting;    // the column or setting, as the user knows it
    QString stored, sent;
    bool operator==(const DefaultSent&) const = default;
};

class KindHost {
  public:
    virtual ~KindHost() = default;

    // ---- the line
    virtual SerialPort& port() = 0;
    // The conversation on the port, which lives as long as the port.
    virtual Conversation& conversation() = 0;

    // ---- the user's choices
    // The window is the download ("Read Data"), not the upload.
    virtual bool reading() const = 0;
    virtual BankChoice bank_choice() const = 0;
    // "Merge Data" is ticked.
    virtual bool merge() const = 0;
    // The channels the options give ("Channel Range:": the range boxes
    // corrected and shown again); no value, after the message that asks
    // for the choice (`action` "download" or "upload"), when no range, or
    // no bank of "Single Bank:", is chosen.
    virtual std::optional<ChannelRange> channel_range(const char* action) = 0;

    // ---- the pace
    // The whole-second pause after each channel of an upload and after an
    // opening query.
    virtual int pause_secs() const = 0;
    // The pause from a reply of a channel to its next command, in seconds:
    // the delay bar's value once it has moved, a second before.
    virtual double step_pause() const = 0;
    // The pause between the queries of a poll, in seconds: `delay1` as the
    // delay bar sets it.
    virtual double poll_pause() const = 0;
    // A pause with events that STOP ends at once; false when STOP was
    // pressed before or during it.
    virtual bool pause(double seconds) = 0;
    // A pause to the clock's time `when` that STOP ends at once; false when
    // STOP was pressed.
    virtual bool pause_until(double when) = 0;
    // A pause that ends at `since` + `seconds` (only the closing window ends
    // it early): the least time from a reply to the next command, whatever
    // the window did meanwhile.
    virtual bool pause_from(double since, double seconds) = 0;

    // ---- STOP and the end of the window
    // STOP was pressed (or a transfer ended on a failure), or the window
    // closes: the work in progress ends.
    virtual bool stopped() const = 0;
    // The window closes (its port is being closed, or has been).
    virtual bool closing() const = 0;
    // A kind that finishes the part STOP came in (`KindWork::finish_first`)
    // and wants STOP to count from now: `stopped()` is true from here on,
    // so that its pauses and progress texts end, though the kinds are not
    // ended yet.
    virtual void stop_pending() = 0;
    // The part a kind finished first is done: STOP goes on and ends the
    // kinds (`KindWork::stop`).
    virtual void press_stop() = 0;
    // No kind talks on the port any more (the scanner is free): after a
    // STOP that let a kind finish its walk or bank, the options come back.
    virtual void talk_ended() = 0;
    // The running transfer has ended on the communication time-out (nothing
    // is to be said of STOP then).
    virtual bool ended_on_timeout() const = 0;
    // Counts the transfers the window has started (Read Data, Send Data).
    virtual int transfer_number() const = 0;

    // ---- failures
    // An exchange that failed (link/conversation.h `exchange_failure`): the
    // transfer ends with its message; nothing when STOP ended the exchange
    // or the window closes.
    virtual void exchange_failed(const Exchange& ex) = 0;
    // The port failed (the scanner or its adapter is gone), the scanner left
    // a command unanswered or sent a reply without its CR: the transfer ends
    // at once with the failure's message (status line and message box), as
    // STOP ends it; each kind's `KindWork::failed` adds its lines first.
    // Nothing once STOP has ended the transfer.
    virtual void end_on_failure(const ExchangeFailure& failure) = 0;

    // ---- the status line and the boxes
    // The status line.
    virtual void set_status(const QString& text) = 0;
    // A progress text for the status line: not shown once STOP is pending,
    // so that what STOP says stays.
    virtual void progress(const QString& text) = 0;
    // The channel box, which moves the progress bar over the channel range.
    virtual void set_channel(const QString& text) = 0;
    // The position of a trunk ID transfer, which moves the progress bar
    // over the entry range.
    virtual void set_position(const QString& text) = 0;
    // The state box.
    virtual void set_state_text(const QString& text) = 0;
    // The progress bar itself, 0..100 (other values are refused).
    virtual void set_progress(int percent) = 0;
    // Disables the options, Delete Bank and the hidden Send button.
    virtual void lock_options() = 0;
    // What the status says at a STOP after `head` ("Stopped after bank 3"):
    // what the whole transfer has read or sent (the kinds that have handed
    // over, `also_done` too, what the stopped kind has done of its part,
    // `running`, and the parts of its end done) and what it has not; the
    // read or upload named complete when nothing is left.
    virtual QString whole_job_text(const QString& head, std::optional<DataKind> also_done = {},
                                   const JobPart* running = nullptr) const = 0;

    // ---- what the transfer names at its end, or at its stop
    // The values of `part` ("channel 201", "bank 3") a read could not read.
    virtual void note_not_read(const QString& part, const QStringList& values) = 0;
    // A command a send could not send (as the message names it).
    virtual void note_not_sent(const QString& command) = 0;
    // The read took the priority channel of `bank` (0..9) at its start: the
    // priority channels that end it count it as read.
    virtual void note_priority_read(int bank) = 0;
    virtual void note_default_sent(const DefaultSent& sent) = 0;
    // The trunk type code of `bank` as the scanner reported it when the
    // window opened, and as a type change of this window has set it since;
    // no value when the window does not know it (the scanner did not
    // answer): its type is then left as it is.
    virtual std::optional<QString> scanner_trunk_type(int bank) const = 0;
    virtual void set_scanner_trunk_type(int bank, const QString& code) = 0;
    // An upload would change the trunk type of `bank`, whose type on the
    // scanner the window does not know: it sends none, and the window says
    // so (the status line now, a message at the end).
    virtual void trunk_type_not_sent(int bank) = 0;

    // ---- the chain of kinds
    // An upload is about to send its first command (the user has confirmed
    // it): the window sends the active banks once per Send Data.
    virtual void send_active_banks() = 0;
    // `kind` has ended well: the next ticked kind starts, or the end of the
    // transfer.
    virtual void kind_done(DataKind kind) = 0;
};

}  // namespace kyv
