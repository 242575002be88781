#include "exchange/icf.h"

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

// Characters of the record, counted from 1 as the layout gives them.
QString at(const QString& record, int position, int count) {
    return record.mid(position - 1, count);
}

// What a name byte becomes: printable ASCII stays; the blank byte 255, the
// double quote, control and 8-bit codes, and a pair that is no byte become a
// blank, so a name can neither reach a scanner command nor a memory file
// layout with a character that breaks it.
QChar name_char(const QString& pair) {
    const auto v = hexbyte_value(pair);
    if (!v || *v < 32 || *v > 126 || *v == '"') return u' ';
    return QChar(*v);
}

// Fraction completion of a four-decimal frequency: the 100 Hz digit of the
// 6.25 and 12.5 kHz rasters stands for the 25 Hz parts that follow it.
QString completed(const QString& freq) {
    if (freq.isEmpty()) return freq;
    switch (freq.back().unicode()) {
        case '0':
            return freq + QStringLiteral("00");
        case '1':
            return freq + QStringLiteral("25");
        case '2':
            return freq + QStringLiteral("50");
        case '3':
            return freq + QStringLiteral("75");
        case '6':
            return freq + QStringLiteral("25");
        case '7':
            return freq + QStringLiteral("50");
        case '8':
            return freq + QStringLiteral("75");
        default:
            return freq;
    }
}

QString mode_code_of(const QString& digit) {
    if (digit.size() != 1) return {};
    switch (digit[0].unicode()) {
        case '0':
        case '1':
        case '2':
        case '3':
            return QStringLiteral("0");
        case '4':
        case '5':
        case '6':
        case '7':
            return QStringLiteral("1");
        case '8':
        case '9':
        case 'A':
        case 'B':
            return QStringLiteral("2");
        default:
            return {};
    }
}

}  // namespace

IcfChannel decode_icf_record(const QString& record, bool khz9) {
    IcfChannel ch;
    const QString first = at(record, 7, 1);
    int thousands = 0;
    if (first.size() == 1 && first[0] >= u'0' && first[0] <= u'9')
        thousands = (first[0].unicode() - u'0') & 3;
    QString freq = QString::number(thousands) + at(record, 8, 3) + u'.' + at(record, 11, 4);
    const bool empty = at(record, 7, 3) == QLatin1String("FFF");
    if (empty) freq.clear();

    if (khz9 && !empty && at(record, 9, 1) == QLatin1String("F")) {
        const int n = hexbyte_value(at(record, 7, 2)).value_or(0);
        const QString k = QString::number(9 * n + 495);
        freq = k.size() == 3 ? QStringLiteral("0.") + k + QStringLiteral("00")
                             : k.left(1) + u'.' + k.mid(1) + QStringLiteral("00");
    } else {
        freq = completed(freq);
    }
    ch.freq = freq;
    ch.mode = mode_code_of(at(record, 23, 1));
    ch.step = at(record, 26, 1);
    for (int k = 0; k < 6; ++k) ch.name += name_char(at(record, 27 + 2 * k, 2));
    return ch;
}

std::optional<QString> icf_step_code(const QString& digit) {
    static const char* const codes[] = {"0", "0", "2", "3", "0", "2", "4", "2", "5", "6"};
    if (digit.size() != 1 || digit[0] < u'0' || digit[0] > u'9') return std::nullopt;
    return QString::fromLatin1(codes[digit[0].unicode() - u'0']);
}

QString IcfRead::message() const {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::NotValid:
            return too_large.isEmpty() ? QStringLiteral("Not a valid file!") : too_large;
        case Status::BadRecord:
            return QStringLiteral("Problem in datafile line: ") + QString::number(bad_record);
    }
    return {};
}

namespace {

IcfRead read_icf(TextReader& r, bool khz9) {
    IcfRead result;
    std::array<QString, kIcfRecords> records;
    try {
        r.read_item();
        r.read_item();
        for (int i = 0; i < kIcfRecords; ++i) records[i] = r.read_item();
    } catch (const FileError&) {
        result.status = IcfRead::Status::NotValid;
        return result;
    }
    for (int i = 0; i < kIcfRecords; ++i) {
        if (records[i].size() < 38 || records[i].size() > 40) {
            result.status = IcfRead::Status::BadRecord;
            result.bad_record = i;
            return result;
        }
    }
    for (int b = 0; b < 8; ++b) {
        for (int c = 0; c < 50; ++c)
            result.table[b][c] = decode_icf_record(records[50 * b + c], khz9);
    }
    result.status = IcfRead::Status::Ok;
    return result;
}

}  // namespace

IcfRead read_icf_file(const QString& path, bool khz9) {
    try {
        TextReader r(path, kIcfFileLimit);
        return read_icf(r, khz9);
    } catch (const FileError& e) {
        IcfRead refused;
        if (e.too_large()) refused.too_large = e.description();
        return refused;
    }
}

IcfRead read_icf_bytes(const QByteArray& data, bool khz9) {
    TextReader r = TextReader::from_bytes(data);
    return read_icf(r, khz9);
}

void apply_icf_bank(const IcfTable& table, int source, int target) {
    if (source < 0 || source > 7 || target < 0 || target > kDummyBank) return;
    auto& bank = state().memdata[target];
    for (int c = 0; c < 50; ++c) {
        const IcfChannel& in = table[source][c];
        auto& ch = bank[c + 1];
        ch[fld::kFreq] = in.freq;
        ch[fld::kTag] = in.name;
        ch[fld::kMode] = in.mode;
        if (const auto step = icf_step_code(in.step)) ch[fld::kStep] = *step;
    }
}

}  // namespace kyv
