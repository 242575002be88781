#include "trunklink/trunkwire.h"

#include <QStringList>

#include "link/protocol.h"
#include "link/transferreplies.h"
#include "memory/helpers.h"
#include "trunk/settingsrules.h"

namespace kyv {

namespace {

// The text of `reply` from `from`, at most `length` characters, ending before
// the first CR.
QString field_to_cr(const QString& reply, qsizetype from, qsizetype length) {
    QString s = reply.mid(from, length);
    const qsizetype cr = s.indexOf(u'\r');
    if (cr >= 0) s.truncate(cr);
    return s;
}

// The lines of `replies` that have come whole (ended by their CR), oldest
// first; a line still on its way is left out.
QStringList whole_lines(const QString& replies) {
    QStringList lines = replies.split(u'\r');
    lines.removeLast();
    return lines;
}

}  // namespace

// ---- addressing

QString list_letter(int list) {
    return bank_letter(list);
}

EntryAddress entry_address(int index) {
    return {index / 100, (index % 100) / 10, index % 10};
}

QString entry_key(const EntryAddress& e) {
    return bank_letter(e.bank) + u' ' + list_letter(e.list) + QString::number(e.digit);
}

// ---- trunk ID commands

QString list_tag_query(int bank, int list) {
    return QStringLiteral("TA L ") + bank_letter(bank) + u' ' + list_letter(list);
}

QString list_tag_command(int bank, int list, const QString& tag) {
    return list_tag_query(bank, list) + u' ' + (tag.isEmpty() ? QStringLiteral(" ") : tag);
}

QString id_query(const EntryAddress& e) {
    return QStringLiteral("TG ") + entry_key(e);
}

QString id_command(const EntryAddress& e, const QString& id) {
    return id_query(e) + u' ' + id;
}

namespace {
bool is_edacs_type(const QString& type_code) {
    const double code = val(type_code);
    return code == 6 || code == 7;
}
}  // namespace

QString wire_id(const QString& type_code, const QString& id) {
    if (!is_edacs_type(type_code)) return id;
    QString w = id;
    if (w.endsWith(QLatin1String("----"))) w = w.left(3);
    if (w.size() == 6 && w.endsWith(u'-')) w = w.left(5);
    return w;
}

QString table_id(const QString& type_code, const QString& wire, const QString& old) {
    if (!old.isEmpty() && wire_id(type_code, old) == wire) return old;
    // The agency alone: the whole agency, as the editor writes it.
    if (is_edacs_type(type_code) && wire.size() == 3 && wire.endsWith(u'-') &&
        wire.at(0).isDigit() && wire.at(1).isDigit())
        return wire + QStringLiteral("---");
    return wire;
}

QString id_delete_command(const EntryAddress& e) {
    return id_query(e) + QStringLiteral(" 0");
}

QString bank_opening_query(int bank) {
    return QStringLiteral("TG ") + bank_letter(bank) + QStringLiteral(" A0");
}

QString id_tag_query(const EntryAddress& e) {
    return QStringLiteral("TA I ") + entry_key(e);
}

QString id_tag_command(const EntryAddress& e, const QString& tag) {
    return id_tag_query(e) + u' ' + tag;
}

QString beep_query(const EntryAddress& e) {
    return QStringLiteral("BA I ") + entry_key(e);
}

QString beep_command(const EntryAddress& e, bool on) {
    return (on ? QStringLiteral("BAN I ") : QStringLiteral("BAF I ")) + entry_key(e);
}

// ---- trunk type and bank commands

std::optional<int> scanner_type_number(int type) {
    static constexpr int kNumbers[] = {0, 2, 1, 3, 4, 5, 6, 7, 9, 8};
    if (type < 1 || type > 9) return std::nullopt;
    return kNumbers[type];
}

std::optional<QString> type_change_command(int bank, int type) {
    const auto number = scanner_type_number(type);
    if (!number) return std::nullopt;
    QString c = QStringLiteral("TR ") + bank_letter(bank) + u' ' + QString::number(*number);
    if (type == 4) c += QStringLiteral(" 04160000 0125 381");
    if (type == 5) c += QStringLiteral(" 01360000 0125 381");
    return c;
}

QString type_command(int bank, int type) {
    return QStringLiteral("TR ") + bank_letter(bank) + u' ' +
           QString::number(scanner_type_number(type).value_or(0));
}

QString base_config_command(int bank, const QString& type, int n, const QString& freq,
                            const QString& step, const QString& offset) {
    const QString head = QStringLiteral("TR ") + bank_letter(bank) + u' ' + type + u' ';
    if ((type == QLatin1String("4") || type == QLatin1String("5")) &&
        freq == QLatin1String("0000.0000"))
        return head + QStringLiteral("00000000 0000 000 ") + QString::number(n);
    return head + freq.left(4) + freq.mid(5, 4) + u' ' + step.left(3) + step.mid(4, 1) + u' ' +
           offset.left(3) + u' ' + QString::number(n);
}

QString tbn_query(int bank) {
    return QStringLiteral("TBN ") + bank_letter(bank);
}

QString tbn_command(int bank) {
    return QStringLiteral("TBN") + bank_letter(bank);
}

QString control_query(int bank) {
    return QStringLiteral("TC ") + bank_letter(bank);
}

QString control_off_command(int bank) {
    return QStringLiteral("TCF ") + bank_letter(bank);
}

QString control_plan_command(int bank, const QString& plan) {
    return QStringLiteral("TCN ") + bank_letter(bank) + QStringLiteral(" P") + plan;
}

QString control_on_command(int bank) {
    return QStringLiteral("TCN ") + bank_letter(bank);
}

QString fleet_query(int bank, int block) {
    return QStringLiteral("FB ") + bank_letter(bank) + u' ' + QString::number(block);
}

QString fleet_command(int bank, int block, const QString& code) {
    return fleet_query(bank, block) + u' ' + code;
}

// ---- key walks

std::array<QString, 11> record_path(const EntryAddress& e) {
    return {QString::fromLatin1(kLeaveKey785),
            QString::fromLatin1(kMenuKey),
            digit_key_command(2),
            digit_key_command(2),
            digit_key_command(menu_digit(e.bank)),
            digit_key_command(3),
            digit_key_command(menu_digit(e.list)),
            QString::fromLatin1(kDotKey),
            digit_key_command(e.digit),
            QString::fromLatin1(kEnterKey),
            digit_key_command(3)};
}

// ---- replies of the trunk ID polls

// Both readers walk the replies once, from one reply's prefix to the next,
// and take the first reply of each key: what looking up each of the hundred
// (or thousand) keys in the whole buffer would find, without the searches.

ListTagReplies parse_list_tags(const QString& replies) {
    ListTagReplies out;
    const QLatin1String prefix("TA L ");
    // "TA L ", the bank letter, a blank and the list letter, then the blank
    // before the tag, or the CR at once when the scanner leaves out the
    // blank of an empty tag.
    constexpr qsizetype kKey = 8;
    for (qsizetype at = replies.indexOf(prefix); at >= 0; at = replies.indexOf(prefix, at + 1)) {
        if (at + kKey >= replies.size()) break;
        const int b = replies[at + 5].unicode() - u'A';
        const int l = replies[at + 7].unicode() - u'A';
        const QChar after = replies[at + kKey];
        if (b < 0 || b > 9 || l < 0 || l > 9 || replies[at + 6] != u' ' ||
            (after != u' ' && after != u'\r'))
            continue;
        auto& entry = out[b][l];
        if (entry) continue;
        const qsizetype from = after == u' ' ? at + kKey + 1 : at + kKey;
        // The tag is at most 16 characters behind its key.
        const auto tag = bank_poll_text(replies.mid(from, 16), QString());
        if (tag) entry = tag->isEmpty() ? QStringLiteral("-") : *tag;
    }
    return out;
}

IdReplies parse_trunk_ids(const QString& replies) {
    IdReplies out;
    const QLatin1String prefix("TG ");
    // "TG ", the bank letter, a blank, the list letter and the digit, then
    // the blank before the ID, or the CR at once.
    constexpr qsizetype kKey = 7;
    for (qsizetype at = replies.indexOf(prefix); at >= 0; at = replies.indexOf(prefix, at + 1)) {
        if (at + kKey >= replies.size()) break;
        const int b = replies[at + 3].unicode() - u'A';
        const int l = replies[at + 5].unicode() - u'A';
        const int d = replies[at + 6].unicode() - u'0';
        const QChar after = replies[at + kKey];
        if (b < 0 || b > 9 || l < 0 || l > 9 || d < 0 || d > 9 || replies[at + 4] != u' ' ||
            (after != u' ' && after != u'\r'))
            continue;
        auto& entry = out[b][l * 10 + d];
        if (entry) continue;
        // Up to the CR, so that a reply ending right after its key gives no
        // ID rather than the start of the next.
        const qsizetype from = after == u' ' ? at + kKey + 1 : at + kKey;
        const QString id = right_trimmed(field_to_cr(replies, from, 6));
        entry = id == QLatin1String("------") ? QString() : id;
    }
    return out;
}

std::optional<QString> parse_id_tag(const QString& reply, const EntryAddress& e) {
    // A reply whose end has not come gives no tag: it would be cut short.
    const qsizetype from = keyed_at(reply, id_tag_query(e));
    if (from < 0 || reply.indexOf(u'\r', from) < 0) return std::nullopt;
    const QString tag = bank_poll_text(reply.mid(from), QString()).value_or(QString());
    return tag.isEmpty() ? QStringLiteral("--") : tag;
}

std::optional<QString> parse_beep(const QString& reply, const EntryAddress& e) {
    const QString key = QStringLiteral(" I ") + entry_key(e);
    const QStringList lines = whole_lines(reply);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString line = lines[i];
        while (line.startsWith(u'\n')) line.remove(0, 1);
        const bool on = line.startsWith(QLatin1String("BAN"));
        if (!on && !line.startsWith(QLatin1String("BAF"))) continue;
        // "BAN" alone, or with this entry's key; another entry's reply is
        // none of this one.
        const QString rest = line.mid(3);
        if (rest.isEmpty() || rest == key || rest.startsWith(key + u' '))
            return on ? QStringLiteral("1") : QStringLiteral("0");
    }
    return std::nullopt;
}

