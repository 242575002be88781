// The search range editor "Search Events:" (objectName "sevent"): the ten
// search ranges, search banks A..J, as rows "1" to "10" with lower and upper
// limit, alpha tag, mode, step and a pick list of the preset ranges of
// SEARCH.TXT. The window works on a copy of its own (`range_table`) and
// writes it into `sd_table` on Apply and Ok; its checks also mirror limits
// and tags into bank 11 ("Edge data") of the memory table. Read and Send
// exchange the ranges with the scanner over the window's keypad session.
//
// Controls keep their design names as object names: per row r "Text1_r"
// (lower limit), "Text2_r" (upper limit), "Text3_r" (tag), "Combo1_r" (mode),
// "Combo2_r" (step), "Combo3_r" (presets); the buttons "Command6" (Clear),
// "Command3" (Read), "Command5" (Send), "Apply", "Command2" (Cancel),
// "Command1" (Ok); the progress bar "panel3d1".
#pragma once

#include <QPushButton>
#include <array>
#include <vector>

#include "keypad/keypaddialog.h"
#include "keypad/searchranges.h"

namespace kyv {

class SearchEvents : public KeypadDialog {
    Q_OBJECT
  public:
    explicit SearchEvents(QWidget* parent = nullptr);
    ~SearchEvents() override;

    const SearchRangeTable& range_table() const { return range_table_; }

    // The handlers, also run by the buttons and lists.
    void clear_clicked();
    void read_clicked();
    void send_clicked();
    void apply_clicked();
    void cancel_clicked();
    void ok_clicked();
    void preset_picked(int row);

    // Puts `range_table` into the rows' controls.
    void show_ranges();
    // Takes the rows' entries through the checks into `range_table` and the
    // bank-11 mirror; disables Apply.
    void check_ranges();

    // ---- controls
    std::array<TextBox*, 10> Text1{};
    std::array<TextBox*, 10> Text2{};
    std::array<TextBox*, 10> Text3{};
    std::array<ListCombo*, 10> Combo1{};
    std::array<ListCombo*, 10> Combo2{};
    std::array<ListCombo*, 10> Combo3{};
    QPushButton* Command6 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Apply = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;  // "Preset>>", never shown
    ProgressBar* panel3d1 = nullptr;

  private:
    void build();
    void fill_lists();
    // Builds the step lists for the model flags in use, each keeping its
    // step.
    void fill_step_lists();
    void edited();
    // What the rows show now counts as stored: a close that drops what is
    // changed after this asks first.
    void watch_ranges();
    void show_field(int row, int field);
    void set_apply_enabled(bool on);
    void identified();

    SearchRangeTable range_table_;
    // The family the step lists were built for.
    StepFamily list_family_ = StepFamily::Basic;
    // The preset row behind each entry of the preset lists.
    std::vector<int> preset_rows_;
};

}  // namespace kyv
