// The trunk system settings window "Trunk Configuration" (objectName
// "trunkconfig"): one bank at a time, its trunk type and the settings of that
// type (trunk_bank_settings, fleetmap_table), with the Motorola Type I preset
// fleet maps and the commands over banks.
//
// The window edits the shared tables in place: the trunk type the moment it
// is picked (the bank's settings are then shown as that type shows them),
// everything else when the bank is stored (tab change, closing, before
// "Copy/Move/Swap Banks"). A store writes only what the user changed since
// the bank was shown: a setting merely looked at keeps its stored text, and
// a list without a choice writes nothing. A stored delay that the model's
// family lacks shows as a marked entry of the delay list and is kept. A
// typed value outside its range is refused with a message naming the range
// (the bank keeps its tab, the window stays open); a change of the trunk
// type names the bank's IDs the new type cannot take. The type and fleet-map
// lists act on the entry the user takes (Enter, leaving the list, a pick in
// the drop-down), not on each entry the arrow keys pass. There is no Cancel.
//
// Controls keep their design names, as object names too ("Combo4_0" for the
// first delay list); the arrays are indexed as the frames: 0 Motorola
// Type 1 / Type 2 800 and 900 MHz, 1 Type 2 VHF and UHF, 2 EDACS, 3 LT.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>

#include "trunk/settingsrules.h"
#include "widgets/controls.h"

namespace kyv {

class TrunkConfig : public FormDialog {
    Q_OBJECT
  public:
    explicit TrunkConfig(QWidget* parent = nullptr);
    ~TrunkConfig() override;

    int config_bank() const { return config_bank_; }

    // Stores the controls of the bank's trunk type into the tables (with
    // normalisation); loads the bank `config_bank` into the controls. A
    // typed value outside its range (an offset channel of 999) is refused
    // with a message naming the range: nothing is stored, false.
    bool store_bank_trunkset(int bank);
    void load_bank_trunkset();
    // Puts the chosen preset's block codes into the block boxes.
    void set_fleetmap_preset();

    // Button handlers.
    void all_delay_clicked(int index);    // Command3(index)
    void all_icall_clicked(int index);    // Command4(index)
    void all_endcode_clicked(int index);  // Command5(index)
    void all_idformat_clicked();          // Command6
    void clr_clicked();                   // Command8
    void clear_bank_clicked();            // Command10
    void copy_banks_clicked();            // Command9

    // ---- controls
    TabStrip* tabbed1 = nullptr;
    QWidget* Picture1 = nullptr;
    ListCombo* Combo1 = nullptr;  // trunk type
    std::array<QGroupBox*, 4> Frame3D1{};
    std::array<ListCombo*, 4> combo4{};       // delay
    std::array<ListCombo*, 3> combo5{};       // I-call
    std::array<ListCombo*, 2> combo3{};       // end code
    ListCombo* Combo2 = nullptr;              // control channel
    ListCombo* Combo6 = nullptr;              // fleet map
    ListCombo* Combo10 = nullptr;             // ID format
    std::array<QCheckBox*, 4> check3d2{};     // Record
    std::array<QCheckBox*, 2> check3d3{};     // Status Bit ON
    std::array<QCheckBox*, 4> check3d4{};     // Activity ID
    QCheckBox* Check3D1 = nullptr;            // Control Channel Only
    QCheckBox* check3d5 = nullptr;            // Emergency ALT
    QLabel* control_channel_label = nullptr;  // Label1(3)
    QLabel* fleetmap_label = nullptr;
    QLabel* custom_label = nullptr;
    std::array<TextBox*, 8> Text4{};  // block boxes
    std::array<QLabel*, 8> block_labels{};
    std::array<TextBox*, 3> Text1{};  // base frequency
    std::array<TextBox*, 3> Text2{};  // step
    std::array<TextBox*, 3> Text3{};  // offset channel
    std::array<QPushButton*, 4> Command3{};
    std::array<QPushButton*, 3> Command4{};
    std::array<QPushButton*, 2> Command5{};
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;   // never shown
    QPushButton* Command8 = nullptr;   // clr
    QPushButton* Command9 = nullptr;   // Copy/Move/Swap Banks
    QPushButton* Command10 = nullptr;  // Clear This Bank
    QPushButton* Command2 = nullptr;   // Close

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void fill_lists();
    void activated();
    void tab_clicked();
    // The type and fleet map the user moved to in their lists are taken
    // (before anything reads or stores the bank).
    void take_pending_choices();
    void type_clicked();
    void fleetmap_clicked();
    // Shows the settings frame of trunk type `code` and its controls.
    void show_type(int code);
    // Sets the type list to the bank's type, as the window shows a bank.
    void show_bank_type(int bank);
    void write_all(int item, const QString& value, bool edacs_only);

    // What the controls of a trunk type's frame say: per item of
    // `trunk_bank_settings` the text its control gives (none for an item
    // the frame has no control for; "" for a list without a choice), the
    // block boxes and the base configurations.
    struct Controls {
        std::array<std::optional<QString>, 10> items;
        std::array<QString, 8> blocks;
        std::array<BaseConfig, 3> bases;
    };
    Controls read_controls(int type) const;

    int config_bank_ = 0;
    // The tab is being put back to the bank shown (a value there refused).
    bool keeping_tab_ = false;
    // The bank and type the controls were loaded for, and what they said
    // then.
    int shown_bank_ = -1;
    int shown_type_ = -1;
    Controls shown_;
};

// The "&System Settings" command of the Trunk menu: shows the window modally.
void trunkset_command(QWidget* parent = nullptr);

}  // namespace kyv
