/*
 * Builds the text of the scanner's remote commands, picks lines out of its display replies,
 * chooses port settings and pauses from the configured baud and delays, and runs the port opening,
 * the start burst and the "SI" identification. The command helpers feed `send_panel_command` and
 * the conversations, and `cfg()` supplies the rate and the delay values that every pause here
 * derives from. `remote_init` and `identify_scanner` both write what they learn into the shared
 * `state()`: the identification text and the model. `open_transfer_port` raises delay1 first, then
 * opens the port, then sends the burst, so the pause it returns already uses the raised delay.
 */
#include "link/protocol.h"

#include "link/commandtable.h"
#include "link/conversation.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace kyv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// ---- command text

QString scanner_text(const QString& text) {
    QString out = text;
    // Each replaced character keeps its place, so the length never changes: "A\tB" becomes "A B".
    for (QChar& c : out)
        if (c.unicode() < 32 || c.unicode() > 126) c = u' ';
    return out;
}

QString channel_text(int channel) {
    // The width of 3 is only a minimum: 7 gives "007" and 1234 keeps four digits, so 1000 alone
    // needs its own case to fit three.
    if (channel == 1000) return QStringLiteral("000");
    return QStringLiteral("%1").arg(channel, 3, 10, QLatin1Char('0'));
}

QString bank_letter(int bank) {
    // Bank 0 gives "A" and bank 9 gives "J"; the caller keeps the bank within 0..9, because any
    // other value yields some other character.
    return QString(QChar(u'A' + bank));
}

int menu_digit(int index) {
    // Index 0 keys 1, index 8 keys 9, and index 9 keys 0.
    return index == 9 ? 0 : index + 1;
}

QString leave_key() {
    return QString::fromLatin1(state().model.family() == Family::BC785D ? kLeaveKey785
                                                                        : kLeaveKey250);
}

QString leave_key_caption() {
    return state().model.family() == Family::BC785D ? QStringLiteral("SEARCH")
                                                    : QStringLiteral("HOLD");
}

QString key_command(int key, bool hold) {
    return QStringLiteral("KEY%1").arg(key, 2, 10, QLatin1Char('0')) +
           (hold ? QStringLiteral("H") : QString());
}

QString digit_key_command(int digit) {
    return QStringLiteral("KEY02 ") + QString::number(digit);
}

// ---- display lines

bool DisplayLine::reversed() const {
    return attributes.size() == 16 && attributes == QString(16, u'*');
}

DisplayLine display_line(const QString& reply, int line) {
    DisplayLine d;
    const qsizetype at = reply.indexOf(QStringLiteral("LCD%1 [").arg(line));
    if (at < 0) return d;
    d.found = true;
    // The tag "LCDn [" is 6 characters long, so the text starts right after it. Its 16 characters
    // and the "][" between the text and the attributes put the attributes at offset 24. A reply
    // cut short yields shorter strings.
    d.text = reply.mid(at + 6, 16);
    d.attributes = reply.mid(at + 24, 16);
    return d;
}

std::optional<QString> whole_display(const QString& reply) {
    const qsizetype at = reply.indexOf(QLatin1String("LCD1 ["));
    if (at < 0) return std::nullopt;
    return reply.mid(at, 180);
}

QString chosen_choice(const QString& text) {
    // The text is padded or cut to 16 characters: "VFO" gives "[VFO" followed by 13 blanks and
    // "][*****".
    return u'[' + text.leftJustified(16, u' ', true) + QStringLiteral("][*****");
}

// ---- port settings and pacing

QString settings_for_baud(i32 baud) {
    switch (baud) {
        case 4800:
        case 9600:
        case 19200:
        case 38400:
        case 57600:
            return QString::number(baud) + QStringLiteral(",n,8,1");
        default:
            // The empty string tells `apply_baud` to leave the port's settings alone.
            return {};
    }
}

void apply_baud(SerialPort& port) {
    const QString s = settings_for_baud(cfg().baud);
    if (!s.isEmpty()) port.set_settings(s);
}

double key_delay() {
    const Settings& c = cfg();
    // The delays are kept in milliseconds. At 38400 baud with delay1 100, the pause is 0.1 s. A
    // rate such as 14400 matches no branch and gives 0.
    if (c.baud == 4800) return c.delay3 / 1000.0;
    if (c.baud == 9600) return c.delay2 / 1000.0;
    if (c.baud > 19199) return c.delay1 / 1000.0;
    return 0;
}

int compute_pause_secs() {
    const Settings& c = cfg();
    // Unlike `key_delay`, an unlisted rate falls back to delay1. Examples: delay1 250 gives 0.25
    // and rounds to 0; 1500 gives 1.5 and rounds to 2; 2500 gives 2.5 and rounds to 2 (half to
    // even).
    double secs = c.delay1 / 1000.0;
    if (c.baud == 4800) secs = c.delay3 / 1000.0;
    if (c.baud == 9600) secs = c.delay2 / 1000.0;
    if (c.baud > 19199) secs = c.delay1 / 1000.0;
    return static_cast<int>(round_half_even(secs));
}

// ---- sending

