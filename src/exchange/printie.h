// The print dialog "Let's Print..." (objectName "printie"): the item to
// print, "Setup Printer" (the system's print dialog) and "Print", which runs
// the job on the current printer and closes the dialog.
//
// Controls by their design names: the items "Option3D1_6" "All trunk ID's /
// Tag's", "Option3D1_0" "Trunk ID's from active bank", "Option3D1_2" "All
// Memory Banks", "Option3D1_3" "Active Bank" and "Option3D1_1" "Search /
// Edge Data"; the buttons "Command2" (Setup Printer), "Command3" (Cancel)
// and "Command1" (Print).
#pragma once

#include <QDialog>
#include <array>

class QPushButton;

namespace kyv {

class OptionButton;

class Printie : public QDialog {
    Q_OBJECT
  public:
    explicit Printie(QWidget* parent = nullptr);

    // The chosen item (the index of its option button; see PrintChoice).
    int chosen() const { return chosen_; }
    // The option button of item `index`, or nullptr.
    OptionButton* option(int index) const;

    void setup_printer_clicked();
    void print_clicked();

  private:
    std::array<OptionButton*, 7> options_{};
    QPushButton* setup_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QPushButton* print_button_ = nullptr;
    int chosen_ = 6;
};

}  // namespace kyv
