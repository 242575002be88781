/*
 * Drives the poll and reads its answers. next_poll names the command to write after each awaited
 * answer, and drop_key_answers and reply_complete decide when the buffer holds that answer. The
 * other functions turn one answer into a flag, level, mode or bank. None of them keeps state: the
 * caller passes back the state that next_poll returned.
 */
#include "panel/replies.h"

#include "panel/lcd.h"

namespace kyv::panel {

PollStep next_poll(i16 state, bool scanning) {
    if (scanning) {
        if (state == poll::kLcd) return {"MD", poll::kMd};
        if (state == poll::kMd) return {"TB", poll::kTb};
        return {"LCD", poll::kLcd};
    }
    // SQ is asked three times per cycle, and its three states make each answer lead on
    // differently, to SG, MD or AT.
    switch (state) {
        case poll::kTb:
            return {"LCD", poll::kLcd};
        case poll::kLcd:
            return {"ST", poll::kSt};
        case poll::kSt:
            return {"SQ", poll::kSq10};
        case poll::kSq10:
            return {"SG", poll::kSg};
        case poll::kSg:
            return {"SQ", poll::kSq4};
        case poll::kSq4:
            return {"MD", poll::kMd};
        case poll::kMd:
            return {"RM", poll::kRm};
        case poll::kRm:
            return {"SQ", poll::kSq11};
        case poll::kSq11:
            return {"AT", poll::kAt};
        case poll::kAt:
            return {"IS", poll::kIs};
        case poll::kIs:
            return {"SB", poll::kSb};
        case poll::kSb:
            return {"CB", poll::kCb};
        case poll::kCb:
            return {"TB", poll::kTb};
        default:
            // A state outside the cycle starts it again.
            return {"LCD", poll::kLcd};
    }
}

void drop_key_answers(QString& buffer) {
    static const QString ok = QStringLiteral("OK\r");
    qsizetype at = 0;
    // Example: "OK\rSQ+\r" becomes "SQ+\r", but the OK inside "ROK\r" stays. After a removal `at`
    // stays put, so OK lines that follow one another all go.
    while ((at = buffer.indexOf(ok, at)) >= 0) {
        // Only a whole line: at the start or right after another line.
        if (at == 0 || buffer[at - 1] == u'\r')
            buffer.remove(at, ok.size());
        else
            at += ok.size();
    }
}

bool reply_complete(const QString& buffer, i16 state) {
    if (buffer.isEmpty() || buffer.back() != u'\r') return false;
    // The display answer arrives row by row, so a CR that comes before its "LCD4" row does not yet
    // end it.
    return state != poll::kLcd || buffer.contains(QLatin1String("LCD4"));
}

bool scanning_display(const LcdState& s) {
    const QString& l1 = s.text[1];
    const QString& l2 = s.text[2];
    const QString& l3 = s.text[3];
    return l2.contains(QLatin1String("SCANNING")) ||
           (l3.contains(QLatin1String("SERVICE SEARCH")) &&
            !l1.startsWith(QLatin1String("SRVC"))) ||
           (l3.contains(QLatin1String("Range ")) && !l1.startsWith(QLatin1String("SRCH"))) ||
           l1.startsWith(QLatin1String("ID S"));
}

i16 signal_level(const QString& reply) {
    return text_to_int16(reply.mid(1, 3));
}

QString mode_from_reply(const QString& reply) {
    if (reply.contains(QLatin1String("NG")) || reply.contains(QLatin1String("MD22")))
        return QStringLiteral("Menu");
    return reply.mid(2, 2);
}

std::optional<QString> modulation_from_reply(const QString& reply) {
    if (!reply.contains(QLatin1String("RM"))) return std::nullopt;
    // A later match overrides an earlier one, so NFM wins over the rest; an RM answer that names
    // none of the four gives no value.
    std::optional<QString> m;
    if (reply.contains(QLatin1String("WFM"))) m = QStringLiteral("WFM");
    if (reply.contains(QLatin1String(" FM"))) m = QStringLiteral("FM");
    if (reply.contains(QLatin1String(" AM"))) m = QStringLiteral("AM");
    if (reply.contains(QLatin1String("NFM"))) m = QStringLiteral("NFM");
    return m;
}

std::optional<bool> attenuator_from_reply(const QString& reply) {
    if (reply.contains(QLatin1String("ATN"))) return true;
    if (reply.contains(QLatin1String("ATF"))) return false;
    return std::nullopt;
}

std::optional<std::array<bool, 10>> active_from_reply(const QString& reply,
                                                      const QString& command) {
    if (!reply.contains(command)) return std::nullopt;
    // The letters come after the two command characters: "SB ACE\r" sets A, C and E and clears the
    // other seven.
    QString letters = reply.mid(2);
    if (letters.endsWith(u'\r')) letters.chop(1);
    std::array<bool, 10> on{};
    for (int k = 0; k < 10; ++k) on[k] = letters.contains(QChar(u'A' + k));
    return on;
}

std::optional<i16> trunk_bank_from_reply(const QString& reply, i16 trunk_display) {
    const qsizetype at = reply.indexOf(QLatin1String("TB"));
    if (at < 0) return std::nullopt;
    // Only trunk display 1 reads the letter; display 0 gives bank 0, and any other display keeps
    // the bank.
    if (trunk_display != 1) return trunk_display == 0 ? std::optional<i16>(0) : std::nullopt;
    if (at + 3 >= reply.size()) return std::nullopt;
    // The letter three characters after "TB" counts from A as 1: "TB C" gives 3.
    return static_cast<i16>(reply[at + 3].unicode() - 64);
}

bool squelch_lamp(const QString& reply, i16 trunk_display, i16 id_valid,
                  const QString& mode_number) {
    if (!reply.contains(u'+')) return false;
    if (trunk_display == 0) return true;
    const double m = val(mode_number);
    // With a trunk display other than 0, the lamp needs one of these mode numbers, trunk display 1
    // and id_valid 1.
    const bool id_mode = m == 10 || m == 12 || m == 14 || m == 16 || m == 18 || m == 20;
    return id_mode && trunk_display == 1 && id_valid == 1;
}

}  // namespace kyv::panel
