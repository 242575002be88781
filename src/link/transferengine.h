// The engine of the transfer window `kyvomm8`, without any widget: the state
// of the window's controls, the conversation with the scanner and the steps
// that move data between the memory table and the scanner.
//
// Conversation. Every command of a transfer goes out through the port's one
// conversation (link/conversation.h, `conversation()`): it waits for the
// reply that answers that command and drops what answers nothing. The next
// command of a channel goes out one step interval (`delay1` ms, set by the
// delay bar) after the reply of the one before; the other pauses of a
// transfer are likewise the least time between two commands.
//
// The channel read and upload keep their watchdog: a command of a channel
// left unanswered for the watchdog's second is not sent again on its own;
// the scanner is woken (two CRs 0.2 s apart, what comes meanwhile dropped)
// and the channel is read or sent again from its first command ("MA", or
// its "PM"). From the channel's third time-out on the status line shows
// "Error: retrycount: " and the count; its tenth time-out ends the transfer.
// Every other command (Delete Bank, the active banks, the priority channels
// and bank tags, the trunk and search kinds) goes once more when left
// unanswered. A reply that holds no value (the error answer, also when
// asked again) leaves the field or setting as it was, and the transfer
// names it at its end (a read), or names the command (a send).
//
// A transfer whose exchange failed (a command left unanswered, a reply
// without its CR, a port that failed) ends the same way for every kind
// (`end_on_failure`): the status line and a message name the failure and
// the command, the channel an upload may have left incomplete and the
// ticked kinds that did not run. The window stays open.
// STOP ends the running transfer at once, also inside the pauses of an
// upload: nothing goes out after it, and the status line says what was
// stopped before or after what ("Stopped before the channel upload" when
// STOP came while the scanner was checked).
//
// A channel read stops between channels, never inside one: the replies of a
// channel are gathered apart and go into the memory table together when its
// last reply has come. STOP during a channel's read lets it finish (its
// remaining steps) and then stops; when the scanner stops answering
// meanwhile, or the read ends on an error, the channel is left as it was.
// The status line then names the last channel read ("Stopped after channel
// 209"). An upload likewise finishes the channel it has begun.
//
// Chain of data kinds. Read Data and Send Data start the first ticked kind;
// each kind, when its last step is done, calls `kind_done`, which starts the
// next ticked kind in the mode's order, or the end of the transfer (`Timer3`)
// when none is left:
//
//   read:  Frequencies, Trunk Id's, Trunk Bank Settings, Search Events
//   send:  Frequencies, Trunk Bank Settings, Trunk Id's, Search Events
//
// Only the channels (Frequencies) are built here. A kind without a starter
// cannot be ticked in the window, and the chain passes over it. The trunk
// and search transfer, a layer above this one, adds the other kinds through
// these extension points from the hook it registers with `set_extension`
// at start-up (called once per engine, when it is made):
//
// - `install_kind(kind, read_start, send_start)`: the kind's starters; each
//   runs its conversation and calls `kind_done(kind)` when its last step
//   ends (nothing when it stopped on STOP, a refusal or a time-out). A send
//   starter calls `send_active_banks()` once the user has confirmed the
//   upload.
// - `install_stop_hook(hook)`: run by STOP (closing TRUNCK.TXT, stopping the
//   kind's scripts).
// - `end_on_failure(failure)`: a kind whose exchange failed ends the
//   transfer with the failure's message.
// - `conversation()`: the conversation on the window's port.
// - `set_status(text)`, `set_id_position(position)`: the status line and the
//   position of a trunk-ID transfer, which moves the progress bar.
// - `set_progress_percent(percent)`: the progress bar itself.
// - `install_busy_check(busy)`: while it answers true (a kind that still
//   talks on the port, also one that STOP has ended and that has not yet
//   unwound from its pause), Read Data, Send Data and Delete Bank do nothing.
// - `pause(seconds)`, `stopped()`: a pause that STOP ends at once, and the
//   stop request; `port()`, `replybuf()`, `form()` (`id_start`, `id_end`,
//   `bank_first`, `bank_last`, `sel_bank`, `scanner_trunk_type` ...) and
//   `controls()` (the ticked kinds, the range option, the bank list).
//
// Values that outlive the window (the ranges, counters, `commstate`, the
// trunk types read from the scanner ...) live in `transfer_form()`.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "link/conversation.h"
#include "link/notread.h"
#include "link/stopreport.h"
#include "link/transferreplies.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace kyv {

class SerialPort;
class Timer;

