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
// The channel read and upload keep their watchdog (link/channeltransfer.h).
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
// A channel read stops between channels, never inside one, and an upload
// finishes the channel it has begun (link/channeltransfer.h); the status
// line then names the last channel read or sent ("Stopped after channel
// 209").
//
// The end of a transfer (`end_of_transfer`: the priority channels a read
// takes, the bank tags and priority channels an upload sends) waits for
// the reply of each command that has gone out; STOP ends it in the pause
// after one, and the status line names the whole job: what the transfer
// read or sent, and what was kept ("Stopped after the priority channel of
// bank 6: channels 1–1000 and the priority channels of banks 1–6 read; the
// priority channels of banks 7–10 kept as they were"). A STOP once nothing
// is left names the read or upload complete ("Stopped after channel 150;
// the upload is complete: channels 101–150 sent"); so does one that comes
// after the last channel was sent, or after the last kind has handed over.
// Every STOP keeps the window open.
//
// Chain of data kinds. The kinds are the rows of the kinds table
// (link/transferkinds.h): this layer builds the channels (`ChannelTransfer`,
// link/channeltransfer.h), the trunk and search transfer a layer above adds
// its kinds' rows at start-up. Each new engine makes one work object per row
// (`DataKindRow::make`). Read Data and Send Data start the first ticked kind
// in the mode's order (the rows' places); each kind, when its last step is
// done, calls `kind_done`, which starts the next ticked kind, or the end of
// the transfer (`Timer3`) when none is left:
//
//   read:  Frequencies, Trunk Id's, Trunk Bank Settings, Search Events
//   send:  Frequencies, Trunk Bank Settings, Trunk Id's, Search Events
//
// A kind without a row cannot be ticked in the window. The engine reaches
// every kind, the channels too, through `KindWork` alone (read, send, STOP,
// what it could not do, its status); it knows no kind's own class. Every
// kind reaches the engine through its host (link/kindhost.h `KindHost`),
// which the engine implements and hands to each work it makes: the line, the
// options, the pauses, STOP, the status line, what the transfer names at its
// end and `kind_done`. STOP lets a kind inside a part it finishes first
// (`finish_first`) end it and press STOP again (`press_stop`), then calls
// each kind's `stop`; while one answers `talking` Read Data, Send Data and
// Delete Bank do nothing (a kind that STOP has ended may still unwind from
// its pause).
//
// Values that outlive the window (the ranges, the trunk types read from the
// scanner, the banks whose tags the read took ...) live in
// `transfer_form()`, which only the engine writes; what a kind holds while it
// runs lives in its work.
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
#include "link/kindhost.h"
#include "link/notread.h"
#include "link/stopreport.h"
#include "link/transferkinds.h"
#include "link/transferreplies.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace kyv {

class SerialPort;
class Timer;

// The window's values that live as long as the program: loading sets only
// some of them, the others keep what the previous opening left.
struct TransferForm {
    i32 pause_secs = 0;
    i16 range_start = 0, range_end = 0;
    i16 id_start = 0, id_end = 0;
    i16 bank_first = 0, bank_last = 0;
    i16 sel_bank = 0;
    i16 scanner_found = 0;
    std::array<QString, 11> bank_marks;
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
    // The kinds' boxes (Check3D3), by box.
    std::vector<bool> kinds;
    std::vector<bool> kinds_enabled;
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

class TransferEngine : public QObject, public KindHost {
    Q_OBJECT
  public:
    enum class Mode { Read, Send };
    explicit TransferEngine(Mode mode, QObject* parent = nullptr);
    ~TransferEngine() override;

    Mode mode() const { return mode_; }
    const TransferControls& controls() const { return ctl_; }
    const TransferForm& form() const { return transfer_form(); }
    SerialPort& port() override { return *port_; }
    Conversation& conversation() override { return talk_; }
    // The kinds this window offers (the rows of the kinds table when it was
    // made), by box.
    const std::vector<DataKindRow>& kinds() const { return kinds_; }
    // The work of `kind` in this window (tests look at where it stands);
    // nullptr when the window does not offer it.
    KindWork* work(DataKind kind) const;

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

