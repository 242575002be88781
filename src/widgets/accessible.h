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
//   strip reports the change of the current tab, and the new tab is heard
//   as focused once the click handler has run (not when the handler put the
//   old tab back, its window's message taking the focus). After the tabs comes the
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
//
// Naming the controls that take their name from a label beside them is
// widgets/labelnames.h; keeping a minimised window's name,
// widgets/titlekeeper.h; the keys that reach a control the Tab key does not,
// widgets/keyboardroute.h.
#pragma once

class QWidget;

namespace kyv {

class Label;
class TabStrip;

// Installs the factory and the title keeper (once; later calls do nothing).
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

}  // namespace kyv
