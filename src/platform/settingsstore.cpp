#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include "platform/textfile.h"

namespace kyv {

namespace {

QString& root_override() {
    static QString r;
    return r;
}

// Registry-style paths use backslashes; ini groups use slashes.
QString settings_group_of(QString subkey) {
    subkey.replace(u'\\', u'/');
    return subkey;
}

// ---------------------------------------------------------------- the ini text
//
// The stores are ini files in the form Qt's settings class gives them (the
// program's earlier versions wrote them with it, and users may have edited
// them): "[section]" lines, then "key=value" lines. A key is "section/key"
// as a whole; a section named "General" holds the keys without a section.
// Keys escape every character other than letters, digits, "_", "-" and "."
// as "%XX" or "%UXXXX" and write "/" as "\"; values are UTF-8, with
// C-style escapes, in double quotes when they hold ";", "," or "=" or begin
// or end with a blank, and a value beginning with "@" written with a second
// "@". A value of several items separated by commas is a list; a list is
// no text, and reads as empty text. Lines starting with ";" are comments.
// Of a key given more than once the last line counts.
//
// Reading takes these rules as they are; writing changes only the line of
// the value written (or adds one), so that everything else in the file,
// comments and values of other programs included, stays as it was.

// Why a value is not set when the text would grow past the bound of a
// settings file.
QString too_large_reason() {
    return QStringLiteral("The file would be larger than %1.").arg(size_text(kSettingsFileLimit));
}

bool ini_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int ini_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One logical line from `pos` on: a value in double quotes, and a line end
// after a backslash, carry the line on. `start` and `length` give it
// without the blanks before it, `equals` the position of its first "=" out
// of quotes (-1: none). False at the end of the text.
bool next_ini_line(const QByteArray& data, qsizetype& pos, qsizetype& start, qsizetype& length,
               qsizetype& equals) {
    const qsizetype size = data.size();
    bool in_quotes = false;
    equals = -1;
    start = pos;
    while (start < size && ini_space(data[start])) ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!in_quotes && equals == -1) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!in_quotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char next = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == ';') {
            if (i == start + 1) {
                // A comment line.
                while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < size && ini_space(data[i])) ++i;
                start = i;
            } else if (!in_quotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    length = i - start;
    return length > 0;
}

// Whether a key as written holds ASCII only and no "%": it then reads as
// its bytes, with "\" as "/".
bool plain_key(QByteArrayView key) {
    for (const char c : key) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '%') return false;
    }
    return true;
}

// A plain key (`plain_key`) at the end of `out`.
void append_plain_key(QByteArrayView key, QString& out) {
    const qsizetype at = out.size();
    out.resize(at + key.size());
    QChar* to = out.data() + at;
    for (const char c : key) *to++ = QLatin1Char(c == '\\' ? '/' : c);
}

// A key or section name as written, "%XX", "%UXXXX" and "\" undone.
QString unescaped_key(QByteArrayView key) {
    if (plain_key(key)) {
        QString out;
        append_plain_key(key, out);
        return out;
    }
    const QString decoded = QString::fromUtf8(key);
    QString out;
    out.reserve(decoded.size());
    const qsizetype size = decoded.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == size - 1) {
            out += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            first + digits <= size ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

void escape_key(const QString& key, QByteArray& out) {
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < key.size(); ++i) {
        uint c = key[i].unicode();
        // (A "\" at the end would take the "=" after it for a character of
        // the key.)
        if (c == '/' && i + 1 < key.size()) {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += digits[c / 16];
            out += digits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
        }
    }
}

