// Memory channels: "MA" selects and reads, "PM" stores a frequency, and the
// reads and writes of the selected channel's fields ("RM", "DL", "ST", "CS",
// "LON"/"LOF", "ATN"/"ATF", "ARN"/"ARF", "BA C", "BAN C"/"BAF C", "TA C").
// What the model does not hold is answered "ERR": a delay or step of
// another model (`holds_delay`, `holds_step`), a frequency outside its
// ranges (`holds_frequency`), the trunk flag outside the trunk systems'
// band (`holds_trunk_frequency`), a tone on an AM or WFM channel
// (`mode_takes_tone`; setting AM or WFM drops the channel's tone), a tag
// with a character its display lacks (`holds_tag`).
#include "sim/commands.h"
#include "sim/scanner.h"

namespace kyv::sim {

namespace {

const char* const kModes[] = {"FM", "WFM", "AM", "NFM"};
const char* const kSteps[] = {"5K",  "7.5K", "10K",  "12.5K", "25K",
                              "50K", "100K", "AUTO", "6.25K", "20K"};
const char* const kDelays[] = {"", "+1", "+2", "+4", "+-", "-2", "-5", "-10"};

template <std::size_t N>
int index_of(const char* const (&table)[N], const QByteArray& text) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == table[i]) return static_cast<int>(i);
    return -1;
}

QByteArray channel_reply(const Scanner& s, int number) {
    const Channel& c = s.channel(number);
    QByteArray r = "C" + three_digits(number == 1000 ? 0 : number);
    r += " F" + c.freq;
    r += QByteArray(" T") + on_off(c.trunk);
    r += QByteArray(" D") + on_off(c.delay != 0);
    r += QByteArray(" L") + on_off(c.lockout);
    r += QByteArray(" A") + on_off(c.atten);
    r += QByteArray(" R") + on_off(c.record);
    return r;
}

Channel& selected(Scanner& s) {
    return s.channel(s.selected);
}

Answer select_and_read(Scanner& s, const QByteArray& cmd) {
    const auto n = channel_arg(cmd.mid(2));
    if (!n) return Answer::err();
    s.selected = *n;
    return Answer::reply(channel_reply(s, *n));
}

// "PM" nnn, "T" or a blank, eight digits.
Answer store_frequency(Scanner& s, const QByteArray& cmd) {
    if (cmd.size() != 14) return Answer::err();
    const auto n = channel_arg(cmd.mid(2, 3));
    const char t = cmd[5];
    const QByteArray freq = cmd.mid(6, 8);
    if (!n || (t != 'T' && t != ' ') || !all_digits(freq)) return Answer::err();
    if (!holds_frequency(freq)) return Answer::err();
    if (t == 'T' && freq != "00000000" && !holds_trunk_frequency(freq)) return Answer::err();
    s.selected = *n;
    Channel& c = s.channel(*n);
    if (freq == "00000000") {
        c = Channel{};
    } else {
        c.freq = freq;
        c.trunk = t == 'T';
    }
    return Answer::ok();
}

Answer mode(Scanner& s, const QByteArray& cmd) {
    if (cmd == "RM") return Answer::reply(QByteArray("RM ") + kModes[selected(s).mode]);
    if (!cmd.startsWith("RM ")) return Answer::pass();
    const int m = index_of(kModes, cmd.mid(3));
    if (m < 0) return Answer::err();
    Channel& c = selected(s);
    c.mode = m;
    if (!mode_takes_tone(m)) c.tone = 0;
    return Answer::ok();
}

Answer delay(Scanner& s, const QByteArray& cmd) {
    Channel& c = selected(s);
    if (cmd == "DL")
        return Answer::reply(c.delay == 0 ? QByteArray("DLF")
                                          : QByteArray("DL ") + kDelays[c.delay]);
    if (cmd == "DLF") {
        c.delay = 0;
        return Answer::ok();
    }
    if (cmd.startsWith("DLN ")) {
        const int d = index_of(kDelays, cmd.mid(4));
        if (d <= 0 || !holds_delay(s.model(), d)) return Answer::err();
        c.delay = d;
        return Answer::ok();
    }
    return Answer::pass();
}

Answer step(Scanner& s, const QByteArray& cmd) {
    if (cmd == "ST") return Answer::reply(QByteArray("ST ") + kSteps[selected(s).step]);
    if (!cmd.startsWith("ST ")) return Answer::pass();
    const int st = index_of(kSteps, cmd.mid(3));
    if (st < 0 || !holds_step(s.model(), st)) return Answer::err();
    selected(s).step = st;
    return Answer::ok();
}

Answer tone(Scanner& s, const QByteArray& cmd) {
    Channel& c = selected(s);
    if (cmd == "CS") {
        if (c.tone >= 150) return Answer::reply("CS" + three_digits(c.tone - 149) + "L");
        return Answer::reply("CS" + three_digits(c.tone) + " ");
    }
    const QByteArray digits = cmd.mid(2, 3);
    const QByteArray tail = cmd.mid(5);
    if (!all_digits(digits) || digits.size() != 3 || (!tail.isEmpty() && tail != "L"))
        return Answer::err();
    const int t = digits.toInt();
    if (t > 142 || (tail == "L" && t == 0)) return Answer::err();
    if (t != 0 && !mode_takes_tone(c.mode)) return Answer::err();
    c.tone = tail == "L" ? t + 149 : t;
    return Answer::ok();
}

// "LON"/"LOF", "ATN"/"ATF", "ARN"/"ARF": one flag of the selected channel.
Handler flag_setter(bool Channel::*field) {
    return [field](Scanner& s, const QByteArray& cmd) {
        if (cmd.size() != 3 || (cmd[2] != 'N' && cmd[2] != 'F')) return Answer::pass();
        (selected(s).*field) = cmd[2] == 'N';
        return Answer::ok();
    };
}

Answer beep_read(Scanner& s, const QByteArray& cmd) {
    const auto n = channel_arg(cmd.mid(5));
    if (!n) return Answer::err();
    return Answer::reply(QByteArray("BA") + on_off(s.channel(*n).beep) + " C " + cmd.mid(5));
}

Answer beep_write(Scanner& s, const QByteArray& cmd) {
    const auto n = channel_arg(cmd.mid(6));
    if (!n) return Answer::err();
    s.channel(*n).beep = cmd[2] == 'N';
    return Answer::ok();
}

Answer channel_tag(Scanner& s, const QByteArray& cmd) {
    const auto n = channel_arg(cmd.mid(5, 3));
    if (!n) return Answer::err();
    return tag_command(cmd, 8, s.channel(*n).tag);
}

}  // namespace

KYV_SIM_FEATURE(channels, f) {
    f.command("MA", select_and_read);
    f.command("PM", store_frequency);
    f.command("RM", mode);
    f.command("DL", delay);
    f.command("ST", step);
    f.command("CS", tone);
    f.command("LO", flag_setter(&Channel::lockout));
    f.command("AT", flag_setter(&Channel::atten));
    f.command("AR", flag_setter(&Channel::record));
    f.command("BA C ", beep_read);
    f.command("BAN C ", beep_write);
    f.command("BAF C ", beep_write);
    f.command("TA C ", channel_tag);
}

}  // namespace kyv::sim
