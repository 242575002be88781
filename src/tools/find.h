// The find window `find` ("Find Data"): one hit per click, the next channel
// whose frequency text (exact case) or alpha tag (any case) contains a text,
// in the bank shown or in the ten memory banks; the hit is named in a result
// line and nothing in the main window moves.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <array>
#include <optional>

#include "widgets/controls.h"

namespace kyv {

enum class FindField { Frequency, Tag };
enum class FindScope { CurrentBank, AllBanks };

struct FindHit {
    int channel = 0;      // 100 x bank + slot
    QString bank_number;  // "1" .. "10"; empty for the Dummy bank
};

// Searches from the channel after `position` (0: from the start) to the end
// of the scope: slots 1..100 of `current_bank`, or channels 1..1000. On a hit
// `position` stays on it; past the end it goes back to 0 and there is no hit.
std::optional<FindHit> find_next(int& position, const QString& text, FindField field,
                                 FindScope scope);

class Find : public FormDialog {
    Q_OBJECT
  public:
    explicit Find(QWidget* parent = nullptr);

    // "Find >>".
    void find_clicked();
    int position() const { return position_; }

    TextBox* Text1 = nullptr;
    std::array<OptionButton*, 2> Option3D2{};  // "Frequency", "Comments"
    std::array<OptionButton*, 2> Option3D1{};  // "Current Bank", "All Banks"
    QPushButton* Command1 = nullptr;           // "Find >>"
    QLabel* Label1 = nullptr;                  // "Channel #"
    QLabel* Label2 = nullptr;                  // the channel number
    std::array<QLabel*, 2> Label3{};           // "contains this data.", "in bank "
    QLabel* Label4 = nullptr;                  // the bank number

  private:
    int position_ = 0;
};

}  // namespace kyv
