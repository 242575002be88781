// The two windows that import from another memory file:
// "Import frequency data from MEM files" (objectName "i2cpart") takes the
// channels of the file's banks, "Import trunk data from MEM files"
// (objectName "trcpart") the trunk ID lists. Each asks for the file while it
// loads, shows the file's ten banks side by side, and copies one file bank at
// a time ("Apply") or all ten into banks 1..10 ("Import All banks"). The
// controls are those of every bank import window (bankimport.h), with the
// source options "Bank 1" .. "Bank 10", "Command6" ("Names" / "Default"),
// and the red note "Label1_1"; the trunk window offers no "Dummy".
#pragma once

#include <memory>
#include <vector>

#include "exchange/bankimport.h"
#include "exchange/memimport.h"

class QLabel;

namespace kyv {

class MemImportWindow : public BankImportDialog {
    Q_OBJECT
  public:
    explicit MemImportWindow(MemImportKind kind, QWidget* parent = nullptr);
    ~MemImportWindow() override;

    bool load() override;
    bool file_read() const override { return image_ != nullptr; }

    MemImportKind kind() const { return kind_; }
    QPushButton* names_button() const { return names_button_; }
    QLabel* note() const { return note_; }

    void apply_clicked() override;
    void import_all_clicked() override;
    void names_clicked();

  private:
    void read(const QString& path) override;
    void target_chosen(int index) override;
    // Bank `source` of the file into bank `target`; what the check of the
    // channels it wrote changed.
    std::vector<CheckedValue> copy_bank(int source, int target);

    MemImportKind kind_;
    QPushButton* names_button_ = nullptr;
    QLabel* note_ = nullptr;
    std::unique_ptr<MemImage> image_;
};

}  // namespace kyv
