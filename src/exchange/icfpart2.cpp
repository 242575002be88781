/*
 * A dialog that asks for an Icom clone file as it loads, shows the frequencies of the file's eight
 * banks in a grid and copies file banks into memory banks. The constructor builds the grid, the
 * source and destination options and four buttons, with all but Cancel off. load() labels the
 * destinations and reads the file, which fills table_ and sets file_read_. Apply, Import All and
 * Ok then pass table_ to apply_icf_bank.
 */
#include "exchange/icfpart2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/windowhelpers.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "platform/flexgrid.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// Captions of viewer columns 1..10: the eight file banks, then two edge columns that read() never
// fills.
const char* const kViewerColumns[] = {"Bank A", "Bank B", "Bank C", "Bank D",     "Bank E",
                                      "Bank F", "Bank G", "Bank H", "Edge Start", "Edge End"};

// True when either spelling appears anywhere in the path, not only at its end.
bool is_icf_path(const QString& path) {
    return path.contains(QLatin1String(".ICF")) || path.contains(QLatin1String(".icf"));
}

}  // namespace

IcfPart2::IcfPart2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("icfpart2"));
    setWindowTitle(QStringLiteral("Import data from ICF files"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* main = new QHBoxLayout(this);

    auto* viewer_frame = new QGroupBox(QStringLiteral("ICF File Viewer:"), this);
    viewer_frame->setObjectName(QStringLiteral("Frame3D3"));
    auto* viewer_layout = new QVBoxLayout(viewer_frame);
    grid1_ = new FlexGrid(viewer_frame);
    grid1_->setObjectName(QStringLiteral("grid1"));
    // One header row above channels 1..50, and a row-number column before the ten captioned
    // columns.
    grid1_->set_rows(51);
    grid1_->set_cols(11);
    grid1_->set_col_width(0, 500);
    for (int c = 1; c <= 10; ++c) {
        grid1_->set_col_width(c, 1000);
        grid1_->set_text_matrix(0, c, QString::fromLatin1(kViewerColumns[c - 1]));
    }
    for (int r = 1; r <= 50; ++r) grid1_->set_text_matrix(r, 0, QString::number(r));
    grid1_->set_row(0);
    grid1_->set_col(0);
    grid1_->setMinimumSize(600, 420);
    grid1_->on_click = [this] { grid_clicked(); };
    viewer_layout->addWidget(grid1_);
    auto* label1 = new QLabel(
        QStringLiteral("If you want to import more then one bank, use the apply button and then "
                       "select the next bank."),
        viewer_frame);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    viewer_layout->addWidget(label1);
    main->addWidget(viewer_frame, 1);

    auto* side = new QVBoxLayout;
    auto* source_frame = new QGroupBox(QStringLiteral("Import ICF File:"), this);
    source_frame->setObjectName(QStringLiteral("Frame3D1"));
    auto* source_layout = new QVBoxLayout(source_frame);
    for (int i = 0; i < 8; ++i) {
        auto* o = new OptionButton(QStringLiteral("Bank %1").arg(QChar(u'A' + i)), source_frame);
        o->setObjectName(QStringLiteral("Option3D1_%1").arg(i));
        // A choice only stores the index; Apply still stays off until a file is read, because
        // set_apply_enabled also checks file_read_.
        o->on_click = [this, i] {
            source_bank_ = i;
            set_apply_enabled(true);
        };
        source_layout->addWidget(o);
        source_options_[i] = o;
    }
    side->addWidget(source_frame);

    auto* target_frame = new QGroupBox(QStringLiteral("Into bank:"), this);
    target_frame->setObjectName(QStringLiteral("Frame3D2"));
    auto* target_layout = new QVBoxLayout(target_frame);
    for (int i = 0; i <= 10; ++i) {
        auto* o = new OptionButton(QString(), target_frame);
        o->setObjectName(QStringLiteral("Option3D2_%1").arg(i));
        o->on_click = [this, i] {
            target_bank_ = i;
            set_apply_enabled(true);
        };
        target_layout->addWidget(o);
        target_options_[i] = o;
    }
    side->addWidget(target_frame);
    main->addLayout(side);

    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    apply_button_ = button("Command1", "Apply");
    import_all_button_ = button("Command2", "Import All banks");
    ok_button_ = button("Command3", "Ok");
    cancel_button_ = button("Command4", "Cancel");
    buttons->addStretch(1);
    main->addLayout(buttons);
    connect(apply_button_, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(import_all_button_, &QPushButton::clicked, this, [this] { import_all_clicked(); });
    connect(ok_button_, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(cancel_button_, &QPushButton::clicked, this, [this] { reject(); });

    // read() turns on Import All and Ok; Apply also waits for a bank to be chosen.
    apply_button_->setEnabled(false);
    import_all_button_->setEnabled(false);
    ok_button_->setEnabled(false);
    source_options_[0]->set_value(true);
}

bool IcfPart2::load() {
    const State& s = state();
    // Destination i is captioned with i + 1 and its bank tag, and is marked used only when
    // bank_has_data reports 1, so an unknown answer counts as unused.
    for (int i = 0; i <= 10; ++i) {
        target_options_[i]->setText(QString::number(i + 1) + QStringLiteral(": ") + s.bank_tags[i]);
        mark_used(target_options_[i], bank_has_data(i).value_or(0) == 1);
    }
    // No destination is kept from an earlier opening, so Apply asks for one until a new one is
    // chosen.
    target_bank_ = -1;

    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Open;
    req.filter = QStringLiteral("Icom Files|*.icf");
    const FileDialogResult r = ui().file_dialog(req);
    if (r.cancelled) return false;
    // Only a name with the file type in one of its two spellings is read.
    if (is_icf_path(r.file_name)) read(r.file_name);
    // A path that fails the type test still returns true: the window shows with no file read and
    // its file buttons off.
    return true;
}

void IcfPart2::read(const QString& path) {
    const IcfRead result = read_icf_file(path, cfg().khz9 == 1);
    if (result.status != IcfRead::Status::Ok) {
        // A refused file leaves table_, the grid and file_read_ as they were.
        msgbox(result.message());
        return;
    }
    table_ = result.table;
    for (int b = 0; b < 8; ++b) {
        // File bank b fills column b + 1, and its channel c fills row c + 1; an empty channel's
        // null frequency shows as a blank cell.
        for (int c = 0; c < 50; ++c) grid1_->set_text_matrix(c + 1, b + 1, table_[b][c].freq);
    }
    file_read_ = true;
    import_all_button_->setEnabled(true);
    ok_button_->setEnabled(true);
}

void IcfPart2::set_apply_enabled(bool enabled) {
    apply_button_->setEnabled(enabled && file_read_);
}

void IcfPart2::apply_clicked() {
    if (!file_read_) return;
    const int t = target_bank_;
    if (t < 0) {
        ui().beep();
        msgbox(QStringLiteral("Select destination bank."));
        return;
    }
    // Only a bank reported as used asks before it is overwritten.
    if (bank_has_data(t).value_or(0) == 1) {
        const QString text = QStringLiteral("Bank ") + QChar(u'A' + t) +
                             QStringLiteral(
                                 " is not empty!\nDo you want to override the data in "
                                 "this bank?");
        if (msgbox(text, Buttons::YesNo, Icon::Critical, QStringLiteral("Override?")) !=
            Answer::Yes)
            return;
    }
    // The check results are not shown here. Apply then stays off until another bank or grid column
    // is chosen, so one choice is applied once.
    apply_icf_bank(table_, source_bank_, t);
    set_apply_enabled(false);
}

void IcfPart2::import_all_clicked() {
    if (!file_read_) return;
    // File bank b goes into memory bank b (A into 1 .. H into 8) without asking about used banks.
    for (int b = 0; b < 8; ++b) apply_icf_bank(table_, b, b);
    accept();
}

void IcfPart2::ok_clicked() {
    // A pending Apply runs first; the window closes even when that apply stopped for a missing
    // destination or a "No".
    if (apply_button_->isEnabled()) apply_clicked();
    accept();
}

void IcfPart2::grid_clicked() {
    // Grid columns 1..8 map to file banks 0..7; the row-number column gives -1 and the edge
    // columns give 8 and 9, and all three are ignored.
    const int column = grid1_->col() - 1;
    if (column < 0 || column > 7) return;
    set_apply_enabled(true);
    source_options_[column]->set_value(true);
}

}  // namespace kyv
