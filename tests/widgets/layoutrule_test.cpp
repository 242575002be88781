/*
 * Tests the layout check and its fixes. layout_faults looks over a window's controls and returns
 * one line for each control that lies out of sight, covers a neighbour, tab row or frame caption,
 * or is too narrow or too low for its text. fit_designed_size, fit_text_height, fit_text_width and
 * fit_grid_widths enlarge controls until those lines go away. Fault lines name a control by the
 * path of object names from the window, or class names where no object name is set, followed by
 * its geometry in brackets. The tests of the fixes first see the check fail, then apply the fix
 * and see the check pass, and for grids they also see that a second fix changes nothing.
 */
#include "widgets/layoutrule.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/twips.h"
#include "support/qt_printers.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

// Gives the label its name as both text and object name, so a fault line names it by that name, as
// in "window/a". The rectangle is in the parent's coordinates, and the parent owns the label.
QLabel* label(QWidget* parent, const char* name, QRect r) {
    auto* l = new QLabel(QString::fromLatin1(name), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    return l;
}

// A grid of three narrow data columns (300 twips) and five rows.
FlexGrid* narrow_grid(QWidget& w) {
    // Column 0 holds the row labels and row 0 holds the column captions, as the cases use them.
    // Widths passed to set_col_width are in twips, not in the pixels that setGeometry takes.
    auto* g = new FlexGrid(&w);
    g->setObjectName(QStringLiteral("grid1"));
    g->setGeometry(10, 10, 280, 150);
    g->set_rows(5);
    g->set_cols(4);
    for (int c = 0; c < 4; ++c) g->set_col_width(c, 300);
    return g;
}

// Small windows, each with one way of laying out controls, and what the
// check says of them (the part every fault line holds; none: no fault).
TEST(LayoutFaults, NamesEveryControlOutOfSightCutOrCovered) {
    // Each entry of faults is a substring, and the fault line at the same index must contain it.
    // The count must match exactly and so must the order; an empty list means the check must find
    // nothing.
    const struct Case {
        const char* what;
        std::function<void(QWidget&)> build;
        QStringList faults;
    } cases[] = {
        {"side by side",
         [](QWidget& w) {
             label(&w, "a", {10, 10, 100, 25});
             label(&w, "b", {110, 10, 100, 25});
         },
         {}},
        {"past the window's edge",
         [](QWidget& w) {
             // The label spans x 250 to 349, past the 300-pixel width the loop gives every window.
             label(&w, "a", {250, 10, 100, 25});
         },
         {"window/a (250,10 100x25) lies outside the visible area of its parent (0,0 300x200)"}},
        {"hidden past the edge",
         [](QWidget& w) {
             // A hidden control is not checked, even where it lies.
             label(&w, "a", {250, 10, 100, 25})->hide();
         },
         {}},
        {"past the frame it lies in",
         [](QWidget& w) {
             auto* g = new QGroupBox(QStringLiteral("Frame:"), &w);
             g->setObjectName(QStringLiteral("frame"));
             g->setGeometry(10, 10, 150, 100);
             // The frame is 150 wide, and the label reaches x 159 inside it, so it is measured
             // against its own parent, not against the window.
             label(g, "a", {60, 40, 100, 25});
         },
         {"window/frame/a (60,40 100x25) lies outside"}},
        {"on a page moved down, its top row cut off",
         [](QWidget& w) {
             auto* page = new QWidget(&w);
             page->setObjectName(QStringLiteral("page"));
             page->setGeometry(0, 60, 300, 140);
             // The page sits 60 pixels down in the window, which does not save a child placed 20
             // pixels above the page's own top.
             label(page, "key", {10, -20, 80, 25});
         },
         {"window/page/key (10,-20 80x25) lies outside"}},
        {"over a neighbour",
         [](QWidget& w) {
             label(&w, "a", {10, 10, 100, 25});
             // Rectangle a spans x 10 to 109 and b starts at 100, a 10-pixel overlap; the line
             // names the later control, b, as covering a.
             label(&w, "b", {100, 10, 100, 25});
         },
         {"window/b (100,10 100x25) covers a (10,10 100x25)"}},
        {"edges meeting by two pixels",
         [](QWidget& w) {
             label(&w, "a", {10, 10, 100, 25});
             // Rectangle a ends at x 109, so b at 108 overlaps by two pixels and passes; in the
             // next case 107 overlaps by three and is reported.
             label(&w, "b", {108, 10, 100, 25});
         },
         {}},
        {"edges overlapping by three pixels",
         [](QWidget& w) {
             label(&w, "a", {10, 10, 100, 25});
             label(&w, "b", {107, 10, 100, 25});
         },
         {"window/b (107,10 100x25) covers a"}},
        {"lower than its text",
         [](QWidget& w) {
             // Four pixels is less than one line of the label's font.
             label(&w, "a", {10, 10, 100, 4});
         },
         {"window/a (10,10 100x4) is lower than its text"}},
        {"over its frame's caption",
         [](QWidget& w) {
             auto* g = new QGroupBox(QStringLiteral("A long frame caption:"), &w);
             g->setObjectName(QStringLiteral("frame"));
             g->setGeometry(10, 10, 250, 100);
             // A child at y 0 of a group box sits on the caption row; the long caption makes sure
             // the caption also runs past x 10.
             label(g, "a", {10, 0, 100, 25});
         },
         {"window/frame/a (10,0 100x25) covers its frame's caption"}},
        {"a page over the body of its tab strip",
         [](QWidget& w) {
             auto* strip = new TabStrip(&w);
             strip->add_tab(QStringLiteral("One"));
             strip->setGeometry(0, 0, 300, 200);
             auto* page = new QWidget(&w);
             // A page placed exactly on page_rect() is not counted as covering the strip; the next
             // case moves a page up into the tab row.
             page->setGeometry(strip->page_rect());
             label(page, "a", {10, 10, 100, 25});
         },
         {}},
        {"a page over the tabs of its tab strip",
         [](QWidget& w) {
             auto* strip = new TabStrip(&w);
             strip->setObjectName(QStringLiteral("strip"));
             strip->add_tab(QStringLiteral("One"));
             strip->setGeometry(0, 0, 300, 200);
             auto* page = new QWidget(&w);
             page->setObjectName(QStringLiteral("page"));
             page->setGeometry(0, 5, 300, 195);
         },
         {"window/page (0,5 300x195) covers strip"}},
        {"pages of a tab strip, one shown",
         [](QWidget& w) {
             auto* strip = new TabStrip(&w);
             strip->setGeometry(0, 0, 300, 200);
             for (const char* caption : {"One", "Two"}) {
                 strip->add_tab(QString::fromLatin1(caption));
                 auto* page = new QWidget;
                 strip->add_page(page);
                 label(page, "a", {10, 10, 100, 25});
                 label(page, "b", {10, 300, 100, 25});  // out of sight
                 // Only page "One" stays visible, so the second page's b, also out of sight, is
                 // not reported; the expected line shows the page's path through the strip.
                 page->setVisible(caption[0] == 'O');
             }
         },
         {"window/kyv::TabStrip/QFrame/QWidget/b (10,300 100x25) lies outside"}},
        {"captions over a backdrop running past the window",
         [](QWidget& w) {
             auto* picture = new QWidget(&w);
             picture->setObjectName(QStringLiteral("picture"));
             picture->setGeometry(0, 0, 300, 260);
             // The marked backdrop runs 60 pixels past the window's foot without a fault, and
             // label b over it is not reported as covering it.
             mark_backdrop(*picture);
             label(picture, "a", {10, 10, 100, 25});
             label(&w, "b", {150, 10, 100, 25});
         },
         {}},
        {"a caption on a backdrop, past the window",
         [](QWidget& w) {
             auto* picture = new QWidget(&w);
             picture->setObjectName(QStringLiteral("picture"));
             picture->setGeometry(0, 0, 300, 260);
             mark_backdrop(*picture);
             // A caption on the backdrop is still measured against the window's visible 300x200,
             // not the backdrop's 260-pixel height.
             label(picture, "a", {10, 220, 100, 25});
         },
         {"window/picture/a (10,220 100x25) lies outside the visible area of its parent "
          "(0,0 300x200)"}},
        {"a button narrower than its caption",
         [](QWidget& w) {
             auto* b = new QPushButton(QStringLiteral("Press To Import"), &w);
             b->setObjectName(QStringLiteral("b"));
             b->setGeometry(10, 10, 40, 25);
         },
         {"window/b (10,10 40x25) is narrower than its text"}},
        {"a button just wide enough for its caption, its access key not counted",
         [](QWidget& w) {
             auto* b = new QPushButton(QStringLiteral("&Import From Clipboard"), &w);
             b->setGeometry(10, 10, 40, 25);
             // The width that text_width gives ends strictly wider than the caption drawn without
             // its "&"; the assertion runs inside build.
             b->resize(text_width(*b), 25);
             const QString plain = QStringLiteral("Import From Clipboard");
             EXPECT_LT(b->fontMetrics().horizontalAdvance(plain), b->width());
         },
         {}},
        {"a check box narrower than its box and caption",
         [](QWidget& w) {
             auto* c = new QCheckBox(QStringLiteral("Use custom settings:"), &w);
             c->setObjectName(QStringLiteral("c"));
             // The check box's text width takes in its box as well as its caption, so 60 pixels
             // fails.
             c->setGeometry(10, 10, 60, 25);
         },
         {"window/c (10,10 60x25) is narrower than its text"}},
        {"an option button as wide as its caption",
         [](QWidget& w) {
             auto* o = new QRadioButton(QStringLiteral("All Banks"), &w);
             // A width of sizeHint().width() is enough for the check.
             o->setGeometry(10, 10, o->sizeHint().width(), 25);
         },
         {}},
        {"a label narrower than its text",
         [](QWidget& w) {
             auto* l = label(&w, "a", {10, 10, 100, 25});
             l->setText(QStringLiteral("A caption that runs on past its edge"));
         },
         {"window/a (10,10 100x25) is narrower than its text"}},
        {"a label that may cut its text",
         [](QWidget& w) {
             auto* l = label(&w, "a", {10, 10, 100, 25});
             l->setText(QStringLiteral("/a/folder/that/runs/on/past/its/edge"));
             // mark_may_cut_text exempts this label from the width check.
             mark_may_cut_text(*l);
         },
         {}},
        {"a label wrapping its text over more lines than it is high",
         [](QWidget& w) {
             auto* l = label(&w, "a", {10, 10, 100, 25});
             l->setText(
                 QStringLiteral("1: Use your browser to locate a website that shows "
                                "frequencies."));
             // With word wrap on, the height needed for the wrapped lines at the label's width is
             // checked, not the width.
             l->setWordWrap(true);
         },
         {"window/a (10,10 100x25) is lower than its wrapped text"}},
        {"a label high enough for its wrapped lines",
         [](QWidget& w) {
             auto* l = label(&w, "a", {10, 10, 100, 25});
             l->setText(
                 QStringLiteral("1: Use your browser to locate a website that shows "
                                "frequencies."));
             l->setWordWrap(true);
             // Resizing to heightForWidth at the same width clears the fault.
             l->resize(100, l->heightForWidth(100));
         },
         {}},
        {"text boxes narrower than their designed lengths",
         [](QWidget& w) {
             auto* typed = new TextBox(&w);
             typed->setObjectName(QStringLiteral("typed"));
             // A typing limit or a maxLength of 9 sets the length the box must fit; a QLineEdit
             // left at its default maxLength is not held to any length.
             typed->set_typing_limit(9);
             typed->setGeometry(10, 10, 40, 25);
             auto* limited = new QLineEdit(&w);
             limited->setObjectName(QStringLiteral("limited"));
             limited->setMaxLength(9);
             limited->setGeometry(10, 40, 40, 25);
             auto* free = new QLineEdit(&w);  // no designed length
             free->setGeometry(10, 70, 40, 25);
         },
         {"window/typed (10,10 40x25) is narrower than its text",
          "window/limited (10,40 40x25) is narrower than its text"}},
        {"a grid's caption, row labels and cells cut",
         [](QWidget& w) {
             FlexGrid* g = narrow_grid(w);
             g->set_text_matrix(0, 1, QStringLiteral("Beep Al."));
             g->set_text_matrix(3, 0, QStringLiteral("10-10"));
             g->set_text_matrix(4, 0, QStringLiteral("10-100"));
             g->set_text_matrix(2, 2, QStringLiteral("0146.5200"));
         },
         {"window/grid1 column caption 1 \"Beep Al.\" needs",
          "window/grid1 row label \"10-10\" needs",
          "window/grid1 column 2 cell \"0146.5200\" needs"}},
        {"... blanks away from the alignment may go; a hidden column is left out",
         [](QWidget& w) {
             FlexGrid* g = narrow_grid(w);
             // Blanks on the side away from the column's alignment may be cut: trailing blanks in
             // a left-aligned column, leading blanks in a right-aligned one.
             g->set_text_matrix(1, 1, QStringLiteral("7") + QString(40, u' '));
             g->set_col_alignment(2, Qt::AlignRight | Qt::AlignVCenter);
             g->set_text_matrix(1, 2, QString(40, u' ') + QStringLiteral("7"));
             // A column of width 0 is hidden, so its caption "Record" is not checked.
             g->set_col_width(3, 0);
             g->set_text_matrix(0, 3, QStringLiteral("Record"));
         },
         {}},
        {"a window higher than the smallest screen with its frame",
         [](QWidget& w) { w.resize(300, 790); },
         {"window (0,0 300x790) does not fit a screen of 1280x800 with its frame"}},
    };
    // Each case gets a new 300x200 window named "window", which all the expected geometries
    // assume.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        window.resize(300, 200);
        c.build(window);
        const QStringList faults = layout_faults(window);
        // When the count differs, every fault line found is printed, so the case can be read
        // without a debugger.
        ASSERT_EQ(faults.size(), c.faults.size()) << faults.join(u'\n').toStdString();
        for (qsizetype i = 0; i < faults.size(); ++i)
            EXPECT_TRUE(faults[i].contains(c.faults[i])) << faults[i].toStdString();
    }
}

