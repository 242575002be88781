#include "exchange/memimportwindow.h"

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
#include "platform/numbers.h"
#include "platform/ui.h"

namespace kyv {

namespace {

QString left_trimmed(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    return text.mid(i);
}

}  // namespace

MemImportWindow::MemImportWindow(MemImportKind kind, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    const bool trunk = kind == MemImportKind::TrunkIds;
    setObjectName(trunk ? QStringLiteral("trcpart") : QStringLiteral("i2cpart"));
    setWindowTitle(trunk ? QStringLiteral("Import trunk data from MEM files")
                         : QStringLiteral("Import frequency data from MEM files"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* main = new QHBoxLayout(this);

    auto* viewer_frame = new QGroupBox(QStringLiteral("Selected MEM File Viewer:"), this);
    viewer_frame->setObjectName(QStringLiteral("Frame3D3"));
    auto* viewer_layout = new QVBoxLayout(viewer_frame);
    grid1_ = new FlexGrid(viewer_frame);
    grid1_->setObjectName(QStringLiteral("grid1"));
    grid1_->set_rows(101);
    grid1_->set_cols(11);
    grid1_->set_col_width(0, 500);
    for (int c = 1; c <= 10; ++c) {
        grid1_->set_col_width(c, 1100);
        grid1_->set_text_matrix(0, c, QStringLiteral("Bank %1:").arg(c));
    }
    // Channels 1..100, or trunk slots 0..99.
    for (int r = 1; r <= 100; ++r)
        grid1_->set_text_matrix(r, 0, QString::number(trunk ? r - 1 : r));
    grid1_->set_row(0);
    grid1_->set_col(0);
    grid1_->setMinimumSize(640, 420);
    grid1_->on_click = [this] { grid_clicked(); };
    viewer_layout->addWidget(grid1_);
    auto* label0 = new QLabel(
        QStringLiteral("If you want to import more then one bank, use the APPLY button and then "
                       "select the next bank."),
        viewer_frame);
    label0->setObjectName(QStringLiteral("Label1_0"));
    label0->setWordWrap(true);
    viewer_layout->addWidget(label0);
    note_ = new QLabel(trunk ? QStringLiteral("KYV250/785780 memory banks in red are not empty.")
                             : QStringLiteral("Memory banks in red are not empty."),
                       viewer_frame);
    note_->setObjectName(QStringLiteral("Label1_1"));
    note_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    note_->setVisible(false);
    viewer_layout->addWidget(note_);
    main->addWidget(viewer_frame, 1);

    auto* side = new QVBoxLayout;
    auto* source_frame = new QGroupBox(
        trunk ? QStringLiteral("Import trunk id's:") : QStringLiteral("Import MEM File:"), this);
    source_frame->setObjectName(QStringLiteral("Frame3D1"));
    auto* source_layout = new QVBoxLayout(source_frame);
    for (int i = 0; i < 10; ++i) {
        auto* o = new OptionButton(QStringLiteral("Bank %1").arg(i + 1), source_frame);
        o->setObjectName(QStringLiteral("Option3D1_%1").arg(i));
        o->on_click = [this, i] { source_bank_ = i; };
        source_layout->addWidget(o);
        source_options_[i] = o;
    }
    names_button_ = new QPushButton(QStringLiteral("Names"), source_frame);
    names_button_->setObjectName(QStringLiteral("Command6"));
    names_button_->setAutoDefault(false);
    connect(names_button_, &QPushButton::clicked, this, [this] { names_clicked(); });
    source_layout->addWidget(names_button_);
    side->addWidget(source_frame);

    auto* target_frame = new QGroupBox(QStringLiteral("Into bank:"), this);
    target_frame->setObjectName(QStringLiteral("Frame3D2"));
    auto* target_layout = new QVBoxLayout(target_frame);
    for (int i = 0; i <= 10; ++i) {
        auto* o = new OptionButton(QStringLiteral("Dummy"), target_frame);
        o->setObjectName(QStringLiteral("Option3D2_%1").arg(i));
        o->on_click = [this, i] { target_chosen(i); };
        target_layout->addWidget(o);
        target_options_[i] = o;
    }
    // The trunk tables of the Dummy bank are no destination.
    if (trunk) target_options_[10]->setVisible(false);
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

    apply_button_->setEnabled(false);
    import_all_button_->setEnabled(false);
    ok_button_->setEnabled(false);
    source_options_[0]->set_value(true);
}

MemImportWindow::~MemImportWindow() = default;

bool MemImportWindow::load() {
    const State& s = state();
    for (int i = 0; i <= 9; ++i) {
        target_options_[i]->setText(QString::number(i + 1) + QStringLiteral(": ") +
                                    left_trimmed(s.bank_tags[i]));
        const bool used = bank_has_data(i).value_or(0) == 1;
        mark_used(target_options_[i], used);
        if (used) note_->setVisible(true);
    }
    target_bank_ = -1;

    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Open;
    req.filter = QStringLiteral("Mem Files|*.mem");
    const FileDialogResult r = ui().file_dialog(req);
    if (r.cancelled) return false;
    // Only a name with the file type in one of its two spellings is read.
    if (is_mem_path(r.file_name)) read(r.file_name);
    return true;
}

void MemImportWindow::read(const QString& path) {
    MemImportRead result = read_mem_import(path, kind_);
    if (result.status != MemImportRead::Status::Ok) {
        msgbox(result.message());
        return;
    }
    image_ = std::move(result.image);
    const bool trunk = kind_ == MemImportKind::TrunkIds;
    for (int b = 0; b <= 9; ++b) {
        for (int row = 1; row <= 100; ++row) {
            const QString& text =
                trunk ? image_->trunk_id_table[b][row - 1][0] : image_->memdata[b][row][fld::kFreq];
            if (val(text) > 0) grid1_->set_text_matrix(row, b + 1, text);
        }
    }
    import_all_button_->setEnabled(true);
    ok_button_->setEnabled(true);
}

void MemImportWindow::target_chosen(int index) {
    target_bank_ = index;
    apply_button_->setEnabled(file_read());
    note_->setVisible(marked_used(target_options_[index]));
}

void MemImportWindow::copy_bank(int source, int target) {
    if (kind_ == MemImportKind::TrunkIds) {
        apply_mem_trunk_ids(*image_, source, target);
    } else {
        apply_mem_frequencies(*image_, source, target);
    }
}

void MemImportWindow::apply_clicked() {
    if (!file_read() || target_bank_ < 0) return;
    // The question looks at the destination's channels, for trunk IDs too.
    if (bank_has_data(target_bank_).value_or(0) == 1) {
        const Answer a = msgbox(QStringLiteral("Bank is not empty!\nDo you want to override the "
                                               "data in this bank?"),
                                Buttons::YesNo, Icon::Critical, QStringLiteral("Override?"));
        if (a != Answer::Yes) return;
    }
    copy_bank(source_bank_, target_bank_);
    apply_button_->setEnabled(false);
}

void MemImportWindow::import_all_clicked() {
    if (!file_read()) return;
    for (int b = 0; b <= 9; ++b) copy_bank(b, b);
    accept();
}

void MemImportWindow::ok_clicked() {
    if (apply_button_->isEnabled()) apply_clicked();
    accept();
}

void MemImportWindow::names_clicked() {
    const bool to_names = names_button_->text() == QLatin1String("Names");
    for (int i = 0; i <= 9; ++i) {
        source_options_[i]->setText(to_names ? QString::number(i + 1) + QStringLiteral(": ") +
                                                   (image_ ? mem_import_tag(*image_, i) : QString())
                                             : QStringLiteral("Bank %1").arg(i + 1));
    }
    names_button_->setText(to_names ? QStringLiteral("Default") : QStringLiteral("Names"));
}

void MemImportWindow::grid_clicked() {
    const int column = grid1_->col() - 1;
    if (column < 0 || column > 9) return;
    source_options_[column]->set_value(true);
}

}  // namespace kyv
