/*
 * Exercises Printer, which lays out text by character columns and lines in twips on a print
 * device, records each text and line it emits per page, starts a device job only at the first real
 * output and reports device failure by throwing PrintError. Tests swap in a blank A4 device, a
 * logging device that counts job calls, and a Qt device that writes a PDF. open_print_device falls
 * back to asking for a PDF file name, and setup_printer shows the system print dialog.
 */
#include "platform/print.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/fonts.h"
#include "support/pdf_check.h"
#include "support/print_devices.h"
#include "support/scripted_ui.h"

namespace kyv {
namespace {

TEST(PrintFont, ArialColumnsUseTheClassicAverageWidth) {
    const FontMeasure m = measure_font(design_font(QStringLiteral("Arial"), 8.25));
    // Metrics come back as fractions of the em; the width of "10" is twice one digit's advance.
    EXPECT_DOUBLE_EQ(m.average_width, 904.0 / 2048.0);
    EXPECT_NEAR(m.height, 2288.0 / 2048.0, 1e-9);
    EXPECT_NEAR(m.ascent, 1854.0 / 2048.0, 1e-9);
    EXPECT_NEAR(text_width_em(design_font(QStringLiteral("Arial"), 8.25), QStringLiteral("10")),
                2 * 1139.0 / 2048.0, 1e-9);
}

TEST(Printer, ColumnsLinesAndThePrintPosition) {
    Printer p(std::make_unique<BlankPrintDevice>(QPageSize::A4));
    EXPECT_NEAR(p.width(), 11906, 1);
    EXPECT_NEAR(p.height(), 16838, 1);
    // At 165 twips per em a column is about 72.8 twips wide and a line about 184.3 twips high.
    const double cw = 904.0 / 2048.0 * 165;  // Arial 8.25 is 165 twips to the em
    const double lh = 2288.0 / 2048.0 * 165;
    EXPECT_NEAR(p.char_width(), cw, 1e-9);
    EXPECT_NEAR(p.line_height(), lh, 1e-9);

    p.set_origin(1000, 500);
    // Column n starts n-1 character widths from the origin, so column 5 lands at 4 widths and the
    // print position moves to the end of the text.
    p.print_at(5, QStringLiteral("abc"));
    EXPECT_NEAR(p.current_x(), 4 * cw + p.text_width(QStringLiteral("abc")), 1e-9);
    // A column left of the print position goes to the next line ...
    p.print_at(2, QStringLiteral("x"));
    // ... unless the item is to stay on its line.
    p.print_in_line(1, QStringLiteral("y"));
    p.new_line();
    p.line(0, 100, 5000, 100);
    // Drawing a line moves the print position to the line's end point.
    EXPECT_EQ(p.current_x(), 5000);
    p.print_at(1, QStringLiteral("below"));

    const auto& t = p.texts();
    ASSERT_EQ(t.size(), 4u);
    // Coordinates are relative to the origin; "x" wrapped to y = lh, "y" stayed on that line right
    // after "x", and "below" wrapped from the line end at y = 100 to 100 + lh.
    EXPECT_NEAR(t[0].x, 4 * cw, 1e-9);
    EXPECT_EQ(t[0].y, 0);
    EXPECT_NEAR(t[1].x, cw, 1e-9);
    EXPECT_NEAR(t[1].y, lh, 1e-9);
    EXPECT_NEAR(t[2].x, cw + p.text_width(QStringLiteral("x")), 1e-9);
    EXPECT_NEAR(t[2].y, lh, 1e-9);
    EXPECT_EQ(t[3].x, 0);
    EXPECT_NEAR(t[3].y, 100 + lh, 1e-9);
    ASSERT_EQ(p.lines().size(), 1u);
    EXPECT_EQ(p.lines()[0].x2, 5000);
}

TEST(Printer, PagesStartWithTheirFirstOutputAndTheEndAddsNoEmptySheet) {
    auto log = std::make_shared<test::PrintLog>();
    {
        Printer p(std::make_unique<test::LoggingPrintDevice>(log));
        p.set_origin(1000, 500);
        // No job exists until something is printed.
        EXPECT_EQ(log->begins, 0);  // no output yet, no job
        p.print_at(1, QStringLiteral("one"));
        p.new_page();
        EXPECT_EQ(p.current_y(), 0);
        p.print_at(1, QStringLiteral("two"));
        p.new_page();
        // The trailing new_page adds no sheet: two pages need only one page break, and end_doc
        // closes the single job.
        p.end_doc();
        EXPECT_EQ(p.pages(), 2);
        EXPECT_EQ(p.page_texts(2).size(), 1u);
        EXPECT_EQ(p.page_texts(2)[0].text, QStringLiteral("two"));
    }
    EXPECT_EQ(log->begins, 1);
    EXPECT_EQ(log->new_pages, 1);
    EXPECT_EQ(log->ends, 1);
    EXPECT_EQ(log->texts, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST(Printer, AFailingDeviceThrowsAtTheFirstOutput) {
    auto log = std::make_shared<test::PrintLog>();
    log->fail = true;
    Printer p(std::make_unique<test::LoggingPrintDevice>(log));
    p.set_origin(800, 500);
    // Moving the position starts no job, so the failure appears only at print_at, and the failed
    // text is not recorded.
    p.new_line();  // moves only
    try {
        p.print_at(1, QStringLiteral("x"));
        ADD_FAILURE() << "no failure";
    } catch (const PrintError& e) {
        EXPECT_EQ(e.number, 482);
        EXPECT_EQ(e.text, QStringLiteral("Printer error"));
    }
    EXPECT_TRUE(p.texts().empty());
}

TEST(Printer, WritesAPdfThatOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    {
        Printer p(std::make_unique<QtPrintDevice>(printer));
        EXPECT_NEAR(p.width(), 12240, 1);
        EXPECT_NEAR(p.height(), 15840, 1);
        p.set_origin(1000, 500);
        p.print_at(1, QStringLiteral("Page one"));
        p.line(0, 400, p.width() - 2000, 400);
        p.new_page();
        p.print_at(118, QStringLiteral("Step"));
        p.new_page();
        p.end_doc();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_EQ(test::pdf_page_count(pdf), 2);
    // The check sees a file whose objects moved.
    EXPECT_EQ(test::pdf_page_count(QByteArray(pdf).insert(pdf.indexOf(" obj") - 4, ' ')), -1);
}

TEST(Printer, WithoutAPrinterTheJobGoesToAPdfFileTheUserNames) {
    test::ScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter& sp = system_printer();
    sp.setOutputFormat(QPrinter::PdfFormat);
    // PDF output with no file name set is the no-printer case, which open_print_device resolves by
    // asking the user for a file.
    sp.setOutputFileName({});

    ui.expect_file(std::nullopt);  // cancelled: no job
    // A cancelled file prompt gives no device and no job.
    EXPECT_EQ(open_print_device(), nullptr);

    ui.expect_file(dir.filePath(QStringLiteral("banks")));
    {
        Printer p(open_print_device());
        p.print_at(1, QStringLiteral("x"));
        p.end_doc();
    }
    const auto& req = ui.prompts.back().file;
    EXPECT_EQ(req.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(req.filter, QStringLiteral("PDF Files|*.pdf"));
    // The chosen name "banks" gets the .pdf extension added.
    QFile f(dir.filePath(QStringLiteral("banks.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::pdf_page_count(f.readAll()), 1);
    // The file was for that job only: the next one asks again.
    EXPECT_TRUE(sp.outputFileName().isEmpty());
}

TEST(Printer, SetupIsTheSystemPrintDialog) {
    test::ScriptedUi ui;
    // The first dialog is cancelled and returns false; the second is accepted and applies Letter
    // to the system printer.
    ui.expect_print_dialog(false).expect_print_dialog(
        true, [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); });
    EXPECT_FALSE(setup_printer());
    EXPECT_TRUE(setup_printer());
    EXPECT_EQ(system_printer().pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(ui.prompts.size(), 2u);
    EXPECT_EQ(ui.prompts[0].kind, test::Prompt::Kind::Print);
}

}  // namespace
}  // namespace kyv
