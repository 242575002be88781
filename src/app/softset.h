// The options dialog `softset` ("Software Setup:"): six tabs of program
// options and the default and backup folders. "Ok" stores the controls into
// the settings; they reach setup.ini and the settings key at the next normal
// exit. "Cancel" changes no setting.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QScrollBar;

namespace kyv {

class Label;
class ListCombo;
class TabStrip;

class Softset : public QDialog {
    Q_OBJECT
  public:
    explicit Softset(QWidget* parent = nullptr);
    ~Softset() override;

    // The load handler: every control from the settings, tab 0 shown.
    void load();

    // ---- controls, by their design names
    TabStrip* tabbed1 = nullptr;
    std::array<QGroupBox*, 6> Frame3d2{};
    QGroupBox* Frame1 = nullptr;  // the APCO 25 group below tab 4's group
    std::array<QCheckBox*, 32> check3d1{};
    QCheckBox* Check1 = nullptr;  // "Enable Automatic Backup every:"
    ListCombo* Combo1 = nullptr;  // band plan
    ListCombo* Combo2 = nullptr;  // scanner model (hidden)
    ListCombo* Combo3 = nullptr;  // grid text alignment
    QScrollBar* HScroll1 = nullptr;
    Label* Label3 = nullptr;          // backup minutes
    Label* Label4 = nullptr;          // "Minute." / "Minutes."
    Label* Label5 = nullptr;          // backup folder
    Label* Label6 = nullptr;          // default folder
    QPushButton* Command1 = nullptr;  // "Ok"
    QPushButton* Command2 = nullptr;  // "Cancel"
    QPushButton* Command3 = nullptr;  // "..." of the default folder
    QPushButton* Command4 = nullptr;  // "..." of the backup folder
    QPushButton* Command6 = nullptr;  // "Reset Trunk systems"

  private:
    void tab_click();
    void check_click(int index);
    void pick_folder(Label* target);
    void reset_trunk_click();
    void ok_click();

    // The page of each tab over the tab strip, holding its group.
    std::array<QWidget*, 6> pages_{};
};

}  // namespace kyv
