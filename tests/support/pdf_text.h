// The text a PDF file shows, without a PDF reader: enough of the format for
// the files Qt's PDF writer makes (compressed content streams, embedded
// fonts with a ToUnicode map, one code of four hex digits per glyph).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <functional>

namespace kyv::test {

namespace pdf_detail {

struct Object {
    QByteArray dict;    // the object's text up to its stream
    QByteArray stream;  // the stream's bytes, decompressed; empty without one
};

inline QByteArray inflate(const QByteArray& deflated) {
    // qUncompress wants the expected size in front; it grows past a guess
    // that is too small.
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(deflated.size() * 4 + 64), framed.data());
    return qUncompress(framed + deflated);
}

inline QMap<int, Object> objects(const QByteArray& pdf) {
    // Where each object starts, and where its stream keyword stands (-1
    // without a stream).
    struct Place {
        qsizetype from, stream, end;
    };
    QMap<int, Place> places;
    static const QRegularExpression start(QStringLiteral("(?m)^(\\d+) 0 obj\\b"));
    for (auto it = start.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        const qsizetype from = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", from);
        qsizetype stream = pdf.indexOf("stream", from);
        if (end < 0) continue;
        if (stream > end) stream = -1;
        places.insert(m.captured(1).toInt(), {from, stream, end});
    }
    QMap<int, Object> result;
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
    for (auto it = places.begin(); it != places.end(); ++it) {
        const Place& at = it.value();
        Object o;
        if (at.stream < 0) {
            o.dict = pdf.mid(at.from, at.end - at.from);
            result.insert(it.key(), o);
            continue;
        }
        o.dict = pdf.mid(at.from, at.stream - at.from);
        const auto m = length.match(QString::fromLatin1(o.dict));
        qsizetype size = m.captured(1).toLongLong();
        if (m.hasCaptured(2)) {
            const Place n = places.value(m.captured(1).toInt());
            size = pdf.mid(n.from, n.end - n.from).trimmed().toLongLong();
        }
        qsizetype data = at.stream + 6;
        if (pdf.mid(data, 2) == "\r\n")
            data += 2;
        else if (pdf.mid(data, 1) == "\n")
            data += 1;
        const QByteArray raw = pdf.mid(data, size);
        o.stream = o.dict.contains("/FlateDecode") ? inflate(raw) : raw;
        result.insert(it.key(), o);
    }
    return result;
}

inline QString utf16_hex(const QByteArray& hex) {
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
    return text;
}

// Glyph code to text, from a ToUnicode CMap.
inline QHash<quint16, QString> to_unicode(const QByteArray& cmap) {
    QHash<quint16, QString> map;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression chars(QStringLiteral("beginbfchar(.*?)endbfchar"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    for (auto it = chars.globalMatch(text); it.hasNext();) {
        const QString block = it.next().captured(1);
        for (auto p = pair.globalMatch(block); p.hasNext();) {
            const auto m = p.next();
            map.insert(m.captured(1).toUShort(nullptr, 16), utf16_hex(m.captured(2).toLatin1()));
        }
    }
    static const QRegularExpression ranges(QStringLiteral("beginbfrange(.*?)endbfrange"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression range(QStringLiteral(
        "<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto it = ranges.globalMatch(text); it.hasNext();) {
        const QString block = it.next().captured(1);
        for (auto r = range.globalMatch(block); r.hasNext();) {
            const auto m = r.next();
            const int lo = m.captured(1).toInt(nullptr, 16);
            const int hi = m.captured(2).toInt(nullptr, 16);
            if (!m.captured(4).isEmpty()) {
                const QString first = utf16_hex(m.captured(4).toLatin1());
                for (int code = lo; code <= hi && !first.isEmpty(); ++code) {
                    QString t = first;
                    t.back() = QChar(t.back().unicode() + (code - lo));
                    map.insert(quint16(code), t);
                }
            } else {
                int code = lo;
                for (auto h = hex.globalMatch(m.captured(5)); h.hasNext() && code <= hi; ++code)
                    map.insert(quint16(code), utf16_hex(h.next().captured(1).toLatin1()));
            }
        }
    }
    return map;
}

// A PDF matrix [a b c d e f]: (x, y) goes to (ax + cy + e, bx + dy + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then `o`.
    Matrix then(const Matrix& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
    }
};

// The tokens of a content stream: numbers, names, operators, hex strings
// ("<...>") and arrays ("[" and "]" as tokens of their own).
inline QList<QByteArray> tokens(const QByteArray& content) {
    QList<QByteArray> out;
    qsizetype i = 0;
    const qsizetype n = content.size();
    const auto delimiter = [](char ch) {
        return QByteArrayView("()<>[]{}/%").contains(ch) || QChar(ch).isSpace();
    };
    while (i < n) {
        const char ch = content[i];
        if (QChar(ch).isSpace()) {
            ++i;
        } else if (ch == '%') {
            while (i < n && content[i] != '\n' && content[i] != '\r') ++i;
        } else if (ch == '<' || ch == '(') {
            const char close = ch == '<' ? '>' : ')';
            const qsizetype end = content.indexOf(close, i + 1);
            if (end < 0) break;
            out << content.mid(i, end + 1 - i);
            i = end + 1;
        } else if (ch == '[' || ch == ']') {
            out << QByteArray(1, ch);
            ++i;
        } else {
            qsizetype j = i + 1;
            while (j < n && !delimiter(content[j])) ++j;
            out << content.mid(i, j - i);
            i = j;
        }
    }
    return out;
}

}  // namespace pdf_detail

// The text a PDF file shows on each of its pages, in the order it was drawn;
// a glyph drawn outside its page's media box does not count. Each piece of
// text drawn on its own ends with a blank. Glyphs without a ToUnicode entry
// read as U+FFFD.
inline QStringList pdf_page_texts(const QByteArray& pdf) {
    using namespace pdf_detail;
    const QMap<int, Object> objs = objects(pdf);

    // Fonts by object number, and the names pages use for them.
    QHash<int, QHash<quint16, QString>> fonts;
    static const QRegularExpression to_unicode_ref(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    for (auto it = objs.begin(); it != objs.end(); ++it) {
        const auto m = to_unicode_ref.match(QString::fromLatin1(it.value().dict));
        if (m.hasMatch())
            fonts.insert(it.key(), to_unicode(objs.value(m.captured(1).toInt()).stream));
    }
    QHash<QString, int> font_names;
    static const QRegularExpression font_dict(QStringLiteral("/Font\\s*<<([^>]*)>>"));
    static const QRegularExpression name_ref(QStringLiteral("/(\\w+)\\s+(\\d+) 0 R"));
    for (const Object& o : objs) {
        for (auto it = font_dict.globalMatch(QString::fromLatin1(o.dict)); it.hasNext();) {
            const QString block = it.next().captured(1);
            for (auto r = name_ref.globalMatch(block); r.hasNext();) {
                const auto m = r.next();
                font_names.insert(m.captured(1), m.captured(2).toInt());
            }
        }
    }

    // The pages in the order of the page tree's Kids, each with its contents
    // and media box.
    struct Page {
        int contents;
        double width, height;
    };
    QList<Page> pages;
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression contents_ref(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression media(
        QStringLiteral("/MediaBox\\s*\\[\\s*0 0 ([\\d.]+) ([\\d.]+)\\s*\\]"));
    for (const Object& o : objs) {
        if (!o.dict.contains("/Type /Pages")) continue;
        const auto k = kids.match(QString::fromLatin1(o.dict));
        for (auto it = ref.globalMatch(k.captured(1)); it.hasNext();) {
            const QString dict =
                QString::fromLatin1(objs.value(it.next().captured(1).toInt()).dict);
            const auto c = contents_ref.match(dict);
            const auto box = media.match(dict);
            if (c.hasMatch() && box.hasMatch())
                pages << Page{c.captured(1).toInt(), box.captured(1).toDouble(),
                              box.captured(2).toDouble()};
        }
    }

    QStringList texts;
    for (const Page& page : pages) {
        QString text;
        const QHash<quint16, QString>* font = nullptr;
        QList<Matrix> saved;
        Matrix ctm, line;
        QList<QByteArray> operands;
        const auto number = [&](qsizetype back) {
            return operands.size() >= back ? operands[operands.size() - back].toDouble() : 0.0;
        };
        const auto show = [&](const QByteArray& hex_string) {
            const Matrix at = line.then(ctm);
            if (at.e < 0 || at.e > page.width || at.f < 0 || at.f > page.height) return;
            const QByteArray codes = hex_string.mid(1, hex_string.size() - 2);
            for (qsizetype i = 0; i + 4 <= codes.size(); i += 4) {
                const quint16 code = codes.mid(i, 4).toUShort(nullptr, 16);
                text += font && font->contains(code) ? font->value(code) : QString(QChar(0xFFFD));
            }
        };
        for (const QByteArray& t : tokens(objs.value(page.contents).stream)) {
            const char first = t.isEmpty() ? ' ' : t[0];
            if (first == '/' || first == '<' || first == '(' || first == '[' || first == ']' ||
                first == '-' || first == '.' || (first >= '0' && first <= '9')) {
                operands << t;
                continue;
            }
            if (t == "q") {
                saved << ctm;
            } else if (t == "Q") {
                if (!saved.isEmpty()) ctm = saved.takeLast();
            } else if (t == "cm") {
                ctm = Matrix{number(6), number(5), number(4), number(3), number(2), number(1)}.then(
                    ctm);
            } else if (t == "BT") {
                line = Matrix{};
            } else if (t == "Tm") {
                line = Matrix{number(6), number(5), number(4), number(3), number(2), number(1)};
            } else if (t == "Td") {
                line = Matrix{1, 0, 0, 1, number(2), number(1)}.then(line);
            } else if (t == "Tf") {
                const auto f = fonts.find(font_names.value(
                    operands.size() >= 2 ? QString::fromLatin1(operands[operands.size() - 2].mid(1))
                                         : QString(),
                    -1));
                font = f == fonts.end() ? nullptr : &f.value();
            } else if (t == "Tj") {
                if (!operands.isEmpty() && operands.last().startsWith('<')) show(operands.last());
            } else if (t == "TJ") {
                for (const QByteArray& o : operands)
                    if (o.startsWith('<')) show(o);
            } else if (t == "ET") {
                text += u' ';
            }
            operands.clear();
        }
        texts << text;
    }
    return texts;
}

// The text of all pages, page after page.
inline QString pdf_text(const QByteArray& pdf) {
    return pdf_page_texts(pdf).join(QString());
}

struct PdfOutlineEntry {
    QString title;
    int level;  // 0 for the outline's top level
    int page;   // the page it leads to, from 0; -1 when that is no page of the file

    bool operator==(const PdfOutlineEntry&) const = default;
};

// The outline (bookmarks) of the file that the catalog of its last trailer
// names, in the order a viewer lists it, each entry before its children.
inline QList<PdfOutlineEntry> pdf_outline(const QByteArray& pdf) {
    using namespace pdf_detail;
    const QMap<int, Object> objs = objects(pdf);
    const auto last_ref = [](const QByteArray& text, const char* key) {
        const QRegularExpression re(QLatin1String(key) + QStringLiteral("\\s*(\\d+) 0 R"));
        int n = -1;
        for (auto it = re.globalMatch(QString::fromLatin1(text)); it.hasNext();)
            n = it.next().captured(1).toInt();
        return n;
    };
    const int root = last_ref(pdf.mid(pdf.lastIndexOf("trailer")), "/Root");
    const QByteArray catalog = objs.value(root).dict;
    QList<int> pages;
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    const auto k = kids.match(QString::fromLatin1(objs.value(last_ref(catalog, "/Pages")).dict));
    for (auto it = ref.globalMatch(k.captured(1)); it.hasNext();)
        pages << it.next().captured(1).toInt();

    QList<PdfOutlineEntry> out;
    static const QRegularExpression title(QStringLiteral("/Title\\s*<FEFF([0-9A-Fa-f]*)>"));
    const std::function<void(int, int)> walk = [&](int item, int level) {
        for (int guard = 0; item > 0 && guard < 10000; ++guard) {
            const QByteArray dict = objs.value(item).dict;
            const auto t = title.match(QString::fromLatin1(dict));
            out << PdfOutlineEntry{utf16_hex(t.captured(1).toLatin1()), level,
                                   static_cast<int>(pages.indexOf(last_ref(dict, "/Dest \\[")))};
            if (const int child = last_ref(dict, "/First"); child > 0) walk(child, level + 1);
            item = last_ref(dict, "/Next");
        }
    };
    walk(last_ref(objs.value(last_ref(catalog, "/Outlines")).dict, "/First"), 0);
    return out;
}

// `text` as texts are compared: without white space, so that line breaks
// do not matter, and with ligatures (a PDF may show "fi" as one glyph) and
// other compatibility forms spelt out.
inline QString comparable(const QString& text) {
    QString t = text.normalized(QString::NormalizationForm_KC);
    t.remove(QRegularExpression(QStringLiteral("\\s+")));
    return t;
}

}  // namespace kyv::test
