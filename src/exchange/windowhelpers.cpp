/*
 * Small builders shared by the import, export and print windows: sizing and centring a fixed
 * dialog, placing widgets from twip coordinates, named command buttons, the four-button column of
 * the bank import windows, the bank viewer grid, the Open file prompt, and a red or black "used"
 * mark. The mark is kept as a widget property so that it can be read back. Every helper works only
 * on the widgets it is given or creates, and keeps no state of its own.
 */
#include "exchange/windowhelpers.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QVariant>

#include "platform/placement.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/layoutrule.h"

namespace kyv {

// Frame, then size, then centre: centring uses the final size, so moving before fitting would
// centre a rectangle of the wrong size.
void set_fixed_dialog(QDialog* dialog, int width, int height) {
    set_dialog_frame(dialog);
    fit_designed_size(*dialog, width, height);
    move_to_screen_centre(*dialog);
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips_to_px(left), twips_to_px(top), twips_to_px(width),
                        twips_to_px(height));
}

QPushButton* add_button(QWidget* parent, QBoxLayout* layout, const char* name,
                        const QString& caption) {
    QPushButton* b = command_button(parent, caption, QString::fromLatin1(name));
    if (layout) layout->addWidget(b);
    return b;
}

ImportButtons add_import_buttons(QDialog* dialog, QBoxLayout* layout) {
    // The buttons are created in this order, so the column runs from Apply at the top to Cancel at
    // the bottom. `layout` must not be null here, because addStretch is called on it below.
    ImportButtons b{add_button(dialog, layout, "Command1", QStringLiteral("Apply")),
                    add_button(dialog, layout, "Command2", QStringLiteral("Import All banks")),
                    add_button(dialog, layout, "Command3", QStringLiteral("Ok")),
                    add_button(dialog, layout, "Command4", QStringLiteral("Cancel"))};
    // The stretch after the buttons keeps them packed at the top of the column.
    layout->addStretch(1);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    b.apply->setEnabled(false);
    b.import_all->setEnabled(false);
    b.ok->setEnabled(false);
    return b;
}

FlexGrid* make_bank_viewer(QWidget* parent, int rows, const QStringList& headers, int width,
                           int first_label) {
    auto* grid = new FlexGrid(parent);
    grid->setObjectName(QStringLiteral("grid1"));
    // The extra row and column hold the captions and the labels: 50 rows and 3 headers give a 51 x
    // 4 grid.
    grid->set_rows(rows + 1);
    grid->set_cols(static_cast<int>(headers.size()) + 1);
    grid->set_col_width(0, 500);
    for (int c = 1; c <= headers.size(); ++c) {
        grid->set_col_width(c, width);
        grid->set_text_matrix(0, c, headers[c - 1]);
    }
    for (int r = 1; r <= rows; ++r)
        grid->set_text_matrix(r, 0, QString::number(first_label + r - 1));
    // This runs after the captions are set, so a caption wider than `width` widens its column.
    fit_grid_widths(*grid);
    grid->set_row(0);
    grid->set_col(0);
    grid->setMinimumSize(640, 420);
    return grid;
}

std::optional<QString> ask_import_file(const QString& filter) {
    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Open;
    req.filter = filter;
    const FileDialogResult r = ui().file_dialog(req);
    if (r.cancelled) return std::nullopt;
    return r.file_name;
}

void mark_used(QWidget* widget, bool used) {
    widget->setProperty("used", used);
    // The property and the colour are set together; marked_used reads the property, not the style
    // sheet.
    widget->setStyleSheet(used ? QStringLiteral("color: rgb(255, 0, 0);")
                               : QStringLiteral("color: rgb(0, 0, 0);"));
}

bool marked_used(const QWidget* widget) {
    return widget->property("used").toBool();
}

}  // namespace kyv
