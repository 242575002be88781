#include "panel/recorder.h"

#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "panel/engine.h"
#include "platform/clock.h"
#include "platform/datetext.h"
#include "platform/programfolder.h"
#include "platform/timer.h"
#include "platform/ui.h"

namespace kyv::panel {

// ================================================================ file names

QString general_date_text(const QDateTime& when) {
    return short_date_text(when.date()) + u' ' + time_text(when.time());
}

QString recording_name(const QString& freq, const QString& id, const QString& start_text,
                       const QString& end_text) {
    QString name = QStringLiteral("audio_") + freq + u'_';
    if (!id.isEmpty()) name += id + u'_';
    name += start_text + QStringLiteral("_to_") + end_text;
    // A "/" from the display or the date never reaches the path as a folder.
    name.replace(u':', u'-').replace(u' ', u'_').replace(u'/', u'-');
    return name;
}

QString recording_path(const QString& folder, const QString& name) {
    const bool ends = folder.endsWith(u'/') || folder.endsWith(u'\\');
    return folder + (ends ? QString() : QStringLiteral("/")) + name + QStringLiteral(".wav");
}

// ================================================================ recorder

namespace {

// The record flag of the BC785D family (the one Record Out reads) of the
// memory channel a channel number names ("" when the number names no slot of
// the table).
QString record_flag(const QString& display_channel) {
    const double c = val(display_channel);
    const int bank = bank_of_channel(display_channel);
    const double slot = round_half_even(c - 100.0 * (bank - 1));
    const auto& memdata = state().memdata;
    if (bank < 1 || bank > static_cast<int>(memdata.size()) || slot < 0 ||
        slot >= static_cast<double>(memdata[0].size()))
        return {};
    return memdata[bank - 1][static_cast<std::size_t>(slot)][fld::kRecord785];
}

}  // namespace

Recorder::Recorder(PanelEngine& engine, std::unique_ptr<SoundInput> input, QObject* parent)
    : QObject(parent), engine_(engine), capture_(std::move(input)) {
    Timer5 = new Timer(this, kMinAudioDelay, false);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->on_timer = [this] {
        PanelEngine::Entry entry(engine_);
        if (!engine_.closing()) post_busy_stop();
    };
    engine_.hooks.record_trigger = [this] { record_trigger(); };
    connect(&engine_, &PanelEngine::about_to_close, this, [this] { closing(); });
}

Recorder::~Recorder() {
    engine_.hooks.record_trigger = nullptr;
}

QDateTime Recorder::now() const {
    return engine_.wall_clock ? engine_.wall_clock() : clock().calendar_time();
}

QString Recorder::audiopath() const {
    return engine_.settings().audiopath;
}

bool Recorder::record_out() const {
    return engine_.settings().record_out == 1;
}

void Recorder::load_settings() {
    check_window_settings_file(QString::fromLatin1(kAudioIni));
    settings_ = read_audio_settings();
    Timer5->set_enabled(false);
    Timer5->set_interval(settings_.audio_delay);
    emit changed();
}

void Recorder::open_device() {
    capture_.reopen_capture();
    capture_.reopen_capture();
}

void Recorder::closing() {
    Timer5->set_enabled(false);
    // A recording that runs is kept, as Stop keeps it.
    if (indicator_ == QLatin1String(kRecordingText)) set_indicator({});
    engine_.note_not_kept({QStringLiteral("The recording settings"),
                           program_file(QString::fromLatin1(kAudioIni)), save_audioini(settings_)});
    capture_.reopen_capture();
    capture_.close_capture_device();
    device_closed_ = true;
}

// ---- controls

void Recorder::start() {
    if (state().no_audio == 1) {
        recording_impossible(false);
        return;
    }
    armed_ = true;
    // The trigger ticks again on its beat.
    engine_.Timer9->set_idle(false);
    emit changed();
}

void Recorder::stop() {
    PanelEngine::Entry entry(engine_);
    armed_ = false;
    emit changed();
    set_indicator({});
}

void Recorder::set_quality(int index) {
    PanelEngine::Entry entry(engine_);
    settings_.qual = static_cast<i16>(index);
    // The quality takes effect at the next start. Reopening the device drops
    // its capture, so a recording that runs is left to go on.
    if (capture_.recording()) return;
    capture_.reopen_capture();
    capture_.reopen_capture();
}

void Recorder::set_delay(int ms) {
    settings_.audio_delay = static_cast<i16>(ms);
    Timer5->set_interval(ms);
}

void Recorder::choose_folder() {
    PanelEngine::Entry entry(engine_);
    const auto folder = ui().pick_folder(QStringLiteral("Choose a folder:"), audiopath());
    if (!folder || folder->isEmpty() || engine_.closing()) return;
    engine_.settings().audiopath = *folder;
    emit changed();
}

// ---- ticks

void Recorder::record_trigger() {
    if (!armed_) {
        // Nothing to watch until Start: its ticks need no wake-up meanwhile.
        engine_.Timer9->set_idle(true);
        return;
    }
    if (state().no_audio == 1) return;
    const PanelValues& v = engine_.values();
    bool lit = v.busy_lamp;
    if (record_out() && record_flag(v.lcd.display_channel) != QLatin1String("1")) lit = false;
    if (lit)
        lamp_lit();
    else
        Timer5->set_enabled(true);
}

void Recorder::lamp_lit() {
    // The transmission's frequency and ID before its start: a start that
    // fails clears them again.
    const LcdState& d = engine_.values().lcd;
    rec_freq_ = d.display_freq;
    rec_id_ = d.trunk_display == 1 ? left_trimmed(d.trunk_id_text) : QString();
    Timer5->set_enabled(false);
    set_indicator(QLatin1String(kRecordingText));
}

void Recorder::post_busy_stop() {
    if (engine_.values().busy_lamp) return;
    set_indicator({});
    rec_freq_.clear();
    Timer5->set_enabled(false);
}

// ---- start and save

void Recorder::set_indicator(const QString& text) {
    if (text == indicator_) return;
    indicator_ = text;
    emit changed();
    if (text == QLatin1String(kRecordingText))
        start_recording();
    else if (text.isEmpty())
        save_recording();
}

void Recorder::start_recording() {
    if (state().no_audio == 1 || device_closed_) return;
    rec_start_ = now();
    capture_.reopen_capture();
    // The steps report nothing: a failing one ends the start, which says so
    // once, with nothing left running that a stop or save could act on.
    if (!capture_.set_capture_format(settings_.qual) || !capture_.start_capture())
        recording_impossible(true);
}

void Recorder::recording_impossible(bool tell) {
    armed_ = false;
    no_sound_input_ = true;
    Timer5->set_enabled(false);
    // A device that took the start all the same records nothing for us.
    if (capture_.recording()) capture_.stop_capture();
    // With recording off, clearing the indicator saves nothing.
    indicator_.clear();
    rec_freq_.clear();
    rec_id_.clear();
    emit changed();
    // The box comes last: the panel's timers run while it is open, and they
    // find the recorder disarmed and nothing recording.
    if (tell) msgbox(QLatin1String(kNoSoundInputText));
}

void Recorder::save_recording() {
    if (state().no_audio == 1 || device_closed_) return;
    capture_.stop_capture();
    if (device_closed_) return;
    rec_end_ = now();
    const QString name = recording_name(rec_freq_, rec_id_, general_date_text(rec_start_),
                                        general_date_text(rec_end_));
    capture_.save_capture(recording_path(audiopath(), name));
    if (device_closed_) return;
    // A transmission that started while a message of the save was shown
    // records on the reopened device already; reopening it again would throw
    // that recording away and leave an empty file for its save.
    if (indicator_ == QLatin1String(kRecordingText)) return;
    capture_.reopen_capture();
}

}  // namespace kyv::panel
