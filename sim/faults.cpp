/*
 * Builds faults from their kind and text settings and decides, command by command, whether each
 * one fires. One table of kinds and names serves name lookup, parsing and the error listing. parse
 * starts from the defaults that of() gives the kind and lets each setting override them. applies
 * keeps its counts of matched commands and firings in the Fault object itself, so nth, every and
 * times count only the commands that this same object has seen.
 */
#include "sim/faults.h"

#include <QStringList>

namespace kyv::sim {

namespace {

struct KindName {
    Fault::Kind kind;
    const char* name;
};
// The unknown-kind error lists the names in this order.
const KindName kKinds[] = {
    {Fault::Kind::Silent, "silent"}, {Fault::Kind::Err, "err"},       {Fault::Kind::Split, "split"},
    {Fault::Kind::Late, "late"},     {Fault::Kind::Junk, "junk"},     {Fault::Kind::NoCr, "nocr"},
    {Fault::Kind::CrLf, "crlf"},     {Fault::Kind::HangUp, "hangup"}, {Fault::Kind::Stray, "stray"},
    {Fault::Kind::Dup, "dup"},       {Fault::Kind::Refuse, "refuse"},
};

// "\r", "\n", "\\" and "\xHH" in `text`; nothing when an escape is broken.
std::optional<QByteArray> unescape(const QString& text) {
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // A backslash at the very end is a broken escape.
        if (++i >= in.size()) return std::nullopt;
        switch (in[i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                const QByteArray hex = in.mid(i + 1, 2);
                bool ok = false;
                const int v = hex.toInt(&ok, 16);
                // Needs exactly two hex digits: "\x41" gives byte 65, while "\x4" at the end of
                // the text yields one character and fails.
                if (hex.size() != 2 || !ok) return std::nullopt;
                out += char(v);
                // Lands on the second digit; the loop's ++i steps past it.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

QString fault_kind_name(Fault::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return QString::fromLatin1(k.name);
    // Empty for a kind missing from kKinds.
    return {};
}

Fault Fault::of(Kind kind) {
    Fault f;
    f.kind = kind;
    switch (kind) {
        case Kind::Split:
            f.seconds = 0.05;
            break;
        case Kind::Late:
            f.seconds = 1.5;
            break;
        case Kind::Junk:
            f.bytes = "\x8f#@!~\x05?";
            break;
        case Kind::HangUp:
            f.seconds = 1.0;
            f.times = 1;  // the line comes back to stay
            break;
        case Kind::Stray:
            f.bytes = "\x8f#@!";
            break;
        default:
            break;
    }
    return f;
}

bool Fault::applies(const QByteArray& command) {
    if (!command.startsWith(prefix)) return false;
    ++seen_;
    // Only matching commands count. With nth=3, every=2, times=2: matches 1 and 2 are too early, 3
    // fires ((3-3)%2 == 0), 4 does not, 5 fires, and 7 is refused because applied_ has reached 2.
    if (seen_ < nth || (seen_ - nth) % every != 0 || (times >= 0 && applied_ >= times))
        return false;
    ++applied_;
    return true;
}

std::optional<Fault> Fault::parse(const QString& text, QString* error) {
    // error is written only when the caller passed one.
    const auto fail = [&](const QString& why) -> std::optional<Fault> {
        if (error) *error = why;
        return std::nullopt;
    };
    // A comma inside bytes must be written as "\x2c", since the settings are split on every comma.
    const QStringList parts = text.split(u',');
    // Kind and keys are trimmed and lower-cased, values are not: "cmd= MA" keeps its blank in the
    // prefix.
    const QString kind_name = parts.value(0).trimmed().toLower();
    std::optional<Kind> kind;
    for (const KindName& k : kKinds)
        if (kind_name == QLatin1String(k.name)) kind = k.kind;
    if (!kind) {
        QStringList names;
        for (const KindName& k : kKinds) names << QString::fromLatin1(k.name);
        return fail(QStringLiteral("unknown fault \"%1\" (one of %2)")
                        .arg(kind_name, names.join(QStringLiteral(", "))));
    }
    Fault f = of(*kind);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const qsizetype eq = part.indexOf(u'=');
        // eq is -1 with no '=' and 0 with an empty name.
        if (eq <= 0) return fail(QStringLiteral("\"%1\" is not a setting (name=value)").arg(part));
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1);
        bool ok = true;
        if (key == QLatin1String("cmd")) {
            f.prefix = value.toLatin1();
        } else if (key == QLatin1String("nth")) {
            f.nth = value.toInt(&ok);
            ok = ok && f.nth >= 1;
        } else if (key == QLatin1String("every")) {
            f.every = value.toInt(&ok);
            ok = ok && f.every >= 1;
        } else if (key == QLatin1String("times")) {
            f.times = value.toInt(&ok);
            // -1 means without limit; anything lower is refused.
            ok = ok && f.times >= -1;
        } else if (key == QLatin1String("seconds")) {
            f.seconds = value.toDouble(&ok);
            // Only a hangup may take a negative time, meaning the line never comes back.
            ok = ok && (f.seconds >= 0 || f.kind == Kind::HangUp);
        } else if (key == QLatin1String("pieces")) {
            f.pieces = value.toInt(&ok);
            ok = ok && f.pieces >= 1;
        } else if (key == QLatin1String("bytes")) {
            const auto bytes = unescape(value);
            ok = bytes.has_value();
            if (ok) f.bytes = *bytes;
        } else {
            return fail(QStringLiteral("unknown setting \"%1\" (cmd, nth, every, times, "
                                       "seconds, pieces, bytes)")
                            .arg(key));
        }
        if (!ok) return fail(QStringLiteral("bad value in \"%1\"").arg(part));
    }
    // Settings that mean nothing to the kind, such as pieces on a late fault, are kept without
    // complaint.
    return f;
}

}  // namespace kyv::sim
