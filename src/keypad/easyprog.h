// The Easy program window "Easy Program:" (objectName "easyprog"): sets the
// ticked channel options in the scanner for every channel of a range (all
// banks, one bank, or Start..End).
//
// Controls keep their design names as object names: the check boxes
// "Check1_0" .. "Check1_5" and lists "Combo1_0" .. "Combo1_5" of the rows
// (trunk, delay, record / line out, beep alert, lockout, attenuator), the
// option buttons "Option1_0" (All Banks) and "Option1_1" (Single Bank:), the
// bank list "Combo2", the range boxes "Text1_0" (Start) and "Text1_1" (End),
// the progress label "Label2" and the buttons "Command5" (Start) and
// "Command1" (Cancel).
//
// Escape presses Cancel; while a run goes, when Cancel is disabled, it asks
// the window to close as a close box would: the run stops at its next
// channel and the window closes.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <array>

#include "keypad/easyprogram.h"
#include "keypad/keypaddialog.h"

namespace kyv {

class EasyProgram : public KeypadDialog {
    Q_OBJECT
  public:
    explicit EasyProgram(QWidget* parent = nullptr);
    ~EasyProgram() override;

    void start_clicked();   // Command5
    void cancel_clicked();  // Command1

    std::array<QCheckBox*, kEasyRows> Check1{};
    std::array<ListCombo*, kEasyRows> Combo1{};
    std::array<OptionButton*, 2> Option1{};
    ListCombo* Combo2 = nullptr;
    std::array<TextBox*, 2> Text1{};
    Label* Label2 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command1 = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void build();
    void set_range(int first, int last);
    void bank_chosen();
};

}  // namespace kyv
