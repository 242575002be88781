// Small controls with the behaviour the program's windows rely on where Qt's
// own widgets differ:
//
// - `ListCombo`: setting the list index from code runs the click handler, as
//   a pick by the user does (and as an entry's accessible action does,
//   widgets/accessible.h); a sorted list keeps its entries in order. A
//   list can show a value it does not offer (a stored value the scanner
//   model lacks) as a marked entry after its own: drawn as the grid draws a
//   cell with a note, with the note as tool tip and description. A list
//   whose pick changes stored data or asks the user something acts only on
//   the entry the user commits (`set_acts_on_commit`).
// - `OptionButton`: selecting it by a click, the keyboard, assistive
//   technology (widgets/accessible.h) or from code runs the click handler;
//   a group of option buttons can also have none selected.
// - `TabStrip` (widgets/tabstrip.h): tabs in as many rows as the width
//   needs; making a tab current runs the click handler.
// - `ListBox`: a list of text entries whose current entry stays current
//   while another control has the focus, but tells assistive technology it
//   has the focus only while the list has it (Qt's list keeps saying so).
// - `Label`: a new caption runs the change handler.
// - `ProgressBar`: setting the value does not repaint at once every time, so
//   fast loops that report progress stay fast (and a bar whose window keeps
//   its event loop running is drawn by it alone, `set_drawn_by_events`);
//   assistive technology reads it as a progress bar with its percentage
//   (widgets/accessible.h).
// - `StatusBar`: a status bar of numbered panels (1 is the leftmost).
// - `StatusLine`: a window's line that names what the window refused while
//   the user typed on, without a box that would take the keys typed after
//   it; assistive technology hears it as an alert (a screen reader speaks
//   it where the focus is).
// - `TextBox`: a one-line text box whose key filter also holds for text that
//   is pasted or dropped into it.
// - `FormDialog`: a modal window with activation (first show, and again when
//   a window it opened modally has closed), query-unload and unload events.
// - `own_visible`: a control's own visible flag, whatever its container shows.
// - `command_button`, `option_row`: a named push button that Enter presses
//   only while it has the focus, and a named row of option buttons in a
//   frame.
//
// Enter and Escape in the windows follow widgets/windowkeys.h.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "widgets/tabstrip.h"
#include "widgets/windowkeys.h"

class QGroupBox;

namespace kyv {

class ListCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit ListCombo(QWidget* parent = nullptr, bool sorted = false);

    int list_index() const { return currentIndex(); }
    // Sets the index (-1: none) and runs the click handler.
    void set_list_index(int index);
    int list_count() const { return count(); }
    QString list_item(int index) const { return itemText(index); }
    // Adds at the end, or at its place in alphabetical order when sorted.
    void add_item(const QString& text);
    void add_items(const QStringList& texts);
    void clear_list() {
        clear();
        marked_ = -1;
    }
    bool sorted() const { return sorted_; }

    // Puts the marked entry `text` with its `note` after the list's own
    // entries (in place of the one there was), carrying `value`, and makes
    // it the current entry without running the click handler.
    void show_marked_entry(const QString& text, const QString& note, const QString& value);
    // Takes the marked entry away; the list then has no current entry when
    // it was the current one.
    void remove_marked_entry();
    // The index of the marked entry, -1 for none.
    int marked_index() const { return marked_; }
    // The value the marked entry carries; empty for none.
    QString marked_value() const;

    std::function<void()> on_click;

    // The click handler runs for the entry the user commits, not for each
    // entry the arrow keys, the wheel or typed letters pass on the way: the
    // entry passed to is shown, and taken when the user presses Enter,
    // leaves the list (to another control of the window) or picks an entry
    // in the drop-down part. Off by default: every pick runs the handler.
    void set_acts_on_commit(bool on) { acts_on_commit_ = on; }
    // An entry passed to and not taken yet.
    bool commit_pending() const { return acts_on_commit_ && currentIndex() != committed_; }
    // Takes the entry passed to, as Enter does (nothing when none is
    // pending): for a window that acts on the list's entry by other ways
    // (closing, another bank shown).
    void commit();