// The kinds of data, by the index of their box in the window.
enum class DataKind { Frequencies = 0, TrunkIds = 1, SearchEvents = 2, TrunkBankSettings = 3 };
inline constexpr int kDataKinds = 4;
// The kind as its box in the window names it ("Trunk Id's").
QString kind_caption(DataKind kind);

// The window's values that live as long as the program: loading sets only
// some of them, the others keep what the previous opening left.
struct TransferForm {
    int commstate = 0;  // never reset when the window closes
    QString replybuf;
    i32 pause_secs = 0;
    i16 current_channel = 0;
    i16 range_start = 0, range_end = 0;
    i16 id_start = 0, id_end = 0;
    i16 bank_first = 0, bank_last = 0;
    i16 sel_bank = 0;
    i16 stop_flag = 0;
    i16 scanner_found = 0;
    // Time-outs of the channel in progress (the watchdog's).
    i16 retry_count = 0;
    std::array<i16, 10> bank_has_trunk{};
    std::array<QString, 11> bank_marks;
    i16 chan_bank = 0, chan_slot = 0;
    // The trunk type of each bank as the scanner reported it.
    std::array<QString, 11> scanner_trunk_type;
    // The banks whose tag the bank-tag read of the current window took from
    // the scanner (all false until a read succeeded).
    std::array<bool, 10> tags_taken{};
    // The banks whose trunk type the current window knows: read from the
    // scanner when it opened, or sent by it since. An upload changes no
    // other bank's type ("TR"): the scanner's may be any.
    std::array<bool, 10> types_taken{};
};
TransferForm& transfer_form();
void reset_transfer_form();

// What the window shows; the engine changes it and tells the window.
struct TransferControls {
    QString caption;                  // "Read Data" / "Send Data"
    bool options_enabled = false;     // Frame3D6
    bool read_enabled = false;        // command1 "Read Data"
    bool send_enabled = false;        // Command20 "&Send Data"
    bool delete_enabled = false;      // Command3 "&Delete Bank"
    bool send_hidden_enabled = true;  // the hidden Command5
    int range_option = -1;            // Option3D2: 0 all, 1 single, 2 range
    bool combo_enabled = false;
    QStringList combo_items;
    int combo_index = -1;
    std::array<QString, 2> range_text{QStringLiteral("1"), QStringLiteral("1000")};  // Text10
    std::array<bool, kDataKinds> kinds{};
    std::array<bool, kDataKinds> kinds_enabled{};
    bool merge = false;
    bool merge_visible = true;
    QString frame_caption = QStringLiteral("Communication");  // Frame3D2
    QString status = QStringLiteral("No data");               // Text3
    bool status_visible = true;
    QString channel = QStringLiteral("000");  // Text4
    QString id_position;                      // the hidden Text2
    QString state_text;                       // Text5
    int progress = 0;                         // panel3d1
    bool delay_visible = false;
    bool default_visible = false;  // Command10
    bool spare_visible = false;    // Text1
    int delay_bar = 250;           // HScroll1
    QString delay_text;            // Text6
    bool delay_green = true;
    // A transfer that Read Data, Send Data or Delete Bank started is under
    // way: it ends with the window, or with STOP (Escape presses STOP). When
    // STOP waits for the part in progress (the channel being read, a kind's
    // walk or bank), the transfer runs on, stopped, until that part is done.
    bool running = false;
};

class TransferEngine : public QObject {
    Q_OBJECT
  public:
    enum class Mode { Read, Send };
    explicit TransferEngine(Mode mode, QObject* parent = nullptr);
    ~TransferEngine() override;

    Mode mode() const { return mode_; }
    const TransferControls& controls() const { return ctl_; }
    TransferForm& form() const { return transfer_form(); }
    SerialPort& port() { return *port_; }
    Conversation& conversation() { return talk_; }
    QString& replybuf() { return form().replybuf; }

    // Called when the window must close (the end of a transfer): the window
    // that shows the engine closes, which unloads the engine. Without it the
    // engine unloads itself.
    std::function<void()> on_unload;
    bool unloaded() const { return unloaded_; }

    // ---- the window's life
    // Opens the port, sends the start burst and sets the window up.
    void load();
    // When the window is shown: the opening read of the bank tags (read
    // mode) and the trunk types follows one tick later (`opening_read`),
    // once in the window's life.
    void activate();
    // The window closes: the port is closed.
    void query_unload();
    void unload();

    // ---- options
    void choose_range(int option);  // Option3D2 click
    void choose_bank(int index);    // Combo1 click (-1: none)
    void all_clicked();             // Command22 "All"
    void set_kind(DataKind kind, bool ticked);
    void set_merge(bool on);
    void set_range_text(int box, const QString& text);
    // Text10 takes digits, "-", "." and the control codes 0..9 (backspace).
    static bool range_key_allowed(int key_code);
    // The delay bar (HScroll1) moved; values outside 25..250 are refused.
    void set_delay_bar(int value);
    void default_delay();             // Command10
    void status_double_click();       // Text5
    void delay_label_double_click();  // Label6

