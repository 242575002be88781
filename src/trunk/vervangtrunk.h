// The window "Replace Text Tag:" (objectName "vervangtrunk"): replaces the
// first occurrence of a text in each tag of the trunk ID editor's grid. It
// refuses, with a message, a replacement holding a character a typed tag
// refuses and one that would make a tag longer than a tag keeps; each Apply
// is one change (an ApplyStep, which the editor watches).
#pragma once

#include "trunk/replacetagform.h"

namespace kyv {

class FlexGrid;

class VervangTrunk : public ReplaceTagForm {
    Q_OBJECT
  public:
    // `grid`: the trunk ID editor's grid, whose column 2 holds the tags.
    explicit VervangTrunk(FlexGrid* grid, QWidget* parent = nullptr);

    void apply_clicked() override;

  private:
    FlexGrid* grid_;
};

}  // namespace kyv
