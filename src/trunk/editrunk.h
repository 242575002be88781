// The trunk ID copy, move and swap window "Edit Trunk ID's" (objectName
// "editrunk"): one entry (ID and tag) or a whole scan list, within the bank
// the trunk ID editor shows or between banks 1..10, applied at once to
// `trunk_id_table` (and, for lists within the bank, to `list_tags`).
#pragma once

#include <QPushButton>
#include <QStringList>
#include <array>

#include "widgets/controls.h"

namespace kyv {

enum class EditItems { Ids, Lists };
enum class EditBanks { Active, All };
enum class EditAction { Copy, Move, Swap };

// The picker entries for a pair of choices; entry k stands for the place
// that `editrunk_apply` resolves from k.
QStringList editrunk_items(EditItems items, EditBanks banks, int edit_bank);
// Copies, moves or swaps from the place of entry `source` to that of entry
// `target`. Only IDs and tags travel; the record and beep-alert flags stay
// with their slots. The same entry for both changes nothing.
void editrunk_apply(EditItems items, EditBanks banks, EditAction action, int source, int target,
                    int edit_bank);

class EditTrunk : public FormDialog {
    Q_OBJECT
  public:
    // `edit_bank`: the bank the trunk ID editor shows (0..9).
    explicit EditTrunk(int edit_bank, QWidget* parent = nullptr);

    void apply_clicked();
    void ok_clicked();
    bool apply_pending() const { return apply_pending_; }

    std::array<ListCombo*, 2> Combo1{};        // 0 "From:", 1 "To:"
    std::array<OptionButton*, 2> Option3D2{};  // ID's, Lists
    std::array<OptionButton*, 2> Option3D3{};  // Active Bank, All Banks
    std::array<OptionButton*, 3> Option3D1{};  // Copy, Move, Swap
    QPushButton* Command1 = nullptr;           // Apply
    QPushButton* Command2 = nullptr;           // Cancel
    QPushButton* Command3 = nullptr;           // Ok

  private:
    EditItems items() const;
    EditBanks banks() const;
    EditAction action() const;
    void refill();
    void choices_changed();
    void mark_pending();

    int edit_bank_;
    bool apply_pending_ = false;
};

}  // namespace kyv
