// The form of the two "Replace Text Tag:" windows (memory banks and trunk
// IDs): "Find What:" and "Replace With:", 17 characters typed at most, then
// "Apply" and "Close". "Replace With:" refuses, with a beep, a character a
// tag cannot hold (`storable_char`: a double quote, one beyond code 126),
// typed or pasted. Row 2 of its grid is left for a window's own controls; "Apply"
// runs the window's `apply_clicked`.
#pragma once

#include <QPushButton>
#include <QString>

#include "widgets/controls.h"

class QGridLayout;

namespace kyv {

class ReplaceTagForm : public FormDialog {
    Q_OBJECT
  public:
    virtual void apply_clicked() = 0;

    TextBox* Text1 = nullptr;         // "Find What:"
    TextBox* Text2 = nullptr;         // "Replace With:"
    QPushButton* Command1 = nullptr;  // "Apply"
    QPushButton* Command2 = nullptr;  // "Close"

  protected:
    ReplaceTagForm(const QString& object_name, QWidget* parent);

    QGridLayout* layout_ = nullptr;
};

}  // namespace kyv
