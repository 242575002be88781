/*
 * Runs the scanner's control panel behind its window: the serial port, the poll cycle, the key and
 * knob commands, the hit logger and the panel's settings. Start-up runs `begin_load`, then
 * `open_and_identify`, then `start_polling`. The poll cycle moves through three timers.
 * `send_poll` on Timer1 sends the next poll and sets `reply_pending`. `parse_reply` on Timer10
 * gathers the answer and calls `release`. `reply_watchdog` on Timer2 retries when no answer comes.
 * These share `poll_state`, `reply_pending`, `retry_count` and `reply_buffer`. Each entry point
 * holds an `Entry`, and once `closing_` is set it does nothing, so `query_unload` and then
 * `unload` can end the panel while handlers still wait on the stack.
 */
#include "panel/engine.h"

#include <algorithm>
#include <utility>

#include "link/protocol.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "panel/replies.h"
#include "panel/tuning.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace kyv::panel {

namespace {
const QString kBusyCaption = QStringLiteral("BUSYBUSYBUSYBUSYBuSY");
const QString kGiveUpMessage =
    QStringLiteral("No communication, check baudrate, comsettings. Press HOLD to try again.");
const QString kGiveUpStatus = QStringLiteral("No communication, Press HOLD to try again.");
const QString kPortBusyMessage =
    QStringLiteral("WARNING: Comport is already used by another application.");
}  // namespace

// Only Timer3, Timer4, Timer8 and lijnknip1 tick from creation; the poll timers (1, 2, 10, 12)
// wait for `resume_polling`, the recorder's Timer9 for `start_polling`, and the knob's Timer7 and
// Timer11 for `knob_press`.
PanelEngine::PanelEngine(QObject* parent) : QObject(parent), port_(make_serial_port()) {
    auto timer = [this](const char* name, int interval, bool enabled, std::function<void()> tick) {
        auto* t = new Timer(this, interval, enabled);
        t->setObjectName(QLatin1String(name));
        // The panel's timers pace polls and lamps: a tick a millisecond late
        // changes nothing, a second wake-up per tick costs its share of the
        // processor for as long as the panel is open.
        t->set_exact(false);
        t->on_timer = std::move(tick);
        return t;
    };
    Timer1 = timer("Timer1", 25, false, [this] { send_poll(); });
    // The collector runs every 50 ms. It only clears the sender's idle state once a reply has
    // released `reply_pending`.
    Timer10 = timer("Timer10", 50, false, [this] {
        parse_reply();
        // The sender wakes again once the answer is in: until then its ticks
        // could not send.
        if (reply_pending == 0) Timer1->set_idle(false);
    });
    Timer2 = timer("Timer2", 1000, false, [this] { reply_watchdog(); });
    Timer12 = timer("Timer12", 500, false, [this] { skip_encrypted(); });
    Timer3 = timer("Timer3", 50, true, [this] { enc_marker_tick(); });
    Timer4 = timer("Timer4", 100, true, [this] { auto_resume_tick(); });
    Timer8 = timer("Timer8", 500, true, [this] { log_tick(); });
    // The recording trigger runs only when a recorder is plugged in.
    Timer9 = timer("Timer9", 25, false, [this] {
        // The trigger counts in `depth()` like every entry point, so a panel unloaded during it
        // raises `idle_after_close` only when the trigger returns.
        Entry entry(*this);
        if (!closing_ && hooks.record_trigger) hooks.record_trigger();
    });
    Timer7 = timer("Timer7", 100, false, [this] { knob_tick(true); });
    Timer11 = timer("Timer11", 100, false, [this] { knob_tick(false); });
    lijnknip1 = timer("lijnknip1", 650, true, [this] { blink_tick(); });
    // Colours the cells with a default-constructed `Appearance` until `begin_load` reads the
    // stored one.
    apply_colors();
}

PanelEngine::~PanelEngine() = default;

// A zero mask emits nothing, so callers pass `moved ? part : 0` and the window redraws only on a
// real change.
void PanelEngine::notify(int parts) {
    if (parts) emit changed(parts);
}

