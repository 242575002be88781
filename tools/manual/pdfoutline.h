// Bookmarks for a PDF file that Qt's PDF writer made: the writer has no way
// to add an outline, so one is added to its finished bytes. The file's
// objects stay where they are; the outline's objects and a catalog that
// names it follow them, with one cross-reference table for the whole file.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace kyv {

struct PdfBookmark {
    QString title;
    // 0 for an entry of the outline's top level; an entry of level n + 1
    // belongs under the nearest entry of level n before it.
    int level = 0;
    int page = 0;      // the page it leads to, from 0
    double top = 0.0;  // where on that page, as a fraction of its height from the top
};

// `pdf` with the outline `bookmarks` (entries below the top level are shown
// closed) and the viewer asked to show the outline when the file opens.
// Empty when the file is not as the writer lays it out (one cross-reference
// table, a catalog with a page tree), when a page is out of range or when a
// level skips one.
QByteArray add_pdf_outline(const QByteArray& pdf, const std::vector<PdfBookmark>& bookmarks);

}  // namespace kyv
