// The priority channels window "Priority Channels:" (objectName "prio"): the
// priority channel of each of the ten banks, read from the scanner, sent to
// it, and written into `priority_channel` by Close.
//
// Controls keep their design names as object names: the boxes "Text1_0" ..
// "Text1_9" and the buttons "Command3" (Read), "Command2" (Send) and
// "Command1" (Close).
#pragma once

#include <QPushButton>
#include <array>

#include "keypad/keypaddialog.h"
#include "keypad/prioritychannels.h"

namespace kyv {

class PriorityChannels : public KeypadDialog {
    Q_OBJECT
  public:
    explicit PriorityChannels(QWidget* parent = nullptr);
    ~PriorityChannels() override;

    void read_clicked();   // Command3
    void send_clicked();   // Command2
    void close_clicked();  // Command1
    // Brings all ten boxes into range and form; runs when a box gets the focus.
    void check_priority_boxes();

    std::array<TextBox*, 10> Text1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    PriorityBoxes boxes() const;
    void show_boxes(const PriorityBoxes& boxes);
};

}  // namespace kyv