void PanelEngine::send(const QString& command) {
    // An empty command returns before the reconnect check, so it neither sends nor reopens a port
    // the watchdog closed.
    if (command.isEmpty()) return;
    // A key pressed while the watchdog has the port closed to restore the
    // link opens it again at once: the key goes out now, and the keys of a
    // sequence keep the pauses between them.
    if (reconnecting_) {
        reconnecting_ = false;
        port_->open();
    }
    send_panel_command(*port_, command);
}

// ================================================================ opening

void PanelEngine::begin_load(double screen_width, double screen_height) {
    Entry entry(*this);
    State& s = state();
    s.panel_open = 1;
    s.abort_flag = 0;
    retry_count = 0;
    scanning = 0;
    // The automatic resume starts at 5 seconds; `set_auto_resume_seconds` changes it later.
    logger_.auto_resume_seconds = 5;

    check_window_settings_file(QString::fromLatin1(kVfoIni));
    settings_ = read_panel_settings(s.model.family(), screen_width, screen_height);
    // The stored appearance is read only when the settings ask for custom colours (1); any other
    // value keeps the defaults.
    if (settings_.color_custom == 1) {
        appearance_ = read_appearance(Appearance{});
    } else {
        appearance_ = Appearance{};
    }
    apply_colors();
    v_.keypad = initial_keypad(s.model);
    notify(part::kDisplay | part::kKeys | part::kStatus | part::kLog);
}

// Closing first lets the baud rate and port name apply to a port that was already open. Only
// `open_and_identify` asks for the busy warning; `reconnect` reopens silently.
void PanelEngine::open_port(bool report_busy) {
    if (port_->is_open()) port_->close();
    apply_baud(*port_);
    port_->set_comm_port(cfg().port);
    const int e = port_->open();
    if (e == comerr::kDeviceUnavailable && report_busy) msgbox(kPortBusyMessage);
}

void PanelEngine::discard_input() {
    port_->input();
    state().comm_input.clear();
}

bool PanelEngine::open_and_identify() {
    Entry entry(*this);
    if (closing_) return false;
    State& s = state();
    open_port(true);
    // The warning box in `open_port` lets events run, so the panel may already be closing here.
    if (closing_) return false;

    const auto pause = [this] {
        // `delay1` is in milliseconds. `p` is a local copy, so anything `vertraagv` writes back
        // into it leaves the setting alone.
        double p = cfg().delay1 / 1000.0;
        vertraagv(p);
        return !closing_;
    };
    // The start burst: each of the three commands is followed by the same pause. A close during
    // any pause ends the identification with false.
    for (const char* command : {"IDF", "CDF", "QUF"}) {
        send(QLatin1String(command));
        if (!pause()) return false;
    }
    // Drops whatever the burst produced, so the input read after SI holds only the answers to VR
    // and SI.
    discard_input();
    send(QStringLiteral("VR"));
    if (!pause()) return false;
    send(QStringLiteral("SI"));
    if (!pause()) return false;
    // The whole input gathered after SI becomes the scanner's identification. It is kept in the
    // state and written as the only line of the version file.
    s.comm_input = port_->input();
    s.scanner_ident = s.comm_input;
    write_lines(program_file(QString::fromLatin1(kVersionIni)), {s.comm_input});

    // The model found sets all three flags; no model name keeps them.
    if (const auto model = ScannerModel::in_reply(s.comm_input)) s.model = *model;
    show_model_keys(v_.keypad, s.model);
    // Record Out reads the record flag of the BC785D family; on another model
    // its box is hidden, so the mode ends too instead of recording nothing.
    if (!s.model.has_field(fld::kRecord785)) settings_.record_out = 0;
    notify(part::kKeys);
    return true;
}

void PanelEngine::start_polling() {
    Entry entry(*this);
    if (closing_) return;
    if (hooks.record_trigger) Timer9->set_enabled(true);
    // The timers that run from the panel's creation start counting again
    // with the poll's: every interval is a multiple of the sender's 25 ms, so
    // the timers due together tick in one wake-up of the process.
    for (Timer* t : {Timer3, Timer4, Timer8, lijnknip1}) {
        t->set_enabled(false);
        t->set_enabled(true);
    }
    resume_polling();
}

// ================================================================ closing