std::optional<QString> parse_record_choice(const QString& display) {
    std::optional<QString> out;
    if (display.contains(chosen_choice(QStringLiteral("2:OFF")))) out = QStringLiteral("0");
    if (display.contains(chosen_choice(QStringLiteral("1:ON")))) out = QStringLiteral("1");
    return out;
}

// ---- display reads

QString display_command(DisplayKind kind) {
    switch (kind) {
        case DisplayKind::Line3:
            return QStringLiteral("LCD3");
        case DisplayKind::Whole:
            return QStringLiteral("LCD");
        case DisplayKind::Line4:
            return QStringLiteral("LCD4");
    }
    return {};
}

namespace {

QString line_marker(int line) {
    return QStringLiteral("LCD%1 [").arg(line);
}

// The line of a one-line kind.
int kind_line(DisplayKind kind) {
    return kind == DisplayKind::Line3 ? 3 : 4;
}

}  // namespace

std::optional<QString> cut_display(const QString& reply, DisplayKind kind) {
    if (kind == DisplayKind::Whole) {
        const qsizetype at = reply.lastIndexOf(line_marker(1));
        if (at < 0) return std::nullopt;
        return whole_display(reply.mid(at));
    }
    const qsizetype at = reply.lastIndexOf(line_marker(kind_line(kind)));
    if (at < 0) return std::nullopt;
    return reply.mid(at + 5, 27);
}

