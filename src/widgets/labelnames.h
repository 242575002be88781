// Names for the controls that show no caption of their own, taken from what
// stands beside them, as assistive technology reads a form.
#pragma once

#include <QString>

class QWidget;

namespace kyv {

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

// A caption without its mnemonic marks: "&Send Data" reads "Send Data", and
// "&&" stands for one "&".
QString plain_caption(const QString& caption);

// Whether `w` lies inside a compound control of `window` (a list, a grid, a
// combo box, a spin box, a button), whose inner widgets are its own
// business: they are neither named nor looked at on their own.
bool inside_compound(const QWidget* w, const QWidget* window);

}  // namespace kyv
