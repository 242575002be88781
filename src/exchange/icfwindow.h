// The window "Import data from ICF files" (objectName "icfpart2"): it asks
// for an Icom .icf file while it loads, shows the frequencies of the file's
// eight banks side by side (column b + 1 of the viewer is file bank b, row
// c + 1 its channel c; the columns "Edge Start" and "Edge End" stay empty),
// and copies one file bank at a time into a memory bank or "Dummy"
// ("Apply"), or banks A..H into banks 1..8 ("Import All banks"). The
// controls are those of every bank import window (bankimport.h), with the
// source options "Bank A" .. "Bank H".
#pragma once

#include "exchange/bankimport.h"
#include "exchange/icf.h"

namespace kyv {

class IcfPart2 : public BankImportDialog {
    Q_OBJECT
  public:
    explicit IcfPart2(QWidget* parent = nullptr);

    bool load() override;
    bool file_read() const override { return file_read_; }

    void apply_clicked() override;
    void import_all_clicked() override;
    void grid_clicked() override;

  private:
    void read(const QString& path) override;
    void source_chosen(int index) override;
    void target_chosen(int index) override;
    void set_apply_enabled(bool enabled);

    IcfTable table_;
    bool file_read_ = false;
};

}  // namespace kyv