void PanelEngine::query_unload(const WindowPlace& place, double screen_width,
                               double screen_height) {
    // The check comes before the `Entry`, so a second close request returns at once without
    // counting in `depth()`.
    if (closing_) return;
    Entry entry(*this);
    State& s = state();
    // A pending reply makes `send_poll` return without sending, and keeps the collector from
    // clearing the sender's idle state.
    reply_pending = 1;
    closing_ = true;
    // `abort_flag` is what `vertraagv`'s wait watches, so a wait running lower on the stack ends
    // at once.
    s.abort_flag = 1;
    // `wait_busy` is 1 only while a `vertraagv` is on the stack; the caption then shows the panel
    // is still busy.
    if (s.wait_busy == 1) {
        caption_ = kBusyCaption;
        notify(part::kCaption);
    }
    port_->close();
    for (Timer* t : {Timer1, Timer2, Timer3, Timer4, Timer7, Timer8, Timer9, Timer10, Timer11,
                     Timer12, lijnknip1})
        t->set_enabled(false);
    // Order matters. The appearance is kept first, then `about_to_close` lets the other parts add
    // their own entries through `note_not_kept`, then the panel's settings are written. All of
    // them are named in one message.
    not_kept_.push_back({QStringLiteral("The panel's display font and colours"),
                         user_store_file(QLatin1String(kStoreApp)), save_appearance(appearance_)});
    emit about_to_close();
    not_kept_.push_back(
        {QStringLiteral("The panel's settings"), program_file(QLatin1String(kVfoIni)),
         save_vfoini(settings_, place_for_saving(place, screen_width, screen_height))});
    running_log_.close();
    // Named once, as the exit names the settings it could not keep.
    const QString message = not_kept_message(not_kept_);
    not_kept_.clear();
    if (!message.isEmpty()) msgbox(message, Buttons::Ok, Icon::Exclamation);
}

void PanelEngine::note_not_kept(NotKept part) {
    not_kept_.push_back(std::move(part));
}

void PanelEngine::unload() {
    // Runs once. If no handler is on the stack, `idle_after_close` is raised here; otherwise the
    // last `Entry` to end raises it.
    if (unloaded_) return;
    state().panel_open = 0;
    unloaded_ = true;
    emit closed();
    if (depth_ == 0) emit idle_after_close();
}

// ================================================================ poll cycle

void PanelEngine::send_poll() {
    Entry entry(*this);
    if (closing_) return;
    // After the watchdog has given up (more than 21 retries), no poll goes out unless "never give
    // up" is ticked.
    if (retry_count > 21 && settings_.never_give_up == 0) return;
    if (reply_pending == 1) {
        // Nothing to do until the collector has the answer, which wakes the
        // sender again on its beat: the ticks meanwhile need no wake-up.
        Timer1->set_idle(true);
        return;
    }
    // Reads and drops stale input, so bytes from before this poll cannot join its reply.
    port_->input();
    reply_buffer.clear();
    // `next_poll` picks the command and the following state from the current state and from
    // whether the scanner is scanning.
    const PollStep step = next_poll(poll_state, scanning == 1);
    poll_state = step.next_state;
    send_panel_command(*port_, QLatin1String(step.command), PanelLineEnd::Cr);
    reply_pending = 1;
    Timer1->set_idle(true);
    // The watchdog runs only while a poll is unanswered; `release` switches it off again.
    Timer2->set_enabled(true);
}

void PanelEngine::release() {
    reply_buffer.clear();
    reply_pending = 0;
    Timer2->set_enabled(false);
}

