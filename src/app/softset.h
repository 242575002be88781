// The options dialog `softset` ("Software Setup:"): six tabs of program
// options and the default and backup folders. "Ok" stores the controls into
// the settings; they reach setup.ini and the settings key at the next normal
// exit. "Cancel" changes no setting.
//
// Its boxes and lists are built from the settings table
// (memory/settingtable.h): every row that names a page gets a check box (a
// list, when the row has entries) with the row's caption, at its place on
// that page, and Ok stores each into its row's member. The dialog adds only
// what is no row of the table: the folders, the backup minutes, the trunk
// reset, and the rules between settings (the two upload boxes exclude each
// other; no band plan, no rounding).
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "memory/settingtable.h"
#include "memory/tables.h"

class QBoxLayout;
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

    // The box or list of a setting; null when the dialog has none for it.
    QCheckBox* box(i16 Settings::*member) const;
    ListCombo* list(i16 Settings::*member) const;

    // ---- controls, by their design names
    TabStrip* tabbed1 = nullptr;
    std::array<QGroupBox*, 6> Frame3d2{};
    QGroupBox* Frame1 = nullptr;  // the APCO 25 group below tab 4's group
    QCheckBox* Check1 = nullptr;  // "Enable Automatic Backup every:" (`backena`)
    ListCombo* Combo1 = nullptr;  // band plan (`bandplan`)
    ListCombo* Combo2 = nullptr;  // scanner model, hidden (`model`)
    ListCombo* Combo3 = nullptr;  // grid text alignment (`align`)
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
    // The dialog's own controls, which stand between the table's.
    enum class Own { None, DefaultFolder, SpareFolder, TrunkReset, BackupMinutes, BackupFolder };
    // Something to put on a page at its place: a row of the settings table,
    // or (no row) one of the dialog's own controls.
    struct Item {
        int place;
        const SettingRow* row;
        Own own;
    };
    // The items of `page` in the order of their places.
    static std::vector<Item> items_of(Page page);

    // ---- the steps of building the dialog, in their order
    void build_tab_strip();
    // The group of tab `t` with its items (on the Virtual Control page also
    // the APCO 25 group below it).
    void build_group(std::size_t t);
    void build_apco_group();
    void add_item(const Item& item, QWidget* group, QBoxLayout* l);
    // A row's box, or its labelled list, kept in `controls_`.
    void add_row_control(const SettingRow& row, QWidget* group, QBoxLayout* l);
    void add_trunk_reset(QWidget* group, QBoxLayout* l);
    void add_backup_minutes(QWidget* group, QBoxLayout* l);
    // The controls of the table's rows that have design names of their own.
    void find_named_controls();
    void build_smart_info();
    void build_buttons();
    // The pages over the tab strip, the buttons below it, the dialog's size.
    void lay_out();
    void connect_controls();

    // A control built from a row of the settings table.
    struct Control {
        const SettingRow* row;
        QCheckBox* box;   // a flag's box
        ListCombo* list;  // or a choice's list
    };

    void tab_click();
    void box_toggled(const SettingRow& row);
    void pick_folder(Label* target);
    void reset_trunk_click();
    void ok_click();

    // The page of each tab over the tab strip, holding its group.
    std::array<QWidget*, 6> pages_{};
    std::vector<Control> controls_;
};

}  // namespace kyv
