// The bank tags window `banknamen` ("Setup Bank Tags"): the twelve texts of
// `bank_tags` (banks 1..10, Dummy and the hidden search tag), with Left,
// Center, Clear All and Default, and "Update scanner now", which commits the
// tags and writes the ten memory-bank tags into the scanner. The window holds
// a keypad session (keypad/session.h) from its load to its close; the tags
// go out `delay1` apart at the least, each answered before the next, and a
// tag the scanner does not take is named at the end.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <array>

#include "keypad/keypaddialog.h"
#include "widgets/controls.h"

namespace kyv {

// ---- rules without the window

// A key typed into a tag box: Enter is swallowed (set to 0) elsewhere; the
// codes 26..31, everything above 126, the comma and the double quote are
// refused.
bool bank_tag_key(int code);
// The texts of "Default": "Bank: 1" .. "Bank: 10", "Dummy", "Search".
std::array<QString, 12> default_bank_tags();
// Stores the twelve box texts into `bank_tags`: an empty text as " ", any
// other cut to 16 characters. The data counts as changed when a tag changed.
void commit_bank_tags(const std::array<QString, 12>& boxes);
// The command that sets the tag of memory bank `bank` (0..9) in the scanner.
QString bank_tag_command(int bank, const QString& tag);

class BankNamen : public KeypadDialog {
    Q_OBJECT
  public:
    explicit BankNamen(QWidget* parent = nullptr);
    ~BankNamen() override;

    void left_clicked();
    void center_clicked();
    void clear_clicked();
    void default_clicked();
    void ok_clicked();
    // "Update scanner now": commit, then the ten memory-bank tags go out.
    void send_bank_tags();

    // ---- controls
    std::array<QLabel*, 12> Label1{};    // row captions
    std::array<TextBox*, 12> Text1{};    // the tags; 11 (search) is hidden
    std::array<QLabel*, 12> Label2{};    // the lengths
    QPushButton* cmd_update = nullptr;   // "Update scanner now"
    QPushButton* cmd_clear = nullptr;    // "Clear All"
    QPushButton* cmd_default = nullptr;  // "Default"
    QPushButton* cmd_left = nullptr;     // "Left"
    QPushButton* cmd_center = nullptr;   // "Center"
    QPushButton* cmd_cancel = nullptr;   // "Cancel"
    QPushButton* cmd_ok = nullptr;       // "Ok"

  private:
    void commit();
};

}  // namespace kyv
