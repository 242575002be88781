/*
 * Adds a bookmark outline to a finished PDF by rewriting the end of the file. read_xref parses the
 * last cross-reference table and its trailer. object and collect_pages use that table to find the
 * catalog and the page objects, with each page's height. add_pdf_outline then appends the outline
 * objects and a copy of the catalog, followed by a new table and trailer. The bytes before the old
 * table are kept unchanged, so every old object keeps its offset and its old table line. Only one
 * table section starting at object 0, and only objects of generation 0, can be read; any other
 * layout yields empty bytes.
 */
#include "manual/pdfoutline.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace kyv {

namespace {

// The last cross-reference table of the file and the two trailer entries the outline needs.
struct Xref {
    qsizetype at = 0;                 // where the table starts
    std::vector<QByteArray> entries;  // its lines, as they are
    // Indexed by object number, so its size is the table's object count; add_pdf_outline numbers
    // its new objects from there.
    std::vector<qsizetype> offsets;   // of the objects in use, -1 for the others
    // Object numbers from the trailer; -1 when the trailer has no /Info.
    int root = -1;
    int info = -1;
};

// The whole number after `key` in `text` ("/Size 200", "/Root 2 0 R").
std::optional<long long> number_after(const QByteArray& text, const QByteArray& key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) return std::nullopt;
    qsizetype i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    const qsizetype from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == from) return std::nullopt;
    return text.mid(from, i - from).toLongLong();
}

// The next line of `pdf` from `at` (without its end), moving `at` past it.
QByteArray next_line(const QByteArray& pdf, qsizetype& at) {
    // A line ending in CR LF or LF both come back without the end; the last line may lack one.
    const qsizetype end = pdf.indexOf('\n', at);
    if (end < 0) {
        const QByteArray rest = pdf.mid(at);
        at = pdf.size();
        return rest;
    }
    QByteArray line = pdf.mid(at, end - at);
    at = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// Reads the table that the last "startxref" points to, entry by entry, and the /Root and /Info
// numbers of the trailer after it.
std::optional<Xref> read_xref(const QByteArray& pdf) {
    Xref x;
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0) return std::nullopt;
    const auto at = number_after(pdf.mid(start), "startxref");
    // The offset must land on the word "xref" inside the file, or the file is not in the form this
    // code reads.
    if (!at || *at <= 0 || *at >= pdf.size() || pdf.mid(*at, 4) != "xref") return std::nullopt;
    x.at = *at;
    qsizetype p = x.at;
    next_line(pdf, p);  // "xref"
    // The section header must be "0 N"; N is the number of entries that follow.
    const QList<QByteArray> head = next_line(pdf, p).simplified().split(' ');
    if (head.size() != 2 || head[0] != "0") return std::nullopt;
    bool ok = false;
    const int count = head[1].toInt(&ok);
    if (!ok || count < 1) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const QByteArray line = next_line(pdf, p);
        const QList<QByteArray> e = line.simplified().split(' ');
        if (e.size() != 3) return std::nullopt;
        // The raw line is kept so that the new table can repeat it unchanged; only the parsed
        // fields are simplified.
        x.entries.push_back(line);
        // A line "0000001234 00000 n" gives offset 1234; free ("f") entries give -1.
        x.offsets.push_back(e[2] == "n" ? e[0].toLongLong() : -1);
    }
    const qsizetype trailer = pdf.indexOf("trailer", p);
    if (trailer < 0) return std::nullopt;
    // The trailer dictionary is read only up to "startxref", so keys from earlier parts of the
    // file cannot match.
    const QByteArray dict = pdf.mid(trailer, start - trailer);
    const auto root = number_after(dict, "/Root");
    if (!root) return std::nullopt;
    x.root = static_cast<int>(*root);
    if (const auto info = number_after(dict, "/Info")) x.info = static_cast<int>(*info);
    return x;
}

