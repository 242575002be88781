// The active banks window `ACTBANK` ("Active Banks:"): which memory banks the
// scanner scans (`scan_bank_active`) and which search banks are active
// (`search_bank_active`).
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <array>

#include "widgets/controls.h"

namespace kyv {

class ActBank : public FormDialog {
    Q_OBJECT
  public:
    explicit ActBank(QWidget* parent = nullptr);

    void ok_clicked();

    // 0..9 memory banks 1..10, 10..19 search banks 1..10.
    std::array<QCheckBox*, 20> Check1{};
    // "All" and "Clr" of the "Scanbank:" row (0) and the "Searchbank:" row (1).
    std::array<QPushButton*, 2> cmd_all{};
    std::array<QPushButton*, 2> cmd_clr{};
    QPushButton* cmd_ok = nullptr;
    QPushButton* cmd_cancel = nullptr;
};

}  // namespace kyv