// A designed size is kept while the contents fit, and grows as far as they
// need when they do not; the frame's part of the design is left out.
TEST(LayoutRule, ADesignedSizeGrowsOnlyForItsContents) {
    const QSize frame(120, 465);
    // The 6000x3000 twip design takes in the 120x465 twip frame, so the frame is subtracted before
    // converting the rest to pixels for the client area.
    const QSize designed(twips_to_px(6000 - 120), twips_to_px(3000 - 465));
    const struct {
        QSize content;  // the least size of the one control, in pixels
        bool fixed;
    } cases[] = {{{50, 20}, true}, {{900, 20}, true}, {{50, 400}, true}, {{50, 20}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.width() << "x" << c.content.height());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* content = new QWidget;
        content->setMinimumSize(c.content);
        layout->addWidget(content);
        // For content 900x20 the window widens to the layout's minimum width, content plus
        // margins, and keeps the designed height; for content 50x20 it keeps the designed size.
        fit_designed_size(window, 6000, 3000, frame, c.fixed);
        const QSize need = layout->totalMinimumSize();
        EXPECT_EQ(window.size(), designed.expandedTo(need));
        // Only a fixed design pins the minimum and maximum sizes together; otherwise the window
        // stays resizable.
        EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixed);
    }
}

TEST(LayoutRule, AControlIsAtLeastOneLineOfItsFontHigh) {
    QWidget window;
    QLabel* low = label(&window, "low", {10, 30, 100, 4});
    QLabel* high = label(&window, "high", {10, 60, 100, 80});
    QFont large = low->font();
    large.setPointSize(20);
    low->setFont(large);
    // The 4-pixel label with a 20 pt font grows to exactly one line of that font, keeping x, y and
    // width; the 80-pixel label is already high enough and stays as it is.
    fit_text_height(*low);
    fit_text_height(*high);
    EXPECT_EQ(low->geometry(), QRect(10, 30, 100, low->fontMetrics().height()));
    EXPECT_EQ(high->geometry(), QRect(10, 60, 100, 80));
}

