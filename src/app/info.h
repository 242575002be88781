// The splash window `info`: its load handler loads the settings; it then
// grows by 45 twips every 25 ms until it is at least 1300 twips high and
// unloads itself a second later (half a second after a double-click on its
// picture).
#pragma once

#include <QDialog>
#include <array>

namespace kyv {

class Label;
class Timer;

class Info : public QDialog {
    Q_OBJECT
  public:
    explicit Info(QWidget* parent = nullptr);
    ~Info() override;

    // The load handler: the settings (which may end the program: false), the
    // first height and the place on the screen.
    bool load();

    int height_twips() const { return height_twips_; }
    Timer* timer1() const { return timer1_; }
    Timer* timer2() const { return timer2_; }
    QWidget* picture2() const { return picture2_; }

    // The splash picture's double-click.
    void picture2_dbl_click();

  private:
    void set_height_twips(int twips);
    void timer1_tick();
    void timer2_tick();

    QWidget* picture2_ = nullptr;
    std::array<Label*, 3> label1_{};
    Timer* timer1_ = nullptr;
    Timer* timer2_ = nullptr;
    int height_twips_ = 2715;
};

}  // namespace kyv
