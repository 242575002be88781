/*
 * Searches for the next channel whose frequency text or alpha tag contains a string, and provides
 * the Find window that runs one such search per click. position_ holds the last hit between
 * clicks, so repeated clicks move forward through the scope. Changing the text, the field or the
 * scope, or pressing Enter, sets it back to 0 so the search starts again. The field and scope
 * choices are stored in cfg and restored when the window opens.
 */
#include "tools/find.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "memory/tables.h"
#include "platform/placement.h"

namespace kyv {

std::optional<FindHit> find_next(int& position, const QString& text, FindField field,
                                 FindScope scope) {
    // An empty text never matches and leaves position untouched.
    if (text.isEmpty()) return std::nullopt;
    const State& s = state();
    const bool all = scope == FindScope::AllBanks;
    // All Banks covers positions 1..1000, which are banks 0..9. The Dummy bank is searched only
    // when it is the bank shown.
    const int end = all ? 1000 : 100;
    const int current = s.current_bank;
    if (!all && (current < 0 || current > kDummyBank)) return std::nullopt;
    const int f = field == FindField::Frequency ? fld::kFreq : fld::kTag;
    const Qt::CaseSensitivity cs =
        field == FindField::Frequency ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // position is incremented before each test, so the search resumes after the last hit; position
    // 0 starts at channel 1.
    while (++position <= end) {
        // Position 250 gives bank 249/100 = 2 and slot 250 - 200 = 50, channel 250. Position 100
        // gives bank 0, slot 100, and 1000 gives bank 9, slot 100.
        const int bank = all ? (position - 1) / 100 : current;
        const int slot = all ? position - 100 * bank : position;
        if (!s.memdata[bank][slot][f].contains(text, cs)) continue;
        FindHit hit;
        hit.channel = 100 * bank + slot;
        // For the Dummy bank bank_number stays empty, so the "in bank" label shows no number.
        if (bank < kDummyBank) hit.bank_number = QString::number(bank + 1);
        return hit;
    }
    // Going past the end resets position, so the next click searches from the start again.
    position = 0;
    return std::nullopt;
}

Find::Find(QWidget* parent) : FormDialog(parent) {
    setObjectName(QStringLiteral("find"));
    setWindowTitle(QStringLiteral("Find Data"));
    set_dialog_frame(this);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(180);
    // No label stands beside the box: the window's caption says what it is.
    Text1->setAccessibleName(windowTitle());
    Command1 = command_button(this, QStringLiteral("Find >>"), QStringLiteral("Command1"));
    top->addWidget(Text1);
    top->addWidget(Command1);
    main->addLayout(top);

    main->addWidget(option_row(this, {}, {QStringLiteral("Frequency"), QStringLiteral("Comments")},
                               "Option3D2", Option3D2));
    main->addWidget(option_row(this, {},
                               {QStringLiteral("Current Bank"), QStringLiteral("All Banks")},
                               "Option3D1", Option3D1));

    auto* result = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Channel #"), this);
    Label2 = new QLabel(QStringLiteral("1000"), this);
    Label3[1] = new QLabel(QStringLiteral("in bank "), this);
    Label4 = new QLabel(this);
    Label3[0] = new QLabel(QStringLiteral("contains this data."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel* l : {Label1, Label2, Label3[1], Label4, Label3[0]}) result->addWidget(l);
    result->addStretch();
    main->addLayout(result);

    Option3D2[0]->setChecked(true);
    Option3D1[0]->setChecked(true);
    Option3D2[0]->on_click = [this] {
        position_ = 0;
        cfg().findoptie0 = 0;
    };
    Option3D2[1]->on_click = [this] {
        position_ = 0;
        cfg().findoptie0 = 1;
    };
    Option3D1[0]->on_click = [this] {
        position_ = 0;
        cfg().findoptie1 = 0;
    };
    Option3D1[1]->on_click = [this] {
        position_ = 0;
        cfg().findoptie1 = 1;
    };
    Text1->on_change = [this] { position_ = 0; };
    // Enter (key 13) is consumed by setting it to 0, and it always restarts the search from the
    // first channel.
    Text1->on_key_press = [this](int& key) {
        if (key != 13) return;
        key = 0;
        position_ = 0;
        find_clicked();
    };
    connect(Command1, &QPushButton::clicked, this, [this] { find_clicked(); });

    // ---- load
    centre_on_screen(*this);
    position_ = 0;
    // Restores the field and scope choices that the option clicks stored in cfg.
    if (cfg().findoptie0 == 1) Option3D2[1]->set_value(true);
    if (cfg().findoptie1 == 1) Option3D1[1]->set_value(true);
}

void Find::find_clicked() {
    const QString text = Text1->text();
    if (text.isEmpty()) return;
    // Both result labels are cleared first, so a search that runs past the end leaves them blank.
    Label2->clear();
    Label4->clear();
    const FindField field = Option3D2[1]->value() ? FindField::Tag : FindField::Frequency;
    const FindScope scope = Option3D1[1]->value() ? FindScope::AllBanks : FindScope::CurrentBank;
    if (const auto hit = find_next(position_, text, field, scope)) {
        Label2->setText(QString::number(hit->channel));
        Label4->setText(hit->bank_number);
    }
}

}  // namespace kyv
