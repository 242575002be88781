// The window "Replace Text Tag:" (objectName "vervangtrunk"): replaces the
// first occurrence of a text in each tag of the trunk ID editor's grid.
#pragma once

#include <QPushButton>

#include "platform/controls.h"

namespace kyv {

class FlexGrid;

class VervangTrunk : public FormDialog {
    Q_OBJECT
  public:
    // `grid`: the trunk ID editor's grid, whose column 2 holds the tags.
    explicit VervangTrunk(FlexGrid* grid, QWidget* parent = nullptr);

    void apply_clicked();

    TextBox* Text1 = nullptr;         // Find What:
    TextBox* Text2 = nullptr;         // Replace With:
    QPushButton* Command1 = nullptr;  // Apply
    QPushButton* Command2 = nullptr;  // Close

  private:
    FlexGrid* grid_;
};

}  // namespace kyv
