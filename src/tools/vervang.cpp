#include "tools/vervang.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "memory/tables.h"
#include "platform/placement.h"
#include "platform/ui.h"

namespace kyv {

void replace_tag_text(const QString& find, const QString& with, ReplaceScope scope) {
    State& s = state();
    const bool all = scope == ReplaceScope::AllBanks;
    const int first = all ? 0 : s.current_bank;
    const int last = all ? 9 : s.current_bank;
    if (first < 0 || last > kDummyBank) return;
    for (int bank = first; bank <= last; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) {
            QString& tag = s.memdata[bank][slot][fld::kTag];
            if (tag.isEmpty()) continue;
            const qsizetype at = tag.indexOf(find, 0, Qt::CaseSensitive);
            if (at < 0) continue;
            const QString replaced = tag.left(at) + with + tag.mid(at + find.size());
            if (all) msgbox(replaced);
            const QString stored = replaced.left(16);
            if (stored != tag) {
                tag = stored;
                s.datachanged = 1;
            }
        }
    }
}

Vervang::Vervang(QWidget* parent) : FormDialog(parent) {
    setObjectName(QStringLiteral("vervang"));
    setWindowTitle(QStringLiteral("Replace Text Tag:"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    Text1 = new TextBox(this);
    Text2 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text1->setMaxLength(17);
    Text2->setMaxLength(17);
    g->addWidget(new QLabel(QStringLiteral("Find What:"), this), 0, 0);
    g->addWidget(Text1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Replace With:"), this), 1, 0);
    g->addWidget(Text2, 1, 1);
    auto* frame = new QGroupBox(QStringLiteral("Search:"), this);
    auto* row = new QHBoxLayout(frame);
    const char* const scopes[] = {"Current Bank", "All Banks"};
    for (int i = 0; i < 2; ++i) {
        Option3D1[i] = new OptionButton(QLatin1String(scopes[i]), frame);
        Option3D1[i]->setObjectName(QStringLiteral("Option3D1_%1").arg(i));
        row->addWidget(Option3D1[i]);
    }
    Option3D1[0]->setChecked(true);
    g->addWidget(frame, 2, 0, 1, 2);
    Command1 = new QPushButton(QStringLiteral("Apply"), this);
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    g->addWidget(Command1, 3, 0);
    g->addWidget(Command2, 3, 1);
    connect(Command1, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
    centre_on_screen(*this);
}

void Vervang::apply_clicked() {
    replace_tag_text(Text1->text(), Text2->text(),
                     Option3D1[1]->value() ? ReplaceScope::AllBanks : ReplaceScope::CurrentBank);
}

}  // namespace kyv
