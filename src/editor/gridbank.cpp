#include "editor/gridbank.h"

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "memory/taglist.h"
#include "platform/ui.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

// The texts of the grid were laid out anew: no cell holds what `show_bank`
// wrote into it any more.
void forget_shown_texts() {
    state().grid_shown_bank = -1;
}

}  // namespace

void set_family_columns() {
    State& s = state();
    const QStringList captions = family_captions(s.model.family());
    for (int i = 0; i < captions.size(); ++i) s.grid_caption[i + 1] = captions[i];
    s.grid_cols = static_cast<i16>(captions.size());
    s.grid_colcount = static_cast<i16>(captions.size() + 1);
    s.grid_model = s.model;
    forget_shown_texts();
}

void lay_out_columns(FlexGrid& grid) {
    State& s = state();
    forget_shown_texts();
    s.grid_rows = 100;
    grid.set_cols(s.grid_cols + 1);
    for (int i = 1; i <= s.grid_cols && i < 16; ++i) {
        grid.set_text_matrix(0, i, s.grid_caption[i]);
        for (int code = 1; code < 16; ++code) {
            if (s.column_caption[code] == s.grid_caption[i]) {
                grid.set_col_width(i, s.column_width[code]);
                break;
            }
        }
    }
}

bool grid_model_changed() {
    const auto& shown = state().grid_model;
    return shown && *shown != state().model;
}

ScannerModel shown_model() {
    return state().grid_model.value_or(state().model);
}

Family grid_family() {
    return shown_model().family();
}

void follow_model(FlexGrid& grid) {
    if (hooks().follow_model) {
        hooks().follow_model();
        return;
    }
    set_family_columns();
    lay_out_columns(grid);
}

void commit_bank(FlexGrid& grid) {
    State& s = state();
    const int bank = s.current_bank;
    if (bank < 0 || bank > 10) {
        ui().beep();
        msgbox(QStringLiteral("Create error, click tabs and try again."));
        return;
    }
    s.abort_flag = 0;
    const FlexGrid::Selection sel = grid.selection();
    grid.set_visible(false);

    // The texts are read by the layout they were shown in, also when the
    // model changed since. A cell of a used channel that still holds the
    // text it was shown with was not changed: its field keeps the stored
    // value, whatever the model makes of it. So does the frequency of every
    // channel, used or empty, whose cell was not changed: a stored value
    // the grid shows in another form ("24.5" shown as 0024.5000) stays as
    // it is, and the table check, which puts every frequency into the
    // table's form, names what that changes. The other cells of a channel
    // that was empty when shown are taken as they stand once any cell of its
    // line was changed: the grid shows nothing of what such a channel holds.
    // A line nobody changed keeps what it holds.
    const Family family = shown_model().family();
    const bool shown_here = s.grid_shown_bank == bank;
    const int freq_column = column_of_field(family, fld::kFreq);
    std::array<bool, 101> line_changed{};
    for (int r = 1; r <= 100; ++r) {
        for (int c = 1; c <= s.grid_cols && c < 16 && !line_changed[r]; ++c)
            line_changed[r] = !shown_here || grid.text_matrix(r, c) != s.grid_shown[r][c];
    }
    auto& rows = s.memdata[bank];
    std::array<ChangedFields, 101> changed{};
    for (int c = 1; c <= s.grid_cols && c < 16; ++c) {
        const auto field = column_field_of(family, c);
        if (!field) continue;
        for (int r = 1; r <= 100; ++r) {
            const QString text = grid.text_matrix(r, c);
            const bool used_when_shown = !s.grid_shown[r][freq_column].isEmpty();
            const bool kept = used_when_shown || *field == fld::kFreq || !line_changed[r];
            if (shown_here && kept && text == s.grid_shown[r][c]) {
                if (*field == fld::kTag && s.cfg.easy_tags == 1) {
                    QString tag = text;
                    add_tag_list(tag, bank);
                }
                continue;
            }
            rows[r][*field] = text;
            changed[r][static_cast<std::size_t>(*field)] = true;
            if (*field == fld::kTag && s.cfg.easy_tags == 1) {
                QString tag = rows[r][fld::kTag];
                add_tag_list(tag, bank);
            }
        }
    }
    if (s.cfg.easy_tags == 1) fill_tag_combos();

    for (int r = 1; r <= s.grid_rows && r <= 100; ++r) {
        show_progress(r);
        commit_channel(bank, r, family, changed[r]);
    }
    // What the grid holds now is in the table: the next commit takes only
    // what is typed after this one.
    if (shown_here) {
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c <= s.grid_cols && c < 16; ++c)
                s.grid_shown[r][c] = grid.text_matrix(r, c);
    }

    // Back in one step: the owner sees at most one selection change.
    grid.set_selection(sel);
    grid.set_visible(true);
    hide_progress();
}

void show_cell(FlexGrid& grid, int code, int row, int column) {
    State& s = state();
    if (s.current_bank < 0 || s.current_bank > 10) {
        ui().beep();
        msgbox(QStringLiteral("convert error"));
        return;
    }
    if (row < 1 || row > 100) return;
    const QString text = display_text(code, s.current_bank, row);
    grid.set_text_matrix(row, column, text);
    // A value the model does not take is shown as the models that take it
    // show it, marked.
    const ScannerModel model = shown_model();
    grid.set_cell_note(
        row, column,
        not_available(code, s.current_bank, row, model) ? not_available_text(model) : QString());
    if (code == fld::kTag && s.cfg.easy_tags == 1 &&
        val(s.memdata[s.current_bank][row][fld::kFreq]) != 0) {
        QString tag = text;
        add_tag_list(tag, s.current_bank);
    }
}

void show_bank(FlexGrid& grid) {
    if (grid_model_changed()) follow_model(grid);
    State& s = state();
    FlexGrid::Selection sel = grid.selection();
    if (sel.row > s.grid_rows) sel.row = s.grid_rows;
    grid.set_row_height(0, 500);
    for (int c = 1; c <= s.grid_cols; ++c) {
        show_progress(static_cast<int>(round_half_even(100.0 / s.grid_cols * c)));
        const auto field = column_field_of(grid_family(), c);
        if (!field) continue;
        for (int r = 1; r <= s.grid_rows; ++r) show_cell(grid, *field, r, c);
    }
    if (s.current_bank >= 0 && s.current_bank <= kDummyBank) {
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c < 16; ++c)
                s.grid_shown[r][c] = c <= s.grid_cols ? grid.text_matrix(r, c) : QString();
        s.grid_shown_bank = s.current_bank;
    }
    show_empty_status();
    hide_progress();
    // Back in one step: the owner sees at most one selection change.
    grid.set_selection(sel);
    grid.set_editing(false);
    // The cursor may stand where it stood, on a cell that holds another
    // value now: the edit bar follows the redraw.
    if (hooks().grid_redrawn && hooks().main_grid && hooks().main_grid() == &grid)
        hooks().grid_redrawn();
}

void show_row(FlexGrid& grid, int row) {
    State& s = state();
    if (row < 1 || row > 100 || s.current_bank < 0 || s.current_bank > kDummyBank) return;
    const Family family = grid_family();
    for (int c = 1; c <= s.grid_cols && c < 16; ++c) {
        const auto field = column_field_of(family, c);
        if (!field) continue;
        show_cell(grid, *field, row, c);
        if (s.grid_shown_bank == s.current_bank) s.grid_shown[row][c] = grid.text_matrix(row, c);
    }
}

void show_empty_status() {
    if (hooks().set_empty_status) hooks().set_empty_status(empty_status_text());
}

}  // namespace kyv