    // ---- where the transfer stands
    // STOP was pressed (or a transfer ended on a failure), or the window
    // closed: the work in progress ends.
    bool stopped() const override { return stop_requested_ || closing(); }
    // STOP was pressed, or a transfer ended on a failure, since Read Data,
    // Send Data or Delete Bank last started.
    bool stop_requested() const { return stop_requested_; }
    // The window closes (its port is being closed, or has been).
    bool closing() const override { return closing_ || unloaded_; }
    // The trunk type of `bank` as the scanner reported it when this window
    // opened (or as this window has set it since): no value when the window
    // does not know it.
    std::optional<QString> scanner_trunk_type(int bank) const override;

    // ---- the steps, public for tests that drive them
    void end_of_transfer();  // Timer3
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

    // The blank channel the clearing methods leave in slots 0..100.
    static void clearcurrentmem(int bank);
    static void clearallmem();

  signals:
    // Any of the controls changed (the window shows them again; tests watch
    // the statuses go by).
    void controls_changed();

  private:
    // ---- the host of the kinds (link/kindhost.h)
    bool reading() const override { return is_read(); }
    BankChoice bank_choice() const override;
    bool merge() const override { return ctl_.merge; }
    std::optional<ChannelRange> channel_range(const char* action) override;
    int pause_secs() const override { return form().pause_secs; }
    double step_pause() const override { return step_ms_ / 1000.0; }
    double poll_pause() const override;
    bool pause(double seconds) override;
    bool pause_until(double when) override;
    bool pause_from(double since, double seconds) override;
    void stop_pending() override { stop_requested_ = true; }
    void press_stop() override { stop(); }
    void talk_ended() override;
    bool ended_on_timeout() const override { return ended_on_timeout_; }
    int transfer_number() const override { return transfers_; }
    void exchange_failed(const Exchange& ex) override;
    void end_on_failure(const ExchangeFailure& failure) override;
    void set_status(const QString& text) override;
    void progress(const QString& text) override;
    void set_channel(const QString& text) override;
    void set_position(const QString& text) override;
    void set_state_text(const QString& text) override;
    void set_progress(int percent) override;
    void lock_options() override;
    QString whole_job_text(const QString& head, std::optional<DataKind> also_done = {},
                           const JobPart* running = nullptr) const override;
    void note_not_read(const QString& part, const QStringList& values) override;
    void note_not_sent(const QString& command) override;
    void note_priority_read(int bank) override;
    void note_default_sent(const DefaultSent& sent) override;
    void set_scanner_trunk_type(int bank, const QString& code) override;
    void trunk_type_not_sent(int bank) override;
    // "SB" and "CB" with the active banks when `linkbank` is 1, once per Send.
    void send_active_banks() override;
    void kind_done(DataKind kind) override;

    // ---- the engine's own steps
    // The window offers `kind` (it has a row and a work).
    bool kind_built(DataKind kind) const;
    // A window timer of this engine.
    Timer* make_timer(int interval_ms);
    // A range option is chosen, and a bank with Single Bank; else the message
    // for `action` ("download", "upload") and false.
    bool range_chosen(const char* action);
    // The two range boxes corrected (`correct_range_boxes`), the window told,
    // and the range they give into the form's `range_start` and `range_end`.
    void take_range_boxes();
    // STOP came before `first` (a step, or its first part) began: the
    // status line says "Stopped before" it.
    void stopped_before(const QString& first);
    // An exchange failed (the scanner stopped answering, a reply without its
    // CR, a port that failed): the transfer ends with the failure's message
    // (status line and message box); the ticked kinds that did not run are
    // named after its details.
    void fail_transfer(ExchangeFailure failure);
    void changed();

