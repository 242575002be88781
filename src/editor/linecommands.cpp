#include "editor/linecommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "editor/bankrules.h"
#include "editor/changewatch.h"
#include "editor/cliptext.h"
#include "editor/cursor.h"
#include "editor/gridbank.h"
#include "editor/undostep.h"
#include "memory/cellcodes.h"
#include "memory/channeldefaults.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/listmessage.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/ui.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// "Are you sure?", unless the setting `expert` is 1.
bool confirmed(const QString& text = QStringLiteral("Are you sure?"), bool always = false) {
    if (!always && cfg().expert == 1) return true;
    return ask_before_change(text, Buttons::YesNo, Icon::Question, QStringLiteral(" ")) ==
           Answer::Yes;
}

void redraw(FlexGrid& grid) {
    show_bank(grid);
    grid.set_visible(true);
}

// One undo step: `rule` on the lines of the bank shown, the redraw with the
// selection as it was; the data counts as changed when the bank changed.
template <typename Rule>
void change_lines(FlexGrid& grid, Rule rule) {
    const FlexGrid::Selection sel = grid.selection();
    const UndoStep step(grid);
    const ChannelWatch watch;
    rule(state().current_bank, sel);
    redraw(grid);
    grid.set_selection(sel);
    watch.mark_if_changed();
}

// The selected lines of the bank shown with the stored codes of the fields
// of the selected columns (whole lines: of every field). An empty channel
// gives its frequency as stored and empty fields, as the grid shows it.
ChannelClip channel_clip_of(const FlexGrid& grid) {
    const State& s = state();
    const Family family = grid_family();
    ChannelClip clip;
    for (int c = grid.sel_left(); c <= grid.sel_right(); ++c)
        if (const auto f = column_field_of(family, c)) clip.fields.push_back(*f);
    if (grid.sel_left() == 1 && grid.sel_right() >= s.grid_cols) {
        for (int f = fld::kFreq; f < kFieldCount; ++f)
            if (std::find(clip.fields.begin(), clip.fields.end(), f) == clip.fields.end())
                clip.fields.push_back(f);
    }
    const int bank = std::clamp<int>(s.current_bank, 0, kDummyBank);
    for (int r = grid.sel_top(); r <= grid.sel_bottom() && r <= 100; ++r) {
        const auto& ch = s.memdata[bank][r];
        const bool used = val(ch[fld::kFreq]) != 0;
        std::vector<QString> row;
        for (int f : clip.fields) row.push_back(used || f == fld::kFreq ? ch[f] : QString());
        clip.rows.push_back(std::move(row));
    }
    return clip;
}

// Pastes `clip` field by field from the cursor line on: each value goes into
// its own memory field, whatever column the grid of this family shows it
// in. A channel that is used afterwards is redrawn from the table; into an
// empty one the values go as the texts of their cells, for the commit.
void paste_channel_clip(FlexGrid& grid, const ChannelClip& clip) {
    State& s = state();
    const Family family = grid_family();
    const int bank = std::clamp<int>(s.current_bank, 0, kDummyBank);
    const int first = grid.row();
    int last = first;
    int right = grid.col();
    for (int f : clip.fields) right = std::max(right, column_of_field(family, f));
    for (std::size_t i = 0; i < clip.rows.size(); ++i) {
        const int r = first + static_cast<int>(i);
        if (r > s.grid_rows || r > 100) break;
        last = r;
        auto& ch = s.memdata[bank][r];
        for (std::size_t j = 0; j < clip.fields.size(); ++j) ch[clip.fields[j]] = clip.rows[i][j];
        if (val(ch[fld::kFreq]) != 0) {
            show_row(grid, r);
            continue;
        }
        for (std::size_t j = 0; j < clip.fields.size(); ++j) {
            const int f = clip.fields[j];
            const QString& value = clip.rows[i][j];
            const int c = column_of_field(family, f);
            // An empty channel's frequency, and a field left empty, show as
            // empty cells.
            const bool blank = value.isEmpty() || (f == fld::kFreq && val(value) == 0);
            if (c != 0) grid.set_text_matrix(r, c, blank ? QString() : value_text(f, value));
        }
    }
    grid.set_selection(first, grid.col(), last, std::min<int>(right, s.grid_cols));
}

