#include "manual/markdownpdf.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/pdf_check.h"
#include "support/pdf_text.h"

namespace kyv {
namespace {

class MarkdownPdf : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }
    void write(const QString& name, const QByteArray& content) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write_image(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path(name)));
    }
    QTemporaryDir dir_;
};

// Where the images lie across their pages, as fractions of the page width:
// Qt's writer scales its device units to points with the page's first "cm"
// and places each image with a "cm" of its own before drawing it.
struct ImageSpan {
    double left, right;  // fractions of the page width
    double height;       // fraction of the page height
};
std::vector<ImageSpan> image_spans(const QByteArray& pdf) {
    std::vector<ImageSpan> spans;
    const auto objs = test::pdf_detail::objects(pdf);
    static const QRegularExpression media(
        QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    static const QRegularExpression base(
        QStringLiteral("^[^\\n]*\\n([\\d.]+) 0 0 -[\\d.]+ 0 [\\d.]+ cm"));
    static const QRegularExpression place(QStringLiteral(
        "([\\d.]+) 0 0 ([\\d.]+) ([\\d.]+) [\\d.]+ cm\\s*(\\d+) 0 0 -(\\d+) 0 \\d+ cm "
        "/Im\\d+\\s+Do"));
    double page_width = 0, page_height = 0;
    for (const auto& o : objs) {
        const auto m = media.match(QString::fromLatin1(o.dict));
        if (m.hasMatch()) {
            page_width = m.captured(1).toDouble();
            page_height = m.captured(2).toDouble();
        }
    }
    for (const auto& o : objs) {
        const QString content = QString::fromLatin1(o.stream);
        const auto b = base.match(content);
        if (!b.hasMatch() || page_width <= 0) continue;
        const double to_points = b.captured(1).toDouble();
        for (auto it = place.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            const double left = m.captured(3).toDouble() * to_points;
            const double width = m.captured(1).toDouble() * m.captured(4).toDouble() * to_points;
            const double height = m.captured(2).toDouble() * m.captured(5).toDouble() * to_points;
            spans.push_back({left / page_width, (left + width) / page_width, height / page_height});
        }
    }
    return spans;
}

TEST_F(MarkdownPdf, EveryParagraphTableAndImageReachesThePages) {
    QByteArray md =
        "# Manual\n\nIntro with **bold** text.\n\n| Key | Meaning |\n|---|---|\n"
        "| F5 | Read Data |\n\n![small](small.png)\n\n![wide](shots/wide.png)\n\n"
        "![tall](tall.png)\n\n";
    for (int i = 1; i <= 150; ++i)
        md += QStringLiteral("Paragraph %1 ends here.\n\n").arg(i, 3, 10, QChar(u'0')).toUtf8();
    write(QStringLiteral("manual.md"), md);
    write_image(QStringLiteral("small.png"), 200, 50);
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("shots")));
    write_image(QStringLiteral("shots/wide.png"), 3000, 100);
    write_image(QStringLiteral("tall.png"), 100, 3000);

    const MarkdownPdfResult r =
        write_markdown_pdf(path(QStringLiteral("manual.md")),
                           path(QStringLiteral("out/manual.pdf")), QStringLiteral("Test"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray pdf = read(QStringLiteral("out/manual.pdf"));
    EXPECT_GE(test::pdf_page_count(pdf), 3);

    // Nothing is lost at the page breaks, and the order holds.
    const QString text = test::comparable(test::pdf_text(pdf));
    qsizetype at = text.indexOf(QStringLiteral("Manual"));
    EXPECT_GE(at, 0);
    for (const char* word : {"Introwithboldtext.", "KeyMeaning", "F5ReadData"}) {
        at = text.indexOf(QLatin1String(word), at);
        EXPECT_GE(at, 0) << word;
    }
    for (int i = 1; i <= 150; ++i) {
        const QString p = QStringLiteral("Paragraph%1endshere.").arg(i, 3, 10, QChar(u'0'));
        at = text.indexOf(p, at);
        ASSERT_GE(at, 0) << p.toStdString();
    }

    // The images are on the page (2 cm margins on an A4 page of 21 by
    // 29.7 cm): the small one as it is, the wide one shrunk into the text
    // width, the tall one to a little under half the text height.
    const auto spans = image_spans(pdf);
    ASSERT_EQ(spans.size(), 3u);
    for (const ImageSpan& s : spans) {
        EXPECT_NEAR(s.left, 2.0 / 21.0, 0.01);
        EXPECT_LE(s.right, 19.0 / 21.0 + 0.005);
        EXPECT_LE(s.height, 0.45 * 25.7 / 29.7 + 0.005);
    }
    EXPECT_NEAR(spans[0].height, 50 / 96.0 * 2.54 / 29.7, 0.002);
    EXPECT_NEAR(spans[1].right, 19.0 / 21.0, 0.01);
    EXPECT_NEAR(spans[2].height, 0.45 * 25.7 / 29.7, 0.005);
}

TEST_F(MarkdownPdf, AFailureNamesTheFileAndKeepsTheOldPdf) {
    write(QStringLiteral("ok.md"), "# Fine\n");
    write(QStringLiteral("picture.md"), "Text\n\n![gone](missing.png)\n");
    write(QStringLiteral("blocker"), "a file where a folder should be");
    write(QStringLiteral("old.pdf"), "the manual of the last build");
    const struct {
        const char* source;
        const char* target;
        const char* named;  // in the error
    } cases[] = {
        {"absent.md", "old.pdf", "absent.md"},
        {"picture.md", "old.pdf", "missing.png"},
        {"ok.md", "blocker/manual.pdf", "blocker/manual.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const MarkdownPdfResult r = write_markdown_pdf(
            path(QLatin1String(c.source)), path(QLatin1String(c.target)), QStringLiteral("Test"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.named))) << r.error.toStdString();
        EXPECT_EQ(read(QStringLiteral("old.pdf")), "the manual of the last build");
    }
    // A good run replaces it.
    ASSERT_TRUE(write_markdown_pdf(path(QStringLiteral("ok.md")), path(QStringLiteral("old.pdf")),
                                   QStringLiteral("Test"))
                    .ok);
    EXPECT_EQ(test::pdf_page_count(read(QStringLiteral("old.pdf"))), 1);
}