void PanelEngine::parse_reply() {
    Entry entry(*this);
    if (closing_ || !port_->is_open()) return;
    // A reply may arrive over several 50 ms ticks, so input piles up in `reply_buffer` until
    // `reply_complete` accepts it for the current `poll_state`.
    reply_buffer += port_->input();
    // Answers to key commands sent between polls are removed before the completeness check.
    drop_key_answers(reply_buffer);
    if (reply_buffer.isEmpty() || !reply_complete(reply_buffer, poll_state)) return;

    const QString& r = reply_buffer;
    switch (poll_state) {
        case poll::kLcd:
            handle_display();
            release();
            break;
        case poll::kSt:
            // Unlike `release`, this leaves the buffer as it is; the next `send_poll` clears it.
            reply_pending = 0;
            Timer2->set_enabled(false);
            break;
        case poll::kSg: {
            const i16 level = signal_level(r);
            const bool moved = level != v_.sg_level;
            v_.sg_level = level;
            release();
            notify(moved ? part::kMeter : 0);
            break;
        }
        case poll::kSq4:
        case poll::kSq10:
        case poll::kSq11: {
            const bool lamp =
                squelch_lamp(r, v_.lcd.trunk_display, v_.lcd.id_valid, v_.mode_number);
            const bool moved = lamp != v_.busy_lamp;
            v_.busy_lamp = lamp;
            release();
            notify(moved ? part::kMeter : 0);
            break;
        }
        case poll::kMd:
            v_.mode_number = mode_from_reply(r);
            update_key_captions();
            release();
            break;
        case poll::kRm:
            if (const auto m = modulation_from_reply(r)) v_.modulation = *m;
            release();
            break;
        case poll::kAt:
            if (const auto lit = attenuator_from_reply(r)) {
                const bool moved = v_.keypad.upper[upper::kAtt].lit != *lit;
                v_.keypad.upper[upper::kAtt].lit = *lit;
                notify(moved ? part::kKeys : 0);
            }
            release();
            break;
        case poll::kIs:
        case poll::kSb:
        case poll::kCb: {
            // The command polled, its ten toggles and the frame it enables.
            struct Row {
                const char* command;
                int base;
                bool PanelValues::*enabled;
            };
            const Row row = poll_state == poll::kIs
                                ? Row{"IS", kScanListBase, &PanelValues::scan_lists_enabled}
                            : poll_state == poll::kSb
                                ? Row{"SB", kScanBankBase, &PanelValues::scan_banks_enabled}
                                : Row{"CB", kSearchBankBase, &PanelValues::search_banks_enabled};
            if (const auto active = active_from_reply(r, QLatin1String(row.command))) {
                v_.*row.enabled = true;
                // `moved ||` skips the comparison once a change is found, but the loop still
                // stores all ten colours. For example, the SB row writes entries from
                // `kScanBankBase` to `kScanBankBase + 9`.
                bool moved = false;
                for (int k = 0; k < 10; ++k) {
                    const QRgb c = (*active)[k] ? kActiveColour : kInactiveColour;
                    moved = moved || v_.toggle_colours[row.base + k] != c;
                    v_.toggle_colours[row.base + k] = c;
                }
                notify(moved ? part::kToggles : 0);
            }
            release();
            break;
        }
        case poll::kTb:
            if (const auto bank = trunk_bank_from_reply(r, v_.lcd.trunk_display))
                v_.trunk_bank = *bank;
            release();
            break;
        default:
            release();
            break;
    }
}

void PanelEngine::handle_display() {
    // Only a display reply resets the retry count; answers to the other polls leave it as the
    // watchdog set it.
    retry_count = 0;
    reply_pending = 1;
    decode_lcd(reply_buffer, v_.lcd);
    v_.keypad.upper[upper::kMute].lit = v_.lcd.mute_lamp;
    v_.keypad.upper[upper::kLockOut].lit = v_.lcd.lockout_lamp;
    cells_.draw(v_.lcd);
    reply_pending = 0;

    // While scanning, the busy lamp, the Lock Out and Att lamps and the ID texts are cleared, and
    // the logger learns that the scanner moved.
    scanning = scanning_display(v_.lcd) ? 1 : 0;
    if (scanning == 1) {
        v_.busy_lamp = false;
        logger_.scanner_moved(v_);
        v_.lcd.trunk_id_text.clear();
        v_.lcd.id_location_text.clear();
        v_.keypad.upper[upper::kLockOut].lit = false;
        v_.keypad.upper[upper::kAtt].lit = false;
    }
    notify(part::kDisplay | part::kKeys | part::kMeter | part::kStatus);
}

void PanelEngine::update_key_captions() {
    reply_pending = 1;
    const ModeInfo m{v_.mode_number, v_.lcd.tone_state, v_.lcd.display_channel, v_.lcd.trunk_word,
                     v_.trunk_bank};
    if (const auto text = mode_status_text(m)) v_.status_line = *text;
    if (const auto c = mode_class_of(v_.mode_number)) v_.mode_class = *c;
    set_key_captions(v_.keypad, v_.mode_number, state().model);
    reply_pending = 0;
    notify(part::kKeys | part::kStatus);
}

