// A tab strip whose tabs all stay reachable at every width: the tabs stand
// in one row while it holds them; when it does not, they wrap into more rows
// (two at most, as the windows lay out; one when the strip is no taller than
// a row and no height is set aside for the rows), each row sharing the width
// evenly, and a caption too long for its tab is shortened with "…" (down to
// its first characters). There are no scroll buttons and no tab is ever out
// of sight.
//
// Making a tab current, by a click, the arrow keys, assistive technology
// (widgets/accessible.h) or from code, runs the click handler; choosing the
// current tab again does nothing.
//
// Below the tab rows lies the strip's body, a framed panel. The window's
// pages go into it (`add_page`): the strip keeps every page filling the body
// whatever the tab rows become (a font, a width), so no page starts below or
// runs past what the strip shows. Which page shows is the window's matter.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QFrame;

namespace kyv {

class TabStrip : public QWidget {
    Q_OBJECT
  public:
    explicit TabStrip(QWidget* parent = nullptr);

    int add_tab(const QString& caption);
    int tab_count() const { return static_cast<int>(tabs_.size()); }
    QString tab_caption(int index) const;
    void set_tab_caption(int index, const QString& caption);
    int tab() const { return current_; }
    // Makes the tab current; the click handler runs when the tab changed.
    void set_tab(int index);

    // The most rows the tabs may take (2 unless set).
    void set_max_rows(int rows);
    // A fixed number of tabs in each row (0, the default: as many as fit).
    void set_tabs_per_row(int tabs);
    // The height the tab rows may take together, in pixels (0: what they
    // need). Rows are made lower to keep within it, so that a window that
    // puts its content at a fixed distance below the top covers no tab.
    void set_tabs_area_height(int px);

    // Height of the tab rows in pixels.
    int tabs_height() const;
    // The rows the tabs take at the present width.
    int tab_rows() const;
    // Where tab `index` stands, in the strip's coordinates, and the caption
    // it shows (the caption, or its shortened form).
    QRect tab_rect(int index) const;
    QString shown_caption(int index) const;
    // The tab under `pos` (-1: none).
    int tab_at(const QPoint& pos) const;

    // Puts `page` into the strip's body (it becomes the body's child) and
    // keeps it filling the body.
    void add_page(QWidget* page);
    // The body's inner area, where the pages lie, in the strip's coordinates.
    QRect page_rect() const;
    // The body itself, the pages' parent.
    QWidget* body() const;

    // The width of one row of whole captions (or of the widest page); the
    // height of the rows the tabs take at that width, with the pages'.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // In a layout the strip is as high as its rows at the width it gets,
    // with the pages below them.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    std::function<void()> on_click;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct Tab {
        QString caption;
        QString shown;
        QRect rect;
    };
    // The layout follows the width even while the strip is not shown yet
    // (a hidden widget gets its resize event only when shown).
    void relayout();
    void ensure_layout() const;
    void lay_out() const;
    int natural_width(const QString& caption) const;
    // The rows the tabs take at `width` with no height set aside for them.
    int rows_at(int width) const;
    // The pages' least size together, and the body frame around them.
    QSize pages_minimum() const;
    int body_frame() const;
    QString shorten(const QString& caption, int width) const;

    mutable std::vector<Tab> tabs_;
    int current_ = -1;
    mutable int rows_ = 1;
    mutable int each_ = 1;  // tabs in each row
    int max_rows_ = 2;
    int per_row_ = 0;
    std::vector<QPointer<QWidget>> pages_;
    int area_height_ = 0;
    mutable int row_height_ = 0;
    mutable QSize laid_out_for_{-1, -1};
    QFrame* body_;
};

}  // namespace kyv
