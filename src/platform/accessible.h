// The program's own controls as assistive technology (screen readers, the
// desktop's accessibility bus) sees them, through Qt's accessibility
// interfaces. Qt's own widgets speak for themselves; these controls differ
// from them and get interfaces of their own:
//
// - `OptionButton` is a radio button (Qt would call a button outside an
//   exclusive group a check box). Its caption is its name, it is checked
//   while selected, and its actions ("Press", "Toggle") select it as a click
//   does: the other buttons of its group are cleared and its click handler
//   runs.
// - `TabStrip` is a page-tab list with one child per tab, named by the tab's
//   whole caption (a shortened one it shows is the tab's description),
//   selectable, selected while it is the current tab; the strip's value is
//   the current tab's caption. A tab's action "Press" makes it current as a
//   click does (the strip's click handler runs); the strip reports the
//   change of the current tab.
// - `ListCombo` (a drop-down list that takes no typing) is a combo box
//   whose value is the entry it shows. Its name is the caption of its label
//   (the label whose buddy it is) or, without one, the shown entry, as
//   combo boxes on this desktop are named. Its one child is the list of its
//   entries, the shown one selected; an entry's action "Press" picks it as
//   the user's pick does (the click handler runs). An editable box keeps
//   Qt's own interface.
//
// The interfaces come from a factory that the controls install the first
// time one of them is built, so every entry point of the program (the
// program itself, the tests, the benchmarks) has them.
#pragma once

namespace kyv {

class TabStrip;

// Installs the factory (once; later calls do nothing).
void install_accessible_controls();

// Tells assistive technology that tab `index` of `strip` became current.
void accessible_tab_changed(TabStrip* strip, int index);

}  // namespace kyv
