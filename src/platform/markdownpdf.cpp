#include "platform/markdownpdf.h"

#include <QAbstractTextDocumentLayout>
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
#include <QUrl>
#include <vector>

namespace kyv {

namespace {

// The pages have 2 cm margins on every side; image sizes are given in pixels
// of a 96 dpi screen and grow with the printer's resolution.
constexpr double kMarginCm = 2.0;
constexpr double kScreenDpi = 96.0;

double text_width_px(const QPageSize& paper) {
    const double width_inch = paper.size(QPageSize::Inch).width();
    return (width_inch - 2 * kMarginCm / 2.54) * kScreenDpi;
}

struct ImageAt {
    int position;
    int length;
    QTextImageFormat format;
};

// Loads every image of `doc` from `folder` into the document and scales
// those wider than `max_width` down to it. The name of the first image that
// cannot be read, or empty text.
QString load_images(QTextDocument& doc, const QDir& folder, double max_width) {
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
        double width = image.width();
        double height = image.height();
        if (width > max_width) {
            height = height * max_width / width;
            width = max_width;
        }
        at.format.setWidth(width);
        at.format.setHeight(height);
        QTextCursor cursor(&doc);
        cursor.setPosition(at.position);
        cursor.setPosition(at.position + at.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(at.format);
    }
    return {};
}

// Lays `doc` out on the pages of `writer` with the margins above and prints
// it, each page with its number at the foot. Screenshots stay sharp: images
// go into the file without lossy compression.
void print_pages(QTextDocument& doc, QPdfWriter& writer) {
    // With the writer as its paint device the layout counts lengths in
    // screen pixels and scales them to the writer's resolution.
    doc.documentLayout()->setPaintDevice(&writer);
    const double margin_px = kMarginCm / 2.54 * kScreenDpi;
    const double margin = margin_px * writer.resolution() / kScreenDpi;
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setMargin(margin_px);
    doc.rootFrame()->setFrameFormat(frame);
    const QSizeF page(writer.width(), writer.height());
    doc.setPageSize(page);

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
    const QString missing =
        load_images(doc, QFileInfo(markdown_path).absoluteDir(), text_width_px(paper) - 2);
    if (!missing.isEmpty()) {
        result.error = QStringLiteral("Cannot read the image %1").arg(missing);
        return result;
    }

    QDir().mkpath(QFileInfo(pdf_path).absolutePath());
    QSaveFile out(pdf_path);
    if (!out.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(pdf_path, out.errorString());
        return result;
    }
    {
        QPdfWriter writer(&out);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("KYV250"));
        writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
        print_pages(doc, writer);
    }
    if (!out.commit()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(pdf_path, out.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace kyv
