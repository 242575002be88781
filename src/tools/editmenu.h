// The memory manager `editmenu`: copies, moves or swaps one channel (channel
// mode, "Edit Memory Data") or whole banks with their tag, trunk IDs and
// trunk settings (bank mode, "Edit Memory Banks"). The mode is the one
// `manager_mode` names when the window is made. Every Apply acts on the
// tables at once and refreshes the lists; Cancel undoes nothing.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "tools/memmanager.h"
#include "widgets/controls.h"

namespace kyv {

class EditMenu : public FormDialog {
    Q_OBJECT
  public:
    explicit EditMenu(QWidget* parent = nullptr);

    bool bank_mode() const { return bank_mode_; }
    bool apply_pending() const { return apply_pending_; }
    void apply();
    void ok_clicked();

    // ---- controls, by their design names
    std::array<QLabel*, 2> Label1{};           // "&Load Bank:" / "From", "&Save Bank:" / "To"
    std::array<ListCombo*, 2> Combo1{};        // source, target
    std::array<OptionButton*, 2> option3d2{};  // "Current Bank", "All Banks" (channel mode)
    QCheckBox* check3d1 = nullptr;             // "Include Bank Tag" (bank mode)
    QGroupBox* frame3d3 = nullptr;             // "Data:" (bank mode)
    std::array<QCheckBox*, 3> check3d2{};      // "Frequencies", "Trunk id's", "Trunk sett."
    QGroupBox* frame3d2 = nullptr;             // "Option:"
    std::array<OptionButton*, 3> option3d1{};  // "Copy", "Move", "Swap"
    QGroupBox* frame3d1 = nullptr;             // "Commands:"
    QPushButton* Command1 = nullptr;           // "&Apply"
    QPushButton* Command2 = nullptr;           // "Cancel"
    QPushButton* Command3 = nullptr;           // "Ok"

  private:
    ManagerAction action() const;
    ChannelScope scope() const;
    QStringList entries() const;
    void fill_lists(const QStringList& entries);
    void mark_pending();
    void scope_changed();

    bool bank_mode_ = false;
    bool apply_pending_ = false;
    QWidget* scope_row_ = nullptr;
};

}  // namespace kyv
