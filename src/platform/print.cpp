/*
 * Lays out printouts in twips with a moving print position and sends them to a PrintDevice,
 * recording every text and line with its page number. Font sizes are measured once per font at a
 * fixed, unhinted 2048-pixel size, so the layout does not depend on the printer's resolution. A
 * Printer starts its job lazily: the first text or line calls begin on the device, and new_page
 * only marks a page as pending until something is drawn on it. The system printer is a lazily made
 * QPrinter. open_print_device wraps it in a QtPrintDevice, asking for a PDF file when it has no
 * target, unless a test factory is set.
 */
#include "platform/print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// Font sizes are measured at one pixel per font unit of a 2048-unit em,
// without hinting, so they do not depend on any device.
constexpr double kMeasureEm = 2048;

// At 2048 pixels per em, one pixel of advance is one font unit of a 2048-unit em, so dividing an
// advance by kMeasureEm gives ems.
QFont measuring_font(const QFont& font) {
    QFont f(font);
    f.setPixelSize(static_cast<int>(kMeasureEm));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// How often each lower-case letter a..z and the blank occur in 1000
// characters of text: the weights of the classic average character width.
constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                    56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
constexpr int kBlankWeight = 166;

}  // namespace

// The sum weighs each advance by its count in 1000 characters, so sum/1000 is one average
// character in measuring pixels. It is then converted to the font's own units and rounded. For
// example, 900 pixels with 1000 units per em gives 439.45, rounded to 439, so average_width is
// 0.439 em.
FontMeasure measure_font(const QFont& font) {
    const QFont f = measuring_font(font);
    const QFontMetricsF m(f);
    double sum = kBlankWeight * m.horizontalAdvance(u' ');
    for (int i = 0; i < 26; ++i) sum += kLetterWeights[i] * m.horizontalAdvance(QChar(u'a' + i));
    double units = QRawFont::fromFont(f).unitsPerEm();
    // A font whose raw data gives no units per em is rounded to 1/2048 em instead of dividing by
    // zero.
    if (units <= 0) units = kMeasureEm;
    // The weighted width in whole font units of the font's own em.
    const double average_units = std::round(sum / 1000.0 / kMeasureEm * units);
    FontMeasure r;
    r.average_width = average_units / units;
    r.ascent = m.ascent() / kMeasureEm;
    // No leading is added, so consecutive lines touch.
    r.height = (m.ascent() + m.descent()) / kMeasureEm;
    return r;
}

double text_width_em(const QFont& font, const QString& text) {
    const QFontMetricsF m(measuring_font(font));
    return m.horizontalAdvance(text) / kMeasureEm;
}

// ============================================================== devices

BlankPrintDevice::BlankPrintDevice(QPageSize::PageSizeId paper)
    : paper_(QPageSize(paper).size(QPageSize::Millimeter) * (1440.0 / 25.4)), printable_(paper_) {}

// Used by measuring_copy to carry over a real device's sizes.
BlankPrintDevice::BlankPrintDevice(QSizeF paper, QSizeF printable)
    : paper_(paper), printable_(printable) {}

// painting_ is non-null only while a job runs; text, line and new_page throw without it.
struct QtPrintDevice::Painting {
    QPainter painter;
};

QtPrintDevice::QtPrintDevice(QPrinter& printer, bool forget_file)
    : printer_(printer), forget_file_(forget_file) {}

// Clearing the file name makes has_target false again for a PDF-format printer, so the next job
// asks for a file anew.
QtPrintDevice::~QtPrintDevice() {
    if (painting_ && painting_->painter.isActive()) painting_->painter.end();
    if (forget_file_) printer_.setOutputFileName({});
}

QSizeF QtPrintDevice::paper_twips() const {
    // For example, A4's 210 mm is 210 * 1440 / 25.4, about 11905.5 twips wide.
    return printer_.pageLayout().fullRect(QPageLayout::Millimeter).size() * (1440.0 / 25.4);
}

QSizeF QtPrintDevice::printable_twips() const {
    // The painter's origin is the corner of this rectangle.
    return printer_.pageLayout().paintRect(QPageLayout::Millimeter).size() * (1440.0 / 25.4);
}