    // ---- buttons
    void read_data();    // command1
    void send_data();    // Command20
    void delete_bank();  // Command3
    void stop();         // command3d1 STOP
    // The kinds no longer talk on the port: after a STOP that let one of
    // them finish its walk or bank, the options come back now.
    void kinds_idle();

    // ---- extension points (see the header comment)
    using Starter = std::function<void()>;
    void install_kind(DataKind kind, Starter read_start, Starter send_start);
    bool kind_built(DataKind kind) const;
    void kind_done(DataKind kind);
    void install_stop_hook(std::function<void()> hook);
    // A window timer of this engine.
    Timer* make_timer(int interval_ms);
    // "SB" and "CB" with the active banks when `linkbank` is 1, once per Send.
    void send_active_banks();
    // A value of channel or bank `number` that the scanner model lacks went
    // as the default in its place (the table keeps it): named with the
    // channels' at the end of the send or at its stop, once.
    struct DefaultSent {
        bool bank = false;  // a bank's trunk setting, else a channel's field
        int number = 0;     // the channel, or the bank 1..10
        QString setting;    // the column or setting, as the user knows it
        QString stored, sent;
        bool operator==(const DefaultSent&) const = default;
    };
    void note_default_sent(const DefaultSent& sent);
    // The trunk type of `bank` as the scanner reported it when this window
    // opened (or as this window has set it since): no value when the window
    // does not know it.
    std::optional<QString> scanner_trunk_type(int bank) const;
    // This window has set the trunk type of `bank` on the scanner.
    void set_scanner_trunk_type(int bank, const QString& code);
    // An upload would have changed the trunk type of `bank`, but the window
    // does not know the scanner's: it sends none, and says so (the status
    // line now, a message at the end).
    void trunk_type_not_sent(int bank);
    // Disables the options, Delete Bank and the hidden Send button.
    void lock_options();
    // The status line (Text3), and the position of a trunk-ID transfer (the
    // hidden Text2), which moves the progress bar against `id_start` and
    // `id_end`.
    void set_status(const QString& text);
    void set_id_position(const QString& text);
    // The progress bar at `percent` (0..100; other values are refused).
    void set_progress_percent(int percent);
    void install_busy_check(std::function<bool()> busy);
    // STOP was pressed, or the window closed: the work in progress ends.
    bool stopped() const { return form().stop_flag == 1 || closing(); }
    // The window closes (its port is being closed, or has been).
    bool closing() const { return closing_ || unloaded_; }
    // A pause with events that STOP ends at once; false when STOP was
    // pressed before or during it.
    bool pause(double seconds);
    // An exchange failed (the scanner stopped answering, a reply without its
    // CR, a port that failed): the transfer ends with the failure's message
    // (status line and message box); the ticked kinds that did not run are
    // named after its details.
    void end_on_failure(ExchangeFailure failure);
    // The running transfer ended on the communication time-out (nothing is
    // to be said of STOP then).
    bool ended_on_timeout() const { return ended_on_timeout_; }
    // Counts the transfers Read Data and Send Data have started.
    int transfer_number() const { return transfers_; }

    // ---- the steps, public for tests that drive them
    void end_of_transfer();   // Timer3
    void read_frequencies();  // Command15
    void send_frequencies();  // Command5
    // The opening read (link/openingread.cpp): the bank tags (read mode) and
    // the trunk types of the ten banks, each asked for as a paced poll of
    // the conversation, every reply taken by its bank for its own query.
    // The options become usable at its end; values it could not read keep
    // what they held and are named then, and so is a scanner that stopped
    // answering (one that never answered is named in the status line).
    void opening_read();
    // The opening read runs, or is still to start.
    bool opening() const { return opening_; }
    // The opening read not begun yet is given up: the options are offered
    // as after a scanner that never answered.
    void give_up_opening();

    // The pause after each reply of a channel before its next command, in
    // ms: the delay bar's value once it has moved, 1000 before.
    int step_interval_ms() const { return step_ms_; }
    // The timers, for tests: the end of a transfer, the start of the
    // opening read.
    Timer* timer3() const { return timer3_; }
    Timer* opening_timer() const { return opening_timer_; }

    // What each new engine installs beyond the channels (the trunk and search
    // kinds); the program registers it at start-up. Without one, only the
    // channels can be ticked.
    using Extension = void (*)(TransferEngine&);
    static void set_extension(Extension extension);