// The cells of rows `top`..`bottom` and columns `left`..`right` that a grid
// clip text `cells` (lines by CR, cells by TAB, as `FlexGrid::set_clip`
// writes them) would give a text they cannot take: a frequency that is no
// plain number, a tag with a character a tag cannot hold, a text that is
// no entry of a coded column's list. One line each: "Channel 5, Record:
// "29213629"".
QStringList refused_cells(int top, int left, int bottom, int right, const QString& cells) {
    const State& s = state();
    const Family family = grid_family();
    QStringList refused;
    const QStringList lines = cells.split(u'\r');
    for (int i = 0; i < lines.size() && top + i <= bottom; ++i) {
        const QStringList fields = lines[i].split(u'\t');
        for (int j = 0; j < fields.size() && left + j <= right; ++j) {
            const auto field = column_field_of(family, left + j);
            if (!field) continue;
            const QString why = cell_refusal(*field, fields[j], family);
            if (why.isEmpty()) continue;
            refused << QStringLiteral("Channel ") +
                           QString::number(100 * s.current_bank + top + i) + QStringLiteral(", ") +
                           QString::fromLatin1(channel_field(*field).caption) +
                           QStringLiteral(": \"") + visible_text(fields[j]) +
                           QStringLiteral("\" (") + why + u')';
        }
    }
    return refused;
}

// The lines `first`..`last` of the bank shown after a paste brought the
// fields `pasted` into them: the grid is committed; a channel the paste
// made (empty before, used now) gets what a typed frequency gets in every
// other field (`give_new_channel_defaults`); the lines are checked as a save
// checks them (`check_channels`), so that what the grid shows is what the
// next save keeps, and the used ones drawn again (an empty line keeps the
// cells pasted into it, as the grid shows nothing of an empty channel).
// Returns what the check changed.
std::vector<CheckedValue> settle_pasted_lines(FlexGrid& grid, int first, int last,
                                              const std::vector<int>& pasted,
                                              const std::array<bool, 101>& was_empty) {
    State& s = state();
    const int bank = s.current_bank;
    if (bank < 0 || bank > kDummyBank) return {};
    commit_bank(grid);
    last = std::min(last, 100);
    for (int r = std::max(first, 1); r <= last; ++r) {
        auto& ch = s.memdata[bank][r];
        if (!was_empty[static_cast<std::size_t>(r)] || val(ch[fld::kFreq]) == 0) continue;
        for (int f = fld::kTrunk; f < kFieldCount; ++f)
            if (std::find(pasted.begin(), pasted.end(), f) == pasted.end()) ch[f].clear();
        give_new_channel_defaults(bank, r, true);
    }
    std::vector<CheckedValue> report = check_channels(bank, first, last);
    for (int r = std::max(first, 1); r <= last; ++r)
        if (val(s.memdata[bank][r][fld::kFreq]) != 0) show_row(grid, r);
    return report;
}

// Which channels of the bank shown are empty.
std::array<bool, 101> empty_channels() {
    const State& s = state();
    std::array<bool, 101> out{};
    const int bank = std::clamp<int>(s.current_bank, 0, kDummyBank);
    for (int r = 1; r <= 100; ++r)
        out[static_cast<std::size_t>(r)] = val(s.memdata[bank][r][fld::kFreq]) == 0;
    return out;
}

// The clip of this program's own format on the clipboard, when there is one.
std::optional<ChannelClip> program_clip() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QLatin1String(kChannelClipFormat))) return std::nullopt;
    return decode_channel_clip(data->data(QLatin1String(kChannelClipFormat)));
}

