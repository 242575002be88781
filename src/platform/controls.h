// Small controls with the behaviour the program's windows rely on where Qt's
// own widgets differ:
//
// - `Timer`: enabling a timer that is already enabled keeps it counting
//   (a QTimer would start again); a new interval restarts an enabled timer.
// - `ListCombo`: setting the list index from code runs the click handler, as
//   a pick by the user does; a sorted list keeps its entries in order.
// - `OptionButton`: selecting it from code runs the click handler; a group of
//   option buttons can also have none selected.
// - `TabStrip` (platform/tabstrip.h): tabs in as many rows as the width
//   needs; making a tab current runs the click handler.
// - `Label`: a new caption runs the change handler.
// - `ProgressBar`: setting the value does not repaint at once every time, so
//   fast loops that report progress stay fast.
// - `StatusBar`: a status bar of numbered panels (1 is the leftmost).
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/tabstrip.h"

class QTimer;

namespace kyv {

class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr, int interval_ms = 0, bool enabled = false);

    int interval() const { return interval_; }
    void set_interval(int ms);
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Milliseconds to the next tick (-1 when stopped).
    int remaining() const;
    // Runs one tick now, as if the interval had passed (the timer keeps its
    // state; a handler that stops the timer stops it).
    void fire();

    std::function<void()> on_timer;

  private:
    void start_counting();
    QTimer* timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

class ListCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit ListCombo(QWidget* parent = nullptr, bool sorted = false);

    int list_index() const { return currentIndex(); }
    // Sets the index (-1: none) and runs the click handler.
    void set_list_index(int index);
    int list_count() const { return count(); }
    QString list_item(int index) const { return itemText(index); }
    // Adds at the end, or at its place in alphabetical order when sorted.
    void add_item(const QString& text);
    void add_items(const QStringList& texts);
    void clear_list() { clear(); }
    bool sorted() const { return sorted_; }

    std::function<void()> on_click;

  private:
    bool sorted_;
};

class OptionButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit OptionButton(const QString& caption = {}, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    // Selecting a button deselects the other option buttons of its parent and
    // runs its click handler; deselecting runs nothing.
    void set_value(bool selected);

    std::function<void()> on_click;

  protected:
    void nextCheckState() override;

  private:
    void deselect_siblings();
};

class Label : public QLabel {
    Q_OBJECT
  public:
    explicit Label(const QString& caption = {}, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    // A caption that differs from the current one runs the change handler.
    void set_caption(const QString& caption);

    std::function<void()> on_change;
};

class ProgressBar : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int value() const { return value_; }
    // 0..100. The bar repaints at once at most every 50 ms while code runs,
    // otherwise at the next paint.
    void set_value(int value);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int value_ = 0;
    qint64 last_repaint_ms_ = -1;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    // `widths_twips`: the minimum width of each panel; a width of 0 makes the
    // panel take the free space.
    explicit StatusBar(const std::vector<int>& widths_twips, QWidget* parent = nullptr);

    int panel_count() const { return static_cast<int>(panels_.size()); }
    QString panel_text(int panel) const;
    void set_panel_text(int panel, const QString& text);
    // The panel's rectangle in the status bar's coordinates.
    QRect panel_rect(int panel) const;
    QLabel* panel(int panel) const;

  private:
    std::vector<QLabel*> panels_;
};

}  // namespace kyv
