// The mini status window `states2`: while the control panel is minimised it
// repeats the four display rows and the busy lamp in a small borderless
// window that stays on top. A click on its "X" or a double-click on a row
// brings the panel back.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "panel/panelsettings.h"

namespace kyv {
class Label;
}

namespace kyv::panel {

class States2 : public QWidget {
    Q_OBJECT
  public:
    // `settings` holds the window's place; `swatches` gives the colours.
    States2(PanelSettings& settings, const Appearance& swatches, QWidget* parent = nullptr);

    // The four rows (Label1, Label4, Label5, Label8).
    void set_rows(const QString& r1, const QString& r2, const QString& r3, const QString& r4);
    QString row(int n) const;
    // Shape1: shown while the squelch is open.
    void set_busy(bool on);
    bool busy() const { return busy_; }

    // The click on "X" or a double-click on a row.
    std::function<void()> on_restore;

    // Takes the colours of the swatches again (done when it is activated).
    void take_colours();
    // Keeps the window's place in the settings (its unload does).
    void save_place();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    PanelSettings& settings_;
    const Appearance& swatches_;
    std::array<Label*, 4> rows_{};
    Label* close_ = nullptr;
    bool busy_ = false;
};

}  // namespace kyv::panel