// A control made wide enough for its caption or designed length: a fixed
// width stays fixed, a layout cannot make it narrower, one placed by hand
// keeps its left edge; one wide enough is left as it is.
TEST(LayoutRule, AControlIsAtLeastAsWideAsItsText) {
    QWidget window;
    window.resize(600, 200);
    auto* button = new QPushButton(QStringLiteral("Press To Import"), &window);
    button->setGeometry(10, 10, 40, 25);
    auto* fixed = new TextBox(&window);
    fixed->set_typing_limit(9);
    fixed->setGeometry(10, 40, 30, 25);
    // With setFixedWidth, fit_text_width must move both the minimum and the maximum width, or the
    // widget could not grow.
    fixed->setFixedWidth(30);
    auto* wide = new TextBox(&window);
    wide->set_typing_limit(2);
    wide->setGeometry(10, 70, 300, 25);
    auto* row = new QWidget(&window);
    auto* layout = new QHBoxLayout(row);
    auto* laid = new TextBox(row);
    laid->set_typing_limit(17);
    layout->addWidget(laid);
    // The TextBox in a layout gets a minimum width rather than a new geometry, because the row's
    // layout would override a resize.
    row->move(10, 110);

    for (QWidget* w : std::initializer_list<QWidget*>{button, fixed, wide, laid})
        fit_text_width(*w);
    // The button keeps its left edge, top and height and only widens to text_width.
    EXPECT_EQ(button->geometry(), QRect(10, 10, text_width(*button), 25));
    EXPECT_EQ(fixed->width(), text_width(*fixed));
    EXPECT_EQ(fixed->minimumWidth(), fixed->maximumWidth());
    // A typing limit of 2 needs far less than 300 pixels, so the geometry is left as it is.
    EXPECT_EQ(wide->geometry(), QRect(10, 70, 300, 25));
    EXPECT_EQ(laid->minimumWidth(), text_width(*laid));
    // adjustSize lets the row's layout apply the new minimum width before the width is checked.
    row->adjustSize();
    EXPECT_GE(laid->width(), text_width(*laid));
    // Only "narrower" lines matter here; other faults in this window are left out.
    EXPECT_TRUE(layout_faults(window).filter(QStringLiteral("narrower")).isEmpty())
        << layout_faults(window).join(u'\n').toStdString();
}

