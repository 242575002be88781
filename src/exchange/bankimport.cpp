/*
 * Builds the shared body of the bank import windows from a Design and routes their clicks. The
 * viewer, the source options and the eleven destination options each call a virtual handler, and
 * the buttons call the apply, import-all and ok handlers. Subclasses supply load, read, file_read
 * and the two apply handlers, while the base keeps the chosen file bank in source_bank_ and the
 * destination in target_bank_ (-1 until one is picked). target_chosen enables Apply only once
 * file_read is true, and apply_done disables it again until the next destination is picked.
 */
#include "exchange/bankimport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "memory/hooks.h"
#include "platform/placement.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/layoutrule.h"

namespace kyv {

BankImportDialog::BankImportDialog(const Design& d, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(d.name));
    setWindowTitle(d.title);
    set_dialog_frame(this);
    auto* main = new QHBoxLayout(this);

    auto* viewer_frame = new QGroupBox(d.viewer_caption, this);
    viewer_frame->setObjectName(QStringLiteral("Frame3D3"));
    viewer_layout_ = new QVBoxLayout(viewer_frame);
    grid1_ = make_bank_viewer(viewer_frame, d.rows, d.headers, d.column_width, d.first_label);
    // Viewer clicks go to grid_clicked, which checks the source option of the clicked column.
    grid1_->on_click = [this] { grid_clicked(); };
    viewer_layout_->addWidget(grid1_);
    auto* note = new QLabel(d.note, viewer_frame);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    viewer_layout_->addWidget(note);
    main->addWidget(viewer_frame, 1);

    auto* side = new QVBoxLayout;
    auto* source_frame = new QGroupBox(d.source_caption, this);
    source_frame->setObjectName(QStringLiteral("Frame3D1"));
    source_layout_ = new QVBoxLayout(source_frame);
    // Options one under the other without gaps, as in a list: the two
    // frames of them make the window as high as it is, which at a large
    // font must still fit the screen.
    source_layout_->setSpacing(0);
    // One source option per entry of d.sources, with index i passed to source_chosen. grid_clicked
    // relies on option i matching viewer column i + 1.
    for (int i = 0; i < d.sources.size(); ++i) {
        auto* o = new OptionButton(d.sources[i], source_frame);
        o->setObjectName(QStringLiteral("Option3D1_%1").arg(i));
        o->on_click = [this, i] { source_chosen(i); };
        source_layout_->addWidget(o);
        source_options_.push_back(o);
    }
    side->addWidget(source_frame);

    auto* target_frame = new QGroupBox(QStringLiteral("Into bank:"), this);
    target_frame->setObjectName(QStringLiteral("Frame3D2"));
    auto* target_layout = new QVBoxLayout(target_frame);
    target_layout->setSpacing(0);
    // Indices 0..10 fill all eleven slots of target_options_, and each option starts with the
    // caption "Dummy".
    for (int i = 0; i <= 10; ++i) {
        auto* o = new OptionButton(QStringLiteral("Dummy"), target_frame);
        o->setObjectName(QStringLiteral("Option3D2_%1").arg(i));
        o->on_click = [this, i] { target_chosen(i); };
        target_layout->addWidget(o);
        target_options_[i] = o;
    }
    side->addWidget(target_frame);
    main->addLayout(side);

    auto* column = new QVBoxLayout;
    buttons_ = add_import_buttons(this, column);
    set_cancel_button(this, buttons_.cancel);
    main->addLayout(column);
    connect(buttons_.apply, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(buttons_.import_all, &QPushButton::clicked, this, [this] { import_all_clicked(); });
    connect(buttons_.ok, &QPushButton::clicked, this, [this] { ok_clicked(); });
    // The first file bank is the source whenever the window opens.
    source_options_.front()->set_value(true);
}

bool BankImportDialog::ask_and_read(const QString& filter, const QString& type) {
    const auto path = ask_import_file(filter);
    if (!path) return false;
    // The name must hold type wholly upper or wholly lower case: for "icf", both ".ICF" and ".icf"
    // are read, but ".Icf" is not. A path that does not match still returns true, with nothing
    // read.
    if (path->contains(type.toUpper()) || path->contains(type.toLower())) {
        read(*path);
        // The viewer's columns as wide as the file's texts need.
        fit_grid_widths(*grid1_);
    }
    return true;
}

void BankImportDialog::source_chosen(int index) {
    source_bank_ = index;
}

void BankImportDialog::target_chosen(int index) {
    target_bank_ = index;
    // Picking a destination before a file was read leaves Apply disabled.
    buttons_.apply->setEnabled(file_read());
}

void BankImportDialog::enable_file_buttons() {
    buttons_.import_all->setEnabled(true);
    buttons_.ok->setEnabled(true);
}

void BankImportDialog::apply_done() {
    OptionButton* next = nullptr;
    // When target_bank_ is still -1, is out of range, or names a hidden option, the focus target
    // falls back to the first destination option.
    if (target_bank_ >= 0 && target_bank_ < static_cast<int>(target_options_.size()))
        next = target_options_[static_cast<std::size_t>(target_bank_)];
    if (!next || next->isHidden()) next = target_options_.front();
    // Before "Apply" is disabled: its focus must not pass on down the row.
    if (const QWidget* f = focusWidget(); !f || f == buttons_.apply)
        next->setFocus(Qt::OtherFocusReason);
    buttons_.apply->setEnabled(false);
}

void BankImportDialog::show_checked(const std::vector<CheckedValue>& checked) {
    // With no checked values there is neither a redraw nor a message.
    if (checked.empty()) return;
    // The show_bank hook may be unset, and then only the message appears.
    if (hooks().show_bank) hooks().show_bank();
    tell_checked_values(checked);
}

void BankImportDialog::ok_clicked() {
    // The pending apply runs only while Apply is enabled, that is, after a destination was picked
    // with a file read and before apply_done.
    if (buttons_.apply->isEnabled()) apply_clicked();
    accept();
}

void BankImportDialog::grid_clicked() {
    // Viewer column 1 is file bank 0, so col() minus 1 indexes the options. A click in column 3
    // checks option 2, and column 0 or a column past the last option does nothing.
    const int column = grid1_->col() - 1;
    if (column < 0 || column >= static_cast<int>(source_options_.size())) return;
    source_options_[column]->set_value(true);
}

}  // namespace kyv
