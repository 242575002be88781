// The web catcher panel `info2`: tells how to take frequencies from a web
// page and starts the advanced import of the copied text. It is not modal
// and keeps its size.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

namespace kyv {

class Label;

class Info2 : public QDialog {
    Q_OBJECT
  public:
    // `import_clipboard` imports the copied text through the advanced import
    // window; without one, "Press To Import" stays disabled.
    explicit Info2(QWidget* parent = nullptr,
                   std::function<void(QWidget* owner)> import_clipboard = {});
    ~Info2() override;

    QPushButton* command1() const { return command1_; }  // "Press To Import"
    QPushButton* command2() const { return command2_; }  // "Close"

    // Shows the panel centred on the screen, or brings it forward when it
    // shows already.
    void show_panel();

  private:
    void command1_click();

    std::function<void(QWidget*)> import_clipboard_;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

}  // namespace kyv
