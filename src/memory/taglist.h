// The tag pick-lists: the shared list `tag_list` and the per-bank lists
// `bank_tag_list` collect the alpha tags in use so that the edit bar can
// offer them (setting `easy_tags`).
#pragma once

#include <QString>

namespace kyv {

// Adds `tag` (left-trimmed in place) to the shared list and, for banks 0..9,
// to that bank's list, unless it is there already. A full list has its last
// entry replaced. Does nothing while `easy_tags` is 0.
void add_tag_list(QString& tag, int bank);

// Copies the lists into the edit bar's pick-list controls (easy_tags only).
void fill_tag_combos();

// Empties the pick-list controls and sets every tag count to 0.
void reset_tag_counts();

}  // namespace kyv
