// A check that a PDF file holds together, without a PDF reader.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace kyv::test {

// The objects of a PDF file as its cross-reference table lists them: every
// entry in use must point at "n g obj". Returns the page count of the page
// tree, or -1 when the file does not hold together.
inline int pdf_page_count(const QByteArray& pdf) {
    if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF")) return -1;
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0) return -1;
    bool ok = false;
    const qsizetype xref = pdf.mid(sx + 9).trimmed().split('\n').first().trimmed().toLongLong(&ok);
    if (!ok || pdf.mid(xref, 4) != "xref") return -1;
    QList<QByteArray> rows = pdf.mid(xref).split('\n');
    const QList<QByteArray> head = rows.value(1).trimmed().split(' ');
    const int first = head.value(0).toInt();
    const int count = head.value(1).toInt();
    if (count < 2) return -1;
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> e = rows.value(2 + i).trimmed().split(' ');
        if (e.value(2) != "n") continue;
        const qsizetype at = e.value(0).toLongLong();
        const QByteArray expected =
            QByteArray::number(first + i) + ' ' + QByteArray::number(e.value(1).toInt()) + " obj";
        if (pdf.mid(at, expected.size()) != expected) return -1;
    }
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"));
    const auto m = pages.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace kyv::test
