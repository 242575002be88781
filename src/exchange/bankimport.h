// What the two bank import windows (the .icf import and the memory-file
// imports) share: a viewer "grid1" with one column per file bank, the source
// options "Option3D1_n" of the file's banks, the destination options
// "Option3D2_0" .. "Option3D2_10" (banks 1..10 and "Dummy") and the buttons
// "Command1" (Apply), "Command2" (Import All banks), "Command3" (Ok) and
// "Command4" (Cancel). "Apply", "Ok" and "Import All banks" only ever work
// once a file was read completely.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

#include "exchange/windowhelpers.h"
#include "memory/tablecheck.h"

class QPushButton;
class QVBoxLayout;

namespace kyv {

class FlexGrid;
class OptionButton;

class BankImportDialog : public QDialog {
    Q_OBJECT
  public:
    // How a window of this kind looks: its name and caption, the viewer's
    // caption, rows, column captions and widths and first row number, the
    // note under the viewer, the caption and options of the file banks.
    struct Design {
        const char* name;
        QString title;
        QString viewer_caption;
        int rows;
        QStringList headers;
        int column_width;
        int first_label;
        QString note;  // under the viewer
        QString source_caption;
        QStringList sources;
    };

    // The load: captions and colours, the file dialog and the reading. False
    // when the user cancelled the file dialog: the window is not to be shown.
    virtual bool load() = 0;
    virtual bool file_read() const = 0;

    int source_bank() const { return source_bank_; }
    int target_bank() const { return target_bank_; }
    FlexGrid* viewer() const { return grid1_; }
    OptionButton* source_option(int index) const { return source_options_[index]; }
    OptionButton* target_option(int index) const { return target_options_[index]; }
    QPushButton* apply_button() const { return buttons_.apply; }
    QPushButton* import_all_button() const { return buttons_.import_all; }
    QPushButton* ok_button() const { return buttons_.ok; }

    virtual void apply_clicked() = 0;
    virtual void import_all_clicked() = 0;
    // Runs a pending "Apply" (with its messages), then closes in any case.
    void ok_clicked();
    // A click in the viewer chooses the file bank of its column.
    virtual void grid_clicked();

  protected:
    BankImportDialog(const Design& design, QWidget* parent);

    // The file dialog with `filter`; the file is read only when its name
    // holds `type` in upper or in lower case, and the viewer's columns then
    // widen to what it shows. False when cancelled.
    bool ask_and_read(const QString& filter, const QString& type);
    virtual void read(const QString& path) = 0;
    virtual void source_chosen(int index);
    virtual void target_chosen(int index);
    // The file was read: "Import All banks" and "Ok" work from now on.
    void enable_file_buttons();
    // "Apply" copied a bank: it waits for the next choice, and the focus
    // goes to the destination banks, where that choice is made (a second
    // press of the key that applied must not land on "Import All banks").
    void apply_done();
    // The check of the channels an import wrote changed `checked`: the main
    // grid shows them, then a message names them.
    static void show_checked(const std::vector<CheckedValue>& checked);

    QVBoxLayout* viewer_layout_ = nullptr;
    QVBoxLayout* source_layout_ = nullptr;
    FlexGrid* grid1_ = nullptr;
    std::vector<OptionButton*> source_options_;
    std::array<OptionButton*, 11> target_options_{};
    ImportButtons buttons_{};
    int source_bank_ = 0;
    int target_bank_ = -1;
};

}  // namespace kyv