  protected:
    // Tab and Shift+Tab take the entry passed to before the focus moves on,
    // so that it moves to the next control of the window as the entry
    // leaves it (the controls the entry shows, never one it hides).
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void show_mark();

    bool sorted_;
    bool acts_on_commit_ = false;
    // The keys or the wheel move the shown entry without taking it.
    bool passing_ = false;
    // The entry last taken: picked, committed or set from code.
    int committed_ = -1;
    int marked_ = -1;
    // While the marked entry is the current one, the box's text is drawn in
    // the note colour and the note is its tool tip and description; what it
    // had comes back afterwards.
    bool mark_drawn_ = false;
    QPalette unmarked_palette_;
    QString unmarked_tip_, unmarked_description_;
};

class OptionButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit OptionButton(const QString& caption = {}, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    // Selecting a button deselects the other option buttons of its parent and
    // runs its click handler; deselecting runs nothing.
    void set_value(bool selected);

    std::function<void()> on_click;

  protected:
    void nextCheckState() override;

  private:
    void deselect_siblings();
};

// The current entry (`current_row`, -1: none) is the one the user moved to
// last or the program set; while the focus is elsewhere the list keeps it
// aside, following the rows as entries are taken out or put in before it
// (taken out, the entry after it, or else the one before, becomes current),
// and makes it current again when the focus comes back.
class ListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    int current_row() const;

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    QPersistentModelIndex kept_;  // the current entry while the focus is elsewhere
};

class Label : public QLabel {
    Q_OBJECT
  public:
    explicit Label(const QString& caption = {}, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    // A caption that differs from the current one runs the change handler.
    void set_caption(const QString& caption);

    std::function<void()> on_change;
};

class ProgressBar : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int value() const { return value_; }
    // 0..100. The bar repaints at once at most every 50 ms while code runs,
    // otherwise at the next paint.
    void set_value(int value);
    // The bar is drawn only when the event loop paints: setting a value
    // never stops the code that sets it (a window whose work runs in event
    // handlers and waits that pump events, such as a transfer that paces a
    // scanner).
    void set_drawn_by_events(bool on) { drawn_by_events_ = on; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int value_ = 0;
    qint64 last_repaint_ms_ = -1;
    bool drawn_by_events_ = false;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    // `widths_twips`: the minimum width of each panel; a width of 0 makes the
    // panel take the free space.
    explicit StatusBar(const std::vector<int>& widths_twips, QWidget* parent = nullptr);

    int panel_count() const { return static_cast<int>(panels_.size()); }
    QString panel_text(int panel) const;
    void set_panel_text(int panel, const QString& text);
    // The panel's rectangle in the status bar's coordinates.
    QRect panel_rect(int panel) const;
    QLabel* panel(int panel) const;

  private:
    std::vector<QLabel*> panels_;
};

class StatusLine : public QLabel {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);
    // Shows `text` (line breaks become blanks) and tells assistive
    // technology, which announces it without moving the focus.
    void tell(const QString& text);
};

// A one-line text box with a key filter.
//
// Typed keys reach `on_key_press` first with their character code (Enter 13,
// Backspace 8); setting the code to 0 swallows the key. Then `char_filter`
// decides whether the character gets in. Text that is pasted or dropped in
// passes the same `char_filter` character by character, and control
// characters in it are dropped. Shortcut keys (Ctrl with a letter: copy,
// paste, select all) are not characters and pass unfiltered, but a box can
// refuse the paste and cut keys (`set_paste_keys`). Escape is no character
// either: it goes past the box to its window (widgets/windowkeys.h). Text
// set from code is taken as it is.
//
// `set_typing_limit` limits what the user types or pastes, and only that:
// text set from code keeps its length (QLineEdit's own maximum length would
// cut it).
class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr);

    // At most `chars` characters by typing and pasting (0: no limit).
    void set_typing_limit(int chars) { typing_limit_ = chars; }
    int typing_limit() const { return typing_limit_; }
    // Whether the keys that paste and cut (Ctrl+V, Ctrl+X, Shift+Insert,
    // Shift+Delete) work; refused, they do nothing. The context menu's Paste
    // and Cut stay, the paste within the filter and the typing limit.
    void set_paste_keys(bool allowed) { paste_keys_ = allowed; }

    std::function<void(int& key_ascii)> on_key_press;
    std::function<bool(int code)> char_filter;
    // Runs at every change of the text, by the user or by code.
    std::function<void()> on_change;
    // Runs when the box refuses what the user put in: a key the filter or
    // the typing limit refuses, characters of a paste it leaves out (a
    // window gives the sound there).
    std::function<void()> on_refused;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void filter_edit(const QString& text);
    QString previous_text_, current_text_;
    bool filtering_ = false;
    int typing_limit_ = 0;
    bool paste_keys_ = true;
};