bool display_line_complete(const QString& reply, int line) {
    const qsizetype at = reply.lastIndexOf(line_marker(line));
    // The display characters hold no CR: the first "]" + CR ends the line.
    return at >= 0 && reply.indexOf(QStringLiteral("]\r"), at) >= 0;
}

bool display_complete(const QString& reply, DisplayKind kind) {
    if (kind != DisplayKind::Whole) return display_line_complete(reply, kind_line(kind));
    const qsizetype first = reply.lastIndexOf(line_marker(1));
    return first >= 0 && reply.lastIndexOf(line_marker(4)) > first &&
           display_line_complete(reply, 4);
}

bool shows_chosen(const QString& text, const QString& choice) {
    return text.contains(choice) && text.contains(QLatin1String("[*****"));
}

QString parse_control_channel(const QString& reply, const QString& current) {
    QString item = current;
    if (reply.contains(QLatin1String("TCF"))) item = QStringLiteral("0");
    if (reply.contains(u'P')) {
        for (int p = 1; p <= 4; ++p)
            if (reply.contains(QStringLiteral("P%1").arg(p))) item = QString::number(p);
    } else if (reply.contains(QLatin1String("TCN"))) {
        item = QStringLiteral("1");
    }
    return item;
}

std::optional<QString> control_reply(const QString& replies, int bank) {
    const QStringList lines = whole_lines(replies);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines[i];
        for (const QString& key : {control_off_command(bank), control_on_command(bank)}) {
            if (line.startsWith(key) && (line.size() == key.size() || line.at(key.size()) == u' '))
                return line;
        }
    }
    return std::nullopt;
}

