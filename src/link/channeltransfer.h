// The channels ("Frequencies") of the transfer window: the channel read of
// "Read Data" and the channel upload of "Send Data": a kind like any other
// (link/transferkinds.h `KindWork`), and the example a new kind copies. It
// holds the state of the channel in progress for the life of its window; it
// reaches the window (its conversation, options, status line and the chain
// of kinds) through its host alone (link/kindhost.h), and the engine
// reaches it only through `KindWork`.
//
// The read asks each channel of the range its seven replies in the order of
// `kChannelReads` (memory/channelfields.h: "MA", "RM", "DL", "BA C", "ST",
// "TA C", "CS"; an empty channel its "CS" alone), one step interval after
// the reply before, and stores the channel whole once its last reply has
// come: a channel is never left half read. A single bank's read asks for its
// priority channel first. Each channel of "All Banks" or "Single Bank:"
// without "Merge Data" is cleared as it is read, so a read that ends early
// leaves the channels it did not reach as they were, and says so. A reply
// without a value leaves its field as it was and is named at the end.
//
// The upload sends the leave key twice, then each channel of the range: at
// the first channel of a bank with trunked channels its trunk type change
// ("TR") where the scanner holds another type, "MA", "PM" and, for a used
// channel, its write steps (link/channelwrite.h). STOP lets the channel
// begun finish.
//
// The watchdog: a command of a channel left unanswered for the watchdog's
// second is not sent again on its own; the scanner is woken (two CRs 0.2 s
// apart, what comes meanwhile dropped) and the channel is taken again from
// its first command. From the channel's third time-out on the status line
// shows "Error: retrycount: " and the count; its tenth ends the transfer.
//
// The window's state box (Text5) shows where the channel stands: the number
// of the read's reply that came (`read_number`), "???" for one without a
// value, and in the upload 20 for a channel's "PM" (30 for an empty one),
// 21..29 for its write steps and 30 once its last one is done.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "link/channelwrite.h"
#include "link/kindhost.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "link/transferkinds.h"
#include "link/transferreplies.h"
#include "platform/textfile.h"

namespace kyv {

struct Exchange;
struct ExchangeFailure;

// The beginnings of the commands of the channel read, as the kind's row lists
// them (link/transferkinds.h): the command of each of a channel's replies,
// in the read's order, from the channel-field table, and the priority
// channel a single bank's read asks for first ("PC ").
inline constexpr auto kChannelReadCommands = [] {
    std::array<const char*, std::size(kChannelReads) + 1> out{};
    std::size_t n = 0;
    for (const ChannelRead read : kChannelReads) out[n++] = read_field(read)->read_command;
    out[n] = "PC ";
    return out;
}();

// ... and of the channel upload: the leave keys, a bank's trunk type change
// ("TR "), the command that selects a bank's first channel (the read's
// first, "MA"), then the write steps of each channel from the channel-field
// table (link/channelwrite.h `kWriteStepCommands`), its "PM" among them.
inline constexpr auto kChannelSendCommands = [] {
    const char* const lead[] = {kLeaveKey250, kScanKey, "TR ",
                                read_field(kChannelReads[0])->read_command};
    std::array<const char*, std::size(lead) + kWriteStepCommands.size()> out{};
    std::size_t n = 0;
    for (const char* head : lead) out[n++] = head;
    for (const char* head : kWriteStepCommands) out[n++] = head;
    return out;
}();

class ChannelTransfer : public KindWork {
  public:
    ChannelTransfer(KindHost& host, DataKind kind);
    ~ChannelTransfer() override;

