/*
 * The ICF import window built on BankImportDialog: the constructor passes its captions and source
 * names to the shared design, and the overrides do the reading, choosing and applying. load()
 * labels the destinations and asks for a file. read() fills table_ and the viewer and turns on the
 * file buttons. Apply and Import All pass table_ to apply_icf_bank and show what its check
 * changed.
 */
#include "exchange/icfwindow.h"

#include <QPushButton>

#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/tables.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

QStringList viewer_headers() {
    QStringList h;
    for (int b = 0; b < 8; ++b) h << QStringLiteral("Bank %1").arg(QChar(u'A' + b));
    return h << QStringLiteral("Edge Start") << QStringLiteral("Edge End");
}

// The first eight headers, "Bank A" .. "Bank H", serve as the source captions.
QStringList source_captions() {
    return viewer_headers().mid(0, 8);
}

}  // namespace

IcfPart2::IcfPart2(QWidget* parent)
    : BankImportDialog(
          Design{"icfpart2", QStringLiteral("Import data from ICF files"),
                 QStringLiteral("ICF File Viewer:"), 50, viewer_headers(), 1000, 1,
                 QStringLiteral("If you want to import more then one bank, use the apply button "
                                "and then select the next bank."),
                 QStringLiteral("Import ICF File:"), source_captions()},
          parent) {}

bool IcfPart2::load() {
    const State& s = state();
    for (int i = 0; i <= 10; ++i) {
        target_options_[i]->setText(QString::number(i + 1) + QStringLiteral(": ") + s.bank_tags[i]);
        mark_used(target_options_[i], bank_has_data(i).value_or(0) == 1);
    }
    target_bank_ = -1;
    // Centred at the size its captions give it.
    centre_on_screen(*this);
    // The result of ask_and_read, with the Icom filter and the type ".icf", is what load returns.
    return ask_and_read(QStringLiteral("Icom Files|*.icf"), QStringLiteral(".icf"));
}

void IcfPart2::read(const QString& path) {
    const IcfRead result = read_icf_file(path, cfg().khz9 == 1);
    if (result.status != IcfRead::Status::Ok) {
        msgbox(result.message());
        return;
    }
    table_ = result.table;
    for (int b = 0; b < 8; ++b) {
        for (int c = 0; c < 50; ++c) grid1_->set_text_matrix(c + 1, b + 1, table_[b][c].freq);
    }
    file_read_ = true;
    // The blanked names come in one message for the whole file, after the file buttons are on.
    enable_file_buttons();
    if (!result.blanked_names.isEmpty())
        ui().message(list_message(QStringLiteral("These names of the file hold characters a tag "
                                                 "cannot hold; each comes in with a blank in its "
                                                 "place:"),
                                  result.blanked_names));
}

void IcfPart2::set_apply_enabled(bool enabled) {
    // Every choice enables Apply through here, so Apply stays off while no file is read.
    buttons_.apply->setEnabled(enabled && file_read_);
}

void IcfPart2::source_chosen(int index) {
    source_bank_ = index;
    set_apply_enabled(true);
}

void IcfPart2::target_chosen(int index) {
    target_bank_ = index;
    set_apply_enabled(true);
}

void IcfPart2::apply_clicked() {
    if (!file_read_) return;
    const int t = target_bank_;
    if (t < 0) {
        ui().beep();
        msgbox(QStringLiteral("Select destination bank."));
        return;
    }
    if (bank_has_data(t).value_or(0) == 1) {
        const QString text = QStringLiteral("Bank ") + QChar(u'A' + t) +
                             QStringLiteral(
                                 " is not empty!\nDo you want to override the data in "
                                 "this bank?");
        if (ask_before_change(text, Buttons::YesNo, Icon::Critical, QStringLiteral("Override?")) !=
            Answer::Yes)
            return;
    }
    // The check's changes are shown after apply_done has updated the window.
    const std::vector<CheckedValue> checked = apply_icf_bank(table_, source_bank_, t);
    apply_done();
    show_checked(checked);
}

void IcfPart2::import_all_clicked() {
    if (!file_read_) return;
    std::vector<CheckedValue> checked;
    // The reports of all eight banks are gathered so that a single show_checked call shows them
    // before the window closes.
    for (int b = 0; b < 8; ++b) {
        const auto report = apply_icf_bank(table_, b, b);
        checked.insert(checked.end(), report.begin(), report.end());
    }
    show_checked(checked);
    accept();
}

void IcfPart2::grid_clicked() {
    const int column = grid1_->col() - 1;
    if (column < 0 || column > 7) return;  // not the two edge columns
    set_apply_enabled(true);
    BankImportDialog::grid_clicked();
}

}  // namespace kyv