// Runs every second while a poll is unanswered. The status line shows the count before the
// increment.
void PanelEngine::reply_watchdog() {
    Entry entry(*this);
    if (closing_) return;
    State& s = state();
    const bool never_give_up = settings_.never_give_up == 1;
    v_.status_line = QStringLiteral("Retry:") + QString::number(retry_count);
    notify(part::kStatus);
    // Once given up, each tick only repeats the status line.
    if (retry_count > 21 && !never_give_up) return;
    reply_pending = 1;
    Timer2->set_enabled(false);
    Timer1->set_enabled(false);
    // The counter stops at 32767, so with "never give up" ticked it keeps rising without wrapping.
    if (retry_count < 32767) ++retry_count;

    // For example, 21 unanswered seconds in a row with no display reply between them bring
    // `retry_count` from 0 to 21. The panel then shows the message and stops the sender and
    // collector until Hold calls `reconnect` or polling resumes.
    if (retry_count > 20 && !never_give_up) {
        msgbox(kGiveUpMessage);
        // The message box lets events run, so the panel may have started closing while it was
        // open.
        if (closing_) return;
        Timer1->set_enabled(false);
        Timer10->set_enabled(false);
        v_.status_line = kGiveUpStatus;
        notify(part::kStatus);
        return;
    }

    // The recovery: drop input, send a bare line end, wait 0.3 s, close the port, wait 0.3 s,
    // reopen it, and restart the cycle at poll state 0 with the watchdog off until the next poll.
    discard_input();
    // The line end alone wakes a scanner that left the poll unanswered.
    send_panel_command(*port_, QString(), PanelLineEnd::Cr);
    double wait = 0.3;
    vertraagv(wait);
    if (s.abort_flag == 1 || closing_) return;
    port_->close();
    reconnecting_ = true;
    wait = 0.3;
    vertraagv(wait);
    // Still set unless a key pressed meanwhile has opened the port again.
    const bool closed = std::exchange(reconnecting_, false);
    if (s.abort_flag == 1 || closing_) return;
    if (closed) port_->open();
    discard_input();
    poll_state = 0;
    reply_pending = 0;
    Timer1->set_idle(false);
    Timer1->set_enabled(true);
}

void PanelEngine::pause_polling() {
    Entry entry(*this);
    if (closing_) return;
    // 20 is above the 18 at which Hold and Manual call `reconnect`, so those keys restart the link
    // while polling is paused.
    retry_count = 20;
    discard_input();
    Timer1->set_enabled(false);
    Timer2->set_enabled(false);
}

void PanelEngine::resume_polling() {
    Entry entry(*this);
    if (closing_) return;
    retry_count = 0;
    // Reopens the port if the watchdog or something else left it closed, then restarts the cycle
    // from poll state 0 with the watchdog, collector and encrypted-voice skip.
    if (!port_->is_open()) port_->open();
    discard_input();
    poll_state = 0;
    scanning = 0;
    for (Timer* t : {Timer1, Timer2, Timer10, Timer12}) t->set_enabled(true);
}

void PanelEngine::vertraagv(double& seconds) {
    State& s = state();
    // `wait_busy` marks a wait in progress for `query_unload`'s busy caption; a zero or negative
    // wait returns at once.
    s.wait_busy = 1;
    if (seconds <= 0) {
        s.wait_busy = 0;
        return;
    }
    // `pump_wait` runs events and ends early when `abort_flag` becomes 1, which `query_unload`
    // sets.
    pump_wait(seconds, [] { return state().abort_flag == 1; });
    s.wait_busy = 0;
}

void PanelEngine::reconnect() {
    // The cycle's timers stay off while the port reopens, so no poll, reply or watchdog tick runs
    // during the reopen. The counters reset first, so polling resumes fresh.
    for (Timer* t : {Timer1, Timer2, Timer10}) t->set_enabled(false);
    retry_count = 0;
    reply_pending = 0;
    Timer1->set_idle(false);
    open_port(false);
    for (Timer* t : {Timer1, Timer2, Timer10}) t->set_enabled(true);
}

// ================================================================ other ticks

void PanelEngine::blink_tick() {
    Entry entry(*this);
    if (closing_) return;
    cells_.blink(v_.lcd);
    notify(part::kDisplay);
}

