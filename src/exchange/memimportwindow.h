// The two windows that import from another memory file:
// "Import frequency data from MEM files" (objectName "i2cpart") takes the
// channels of the file's banks, "Import trunk data from MEM files"
// (objectName "trcpart") the trunk ID lists. Each asks for the file while it
// loads, shows the file's ten banks side by side, and copies one file bank at
// a time ("Apply") or all ten into banks 1..10 ("Import All banks").
//
// Controls by their design names: the viewer "grid1" (column b + 1 shows file
// bank b), the source options "Option3D1_0" .. "Option3D1_9", "Command6"
// ("Names" / "Default"), the destination options "Option3D2_0" ..
// "Option3D2_10" (no "Dummy" for trunk IDs), the buttons "Command1" (Apply),
// "Command2" (Import All banks), "Command3" (Ok), "Command4" (Cancel), and
// the red note "Label1_1".
//
// "Apply", "Ok" and "Import All banks" work only once a file was read
// completely; a refused file changes nothing.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "exchange/memimport.h"

class QLabel;
class QPushButton;

namespace kyv {

class FlexGrid;
class OptionButton;

class MemImportWindow : public QDialog {
    Q_OBJECT
  public:
    explicit MemImportWindow(MemImportKind kind, QWidget* parent = nullptr);
    ~MemImportWindow() override;

    // The load: captions and colours, the file dialog and the reading. False
    // when the user cancelled the file dialog: the window is not to be shown.
    bool load();

    MemImportKind kind() const { return kind_; }
    bool file_read() const { return image_ != nullptr; }
    int source_bank() const { return source_bank_; }
    int target_bank() const { return target_bank_; }
    FlexGrid* viewer() const { return grid1_; }
    OptionButton* source_option(int index) const { return source_options_[index]; }
    OptionButton* target_option(int index) const { return target_options_[index]; }
    QPushButton* apply_button() const { return apply_button_; }
    QPushButton* import_all_button() const { return import_all_button_; }
    QPushButton* ok_button() const { return ok_button_; }
    QPushButton* names_button() const { return names_button_; }
    QLabel* note() const { return note_; }

    void apply_clicked();
    void import_all_clicked();
    void ok_clicked();
    void names_clicked();
    void grid_clicked();

  private:
    void read(const QString& path);
    void target_chosen(int index);
    void copy_bank(int source, int target);

    MemImportKind kind_;
    FlexGrid* grid1_ = nullptr;
    std::array<OptionButton*, 10> source_options_{};
    std::array<OptionButton*, 11> target_options_{};
    QPushButton* names_button_ = nullptr;
    QPushButton* apply_button_ = nullptr;
    QPushButton* import_all_button_ = nullptr;
    QPushButton* ok_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QLabel* note_ = nullptr;
    std::unique_ptr<MemImage> image_;
    int source_bank_ = 0;
    int target_bank_ = -1;
};

}  // namespace kyv
