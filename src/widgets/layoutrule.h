// How every window of the program lays out its controls, and the check of
// the result.
//
// The rule:
//
// 1. Fonts first. A window gives its controls their fonts before it derives
//    any place or size from them (text heights, the rows of a tab strip), so
//    that what it measured is what it shows.
// 2. Tab pages are placed by their tab strip (`TabStrip::add_page`): a page
//    fills the strip's body below the tab rows and follows the rows when a
//    font or the width changes them.
// 3. Designed sizes are the least sizes. A window of a designed size in
//    twips keeps that size while its contents fit in it and grows to what
//    they need when they do not, as with a large desktop font
//    (`fit_designed_size`); a window without a designed size takes the size
//    its contents need. A control placed at a designed height is at least
//    one line of its font high (`fit_text_height`), and a control placed at
//    a designed width at least as wide as its caption or its designed text
//    length needs (`fit_text_width`); a grid's columns are at least as wide
//    as their texts (`fit_grid_widths`).
// 4. The result, which `layout_faults` checks: every shown control lies
//    inside the visible area of its parent (in a frame, clear of the frame's
//    caption), is at least one line of its font high when it shows text,
//    shows its whole caption or text (`text_width`; a label that wraps its
//    text is high enough for its lines), and covers no other shown control.
//    A page may lie over its tab strip's body (not over its tabs), and
//    anything may lie over a backdrop, a picture drawn as the window's
//    background (`mark_backdrop`), which may itself run past the window.
//    A grid shows the whole text of its column captions, its row labels and
//    its cells in their widths (a hidden column, of no width, is left out).
// 5. Every window, with its frame, fits the smallest screen the program is
//    made for (`kSmallestScreen`): a window whose contents grow with a large
//    font gives up room where its contents can scroll (a grid's rows).
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace kyv {

class FlexGrid;

// The part of a window's designed size that its frame (borders and title
// bar) takes, in twips.
inline constexpr QSize kWindowFrameTwips{120, 465};

// The smallest screen, in pixels, on which every window must fit whole.
inline constexpr QSize kSmallestScreen{1280, 800};

// Gives `window` its designed size (in twips, `frame_twips` of which its
// frame takes), or the size its layout needs when that is more. A window the
// user may not resize is fixed at that size.
void fit_designed_size(QWidget& window, double width_twips, double height_twips,
                       QSize frame_twips = {}, bool fixed = true);

// Makes a control placed at a designed height one line of its font high when
// the line is higher (the fonts standing in for some design fonts are higher
// than those the design counted on); its top stays.
void fit_text_height(QWidget& control);

// The width `control` needs to show its whole caption or text, 0 when it has
// none that must fit: a push button's caption (and icon) inside its frame; a
// check or option button's box and caption; a label's text, unless it wraps
// its text over lines or is marked to cut it (`mark_may_cut_text`); a text
// box's designed text length (`designed_text_length`) in digits.
int text_width(const QWidget& control);

// Makes `control` at least `text_width` wide: its least width in a layout,
// its fixed width when it has one; placed by hand, it grows to the right.
void fit_text_width(QWidget& control);

// Widens each column of `grid` (the label column 0 included) that is
// narrower than the whole text of its caption, its row labels or its cells at
// the grid's fonts: a designed width is a least width. A column of no width
// stays hidden. A window runs it once the texts are in.
void fit_grid_widths(FlexGrid& grid);

// The control keeps its room in its layout while it is hidden, so that the
// window's size does not depend on what it shows at the moment.
void keep_room_when_hidden(QWidget* control);

// Marks `control` as a backdrop that other controls may lie over.
void mark_backdrop(QWidget& control);
bool is_backdrop(const QWidget& control);

// Marks `control` as one whose text may be cut at its edge (a label showing a
// path or a status that runs on): the check does not ask it to fit.
void mark_may_cut_text(QWidget& control);
bool may_cut_text(const QWidget& control);

// The number of characters a text box is designed to show: its typing limit
// or maximum length (0: none given).
int designed_text_length(const QLineEdit& box);

// The controls of `window` that break rules 4 and 5, one line each, named by
// the object names (or class and caption) on the way from the window, with
// their rectangles. Hidden controls and pages are left out: a window is
// checked as it shows at this moment. Controls made of inner widgets of their
// own (lists, grids, buttons, text boxes) are checked as one piece; of a grid
// the texts of its captions, labels and cells are checked besides.
QStringList layout_faults(const QWidget& window);

}  // namespace kyv