bool send_panel_command(SerialPort& port, const QString& command, PanelLineEnd end) {
    const QString text = scanner_text(command);
    // The gate checks the printable text, which is exactly what goes out on the wire.
    if (!row_to_send(text)) return false;
    const QString line_end = end == PanelLineEnd::Cr ? QStringLiteral("\r") : kCrLf;
    return port.output(text + line_end) == 0;
}

// ---- opening, start burst, identification

QString port_unavailable_message() {
    return QStringLiteral(
        "The selected comport is already in use or not available in your system!");
}

QString port_error_message() {
    return QStringLiteral(
               "Another device/software is using the comport or the selected comport is not "
               "available in you system.") +
           line_end() +
           QStringLiteral(
               "Close the other software or select the right comport in communication "
               "setup.");
}

QString with_port_detail(const QString& message, const SerialPort& port) {
    const QString detail = port.failure_detail();
    return detail.isEmpty() ? message : message + line_end() + detail;
}

int open_scanner_port(SerialPort& port) {
    apply_baud(port);
    port.set_comm_port(cfg().port);
    const int e = port.open();
    if (e == comerr::kDeviceUnavailable) msgbox(with_port_detail(port_unavailable_message(), port));
    // Pending input is read and dropped, and the threshold is set, even when the open failed; the
    // open's error is still what gets returned.
    port.input();
    port.set_rthreshold(0);
    return e;
}

int open_transfer_port(Conversation& talk) {
    // This writes into the shared settings, so the raised delay1 stays in effect for later pauses
    // too.
    if (cfg().delay1 < 25) cfg().delay1 = 25;
    const int pause = compute_pause_secs();
    open_scanner_port(talk.port());
    remote_init(talk);
    return pause;
}

namespace {

// The characters of a whole display reply: four lines of 41 and their CRs.
constexpr int kWholeDisplayChars = 168;

}  // namespace

double reply_limit() {
    return 3 * line_time(kWholeDisplayChars) + 0.2;
}

QString remote_init(Conversation& talk) {
    // Every pause of the burst, including the one before the first command, is delay1 in seconds.
    const double pause = cfg().delay1 / 1000.0;
    wait_seconds(pause);
    const QStringList burst = {leave_key(),           QStringLiteral("MA001"),
                               QStringLiteral("IDF"), QStringLiteral("CDF"),
                               QStringLiteral("QUF"), QStringLiteral("MA001")};
    for (const QString& command : burst) {
        talk.tell(command);
        wait_seconds(pause);
    }
    // The replies to the burst are not looked at, but they are let in whole
    // before they are dropped. A scanner that answered none of them is not
    // waited for again.
    QString dropped;
    // When the scanner answered none of the burst, the waits for "VR" and "SI" are skipped.
    // `take_input` below still picks up whatever did arrive.
    const bool answers = talk.gather(dropped, int(burst.size()));
    talk.tell(QStringLiteral("VR"));
    wait_seconds(pause);
    QString reply;
    if (answers) talk.gather(reply, 1);
    talk.tell(QStringLiteral("SI"));
    wait_seconds(pause);
    if (answers) talk.gather(reply, 2);
    reply += talk.take_input();
    state().scanner_ident = reply;
    // version.ini is rewritten to hold this one reply.
    write_lines(program_file(QString::fromLatin1(kVersionIni)), {reply});
    if (const auto model = ScannerModel::in_reply(reply)) state().model = *model;
    return reply;
}

int identify_scanner(SerialPort& port, const std::function<bool()>& stop) {
    Conversation talk(port);
    return identify_scanner(talk, stop);
}

int identify_scanner(Conversation& talk, const std::function<bool()>& stop) {
    SerialPort& port = talk.port();
    // No error shows nothing. Errors 68 and 8018 get the port message with the critical icon; any
    // other error shows its number.
    const auto report = [&port](int error) {
        if (error == comerr::kNone) return;
        if (error == comerr::kDeviceUnavailable || error == comerr::kNotOpen)
            msgbox(with_port_detail(port_error_message(), port), Buttons::Ok, Icon::Critical);
        else
            msgbox(QStringLiteral("Com error ") + QString::number(error));
    };
    ui().set_busy(true);
    port.set_rthreshold(0);
    // Stale input is dropped so that an earlier reply is not taken as the answer to "SI".
    talk.drop_input();
    report(port.last_error());
    std::optional<ScannerModel> model;
    for (int k = 0; k < 2; ++k) {
        // The pause after each "SI" runs from the command.
        const double sent = clock().now();
        const Exchange ex = talk.ask(QStringLiteral("SI"), stop);
        // A port that refuses the command is reported, and the next step
        // follows all the same.
        if (ex.end == Exchange::End::PortClosed) report(port.last_error());
        if (ex.answered())
            if (const auto named = ScannerModel::in_reply(ex.reply)) model = named;
        // The remaining time is measured from the send. A reply after 0.1 s leaves 0.2 s of pause.
        Conversation::pause(sent + 0.3 - clock().now(), stop);
        // A scanner that did not answer is not asked again.
        if (ex.end == Exchange::End::Unanswered || ex.end == Exchange::End::NoCr ||
            ex.end == Exchange::End::Stopped)
            break;
    }
    talk.drop_input();
    report(port.last_error());
    if (model) state().model = *model;
    ui().set_busy(false);
    // Returns 1 only when some reply named a model.
    return model ? 1 : 0;
}

}  // namespace kyv
