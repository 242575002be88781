// The search range extender "Search Range Extender" (objectName "sextend"):
// lists the preset search ranges of SEARCH.TXT in the grid "sgrid"; a
// double-click on a preset row loads it into search bank J and starts the
// search there. The key buttons of the frame "Scanner Controls:" press one
// scanner key each: "Command1" SRCH, "Command2" HOLD, "Command3" LockOut,
// "Command4" Clear All Lockout, and the hidden "Command5" UP and "Command6"
// DOWN.
#pragma once

#include <QPushButton>
#include <array>

#include "keypad/keypaddialog.h"
#include "widgets/flexgrid.h"

namespace kyv {

class SearchExtender : public KeypadDialog {
    Q_OBJECT
  public:
    explicit SearchExtender(QWidget* parent = nullptr);
    ~SearchExtender() override;

    // The grid's double-click: loads the preset of the current row.
    void grid_double_clicked();
    // Key button k (0..5) sends its key command.
    void key_clicked(int k);

    FlexGrid* sgrid = nullptr;
    std::array<QPushButton*, 6> keys{};

  private:
    void build();
    void fill_grid();
};

}  // namespace kyv
