// The readers of the scanner's replies during a channel transfer: the channel
// read cycle (each reply of `kChannelReads`), the priority
// channel query ("PC") and the bank-level polls ("TA B", "TB"). The input is
// one reply as the port hands it over (one character per byte). Checks:
//
// - a reply changes only the fields whose rows of the channel-field table
//   say it carries them, and nothing when its marker is missing;
// - no field takes a control character; a tag takes no double quote;
// - what is stored is a value of its field: a flag's, delay's, mode's or
//   step's code of its table, a tone of up to three digits and an "L";
// - a priority channel is a channel number 0..1000;
// - bank tags and trunk types are at most 16 characters, tags never empty
//   and without commas.
#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "fuzz_support.h"
#include "link/prioritywire.h"
#include "link/protocol.h"
#include "link/transferreplies.h"
#include "support/channels.h"

namespace {

using kyv::ChannelFields;

void fail(const char* what) {
    std::fprintf(stderr, "transfer reply check failed: %s\n", what);
    std::abort();
}

bool clean(const QString& text, bool tag) {
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127 || (tag && c == u'"')) return false;
    return true;
}

// The fields each awaited reply may write: those whose rows of the
// channel-field table it carries, a flag of the "MA" reply in the families
// its markers name.
bool may_write(int state, int field, int bc785d) {
    const kyv::ChannelField& row = kyv::channel_field(field);
    if (state == 0 || static_cast<int>(row.read_state) != state) return false;
    bool flags = false;
    for (const kyv::ReplyMarker& m : row.ma_flags) {
        if (!m.marker) continue;
        flags = true;
        if ((m.families & kyv::family_bit(static_cast<kyv::Family>(bc785d))) != 0) return true;
    }
    return !flags;
}

// The marker that the reply awaited in `state` must hold (the frequency
// reply's holds the channel instead); none for a state no read awaits.
const char* marker(int state) {
    if (state <= 1) return nullptr;
    const kyv::ChannelField* f = kyv::read_field(static_cast<kyv::ChannelRead>(state));
    return f ? f->reply_marker : nullptr;
}

void check_field(int field, const QString& value) {
    const kyv::ChannelField& row = kyv::channel_field(field);
    if (!clean(value, field == kyv::fld::kTag)) fail("a control character or quote in a field");
    switch (row.kind) {
        case kyv::FieldKind::Frequency: {
            // Up to four digits, the point, up to four more.
            const qsizetype point = value.indexOf(u'.');
            if (value.size() > 9 || point < 0 || point > 4 ||
                (point < 4 && point != value.size() - 1))
                fail("frequency form");
            for (qsizetype i = 0; i < value.size(); ++i)
                if (i != point && !(value[i] >= u'0' && value[i] <= u'9')) fail("frequency digits");
            break;
        }
        case kyv::FieldKind::PlDpl: {
            qsizetype n = 0;
            while (n < value.size() && value[n] >= u'0' && value[n] <= u'9') ++n;
            if (n > 3 || !(value.mid(n).isEmpty() || value.mid(n) == QLatin1String("L")))
                fail("tone form");
            break;
        }
        case kyv::FieldKind::Tag:
        case kyv::FieldKind::Comment:
            break;
        default:
            // A flag, delay, mode or step: one of the field's codes.
            if (!kyv::code_entry(field, value)) fail("a code outside its field's table");
            break;
    }
}

// Fields holding values that no reply gives, so that any change shows.
const ChannelFields& marked_fields() {
    static const ChannelFields fields = kyv::test::marked_channel(QStringLiteral("m"));
    return fields;
}

// The marker of a frequency reply of `channel` ("C042"), made once.
const QString& channel_marker(int channel) {
    static std::map<int, QString> markers;
    auto it = markers.find(channel);
    if (it == markers.end())
        it = markers.emplace(channel, QLatin1String("C") + kyv::channel_text(channel)).first;
    return it->second;
}

void check_channel_reply(const QString& reply, int state, int channel, int bc785d) {
    const ChannelFields& before = marked_fields();
    // The fields the reply is read into: the marked ones, each put back
    // below once it has been looked at (a reply changes few).
    static ChannelFields f = before;
    const kyv::ChannelReply r =
        kyv::parse_channel_reply(reply, static_cast<kyv::ChannelRead>(state), channel,
                                 static_cast<kyv::Family>(bc785d), f);
    if (r.log.isEmpty() || !r.log.first().startsWith(QLatin1String("FD:"))) fail("log line");
    const char* m = marker(state);
    const bool marker_missing =
        (m && !reply.contains(QLatin1String(m))) ||
        (state == 1 && !reply.contains(channel_marker(channel)));
    std::array<bool, kyv::kFieldCount> changed{};
    for (int i = 0; i < kyv::kFieldCount; ++i) {
        if (f[i] == before[i]) continue;
        changed[i] = true;
        if (marker_missing) fail("a reply without its marker changed a field");
        if (!may_write(state, i, bc785d)) fail("a field of another reply changed");
        check_field(i, f[i]);
    }
    if (r.empty && (state != 1 || f[1] != QLatin1String("0000.0000"))) fail("empty channel");
    for (int i = 0; i < kyv::kFieldCount; ++i)
        if (changed[i]) f[i] = before[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString reply =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The channel and the model family matter to the frequency reply only
    // (its marker holds the channel); the others are read once.
    for (int channel : {1, 42, 1000})
        for (int bc785d : {0, 1}) check_channel_reply(reply, 1, channel, bc785d);
    // Every other reply of the read, and states no read awaits.
    for (const kyv::ChannelRead read : kyv::kChannelReads)
        if (read != kyv::ChannelRead::Frequency)
            check_channel_reply(reply, kyv::read_number(read), 42, 0);
    for (int state : {0, 15, 88}) check_channel_reply(reply, state, 42, 0);

    for (int bank = 0; bank < 10; ++bank) {
        const auto p = kyv::parse_priority_reply(reply, bank);
        if (p && (*p < 0 || *p > 1000)) fail("priority channel");
        if (p && !reply.startsWith(QStringLiteral("PC ") + kyv::bank_letter(bank)))
            fail("priority from another reply");
    }
    for (const auto& tag : kyv::parse_bank_names(reply)) {
        if (!tag) continue;
        if (tag->isEmpty() || tag->size() > 16 || tag->contains(u',') || !clean(*tag, true))
            fail("bank tag");
    }
    for (const auto& type : kyv::parse_trunk_types(reply)) {
        if (!type) continue;
        if (type->size() > 16 || !clean(*type, true)) fail("trunk type");
    }
    return 0;
}
