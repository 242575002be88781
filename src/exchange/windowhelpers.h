// Set-up shared by the windows of the import, export and print commands.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace kyv {

class FlexGrid;

// The dialog frame of platform/placement.h `set_dialog_frame` at `width` x
// `height` twips (client area), or larger where its contents need more,
// centred on the screen.
void set_fixed_dialog(QDialog* dialog, int width, int height);

// Places `widget` at `left`, `top` (twips, inside its parent) with the size
// `width` x `height` twips.
void place(QWidget* widget, int left, int top, int width, int height);

// A button named `name` that Enter does not press, added to `layout`.
QPushButton* add_button(QWidget* parent, QBoxLayout* layout, const char* name,
                        const QString& caption);

// The buttons of the bank import windows, in a column: "Command1" (Apply),
// "Command2" (Import All banks), "Command3" (Ok) and "Command4" (Cancel,
// which closes the dialog). All but Cancel start disabled.
struct ImportButtons {
    QPushButton* apply;
    QPushButton* import_all;
    QPushButton* ok;
    QPushButton* cancel;
};
ImportButtons add_import_buttons(QDialog* dialog, QBoxLayout* layout);

// The viewer "grid1" of the bank import windows: `rows` channel rows under
// the header row, the column captions `headers` (data columns 1..), each
// `width` twips wide or as wide as its caption needs, and the channel or
// slot numbers from `first_label` in the label column.
FlexGrid* make_bank_viewer(QWidget* parent, int rows, const QStringList& headers, int width,
                           int first_label);

// The Open dialog of an import with `filter`; no value when cancelled.
std::optional<QString> ask_import_file(const QString& filter);

// Red text for an option whose bank holds data, black otherwise.
void mark_used(QWidget* widget, bool used);
bool marked_used(const QWidget* widget);

}  // namespace kyv
