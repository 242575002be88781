/*
 * Builds the text of the commands a channel transfer sends and of the lines it logs, using only
 * the arguments and the channel-field table. Coded fields map a whole-number code to the command
 * the table lists at that index. write_step_command picks the field for a step by the model's
 * family and swaps a code the model does not take for the field's default. It then dispatches on
 * the field's kind to pm_command, on_off, from_table or tone_command. write_step_patterns gives
 * the same commands as command-table patterns, so each command it builds has a row to send by.
 */
#include "link/channelwrite.h"

#include <cmath>

#include "link/protocol.h"
#include "memory/cellcodes.h"

namespace kyv {

namespace {

// The whole-number code of `text`, or no value (no number, or a fraction).
std::optional<int> code_value(const QString& text) {
    if (!has_leading_number(text)) return std::nullopt;
    const double v = val(text);
    // Fractions and values outside the 16-bit signed range give no value: "3.5" and "40000" give
    // none, "7" gives 7.
    if (v != std::floor(v) || v < -32768 || v > 32767) return std::nullopt;
    return static_cast<int>(v);
}

// The write command of the code whose number `code` holds, from the
// channel-field table's codes of `field`.
std::optional<QString> from_table(int field, const QString& code) {
    const auto codes = channel_field(field).codes;
    const auto v = code_value(code);
    // The code is an index into the field's own codes, so a negative code or one at or past their
    // count (4 with the four mode codes) gives no command.
    if (!v || *v < 0 || *v >= static_cast<int>(codes.size())) return std::nullopt;
    return QString::fromLatin1(codes[static_cast<std::size_t>(*v)].command);
}

QString on_off(const QString& flag, const char* on, const char* off) {
    return QString::fromLatin1(flag == QLatin1String("1") ? on : off);
}

}  // namespace

std::optional<QString> frequency_field(const QString& freq) {
    if (!has_leading_number(freq)) return std::nullopt;
    // The MHz value times 10000 counts units of 100 Hz, and the bound allows eight digits at most:
    // "146.52" gives 1465200, padded with zeros to "01465200".
    const double units = round_half_even(val(freq) * 10000);
    if (units < 0 || units > 99999999) return std::nullopt;
    return QStringLiteral("%1").arg(static_cast<qint64>(units), 8, 10, QLatin1Char('0'));
}

QString pm_command(int channel, bool trunk, const QString& field) {
    return QLatin1String(write_step_word(FieldKind::Frequency)) + channel_text(channel) +
           (trunk ? u'T' : u' ') + field;
}

std::optional<QString> step_command(const QString& code) {
    return from_table(fld::kStep, code);
}

std::optional<QString> delay_command(const QString& code) {
    return from_table(fld::kDelay, code);
}

std::optional<QString> mode_command(const QString& code) {
    return from_table(fld::kMode, code);
}

std::optional<QString> tone_command(const QString& code) {
    const QLatin1String word(write_step_word(FieldKind::PlDpl));
    // No tone at all is "None", whatever its text.
    if (!has_leading_number(code) || val(code) == 0) return word + QStringLiteral("000");
    // The text from "L" on is dropped before reading the number: "001L" reads as 1, becomes 150
    // and is sent as "CS001L", while "023" is sent as "CS023". Codes 143 to 149 and above 291 give
    // no command.
    auto v = code_value(code.contains(u'L') ? code.left(code.indexOf(u'L')) : code);
    if (!v) return std::nullopt;
    // "000L" never gets here, because its value 0 has already sent "CS000".
    if (code.contains(u'L')) *v += 149;
    const auto digits = [](int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); };
    if (*v >= 0 && *v <= 142) return word + digits(*v);
    if (*v >= 150 && *v <= 291) return word + digits(*v - 149) + u'L';
    return std::nullopt;
}

bool replaced_on_send(int field, const QString& code, const ScannerModel& model) {
    return code_entry(field, code) && !model.takes(field, code);
}

QString code_to_send(int field, const QString& code, const ScannerModel& model) {
    if (!replaced_on_send(field, code, model)) return code;
    return QString::fromLatin1(channel_field(field).default_code);
}

std::optional<QString> write_step_command(int step, int channel, const ChannelFields& f,
                                          const ScannerModel& model) {
    // A step with no field in this model's family sends nothing.
    const auto field = write_step_field(model.family(), step);
    if (!field) return std::nullopt;
    const ChannelField& cf = channel_field(*field);
    // The stored code is read by field number, and any code the model refuses is already the
    // default here.
    const QString code = code_to_send(*field, f[static_cast<std::size_t>(*field)], model);
    const QString ch = channel_text(channel);
    switch (cf.kind) {
        case FieldKind::Frequency:
            // The trunk mark comes straight from the stored trunk field, not through code_to_send.
            // A frequency with no eight digits is still sent, as the empty frequency.
            return pm_command(channel, f[fld::kTrunk] == QLatin1String("1"),
                              frequency_field(code).value_or(QLatin1String(kEmptyFrequency)));
        case FieldKind::Flag: {
            QString command = on_off(code, cf.on_command, cf.off_command);
            // A flag whose read names its channel (the beep alert) names it
            // in its write too.
            if (cf.read_names_channel) command += ch;
            return command;
        }
        case FieldKind::Tag:
            return QLatin1String(write_step_word(cf.kind)) + ch + u' ' + code;
        case FieldKind::Step:
        case FieldKind::Delay:
        case FieldKind::Mode:
            // Each coded kind reads its own field's row, so one call serves step, delay and mode.
            return from_table(*field, code);
        case FieldKind::PlDpl:
            return tone_command(code);
        case FieldKind::Comment:
            // A comment has no write command and falls through to no value.
            break;
    }
    return std::nullopt;
}