    // The blank channel the clearing methods leave in slots 0..100.
    static void clearcurrentmem(int bank);
    static void clearallmem();

  signals:
    // Any of the controls changed (the window shows them again; tests watch
    // the statuses go by).
    void controls_changed();

  private:
    void changed();
    void attach_extensions();
    // Read Data and Send Data: a scanner must answer, then the first ticked
    // kind starts.
    void start_transfer();
    // A kind of the extension still talks on the port (`install_busy_check`).
    bool kinds_talk() const;
    // Read Data, Send Data or Delete Bank is starting (or deleting), or a
    // kind still talks on the port: the three buttons do nothing.
    bool busy() const;
    // Something of a transfer is still to come: an end timer is armed, or a
    // kind talks on the port.
    bool talking() const;
    // Identifies the scanner; `refusal` (critical icon) when none answered.
    bool scanner_answers(const QString& refusal);
    bool is_read() const { return mode_ == Mode::Read; }
    // The first ticked kind that can run, in the mode's order after `after`
    // (from the first when none).
    std::optional<DataKind> next_kind(std::optional<DataKind> after) const;
    void start_kind(DataKind kind);
    // "Not read: Trunk Bank Settings, Search Events.": the ticked kinds
    // after the one that runs; empty when none.
    QString kinds_not_run() const;
    void set_channel(const QString& text);
    void set_state_text(const QString& text);
    // The progress bar at `position` of `low`..`high`; a value outside 0..100
    // or an empty range leaves it as it is.
    void set_progress(double position, double low, double high);
    void enable_options();
    // After STOP: the options, Delete Bank and (send mode) the hidden Send.
    void offer_options();
    void set_busy(bool busy);
    // A pause that ends at `since` + `seconds` (only the closing window ends
    // it early): the least time from a reply to the next command, whatever
    // the window did meanwhile.
    bool pause_from(double since, double seconds);
    // A pause to the clock's time `when` that STOP ends at once; false when
    // STOP was pressed.
    bool pause_until(double when);
    // The channel read, from `current_channel` to the end of the range.
    void read_channels();
    // Reads `current_channel`, gathered from the channel as it stands in the
    // table and stored whole once its last reply has come; false when the
    // read ends on it.
    bool read_channel();
    // The channel upload, from the channel after `current_channel` on.
    void send_channels();
    // Sends the next channel; false when the upload ends with it.
    bool send_channel();

    // An exchange that failed (link/conversation.h `exchange_failure`): the
    // transfer ends with its message, naming the channel an upload may have
    // left incomplete; nothing when STOP ended it or the window closes.
    void exchange_failed(const Exchange& ex);
    // The channel's watchdog: the reply to `command` of the channel in
    // progress did not come within its second. The scanner is woken and the
    // channel is taken again from its first command (true), or, at the
    // channel's tenth time-out, the transfer ends (false).
    bool watchdog(const QString& command);
    // The wake-up: two CRs 0.2 s apart, what comes meanwhile dropped.
    void wake_up();
    // How an exchange of the upload went.
    enum class Sent { Done, TimedOut, Ended };
    // One command of the upload: its reply awaited (`stop` ends the wait);
    // a command the scanner did not take is named at the end. `replied` gets
    // the time of the reply.
    Sent upload_exchange(const QString& command, const std::function<bool()>& stop,
                         double* replied = nullptr, bool* taken = nullptr);
    // The channel upload has sent the trunk type change `command` of bank
    // `bank`: STOP and a time-out name it.
    void note_trunk_type_sent(int bank, const QString& command);
    // "the trunk type of bank 3 was sent: "TR C 6"" for those sent; empty
    // when none was.
    QString types_sent_text() const;
    // The write steps of a used channel after its "PM"; `missed` gets the
    // command whose reply the watchdog missed.
    Sent write_steps(double since, QString& missed);
    // Tells, at the end of a transfer or at its stop, the values the read
    // could not read and the commands the send could not send: one message
    // each, and the status line unless a stop's text keeps it.
    void tell_not_done(bool status_line = true);
    // STOP while a channel is being read or sent: the channel is finished
    // first (true), and the status line says so; the stop follows its last
    // reply.
    bool finish_channel_first();
    // The channel read ends here (by STOP or an error): the status line
    // names the last channel read. Nothing when no channel read runs.
    void end_channel_read();
    // The same for the channel upload: the last channel sent whole.
    void end_channel_send();
    // What the channel read has changed and left: "channels 201–210 read;
    // 211–300 kept as they were" (the priority channel of a single bank
    // read at its start named too).
    QString channel_read_summary() const;
    // What STOP says of the channel read: "Stopped after channel 210: " and
    // the summary.
    QString channel_read_stop_text() const;
    // A progress text of the channel transfer: not shown once STOP is
    // pending, so that what STOP says stays.
    void progress(const QString& text);
    // What STOP does once no channel is left to finish: the work ends, the
    // options are offered (or locked while a kind finishes its walk or
    // bank) and the port is opened again; false when the window has gone.
    bool halt();
    // What STOP names afterwards: the defaults sent, the trunk types not
    // sent, the values not read or sent.
    void tell_after_stop();
    void stop_all_timers();
    void close_logs();
    void log_rx(const QStringList& lines);
    void log_tx(const QString& line);
    // Parses the reply of the channel being read into its fields; the
    // lines for the download log.
    QStringList parse_reply();
    // Tells, at the end of a send or at its stop, which channels' fields and
    // banks' settings went with the default in place of a value the scanner
    // does not take: one message, and the status line unless a stop's text
    // keeps it.
    void tell_replaced_codes(bool status_line = true);
    // Tells, the same way, the banks whose trunk type was not sent.
    void tell_types_not_sent(bool status_line = true);
    // STOP came before `first` (a step, or its first part) began: the
    // status line says "Stopped before" it.
    void stopped_before(const QString& first);
    // The bank tags and priority channels that end an upload, and the
    // priority channels that end a read; false when STOP or the silence of
    // the scanner ended them.
    bool closing_commands();
    void reopen_port();
    int combo_bank() const { return ctl_.combo_index; }
    // The range of the options and the bank list, into the form's values.
    void set_bank_range(int bank);
    // The two range boxes corrected (`correct_range_boxes`), the window told,
    // and the range they give into the form's `range_start` and `range_end`.
    void take_range_boxes();
    // A range option is chosen, and a bank with Single Bank; else the message
    // for `action` ("download", "upload") and false.
    bool range_chosen(const char* action);
    // The opening read has ended (`status`): the options are offered.
    void end_opening(const QString& status);
    QStringList read_combo_items() const;
    QStringList send_combo_items() const;

