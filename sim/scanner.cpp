#include "sim/scanner.h"

#include <QList>

namespace kyv::sim {

namespace {

const QByteArray kOk = "OK";
const QByteArray kErr = "ERR";

const char* const kModes[] = {"FM", "WFM", "AM", "NFM"};
const char* const kSteps[] = {"5K",  "7.5K", "10K",  "12.5K", "25K",
                              "50K", "100K", "AUTO", "6.25K", "20K"};
const char* const kDelays[] = {"", "+1", "+2", "+4", "+-", "-2", "-5", "-10"};

// Trunk type codes of the program (index) and the scanner's own number of
// each in "TR" (LT and EDACS SCT swap places).
const char* const kTrunkTexts[] = {"",       "E2-800",    "TYPE I",      "E2-900", "E2-UHF",
                                   "E2-VHF", "EDCS WIDE", "EDCS NARROW", "LTR",    "EDCS SCT"};
const int kTrunkFromTr[] = {-1, 2, 1, 3, 4, 5, 6, 7, 9, 8};  // scanner number -> program code

bool all_digits(const QByteArray& s) {
    if (s.isEmpty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

char flag(bool on) {
    return on ? 'N' : 'F';
}

template <std::size_t N>
int index_of(const char* const (&table)[N], const QByteArray& text) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == table[i]) return static_cast<int>(i);
    return -1;
}

// Bank letter "A".."J" at `at`: its index, or -1.
int bank_at(const QByteArray& cmd, qsizetype at) {
    if (cmd.size() <= at) return -1;
    const char c = cmd[at];
    return (c >= 'A' && c <= 'J') ? c - 'A' : -1;
}

QByteArray three_digits(int n) {
    return QByteArray::number(n).rightJustified(3, '0');
}

QByteArray bank_letters(const QByteArray& letters) {
    QByteArray out;
    for (char c = 'A'; c <= 'J'; ++c)
        if (letters.contains(c)) out += c;
    return out;
}

}  // namespace

QString model_name(Model model) {
    switch (model) {
        case Model::BC250D:
            return QStringLiteral("BC250D");
        case Model::BC296D:
            return QStringLiteral("BC296D");
        case Model::BC785D:
            return QStringLiteral("BC785D");
        case Model::BC796D:
            return QStringLiteral("BC796D");
        case Model::UBC3300:
            return QStringLiteral("UBC3300");
    }
    return {};
}

std::optional<Model> model_from_name(const QString& name) {
    for (Model m : {Model::BC250D, Model::BC296D, Model::BC785D, Model::BC796D, Model::UBC3300})
        if (name.compare(model_name(m), Qt::CaseInsensitive) == 0) return m;
    return std::nullopt;
}

QByteArray trunk_type_text(int code) {
    return (code >= 0 && code <= 9) ? QByteArray(kTrunkTexts[code]) : QByteArray();
}

Scanner::Scanner(Model model) : model_(model) {
    clear();
}

void Scanner::clear() {
    channels_.fill(Channel{});
    bank_tags.fill(QByteArray());
    trunk_types.fill(0);
    for (int b = 0; b < 10; ++b) priority[b] = 100 * b + 1;
    scan_banks = "ABCDEFGHIJ";
    search_banks.clear();
    selected = 1;
}

void Scanner::fill_sample() {
    clear();
    static const char* const tags[] = {"POLICE", "FIRE",   "EMS", "AIR",   "MARINE",
                                       "RAIL",   "HAM 2M", "PMR", "TRUNK", "MISC"};
    for (int b = 0; b < 10; ++b) {
        bank_tags[b] = tags[b];
        trunk_types[b] = b;  // every code once, bank 1 "unknown"
        priority[b] = 100 * b + 2;
        const int used = 12 + 3 * b;
        for (int slot = 1; slot <= used; ++slot) {
            const int n = 100 * b + slot;
            Channel& c = channel(n);
            // 150.0000 MHz and up, 12.5 kHz apart.
            c.freq = QByteArray::number(1500000 + 125 * n).rightJustified(8, '0');
            c.trunk = b >= 1 && slot % 4 == 0;
            c.delay = n % 8;
            c.record = n % 3 == 0;
            c.beep = n % 4 == 1;
            const int t = n % 150;
            c.tone = t <= 142 ? (n % 5 == 0 ? t + 149 * (t > 0) : t) : 0;
            c.lockout = n % 11 == 0;
            c.atten = n % 5 == 2;
            c.mode = n % 4;
            c.step = n % 10;
            c.tag = "CH " + QByteArray::number(n);
        }
    }
    // The last channel, addressed as "000", is used too.
    Channel& last = channel(1000);
    last.freq = "04620125";
    last.tag = "LAST ONE";
    last.mode = 3;
    last.step = 3;
    scan_banks = "ABCEG";
    search_banks = "AC";
}

std::optional<int> Scanner::channel_arg(const QByteArray& digits) const {
    if (digits.size() != 3 || !all_digits(digits)) return std::nullopt;
    const int n = digits.toInt();
    return n == 0 ? 1000 : n;
}

QByteArray Scanner::channel_reply(int number) const {
    const Channel& c = channel(number);
    QByteArray r = "C" + three_digits(number == 1000 ? 0 : number);
    r += " F" + c.freq;
    r += QByteArray(" T") + flag(c.trunk);
    r += QByteArray(" D") + flag(c.delay != 0);
    r += QByteArray(" L") + flag(c.lockout);
    r += QByteArray(" A") + flag(c.atten);
    r += QByteArray(" R") + flag(c.record);
    return r;
}

std::optional<QByteArray> Scanner::handle(const QByteArray& cmd) {
    if (cmd.isEmpty()) return std::nullopt;  // a bare line end wakes, nothing more
    Channel& sel = channel(selected);

    if (cmd == "SI") return "SI " + name().toLatin1();
    if (cmd == "VR") return version;
    if (cmd == "IDF" || cmd == "CDF" || cmd == "QUF") return kOk;

    if (cmd.startsWith("KEY")) {
        const QByteArray rest = cmd.mid(3);
        if (rest.size() == 4 && rest.startsWith("02 ") && all_digits(rest.mid(3))) return kOk;
        const QByteArray key = rest.left(2);
        const QByteArray tail = rest.mid(2);
        if (all_digits(key) && key.size() == 2 && key.toInt() <= 16 &&
            (tail.isEmpty() || tail == "H"))
            return kOk;
        return kErr;
    }

    if (cmd.startsWith("MA")) {
        const auto n = channel_arg(cmd.mid(2));
        if (!n) return kErr;
        selected = *n;
        return channel_reply(*n);
    }

    if (cmd.startsWith("PM")) {
        // "PM" nnn, "T" or a blank, eight digits.
        if (cmd.size() != 14) return kErr;
        const auto n = channel_arg(cmd.mid(2, 3));
        const char t = cmd[5];
        const QByteArray freq = cmd.mid(6, 8);
        if (!n || (t != 'T' && t != ' ') || !all_digits(freq)) return kErr;
        selected = *n;
        Channel& c = channel(*n);
        if (freq == "00000000") {
            c = Channel{};
        } else {
            c.freq = freq;
            c.trunk = t == 'T';
        }
        return kOk;
    }

    if (cmd == "RM") return QByteArray("RM ") + kModes[sel.mode];
    if (cmd.startsWith("RM ")) {
        const int m = index_of(kModes, cmd.mid(3));
        if (m < 0) return kErr;
        sel.mode = m;
        return kOk;
    }

    if (cmd == "DL")
        return sel.delay == 0 ? QByteArray("DLF") : QByteArray("DL ") + kDelays[sel.delay];
    if (cmd == "DLF") {
        sel.delay = 0;
        return kOk;
    }
    if (cmd.startsWith("DLN ")) {
        const int d = index_of(kDelays, cmd.mid(4));
        if (d <= 0) return kErr;
        sel.delay = d;
        return kOk;
    }

    if (cmd == "ST") return QByteArray("ST ") + kSteps[sel.step];
    if (cmd.startsWith("ST ")) {
        const int s = index_of(kSteps, cmd.mid(3));
        if (s < 0) return kErr;
        sel.step = s;
        return kOk;
    }

    if (cmd == "CS") {
        if (sel.tone >= 150) return "CS" + three_digits(sel.tone - 149) + "L";
        return "CS" + three_digits(sel.tone) + " ";
    }
    if (cmd.startsWith("CS")) {
        const QByteArray digits = cmd.mid(2, 3);
        const QByteArray tail = cmd.mid(5);
        if (!all_digits(digits) || digits.size() != 3 || (!tail.isEmpty() && tail != "L"))
            return kErr;
        const int t = digits.toInt();
        if (t > 142 || (tail == "L" && t == 0)) return kErr;
        sel.tone = tail == "L" ? t + 149 : t;
        return kOk;
    }

    if (cmd == "LON" || cmd == "LOF") {
        sel.lockout = cmd == "LON";
        return kOk;
    }
    if (cmd == "ATN" || cmd == "ATF") {
        sel.atten = cmd == "ATN";
        return kOk;
    }
    if (cmd == "ARN" || cmd == "ARF") {
        sel.record = cmd == "ARN";
        return kOk;
    }

    if (cmd.startsWith("BA C ")) {
        const auto n = channel_arg(cmd.mid(5));
        if (!n) return kErr;
        return QByteArray("BA") + flag(channel(*n).beep) + " C " + cmd.mid(5);
    }
    if (cmd.startsWith("BAN C ") || cmd.startsWith("BAF C ")) {
        const auto n = channel_arg(cmd.mid(6));
        if (!n) return kErr;
        channel(*n).beep = cmd[2] == 'N';
        return kOk;
    }

    if (cmd.startsWith("TA C ")) {
        const auto n = channel_arg(cmd.mid(5, 3));
        if (!n) return kErr;
        if (cmd.size() == 8) return "TA C " + cmd.mid(5, 3) + " " + channel(*n).tag;
        if (cmd[8] != ' ') return kErr;
        channel(*n).tag = cmd.mid(9, 16);
        return kOk;
    }

    if (cmd.startsWith("TA B ")) {
        const int b = bank_at(cmd, 5);
        if (b < 0) return kErr;
        if (cmd.size() == 6) return cmd + " " + bank_tags[b];
        if (cmd[6] != ' ') return kErr;
        bank_tags[b] = cmd.mid(7, 16);
        return kOk;
    }

    if (cmd.startsWith("TB ")) {
        const int b = bank_at(cmd, 3);
        if (b < 0 || cmd.size() != 4) return kErr;
        return cmd + " " + trunk_type_text(trunk_types[b]);
    }

    if (cmd.startsWith("TR ")) {
        // "TR " letter " " scanner number, for UHF and VHF followed by the
        // base configuration.
        const int b = bank_at(cmd, 3);
        if (b < 0 || cmd.size() < 6 || cmd[4] != ' ') return kErr;
        const int number = cmd[5] - '0';
        if (number < 1 || number > 9) return kErr;
        trunk_types[b] = kTrunkFromTr[number];
        return kOk;
    }

    if (cmd.startsWith("PC ")) {
        const int b = bank_at(cmd, 3);
        if (b < 0) return kErr;
        if (cmd.size() == 4) {
            const int p = priority[b];
            return cmd + (p == 1000 ? QByteArray("000") : three_digits(p));
        }
        const QByteArray digits = cmd.mid(4);
        if (!all_digits(digits) || digits.size() > 4) return kErr;
        const int p = digits.toInt();
        if (p < 100 * b + 1 || p > 100 * b + 100) return kErr;
        priority[b] = p;
        return kOk;
    }

    if (cmd == "SB") return "SB " + scan_banks;
    if (cmd == "CB") return "CB " + search_banks;
    if (cmd.startsWith("SB ") || cmd.startsWith("CB ")) {
        const QByteArray letters = bank_letters(cmd.mid(3));
        if (letters.size() != cmd.size() - 3) return kErr;
        (cmd[0] == 'S' ? scan_banks : search_banks) = letters;
        return kOk;
    }

    return kErr;
}

}  // namespace kyv::sim