// The text of object `n` between "n 0 obj" and "endobj"; none when the table
// does not lead to it.
std::optional<QByteArray> object(const QByteArray& pdf, const Xref& x, int n) {
    // Object 0 is the head of the free list and is never a real object.
    if (n <= 0 || n >= static_cast<int>(x.offsets.size()) || x.offsets[n] < 0) return std::nullopt;
    const QByteArray head = QByteArray::number(n) + " 0 obj";
    const qsizetype at = x.offsets[n];
    // The table must point exactly at "n 0 obj"; a wrong offset gives none instead of some other
    // object's text.
    if (pdf.mid(at, head.size()) != head) return std::nullopt;
    const qsizetype end = pdf.indexOf("endobj", at);
    if (end < 0) return std::nullopt;
    return pdf.mid(at + head.size(), end - at - head.size());
}

struct Page {
    int object;
    // Needed to turn a bookmark's top fraction into a PDF y coordinate, which counts up from the
    // bottom.
    double height;  // in points
};

// The pages of the page tree node `n`, in order.
bool collect_pages(const QByteArray& pdf, const Xref& x, int n, std::vector<Page>& pages,
                   int depth = 0) {
    const auto text = object(pdf, x, n);
    // The depth limit stops a page tree whose kids lead back to a parent from recursing without
    // end.
    if (!text || depth > 32) return false;
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    static const QRegularExpression media(QStringLiteral(
        "/MediaBox\\s*\\[\\s*[-\\d.]+\\s+([-\\d.]+)\\s+[-\\d.]+\\s+([-\\d.]+)\\s*\\]"));
    const QString dict = QString::fromLatin1(*text);
    // "/Type /Pages" is tested first because "/Type /Page" is a prefix of it and would also match
    // a tree node.
    if (dict.contains(QLatin1String("/Type /Pages"))) {
        const auto k = kids.match(dict);
        if (!k.hasMatch()) return false;
        for (auto it = ref.globalMatch(k.captured(1)); it.hasNext();) {
            if (!collect_pages(pdf, x, it.next().captured(1).toInt(), pages, depth + 1))
                return false;
        }
        return true;
    }
    if (!dict.contains(QLatin1String("/Type /Page"))) return false;
    const auto m = media.match(dict);
    // The height is the fourth MediaBox number minus the second, e.g. [0 0 595 842] gives 842.
    // With no MediaBox in the page itself, the A4 height of 842 points is assumed.
    const double height = m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 842;
    pages.push_back({n, height});
    return true;
}

// A text string of the file: UTF-16 with its byte-order mark, in hex.
QByteArray text_string(const QString& text) {
    QByteArray hex = "<FEFF";
    // Each UTF-16 unit becomes four hex digits, so "A" becomes 0041. A character outside the basic
    // plane comes out as its two surrogate units.
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex.toUpper() + '>';
}

QByteArray ref(int n) {
    return QByteArray::number(n) + " 0 R";
}

}  // namespace

