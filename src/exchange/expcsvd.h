// The CSV export dialog "Export CSV data" (objectName "expcsvd"): the choice
// of what to export, then "Ok" asks for the file and writes it.
//
// Controls by their design names: "option3d1_0" "Export Current Bank",
// "option3d1_1" "Export All Memory Banks", "option3d1_2" "Export
// Search/Edge Data", "option3d1_4" "Export Trunk Id's (current bank)",
// "option3d1_5" "Export Trunk Id's (all banks)"; "Command1" (Ok) and
// "Command2" (Cancel).
#pragma once

#include <QDialog>
#include <array>

class QPushButton;

namespace kyv {

class OptionButton;

class ExpCsvD : public QDialog {
    Q_OBJECT
  public:
    explicit ExpCsvD(QWidget* parent = nullptr);

    int export_choice() const { return export_choice_; }
    OptionButton* option(int index) const;

    // "Ok": asks for the file and writes it; the dialog closes once the file
    // was written and stays open when the user cancelled or writing failed.
    void ok_clicked();

  private:
    std::array<OptionButton*, 6> options_{};
    QPushButton* ok_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    int export_choice_ = 0;
};

}  // namespace kyv