    Mode mode_;
    TransferControls ctl_;
    std::unique_ptr<SerialPort> port_;
    Conversation talk_;
    int step_ms_;
    Timer* timer3_ = nullptr;
    Timer* opening_timer_ = nullptr;
    // The opening read runs or is due; it has ended (or was given up).
    bool opening_ = false;
    bool opening_ended_ = false;
    std::array<Starter, kDataKinds> read_starters_;
    std::array<Starter, kDataKinds> send_starters_;
    std::vector<std::function<void()>> stop_hooks_;
    std::function<bool()> busy_check_;
    LogFile rxdat_;
    LogFile txlog_;
    // The kind that runs (or ran last) in this transfer.
    std::optional<DataKind> running_kind_;
    // The channel being read, as gathered so far; the read of channels runs
    // (`channel_read_`) from its first "MA" to its last reply or a stop. A
    // STOP request while it runs waits for the channel to be complete.
    ChannelFields read_fields_;
    bool channel_read_ = false;
    // The read clears each channel of its range as it reads it (neither
    // "Merge Data" nor a channel range); the last channel it has stored (0:
    // none); the bank whose priority channel it read at its start (-1: none).
    bool clear_as_read_ = false;
    int channels_read_to_ = 0;
    int priority_read_ = -1;
    // The upload of channels runs (`channel_send_`) from its leave keys to its
    // last channel or a stop; a channel is open from its first "PM" to the
    // reply to its last command, and STOP while one is open lets it finish
    // (`finish_send_`): a channel is never left half-written.
    bool channel_send_ = false;
    bool channel_open_ = false;
    bool finish_send_ = false;
    // Delete Bank is deleting.
    bool deleting_ = false;
    // What STOP says of the channel read, upload or deletion that runs: the
    // last channel read, sent whole or deleted.
    StopReport stop_report_;
    // The values of this upload that the scanner does not take, sent as the
    // default (the table keeps them).
    std::vector<DefaultSent> replaced_codes_;
    // The banks of this upload whose trunk type was not sent, in order; the
    // trunk type changes it has sent, by bank.
    std::vector<int> types_not_sent_;
    std::vector<std::pair<int, QString>> types_sent_;
    // The values this read could not read, by channel (or bank), and the
    // commands this send could not send.
    NotRead not_read_;
    QStringList not_sent_;
    bool active_banks_sent_ = false;
    bool starting_ = false;
    bool ended_on_timeout_ = false;
    int transfers_ = 0;
    bool closing_ = false;
    bool unloaded_ = false;
};

}  // namespace kyv
