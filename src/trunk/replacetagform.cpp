/*
 * Base window for replacing text in tags. The constructor lays out a caption and a box on each of
 * grid rows 0 and 1, caps both boxes at 17 typed characters, and puts Apply and Close on row 3 of
 * a fixed-size grid that subclasses reach through layout_. Apply calls the pure virtual
 * apply_clicked at click time, once the subclass exists; Close calls unload.
 */
#include "trunk/replacetagform.h"
#include "memory/cellcodes.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "widgets/layoutrule.h"

#include <QGridLayout>
#include <QLabel>

namespace kyv {

ReplaceTagForm::ReplaceTagForm(const QString& object_name, QWidget* parent) : FormDialog(parent) {
    setObjectName(object_name);
    setWindowTitle(QStringLiteral("Replace Text Tag:"));
    set_dialog_frame(this);
    layout_ = new QGridLayout(this);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    Text1 = new TextBox(this);
    Text2 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text1->set_typing_limit(17);
    Text2->set_typing_limit(17);
    // What replaces a piece of a tag is refused, typed or pasted, where it
    // holds a character a tag cannot hold.
    Text2->char_filter = [](int code) {
        if (storable_char(QChar(code))) return true;
        ui().beep();
        return false;
    };
    fit_text_width(*Text1);
    fit_text_width(*Text2);
    layout_->addWidget(new QLabel(QStringLiteral("Find What:"), this), 0, 0);
    layout_->addWidget(Text1, 0, 1);
    layout_->addWidget(new QLabel(QStringLiteral("Replace With:"), this), 1, 0);
    layout_->addWidget(Text2, 1, 1);
    Command1 = command_button(this, QStringLiteral("Apply"), QStringLiteral("Command1"));
    Command2 = command_button(this, QStringLiteral("Close"), QStringLiteral("Command2"));
    layout_->addWidget(Command1, 3, 0);
    layout_->addWidget(Command2, 3, 1);
    connect(Command1, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
}

}  // namespace kyv
