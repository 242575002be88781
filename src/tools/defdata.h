// The default channel data window `defdata` ("Default data per channel:"):
// for seven channel items whether the main window's fill-with-defaults sets
// them, and to which value (`default_field_enabled`, `default_field_value`).
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <array>

#include "memory/scannermodel.h"
#include "widgets/controls.h"

namespace kyv {

// The value list of item `item` (0..6) for the scanner model.
QStringList default_value_texts(int item, const ScannerModel& model);

class DefData : public FormDialog {
    Q_OBJECT
  public:
    explicit DefData(QWidget* parent = nullptr);

    void ok_clicked();

    // Items 0 trunk, 1 delay time, 2 beep alert, 3 PL/DPL (never shown),
    // 4 lockout, 5 attenuator, 6 record out (shown for the BC785D family).
    std::array<QCheckBox*, 7> Check1{};
    std::array<ListCombo*, 7> Combo1{};
    QPushButton* Command1 = nullptr;  // "OK"
    QPushButton* Command2 = nullptr;  // "Cancel"
};

}  // namespace kyv
