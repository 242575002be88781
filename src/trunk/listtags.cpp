/*
 * Edits the ten scan-list tags of one bank in a fixed-size dialog. The constructor builds ten rows
 * with add_tag_row and fills them from state().list_tags for the bank that listtags_bank holds, so
 * that number must be set before the dialog is built. Left, Center, Clear All and Default rewrite
 * only the boxes. Only ok_clicked copies the boxes back into list_tags, so Cancel leaves the
 * stored tags as they were.
 */
#include "trunk/listtags.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "memory/tables.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "trunk/idrules.h"
#include "trunk/tagrows.h"
#include "trunk/trunkdata.h"

namespace kyv {

// A function-local static keeps one bank number that the dialog and every caller share; it starts
// at 0.
int& listtags_bank() {
    static int bank = 0;
    return bank;
}

ListTags::ListTags(QWidget* parent) : FormDialog(parent) {
    setObjectName(QStringLiteral("listtags"));
    setWindowTitle(QStringLiteral("Listtags"));
    // No control box: the window closes through "Ok" or "Cancel" only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    // Courier New is used only when the font was found and the config asks for it, each flag equal
    // to 1.
    const bool fixed_font = state().font_found == 1 && cfg().ffont == 1;
    // A bank number outside 0..10 is pulled to the nearer end before it picks the row of
    // list_tags; ok_clicked clamps the same way, so it writes back to the row read here.
    const int bank = std::clamp(listtags_bank(), 0, 10);
    for (int i = 0; i < 10; ++i) {
        const TagRow row = add_tag_row(this, grid, i);
        Label1[i] = row.caption;
        Text1[i] = row.box;
        Label2[i] = row.length;
        // A box takes what a scan-list tag keeps; more, typed or pasted,
        // is refused with a sound.
        Text1[i]->set_typing_limit(kTrunkTagLength);
        Text1[i]->char_filter = accepts_list_tag_key;
        Text1[i]->on_refused = [] { ui().beep(); };
        if (fixed_font) Text1[i]->setFont(QFont(QStringLiteral("Courier New")));
        Label2[i]->setStyleSheet(QStringLiteral("color: blue;"));
    }
    main->addLayout(grid);
    for (int i = 0; i < 10; ++i) Text1[i]->setText(state().list_tags[bank][i]);
    // Captions count from 1 while the arrays count from 0, so Label1[0] reads "List No.1".
    for (int i = 1; i <= 10; ++i) Label1[i - 1]->setText(QStringLiteral("List No.%1").arg(i));

    Command4 = command_button(this, QStringLiteral("Left"), QStringLiteral("Command4"));
    Command7 = command_button(this, QStringLiteral("Center"), QStringLiteral("Command7"));
    Command5 = command_button(this, QStringLiteral("Clear All"), QStringLiteral("Command5"));
    Command6 = command_button(this, QStringLiteral("Default"), QStringLiteral("Command6"));
    Command1 = command_button(this, QStringLiteral("Ok"), QStringLiteral("Command1"));
    Command2 = command_button(this, QStringLiteral("Cancel"), QStringLiteral("Command2"));
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {Command4, Command7, Command5, Command6}) row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(Command1);
    row2->addWidget(Command2);
    main->addLayout(row1);
    main->addLayout(row2);
    connect(Command4, &QPushButton::clicked, this, [this] { left_clicked(); });
    connect(Command7, &QPushButton::clicked, this, [this] { center_clicked(); });
    connect(Command5, &QPushButton::clicked, this, [this] { clear_clicked(); });
    connect(Command6, &QPushButton::clicked, this, [this] { default_clicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });
    set_cancel_button(this, Command2);
    watch_unstored({Text1.begin(), Text1.end()});
    centre_on_screen(*this);
}

void ListTags::left_clicked() {
    for (TextBox* box : Text1) box->setText(left_tag(box->text()));
}

void ListTags::center_clicked() {
    for (TextBox* box : Text1) box->setText(centre_tag(box->text()));
}

void ListTags::clear_clicked() {
    for (TextBox* box : Text1) box->clear();
}

void ListTags::default_clicked() {
    // The default text uses the raw bank number plus one, without the clamp: with bank 2 the boxes
    // become "Bank 3 List 1" to "Bank 3 List 10".
    for (int i = 0; i < 10; ++i)
        Text1[i]->setText(QStringLiteral("Bank %1 List %2").arg(listtags_bank() + 1).arg(i + 1));
}

void ListTags::ok_clicked() {
    {
        // The braces end the mark's lifetime after the ten writes and before unload runs.
        TrunkChangeMark mark;
        const int bank = std::clamp(listtags_bank(), 0, 10);
        for (int i = 0; i < 10; ++i) state().list_tags[bank][i] = Text1[i]->text();
    }
    unload(QDialog::Accepted);
}

}  // namespace kyv
