// The scan-list tag editor "Listtags" (objectName "listtags"): the ten scan
// list tags of bank `listtags_bank` in ten boxes of at most 16 characters,
// with Left, Center, Clear All and Default; "Ok" writes the boxes into
// `list_tags`, "Cancel" leaves it.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <array>

#include "widgets/controls.h"

namespace kyv {

// The bank whose scan-list tags the editor shows (0 for "Bank 1"); the trunk
// ID editor sets it before it opens the editor.
int& listtags_bank();

class ListTags : public FormDialog {
    Q_OBJECT
  public:
    explicit ListTags(QWidget* parent = nullptr);

    void left_clicked();     // Command4
    void center_clicked();   // Command7
    void clear_clicked();    // Command5
    void default_clicked();  // Command6
    void ok_clicked();       // Command1

    std::array<TextBox*, 10> Text1{};
    std::array<QLabel*, 10> Label1{};  // "List No.1" .. "List No.10"
    std::array<QLabel*, 10> Label2{};  // length counters
    QPushButton* Command4 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};

}  // namespace kyv