// At 1200 dpi, 1440 twips (one inch) become 1200 device pixels.
double QtPrintDevice::px(double twips) const {
    return twips * printer_.resolution() / 1440.0;
}

void QtPrintDevice::begin() {
    painting_ = std::make_unique<Painting>();
    // On failure the painter is dropped so later calls throw instead of painting on an inactive
    // painter.
    if (!painting_->painter.begin(&printer_)) {
        painting_.reset();
        throw PrintError{};
    }
}

void QtPrintDevice::new_page() {
    if (!painting_ || !printer_.newPage()) throw PrintError{};
}

void QtPrintDevice::text(double x, double y, double ascent, const QFont& font,
                         const QString& text) {
    if (!painting_) throw PrintError{};
    QPainter& p = painting_->painter;
    QFont f(font);
    f.setKerning(false);
    p.setFont(f);
    p.setPen(Qt::black);
    // y is the top of the line and drawText takes the baseline, so the ascent is added.
    p.drawText(QPointF(px(x), px(y + ascent)), text);
}

void QtPrintDevice::line(double x1, double y1, double x2, double y2) {
    if (!painting_) throw PrintError{};
    QPainter& p = painting_->painter;
    // The pen is 15 twips wide, 1/96 inch.
    p.setPen(QPen(Qt::black, px(15)));
    p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

void QtPrintDevice::end() {
    if (!painting_) return;
    // The painting is dropped even when end fails, so a second end returns quietly.
    const bool ok = painting_->painter.end();
    painting_.reset();
    if (!ok) throw PrintError{};
}

// ============================================================== Printer

Printer::Printer(std::unique_ptr<PrintDevice> device) : device_(std::move(device)) {
    // Sizes are read once; later changes to the printer's layout do not reach this Printer.
    paper_ = device_->paper_twips();
    printable_ = device_->printable_twips();
    set_font(QStringLiteral("Arial"), 8.25);
}

std::unique_ptr<Printer> Printer::measuring_copy() const {
    // Only font and origin are carried over; the copy starts at position 0,0 with no pages and
    // nothing recorded.
    auto copy = std::make_unique<Printer>(std::make_unique<BlankPrintDevice>(paper_, printable_));
    copy->font_ = font_;
    copy->points_ = points_;
    copy->measure_ = measure_;
    copy->left_ = left_;
    copy->top_ = top_;
    return copy;
}

// A destructor cannot throw, so an unfinished job is ended and its error dropped.
Printer::~Printer() {
    if (!started_) return;
    try {
        device_->end();
    } catch (const PrintError&) {
        // Nothing is left to report to.
    }
}

void Printer::set_origin(double left, double top) {
    left_ = left;
    top_ = top;
    x_ = 0;
    y_ = 0;
}

void Printer::set_font(const QString& name, double points) {
    font_ = design_font(name, points);
    points_ = points;
    measure_ = measure_font(font_);
}

double Printer::text_width(const QString& text) const {
    return text_width_em(font_, text) * em_twips();
}

void Printer::before_drawing() {
    if (!started_) {
        device_->begin();
        started_ = true;
        page_ = 1;
        // pages_ is never reset, so it counts pages across every job, while page_ restarts at 1.
        ++pages_;
        page_pending_ = false;
        return;
    }
    if (page_pending_) {
        device_->new_page();
        page_pending_ = false;
        ++page_;
        ++pages_;
    }
}

void Printer::tab(int column) {
    const double x = column_x(column);
    // A small tolerance: positions are sums of fractional widths.
    if (x < x_ - 1e-6) new_line();
    x_ = x;
}

void Printer::print(const QString& text) {
    if (text.isEmpty()) return;
    before_drawing();
    device_->text(left_ + x_, top_ + y_, measure_.ascent * em_twips(), font_, text);
    // Recorded at the position before it advances, relative to the origin.
    texts_.push_back(Text{page_, x_, y_, text});
    x_ += text_width(text);
}

void Printer::print_at(int column, const QString& text) {
    tab(column);
    print(text);
}

void Printer::print_in_line(int column, const QString& text) {
    // Never moves left, so text already past the column is followed directly.
    x_ = std::max(x_, column_x(column));
    print(text);
}

void Printer::new_line() {
    x_ = 0;
    y_ += line_height();
}

void Printer::line(double x1, double y1, double x2, double y2) {
    before_drawing();
    device_->line(left_ + x1, top_ + y1, left_ + x2, top_ + y2);
    lines_.push_back(Line{page_, x1, y1, x2, y2});
    x_ = x2;
    y_ = y2;
}

// Traced: new_page then print begins the job on page 1, marks a page pending, then emits it, so
// the text lands on page 2.
void Printer::new_page() {
    if (!started_) {
        // A new page before anything was drawn still gives the job its
        // first, empty sheet.
        before_drawing();
    }
    page_pending_ = true;
    x_ = 0;
    y_ = 0;
}

void Printer::end_doc() {
    x_ = 0;
    y_ = 0;
    // A later drawing starts a new job with page_ back at 1.
    if (!started_) return;
    started_ = false;
    page_pending_ = false;
    device_->end();
}

std::vector<Printer::Text> Printer::page_texts(int page) const {
    std::vector<Text> out;
    for (const Text& t : texts_) {
        if (t.page == page) out.push_back(t);
    }
    return out;
}

// ============================================================== system printer

namespace {

// Empty until a test sets it; set_print_device_factory with an empty function restores the real
// path.
std::function<std::unique_ptr<PrintDevice>()>& device_factory() {
    static std::function<std::unique_ptr<PrintDevice>()> f;
    return f;
}

// True when the printer has somewhere to print to: a printer of the system
// or a chosen file.
bool has_target(const QPrinter& p) {
    if (!p.outputFileName().isEmpty()) return true;
    return p.outputFormat() == QPrinter::NativeFormat && !p.printerName().isEmpty();
}

}  // namespace

namespace {

std::unique_ptr<QPrinter>& printer_holder() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

}  // namespace

QPrinter& system_printer() {
    std::unique_ptr<QPrinter>& p = printer_holder();
    // Created on first use; after reset_system_printer the next call makes a fresh default
    // printer.
    if (!p) p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *p;
}

void reset_system_printer() {
    printer_holder().reset();
}

bool setup_printer() {
    return ui().print_dialog(system_printer());
}

std::unique_ptr<PrintDevice> open_print_device() {
    // A factory bypasses the printer and the file dialog entirely.
    if (device_factory()) return device_factory()();
    QPrinter& p = system_printer();
    // ask_file doubles as forget_file, so the chosen PDF is used for this job only.
    const bool ask_file = !has_target(p);
    if (ask_file) {
        // No printer installed: the job goes to a PDF file.
        FileDialogRequest req;
        req.kind = FileDialogRequest::Kind::Save;
        req.title = QStringLiteral("Print To File");
        req.filter = QStringLiteral("PDF Files|*.pdf");
        req.flags = dlgflag::kOverwritePrompt | dlgflag::kHideReadOnly;
        req.adjust_name = [](const QString& name) {
            return name_with_extension(name, QStringLiteral(".pdf"));
        };
        const FileDialogResult r = ui().file_dialog(req);
        // On cancel the printer is left unchanged and the caller gets no device.
        if (r.cancelled || r.file_name.isEmpty()) return nullptr;
        // The printer would write over it whatever its permissions (for
        // root): a file the user made read-only is left as it is.
        if (is_read_only_file(r.file_name)) {
            msgbox(QStringLiteral("The file could not be saved:\r\n") + r.file_name +
                       QStringLiteral("\r\n") + QString::fromLatin1(kReadOnlyReason),
                   Buttons::Ok, Icon::Critical);
            return nullptr;
        }
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(r.file_name);
    }
    return std::make_unique<QtPrintDevice>(p, ask_file);
}

void set_print_device_factory(std::function<std::unique_ptr<PrintDevice>()> factory) {
    device_factory() = std::move(factory);
}

}  // namespace kyv