// Columns widened to their texts at a large font: the captions, the row
// labels and the cells show whole; a column wide enough keeps its width and
// a hidden one stays hidden.
TEST(LayoutRule, AGridColumnIsAtLeastAsWideAsItsTexts) {
    QWidget window;
    window.resize(600, 300);
    QFont large = window.font();
    large.setPointSize(12);
    // A 12 pt font makes the texts need more width than the 300-twip columns give.
    window.setFont(large);
    FlexGrid* g = narrow_grid(window);
    g->set_col_width(2, 3000);
    g->set_col_width(3, 0);
    g->set_text_matrix(0, 1, QStringLiteral("Beep Al."));
    g->set_text_matrix(0, 3, QStringLiteral("Record"));
    for (int r = 1; r < 5; ++r) g->set_text_matrix(r, 0, QStringLiteral("10-%1").arg(r * 25));
    g->set_text_matrix(2, 1, QStringLiteral("0146.5200"));
    g->set_text_matrix(3, 2, QStringLiteral("Fire"));
    // Seeing a cut text first proves that fit_grid_widths, not the setup, clears the faults.
    ASSERT_FALSE(layout_faults(window).filter(QStringLiteral("needs")).isEmpty());
    fit_grid_widths(*g);
    EXPECT_TRUE(layout_faults(window).filter(QStringLiteral("needs")).isEmpty())
        << layout_faults(window).join(u'\n').toStdString();
    EXPECT_GT(g->col_width(0), 300);
    EXPECT_GT(g->col_width(1), 300);
    // Column 2 is already 3000 twips wide, so it keeps that width, and hidden column 3 stays at 0.
    EXPECT_EQ(g->col_width(2), 3000);
    EXPECT_EQ(g->col_width(3), 0);
    // Once wide enough, again changes nothing.
    const int widened = g->col_width(1);
    // The grid is already wide enough, so a second fit must leave the widths as they are.
    fit_grid_widths(*g);
    EXPECT_EQ(g->col_width(1), widened);
}

}  // namespace
}  // namespace kyv