    void read() override;  // Command15
    void send() override;  // Command5
    // STOP while a channel is being read or sent: the channel is finished
    // first (true), and the status line says so; the stop follows its last
    // reply.
    bool finish_first() override;
    // STOP once no channel is left to finish: the read or upload ends here,
    // the status line says what it did, and the upload log is closed.
    void stop() override;
    // An exchange failed and ends the transfer: the lines the read or upload
    // adds to its message (the channel an upload may have left incomplete,
    // what the read has read and kept, the trunk types the upload changed);
    // it ends without a word of STOP.
    void failed(ExchangeFailure& failure) override;
    // The channels of the range: "channels 201–300".
    QString done_text() const override;
    // The window goes: nothing of a channel is in progress any more.
    void unload() override;

    // Where the upload stands, as the state box shows it.
    static constexpr int kUploadFrequency = 20;  // a used channel's "PM", and before it
    static constexpr int kUploadStep = 21;       // write step k: 21 + k
    static constexpr int kUploadDone = 30;       // the channel is sent (an empty one's "PM")

    // ---- for tests
    int current_channel() const { return current_; }
    // The read's reply awaited, and where the upload stands.
    ChannelRead read_state() const { return read_; }
    int upload_state() const { return upload_; }

  private:
    // The channel read ends here (by STOP or an error): the status line
    // names the last channel read, and once every channel of the range was
    // read the whole transfer as far as it went. Nothing when no channel
    // read runs.
    void end_read();
    // The logs of the read and the upload are closed (the kind hands over,
    // or goes).
    void close_logs();
    // A progress text for the status line; none while STOP waits for the
    // channel being sent, so that what STOP says stays.
    void progress(const QString& text);
    // An exchange of the channels failed: a read that STOP waited for and
    // the scanner no longer answers stops here, the channel as it was; any
    // other failure ends the transfer (`TransferEngine::exchange_failed`).
    void exchange_failed(const Exchange& ex);
    // A single bank's read asks for the priority channel of `bank` (0..9)
    // first; false when the read ends there (STOP, or an exchange that
    // failed).
    bool read_priority_channel(int bank);
    // The channel read, from `current_` to the end of the range.
    void read_channels();
    // Reads `current_`, gathered from the channel as it stands in the table
    // and stored whole once its last reply has come; false when the read
    // ends on it.
    bool read_channel();
    // Parses `reply`, the reply `read_` of the channel being read, into its
    // fields; the lines for the download log. `empty` tells an "MA" reply
    // without a frequency.
    QStringList parse_reply(const QString& reply, bool& empty);
    // The channel upload, from the channel after `current_` on.
    void send_channels();
    // How an exchange of the upload went.
    enum class Sent { Done, TimedOut, Ended };
    // Sends the next channel; false when the upload ends with it. The
    // channel goes from its first command, and again so after each time-out
    // of the watchdog (which has woken the scanner): the commands before its
    // "PM" (`send_before_pm`), then its "PM" and write steps (`send_pm`).
    bool send_channel();
    // The commands that go before the "PM" of channel `current_` (at a
    // bank's first channel its trunk type change where the scanner holds
    // another type, `send_trunk_type`, and its "MA") and the step pause
    // after them; `missed` gets the command whose reply the watchdog
    // missed. STOP ends the upload quietly here (`Sent::Ended`).
    Sent send_before_pm(const std::optional<QString>& scanner_type, QString& missed);
    // The trunk type change of `bank` before its first channel, where the
    // window knows the scanner holds another type, and the pause after it
    // from `since` (which it moves to the time the change went out).
    Sent send_trunk_type(int bank, const std::optional<QString>& scanner_type, double& since,
                         QString& missed);
    // The "PM" of channel `current_` after the step pause and, for a used
    // channel whose "PM" the scanner took, its write steps; the upload log
    // and the channel box tell what went out the first time (`logged`).
    Sent send_pm(const std::optional<QString>& scanner_type, bool& logged, QString& missed);
    // Channel `current_` is sent whole.
    void channel_sent();
    // One command of the upload: its reply awaited (`stop` ends the wait);
    // a command the scanner did not take is named at the end. `replied` gets
    // the time of the reply.
    Sent upload_exchange(const QString& command, const std::function<bool()>& stop,
                         double* replied = nullptr, bool* taken = nullptr);
    // The write steps of a used channel after its "PM"; `missed` gets the
    // command whose reply the watchdog missed.
    Sent write_steps(double since, QString& missed);
    // The channel upload has sent the trunk type change `command` of bank
    // `bank`: STOP and a time-out name it.
    void note_trunk_type_sent(int bank, const QString& command);
    // "the trunk type of bank 3 was sent: "TR C 6"" for those sent; empty
    // when none was.
    QString types_sent_text() const;
    // The channel's watchdog: the reply to `command` of the channel in
    // progress did not come within its second. The scanner is woken and the
    // channel is taken again from its first command (true), or, at the
    // channel's tenth time-out, the transfer ends (false).
    bool watchdog(const QString& command);
    // The wake-up: two CRs 0.2 s apart, what comes meanwhile dropped.
    void wake_up();
    // The channel upload ends here (by STOP): the status line names the
    // last channel sent whole, and once every channel of the range was sent
    // the whole transfer as complete as it is (what it sent and what it did
    // not).
    void end_send();
    // What the channel read has read and left of its range ("channels
    // 201–210", "channels 211–300"), the priority channel of a single bank
    // read at its start too with `priority`.
    JobPart read_part(bool priority) const;
    // What the channel upload has sent and left of its range.
    JobPart send_part() const;
    // What STOP says of the channel read: "Stopped after channel 210: " and
    // what the whole transfer has read and kept.
    QString read_stop_text() const;
    // The leave key that opens the upload, pressed as a key outside a menu
    // is: refused, once more; refused again, named, and SCAN follows, since
    // the scanner may be in a menu the channels would go into. False when
    // the upload ends here (STOP, the scanner lost, or it took neither).
    bool press_opening_key(int nth);
    void log_rx(const QStringList& lines);
    void log_tx(const QString& line);

