// Set-up shared by the windows of the import, export and print commands.
#pragma once

class QDialog;
class QWidget;

namespace kyv {

// A fixed-size dialog of `width` x `height` twips (client area) with a close
// box and without minimise and maximise buttons, centred on the screen.
void set_fixed_dialog(QDialog* dialog, int width, int height);

// Places `widget` at `left`, `top` (twips, inside its parent) with the size
// `width` x `height` twips.
void place(QWidget* widget, int left, int top, int width, int height);

// Red text for an option whose bank holds data, black otherwise.
void mark_used(QWidget* widget, bool used);
bool marked_used(const QWidget* widget);

}  // namespace kyv
