// The program's own controls as assistive technology (screen readers, the
// desktop's accessibility bus) sees them, through Qt's accessibility
// interfaces. Qt's own widgets speak for themselves; these controls differ
// from them and get interfaces of their own:
//
// - `OptionButton` is a radio button (Qt would call a button outside an
//   exclusive group a check box). Its caption is its name, it is checked
//   while selected, and its actions ("Press", "Toggle") select it as a click
//   does: it takes the focus, the other buttons of its group are cleared and
//   its click handler runs.
// - `TabStrip` is a page-tab list with one child per tab, named by the tab's
//   whole caption (a shortened one it shows is the tab's description),
//   selectable, selected while it is the current tab; the strip's value is
//   the current tab's caption. While the strip has the keyboard focus its
//   current tab tells it has it, and the strip does not (one object has the
//   focus). A tab's action "Press" makes it current as a
//   click does (the strip takes the focus, its click handler runs); the
//   strip reports the change of the current tab. After the tabs comes the
//   strip's body, which holds the pages, when it has any: the controls on
//   them are reached from the window through the strip. The body is named
//   after the page it shows ("History page").
// - `ListCombo` (a drop-down list) is a combo box whose value is the entry
//   it shows. Its name is the name the window gives it or the caption of its
//   label (the label whose buddy it is), never its value (Qt's own combo
//   boxes on this desktop are named by their value). Its first child is the
//   list of its entries, out of sight while the list is closed, the shown
//   one selected; an entry's action "Press" picks it as the user's pick does
//   (the click handler runs). A box that takes typing has its text field as
//   a second child, named by the box's name and "text" ("Step in kHz
//   text"), and the list by the box's name and "list"; the field, where the
//   typing goes, tells it has the focus while the box has it, and the box
//   does not.
// - `ProgressBar` is a progress bar whose value is its percentage.
// - A label that a click works (`mark_clickable_label`) is a push button
//   named by its text whose action "Press" clicks it: the left button goes
//   down and comes up on it, as the mouse does.
// - A window keeps its title as its name while it is minimised (Qt would
//   name it by its icon text, which follows the title here).
// - A message box's row of buttons (`QDialogButtonBox`) does not tell it
//   has the focus when its button has it (Qt would say so for both, the
//   row handing its focus on to the button).
//
// The interfaces come from a factory that the controls install the first
// time one of them is built, so every entry point of the program (the
// program itself, the tests, the benchmarks) has them.
#pragma once

#include <QStringList>

class QAction;
class QObject;
class QWidget;

namespace kyv {

class Label;
class TabStrip;

// Installs the factory (once; later calls do nothing).
void install_accessible_controls();

// Whether `w` lies in a window under an open modal window (a message box, a
// dialog shown modally): such a window acts on nothing, whichever way it is
// reached. Qt keeps the keyboard and the mouse from it; the accessible
// actions of the program's controls, and of Qt's buttons, menu items and
// scroll bars (which the factory gives interfaces of its own for this),
// are refused there as well.
bool under_modal_window(const QWidget* w);

// Tells assistive technology that tab `index` of `strip` became current.
void accessible_tab_changed(TabStrip* strip, int index);
// Tells assistive technology, once `control` has taken the focus, that its
// child `child` (a tab strip's current tab, a drop-down list's text field)
// is what has it; queued, so that it comes after what Qt tells of the
// control itself.
void accessible_child_focused(QWidget* control, int child);

// Marks `label` as a label that a click works (it stands for a button).
void mark_clickable_label(Label* label);

// Names the controls of `window` that take their name from what stands
// beside them (text boxes, lists, combo boxes, grids, sliders) and have
// none yet, as assistive technology reads a form:
// - the label on the control's left in its row, or else the label right
//   above it, becomes its buddy; a check box or option button on its left
//   names it as the value of the setting it switches (a check box "Trunk:"
//   and the list beside it that picks the setting's value: "Trunk value");
// - a control in a column of such controls under a heading, with a label
//   at the start of its row (a table of boxes: "Start:" over a column,
//   "3" before a row), is named by both: "Start: 3";
// - a button that shows only a picture is named by its tooltip;
// - a frame inside another frame is named by its own caption (Qt would
//   give it the caption of the frame around it).
// A control named by the program (an accessible name, a label made its
// buddy) keeps its name. Controls that show now are named at once, the
// others when they first show (the pages of a tab strip), when their
// places are known. Every dialog runs this when it shows
// (widgets/windowkeys.h); the main windows run it once they are built.
void name_by_labels(QWidget& window);

// Tells `accessibility_faults` how the keyboard reaches what a control that
// the Tab key does not reach does: `control` is the control or a tool
// button's action; `route` a menu item or an action with a shortcut (the
// check finds it in a menu or with its shortcut), or `keys` the words that
// say which keys do it ("Space in the grid").
void set_keyboard_route(QObject* control, QAction* route);
void set_keyboard_route(QObject* control, const QString& keys);

// The controls of `window` that assistive technology or the keyboard cannot
// use, one line each, as the window shows now (hidden controls and pages
// are left out):
// - the window, a shown interactive control (by its accessible role:
//   buttons, check and option buttons, text boxes, lists, grids, tab strips,
//   sliders, scroll bars, dials), the text field of a combo box or a shown
//   progress bar without an accessible name;
// - a part of a control that assistive technology meets below it (a
//   drop-down list's list and text field, a tab strip's body) without a
//   name;
// - shown controls, or their parts, that share one name (a user could not
//   tell them apart);
// - a list, text box or combo box whose name is its value (a name says what
//   the control holds, the value what is in it);
// - an enabled one that the Tab key does not reach, unless a keyboard
//   shortcut or a menu command does what it does (a button with a mnemonic,
//   a route set above) or it is an option button of an exclusive group whose
//   checked button Tab reaches (the arrow keys move within the group);
// - a control of the program's own classes that speaks no role of its own
//   (assistive technology sees a bare pane);
// - a shown control, text or container of controls that assistive
//   technology does not meet walking down from the window's interface, as
//   a screen reader or a driver on the accessibility bus finds controls;
// - a hidden list, or an item of one, that tells it shows.
// The widgets inside compound controls (a list's scroll bars, a combo box's
// text field) are looked at only as the parts their control shows (above).
QStringList accessibility_faults(const QWidget& window);

// The objects of the shown windows that tell assistive technology they have
// the keyboard focus while another control has it (a grid's current cell in
// a window behind a dialog), one line each, and a line for more than one
// object saying so at once. Only the control with the focus (or its current
// tab, or the text field of a drop-down list that takes typing) may say so;
// a list or grid with the focus speaks together with its current item, which
// it manages.
QStringList focus_faults();

}  // namespace kyv
