// Channels of the memory table for the tests, the benchmarks and the fuzz
// targets: a channel built from the fields a test names, and the line a
// memory file holds for it (this program's file and the sibling product's).
//
// A field a channel here does not name holds "0": a flag's Off, the first
// code of a coded field, no tone, the zero frequency. A test that builds its
// channels here and walks a channel's fields up to `kFieldCount` takes a new
// channel field in without an edit; none writes out how many fields a
// channel has.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <initializer_list>

#include "memory/channelfields.h"
#include "memory/foreignfiles.h"

namespace kyv::test {

// One channel of `memdata`: field 0 (the channel number) and its data
// fields 1 .. kFieldCount - 1.
using Channel = std::array<QString, kFieldCount>;

// A field of a channel and the text it holds.
struct FieldValue {
    int field;
    QString value;
};

// The channel whose fields named in `values` hold their texts and every
// other field, the channel number too, `rest`.
inline Channel channel_of(std::initializer_list<FieldValue> values,
                          const QString& rest = QStringLiteral("0")) {
    Channel ch;
    ch.fill(rest);
    for (const FieldValue& v : values) ch[static_cast<std::size_t>(v.field)] = v.value;
    return ch;
}

// The data fields of `from` into `to`, whose channel number stays.
inline void put_data_fields(Channel& to, const Channel& from) {
    for (int f = fld::kFreq; f < kFieldCount; ++f) to[f] = from[f];
}

// Every field `prefix` and its number ("m0", "m1", ...): texts no file,
// reply or rule gives, so that any field a step writes shows.
inline Channel marked_channel(const QString& prefix) {
    Channel ch;
    for (int f = 0; f < kFieldCount; ++f) ch[f] = prefix + QString::number(f);
    return ch;
}

// The data fields of `ch` in field order.
inline QStringList data_fields(const Channel& ch) {
    QStringList out;
    for (int f = fld::kFreq; f < kFieldCount; ++f) out << ch[f];
    return out;
}

// The quoted items of a memory file's record: a comma and the value in
// double quotes each (values with no quote or line break, as tests give).
inline QString quoted_items(const QStringList& items) {
    QString out;
    for (const QString& i : items) out += QStringLiteral(",\"") + i + u'"';
    return out;
}

// The line of this program's memory file for channel `number` (1..1000)
// holding `ch` and `comment`, without its CR LF: the number, then each data
// field and the comment quoted.
inline QString memfile_line(int number, const Channel& ch, const QString& comment = {}) {
    return QString::number(number) + quoted_items(data_fields(ch) << comment);
}

// The record of the sibling product's memory file for its channel `number`
// (1..500), with its CR LF: the number, then the items of its own record
// (`k780ChannelItems`) taken from the fields of `ch` that they stand for,
// and at level 7 `comment` (none: a file below that level).
inline QByteArray file780_line(int number, const Channel& ch, const QString* comment = nullptr) {
    QStringList items;
    for (int f = fld::kFreq; f < k780ChannelItems; ++f) items << ch[f];
    if (comment) items << *comment;
    return (QString::number(number) + quoted_items(items)).toLatin1() + "\r\n";
}

}  // namespace kyv::test
