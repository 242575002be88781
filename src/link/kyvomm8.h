// The transfer window `kyvomm8` ("Read Data" / "Send Data"), a thin window
// over `TransferEngine` (link/transferengine.h): it lays out the controls,
// passes the user's clicks to the engine and shows what the engine holds.
//
// Constructing the window loads it: the port is opened and the start burst
// sent before it is shown. Its activation (the first show) starts the opening
// read of the bank tags and trunk types. The window closes itself at the end
// of a transfer; closing it closes the port. Escape presses STOP while a
// transfer that Read Data, Send Data or Delete Bank started runs, and closes
// the window otherwise; the locked options hand the focus to STOP, and a
// transfer that ends with the window open (STOP, a time-out) hands it on
// from STOP to the button that started it, in one move (also when a message
// about the end is shown: the focus comes back from it to that button). The window opens
// with the focus on the chosen range option, where it stays: while the
// opening read runs, the range options are usable and the rest of the
// options wait.
//
// Controls carry their design names as object names: "command1" (Read
// Data), "Command20" (Send Data), "Command3" (Delete Bank), "Option3D2_0" ..
// "Option3D2_2", "Combo1", "Text10_0" / "Text10_1", "Check3D3_0" ..
// "Check3D3_3", "Command22" (All), "Check3D5" (Merge Data), "Frame3D6",
// "Frame3D2", "Text3", "Text4", "Text5", "Label6_0" / "Label6_1", "Text6",
// "HScroll1", "Command10" (Default), "Text1" (spare), "command3d1" (STOP),
// "panel3d1" (the progress bar).
#pragma once

#include <array>
#include <vector>

#include "link/transferengine.h"
#include "widgets/controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kyv {

class Kyvomm8 : public FormDialog {
    Q_OBJECT
  public:
    explicit Kyvomm8(TransferEngine::Mode mode, QWidget* parent = nullptr);
    ~Kyvomm8() override;

    TransferEngine& engine() { return *engine_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void sync();
    // The options are usable for the first time: the focus stays where the
    // user has it, on a range option unless the user moved it.
    void opening_focus(const TransferControls& c);
    // Sets what each option can do: while the opening read runs only the
    // range options, afterwards what the engine says.
    void enable_options(const TransferControls& c, bool all);
    // The chosen range option (the first when none is).
    OptionButton* chosen_range() const;
    // After a transfer that ended with the window open: the focus goes on
    // from STOP to the button that started it (see `sync`); `tries` counts
    // the turns it has waited for a message box on its way up.
    void hand_focus_on(int tries);
    static constexpr int kFocusTries = 200;

    std::unique_ptr<TransferEngine> engine_;
    bool syncing_ = false;
    // What the controls were last set to.
    TransferControls shown_;
    bool shown_once_ = false;
    // The options were usable once: the opening is over.
    bool options_offered_ = false;
    // The button that started the transfer under way (the focus goes back
    // to it from STOP when the transfer ends).
    QPushButton* started_by_ = nullptr;

    QGroupBox* frame3d6_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command20_ = nullptr;
    QPushButton* command3_ = nullptr;
    std::array<OptionButton*, 3> option3d2_{};
    ListCombo* combo1_ = nullptr;
    std::array<TextBox*, 2> text10_{};
    std::vector<QCheckBox*> check3d3_;
    QPushButton* command22_ = nullptr;
    QCheckBox* check3d5_ = nullptr;
    QGroupBox* frame3d2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QLineEdit* text4_ = nullptr;
    QLineEdit* text5_ = nullptr;
    std::array<QLabel*, 2> label6_{};
    QLineEdit* text6_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QPushButton* command10_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPushButton* command3d1_ = nullptr;
    ProgressBar* panel3d1_ = nullptr;
};

}  // namespace kyv
