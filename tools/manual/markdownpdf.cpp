#include "manual/markdownpdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <vector>

#include "manual/pdfoutline.h"

namespace kyv {

namespace {

// The pages have 2 cm margins on every side; image sizes are given in pixels
// of a 96 dpi screen and grow with the printer's resolution.
constexpr double kMarginCm = 2.0;
constexpr double kScreenDpi = 96.0;

// The room for an image: the text width, and a little under half the text
// height, so that a picture never takes a page of its own and the text
// around it flows on.
QSizeF image_room_px(const QPageSize& paper) {
    const QSizeF inch = paper.size(QPageSize::Inch);
    const double margins = 2 * kMarginCm / 2.54;
    return {(inch.width() - margins) * kScreenDpi - 2,
            (inch.height() - margins) * kScreenDpi * 0.45};
}

struct ImageAt {
    int position;
    int length;
    QTextImageFormat format;
};

// Loads every image of `doc` from `folder` into the document and scales
// those larger than `room` down to fit it. The name of the first image that
// cannot be read, or empty text.
QString load_images(QTextDocument& doc, const QDir& folder, const QSizeF& room) {
    std::vector<ImageAt> images;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                images.push_back({fragment.position(), fragment.length(),
                                  fragment.charFormat().toImageFormat()});
        }
    }
    for (ImageAt& at : images) {
        const QString name = at.format.name();
        const QString path =
            QUrl(name).isLocalFile() ? QUrl(name).toLocalFile() : folder.filePath(name);
        QImage image(path);
        if (image.isNull()) return path;
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const double scale =
            std::min({1.0, room.width() / image.width(), room.height() / image.height()});
        const double width = image.width() * scale;
        const double height = image.height() * scale;
        at.format.setWidth(width);
        at.format.setHeight(height);
        QTextCursor cursor(&doc);
        cursor.setPosition(at.position);
        cursor.setPosition(at.position + at.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(at.format);
    }
    return {};
}

// Gives the document the look of a printed manual: every chapter (a heading
// of the first level) after the first starts a new page, code blocks stand
// indented on grey, and tables span the text width with thin ruled cells.
void set_print_look(QTextDocument& doc) {
    bool first_chapter = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage)) {  // code
            QTextBlockFormat format = block.blockFormat();
            format.setBackground(QColor(0xee, 0xee, 0xee));
            format.setLeftMargin(format.leftMargin() + 12);
            QTextCursor(block).setBlockFormat(format);
            continue;
        }
        if (block.blockFormat().headingLevel() != 1) continue;
        if (first_chapter) {
            first_chapter = false;
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
    }
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(Qt::gray);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        table->setFormat(format);
    }
}

// A chapter (a heading of the first level after the document's title) or a
// section (a heading of the second level within a chapter).
struct Heading {
    QTextBlock block;
    int level;  // 0 a chapter, 1 a section
};

std::vector<Heading> chapters_and_sections(const QTextDocument& doc) {
    std::vector<Heading> out;
    bool title = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1) {
            if (title) {
                title = false;
                continue;
            }
            out.push_back({block, 0});
        } else if (level == 2 && !out.empty()) {
            out.push_back({block, 1});
        }
    }
    return out;
}

// True when the list item `item` names the chapter `title` ("Getting
// started" for "1. Getting started").
bool names_chapter(const QString& item, const QString& title) {
    const QString name = item.trimmed();
    return !name.isEmpty() && (title == name || title.endsWith(u' ' + name));
}

// The list that names every chapter, in order: the contents.
QTextList* contents_list(const QTextDocument& doc, const QStringList& chapters) {
    if (chapters.isEmpty()) return nullptr;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (!list || list->itemNumber(block) != 0 || list->count() != chapters.size()) continue;
        bool all = true;
        for (int i = 0; i < list->count() && all; ++i)
            all = names_chapter(list->item(i).text(), chapters[i]);
        if (all) return list;
    }
    return nullptr;
}

// Puts a table of the chapters in the place of the contents list: each
// chapter's heading, and its page number on the right.
QTextTable* contents_table(QTextDocument& doc, QTextList* list, const QStringList& chapters) {
    const QTextBlock first = list->item(0);
    const QTextBlock last = list->item(list->count() - 1);
    QTextCursor cursor(&doc);
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    list->remove(cursor.block());
    cursor.setBlockFormat(QTextBlockFormat());
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                      QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* table = cursor.insertTable(static_cast<int>(chapters.size()), 2, format);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int i = 0; i < chapters.size(); ++i) {
        table->cellAt(i, 0).firstCursorPosition().insertText(chapters[i]);
        table->cellAt(i, 1).firstCursorPosition().setBlockFormat(right);
    }
    return table;
}