// A value as written, its escapes undone; empty text for a list (which is
// no text), none for the mark of a value that is not there.
std::optional<QString> unescaped_value(QByteArrayView text) {
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const qsizetype size = text.size();
    QString out;
    bool list = false;
    bool in_quotes = false;
    bool quoted = false;
    qsizetype i = 0;
    // Blanks after a value that was not quoted are dropped, from here on.
    qsizetype keep = 0;
    auto chop_blanks = [&] {
        while (out.size() > keep && (out.back() == u' ' || out.back() == u'\t')) out.chop(1);
    };
    auto skip_blanks = [&] {
        while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
        keep = out.size();
    };
    skip_blanks();
    while (i < size) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            if (i >= size) break;
            const char e = text[i++];
            bool simple = false;
            for (const auto& pair : escapes) {
                if (e == pair[0]) {
                    out += QLatin1Char(pair[1]);
                    simple = true;
                    break;
                }
            }
            if (simple) {
                keep = out.size();
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                char16_t code = e == 'x' ? 0 : static_cast<char16_t>(e - '0');
                if (e == 'x' && (i >= size || ini_hex_digit(text[i]) < 0)) {
                    keep = out.size();
                    continue;  // "\x" without a digit: passed over
                }
                while (i < size) {
                    const int d = ini_hex_digit(text[i]);
                    if (d < 0 || d >= base) break;
                    code = static_cast<char16_t>(code * base + d);
                    ++i;
                }
                out += QChar(code);
            } else if ((e == '\n' || e == '\r') && i < size &&
                       (text[i] == '\n' || text[i] == '\r') && text[i] != e) {
                ++i;  // a line carried on
            }
            keep = out.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            in_quotes = !in_quotes;
            if (!in_quotes) skip_blanks();
        } else if (c == ',' && !in_quotes) {
            list = true;
            quoted = false;
            out.clear();
            ++i;
            skip_blanks();
        } else {
            qsizetype j = i + 1;
            while (j < size && text[j] != '\\' && text[j] != '"' && text[j] != ',') ++j;
            out += QString::fromUtf8(text.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted) chop_blanks();
    if (list) return QString();
    if (out == QLatin1String("@Invalid()")) return std::nullopt;
    if (out.startsWith(QLatin1String("@@"))) out.remove(0, 1);
    return out;
}

