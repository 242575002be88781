#include "keypad/sextend.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "keypad/rangeextender.h"
#include "keypad/session.h"
#include "memory/datafiles.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "widgets/layoutrule.h"

namespace kyv {

namespace {

struct Key {
    const char* caption;
    const char* command;
    bool shown;
};
const Key kKeys[] = {{"SRCH", "KEY09", true},    {"HOLD", "KEY07", true},
                     {"LockOut", "KEY06", true}, {"Clear All Lockout", "KEY06H", true},
                     {"UP", "KEY07H", false},    {"DOWN", "KEY08H", false}};

}  // namespace

SearchExtender::SearchExtender(QWidget* parent) : KeypadDialog(parent) {
    setObjectName(QStringLiteral("sextend"));
    setWindowTitle(QStringLiteral("Search Range Extender"));
    set_dialog_frame(this);
    build();
    session().open(StartBurst::Keys01);
    load_searchtxt();
    fill_grid();
}

SearchExtender::~SearchExtender() = default;

void SearchExtender::build() {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    sgrid = new FlexGrid(this);
    sgrid->setObjectName(QStringLiteral("sgrid"));
    // No label stands beside the grid: the window's caption says what it is.
    sgrid->setAccessibleName(windowTitle());
    sgrid->set_rows(201);
    sgrid->set_cols(6);
    const int widths[] = {500, 1000, 1000, 500, 500, 2500};
    for (int c = 0; c < 6; ++c) sgrid->set_col_width(c, widths[c]);
    for (int r = 1; r <= 200; ++r) sgrid->set_text_matrix(r, 0, QString::number(r));
    const char* const headings[] = {"Start", "End", "Mode", "Step", "Tag"};
    for (int c = 0; c < 5; ++c) sgrid->set_text_matrix(0, c + 1, QLatin1String(headings[c]));
    // The grid is as wide as its columns, which are as wide as their
    // captions and labels need.
    fit_grid_widths(*sgrid);
    int total = 0;
    for (int c = 0; c < 6; ++c) total += sgrid->col_width(c);
    sgrid->setFixedSize(twips_to_px(total + 400), twips_to_px(3600));
    sgrid->on_dbl_click = [this] { grid_double_clicked(); };
    // Enter loads the current row's range as a double-click does: the
    // keyboard's way to it.
    sgrid->on_key_press = [this](int& key) {
        if (key != 13) return;
        key = 0;
        grid_double_clicked();
    };
    main->addWidget(sgrid);

    auto* hint = new QLabel(QStringLiteral("Use double click to select search range. Bank 10 is "
                                           "used for extended search. Extended Search ranges are "
                                           "stored in search.txt file."),
                            this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setWordWrap(true);
    main->addWidget(hint);

    auto* frame = new QGroupBox(QStringLiteral("Scanner Controls:"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* row = new QHBoxLayout(frame);
    std::vector<QWidget*> controls;
    for (int k = 0; k < 6; ++k) {
        QPushButton* b = command_button(frame, QLatin1String(kKeys[k].caption),
                                        QStringLiteral("Command%1").arg(k + 1));
        if (!kKeys[k].shown) b->hide();
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, k] { key_clicked(k); });
        keys[k] = b;
        controls.push_back(b);
    }
    main->addWidget(frame);
    // No key press in the middle of a range being loaded.
    set_script_controls(controls);
}

void SearchExtender::fill_grid() {
    const State& s = state();
    for (int r = 1; r <= 200; ++r) {
        if (!(val(s.search_presets[r][rng::kLower]) > 0)) continue;
        // A column for each field of the range, in their order.
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f)
            sgrid->set_text_matrix(r, f + 1, s.search_presets[r][f]);
    }
}

void SearchExtender::grid_double_clicked() {
    const int row = sgrid->row();
    // A blank row holds no range to load.
    if (row < 1 || row > 200 || !(val(state().search_presets[row][rng::kLower]) > 0)) return;
    run_script([&] { load_preset_range(session(), row); });
}

void SearchExtender::key_clicked(int k) {
    run_script([&] {
        // The scanner this window identified takes the key at once.
        if (!session().scanner_known(no_scanner_text())) return;
        // A key the scanner refuses, also when pressed once more, is named.
        session().name_values(QStringLiteral("Scanner controls"));
        session().script().press(QLatin1String(kKeys[k].command), QLatin1String(kKeys[k].caption));
    });
}

}  // namespace kyv
