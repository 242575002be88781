// The priority channels window "Priority Channels:" (objectName "prio"): the
// priority channel of each of the ten banks, read from the scanner, sent to
// it, and written into `priority_channel` by Close. Escape and the close box
// do what Close does. A channel typed outside its bank is refused with a
// message naming the bank's channels, and neither sent nor stored; the
// values that came from the table or the scanner are brought into range as
// they are.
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
    // Brings the ten boxes into range and form (a typed value outside its
    // bank stays as typed, for the user to mend); runs when a box gets the
    // focus.
    void check_priority_boxes();
    // The first box whose typed value is outside its bank: its message
    // shown, the focus in it. False when there is none.
    bool refuse_typed_channel();

    std::array<TextBox*, 10> Text1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box stores the boxes as Close does.
    void closeEvent(QCloseEvent* e) override;

  private:
    void build();
    PriorityBoxes boxes() const;
    void show_boxes(const PriorityBoxes& boxes);
};

}  // namespace kyv
