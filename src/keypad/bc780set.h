// The general parameters window (objectName "bc780set"): the scanner's
// general options, read from the scanner and sent to it by walking its
// system-option menu; the fifteen FIPS county codes, loaded from and stored
// into `fips_table` and read and sent with "FP"; and the full reset of the
// scanner ("AC") after the word RESET and a confirmation.
//
// Controls keep their design names as object names: the option lists
// "Combo1_0" .. "Combo1_6", "Combo1_11", "Combo1_12" with their captions
// "Label1_n"; the FIPS boxes "Text2_0" .. "Text2_14" in the frame "FipsFrame",
// the reset box "Text1"; the buttons "Command1" (Read from scanner),
// "Command2" (Send to scanner), "Command3" (Close), "Command4" (reset),
// "Command5" (Store) and "Command6" (Clear all).
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "keypad/generalsettings.h"
#include "keypad/keypaddialog.h"

namespace kyv {

class GeneralParameters : public KeypadDialog {
    Q_OBJECT
  public:
    explicit GeneralParameters(QWidget* parent = nullptr);
    ~GeneralParameters() override;

    void read_clicked();   // Command1
    void send_clicked();   // Command2
    void close_clicked();  // Command3
    void reset_clicked();  // Command4
    void store_clicked();  // Command5
    void clear_clicked();  // Command6

    // ---- controls (members 7..10 of the option lists do not exist)
    std::array<ListCombo*, kOptionBoxes> Combo1{};
    std::array<QLabel*, kOptionBoxes> Label1{};
    std::array<TextBox*, kFipsSlots> Text2{};
    TextBox* Text1 = nullptr;
    QGroupBox* general_frame = nullptr;
    QGroupBox* reset_frame = nullptr;
    QGroupBox* fips_frame = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;

  private:
    void build();
    // The captions, the dimmer rows and the FIPS frame of the model in use.
    void follow_model();
    OptionChoices choices() const;
    FipsBoxes fips_boxes() const;
    void show_choices(const OptionChoices& choices);
    void show_fips(const FipsBoxes& fips);
};

}  // namespace kyv