void PanelEngine::enc_marker_tick() {
    Entry entry(*this);
    if (closing_) return;
    // The marker is the three characters from position 10 of the display's third row.
    const QString marker = v_.lcd.text[2].mid(10, 3);
    // Only a changed marker triggers the check at once; Timer12 repeats the check every 500 ms
    // anyway.
    if (marker == v_.enc_marker) return;
    v_.enc_marker = marker;
    skip_encrypted();
}

void PanelEngine::skip_encrypted() {
    Entry entry(*this);
    if (closing_) return;
    if (encrypted_skip_due(v_.enc_marker, v_.mode_number))
        send(drawn_key_command(DrawnKey::Resume));
}

HitLogger::Options PanelEngine::logger_options() const {
    HitLogger::Options o;
    const PanelSettings& s = settings_;
    // Each option is on only when its setting is exactly 1.
    o.only_new = s.only_new == 1;
    o.auto_resume = s.auto_resume == 1;
    o.lockout_id = s.lockout_id == 1;
    o.lockout_search = s.lockout_search == 1;
    o.resume_id = s.resume_id == 1;
    o.resume_search = s.resume_search == 1;
    return o;
}

HitLogger::Output PanelEngine::logger_output() {
    HitLogger::Output out;
    // The logger's commands go through `send`, so they too reopen a port closed by the watchdog.
    // Its lines go through the running log before `logged` is emitted.
    out.send = [this](const QString& c) { send(c); };
    out.add_line = [this](const QString& line) { add_log_line(line); };
    out.now = wall_clock ? wall_clock : [] { return clock().calendar_time(); };
    return out;
}

void PanelEngine::log_tick() {
    Entry entry(*this);
    if (closing_) return;
    const QString tag = v_.id_tag_text;
    logger_.log_hits(v_, logger_options(), logger_output());
    // The status part is redrawn only when the logger changed the ID tag.
    notify(tag != v_.id_tag_text ? part::kStatus : 0);
}

void PanelEngine::auto_resume_tick() {
    Entry entry(*this);
    if (closing_) return;
    logger_.auto_resume_tick(v_, logger_options(), clock().now(), logger_output());
}

void PanelEngine::add_log_line(const QString& line) {
    // A failed write shows the file name and error and refreshes the log part; the line is still
    // emitted to the window.
    if (running_log_.is_open() && !running_log_.write(line)) {
        msgbox(QStringLiteral("Writing the log file failed, file name was: ") +
               running_log_.path() + state().crlf + running_log_.error());
        notify(part::kLog);
    }
    emit logged(line);
}

void PanelEngine::knob_tick(bool clockwise) {
    Entry entry(*this);
    if (closing_) return;
    // Each tick turns the drawn knob one step and presses volume up or down. Timer7, started by
    // the right button, turns clockwise; Timer11, by the left, anticlockwise, until
    // `knob_release`.
    knob_angle_ = knob_step(knob_angle_, clockwise);
    notify(part::kKeys);
    lower_key(clockwise ? lower::kVUp : lower::kVDown);
}

// ================================================================ keys

bool PanelEngine::run_script(const Script& script) {
    // Closing is checked before every step, and a pause may end early through `abort_flag`, so a
    // sequence stops at its next step after the panel starts closing.
    for (const ScriptStep& step : script) {
        if (closing_) return false;
        if (step.is_pause()) {
            double wait = step.pause;
            vertraagv(wait);
        } else {
            send(step.command);
        }
    }
    return !closing_;
}

void PanelEngine::digit_key(int index) {
    Entry entry(*this);
    if (closing_) return;
    send(digit_key_command_for(index));
}

void PanelEngine::function_key(int index) {
    Entry entry(*this);
    if (closing_) return;
    // For Manual, a link that has failed 19 or more times is restarted before the sequence chosen
    // by mode and model is sent.
    if (index == upper::kManual) {
        if (retry_count > 18) reconnect();
        run_script(manual_sequence(v_.mode_number, state().model));
        return;
    }
    send(function_key_command(index, v_.att_lit()));
    // Hold sends its command first, then restarts a failing link. This is the "Press HOLD" in the
    // give-up message.
    if (index == upper::kHold && retry_count > 18) reconnect();
}

