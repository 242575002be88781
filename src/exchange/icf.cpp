#include "exchange/icf.h"

#include <algorithm>

#include "memory/cellcodes.h"
#include "memory/channeldefaults.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

// Characters of the record, counted from 1 as the layout gives them; fewer
// (or none) where the record ends before them.
QStringView at(QStringView record, int position, int count) {
    const qsizetype from = position - 1;
    if (from >= record.size()) return {};
    return record.sliced(from, std::min<qsizetype>(count, record.size() - from));
}

// What a name byte stands for in the code page of the program's files; the
// filler byte 255 and a pair that is no byte are a blank.
QChar name_char(QStringView pair) {
    const int v = hexbyte_value(pair).value_or(-1);
    if (v < 0 || v == 255) return u' ';
    const char byte = static_cast<char>(v);
    return decode_8bit(&byte, 1).at(0);
}

// The characters of a decoded field, gathered without a text per piece and
// made into one text at the end.
class Field {
  public:
    void add(QChar c) {
        Q_ASSERT(size_ < qsizetype(std::size(buf_)));
        buf_[size_++] = c;
    }
    void add(QStringView text) {
        for (const QChar c : text) add(c);
    }
    void add(const char* latin1) {
        while (*latin1) add(QLatin1Char(*latin1++));
    }
    bool empty() const { return size_ == 0; }
    QChar back() const { return buf_[size_ - 1]; }
    QString text() const { return QString(buf_, size_); }

  private:
    // The longest field is a frequency: 1 + 3 + 1 + 4 characters and two of
    // completion.
    QChar buf_[16];
    qsizetype size_ = 0;
};

// Fraction completion of a four-decimal frequency: the 100 Hz digit of the
// 6.25 and 12.5 kHz rasters stands for the 25 Hz parts that follow it.
void complete(Field& freq) {
    if (freq.empty()) return;
    switch (freq.back().unicode()) {
        case '0':
            return freq.add("00");
        case '1':
        case '6':
            return freq.add("25");
        case '2':
        case '7':
            return freq.add("50");
        case '3':
        case '8':
            return freq.add("75");
        default:
            return;
    }
}

// The mode code of a record's mode digit (0 past the end of a short record).
QString mode_code_of(char16_t digit) {
    switch (digit) {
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

// A text of at most one character; the hexadecimal digits, which a step
// digit nearly always is, share static texts instead of allocating one each.
QString one_char(QStringView text) {
    static const QString hex[] = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("A"), QStringLiteral("B"),
        QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    if (text.size() == 1) {
        const char16_t c = text[0].unicode();
        if (c >= u'0' && c <= u'9') return hex[c - u'0'];
        if (c >= u'A' && c <= u'F') return hex[c - u'A' + 10];
    }
    return text.toString();
}

}  // namespace

IcfChannel decode_icf_record(const QString& record, bool khz9) {
    IcfChannel ch;
    // The character at a position counted from 1, or 0 past the end (no test
    // below takes 0 for a character it looks for).
    const QChar* const data = record.constData();
    const qsizetype size = record.size();
    const auto char_at = [&](int position) -> char16_t {
        return position <= size ? data[position - 1].unicode() : 0;
    };
    const char16_t first = char_at(7);
    const int thousands = first >= u'0' && first <= u'9' ? (first - u'0') & 3 : 0;
    const bool empty = first == u'F' && char_at(8) == u'F' && char_at(9) == u'F';

    Field freq;
    if (empty) {
        // No frequency: the text stays null.
    } else if (khz9 && char_at(9) == u'F') {
        const int n = hexbyte_value(at(record, 7, 2)).value_or(0);
        // 9 n + 495 kHz: three digits (495..999) or four (1000..2790).
        const int khz = 9 * n + 495;
        const char digits[] = {char('0' + khz / 1000), char('0' + khz / 100 % 10),
                               char('0' + khz / 10 % 10), char('0' + khz % 10)};
        if (khz < 1000) {
            freq.add("0.");
        } else {
            freq.add(QLatin1Char(digits[0]));
            freq.add(u'.');
        }
        for (int i = 1; i < 4; ++i) freq.add(QLatin1Char(digits[i]));
        freq.add("00");
        ch.freq = freq.text();
    } else {
        freq.add(QLatin1Char(char('0' + thousands)));
        freq.add(at(record, 8, 3));
        freq.add(u'.');
        freq.add(at(record, 11, 4));
        complete(freq);
        ch.freq = freq.text();
    }
    ch.mode = mode_code_of(char_at(23));
    ch.step = one_char(at(record, 26, 1));
    // A character a tag cannot hold (the double quote, a control code, a
    // byte beyond code 126, which the scanner does not show) becomes a
    // blank; the name as the file gives it is kept to tell the user.
    Field name;
    bool blanked = false;
    for (int k = 0; k < 6; ++k) {
        const QChar c = name_char(at(record, 27 + 2 * k, 2));
        blanked = blanked || !storable_char(c);
        name.add(c);
    }
    ch.name = name.text();
    if (blanked) {
        ch.file_name = ch.name;
        for (QChar& c : ch.name)
            if (!storable_char(c)) c = u' ';
    }
    return ch;
}

std::optional<QString> icf_step_code(const QString& digit) {
    static const QString codes[] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("2"),
                                    QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("5"),
                                    QStringLiteral("6")};
    if (digit.size() != 1 || digit[0] < u'0' || digit[0] > u'9') return std::nullopt;
    return codes[digit[0].unicode() - u'0'];
}

