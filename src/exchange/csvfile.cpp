/*
 * Runs the advanced import window, in which frequency words harvested from a file or the clipboard
 * land in the found list (List1) and the user moves the wanted ones into the selected list
 * (List2). The constructor lays out both lists, the move, clear, import and export buttons, and
 * wires each button to a member command through a pointer-to-member lambda. Both imports run a
 * fresh FrequencyHarvest and refill List1 through fill_found, which also empties List2. The move
 * and clear commands change the lists and then refresh the two count labels. Export To Table
 * writes List2 into consecutive channels of `state().memdata` inside one ApplyStep, checks them
 * and has the hooks redraw the bank.
 */
#include "exchange/csvfile.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

#include "exchange/harvest.h"
#include "exchange/windowhelpers.h"
#include "memory/channeldefaults.h"
#include "memory/hooks.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "widgets/controls.h"

namespace kyv {

CsvFile::CsvFile(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("csvfile"));
    set_window_keys(this);
    setWindowTitle(QStringLiteral("Advanced Data Import"));
    set_dialog_frame(this);

    auto* grid = new QGridLayout(this);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // `handler` is any `void()` member of CsvFile; the inner lambda drops the `checked` argument
    // of `clicked`, so the same helper fits every command.
    auto button = [this](const char* name, const char* caption, auto handler) {
        QPushButton* b = add_button(this, nullptr, name, QString::fromLatin1(caption));
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };

    // Found list, the move buttons, selection list.
    grid->addWidget(label("Label1", QStringLiteral("Frequency data found:")), 0, 0);
    label2_ = label("Label2", QStringLiteral("0"));
    grid->addWidget(label2_, 0, 1, Qt::AlignRight);
    grid->addWidget(label("Label4", QStringLiteral("Data selected for import:")), 0, 3);
    label3_ = label("Label3", QStringLiteral("0"));
    grid->addWidget(label3_, 0, 4, Qt::AlignRight);