void PanelEngine::lower_key(int index, bool right_button) {
    Entry entry(*this);
    if (closing_) return;
    // With the right button only Pri does anything; the other keys ignore it.
    if (right_button) {
        if (index == lower::kPri) send(drawn_key_command(DrawnKey::PriHeld));
        return;
    }
    if (index == lower::kMode) {
        // Polling pauses around the modulation step, and `resume_polling` then starts the cycle
        // again from poll state 0 with a fresh retry count.
        pause_polling();
        send(modulation_step(v_.modulation));
        resume_polling();
        return;
    }
    if (index == lower::kClr) {
        run_script(clr_sequence(v_.mode_number));
        return;
    }
    send(lower_key_command(index, state().model));
}

void PanelEngine::lockout_hold() {
    Entry entry(*this);
    if (closing_) return;
    send(drawn_key_command(DrawnKey::LockOutHeld));
}

void PanelEngine::knob_press(bool right_button) {
    Entry entry(*this);
    if (closing_) return;
    (right_button ? Timer7 : Timer11)->set_enabled(true);
}

void PanelEngine::knob_release() {
    Timer7->set_enabled(false);
    Timer11->set_enabled(false);
}

void PanelEngine::knob_double_click() {
    lower_key(lower::kChFreq);
}

// ================================================================ tuning

void PanelEngine::vfo_tune(QString& box_text) {
    Entry entry(*this);
    if (closing_) return;
    // The box gets the normalised text back, and the tuning commands go out in order.
    const VfoTune t = panel::vfo_tune(box_text);
    box_text = t.box_text;
    for (const QString& c : t.commands) send(c);
}

void PanelEngine::start_search_range(int row) {
    Entry entry(*this);
    if (closing_) return;
    // The key delay used in the script is capped at 5 seconds. An empty script leaves polling
    // running.
    const Script script = search_range_script(row, std::min(key_delay(), 5.0));
    if (script.empty()) return;
    pause_polling();
    // If the panel closed during the script, polling stays paused.
    if (!run_script(script)) return;
    resume_polling();
}

void PanelEngine::toggle(int index) {
    Entry entry(*this);
    if (closing_ || index < 0 || index >= kToggleLabels) return;
    QRgb& c = v_.toggle_colours[index];
    // Only the two known colours flip; any other colour stays as it is, though the row is still
    // redrawn.
    if (c == kActiveColour)
        c = kInactiveColour;
    else if (c == kInactiveColour)
        c = kActiveColour;
    notify(part::kToggles);
    const ToggleRow row = toggle_row_of(index);
    // Trunk list labels change colour only. The other rows send their whole row of ten flags: for
    // example, index 23 gives base 20 and sends the states of labels 20 to 29.
    if (row == ToggleRow::TrunkLists) return;
    const int base = index - index % 10;
    std::array<bool, 10> active{};
    for (int k = 0; k < 10; ++k) active[k] = v_.toggle_colours[base + k] == kActiveColour;
    send(toggle_command(row, active));
}

// ================================================================ options, log

void PanelEngine::set_option(i16 PanelSettings::* member, bool ticked) {
    // The setting is stored as 1 or 0, the form `logger_options` reads.
    settings_.*member = ticked ? 1 : 0;
}

void PanelEngine::set_running_log(bool on) {
    Entry entry(*this);
    // Off closes the log. On opens the current file name and shows its error if opening fails. The
    // log part is redrawn either way.
    if (!on) {
        running_log_.close();
    } else if (!running_log_.open(settings_.log_filename)) {
        msgbox(QStringLiteral("Opening the log file failed, file name was: ") +
               settings_.log_filename + state().crlf + running_log_.error());
    }
    notify(part::kLog);
}

void PanelEngine::choose_log_file() {
    Entry entry(*this);
    if (closing_) return;
    const auto name = ask_csv_file_name(false);
    if (!name) return;
    // Only the name changes; an open log is not reopened here, and `set_running_log(true)` opens
    // the new name.
    settings_.log_filename = *name;
    notify(part::kLog);
}

// ================================================================ appearance

void PanelEngine::apply_colors() {
    cells_.set_colours(to_rgb(appearance_.text), to_rgb(appearance_.background));
    panel_colour_ = to_rgb(appearance_.panel);
    // The blink phase starts in the text colour, and every cell is then redrawn in the new
    // colours.
    cells_.set_blink_phase(to_rgb(appearance_.text));
    cells_.recolour_all();
    notify(part::kDisplay | part::kMeter | part::kStatus);
}

}  // namespace kyv::panel
