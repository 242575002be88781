/*
 * Reads and sends the trunk bank settings of a chosen range of banks through one PortScript, one
 * bank at a time. `read` fills copies of a bank's rows in `state()` from the control channel query
 * and the family's menu walks, and stores them only once the bank finishes unstopped. It gathers
 * the names of unread settings for a report at the end. `send` opens each bank that has a trunk
 * type, then sends its type with its base configurations or fleet map, keys its settings through
 * menu walks and its control channel command, and closes it. `banks_part` keeps the status summary
 * that a stop shows up to date.
 */
#include "trunklink/banksettings.h"

#include <QStringList>

#include "link/protocol.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "link/stopreport.h"
#include "trunklink/fleetplan.h"
#include "trunklink/menuwalk.h"
#include "trunklink/trunkmenus.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkwire.h"

namespace kyv {

namespace {

double bank_delay1_secs() {
    // Converts `delay1` from thousandths to the seconds that `pause_after_sent` takes: 250 gives
    // 0.25.
    return cfg().delay1 / 1000.0;
}

// Bank `bank` (0..9) for the user: "bank 3".
QString bank_part(int bank) {
    return QStringLiteral("bank %1").arg(bank + 1);
}

int bank_trunk_type(int bank) {
    // The stored text turned into a number by `val`; `send_bank` tests both the text and this
    // number.
    return static_cast<int>(val(state().trunk_type[bank]));
}

// The walk of a setting: its display text, or no value.
std::optional<QString> read_walk(PortScript& script, int digit, const ReadStep& step) {
    // `Item` keys menu 2, 2, the bank's digit, then the step's own digit; the two scroll walks
    // stop at 2, 2, digit and read scroll position 0 or 1.
    switch (step.walk) {
        case Walk::Item:
            return read_menu_lcd(script, {2, 2, digit, step.digit}, step.display);
        case Walk::Scroll1:
            return read_item785(script, {2, 2, digit}, 0, step.display);
        case Walk::Scroll2:
            return read_item785(script, {2, 2, digit}, 1, step.display);
    }
    // Only reached for a walk value outside the three cases; the caller then names the setting as
    // unread.
    return std::nullopt;
}

void write_walk(PortScript& script, int digit, const WriteStep& step, int value,
                const QString& setting) {
    // Takes the same three routes as `read_walk`, but keys `value` in; `setting` is passed on so
    // the walk can name what it writes.
    switch (step.walk) {
        case Walk::Item:
            menu_path(script, {2, 2, digit, step.digit}, value, setting);
            break;
        case Walk::Scroll1:
            write_item785(script, {2, 2, digit}, 0, value, setting);
            break;
        case Walk::Scroll2:
            write_item785(script, {2, 2, digit}, 1, value, setting);
            break;
    }
}

}  // namespace

QString BankSettingsTransfer::delay_to_send(int bank, const QString& item) {
    // A delay the model's family lacks (a BC785D-family delay on a BC250D)
    // goes as the channels' default delay, named; the table keeps it.
    const ScannerModel& model = state().model;
    // The item goes unchanged when the model has a delay position for it, or when it does not lack
    // it.
    if (model.trunk_delay_position(item) || !model.lacks(fld::kDelay, item)) return item;
    const QString fallback = QString::fromLatin1(channel_field(fld::kDelay).default_code);
    // The position of the channels' default delay code; 0 when the model has none.
    const int position = model.trunk_delay_position(fallback).value_or(0);
    host_.note_default_sent({true, bank + 1, QStringLiteral("Delay"), code_text(fld::kDelay, item),
                             model.delay_choices().value(position)});
    // Returns the position number, not the default code, and `send_bank` then looks it up with
    // `value_digit`.
    return QString::number(position);
}

BankSettingsTransfer::BankSettingsTransfer(std::shared_ptr<TrunkContext> ctx, DataKind kind)
    : TrunkKindWork(std::move(ctx), kind) {}

// ---- download

namespace {

// The setting `item` of a bank of trunk type `type` as the trunk
// configuration window names it.
QString setting_name(int item, int type) {
    switch (item) {
        case tbs::kControl:
            return QStringLiteral("Control Channel");
        case tbs::kStatusOrFormat:
            // Types 6, 7 and 9 call this item "ID Format"; every other type calls it "Status Bit".
            return has_type(types({6, 7, 9}), type) ? QStringLiteral("ID Format")
                                                    : QStringLiteral("Status Bit");
        case tbs::kEndCode:
            return QStringLiteral("End Code");
        case tbs::kICall:
            return QStringLiteral("Icall");
        case tbs::kDelay:
            return QStringLiteral("Delay");
        case tbs::kRecord:
            return QStringLiteral("Record");
        case tbs::kFleetChoice:
            return QStringLiteral("Fleetmap");
        case tbs::kActivity:
            return QStringLiteral("Activity ID");
        case tbs::kEmergency:
            return QStringLiteral("Emergency ALT");
        default:
            // An item without a name of its own is shown by its number.
            return QStringLiteral("item %1").arg(item);
    }
}

}  // namespace

void BankSettingsTransfer::read() {
    const BankChoice c = host_.bank_choice();
    // Nothing starts, and nothing is locked, unless a bank range was chosen.
    if (!trunkmsg::choice_made(c, true)) return;
    ctx_.begin(QStringLiteral("the trunk bank settings read"), bank_part(c.first_bank));
    // `done_to` is one below `first`, so the summary shown at a stop starts with no bank read.
    ctx_.summary_at_stop(banks_part(c.first_bank, c.first_bank - 1, c.last_bank));
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    host_.lock_options();
    // What was not read, by bank.
    NotRead unread;
    State& s = state();
    for (int b = c.first_bank; b <= c.last_bank; ++b) {
        if (script.stopped()) return;
        script.send(tbn_query(b));
        script.key_pause();
        host_.progress(QStringLiteral("Reading Trunk Settings Bank: ") + QString::number(b + 1));
        // Progress rises by 10 per bank: bank index 4 gives 50.
        host_.set_progress(10 * (b + 1));
        // A bank's settings, its base configurations and its fleet map are
        // read into a copy and stored together once the whole bank is read:
        // a STOP (or a scanner lost) within the bank leaves all of it as it
        // was.
        BankItems items = s.trunk_bank_settings[b];
        BankConfigs configs = s.fleetmap_table[b];
        QStringList settings;
        read_bank(script, b, items, configs, settings);
        // A stop within the bank returns before the copies are stored, so the tables keep the bank
        // as it was.
        if (script.stopped()) return;
        s.trunk_bank_settings[b] = items;
        s.fleetmap_table[b] = configs;
        unread.add(bank_part(b), settings);
        ctx_.done(bank_part(b));
        // After each stored bank, the summary at a stop counts that bank as read.
        ctx_.summary_at_stop(banks_part(c.first_bank, b, c.last_bank));
    }
    if (script.stopped()) return;
    host_.progress(QStringLiteral("Reading Trunk Settings Ok"));
    // The family's end key leaves the menu; the pause comes before the reports.
    script.leave(QStringLiteral("the end of the trunk bank settings read"), {},
                 QString::fromLatin1(family_menus().download_end_key));
    script.pause_after_sent(bank_delay1_secs());
    if (script.stopped()) return;
    if (!unread.empty()) ctx_.tell_not_read(unread.text(QStringLiteral("Trunk bank settings")));
    ctx_.tell_keys_not_taken(QStringLiteral("Trunk bank settings"), script);
    host_.kind_done(kind_);
}

// For example, `first` 0, `done_to` 2, `last` 9: done "banks 1–3", left "banks 4–10". With
// `sending_next`, bank 4 is in progress and "banks 5–10" are left.
JobPart BankSettingsTransfer::banks_part(int first, int done_to, int last,
                                         bool sending_next) const {
    const auto settings_of = [](int from, int to) {
        return QStringLiteral("the trunk bank settings of ") +
               (from == to ? QStringLiteral("bank ") : QStringLiteral("banks ")) +
               span_text(from + 1, to + 1);
    };
    JobPart part;
    if (done_to >= first) part.done << settings_of(first, done_to);
    // A bank being sent is neither done nor left, so the left range starts one bank later.
    const int left_from = done_to + (sending_next ? 2 : 1);
    if (sending_next) part.in_progress = bank_part(done_to + 1);
    if (left_from <= last) {
        part.left << settings_of(left_from, last);
        part.left_many = true;
    }
    return part;
}

void BankSettingsTransfer::read_bank(PortScript& script, int bank, BankItems& items,
                                     BankConfigs& configs, QStringList& unread) {
    const int type = bank_trunk_type(bank);
    const ReadPlan* plan = read_plan(family_menus(), type);
    // With no read plan for this family and type, nothing is read and nothing is named as unread.
    if (!plan) return;
    if (plan->control_channel) {
        const auto reply = script.ask(control_query(bank));
        script.key_pause();
        if (script.stopped()) return;
        // Only a reply that matches the bank gives a line; the parser gets the old value to fall
        // back on.
        if (const auto line = control_reply(*reply, bank))
            items[tbs::kControl] = parse_control_channel(*line, items[tbs::kControl]);
        else
            unread << setting_name(tbs::kControl, type);
    }
    const int digit = menu_digit(bank);
    for (const ReadStep& step : plan->steps) {
        const auto display = read_walk(script, digit, step);
        if (script.stopped()) return;
        // A display the walk could not read, or one `read_value` finds no value in, leaves the
        // item as it was and names it.
        const auto value = display ? read_value(step, *display) : std::nullopt;
        if (value)
            items[step.item] = *value;
        else
            unread << setting_name(step.item, type);
    }
    // The base configurations of a UHF or VHF bank, the fleet map of a
    // Motorola Type I bank: part of the bank.
    if (type == 4 || type == 5) {
        // The progress text shows the bank one-based.
        host_.progress(QStringLiteral("Reading Base/Offset: ") + QString::number(bank + 1));
        read_bandplan_lcd(script, digit, configs, unread);
    } else if (type == 2) {
        host_.progress(QStringLiteral("Reading fleetmap: ") + QString::number(bank + 1));
        read_fleetmap(script, bank, configs, items, unread);
    }
}

// ---- upload

void BankSettingsTransfer::send() {
    const BankChoice c = host_.bank_choice();
    // The two `false` flags set the rules for checking the range before an upload.
    if (!trunkmsg::choice_made(c, false, false)) return;
    // `begin_sending` may refuse to start, and then nothing is locked or sent.
    if (!ctx_.begin_sending(QStringLiteral("the trunk bank settings upload"),
                            bank_part(c.first_bank),
                            banks_part(c.first_bank, c.first_bank - 1, c.last_bank)))
        return;
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    host_.lock_options();
    QStringList refused;
    for (int b = c.first_bank; b <= c.last_bank; ++b) {
        if (script.stopped()) return;
        host_.progress(str_number(c.first_bank + 1) + QStringLiteral(" - ") +
                       str_number(c.last_bank + 1) +
                       QStringLiteral(" Sending Trunk settings bank: ") + QString::number(b + 1));
        if (bank_trunk_type(b) > 0) {
            host_.set_position(QString::number(b + 1));
            // Before sending, the summary marks this bank as in progress.
            ctx_.summary_at_stop(banks_part(c.first_bank, b - 1, c.last_bank, true));
            send_bank(script, b, refused);
            // A bank that the silence cut short is not done (STOP lets it
            // finish).
            if (script.lost()) return;
            ctx_.done(bank_part(b));
        }
        ctx_.summary_at_stop(banks_part(c.first_bank, b, c.last_bank));
    }
    if (script.stopped()) return;
    // Fleet map codes that do not fit their block were not sent either.
    ctx_.tell_not_sent(QStringLiteral("Trunk bank settings"), script, refused);
    host_.kind_done(kind_);
}

void BankSettingsTransfer::send_bank(PortScript& script, int bank, QStringList& refused) {
    // STOP lets the bank finish, up to its closing command.
    PortScript::Whole whole_bank(script, bank_part(bank));
    State& s = state();
    const FamilyMenus& menus = family_menus();
    // Both forms of the type are needed: the text is passed on to the host and tested for "4" and
    // "5", the number picks the steps.
    const QString type_text = s.trunk_type[bank];
    const int type = bank_trunk_type(bank);
    const auto& items = s.trunk_bank_settings[bank];

    // The bank's opening and closing command: a key on the BC250D family,
    // judged as every key is.
    const auto bank_end = [&](const char* command, const QString& what) {
        const QString text = QString::fromLatin1(command);
        // A key command goes through `leave`, which checks whether the scanner took it; any other
        // command is simply sent.
        if (is_key_command(text))
            script.leave(bank_part(bank) + u' ' + what, {}, text);
        else
            script.send(text);
    };
    bank_end(menus.upload_bank_open, QStringLiteral("opening"));
    // Taken neither way, the key has left the scanner in a menu: nothing of
    // the bank goes into it.
    if (script.ended()) return;
    script.pause_after_sent(bank_delay1_secs());
    script.send(tbn_query(bank));
    script.pause_after_sent(bank_delay1_secs());
    // UHF and VHF banks send three base configuration commands in place of a type command.
    if (type_text == QLatin1String("4") || type_text == QLatin1String("5")) {
        // The base frequencies go in the scanner's form; the table keeps
        // them as typed.
        const auto& configs = s.fleetmap_table[bank];
        for (int n = 1; n <= 3; ++n) {
            const auto& config = configs[n - 1];
            // The stored base is padded to eight digits with five after the point; the table is
            // left as typed.
            const QString freq = pad_freq(config[0], 8, 5);
            const QString command =
                base_config_command(bank, type_text, n, freq, config[1], config[2]);
            host_.progress(command);
            script.send(command);
            if (script.stopped()) return;
            // A pause between configurations only; the third one is followed straight away by what
            // comes after.
            if (n < 3) script.pause_after_sent(bank_delay1_secs());
        }
        host_.set_scanner_trunk_type(bank, type_text);
    } else if (has_type(types({1, 2, 3, 6, 7, 8, 9}), type)) {
        script.send(type_command(bank, type));
        host_.set_scanner_trunk_type(bank, type_text);
    }
    script.send(tbn_command(bank));
    script.pause_after_sent(bank_delay1_secs());
    if (type == 2) write_fleetmap(script, bank, refused);

    const int digit = menu_digit(bank);
    for (const WriteStep& step : menus.writes) {
        // Each write step lists the trunk types it applies to; any other type skips it.
        if (!has_type(step.types, type)) continue;
        QString item = items[step.item];
        if (step.item == tbs::kDelay) item = delay_to_send(bank, item);
        // A stored value that is not among the step's values gives no digit, so nothing is keyed
        // for that setting.
        if (const auto value = value_digit(step.values, item))
            write_walk(script, digit, step, *value,
                       bank_part(bank) + u' ' + setting_name(step.item, type));
    }

    // Control channel settings exist only for types 1 to 3: "0" turns it off, type 3 accepts only
    // "1" for on, and types 1 and 2 take a plan from "1" to "4". Any other value sends nothing,
    // but both pauses still happen.
    if (type >= 1 && type <= 3) {
        const QString& control = items[tbs::kControl];
        script.pause_after_sent(bank_delay1_secs());
        if (control == QLatin1String("0")) {
            script.send(control_off_command(bank));
        } else if (type == 3 && control == QLatin1String("1")) {
            script.send(control_on_command(bank));
        } else if (type != 3 && QStringList({"1", "2", "3", "4"}).contains(control)) {
            script.send(control_plan_command(bank, control));
        }
        script.pause_after_sent(bank_delay1_secs());
    }
    // Sent even after a stop, since the `Whole` scope lets the bank reach its closing command.
    bank_end(menus.upload_bank_close, QStringLiteral("closing"));
}

}  // namespace kyv