// A modal window with the life of the program's windows: built (load) in the
// constructor, activated when first shown and each time a window that it
// showed modally through `show_child` has closed, and closed through
// `unload`, which asks `on_query_unload` first and runs `on_unload` after.
// Closing from the title bar and `done` take the same road; Enter and Escape
// follow the window rule of widgets/windowkeys.h (Escape, without a cancel
// button, closes the window as the close box does, where it has one).
class FormDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FormDialog(QWidget* parent = nullptr);

    std::function<void()> on_activate;
    // False keeps the window open.
    std::function<bool()> on_query_unload;
    std::function<void()> on_unload;
    // True while the window holds values the user typed and the window has
    // not stored. A close that would drop them (any close but one with the
    // result QDialog::Accepted: Cancel, Escape, the close box) asks first
    // (`kDropQuestion`), opening on No, which keeps the window open.
    std::function<bool()> has_unstored;
    // `has_unstored` as "the controls hold other values than they hold
    // now": a text box's text, a box's or option button's tick, a list's
    // entry. Called again once the window has stored them.
    void watch_unstored(std::vector<QWidget*> controls);

    // Runs the activation now (the first show does this by itself).
    void activate();
    // Shows `child` modally through the UI service; this window is active
    // again afterwards.
    int show_child(QDialog& child);
    // Closes the window with `result` (query-unload, then unload).
    void unload(int result = QDialog::Rejected);
    bool unloaded() const { return unloaded_; }
    // Shows this window modally through the UI service and makes sure it has
    // been unloaded when the call returns (a window that was not closed is
    // closed as from its title bar).
    int show_modal();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool activated_once_ = false;
    bool unloaded_ = false;
    // A close that drops the typed values without asking (the window is
    // closed from code because its modal run has ended).
    bool closing_anyway_ = false;
};

// The question before a window drops values typed and not stored.
inline constexpr const char* kDropQuestion =
    "The changes you made in this window are not stored.\r\nClose it and lose them?";

// What the editing controls of a window hold at one moment: the text of a
// text box, whether a box or an option button is ticked, the entry of a
// list (its text where it takes typed text).
class ControlValues {
  public:
    ControlValues() = default;
    explicit ControlValues(std::vector<QWidget*> controls);
    // Whether any of the controls holds another value now.
    bool changed() const;

  private:
    static QString value_of(const QWidget* control);
    std::vector<QPointer<QWidget>> controls_;
    QStringList values_;
};

// The control's own visible flag: false only when the control itself was
// hidden, whatever its container shows (a control that was never shown or
// hidden counts as visible, as before its window first shows).
bool own_visible(const QWidget* w);

// Controls carry their design names as object names ("Combo1", and "Text1_3"
// for element 3 of a control array), which the tests and the help use.
template <typename T>
T* named(T* control, const QString& name) {
    control->setObjectName(name);
    return control;
}
QString indexed(const char* base, int index);

// A push button with its design name; Enter presses it only while it has
// the focus (widgets/windowkeys.h).
QPushButton* command_button(QWidget* parent, const QString& caption, const QString& name);

// A frame titled `caption` (none when empty) holding one row of option
// buttons, one for each of `captions`, named indexed(base, i); `buttons`
// receives them.
QGroupBox* option_row(QWidget* parent, const QString& caption, const QStringList& captions,
                      const char* base, std::span<OptionButton*> buttons);

}  // namespace kyv