QStringList write_step_patterns(int field) {
    const ChannelField& cf = channel_field(field);
    // A negative write_step marks a field no step sends, so it gets no patterns.
    if (cf.write_step < 0) return {};
    QStringList patterns;
    switch (cf.kind) {
        case FieldKind::Frequency:
            // "#" fits one digit in the command table, so these fit three channel digits, the
            // trunk mark or a blank, then eight frequency digits.
            return {QLatin1String(write_step_word(cf.kind)) + QStringLiteral("###T########"),
                    QLatin1String(write_step_word(cf.kind)) + QStringLiteral("### ########")};
        case FieldKind::Flag:
            // A null command adds no pattern, so a flag with one command gets one pattern.
            for (const char* command : {cf.on_command, cf.off_command})
                if (command)
                    patterns << QLatin1String(command) +
                                    (cf.read_names_channel ? QStringLiteral("###") : QString());
            return patterns;
        case FieldKind::Tag:
            // "*" fits any run of characters, so any tag text fits.
            return {QLatin1String(write_step_word(cf.kind)) + QStringLiteral("### *")};
        case FieldKind::Step:
        case FieldKind::Delay:
        case FieldKind::Mode:
            for (const CodeText& c : cf.codes)
                if (c.command) patterns << QLatin1String(c.command);
            return patterns;
        case FieldKind::PlDpl:
            // The tone's three digits, with or without the "L" that tone_command adds for codes
            // 150 to 291.
            return {QLatin1String(write_step_word(cf.kind)) + QStringLiteral("###"),
                    QLatin1String(write_step_word(cf.kind)) + QStringLiteral("###L")};
        case FieldKind::Comment:
            break;
    }
    return patterns;
}

QString skipped_step_log_line(int step, const QString& value, int bank, int slot) {
    return QStringLiteral("Error: NOT_IN_TABLE timer 4 step:%1 value:%2 bk:%3 ka:%4")
        .arg(step)
        .arg(value)
        .arg(bank)
        .arg(slot);
}

QString not8_log_line(const QString& where, int bank, int slot) {
    return QStringLiteral("Error: NOT_8 %1 txd:%2 bk:%3 ka:%4")
        .arg(where, QLatin1String(kEmptyFrequency))
        .arg(bank)
        .arg(slot);
}

QString upload_log_line(int channel, const QString& command, int bank_has_trunk,
                        const QString& trunk_type, const QString& scanner_trunk_type) {
    const ChannelPosition p = channel_position(channel);
    // Channel 1000 gets its own head with no blank.
    const QString head = channel == 1000 ? QStringLiteral("PM000t")
                                         : QStringLiteral("PM") + channel_text(channel) + u' ';
    return head + command +
           QStringLiteral(" ts:%1 chanid:%2 bank:%3 ch:%4 tyes:%5 ttype:")
               .arg(p.slot - 1)
               .arg(channel)
               .arg(p.bank)
               .arg(p.slot)
               .arg(bank_has_trunk) +
           trunk_type + QStringLiteral(" ttyper:") + scanner_trunk_type;
}

std::optional<QString> trunk_change_command(int bank, const QString& trunk_type) {
    QString suffix;
    // Types 4 and 5 carry a fixed base configuration after their code.
    if (trunk_type == QLatin1String("4")) {
        suffix = QStringLiteral(" 4 04160000 0125 381");
    } else if (trunk_type == QLatin1String("5")) {
        suffix = QStringLiteral(" 5 01360000 0125 381");
    } else {
        // The scanner numbers Motorola Type 1 and Type 2 800 MHz, and LT and
        // EDACS SCT, the other way round.
        switch (static_cast<int>(val(trunk_type))) {
            case 1:
                suffix = QStringLiteral(" 2");
                break;
            case 2:
                suffix = QStringLiteral(" 1");
                break;
            case 3:
                suffix = QStringLiteral(" 3");
                break;
            case 6:
                suffix = QStringLiteral(" 6");
                break;
            case 7:
                suffix = QStringLiteral(" 7");
                break;
            case 8:
                suffix = QStringLiteral(" 9");
                break;
            case 9:
                suffix = QStringLiteral(" 8");
                break;
            default:
                return std::nullopt;
        }
        // The switch truncates, so "1.5" would match case 1. This check refuses any fraction once
        // the code is known to be one of the listed types.
        if (val(trunk_type) != std::floor(val(trunk_type))) return std::nullopt;
    }
    return QStringLiteral("TR ") + bank_letter(bank) + suffix;
}

QString delete_command(int channel) {
    return QStringLiteral("PM") + channel_text(channel) + u' ' + QLatin1String(kEmptyFrequency);
}

QString active_bank_letters(const std::array<i16, 10>& flags) {
    QString letters;
    // Only a flag of exactly 1 counts, and the letters follow the bank order 0 to 9.
    for (int b = 0; b < 10; ++b)
        if (flags[b] == 1) letters += bank_letter(b);
    return letters;
}

BoxRange correct_range_boxes(QString& start_text, QString& end_text) {
    // Each box is clamped to 1..1000 and rewritten only when it lies outside that range. A
    // fraction inside the range stays as typed.
    if (val(start_text) > 1000) start_text = QStringLiteral("1000");
    if (val(end_text) > 1000) end_text = QStringLiteral("1000");
    if (val(start_text) < 1) start_text = QStringLiteral("1");
    if (val(end_text) < 1) end_text = QStringLiteral("1");
    // Start 5 and End 20 give {4, 20}. Start "0" becomes "1" and gives 0. Start "2.5" gives 1.5,
    // which rounds half to even as 2.
    return {static_cast<int>(round_half_even(val(start_text) - 1)),
            static_cast<int>(round_half_even(val(end_text)))};
}

}  // namespace kyv
