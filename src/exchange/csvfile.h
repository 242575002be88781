// The window "Advanced Data Import" (objectName "csvfile"): it harvests
// frequencies from a text file or the clipboard into the list of found data;
// the user moves the wanted entries to the list of data selected for import,
// which then goes into consecutive channels of a bank ("Export To Table:") or
// to the clipboard as lines of text. The File menu shows it modally, the web
// catcher panel modeless.
//
// Controls by their design names: "List1" (found), "List2" (selected), the
// counts "Label2" and "Label3", the bank list "Combo1", the start channel
// "Text2", the buttons "Command1" (Import From File), "Command8" (&Import From
// Clipboard), "command5" (All >>), "Command13" (100 >>), "Command6" (<< All),
// "Command10" (>>>), "command20" (<<<), "Command4" and "Command7" (Clear ^),
// "Command9" (&Export To Clipboard), "Command2" (Export To Table:) and
// "Command3" (Close).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kyv {

class ListBox;
class ListCombo;

class CsvFile : public QDialog {
    Q_OBJECT
  public:
    explicit CsvFile(QWidget* parent = nullptr);

    QStringList found() const;
    QStringList selected() const;
    ListBox* found_list() const { return list1_; }
    ListBox* selected_list() const { return list2_; }
    QLabel* found_count() const { return label2_; }
    QLabel* selected_count() const { return label3_; }
    ListCombo* bank_list() const { return combo1_; }
    QLineEdit* start_box() const { return text2_; }

    // ---- the commands
    void import_from_file();
    void import_from_clipboard();
    void move_all_right();
    void move_100_right();
    void move_all_left();
    void move_right();
    void move_left();
    void clear_found();
    void clear_selected();
    void export_to_clipboard();
    // The selected frequencies into consecutive channels of the chosen bank;
    // a channel that was empty gets what a typed frequency gets besides
    // (`give_new_channel_defaults`). The channels written are checked as a
    // save checks them (`check_channels`): the grid shows them in the
    // table's form, and a message names what that changed.
    void export_to_table();
    void close_clicked();
    // The start channel box was left: its value as a whole channel 1..100.
    void start_box_left();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_counts();
    void fill_found(const QStringList& entries);
    // Moves the entry at `row` of `from` to the end of `to`.
    static void move_entry(ListBox* from, int row, ListBox* to);
    // Moves the current entry of `from`; with none, the message.
    void move_current(ListBox* from, ListBox* to, const QString& none_message);
    int start_channel() const;

    ListBox* list1_ = nullptr;
    ListBox* list2_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    ListCombo* combo1_ = nullptr;
    QLineEdit* text2_ = nullptr;
};

}  // namespace kyv
