// The replace window `vervang` ("Replace Text Tag:"): the first occurrence of
// a text in each alpha tag of the bank shown, or of the ten memory banks,
// replaced by another.
#pragma once

#include <QString>
#include <array>

#include "trunk/replacetagform.h"
#include "widgets/controls.h"

namespace kyv {

enum class ReplaceScope { CurrentBank, AllBanks };

// One pass over the scope (slots 1..100 of `current_bank`, or of banks 0..9): in
// each non-empty tag holding `find` its first occurrence becomes `with`. A new
// tag longer than the scanner keeps stops the whole replace before any tag
// changes, named with the others (`refuse_bulk_tags`); none is cut. In all banks
// each new tag is shown in a message box first. The data counts as changed when
// a tag changed. A replacement holding a character a tag cannot hold (a double
// quote, one beyond code 126) replaces nothing: a beep and a message say why.
void replace_tag_text(const QString& find, const QString& with, ReplaceScope scope);

class Vervang : public ReplaceTagForm {
    Q_OBJECT
  public:
    explicit Vervang(QWidget* parent = nullptr);

    void apply_clicked() override;

    std::array<OptionButton*, 2> Option3D1{};  // "Current Bank", "All Banks"
};

}  // namespace kyv
