#include "link/transferreplies.h"

#include <algorithm>
#include <cstring>

#include "link/protocol.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// A tag as the scanner's reply gives it, with a blank for each character a
// tag cannot hold (a control character, a byte of line noise, a double
// quote): the scanner shows none of them.
QString clean_text(const QString& text) {
    return storable_text(text);
}

// A channel as `channel_display` gives it, put at the end of `text`.
void append_channel_display(QString& text, int channel) {
    if (channel >= 0 && channel <= 999) {
        text += QChar(u'0' + channel / 100);
        text += QChar(u'0' + channel / 10 % 10);
        text += QChar(u'0' + channel % 10);
        return;
    }
    text += channel_display(channel);
}

// "F" stores "0", "N" stores "1", anything else nothing.
void store_flag(const QString& reply, qsizetype at, QString& field) {
    if (at >= reply.size()) return;
    if (reply[at] == u'F') field = QStringLiteral("0");
    if (reply[at] == u'N') field = QStringLiteral("1");
}

struct Code {
    const char* text;
    const char* code;
};

// The code of `text` in `table`; the field is left as it was when none fits.
template <std::size_t N>
void store_code(const Code (&table)[N], QStringView text, QString& field) {
    for (const Code& c : table)
        if (text == QLatin1String(c.text)) field = QLatin1String(c.code);
}

void parse_ma(const QString& reply, int channel, Family family, ChannelFields& f, ChannelReply& r) {
    // "C" and the channel's three digits ("000" for channel 1000), made on
    // the stack: this runs for every reply of a transfer.
    char16_t short_marker[4] = {u'C'};
    QString long_marker;
    QStringView marker;
    if (channel >= 0 && channel <= 1000) {
        const int digits = channel % 1000;
        short_marker[1] = static_cast<char16_t>(u'0' + digits / 100);
        short_marker[2] = static_cast<char16_t>(u'0' + digits / 10 % 10);
        short_marker[3] = static_cast<char16_t>(u'0' + digits % 10);
        marker = QStringView(short_marker, 4);
    } else {
        long_marker = QStringLiteral("C") + channel_text(channel);
        marker = long_marker;
    }
    const qsizetype at = reply.indexOf(marker);
    if (at < 0) {
        QString line = QStringLiteral("channelmarker not found ");
        append_channel_display(line, channel);
        r.log << line;
        return;
    }
    QString found = QStringLiteral("channelmarker found ");
    append_number(found, static_cast<int>(val(marker.right(2))));
    r.log << found;

    const qsizetype freq = reply.indexOf(QLatin1String(channel_field(fld::kFreq).reply_marker));
    if (freq >= 0) {
        // Digits only: line noise never becomes part of a frequency.
        QStringView digits = QStringView(reply).mid(freq + 2, 8);
        qsizetype n = 0;
        while (n < digits.size() && digits[n] >= u'0' && digits[n] <= u'9') ++n;
        digits.truncate(n);
        QString text;
        text.reserve(n + 1);
        text += digits.left(4);
        text += u'.';
        text += digits.mid(4);
        f[fld::kFreq] = std::move(text);
        if (f[fld::kFreq] == QLatin1String("0000.0000")) r.empty = true;
    }
    // The flags, by the markers the channel-field table gives each field in
    // this family; of two markers of one field the second wins.
    for (const ChannelField& cf : kChannelFields) {
        for (const ReplyMarker& m : cf.ma_flags) {
            if (!m.marker || (m.families & family_bit(family)) == 0) continue;
            const qsizetype p = reply.indexOf(QLatin1String(m.marker));
            if (p >= 0) store_flag(reply, p + 2, f[static_cast<std::size_t>(cf.field)]);
        }
    }
}

// The code whose reply text the reply holds behind its marker `at`, by the
// field's codes in the channel-field table (a later code wins); the field
// is left as it was when none fits.
void store_reply_code(const ChannelField& cf, const QString& reply, qsizetype at,
                      QString& field) {
    const QLatin1String marker(cf.reply_marker);
    qsizetype from = at + marker.size();
    if (!marker.endsWith(u' ')) ++from;  // the blank behind the marker
    const QStringView two = QStringView(reply).mid(from, 2);
    for (const CodeText& c : cf.codes) {
        if (!c.reply) continue;
        const QLatin1String text(c.reply);
        if (text.size() == 2 ? two == text : reply.contains(text)) field = QLatin1String(c.code);
    }
}

}  // namespace

ChannelPosition channel_position(int channel) {
    ChannelPosition p;
    p.bank = channel >= 1 ? (channel - 1) / 100 : 0;
    p.slot = std::max(0, channel - 100 * p.bank);
    return p;
}

QString channel_display(int channel) {
    return QStringLiteral("%1").arg(channel, 3, 10, QLatin1Char('0'));
}

QString channel_read_command(ChannelRead read, int channel) {
    const ChannelField* cf = read_field(read);
    if (!cf || !cf->read_command) return {};
    return QLatin1String(cf->read_command) +
           (cf->read_names_channel ? channel_text(channel) : QString());
}

