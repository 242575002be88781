#include "link/commandtable.h"

#include <QHash>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <list>
#include <utility>

#include "link/channelwrite.h"
#include "memory/channelfields.h"

namespace kyv {

namespace {

Q_LOGGING_CATEGORY(commands_log, "kyv.commands")

using R = ReplyLines;

struct RowText {
    const char* pattern;
    ReplyLines reply;
    const char* head;
    bool keyless;
    bool settles;
    bool acknowledges;
    bool key;
    const char* what;
};

// The rows that the channel-field table does not give.
// clang-format off
const RowText kCommandRows[] = {
    // pattern        reply            head      keyless settles acks   key    what
    // The identification and the start commands.
    {"SI",            R::Model,        "",       false,  false,  false, false, "ask the scanner's model"},
    {"VR",            R::Echo,         "",       false,  false,  false, false, "ask the scanner's version"},
    {"IDF",           R::Ack,          "",       true,   false,  true,  false, "a start command"},
    {"CDF",           R::Ack,          "",       true,   false,  true,  false, "a start command"},
    {"QUF",           R::Ack,          "",       true,   false,  true,  false, "a start command"},
    {"AC",            R::Ack,          "",       true,   false,  true,  false, "clear the scanner's memory"},
    // A line end alone (CR LF; the control panel's watchdog: CR) wakes a
    // scanner that left a command unanswered.
    {"",              R::AnyLine,      "",       false,  false,  false, false, "wake the scanner"},
    // Keys.
    {"KEY##",         R::Ack,          "",       true,   false,  true,  true,  "press a key"},
    {"KEY##H",        R::Ack,          "",       true,   false,  true,  true,  "hold a key"},
    {"KEY02 #",       R::Ack,          "",       true,   false,  true,  true,  "type a digit"},
    // The display.
    {"LCD",           R::Display,      "",       true,   false,  false, false, "read the whole display"},
    {"LCD LINE1",     R::Head,         "LCD1 [", true,   false,  false, false, "read the display's first line"},
    {"LCD1",          R::Head,         "LCD1 [", true,   false,  false, false, "read a display line"},
    {"LCD2",          R::Head,         "LCD2 [", true,   false,  false, false, "read a display line"},
    {"LCD3",          R::Head,         "LCD3 [", true,   false,  false, false, "read a display line"},
    {"LCD4",          R::Head,         "LCD4 [", true,   false,  false, false, "read a display line"},
    // The control panel's polls of what the scanner is doing now, and its
    // direct set commands.
    {"MD",            R::Head,         "MD",     true,   false,  false, false, "read the scanner's mode"},
    {"SQ",            R::Head,         "SQ",     true,   false,  false, false, "read the squelch"},
    {"SG",            R::Head,         "S",      true,   false,  false, false, "read the signal level"},
    {"AT",            R::Head,         "AT",     true,   false,  false, false, "read the attenuator"},
    {"TB",            R::Echo,         "",       true,   false,  false, false, "read the trunk bank shown"},
    {"SB",            R::Echo,         "",       true,   false,  false, false, "read the active scan banks"},
    {"CB",            R::Echo,         "",       true,   false,  false, false, "read the active search banks"},
    {"IS",            R::Echo,         "",       true,   false,  false, false, "read the active scan lists"},
    {"IS +",          R::Ack,          "",       true,   false,  true,  false, "set the active scan lists"},
    {"SB ",           R::Ack,          "",       true,   false,  true,  false, "set no scan bank active"},
    {"CB ",           R::Ack,          "",       true,   false,  true,  false, "set no search bank active"},
    {"IS ",           R::Ack,          "",       true,   false,  true,  false, "set no scan list active"},
    // Eight digits: the panel sends what its VFO box holds, and the scanner
    // refuses any other text.
    {"RF+",           R::Ack,          "",       true,   false,  true,  false, "tune channel 999 to a frequency"},
    // Banks: priority channels, active banks, tags, trunk types, control channels.
    {"PC @",          R::EchoHead,     "",       false,  false,  false, false, "read a bank's priority channel"},
    // The channel as the window's box has it, or as the number the table
    // holds (the end of a transfer): one digit to five.
    {"PC @#",         R::Ack,          "",       true,   false,  true,  false, "set a bank's priority channel"},
    {"PC @##",        R::Ack,          "",       true,   false,  true,  false, "set a bank's priority channel"},
    {"PC @###",       R::Ack,          "",       true,   false,  true,  false, "set a bank's priority channel"},
    {"PC @####",      R::Ack,          "",       true,   false,  true,  false, "set a bank's priority channel"},
    {"PC @#####",     R::Ack,          "",       true,   false,  true,  false, "set a bank's priority channel"},
    {"SB +",          R::Ack,          "",       true,   false,  true,  false, "set the active scan banks"},
    {"CB +",          R::Ack,          "",       true,   false,  true,  false, "set the active search banks"},
    {"TA B @",        R::Echo,         "",       false,  false,  false, false, "read a bank's tag"},
    {"TA B ? *",      R::Ack,          "",       true,   false,  true,  false, "set a bank's tag"},
    {"TB @",          R::Echo,         "",       false,  false,  false, false, "read a bank's trunk type"},
    {"TR +",          R::Ack,          "",       true,   false,  true,  false, "set a bank's trunk type"},
    {"TBN @",         R::Ack,          "",       true,   false,  true,  false, "switch a bank's trunking on"},
    {"TBN@",          R::Ack,          "",       true,   false,  true,  false, "switch a bank's trunking on"},
    {"TC @",          R::FlagAndValue, "TC",     false,  false,  false, false, "read a bank's control channel"},
    {"TCF +",         R::Ack,          "",       true,   false,  true,  false, "clear a bank's control channel"},
    {"TCN +",         R::Ack,          "",       true,   false,  true,  false, "set a bank's control channel"},
    // Fleet maps.
    {"FB ? ?",        R::Echo,         "",       false,  false,  false, false, "read a fleet map block"},
    {"FB ? ? *",      R::Ack,          "",       true,   false,  true,  false, "set a fleet map block"},
    // Trunk ID lists: the openings answer with anything, the scanner listens.
    {"TA L A 0",      R::AnyLine,      "",       false,  false,  false, false, "open the list tag read"},
    {"TG A Q0",       R::AnyLine,      "",       false,  false,  false, false, "open the trunk ID read"},
    {"TA L ? ?",      R::Echo,         "",       false,  false,  false, false, "read a scan list's tag"},
    {"TA L ? ? *",    R::Ack,          "",       true,   false,  true,  false, "set a scan list's tag"},
    {"TG ? ??",       R::Echo,         "",       false,  false,  false, false, "read a trunk ID"},
    {"TG ? ?? +",     R::Ack,          "",       true,   false,  true,  false, "set a trunk ID"},
    {"TA I ? ??",     R::Echo,         "",       false,  false,  false, false, "read a trunk ID's tag"},
    {"TA I ? ?? *",   R::Ack,          "",       true,   false,  true,  false, "set a trunk ID's tag"},
    {"BA I ? ??",     R::FlagOrBare,   "BA",     false,  false,  false, false, "read a trunk ID's beep alert"},
    {"BAN I ? ??",    R::Ack,          "",       true,   false,  true,  false, "beep alert on for a trunk ID"},
    {"BAF I ? ??",    R::Ack,          "",       true,   false,  true,  false, "beep alert off for a trunk ID"},
    // Search ranges: the limits name neither their range nor anything else.
    {"LL @",          R::Limit,        "",       true,   true,   false, false, "read a range's lower limit"},
    {"LU @",          R::Limit,        "",       true,   true,   false, false, "read a range's upper limit"},
    {"LL??* @",       R::Ack,          "",       true,   false,  true,  false, "set a range's lower limit"},
    {"LU??* @",       R::Ack,          "",       true,   false,  true,  false, "set a range's upper limit"},
    {"TA S ? *",      R::Ack,          "",       true,   false,  true,  false, "set a range's tag"},
    // A value of the range extender's list, which the scanner may refuse.
    {"RM *",          R::Ack,          "",       true,   false,  true,  false, "set a mode"},
    {"ST *",          R::Ack,          "",       true,   false,  true,  false, "set a step"},
    // FIPS codes.
    {"FP ##",         R::Renamed,      "FIPS",   false,  false,  false, false, "read a FIPS code"},
    {"FP ## +",       R::Ack,          "",       true,   false,  true,  false, "set a FIPS code"},
};
// clang-format on

CommandRow row_of(const RowText& t) {
    return {QLatin1String(t.pattern), t.reply,   QLatin1String(t.head), t.keyless,
            t.settles,                t.acknowledges, t.key,            QLatin1String(t.what)};
}

CommandRow write_row(const QString& pattern, const ChannelField& f) {
    return {pattern, R::Ack, {}, true, false, true, false,
            QStringLiteral("write a channel's ") + QLatin1String(f.caption)};
}

// The field whose write commands stand for its write step: the first the
// step sends (the two record flags share their step and its commands).
bool gives_step_commands(const ChannelField& f) {
    if (f.write_step < 0) return false;
    const auto first =
        std::find_if(kChannelFields.begin(), kChannelFields.end(),
                     [&](const ChannelField& g) { return g.write_step == f.write_step; });
    return first->field == f.field;
}

// The read and write commands of one field of the channel-field table.
void add_field_rows(const ChannelField& f, std::vector<CommandRow>& rows) {
    if (f.read_command) {
        const QString read = QLatin1String(f.read_command);
        const QString marker = f.reply_marker ? QLatin1String(f.reply_marker) : QString();
        const QString what = QStringLiteral("read a channel's ") + QLatin1String(f.caption);
        if (f.kind == FieldKind::Frequency) {
            // The command that selects a channel and reads it.
            rows.push_back({read + QStringLiteral("###"), R::Channel, {}, false, false, false,
                            false, what});
        } else if (f.read_names_channel) {
            // "TA C 001 tag" holds the command itself; "BAN C 001" its
            // marker, its flag and the channel.
            rows.push_back({read + QStringLiteral("###"),
                            marker.endsWith(u' ') ? R::Echo : R::Flag,
                            marker.endsWith(u' ') ? QString() : marker, false, false, false,
                            false, what});
        } else {
            rows.push_back({read, R::Head, marker, false, false, false, false, what});
        }
    }
    if (gives_step_commands(f))
        for (const QString& pattern : write_step_patterns(f.field))
            rows.push_back(write_row(pattern, f));
}

struct Table {
    std::vector<CommandRow> rows;
    QHash<QString, int> exact;
    std::vector<int> patterns;
};

// The table, loaded at its first use from the rows as written. A pattern
// written twice would leave one of its rows unread whatever the other says:
// the program stops there, naming it, rather than run on a table that is
// not the one written.
const Table& table() {
    static const Table t = [] {
        Table t;
        t.rows = written_command_rows();
        if (const QString fault = command_table_fault(t.rows); !fault.isEmpty())
            qFatal("The command table cannot load: %s", qPrintable(fault));
        for (int i = 0; i < static_cast<int>(t.rows.size()); ++i) {
            const QString& p = t.rows[static_cast<std::size_t>(i)].pattern;
            if (is_pattern(p))
                t.patterns.push_back(i);
            else
                t.exact.insert(p, i);
        }
        return t;
    }();
    return t;
}

// The handler of refused commands (`set_refused_command_handler`).
RefusedCommandHandler& refused_command_handler() {
    static RefusedCommandHandler handler = nullptr;
    return handler;
}

// The rows of the live `ExtraCommandRows`, each with the object that added
// it, in the order they came; a list, so a row keeps its place in memory
// while others come and go.
struct AddedCommandRow {
    const ExtraCommandRows* owner;
    CommandRow row;
};
std::list<AddedCommandRow>& added_command_rows() {
    static std::list<AddedCommandRow> rows;
    return rows;
}

bool is_holder(QChar c) {
    return c == u'@' || c == u'#' || c == u'?' || c == u'*' || c == u'+';
}

// A pattern as tokens: `+` is one character of any sort and then `*`.
QString tokens_of(QStringView pattern) {
    QString t;
    for (QChar c : pattern) {
        if (c == u'+')
            t += QStringLiteral("?*");
        else
            t += c;
    }
    return t;
}

bool upper(QChar c) {
    return c >= u'A' && c <= u'Z';
}

bool digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Character `c` of a command fits token `t` (not `*`).
bool char_fits(QChar t, QChar c) {
    if (t == u'@') return upper(c);
    if (t == u'#') return digit(c);
    if (t == u'?' || t == u'*') return true;
    return t == c;
}

// Some character fits both tokens.
bool tokens_meet(QChar a, QChar b) {
    const bool any_a = a == u'?' || a == u'*', any_b = b == u'?' || b == u'*';
    if (any_a || any_b) return true;
    if (a == u'@' || a == u'#') {
        if (b == u'@' || b == u'#') return a == b;
        return char_fits(a, b);
    }
    if (b == u'@' || b == u'#') return char_fits(b, a);
    return a == b;
}

}  // namespace

bool is_pattern(QStringView pattern) {
    return std::any_of(pattern.begin(), pattern.end(), is_holder);
}

bool fits_pattern(QStringView pattern, QStringView command) {
    while (!pattern.isEmpty()) {
        const QChar tok = pattern.front();
        pattern = pattern.mid(1);
        if (tok == u'*' || tok == u'+') {
            // A run: the rest of the pattern fits from one of its ends.
            if (tok == u'+') {
                if (command.isEmpty()) return false;
                command = command.mid(1);
            }
            for (qsizetype k = 0; k <= command.size(); ++k)
                if (fits_pattern(pattern, command.mid(k))) return true;
            return false;
        }
        if (command.isEmpty() || !char_fits(tok, command.front())) return false;
        command = command.mid(1);
    }
    return command.isEmpty();
}

bool patterns_overlap(QStringView a, QStringView b) {
    const QString ta = tokens_of(a), tb = tokens_of(b);
    const qsizetype n = ta.size(), m = tb.size();
    // Pairs of places in the two patterns that one text reaches in both.
    std::vector<char> seen(static_cast<std::size_t>((n + 1) * (m + 1)), 0);
    std::vector<std::pair<qsizetype, qsizetype>> todo{{0, 0}};
    const auto reach = [&](qsizetype i, qsizetype j) {
        char& s = seen[static_cast<std::size_t>(i * (m + 1) + j)];
        if (!s) {
            s = 1;
            todo.push_back({i, j});
        }
    };
    seen[0] = 1;
    while (!todo.empty()) {
        const auto [i, j] = todo.back();
        todo.pop_back();
        if (i == n && j == m) return true;
        const bool star_a = i < n && ta[i] == u'*', star_b = j < m && tb[j] == u'*';
        if (star_a) reach(i + 1, j);
        if (star_b) reach(i, j + 1);
        if (i < n && j < m && tokens_meet(ta[i], tb[j]) && !(star_a && star_b))
            reach(star_a ? i : i + 1, star_b ? j : j + 1);
    }
    return false;
}

QString example_of(QStringView pattern) {
    QString c;
    for (QChar ch : pattern) {
        if (ch == u'@')
            c += u'A';
        else if (ch == u'#')
            c += u'1';
        else if (ch == u'?' || ch == u'+')
            c += u'X';
        else if (ch != u'*')
            c += ch;
    }
    return c;
}

std::vector<CommandRow> written_command_rows() {
    std::vector<CommandRow> rows;
    for (const RowText& r : kCommandRows) rows.push_back(row_of(r));
    for (const ChannelField& f : kChannelFields) add_field_rows(f, rows);
    return rows;
}

QString command_table_fault(const std::vector<CommandRow>& rows) {
    // Each pattern with the rows that write it, in the order of the rows.
    QHash<QString, QStringList> writers;
    QStringList order;
    for (const CommandRow& r : rows) {
        QStringList& w = writers[r.pattern];
        if (w.isEmpty()) order << r.pattern;
        w << u'"' + r.what + u'"';
    }
    QStringList faults;
    for (const QString& pattern : order) {
        const QStringList& w = writers[pattern];
        if (w.size() > 1)
            faults << QStringLiteral("the pattern \"%1\" is written %2 times (%3)")
                          .arg(pattern, QString::number(w.size()), w.join(QStringLiteral(", ")));
    }
    return faults.join(QStringLiteral("; "));
}

const std::vector<CommandRow>& command_rows() {
    return table().rows;
}

const CommandRow* command_row(const QString& command) {
    const Table& t = table();
    if (const auto it = t.exact.constFind(command); it != t.exact.constEnd())
        return &t.rows[static_cast<std::size_t>(*it)];
    for (int i : t.patterns) {
        const CommandRow& row = t.rows[static_cast<std::size_t>(i)];
        if (fits_pattern(row.pattern, command)) return &row;
    }
    for (const AddedCommandRow& e : added_command_rows())
        if (fits_pattern(e.row.pattern, command)) return &e.row;
    return nullptr;
}

const CommandRow* row_to_send(const QString& command) {
    const CommandRow* row = command_row(command);
    if (!row) report_refused_command(command);
    return row;
}

void report_refused_command(const QString& command) {
    qCCritical(commands_log, "Not sent, for the command table has no row of it: \"%s\"",
               qPrintable(command));
    if (const RefusedCommandHandler handler = refused_command_handler()) handler(command);
}

RefusedCommandHandler set_refused_command_handler(RefusedCommandHandler handler) {
    return std::exchange(refused_command_handler(), handler);
}

ExtraCommandRows::ExtraCommandRows(std::initializer_list<CommandRow> rows) {
    // Only rows none of whose commands another row takes (nor one of these).
    std::vector<QString> taken;
    for (const CommandRow& r : command_rows()) taken.push_back(r.pattern);
    for (const AddedCommandRow& e : added_command_rows()) taken.push_back(e.row.pattern);
    for (const CommandRow& row : rows) {
        if (std::any_of(taken.begin(), taken.end(),
                        [&](const QString& p) { return patterns_overlap(p, row.pattern); }))
            return;
        taken.push_back(row.pattern);
    }
    for (const CommandRow& row : rows) added_command_rows().push_back({this, row});
    added_ = rows.size() > 0;
}

ExtraCommandRows::~ExtraCommandRows() {
    // Its rows, unless a reset has taken them out already.
    added_command_rows().remove_if([this](const AddedCommandRow& e) { return e.owner == this; });
}

void forget_extra_command_rows() {
    added_command_rows().clear();
}

}  // namespace kyv