    // A double click moves the entry to the other list.
    auto list = [this, grid](const char* name, int column, void (CsvFile::*move)()) {
        auto* l = new ListBox(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumSize(180, 300);
        grid->addWidget(l, 1, column, 1, 2);
        // The move runs only while the list has a current row, so a double click never reaches the
        // "Select an item" message of move_current.
        connect(l, &QListWidget::itemDoubleClicked, this, [this, l, move] {
            if (l->current_row() >= 0) (this->*move)();
        });
        return l;
    };
    // List1 spans grid columns 0 and 1 and List2 spans columns 3 and 4; the move buttons fill
    // column 2 between them.
    list1_ = list("List1", 0, &CsvFile::move_right);
    list2_ = list("List2", 3, &CsvFile::move_left);

    auto* moves = new QVBoxLayout;
    moves->addWidget(button("command5", "All >>", &CsvFile::move_all_right));
    moves->addWidget(button("Command13", "100 >>", &CsvFile::move_100_right));
    moves->addWidget(button("Command10", ">>>", &CsvFile::move_right));
    moves->addWidget(button("command20", "<<<", &CsvFile::move_left));
    moves->addWidget(button("Command6", "<< All", &CsvFile::move_all_left));
    moves->addStretch(1);
    grid->addLayout(moves, 1, 2);

    // The two "Clear ^" buttons are named by the lists above them.
    QPushButton* clear_found = button("Command4", "Clear ^", &CsvFile::clear_found);
    clear_found->setAccessibleName(QStringLiteral("Clear frequency data found"));
    grid->addWidget(clear_found, 2, 0, 1, 2);
    QPushButton* clear_selected = button("Command7", "Clear ^", &CsvFile::clear_selected);
    clear_selected->setAccessibleName(QStringLiteral("Clear data selected for import"));
    grid->addWidget(clear_selected, 2, 3, 1, 2);

    auto* imports = new QHBoxLayout;
    imports->addWidget(button("Command1", "Import From File", &CsvFile::import_from_file));
    imports->addWidget(
        button("Command8", "&Import From Clipboard", &CsvFile::import_from_clipboard));
    grid->addLayout(imports, 3, 0, 1, 2);

    auto* exports = new QGridLayout;
    exports->addWidget(button("Command9", "&Export To Clipboard", &CsvFile::export_to_clipboard), 0,
                       0, 1, 2);
    exports->addWidget(button("Command2", "Export To Table:", &CsvFile::export_to_table), 1, 0);
    combo1_ = new ListCombo(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    // The button before it names it: the bank "Export To Table:" writes to.
    combo1_->setAccessibleName(QStringLiteral("Export To Table bank"));
    // The entries "1" to "10" take list indices 0 to 9, which export_to_table uses as bank
    // numbers; "D" is index 10 and fails its `bank <= 9` test.
    for (int i = 1; i <= 10; ++i) combo1_->add_item(QString::number(i));
    combo1_->add_item(QStringLiteral("D"));
    exports->addWidget(combo1_, 1, 1);
    exports->addWidget(label("Label5", QStringLiteral("Starting at channel:")), 2, 0);
    text2_ = new QLineEdit(QStringLiteral("1"), this);
    text2_->setObjectName(QStringLiteral("Text2"));
    // The event filter limits the characters typed into the start box and normalizes the box when
    // it loses focus.
    text2_->installEventFilter(this);
    exports->addWidget(text2_, 2, 1);
    grid->addLayout(exports, 3, 3, 1, 2);

    grid->addWidget(
        label("Label6", QStringLiteral("Tip: use doubleclick to move items between lists.")), 4, 0,
        1, 3);
    grid->addWidget(button("Command3", "Close", &CsvFile::close_clicked), 4, 4);

    const int bank = state().current_bank;
    // Only a current bank of 0 to 9 is preselected; any other value, such as 10, falls back to the
    // first entry.
    combo1_->setCurrentIndex(bank >= 0 && bank <= 9 ? bank : 0);
    centre_on_screen(*this);
}

namespace {

// The item texts in list order, top to bottom.
QStringList entries_of(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

QStringList CsvFile::found() const {
    return entries_of(list1_);
}

QStringList CsvFile::selected() const {
    return entries_of(list2_);
}

void CsvFile::show_counts() {
    label2_->setText(QString::number(list1_->count()));
    label3_->setText(QString::number(list2_->count()));
}

// Emptying List2 as well means each import starts with nothing selected, so entries of an earlier
// harvest never mix with the new ones.
void CsvFile::fill_found(const QStringList& entries) {
    list1_->clear();
    list2_->clear();
    list1_->addItems(entries);
    show_counts();
}

void CsvFile::import_from_file() {
    const auto path = ask_import_file(QStringLiteral(
        "Comma Sep. File(*.csv *.txt)|*.csv;*.txt|Tab Sep. File(*.tab *.txt)|*.tab; *.txt|Text "
        "Files(*.txt)|*.txt|HTML file(*.htm)|*.htm|All Files(*.*)|*.*"));
    if (!path || path->isEmpty()) return;
    // The lists are refilled even when the file was refused; the harvest then found nothing, so a
    // refused file leaves both lists empty before its message appears.
    ui().set_busy(true);
    FrequencyHarvest harvest;
    const QString refused = harvest.harvest_text_file(*path);
    fill_found(harvest.found());
    ui().set_busy(false);
    if (!refused.isEmpty()) msgbox(refused);
}

void CsvFile::import_from_clipboard() {
    ui().set_busy(true);
    FrequencyHarvest harvest;
    // Only the first kClipboardLimit characters of the clipboard text are harvested; an empty
    // clipboard simply empties both lists.
    harvest.harvest_clipboard_text(QGuiApplication::clipboard()->text());
    fill_found(harvest.found());
    ui().set_busy(false);
}

void CsvFile::move_entry(ListBox* from, int row, ListBox* to) {
    // takeItem removes the item from `from` and hands it over; addItem gives it to `to`. A row out
    // of range yields no item and nothing moves.
    QListWidgetItem* item = from->takeItem(row);
    if (item) to->addItem(item);
}

void CsvFile::move_all_right() {
    while (list1_->count() > 0) move_entry(list1_, 0, list2_);
    show_counts();
}

void CsvFile::move_100_right() {
    // At most 100 entries per click: 250 found entries take three clicks, moving 100, 100 and 50.
    for (int i = 0; i < 100 && list1_->count() > 0; ++i) move_entry(list1_, 0, list2_);
    show_counts();
}

void CsvFile::move_all_left() {
    while (list2_->count() > 0) move_entry(list2_, 0, list1_);
    show_counts();
}

void CsvFile::move_current(ListBox* from, ListBox* to, const QString& none_message) {
    // Only the current row moves, even when the extended selection marks several entries.
    const int row = from->current_row();
    if (row < 0) {
        msgbox(none_message);
        return;
    }
    move_entry(from, row, to);
    show_counts();
}

void CsvFile::move_right() {
    move_current(list1_, list2_, QStringLiteral("Select an item from the left list."));
}

void CsvFile::move_left() {
    move_current(list2_, list1_, QStringLiteral("Select an item from the right list."));
}

void CsvFile::clear_found() {
    list1_->clear();
    show_counts();
}

void CsvFile::clear_selected() {
    list2_->clear();
    show_counts();
}

void CsvFile::export_to_clipboard() {
    // With both lists empty no question is asked and the clipboard is emptied all the same.
    if (list2_->count() == 0 && list1_->count() > 0) {
        // Yes empties the clipboard.
        if (ask_before_change(QStringLiteral("You did not select any frequencies."), Buttons::YesNo,
                              Icon::Question, QStringLiteral("?")) != Answer::Yes)
            return;
    }
    QString text;
    // Every entry, the last one included, ends in CR LF: two entries give "146.52\r\n162.55\r\n".
    for (const QString& entry : selected()) text += entry + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(text);
}

int CsvFile::start_channel() const {
    // The value is clamped as a double before the cast, so a huge number cannot overflow the int;
    // below 1 gives 1 and above 100 gives 100, e.g. "250" gives 100.
    const double v = round_half_even(val(text2_->text()));
    return static_cast<int>(std::clamp(v, 1.0, 100.0));
}

// For the modeless window, which deletes itself on close, this also ends the window.
void CsvFile::close_clicked() {
    close();
}

// The box shows the clamped channel, e.g. "0" becomes "1".
void CsvFile::start_box_left() {
    text2_->setText(QString::number(start_channel()));
}

void CsvFile::export_to_table() {
    // Yes closes the window and No keeps it open; neither answer writes anything.
    if (list2_->count() == 0 && list1_->count() > 0) {
        if (msgbox(QStringLiteral("You did not select any frequencies. Close this window anyway?"),
                   Buttons::YesNo, Icon::Question, QStringLiteral("?")) == Answer::Yes)
            close();
        return;
    }
    // The main grid's edits go into the table first, so that neither they nor
    // the import are lost when the grid shows the table again.
    if (hooks().commit_bank) hooks().commit_bank();
    // Each export is a change of its own: the bank written over keeps what
    // it held as its undo copy.
    std::optional<ApplyStep> step(std::in_place);
    State& s = state();
    // A negative index gives bank 0; nothing above kDummyBank is written.
    const int bank = std::clamp(combo1_->list_index(), 0, kDummyBank);
    const int start = start_channel();
    const QStringList entries = selected();
    // The loop also stops after channel 100: starting at 95 with 10 entries writes channels 95 to
    // 100, and the last four entries are dropped.
    const int n = std::min(static_cast<int>(entries.size()), 100);
    // `last` stays at `start - 1` when nothing is written, which keeps the changed flag below
    // unset.
    int last = start - 1;
    for (int i = 0; i < n && start + i <= 100; ++i) {
        auto& ch = s.memdata[bank][start + i];
        // Tested before the frequency is overwritten: a channel whose old frequency reads as 0
        // counts as empty and gets the defaults, while a used channel only has its frequency
        // replaced.
        const bool made = val(ch[fld::kFreq]) == 0;
        ch[fld::kFreq] = entries[i];
        // A channel the import makes is whole at once, as a typed one.
        if (made) give_new_channel_defaults(bank, start + i);
        last = start + i;
    }
    // The harvested texts in the table's form at once ("146.52345" as
    // 0146.5234, "10.7." clamped to 25 MHz): what the grid shows is what the
    // next save keeps, and the change is named now, not by that save.
    const std::vector<CheckedValue> checked = check_channels(bank, start, last);
    // The Dummy bank is not kept in the memory file.
    if (last >= start && bank <= 9) s.datachanged = 1;
    // Ends the undo step once every write and the changed flag are done, before the grid is
    // redrawn and the message shown.
    step.reset();
    if (hooks().show_bank) hooks().show_bank();
    tell_checked_values(checked);
}

bool CsvFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text2_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keys with no text, such as the arrows or Delete, leave `typed` empty and always
            // pass. Enter, whose text is code 13, is swallowed like the other codes from 10 to 44.
            const QString typed = key->text();
            // Escape is no character: it goes on to the window (its close box).
            if (typed.size() == 1 && key->key() != Qt::Key_Escape) {
                const int code = typed[0].unicode();
                // Digits, "-", "." and "/" and the control codes below 10 pass.
                if ((code >= 10 && code <= 44) || code > 57) return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Text that arrives without the key filter is normalized here, e.g. "250" becomes
            // "100".
            start_box_left();
        }
    }
    // Every event, swallowed keys excepted, goes on to the dialog's own handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace kyv
