// The about box `about`: the program's version over a picture; "Ok" lets it
// shrink away, 500 twips in height and 400 in width every 100 ms, until it
// is no more than 500 twips high.
#pragma once

#include <QDialog>

class QPushButton;

namespace kyv {

class Label;
class Timer;

class About : public QDialog {
    Q_OBJECT
  public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

    // The load handler: the about text and the place on the screen.
    void load();

    Label* label1() const { return label1_; }
    QPushButton* command1() const { return command1_; }
    Timer* timer1() const { return timer1_; }
    int height_twips() const { return height_twips_; }
    int width_twips() const { return width_twips_; }

  private:
    void set_size_twips(int width, int height);
    void timer1_tick();

    Label* label1_ = nullptr;
    QPushButton* command1_ = nullptr;
    Timer* timer1_ = nullptr;
    int width_twips_ = 5400;
    int height_twips_ = 3600;
};

}  // namespace kyv