// ---- fleet maps and base configurations

std::optional<QString> parse_fleet_code(const QString& reply, int bank, int block) {
    const QString key = fleet_query(bank, block) + u' ';
    const qsizetype at = reply.lastIndexOf(key);
    // A reply whose end has not come gives no code: it may be cut short.
    if (at < 0 || reply.indexOf(u'\r', at) < 0) return std::nullopt;
    return field_to_cr(reply, at + key.size(), 2);
}

int fleet_preset_of(const std::array<QString, 8>& blocks) {
    int found = 0;
    for (int p = 1; p <= 16; ++p) {
        bool same = true;
        for (int b = 0; b < 8 && same; ++b)
            same =
                blocks[b] == QStringLiteral("%1").arg(kFleetPresets[p - 1][b], 2, 10, QChar(u'0'));
        if (same) found = p;
    }
    return found;
}

bool fleet_block_skipped(int block, const QString& code) {
    if (code == QLatin1String("12")) return block % 2 == 1;
    if (code == QLatin1String("13")) return block % 4 != 0;
    if (code == QLatin1String("14")) return block > 0;
    return false;
}

bool fleet_block_misplaced(const std::array<QString, 8>& blocks, int block) {
    if (block < 0 || block > 7) return false;
    const QString& code = blocks[static_cast<std::size_t>(block)];
    // Where the group of the code's size that holds the block starts.
    int start = block;
    if (code == QLatin1String("12")) start = block - block % 2;
    else if (code == QLatin1String("13")) start = block - block % 4;
    else if (code == QLatin1String("14")) start = 0;
    return start != block && blocks[static_cast<std::size_t>(start)] != code;
}

namespace {
std::optional<qsizetype> line2_at(const QString& reply) {
    const qsizetype at = reply.lastIndexOf(QLatin1String("LCD2 ["));
    if (at < 0) return std::nullopt;
    return at;
}
}  // namespace

std::optional<QString> parse_base_frequency(const QString& reply) {
    const auto at = line2_at(reply);
    if (!at) return std::nullopt;
    return left_trimmed(reply.mid(*at + 6, 9));
}

std::optional<QString> parse_base_step(const QString& reply) {
    const auto at = line2_at(reply);
    if (!at) return std::nullopt;
    return pad_freq(left_trimmed(reply.mid(*at + 6, 6)), 5, 4);
}

std::optional<QString> parse_base_offset(const QString& reply) {
    const auto at = line2_at(reply);
    if (!at) return std::nullopt;
    return left_trimmed(reply.mid(*at + 10, 3));
}

}  // namespace kyv