// Chapters and their sections become the bookmarks, each leading to the page
// its heading is on; the list that names the chapters becomes the contents
// with those pages' numbers. A list that names other things stays as it is.
TEST_F(MarkdownPdf, ContentsAndBookmarksLeadToTheChapters) {
    QByteArray md =
        "# Guide\n\nIntro.\n\n**Contents**\n\n1. Alpha\n2. Beta\n3. Gamma\n\n"
        "Other list:\n\n1. Alpha\n2. Delta\n\n# 1. Alpha\n\n## 1.1 First part\n\n";
    for (int i = 1; i <= 120; ++i) md += "Alpha paragraph " + QByteArray::number(i) + ".\n\n";
    md += "## 1.2 Second part\n\nMore.\n\n# 2. Beta\n\nText.\n\n# 3. Gamma\n\n## 3.1 Only part\n\n";
    write(QStringLiteral("guide.md"), md);
    const MarkdownPdfResult r = write_markdown_pdf(
        path(QStringLiteral("guide.md")), path(QStringLiteral("guide.pdf")), QStringLiteral("T"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray pdf = read(QStringLiteral("guide.pdf"));
    ASSERT_GT(test::pdf_page_count(pdf), 4);
    const QStringList pages = test::pdf_page_texts(pdf);

    const QList<test::PdfOutlineEntry> outline = test::pdf_outline(pdf);
    QStringList titles;
    for (const auto& e : outline) titles << QString(e.level, u'>') + e.title;
    EXPECT_EQ(titles, QStringList({"1. Alpha", ">1.1 First part", ">1.2 Second part", "2. Beta",
                                   "3. Gamma", ">3.1 Only part"}));
    for (const auto& e : outline) {
        SCOPED_TRACE(e.title.toStdString());
        ASSERT_GE(e.page, 1);
        EXPECT_TRUE(test::comparable(pages[e.page]).contains(test::comparable(e.title)));
    }
    EXPECT_GT(outline[2].page, outline[1].page);  // the section after the long one

    // The contents on the first page: each chapter with the number printed
    // at the foot of its page; the other list keeps its own items.
    const QString first = test::comparable(pages[0]);
    for (const auto& e : outline) {
        if (e.level != 0) continue;
        EXPECT_TRUE(first.contains(test::comparable(e.title) + QString::number(e.page + 1)))
            << e.title.toStdString();
    }
    EXPECT_TRUE(first.contains(QStringLiteral("Otherlist:1.Alpha2.Delta"))) << first.toStdString();
}

// A document without chapters has an empty outline and no contents.
TEST_F(MarkdownPdf, WithoutChaptersTheOutlineIsEmpty) {
    write(QStringLiteral("note.md"), "# Note\n\n1. Alpha\n2. Beta\n");
    ASSERT_TRUE(write_markdown_pdf(path(QStringLiteral("note.md")),
                                   path(QStringLiteral("note.pdf")), QStringLiteral("T"))
                    .ok);
    const QByteArray pdf = read(QStringLiteral("note.pdf"));
    EXPECT_EQ(test::pdf_page_count(pdf), 1);
    EXPECT_TRUE(test::pdf_outline(pdf).isEmpty());
    EXPECT_TRUE(pdf.contains("/Type /Outlines"));
    EXPECT_TRUE(
        test::comparable(test::pdf_text(pdf)).contains(QStringLiteral("Note1.Alpha2.Beta")));
}

}  // namespace
}  // namespace kyv
