// The readers of the scanner's replies during a channel transfer: the channel
// read cycle ("MA", "RM", "DL", "BA C", "ST", "TA C", "CS"), the priority
// channel query ("PC") and the bank-level polls ("TA B", "TB"). The input is
// one reply as the port hands it over (one character per byte). Checks:
//
// - a reply changes only the fields of the kind awaited, and nothing when
//   its marker is missing;
// - no field takes a control character; a tag takes no double quote;
// - what is stored is a value of its field: flags "0"/"1", codes within
//   their tables, a tone of up to three digits and an "L";
// - a priority channel is a channel number 0..1000;
// - bank tags and trunk types are at most 16 characters, tags never empty
//   and without commas.
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "fuzz_support.h"
#include "link/prioritywire.h"
#include "link/protocol.h"
#include "link/transferreplies.h"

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

bool one_of(const QString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (text == QLatin1String(v)) return true;
    return false;
}

// The fields each awaited reply may write.
bool may_write(int state, int field, int bc785d) {
    switch (state) {
        case 1:
            return field == 1 || field == 3 || field == 4 || field == 9 || field == 10 ||
                   (field == 6 && bc785d == 0);
        case 2:
            return field == 11;
        case 3:
            return field == 5;
        case 4:
            return field == 7;
        case 5:
            return field == 12;
        case 6:
            return field == 2;
        case 7:
            return field == 8;
        default:
            return false;
    }
}

const char* marker(int state) {
    static const char* const markers[] = {"", "", "RM ", "DL", "BA", "ST", "TA C ", "CS"};
    return state >= 2 && state <= 7 ? markers[state] : nullptr;
}

void check_field(int field, const QString& value) {
    if (!clean(value, field == 2)) fail("a control character or quote in a field");
    switch (field) {
        case 1: {
            // Up to four digits, the point, up to four more.
            const qsizetype point = value.indexOf(u'.');
            if (value.size() > 9 || point < 0 || point > 4 ||
                (point < 4 && point != value.size() - 1))
                fail("frequency form");
            for (qsizetype i = 0; i < value.size(); ++i)
                if (i != point && !(value[i] >= u'0' && value[i] <= u'9')) fail("frequency digits");
            break;
        }
        case 3:
        case 4:
        case 6:
        case 7:
        case 9:
        case 10:
            if (!one_of(value, {"0", "1"})) fail("flag value");
            break;
        case 5:
            if (!one_of(value, {"0", "1", "2", "3", "4", "5", "6", "7"})) fail("delay code");
            break;
        case 8: {
            qsizetype n = 0;
            while (n < value.size() && value[n] >= u'0' && value[n] <= u'9') ++n;
            if (n > 3 || !(value.mid(n).isEmpty() || value.mid(n) == QLatin1String("L")))
                fail("tone form");
            break;
        }
        case 11:
            if (!one_of(value, {"0", "1", "2", "3"})) fail("mode code");
            break;
        case 12:
            if (!one_of(value, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}))
                fail("step code");
            break;
        default:
            break;
    }
}

// Fields holding values that no reply gives, so that any change shows.
const ChannelFields& marked_fields() {
    static const ChannelFields fields = [] {
        ChannelFields f;
        for (int i = 0; i < 13; ++i) f[i] = QStringLiteral("m%1").arg(i);
        return f;
    }();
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
    bool changed[13] = {};
    for (int i = 0; i < 13; ++i) {
        if (f[i] == before[i]) continue;
        changed[i] = true;
        if (marker_missing) fail("a reply without its marker changed a field");
        if (!may_write(state, i, bc785d)) fail("a field of another reply changed");
        check_field(i, f[i]);
    }
    if (r.empty && (state != 1 || f[1] != QLatin1String("0000.0000"))) fail("empty channel");
    for (int i = 0; i < 13; ++i)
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
    for (int state : {0, 2, 3, 4, 5, 6, 7, 15, 88}) check_channel_reply(reply, state, 42, 0);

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