// Why `clip` cannot be pasted at the cursor: the column there holds none of
// its fields.
QString clip_refusal(const ChannelClip& clip) {
    const Family family = grid_family();
    QStringList captions;
    bool shown = false;
    for (int f : clip.fields) {
        const QString caption = QString::fromLatin1(channel_field(f).caption);
        if (!captions.contains(caption)) captions << caption;
        shown = shown || column_of_field(family, f) != 0;
    }
    const QString what = QStringLiteral("Nothing was pasted: the copied cells hold ") +
                         captions.join(QStringLiteral(", ")) + u'.' + kCrLf;
    if (!shown)
        return what + QStringLiteral("The ") + shown_model().name() +
               QStringLiteral(" shows none of them.");
    return what + QStringLiteral("They go into their own columns: put the cursor in one of them.");
}

}  // namespace

// ================================================================= selection

void select_lines(FlexGrid& grid) {
    grid.set_selection(grid.row(), 1, grid.row_sel(), state().grid_cols);
}

void select_all(FlexGrid& grid) {
    const State& s = state();
    grid.set_selection(1, 1, s.grid_rows, s.grid_cols);
}

void clear_selection(FlexGrid& grid) {
    const UndoStep step(grid);
    blank_selection(grid);
}

// ================================================================= clipboard

void copy_lines(FlexGrid& grid) {
    // The stored codes go with the text: the table takes the grid first.
    const FlexGrid::Selection sel = grid.selection();
    commit_bank(grid);
    grid.set_selection(sel);
    const QString clip = grid.clip();
    if (clip.isEmpty()) return;
    QClipboard* board = QGuiApplication::clipboard();
    board->clear();
    // The plain text for other programs, and beside it the stored codes for
    // a paste in this one.
    auto* data = new QMimeData;
    data->setText(clipboard_text(clip));
    data->setData(QLatin1String(kChannelClipFormat), encode_channel_clip(channel_clip_of(grid)));
    board->setMimeData(data);
}

void cut_lines(FlexGrid& grid) {
    const UndoStep step(grid);
    copy_lines(grid);
    const CellWatch watch(grid);
    blank_selection(grid);
    watch.mark_if_changed();
}

void paste_lines(FlexGrid& grid) {
    State& s = state();
    // Cells this program copied go back into the fields they came from, shown
    // or not, never into another: the cursor must stand in the column of one
    // of them.
    if (const auto clip = program_clip()) {
        const auto at = column_field_of(grid_family(), grid.col());
        if (!at || std::find(clip->fields.begin(), clip->fields.end(), *at) == clip->fields.end()) {
            msgbox(clip_refusal(*clip));
            return;
        }
        s.datachanged = 1;
        std::vector<CheckedValue> checked;
        {
            const UndoStep step(grid);
            const auto was_empty = empty_channels();
            const int first = grid.row();
            paste_channel_clip(grid, *clip);
            checked = settle_pasted_lines(grid, first, grid.sel_bottom(), clip->fields, was_empty);
        }
        tell_checked_values(checked);
        return;
    }
    // Lines copied from other programs may end with a bare LF: each is a
    // line all the same, not text run into the line before.
    const QString text = with_crlf_breaks(QGuiApplication::clipboard()->text());
    const int clip_rows = count_clip_rows(text);
    const int clip_cols = count_clip_cols(text, clip_rows);
    // A range beyond the last line or column is cut there.
    int row_sel = grid.row() + clip_rows;
    if (row_sel > s.grid_rows || row_sel >= grid.rows()) row_sel = s.grid_rows;
    int col_sel = grid.col() + clip_cols;
    if (col_sel > s.grid_cols || col_sel >= grid.cols()) col_sel = s.grid_cols;
    const QString cells = paste_text(text);
    // A text a cell cannot take stops the paste before anything changes: the
    // cells are judged with every character as it came (a tag with a
    // character beyond code 126 is refused, never taken without it).
    QString raw = text;
    raw.remove(u'\n');
    const QStringList refused = refused_cells(grid.row(), grid.col(), row_sel, col_sel, raw);
    if (!refused.isEmpty()) {
        ui().beep();
        ui().message(list_message(
            QStringLiteral("Nothing was pasted: these cells cannot take the text copied for them."),
            refused));
        return;
    }
    // Characters beyond plain ASCII in text past the block stay out of the
    // grid with the rest of that text: the beep tells that some were left
    // out.
    if (cells.size() != text.size() - text.count(u'\n')) ui().beep();
    s.datachanged = 1;
    std::vector<CheckedValue> checked;
    {
        const UndoStep step(grid);
        const auto was_empty = empty_channels();
        grid.set_selection(grid.row(), grid.col(), row_sel, col_sel);
        if (!cells.isEmpty()) grid.set_clip(cells);
        std::vector<int> pasted;
        for (int c = grid.col(); c <= col_sel; ++c)
            if (const auto f = column_field_of(grid_family(), c)) pasted.push_back(*f);
        checked = settle_pasted_lines(grid, grid.row(), row_sel, pasted, was_empty);
    }
    tell_checked_values(checked);
}

