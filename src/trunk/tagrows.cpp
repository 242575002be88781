/*
 * Builds one tag row on grid row i, with the caption, box and length label in columns 0 to 2, each
 * named with the index. The box's on_change sets the label to the text's character count, so
 * typing "ABC" shows 3.
 */
#include "trunk/tagrows.h"

#include <QGridLayout>

namespace kyv {

TagRow add_tag_row(QWidget* owner, QGridLayout* grid, int i) {
    TagRow row;
    row.caption = new QLabel(owner);
    row.caption->setObjectName(QStringLiteral("Label1_%1").arg(i));
    row.box = new TextBox(owner);
    row.box->setObjectName(QStringLiteral("Text1_%1").arg(i));
    row.length = new QLabel(owner);
    row.length->setObjectName(QStringLiteral("Label2_%1").arg(i));
    TextBox* box = row.box;
    QLabel* length = row.length;
    box->on_change = [length, box] { length->setText(QString::number(box->text().size())); };
    grid->addWidget(row.caption, i, 0);
    grid->addWidget(row.box, i, 1);
    grid->addWidget(row.length, i, 2);
    return row;
}

}  // namespace kyv