QByteArray add_pdf_outline(const QByteArray& pdf, const std::vector<PdfBookmark>& bookmarks) {
    const auto x = read_xref(pdf);
    if (!x) return {};
    const auto catalog = object(pdf, *x, x->root);
    if (!catalog) return {};
    const qsizetype open = catalog->indexOf("<<");
    const qsizetype close = catalog->lastIndexOf(">>");
    if (open < 0 || close < open) return {};
    const auto pages_ref = number_after(*catalog, "/Pages");
    std::vector<Page> pages;
    if (!pages_ref || !collect_pages(pdf, *x, static_cast<int>(*pages_ref), pages)) return {};

    // The tree: each entry's parent, and its first and last child.
    const int count = static_cast<int>(bookmarks.size());
    // New objects are numbered from the old table's size: the outline root, then bookmark i as
    // root + 1 + i, then the new catalog.
    const int root = static_cast<int>(x->offsets.size());
    const auto id = [root](int i) { return root + 1 + i; };
    std::vector<int> parent(count, -1), prev(count, -1), next(count, -1);
    std::vector<int> first(count, -1), last(count, -1), children(count, 0);
    int top_first = -1, top_last = -1, top_count = 0;
    // Holds the path of the latest entries from the top level down; a bookmark's parent is the
    // last entry one level above it.
    std::vector<int> open_at_level;  // the last entry of each level above
    for (int i = 0; i < count; ++i) {
        const PdfBookmark& b = bookmarks[i];
        // A level may go at most one step deeper than the previous bookmark's level. An outline
        // that starts at level 1 is therefore rejected.
        if (b.level < 0 || b.level > static_cast<int>(open_at_level.size())) return {};
        if (b.page < 0 || b.page >= static_cast<int>(pages.size())) return {};
        // Example: levels 0, 1, 1, 0 make entries 1 and 2 children of entry 0, with 2 following 1,
        // and entry 3 a second top entry after 0.
        open_at_level.resize(b.level);
        const int p = b.level == 0 ? -1 : open_at_level.back();
        parent[i] = p;
        int& head = p < 0 ? top_first : first[p];
        int& tail = p < 0 ? top_last : last[p];
        if (head < 0) head = i;
        if (tail >= 0) {
            next[tail] = i;
            prev[i] = tail;
        }
        tail = i;
        if (p < 0) {
            ++top_count;
        } else {
            ++children[p];
        }
        open_at_level.push_back(i);
    }

    // Cutting at the old table drops the old table and trailer; the new ones written below replace
    // them.
    QByteArray out = pdf.left(x->at);
    std::vector<qsizetype> added;
    // Records the offset before appending, so the new table points at the start of "N 0 obj".
    const auto add = [&](const QByteArray& body) {
        added.push_back(out.size());
        out += QByteArray::number(root + static_cast<int>(added.size()) - 1) + " 0 obj\n<<\n" +
               body + ">>\nendobj\n";
    };
    QByteArray outlines = "/Type /Outlines\n";
    if (count > 0) {
        outlines += "/First " + ref(id(top_first)) + "\n/Last " + ref(id(top_last)) + "\n/Count " +
                    QByteArray::number(top_count) + '\n';
    } else {
        outlines += "/Count 0\n";
    }
    add(outlines);
    for (int i = 0; i < count; ++i) {
        const PdfBookmark& b = bookmarks[i];
        const Page& page = pages[b.page];
        // Example: a top of 0.2 on a page 842 points high gives y = 673.60.
        const double y = page.height * (1.0 - std::clamp(b.top, 0.0, 1.0));
        QByteArray item = "/Title " + text_string(b.title) + "\n/Parent " +
                          ref(parent[i] < 0 ? root : id(parent[i])) + '\n';
        if (prev[i] >= 0) item += "/Prev " + ref(id(prev[i])) + '\n';
        if (next[i] >= 0) item += "/Next " + ref(id(next[i])) + '\n';
        if (first[i] >= 0) {
            // The negative count makes a chapter show collapsed, with its sections hidden, until
            // it is opened.
            item += "/First " + ref(id(first[i])) + "\n/Last " + ref(id(last[i])) + "\n/Count -" +
                    QByteArray::number(children[i]) + '\n';
        }
        item += "/Dest [" + ref(page.object) + " /XYZ null " + QByteArray::number(y, 'f', 2) +
                " null]\n";
        add(item);
    }
    // The new catalog keeps every entry of the old one and adds the outline. /PageMode
    // /UseOutlines makes viewers open with the bookmarks shown.
    add(catalog->mid(open + 2, close - open - 2).trimmed() + "\n/Outlines " + ref(root) +
        "\n/PageMode /UseOutlines\n");
    const int catalog_id = root + count + 1;

    const qsizetype table = out.size();
    // The new size is the old count plus the outline root, one object per bookmark, and the new
    // catalog.
    const int size = root + static_cast<int>(added.size());
    out += "xref\n0 " + QByteArray::number(size) + '\n';
    // The old entries come first, in order, so the old object numbers stay valid; the added ones
    // follow in numbering order.
    for (const QByteArray& line : x->entries) out += line + '\n';
    for (const qsizetype at : added)
        out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(size) + '\n';
    // /Root now names the new catalog; the old one stays in the file but nothing refers to it.
    if (x->info > 0) out += "/Info " + ref(x->info) + '\n';
    out +=
        "/Root " + ref(catalog_id) + "\n>>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

}  // namespace kyv
