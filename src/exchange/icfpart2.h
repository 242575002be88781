// The window "Import data from ICF files" (objectName "icfpart2"): it asks
// for an Icom .icf file while it loads, shows the frequencies of the file's
// eight banks side by side, and copies one file bank at a time into a memory
// bank or "Dummy" ("Apply"), or banks A..H into banks 1..8 ("Import All
// banks").
//
// Controls by their design names: the viewer "grid1" (column b + 1 shows
// file bank b, row c + 1 its channel c), the source options "Option3D1_0" ..
// "Option3D1_7", the destination options "Option3D2_0" .. "Option3D2_10",
// the buttons "Command1" (Apply), "Command2" (Import All banks), "Command3"
// (Ok) and "Command4" (Cancel).
//
// "Apply", "Ok" and "Import All banks" work only once a file was read
// completely; a refused file changes nothing.
#pragma once

#include <QDialog>
#include <array>

#include "exchange/icf.h"

class QPushButton;

namespace kyv {

class FlexGrid;
class OptionButton;

class IcfPart2 : public QDialog {
    Q_OBJECT
  public:
    explicit IcfPart2(QWidget* parent = nullptr);

    // The load: captions and colours, the file dialog and the reading. False
    // when the user cancelled the file dialog: the window is not to be shown.
    bool load();

    bool file_read() const { return file_read_; }
    int source_bank() const { return source_bank_; }
    int target_bank() const { return target_bank_; }
    FlexGrid* viewer() const { return grid1_; }
    OptionButton* source_option(int index) const { return source_options_[index]; }
    OptionButton* target_option(int index) const { return target_options_[index]; }
    QPushButton* apply_button() const { return apply_button_; }
    QPushButton* import_all_button() const { return import_all_button_; }
    QPushButton* ok_button() const { return ok_button_; }

    void apply_clicked();
    void import_all_clicked();
    void ok_clicked();
    void grid_clicked();

  private:
    void read(const QString& path);
    void set_apply_enabled(bool enabled);

    FlexGrid* grid1_ = nullptr;
    std::array<OptionButton*, 8> source_options_{};
    std::array<OptionButton*, 11> target_options_{};
    QPushButton* apply_button_ = nullptr;
    QPushButton* import_all_button_ = nullptr;
    QPushButton* ok_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    IcfTable table_;
    bool file_read_ = false;
    int source_bank_ = 0;
    int target_bank_ = -1;
};

}  // namespace kyv
