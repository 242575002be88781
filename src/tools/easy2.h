// The Easy Fill window `easy2`: a range of channels gets an ascending series
// of frequencies, a tag or tag series, and fixed values of the ticked fields
// (tools/easyfill.h does the work).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "memory/channelfields.h"
#include "widgets/controls.h"

namespace kyv {

class Easy2 : public FormDialog {
    Q_OBJECT
  public:
    // `row` and `row_sel`: the two ends of the main grid's selection, which
    // give the range in the bank shown (one row: the whole bank).
    Easy2(int row, int row_sel, QWidget* parent = nullptr);
    ~Easy2() override;

    void apply();
    void default_clicked();
    void all_channels_clicked();

    // ---- controls, by their design names
    TextBox* Text1 = nullptr;       // "From channel:"
    TextBox* Text2 = nullptr;       // "To channel:"
    TextBox* Text6 = nullptr;       // start frequency
    ListCombo* Combo3 = nullptr;    // series step, typed text too
    TextBox* Text3 = nullptr;       // tag
    QLabel* Label7 = nullptr;       // the tag's length
    QCheckBox* check3d1 = nullptr;  // "Fill Series"
    // Field boxes by the field they write (index 6 writes the record flag of
    // field 4; 4 has no box).
    std::array<QCheckBox*, kFieldCount> ef{};
    // The on/off lists (3, 6, 7, 9, 10) and the delay list (5).
    std::array<ListCombo*, 11> Combo2{};
    ListCombo* ctc = nullptr;         // PL/DPL
    QCheckBox* Check1 = nullptr;      // auto increase of the tone
    ListCombo* ec11 = nullptr;        // mode
    ListCombo* stepje = nullptr;      // step code
    QPushButton* Command2 = nullptr;  // "Default"
    QPushButton* Command7 = nullptr;  // "All Channels"
    QPushButton* Command5 = nullptr;  // "Apply"
    QPushButton* Command4 = nullptr;  // "Ok"
    QPushButton* Command3 = nullptr;  // "Cancel"

  private:
    void enable_apply();
    QList<int> step_codes_;
};

}  // namespace kyv