ChannelReply parse_channel_reply(const QString& reply, ChannelRead read, int channel,
                                 Family family, ChannelFields& f) {
    ChannelReply r;
    const ChannelPosition pos = channel_position(channel);
    // Put together in one go: this runs for every reply of a transfer.
    QString line;
    line.reserve(reply.size() + 16);
    line += QLatin1String("FD:");
    append_number(line, read_number(read));
    line += u' ';
    append_number(line, pos.bank);
    line += u' ';
    append_number(line, pos.slot);
    line += u' ';
    line += reply;
    r.log << line;

    if (read == ChannelRead::Frequency) {
        parse_ma(reply, channel, family, f, r);
        return r;
    }
    // The other replies each carry one field behind its marker.
    const ChannelField* cf = read_field(read);
    if (!cf) return r;
    const QLatin1String marker(cf->reply_marker);
    QString& field = f[static_cast<std::size_t>(cf->field)];
    const qsizetype at = reply.indexOf(marker);
    if (at < 0) return r;
    switch (read) {
        case ChannelRead::Mode:
        case ChannelRead::Step:
            store_reply_code(*cf, reply, at, field);
            break;
        case ChannelRead::Delay: {
            if (QStringView(reply).mid(at + 2, 1) == QLatin1String("F")) {
                field = QStringLiteral("0");
                break;
            }
            static const Code delays[] = {{"+1", "1"}, {"+2", "2"}, {"+4", "3"}, {"+-", "4"},
                                          {"-2", "5"}, {"-5", "6"}, {"-1", "7"}};
            store_code(delays, QStringView(reply).mid(at + 3, 2), field);
            break;
        }
        case ChannelRead::Beep:
            store_flag(reply, at + marker.size(), field);
            break;
        case ChannelRead::Tag: {
            // After the three-digit channel and a blank, up to the closing CR.
            const qsizetype start = at + 9;
            if (start >= reply.size()) break;
            field = clean_text(reply.mid(start, reply.size() - 1 - start));
            break;
        }
        case ChannelRead::Tone: {
            const QStringView four = QStringView(reply).mid(at + marker.size(), 4);
            qsizetype n = 0;
            while (n < 3 && n < four.size() && four[n].isDigit() && four[n].unicode() < 128) ++n;
            QString tone = four.left(n).toString();
            if (n < four.size() && four[n] == u'L') tone += u'L';
            field = tone;
            break;
        }
        default:
            break;
    }
    return r;
}

std::optional<QString> bank_poll_text(const QString& replies, const QString& key) {
    const qsizetype at = replies.indexOf(key);
    if (at < 0) return std::nullopt;
    QString text = replies.mid(at + key.size());
    const qsizetype cr = text.indexOf(u'\r');
    if (cr >= 0) text.truncate(cr);
    return right_trimmed(clean_text(text.left(16)));
}

qsizetype keyed_at(const QString& replies, QStringView key) {
    for (qsizetype at = replies.indexOf(key); at >= 0; at = replies.indexOf(key, at + 1)) {
        const qsizetype end = at + key.size();
        if (end >= replies.size()) break;
        if (replies[end] == u' ') return end + 1;
        if (replies[end] == u'\r') return end;
    }
    return -1;
}

std::optional<QString> keyed_text(const QString& replies, QStringView key) {
    const qsizetype from = keyed_at(replies, key);
    if (from < 0) return std::nullopt;
    // What `bank_poll_text` gives for the text from there on and an empty
    // key, without copying that text first.
    QStringView text = QStringView(replies).mid(from);
    const qsizetype cr = text.indexOf(u'\r');
    if (cr >= 0) text.truncate(cr);
    return right_trimmed(clean_text(text.left(16).toString()));
}

namespace {

// The key of bank `bank` in a bank-level poll: `prefix` and the bank's
// letter (`bank_letter`), made on the stack.
struct BankKey {
    char16_t text[8];
    qsizetype size;
    BankKey(const char* prefix, int bank) : size(static_cast<qsizetype>(std::strlen(prefix)) + 1) {
        for (qsizetype i = 0; i + 1 < size; ++i) text[i] = static_cast<char16_t>(prefix[i]);
        text[size - 1] = QChar(u'A' + bank).unicode();
    }
    QStringView view() const { return QStringView(text, size); }
};

}  // namespace

std::array<std::optional<QString>, 10> parse_bank_names(const QString& replies) {
    std::array<std::optional<QString>, 10> tags;
    for (int k = 0; k < 10; ++k) {
        auto tag = keyed_text(replies, BankKey("TA B ", k).view());
        if (!tag) continue;
        if (tag->isEmpty()) *tag = QStringLiteral("_");
        tag->replace(u',', u';');
        tags[k] = *tag;
    }
    return tags;
}

QString trunk_type_code(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("0");
    static const Code rules[] = {{"E2-8", "1"},   {"TYPE", "2"},   {"E2-9", "3"},
                                 {"E2-U", "4"},   {"E2-V", "5"},   {"EDCS W", "6"},
                                 {"EDCS N", "7"}, {"EDCS S", "9"}, {"LT", "8"}};
    for (const Code& r : rules)
        if (text.startsWith(QLatin1String(r.text))) return QLatin1String(r.code);
    return text;
}

std::array<std::optional<QString>, 10> parse_trunk_types(const QString& replies) {
    std::array<std::optional<QString>, 10> types;
    for (int k = 0; k < 10; ++k) {
        const auto text = keyed_text(replies, BankKey("TB ", k).view());
        if (text) types[k] = trunk_type_code(*text);
    }
    return types;
}

}  // namespace kyv