QString IcfRead::message() const {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::NotValid:
            return refused.isEmpty() ? QStringLiteral("Not a valid file!") : refused;
        case Status::BadRecord:
            return QStringLiteral("Problem in datafile line: ") + QString::number(bad_record);
    }
    return {};
}

namespace {

IcfRecords read_records(TextReader& r) {
    IcfRecords result;
    try {
        r.read_item();
        r.read_item();
        for (int i = 0; i < kIcfRecords; ++i) result.records[i] = r.read_item();
    } catch (const FileError&) {
        result.status = IcfRead::Status::NotValid;
        return result;
    }
    for (int i = 0; i < kIcfRecords; ++i) {
        if (result.records[i].size() < 38 || result.records[i].size() > 40) {
            result.status = IcfRead::Status::BadRecord;
            result.bad_record = i;
            return result;
        }
    }
    result.status = IcfRead::Status::Ok;
    return result;
}

}  // namespace

IcfRecords read_icf_records(const QString& path) {
    try {
        TextReader r(path, kIcfFileLimit);
        return read_records(r);
    } catch (const FileError& e) {
        IcfRecords refused;
        refused.refused = unreadable_file_message(QStringLiteral("Not a valid file!"), path, e);
        return refused;
    }
}

IcfRead decode_icf_records(const IcfRecords& file, bool khz9) {
    IcfRead result;
    result.status = file.status;
    result.bad_record = file.bad_record;
    result.refused = file.refused;
    if (file.status != IcfRead::Status::Ok) return result;
    for (int b = 0; b < 8; ++b) {
        for (int c = 0; c < 50; ++c) {
            IcfChannel& ch = result.table[b][c] = decode_icf_record(file.records[50 * b + c], khz9);
            if (!ch.file_name.isNull())
                result.blanked_names
                    << QStringLiteral("Bank %1, channel %2: \"").arg(QChar(u'A' + b)).arg(c + 1) +
                           visible_text(ch.file_name) + QStringLiteral("\" comes in as \"") +
                           ch.name + u'"';
        }
    }
    return result;
}

IcfRead read_icf_file(const QString& path, bool khz9) {
    return decode_icf_records(read_icf_records(path), khz9);
}

IcfRead read_icf_bytes(const QByteArray& data, bool khz9) {
    TextReader r = TextReader::from_bytes(data);
    return decode_icf_records(read_records(r), khz9);
}

void copy_icf_bank(const IcfTable& table, int source, int target) {
    if (source < 0 || source > 7 || target < 0 || target > kDummyBank) return;
    auto& bank = state().memdata[target];
    for (int c = 0; c < 50; ++c) {
        const IcfChannel& in = table[source][c];
        auto& ch = bank[c + 1];
        const bool made = val(ch[fld::kFreq]) == 0;
        // In the table's form: the decimals beyond the fourth that the clone
        // file's rasters give go now, not silently at the next check.
        ch[fld::kFreq] = in.freq.isEmpty() ? in.freq : table_frequency(in.freq);
        ch[fld::kTag] = in.name;
        // A channel the import makes gets what a typed one gets, and then
        // the mode and step the file gives.
        if (made) give_new_channel_defaults(target, c + 1);
        if (!in.mode.isEmpty() || !made) ch[fld::kMode] = in.mode;
        if (const auto step = icf_step_code(in.step)) ch[fld::kStep] = *step;
    }
}

std::vector<CheckedValue> apply_icf_bank(const IcfTable& table, int source, int target) {
    if (source < 0 || source > 7 || target < 0 || target > kDummyBank) return {};
    copy_icf_bank(table, source, target);
    return check_channels(target, 1, 50);
}

}  // namespace kyv