    KindHost& host_;
    DataKind kind_;
    // The banks that held a trunked channel when the window opened: an
    // upload changes only their trunk type.
    std::array<bool, 10> bank_has_trunk_{};
    // The channels of the read or upload that runs or ran last.
    ChannelRange range_;
    // The channel in progress, and where it lives in the memory table.
    int current_ = 0;
    ChannelPosition pos_;
    // Time-outs of the channel in progress (the watchdog's).
    int retry_ = 0;
    // The reply of the channel read awaited; where the upload stands.
    ChannelRead read_ = ChannelRead::None;
    int upload_ = 0;
    // The channel being read, as gathered so far; the read of channels runs
    // (`reading_`) from its first "MA" to its last reply or a stop. A STOP
    // request while it runs waits for the channel to be complete.
    ChannelFields read_fields_;
    bool reading_ = false;
    // The read clears each channel of its range as it reads it (neither
    // "Merge Data" nor a channel range); the last channel it has stored (0:
    // none); the bank whose priority channel it read at its start (-1: none).
    bool clear_as_read_ = false;
    int read_to_ = 0;
    // STOP came while a channel was being read: the read ends once it is
    // complete.
    bool finish_read_ = false;
    // The last channel the upload has sent whole (0: none).
    int sent_to_ = 0;
    int priority_read_ = -1;
    // The upload of channels runs (`sending_`) from its leave keys to its
    // last channel or a stop; a channel is open from its first "PM" to the
    // reply to its last command, and STOP while one is open lets it finish
    // (`finish_send_`): a channel is never left half-written.
    bool sending_ = false;
    bool open_ = false;
    bool finish_send_ = false;
    // The trunk type changes the upload has sent, by bank.
    std::vector<std::pair<int, QString>> types_sent_;
    // What STOP says of the read or upload: the last channel read or sent
    // whole.
    StopReport report_;
    LogFile rxdat_;
    LogFile txlog_;
};

// The row's work (link/transferkinds.h).
std::unique_ptr<KindWork> make_channel_transfer(KindHost& host, DataKind kind);

}  // namespace kyv
