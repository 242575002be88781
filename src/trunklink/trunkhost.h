// What the trunk and search transfer needs of the transfer window it runs
// in: the window's port and conversation, the user's choices, its status
// line and progress bar, the pause between the queries of a step, the
// hand-over to the next kind of data, the STOP request and the end of a
// transfer whose scanner stopped answering. The transfer window implements
// it (trunklink/enginehost.h); tests may drive the kinds through a host of
// their own.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "link/stopreport.h"
#include "link/transferkinds.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

class SerialPort;
class Conversation;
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

class TrunkHost {
  public:
    virtual ~TrunkHost() = default;

    virtual SerialPort& port() = 0;
    // The conversation on the port, which lives as long as the port.
    virtual Conversation& conversation() = 0;
    // The whole-second pause after an opening query.
    virtual int pause_secs() const = 0;

    virtual bool reading() const = 0;
    virtual BankChoice bank_choice() const = 0;
    virtual bool merge() const = 0;
    // The trunk type code of `bank` as the scanner reported it when the
    // window opened, and as a type change of this window has set it since;
    // no value when the window does not know it (the scanner did not
    // answer): its type is then left as it is.
    virtual std::optional<QString> scanner_trunk_type(int bank) const = 0;
    virtual void set_scanner_trunk_type(int bank, const QString& code) = 0;
    // An upload would change the trunk type of `bank`, whose type on the
    // scanner the window does not know: it sends none, and the window says so.
    virtual void trunk_type_not_sent(int bank) = 0;

    // The STOP request of the running transfer.
    virtual bool stopped() const = 0;
    // No kind talks on the port any more (the scanner is free): after STOP,
    // the window may offer its options again.
    virtual void talk_ended() = 0;
    // The port failed (the scanner or its adapter is gone), the scanner left
    // a command unanswered or sent a reply without its CR: the transfer
    // ends at once with the failure's message, as STOP ends it.
    virtual void comm_lost(const ExchangeFailure& failure) = 0;
    // The running transfer has ended on the communication time-out.
    virtual bool ended_on_timeout() const = 0;
    // Counts the transfers the window has started (Read Data, Send Data).
    virtual int transfer_number() const = 0;

    // The status line: the progress texts of the kinds, which a stopped
    // transfer no longer shows ...
    virtual void set_status(const QString& text) = 0;
    // ... and what STOP is finishing and has finished (`TrunkContext`).
    virtual void set_stop_status(const QString& text) = 0;
    // The position of a trunk ID transfer (moves the progress bar over the
    // entry range).
    virtual void set_position(const QString& text) = 0;
    // The progress bar itself, 0..100.
    virtual void set_progress(int percent) = 0;
    virtual void set_busy(bool busy) = 0;
    virtual void lock_options() = 0;
    // An upload is about to send its first command (the user has confirmed
    // it): the window sends the active banks once per Send Data.
    virtual void sending_starts() = 0;
    // Setting `setting` of bank `bank` (0..9) held `stored`, which the
    // scanner model lacks, and went as the default `sent`: the window names
    // it with the channels sent so, at the end of the send or at its stop.
    virtual void default_sent(int bank, const QString& setting, const QString& stored,
                              const QString& sent) = 0;

    // `kind` has ended well: the next ticked kind starts, or the end of the
    // transfer.
    virtual void kind_done(DataKind kind) = 0;

    // The pause between the queries of a poll, in seconds: `delay1` as the
    // delay bar sets it.
    virtual double poll_pause() const = 0;

    // What the status says when STOP has ended the running kind after
    // `head` ("Stopped after bank 3"): what the whole transfer has read or
    // sent, the kind's own `part` among it, and what it has kept or not
    // sent (link/transferengine.h `whole_job_text`).
    virtual QString whole_job_text(const QString& head, const JobPart& part) const = 0;
};

// `bank` is EDACS SCT (type code 9), whose IDs the trunk ID download does
// not read: as the scanner reported it when the window opened, or, for a
// bank whose type the window does not know, as the table says.
inline bool scanner_bank_is_sct(const TrunkHost& host, int bank) {
    const auto type = host.scanner_trunk_type(bank);
    if (type) return val(*type) == 9;
    return bank >= 0 && bank <= 10 && val(state().trunk_type[bank]) == 9;
}

// The trunk ID download asks for the IDs of `bank`: every bank the scanner
// reported a type of but EDACS SCT; a bank whose type the window does not
// know only when the table holds a trunk system whose IDs it reads (1..8),
// never as a type no read gave.
inline bool id_read_takes(const TrunkHost& host, int bank) {
    const auto type = host.scanner_trunk_type(bank);
    if (type) return val(*type) != 9;
    if (bank < 0 || bank > 10) return false;
    const double table = val(state().trunk_type[bank]);
    return table >= 1 && table <= 8 && table == static_cast<int>(table);
}

}  // namespace kyv