    // The row of `kind` among the window's; nullptr when there is none.
    const DataKindRow* row_of(DataKind kind) const;
    // The box of `kind` is ticked.
    bool kind_ticked(DataKind kind) const {
        const auto box = static_cast<std::size_t>(kind.box);
        return box < ctl_.kinds.size() && ctl_.kinds[box];
    }
    // Read Data and Send Data: a scanner must answer, then the first ticked
    // kind starts.
    void start_transfer();
    // A kind still talks on the port (`KindWork::talking`).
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
    // The progress bar at `position` of `low`..`high`; a value outside 0..100
    // or an empty range leaves it as it is.
    void set_progress(double position, double low, double high);
    void enable_options();
    // After STOP: the options, Delete Bank and (send mode) the hidden Send.
    void offer_options();
    void set_busy(bool busy);
    // Tells, at the end of a transfer or at its stop, the values the read
    // could not read and the commands the send could not send: one message
    // each, and the status line unless a stop's text keeps it.
    void tell_not_done(bool status_line = true);
    // What STOP does once no channel is left to finish: the work ends, the
    // options are offered (or locked while a kind finishes its walk or
    // bank) and the port is opened again; false when the window has gone.
    bool halt();
    // What STOP names afterwards: the defaults sent, the trunk types not
    // sent, the values not read or sent.
    void tell_after_stop();
    void stop_all_timers();
    // Tells, at the end of a send or at its stop, which channels' fields and
    // banks' settings went with the default in place of a value the scanner
    // does not take: one message, and the status line unless a stop's text
    // keeps it.
    void tell_replaced_codes(bool status_line = true);
    // Tells, the same way, the banks whose trunk type was not sent.
    void tell_types_not_sent(bool status_line = true);
    // The bank tags and priority channels that end an upload, and the
    // priority channels that end a read; false when STOP or the silence of
    // the scanner ended them.
    bool closing_commands();
    // One part of the end of a transfer: the bank tags or priority channels
    // of `banks` (0..9, in the order they go), of which those in `done` were
    // sent or read.
    struct ClosingPart {
        QString one, many;  // "the bank tag", "the bank tags"
        std::vector<int> banks;
        std::vector<int> done;
    };
    // The parts the end of this transfer has to do, none of them done (the
    // priority channel a single bank's read took at its start counts as
    // read).
    std::vector<ClosingPart> closing_parts() const;
    void reopen_port();
    int combo_bank() const { return ctl_.combo_index; }
    // The range of the options and the bank list, into the form's values.
    void set_bank_range(int bank);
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
    // The kinds, by box, and their works.
    std::vector<DataKindRow> kinds_;
    std::vector<std::unique_ptr<KindWork>> works_;
    // The kind that runs (or ran last) in this transfer.
    std::optional<DataKind> running_kind_;
    // The kinds of this transfer that have handed over (what each has read
    // or sent, `KindWork::done_text`), and the last of them.
    QStringList kinds_done_;
    std::optional<DataKind> last_done_;
    // The end of this transfer, once it has begun.
    std::vector<ClosingPart> end_parts_;
    bool end_begun_ = false;
    // Delete Bank is deleting.
    bool deleting_ = false;
    // What STOP says of the deletion or the closing commands that run: the
    // last part done.
    StopReport stop_report_;
    // The values of this upload that the scanner does not take, sent as the
    // default (the table keeps them).
    std::vector<DefaultSent> replaced_codes_;
    // The banks of this upload whose trunk type was not sent, in order.
    std::vector<int> types_not_sent_;
    // The values this read could not read, by channel (or bank), and the
    // commands this send could not send.
    NotRead not_read_;
    QStringList not_sent_;
    // The bank whose priority channel the read took at its start.
    std::optional<int> priority_read_;
    bool active_banks_sent_ = false;
    bool starting_ = false;
    // STOP was pressed (or the transfer ended on a failure) since the last
    // start.
    bool stop_requested_ = false;
    bool ended_on_timeout_ = false;
    int transfers_ = 0;
    bool closing_ = false;
    bool unloaded_ = false;
};

}  // namespace kyv
