// Printing: the program's printouts are laid out in twips (1440 to the inch)
// with a print position that moves like a line printer's, items placed at
// character columns of the font's average character width.
//
// `Printer` is that print position and page logic over a `PrintDevice`,
// which puts the pages on paper (`QtPrintDevice`, over QPrinter and QPainter)
// or nowhere. Every `Printer` records what it draws, page by page, so the
// layout can be checked without a printer.
//
// A job starts with the first text or line drawn and ends with `end_doc`; a
// new page is only started once something is drawn on it, so `end_doc`
// right after `new_page` leaves no empty sheet.
#pragma once

#include <QFont>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace kyv {

// A failure of the printer or of the print file.
struct PrintError {
    int number = 482;
    QString text = QStringLiteral("Printer error");
};

// Sizes of a font as fractions of its em.
struct FontMeasure {
    // The average character width taken the classic way: the lower-case
    // letters and the blank weighted by how often they occur in text, rounded
    // to whole font units (904/2048 em for "Arial" and its metric twin).
    double average_width = 0;
    double ascent = 0;
    double height = 0;  // ascent and descent: the distance between lines
};
FontMeasure measure_font(const QFont& font);
// The width of `text` in `font`, in ems (advances without kerning or hinting).
double text_width_em(const QFont& font, const QString& text);

// Where the pages go. Positions are twips from the top-left corner of the
// printable area; failures throw PrintError.
class PrintDevice {
  public:
    virtual ~PrintDevice() = default;
    // The paper's width and height in twips.
    virtual QSizeF paper_twips() const = 0;
    // The printable area's width and height in twips; the paper's unless
    // the printer keeps margins.
    virtual QSizeF printable_twips() const { return paper_twips(); }
    virtual void begin() = 0;
    virtual void new_page() = 0;
    // `text` with the top of its line at `y`; `ascent` is the font's ascent
    // in twips.
    virtual void text(double x, double y, double ascent, const QFont& font,
                      const QString& text) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void end() = 0;
};

// Pages that go nowhere: the paper size only (the recording shows them).
class BlankPrintDevice : public PrintDevice {
  public:
    explicit BlankPrintDevice(QPageSize::PageSizeId paper = QPageSize::A4);
    // Paper and printable area in twips.
    BlankPrintDevice(QSizeF paper, QSizeF printable);
    QSizeF paper_twips() const override { return paper_; }
    QSizeF printable_twips() const override { return printable_; }
    void begin() override {}
    void new_page() override {}
    void text(double, double, double, const QFont&, const QString&) override {}
    void line(double, double, double, double) override {}
    void end() override {}

  private:
    QSizeF paper_;
    QSizeF printable_;
};

// Pages on a QPrinter (a printer of the system or a PDF file).
class QtPrintDevice : public PrintDevice {
  public:
    // With `forget_file` the printer's output file name is cleared again once
    // the device is gone (a file asked for one job only).
    explicit QtPrintDevice(QPrinter& printer, bool forget_file = false);
    ~QtPrintDevice() override;
    QSizeF paper_twips() const override;
    QSizeF printable_twips() const override;
    void begin() override;
    void new_page() override;
    void text(double x, double y, double ascent, const QFont& font, const QString& text) override;
    void line(double x1, double y1, double x2, double y2) override;
    void end() override;

  private:
    double px(double twips) const;
    QPrinter& printer_;
    bool forget_file_;
    struct Painting;
    std::unique_ptr<Painting> painting_;
};

class Printer {
  public:
    explicit Printer(std::unique_ptr<PrintDevice> device);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Moves the origin `left` twips right and `top` twips down from the
    // top-left corner of the printable area; the print position goes to it.
    void set_origin(double left, double top);
    // Font by its design name ("Arial") and size in points.
    void set_font(const QString& name, double points);

    // The print position, in twips from the origin.
    double current_x() const { return x_; }
    double current_y() const { return y_; }
    void set_current_x(double x) { x_ = x; }
    void set_current_y(double y) { y_ = y; }
    // The paper's width and height in twips.
    double width() const { return paper_.width(); }
    double height() const { return paper_.height(); }
    // The right and lower edges of the printable area, in twips from the
    // origin: nothing drawn past them reaches the paper.
    double printable_right() const { return printable_.width() - left_; }
    double printable_bottom() const { return printable_.height() - top_; }
    // A printer that draws nowhere, on the same paper and printable area:
    // it lays a printout out to count its pages.
    std::unique_ptr<Printer> measuring_copy() const;

    // The average character width and the line height of the font, in twips.
    double char_width() const { return measure_.average_width * em_twips(); }
    double line_height() const { return measure_.height * em_twips(); }
    double text_width(const QString& text) const;
    // Where column `column` (1 at x = 0) lies.
    double column_x(int column) const { return (column - 1) * char_width(); }

    // Moves the print position to `column`; when the column lies left of the
    // print position, to that column of the next line.
    void tab(int column);
    // Prints `text` at the print position, which moves to the text's end.
    void print(const QString& text);
    // `tab(column)`, then `print(text)`.
    void print_at(int column, const QString& text);
    // Prints `text` at `column` of the current line, or at the print position
    // when that already lies past the column: the line never breaks.
    void print_in_line(int column, const QString& text);
    // Ends the line: the print position goes to the start of the next one.
    void new_line();
    // A straight line; the print position goes to its end.
    void line(double x1, double y1, double x2, double y2);
    void new_page();
    void end_doc();

    // ---- what was drawn
    struct Text {
        int page;
        double x, y;  // twips from the origin
        QString text;
    };
    struct Line {
        int page;
        double x1, y1, x2, y2;
    };
    const std::vector<Text>& texts() const { return texts_; }
    const std::vector<Line>& lines() const { return lines_; }
    // Pages drawn on, over every job of this printer.
    int pages() const { return pages_; }
    // The texts of page `page` (1 is the first), in the order drawn.
    std::vector<Text> page_texts(int page) const;
    QFont font() const { return font_; }

  private:
    double em_twips() const { return points_ * 20.0; }
    // Starts the job or the pending page before something is drawn.
    void before_drawing();

    std::unique_ptr<PrintDevice> device_;
    QSizeF paper_;
    QSizeF printable_;
    double left_ = 0, top_ = 0;
    double x_ = 0, y_ = 0;
    QFont font_;
    double points_ = 8.25;
    FontMeasure measure_;
    bool started_ = false;
    bool page_pending_ = false;
    int page_ = 0;
    int pages_ = 0;
    std::vector<Text> texts_;
    std::vector<Line> lines_;
};

// ---- the system's current printer

// The printer the print jobs use; "Setup Printer" changes it.
QPrinter& system_printer();
// Puts the system printer back as it is at the start of a run (its page,
// orientation, target), for a run that stands for a new one.
void reset_system_printer();
// The system's print dialog for the current printer; true when confirmed.
bool setup_printer();
// A device for a new print job on the current printer. When the system has no
// printer and no print file was chosen, the user is asked for a PDF file;
// nothing (no device) when the user cancels.
std::unique_ptr<PrintDevice> open_print_device();
// Replaces `open_print_device` (tests); an empty factory restores it.
void set_print_device_factory(std::function<std::unique_ptr<PrintDevice>()> factory);

}  // namespace kyv
