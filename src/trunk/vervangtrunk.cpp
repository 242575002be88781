#include "trunk/vervangtrunk.h"

#include <QGridLayout>
#include <QLabel>

#include "platform/flexgrid.h"
#include "trunk/idrules.h"

namespace kyv {

VervangTrunk::VervangTrunk(FlexGrid* grid, QWidget* parent) : FormDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("vervangtrunk"));
    setWindowTitle(QStringLiteral("Replace Text Tag:"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    Text1 = new TextBox(this);
    Text2 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text1->set_typing_limit(17);
    Text2->set_typing_limit(17);
    g->addWidget(new QLabel(QStringLiteral("Find What:"), this), 0, 0);
    g->addWidget(Text1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Replace With:"), this), 1, 0);
    g->addWidget(Text2, 1, 1);
    Command1 = new QPushButton(QStringLiteral("Apply"), this);
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    g->addWidget(Command1, 2, 0);
    g->addWidget(Command2, 2, 1);
    connect(Command1, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
}

void VervangTrunk::apply_clicked() {
    if (!grid_) return;
    for (int row = 1; row <= 100 && row < grid_->rows(); ++row) {
        const QString tag = grid_->text_matrix(row, 2);
        const QString replaced = replace_in_tag(tag, Text1->text(), Text2->text());
        if (replaced != tag) grid_->set_text_matrix(row, 2, replaced);
    }
}

}  // namespace kyv
