// The drawn parts of the control panel's face: the character display, the
// keys with their lamps, the signal meter and the knob. They paint what the
// engine holds and report mouse actions; they keep no state of the scanner.
//
// The keys, the knob and the bank and list labels also work from the
// keyboard (they take the focus by Tab): Space or Enter presses a key as a
// left click does, the context-menu key (Shift+F10) as the right button
// does; the arrow keys turn the knob as a held button does and Space presses
// it as a double-click does; Space toggles a bank or list label. Assistive
// technology sees all of them through panel/panelaccessible.h.
#pragma once

#include <QFont>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "panel/lcd.h"

namespace kyv::panel {

// The four rows of character cells.
class LcdDisplay : public QWidget {
    Q_OBJECT
  public:
    explicit LcdDisplay(QWidget* parent = nullptr);
    // The cells as last drawn.
    const DisplayCells& cells() const { return cells_; }

    // The display font the user chose (the cells are placed again from its
    // widths). It is drawn smaller where its line would not fit between one
    // row and the next (some faces are tall for their size):
    // `drawn_font()`.
    void set_display_font(const QFont& font);
    const QFont& display_font() const { return font_; }
    const QFont& drawn_font() const { return drawn_; }
    void set_background(QRgb colour);
    // Draws `cells` (captions and colours). Only the cells that differ from
    // the last drawing are painted again, and a row is placed again only
    // when a caption of another width moves the cells after it.
    void show_cells(const DisplayCells& cells);

    // Left edge of a cell in twips, as last placed.
    double cell_left(int row, int index) const { return lefts_[row][index]; }
    // Top of each row in twips.
    static double row_top(int row);
    // The pixels a cell covers, as last placed.
    QRect cell_rect(int row, int index) const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    // `font_`, made smaller until its line fits the room of a row.
    QFont fitted(const QFont& font) const;
    void place();
    double measure(const QString& caption) const;
    DisplayCells cells_;
    QFont font_;
    QFont drawn_;
    QRgb background_ = 0xff000000;
    std::array<std::array<double, kRow1Cells>, kRows + 1> lefts_{};
    std::array<std::array<double, kRow1Cells>, kRows + 1> widths_{};
    int cell_height_ = 0;  // pixels
};

// A key of the keypad: a box with a caption, lit or unlit. Upper keys show a
// lamp; the caption turns white while a digit or lower key is held down.
class PanelKey : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Upper, Digit, Lower };
    PanelKey(Kind kind, int index, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    int index() const { return index_; }
    void set_caption(const QString& caption);
    QString caption() const { return caption_; }
    void set_lit(bool lit);
    bool lit() const { return lit_; }
    bool pressed() const { return pressed_; }

    // Mouse actions: a left click (press and release on the key), a button
    // going down (right: true for the right button), a button coming up.
    std::function<void()> on_click;
    std::function<void(bool right)> on_down;
    std::function<void()> on_up;

    // A whole click of the left or the right button, as the pointer makes
    // it: the button goes down, comes up, and a left click follows (the
    // keyboard and assistive technology press keys this way).
    void click(bool right = false);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void button_down(bool right);
    void button_up(bool left_click);
    Kind kind_;
    int index_;
    QString caption_;
    bool lit_ = false;
    bool pressed_ = false;
    // Space went down on the key and has not come up.
    bool space_held_ = false;
};

// The eight bars of the signal meter and, under them, the "Busy" label in
// the meter's font (the meter shows while the squelch is open).
class SignalMeter : public QWidget {
    Q_OBJECT
  public:
    explicit SignalMeter(QWidget* parent = nullptr);
    void set_level(int bars);
    int bars() const { return bars_; }
    void set_colours(QRgb text, QRgb background);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QLabel* busy_ = nullptr;
    int bars_ = 0;
    QRgb text_ = 0xff00ffff;
    QRgb background_ = 0xff000000;
};

// The tuning knob with its pointer.
class Knob : public QWidget {
    Q_OBJECT
  public:
    explicit Knob(QWidget* parent = nullptr);
    void set_angle(int angle);
    int angle() const { return angle_; }

    // A button held on the knob turns it (right: clockwise) until it comes
    // up; a double-click presses it.
    std::function<void(bool right)> on_down;
    std::function<void()> on_up;
    std::function<void()> on_double_click;
    // One step of the knob at once (clockwise: true), as a button held for
    // one step turns it.
    std::function<void(bool clockwise)> on_step;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // An arrow key turns the knob one step at once and on, as a held
    // button does, until it comes up.
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    // The arrow key held (0: none).
    int held_key_ = 0;

    int angle_ = 0;
};

// A small label of the bank and list rows: its colour is its state, a
// double-click toggles it.
class ToggleLabel : public QLabel {
    Q_OBJECT
  public:
    ToggleLabel(const QString& text, QWidget* parent);
    void set_colour(QRgb c);
    QRgb colour() const { return colour_; }
    std::function<void()> on_dbl_click;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    QRgb colour_ = 0;
};

}  // namespace kyv::panel