void set_page_numbers(QTextTable* table, const std::vector<int>& pages) {
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        const QTextTableCell cell = table->cellAt(i, 1);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cursor.insertText(QString::number(pages[i] + 1));
    }
}

// Where `block` stands in the laid-out document: its page (from 0), and its
// top as a fraction of the page's height.
std::pair<int, double> place_of(const QTextDocument& doc, const QTextBlock& block) {
    const double height = doc.pageSize().height();
    const double top = doc.documentLayout()->blockBoundingRect(block).top();
    const int page = static_cast<int>(top / height);
    return {page, top / height - page};
}

// Lays `doc` out on the pages of `writer` with the margins above.
void lay_out_pages(QTextDocument& doc, QPdfWriter& writer) {
    // With the writer as its paint device the layout counts lengths in
    // screen pixels and scales them to the writer's resolution.
    doc.documentLayout()->setPaintDevice(&writer);
    const double margin_px = kMarginCm / 2.54 * kScreenDpi;
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setMargin(margin_px);
    doc.rootFrame()->setFrameFormat(frame);
    doc.setPageSize(QSizeF(writer.width(), writer.height()));
}

// Fills in the page numbers of the contents: a copy of the document is laid
// out, until the numbers hold (a number's width could move a page break).
// The document itself is laid out only when it is complete.
void number_contents(const QTextDocument& doc, QTextTable* table, QPdfWriter& writer) {
    std::vector<int> pages;
    for (int round = 0; round < 4; ++round) {
        const std::unique_ptr<QTextDocument> probe(doc.clone());
        lay_out_pages(*probe, writer);
        std::vector<int> now;
        for (const Heading& h : chapters_and_sections(*probe))
            if (h.level == 0) now.push_back(place_of(*probe, h.block).first);
        if (now == pages) return;
        pages = now;
        set_page_numbers(table, pages);
    }
}

// Prints the laid-out `doc`, each page with its number at the foot.
// Screenshots stay sharp: images go into the file without lossy compression.
void print_pages(QTextDocument& doc, QPdfWriter& writer) {
    const double margin = kMarginCm / 2.54 * writer.resolution();
    const QSizeF page = doc.pageSize();

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QFont number_font(doc.defaultFont(), &writer);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        const QRectF area(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = area;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(number_font);
        const QRectF foot(0, page.height() - margin, page.width(), margin / 2);
        painter.drawText(foot, Qt::AlignCenter, QString::number(i + 1));
    }
}

}  // namespace

MarkdownPdfResult write_markdown_pdf(const QString& markdown_path, const QString& pdf_path,
                                     const QString& title) {
    MarkdownPdfResult result;
    QFile source(markdown_path);
    if (!source.open(QIODevice::ReadOnly)) {
        result.error =
            QStringLiteral("Cannot read %1: %2").arg(markdown_path, source.errorString());
        return result;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    const QPageSize paper(QPageSize::A4);
    QTextDocument doc;
    QFont font = doc.defaultFont();
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    set_print_look(doc);
    const QString missing =
        load_images(doc, QFileInfo(markdown_path).absoluteDir(), image_room_px(paper));
    if (!missing.isEmpty()) {
        result.error = QStringLiteral("Cannot read the image %1").arg(missing);
        return result;
    }

    QBuffer printed;
    printed.open(QIODevice::WriteOnly);
    std::vector<PdfBookmark> bookmarks;
    {
        QPdfWriter writer(&printed);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("KYV250"));
        writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
        QStringList chapters;
        for (const Heading& h : chapters_and_sections(doc))
            if (h.level == 0) chapters << h.block.text();
        if (QTextList* list = contents_list(doc, chapters))
            number_contents(doc, contents_table(doc, list, chapters), writer);
        lay_out_pages(doc, writer);
        for (const Heading& h : chapters_and_sections(doc)) {
            const auto [page, top] = place_of(doc, h.block);
            bookmarks.push_back({h.block.text(), h.level, page, top});
        }
        print_pages(doc, writer);
    }
    const QByteArray pdf = add_pdf_outline(printed.data(), bookmarks);
    if (pdf.isEmpty()) {
        result.error = QStringLiteral("Cannot add the bookmarks to %1").arg(pdf_path);
        return result;
    }

    QDir().mkpath(QFileInfo(pdf_path).absolutePath());
    QSaveFile out(pdf_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(pdf_path, out.errorString());
        return result;
    }
    if (!out.commit()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(pdf_path, out.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace kyv