void escape_value(const QString& value_in, QByteArray& out) {
    const QString value =
        value_in.startsWith(u'@') ? QStringLiteral("@") + value_in : value_in;
    const qsizetype start = out.size();
    bool quotes = false;
    bool hex_follows = false;
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (const QChar qc : value) {
        const uint c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') quotes = true;
        // A digit right after a numeric escape would be read as part of it.
        if (hex_follows && c < 0x80 && ini_hex_digit(static_cast<char>(c)) >= 0) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        hex_follows = false;
        switch (c) {
            case '\0':
                out += "\\0";
                hex_follows = true;
                break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            case '"':
            case '\\':
                out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                if (c <= 0x1F) {
                    out += "\\x" + QByteArray::number(c, 16);
                    hex_follows = true;
                } else if (c >= 0x7F) {
                    // (The encoder keeps the first half of a surrogate pair
                    // for the second.)
                    const QByteArray bytes = utf8(QStringView(&qc, 1));
                    out += bytes;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    if (quotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

}  // namespace

// ---------------------------------------------------------------- StoreText

StoreText::StoreText(QByteArray data) : data_(std::move(data)) {
    parse();
}

std::optional<QString> StoreText::value(const QString& key) const {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (e->key == key) return value_of(*e);
    }
    return std::nullopt;
}

std::optional<QString> StoreText::value_of(const Entry& e) const {
    return unescaped_value(QByteArrayView(data_).sliced(e.from, e.to - e.from));
}

std::map<QString, std::optional<QString>> StoreText::values() const {
    std::map<QString, std::optional<QString>> all;
    // Of a key given more than once the last line counts.
    for (const Entry& e : entries_) all[e.key] = value_of(e);
    return all;
}

bool StoreText::set(const QString& key, const QString& value, QString* why) {
    QByteArray text;
    escape_value(value, text);
    const auto entry = std::find_if(entries_.rbegin(), entries_.rend(),
                                    [&](const Entry& e) { return e.key == key; });
    // The section and the name: of a key the text holds, its own section
    // (whose name may hold a "/" too); of a new key, the text before its
    // first "/".
    QString section;
    if (entry != entries_.rend()) {
        section = sections_[static_cast<std::size_t>(entry->section)].name;
    } else if (const qsizetype slash = key.indexOf(u'/'); slash >= 0) {
        section = key.left(slash);
    }
    QByteArray line;
    escape_key(section.isEmpty() ? key : key.mid(section.size() + 1), line);
    line += '=' + text + '\n';
    QByteArray header;
    escape_key(section, header);
    if (header.isEmpty()) {
        header = "General";
    } else if (header.compare("general", Qt::CaseInsensitive) == 0) {
        header.prepend('%');
    }
    header = '[' + header + "]\n";

    // The places the value may go, in the order they are tried: its own
    // line; the end of its section, there also after an empty line (which
    // ends a line that a backslash carries on); right after the section's
    // header; a new section at the end of the text; a new section at its
    // start, before any line that could take the new one in; a new section
    // at the end after closing quotes left open (which take in every line
    // after them, and the old value counts after the start's line). The
    // first place where the text
    // then reads the value, and every other key as it did, takes it. Nothing
    // the text holds is removed but the old value on its key's own line.
    std::map<QString, std::optional<QString>> expected = values();
    expected[key] = value;
    bool too_large = false;
    // `freed`: lines that the old value carried on into stand on their own
    // now, and the keys they hold may be new.
    const auto takes = [&](QByteArray candidate, bool freed = false) {
        if (candidate.size() > kSettingsFileLimit) {
            too_large = true;
            return false;
        }
        StoreText written(std::move(candidate));
        const std::map<QString, std::optional<QString>> got = written.values();
        if (freed) {
            for (const auto& [k, v] : expected) {
                const auto it = got.find(k);
                if (it == got.end() || it->second != v) return false;
            }
        } else if (got != expected) {
            return false;
        }
        *this = std::move(written);
        return true;
    };
    // `lines` at `at`, starting a line of their own.
    const auto inserted = [&](qsizetype at, const QByteArray& lines) {
        const bool line_start = at == 0 || data_[at - 1] == '\n' || data_[at - 1] == '\r';
        return QByteArray(data_).insert(at, (line_start ? QByteArray() : "\n") + lines);
    };
    if (entry != entries_.rend()) {
        // The old value is replaced on its key's own line only. A value that
        // a backslash at the line's end, or quotes that do not close, carry
        // on into the lines after it ends there: those lines stay as they
        // were. The blanks after a value, before a comment, stay too.
        const QByteArrayView rest =
            QByteArrayView(data_).sliced(entry->from, entry->to - entry->from);
        qsizetype to = entry->to;
        qsizetype line_end = -1;
        for (qsizetype i = 0; i < rest.size() && line_end < 0; ++i) {
            if (rest[i] == '\r' || rest[i] == '\n') line_end = entry->from + i;
        }
        if (line_end >= 0) {
            to = line_end;
        } else {
            while (to > entry->from && (data_[to - 1] == ' ' || data_[to - 1] == '\t')) --to;
        }
        if (takes(QByteArray(data_).replace(entry->from, to - entry->from, text), line_end >= 0))
            return true;
        // Otherwise those lines stay as they are, and the value follows them.
        if (line_end >= 0) {
            qsizetype after = entry->to;
            while (after < data_.size() && data_[after] != '\r' && data_[after] != '\n') ++after;
            if (after < data_.size() && data_[after] == '\r') ++after;
            if (after < data_.size() && data_[after] == '\n') ++after;
            if (takes(inserted(after, line))) return true;
        }
    }
    const auto own = std::find_if(sections_.rbegin(), sections_.rend(),
                                  [&](const Section& s) { return s.name == section; });
    if (own != sections_.rend()) {
        const qsizetype end = own->end, header_end = own->header_end;
        // (A backslash before a CR takes an LF after it as part of that
        // line end: two empty lines end what it carries on.)
        if (takes(inserted(end, line)) || takes(inserted(end, '\n' + line)) ||
            takes(inserted(end, "\n\n" + line)) ||
            (header_end >= 0 && takes(inserted(header_end, line))))
            return true;
    }
    QByteArray at_end = data_;
    if (!at_end.isEmpty() && !at_end.endsWith('\n') && !at_end.endsWith('\r')) at_end += '\n';
    if (!at_end.isEmpty()) at_end += '\n';
    if (takes(at_end + header + line) ||
        (!at_end.isEmpty() && takes(at_end + '\n' + header + line)))
        return true;
    // At the start the keys before the first header stay without a section.
    const qsizetype start = data_.startsWith("\xef\xbb\xbf") ? 3 : 0;
    if (takes(QByteArray(data_).insert(
            start, header + line + (keys_before_header_ ? "[General]\n" : ""))))
        return true;
    // Quotes that never close take in every line after them: they are closed
    // first, where the text ends (after a line end where it ends in a
    // backslash that escapes what follows, which would take the quote for a
    // character of the value).
    if (!data_.isEmpty()) {
        QByteArray closed = data_;
        qsizetype backslashes = 0;
        while (backslashes < closed.size() && closed[closed.size() - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 1) closed += '\n';
        if (takes(closed + "\"\n" + header + line)) return true;
    }
    if (why) {
        *why = too_large ? too_large_reason()
                         : QStringLiteral("The value would not read back from the file.");
    }
    return false;
}

void StoreText::parse() {
    entries_.clear();
    sections_.clear();
    keys_before_header_ = false;
    const QByteArray& data = data_;
    qsizetype pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    qsizetype start = 0, length = 0, equals = -1;
    QString section;
    sections_.push_back({QString(), pos, -1});
    while (next_ini_line(data, pos, start, length, equals)) {
        // The line's end: a comment after it on the same line is passed.
        qsizetype end = start + length;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n') ++end;
        if (end < data.size() && data[end] == '\r') ++end;
        if (end < data.size() && data[end] == '\n') ++end;
        const QByteArrayView line = QByteArrayView(data).sliced(start, length);
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0) close = length;
            const QByteArrayView name = line.first(close).sliced(1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else if (name.compare("%general", Qt::CaseInsensitive) == 0) {
                section = QString::fromLatin1(name.sliced(1));
            } else {
                section = unescaped_key(name);
            }
            sections_.push_back({section, end, end});
            continue;
        }
        sections_.back().end = end;
        if (equals < 0) continue;
        const QByteArrayView written = QByteArrayView(data).sliced(start, equals - start).trimmed();
        if (sections_.size() == 1) keys_before_header_ = true;
        // "section/key", put together in one text where the key is plain.
        QString key;
        if (section.isEmpty()) {
            key = unescaped_key(written);
        } else if (plain_key(written)) {
            key.reserve(section.size() + 1 + written.size());
            key += section;
            key += u'/';
            append_plain_key(written, key);
        } else {
            key = section + u'/' + unescaped_key(written);
        }
        entries_.push_back({std::move(key), equals + 1, start + length,
                            static_cast<qsizetype>(sections_.size()) - 1});
    }
}

namespace store_detail {

// A store's file: read once, its values found by key, values set by
// changing its text, and written back.
class StoreFile {
  public:
    explicit StoreFile(QString path) : path_(std::move(path)) {
        QByteArray data;
        try {
            // A store that is not there (as on a first start) is no refusal.
            if (auto there = read_file_if_there(path_, kSettingsFileLimit))
                data = *std::move(there);
        } catch (const FileError& e) {
            if (!e.missing()) refusal_ = e;
        }
        read_ = data;
        text_ = StoreText(std::move(data));
    }

    const QString& path() const { return path_; }
    const std::optional<FileError>& refusal() const { return refusal_; }
    std::optional<QString> value(const QString& key) const { return text_.value(key); }

    // Sets the value in the text; false, with the reason, when the text
    // would not read it back (the text then stays as it was). Once a value
    // would make the file larger than its bound, nothing of this write is
    // kept: the values written together (the three flags of the model) are
    // written all or none.
    bool set(const QString& key, const QString& value) {
        QString why;
        if (text_.set(key, value, &why)) return true;
        if (why == too_large_reason()) {
            error_ = why;
            too_large_ = true;
        } else if (error_.isEmpty()) {
            error_ = why;
        }
        return false;
    }

    // Writes the file when its text changed; false, with the reason in
    // `error`, when it could not be written (a file refused as it was read
    // is never written) or a value would not read back.
    bool save(QString* error) {
        const bool ok = write();
        if (error) *error = ok ? QString() : error_;
        return ok;
    }

  private:
    bool write() {
        if (refusal_) {
            error_ = refusal_->reason();
            return false;
        }
        // The values that read back are written even when one does not,
        // unless one would pass the bound.
        if (!too_large_ && text_.bytes() != read_) {
            QString why = make_folder(QFileInfo(path_).absolutePath());
            if (why.isEmpty() && save_file(path_, text_.bytes(), &why)) read_ = text_.bytes();
            if (!why.isEmpty()) error_ = why;
        }
        return error_.isEmpty();
    }

    QString path_;
    StoreText text_{QByteArray()};
    QByteArray read_;  // the text as read
    std::optional<FileError> refusal_;
    QString error_;           // why a value or the file could not be written
    bool too_large_ = false;  // a value would have made the file too large
};

}  // namespace store_detail

using store_detail::StoreFile;

QString settings_root() {
    if (!root_override().isEmpty()) return root_override();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kyv250");
}

void set_settings_root(const QString& folder) { root_override() = folder; }

QString user_store_file(const QString& app) {
    // The program's own names need no replacing (and no expression run on
    // them, which costs more than the rest of a reading of the store).
    const auto safe_char = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'.' || u == u'-';
    };
    QString safe = app;
    if (!std::all_of(app.begin(), app.end(), safe_char)) {
        static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
        safe.replace(unsafe, QStringLiteral("_"));
    }
    return settings_root() + u'/' + safe + QStringLiteral(".ini");
}

QString machine_store_file() { return settings_root() + QStringLiteral("/machine.ini"); }

// ---------------------------------------------------------------- readers

StoreReader::StoreReader(const QString& path, QString group)
    : file_(std::make_unique<StoreFile>(path)), group_(std::move(group)) {}

StoreReader::~StoreReader() = default;

const QString& StoreReader::path() const { return file_->path(); }

const std::optional<FileError>& StoreReader::refusal() const { return file_->refusal(); }

std::optional<QString> StoreReader::find(const QString& key) const {
    return file_->value(group_.isEmpty() ? key : group_ + u'/' + key);
}

UserSettingsReader::UserSettingsReader(const QString& app) : StoreReader(user_store_file(app)) {}

QString UserSettingsReader::get(const QString& section, const QString& key,
                                const QString& default_value) const {
    return find(section + u'/' + key).value_or(default_value);
}

MachineKeyReader::MachineKeyReader(const QString& subkey)
    : StoreReader(machine_store_file(), settings_group_of(subkey)) {}

QVariant MachineKeyReader::value(const QString& name) const {
    const std::optional<QString> v = find(name);
    return v ? QVariant(*v) : QVariant();
}

QString get_setting(const QString& app, const QString& section, const QString& key,
                    const QString& default_value) {
    return UserSettingsReader(app).get(section, key, default_value);
}

QVariant machine_value(const QString& subkey, const QString& name) {
    return MachineKeyReader(subkey).value(name);
}

// ---------------------------------------------------------------- writers

bool save_settings(const QString& app, const QString& section,
                   const std::vector<std::pair<QString, QString>>& values, QString* error) {
    StoreFile file(user_store_file(app));
    for (const auto& [key, value] : values) file.set(section + u'/' + key, value);
    return file.save(error);
}

bool save_setting(const QString& app, const QString& section, const QString& key,
                  const QString& value) {
    return save_settings(app, section, {{key, value}});
}

bool set_machine_values(const QString& subkey,
                        const std::vector<std::pair<QString, QVariant>>& values, QString* error) {
    StoreFile file(machine_store_file());
    const QString group = settings_group_of(subkey);
    for (const auto& [name, value] : values)
        file.set(group.isEmpty() ? name : group + u'/' + name, value.toString());
    return file.save(error);
}

bool set_machine_value(const QString& subkey, const QString& name, const QVariant& value) {
    return set_machine_values(subkey, {{name, value}});
}

}  // namespace kyv