// ================================================================= line commands

void tab_delete(FlexGrid& grid) {
    if (!confirmed()) return;
    const CellWatch watch(grid);
    clear_selection(grid);
    watch.mark_if_changed();
}

void menucreate(FlexGrid& grid) {
    if (!confirmed(QStringLiteral("This will clear the current bank.") + kCrLf +
                       QStringLiteral("Are you sure?"),
                   true))
        return;
    const UndoStep step(grid);
    select_all(grid);
    clear_selection(grid);
    move_cursor(grid, 1, 1);
    State& s = state();
    s.datachanged = 1;
    clear_bank_channels(s.memdata, s.memcomment, s.current_bank);
    // The blank grid shows the cleared bank: drawn from it, it holds nothing
    // the table has not taken.
    show_bank(grid);
    show_empty_status();
}

void memtab_delline(FlexGrid& grid) {
    if (!confirmed()) return;
    change_lines(grid,
                 [](int bank, const FlexGrid::Selection& sel) { clear_lines(bank, sel.row, sel.row_sel); });
    // The cursor alone, on the last line of the range.
    move_cursor(grid, std::max(grid.row(), grid.row_sel()), grid.col());
}

void memtab_inslin(FlexGrid& grid) {
    State& s = state();
    const int bank = s.current_bank;
    const int row = grid.row();
    const int count = grid.row_sel() - row + 1;
    const UndoStep step(grid);
    if (const auto lost = slot_lost_by_insert(bank, row, count)) {
        const QString text = QStringLiteral("Channel ") + QString::number(100 * bank + *lost) +
                             QStringLiteral(" contains data.") + kCrLf +
                             QStringLiteral("This data will be lost.") + kCrLf +
                             QStringLiteral("Continue?");
        if (ask_before_change(text, Buttons::YesNo, Icon::Critical, QStringLiteral("Warning")) !=
            Answer::Yes)
            return;
    }
    if (bank <= 9) s.datachanged = 1;
    insert_empty_lines(bank, row, count);
    redraw(grid);
}

void memtab_remlines(FlexGrid& grid) {
    change_lines(grid, [](int bank, const FlexGrid::Selection&) { remove_empty_lines(bank); });
}

void memtab_shiftup(FlexGrid& grid) {
    if (!confirmed()) return;
    change_lines(grid,
                 [](int bank, const FlexGrid::Selection& sel) { remove_lines(bank, sel.row, sel.row_sel); });
}

// ================================================================= undo

void tabundo(FlexGrid& grid) {
    State& s = state();
    const int bank = s.current_bank;
    if (bank < 0 || bank > kDummyBank || s.undo_available[bank] == 0) return;
    // Putting the copy back is no change of its own: the copy stays.
    keep_no_undo_copy();
    const ChannelWatch watch;
    restore_undo_copy(bank);
    // What the change took with the channels (a bank copy's tag and trunk
    // data) goes back with them.
    if (restore_undo_extras(bank)) {
        if (bank <= 9) s.datachanged = 1;
        if (hooks().bank_captions_changed) hooks().bank_captions_changed();
    }
    redraw(grid);
    // The copy stays: the toolbar's Undo puts the same copy back again.
    s.undo_available[bank] = 2;
    if (hooks().undo_changed) hooks().undo_changed();
    watch.mark_if_changed();
}

}  // namespace kyv
