// The priority channels window "Priority Channels:" (objectName "prio"): the
// priority channel of each of the ten banks, read from the scanner, sent to
// it, and written into `priority_channel` by Close. Escape and the close box
// do what Close does. A channel typed outside its bank stays in its box as
// typed, marked with the bank's channels, and is named in the status line
// (no box: the keys typed after it go where the user aims them) when the
// user goes on to another box; Send, Close, Escape and the close box refuse
// it with one message naming every such box, and it is neither sent nor
// stored. The values that came from the table or the scanner are brought
// into range as they are.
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
    // The boxes whose typed values are outside their banks, named in one
    // message, the focus in the first. False when there is none.
    bool refuse_typed_channel();

    std::array<TextBox*, 10> Text1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    // Names a typed channel outside its bank as the user goes on.
    StatusLine* status_line = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box stores the boxes as Close does.
    void closeEvent(QCloseEvent* e) override;

  private:
    void build();
    // Marks box `b` with `refusal` (none: unmarked).
    void mark_box(int b, const QString& refusal);
    PriorityBoxes boxes() const;
    void show_boxes(const PriorityBoxes& boxes);
};

}  // namespace kyv
