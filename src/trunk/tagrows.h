// The rows of the tag editors (bank tags, scan-list tags): a caption, the
// tag box and a counter that shows the box's length at every change.
#pragma once

#include <QLabel>

#include "widgets/controls.h"

class QGridLayout;

namespace kyv {

struct TagRow {
    QLabel* caption = nullptr;
    TextBox* box = nullptr;
    QLabel* length = nullptr;
};

// Row `i` of `grid`, its widgets owned by `owner` and named "Label1_<i>",
// "Text1_<i>" and "Label2_<i>".
TagRow add_tag_row(QWidget* owner, QGridLayout* grid, int i);

}  // namespace kyv
