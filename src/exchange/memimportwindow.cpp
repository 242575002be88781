/*
 * Shows the ten banks of a chosen memory file and copies its channels or its trunk ID lists into
 * the tables, one bank or all ten. The constructor sets up the shared bank-import window for the
 * kind, `load` marks the destination banks and asks for the file, `read` keeps the file's copy in
 * `image_` and fills the grid, and `apply_clicked` or `import_all_clicked` copy through
 * `copy_bank`. The Apply and Import All buttons do nothing until `image_` holds a file that was
 * read completely.
 */
#include "exchange/memimportwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

// The layout shared by both kinds; only the object name, the titles and the grid's first row
// number differ by kind.
BankImportDialog::Design design(MemImportKind kind) {
    const bool trunk = kind == MemImportKind::TrunkIds;
    QStringList headers, sources;
    for (int b = 1; b <= 10; ++b) {
        headers << QStringLiteral("Bank %1:").arg(b);
        sources << QStringLiteral("Bank %1").arg(b);
    }
    return {trunk ? "trcpart" : "i2cpart",
            trunk ? QStringLiteral("Import trunk data from MEM files")
                  : QStringLiteral("Import frequency data from MEM files"),
            QStringLiteral("Selected MEM File Viewer:"),
            100,
            headers,
            1100,
            trunk ? 0 : 1,  // channels 1..100, or trunk slots 0..99
            QStringLiteral("If you want to import more then one bank, use the APPLY button and "
                           "then select the next bank."),
            trunk ? QStringLiteral("Import trunk id's:") : QStringLiteral("Import MEM File:"),
            sources};
}

}  // namespace

MemImportWindow::MemImportWindow(MemImportKind kind, QWidget* parent)
    : BankImportDialog(design(kind), parent), kind_(kind) {
    const bool trunk = kind == MemImportKind::TrunkIds;
    // Stays hidden until `load` or `target_chosen` finds a destination bank that holds data.
    note_ = new QLabel(trunk ? QStringLiteral("KYV250/785780 memory banks in red are not empty.")
                             : QStringLiteral("Memory banks in red are not empty."),
                       this);
    note_->setObjectName(QStringLiteral("Label1_1"));
    note_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    note_->setVisible(false);
    viewer_layout_->addWidget(note_);
    // Switches the source captions between "Bank N" and "N: tag" (see `names_clicked`).
    names_button_ = add_button(this, source_layout_, "Command6", QStringLiteral("Names"));
    connect(names_button_, &QPushButton::clicked, this, [this] { names_clicked(); });
    // The trunk tables of the Dummy bank are no destination.
    if (trunk) target_options_[10]->setVisible(false);
}

MemImportWindow::~MemImportWindow() = default;

bool MemImportWindow::load() {
    const State& s = state();
    for (int i = 0; i <= 9; ++i) {
        target_options_[i]->setText(QString::number(i + 1) + QStringLiteral(": ") +
                                    left_trimmed(s.bank_tags[i]));
        // An unknown answer counts as empty, so such a bank is not marked and later asks no
        // question before it is overwritten.
        const bool used = bank_has_data(i).value_or(0) == 1;
        mark_used(target_options_[i], used);
        if (used) note_->setVisible(true);
    }
    // No destination is chosen yet, so Apply returns at once until the user picks one.
    target_bank_ = -1;
    // Centred at the size its captions give it.
    centre_on_screen(*this);

    // Returns what `ask_and_read` reports for the file prompt.
    return ask_and_read(QStringLiteral("Mem Files|*.mem"), QStringLiteral(".mem"));
}

void MemImportWindow::read(const QString& path) {
    MemImportRead result = read_mem_import(path, kind_);
    // A refused file leaves `image_` as it was, so a window with no file read keeps its file
    // buttons without effect.
    if (result.status != MemImportRead::Status::Ok) {
        msgbox(result.message());
        return;
    }
    image_ = std::move(result.image);
    // Tags changed on reading are listed once, before the grid shows the file.
    if (!result.cleaned_tags.isEmpty())
        ui().message(list_message(QStringLiteral("These tags of the file hold characters a tag "
                                                 "cannot hold or more than the scanner keeps; "
                                                 "each comes in changed:"),
                                  result.cleaned_tags));
    const bool trunk = kind_ == MemImportKind::TrunkIds;
    for (int b = 0; b <= 9; ++b) {
        // Grid row `row` is channel `row` (memdata index 1..100) or trunk slot `row` - 1 (0..99);
        // file bank `b` goes to grid column `b` + 1.
        for (int row = 1; row <= 100; ++row) {
            const QString& text = trunk ? image_->trunk_id_table[b][row - 1][tid::kId]
                                        : image_->memdata[b][row][fld::kFreq];
            // Only values above zero are written, so an empty or "0" entry leaves its cell
            // unchanged.
            if (val(text) > 0) grid1_->set_text_matrix(row, b + 1, text);
        }
    }
    enable_file_buttons();
}

void MemImportWindow::target_chosen(int index) {
    BankImportDialog::target_chosen(index);
    // The red note follows the chosen destination: it shows only when that bank is marked as used.
    note_->setVisible(marked_used(target_options_[index]));
}

std::vector<CheckedValue> MemImportWindow::copy_bank(int source, int target) {
    if (kind_ == MemImportKind::TrunkIds) {
        apply_mem_trunk_ids(*image_, source, target);
        // Trunk IDs are not checked as channels are, so there is nothing to report.
        return {};
    }
    return apply_mem_frequencies(*image_, source, target);
}

void MemImportWindow::apply_clicked() {
    if (!file_read() || target_bank_ < 0) return;
    // The question looks at the destination's channels, for trunk IDs too.
    if (bank_has_data(target_bank_).value_or(0) == 1) {
        const Answer a =
            ask_before_change(QStringLiteral("Bank is not empty!\nDo you want to override the "
                                             "data in this bank?"),
                              Buttons::YesNo, Icon::Critical, QStringLiteral("Override?"));
        if (a != Answer::Yes) return;
    }
    const std::vector<CheckedValue> checked = copy_bank(source_bank_, target_bank_);
    // The copy is finished before the check results are shown.
    apply_done();
    show_checked(checked);
}

void MemImportWindow::import_all_clicked() {
    if (!file_read()) return;
    std::vector<CheckedValue> checked;
    // File bank `b` goes to bank `b`; the Dummy bank (10) is never written here, and no bank asks
    // before it is overwritten.
    for (int b = 0; b <= 9; ++b) {
        const auto report = copy_bank(b, b);
        checked.insert(checked.end(), report.begin(), report.end());
    }
    // All banks' check changes are shown together before the window closes.
    show_checked(checked);
    accept();
}

void MemImportWindow::names_clicked() {
    // The button's caption decides the direction, so each click swaps the captions and the button
    // text together.
    const bool to_names = names_button_->text() == QLatin1String("Names");
    for (int i = 0; i <= 9; ++i) {
        source_options_[i]->setText(to_names ? QString::number(i + 1) + QStringLiteral(": ") +
                                                   (image_ ? mem_import_tag(*image_, i) : QString())
                                             : QStringLiteral("Bank %1").arg(i + 1));
    }
    names_button_->setText(to_names ? QStringLiteral("Default") : QStringLiteral("Names"));
}

}  // namespace kyv
