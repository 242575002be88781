/*
 * Edits the ten search ranges as rows of boxes and lists, backed by `range_table_`. The
 * constructor copies `sd_table` into that table, fills the rows from it, and opens the keypad
 * session. Edits enable Apply. `check_ranges` turns the boxes into checked ranges and also writes
 * limits and tags into the edge bank of the memory table. Apply then copies the checked table into
 * `sd_table`. Read and Send run inside `run_script` and report progress on `panel3d1`. A model
 * change reported by the session rebuilds the step lists.
 */
#include "keypad/sevent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "memory/cellcodes.h"
#include "memory/datafiles.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "widgets/layoutrule.h"

namespace kyv {

namespace {

// Limit boxes: digits, "-", "." and the control codes 0..9 (backspace).
bool limit_char(int code) {
    // Example: '7', '-' and '.' pass, as does code 8, while 'a' (97) and a space (32) are refused.
    return (code >= '0' && code <= '9') || code == '-' || code == '.' || (code >= 0 && code <= 9);
}

// Tag boxes: printable ASCII without the double quote, and the control codes
// below 9 (backspace).
bool tag_char(int code) {
    // Example: code 13 and code 31 are refused here, and '"' and 127 fail the next line, while 'A'
    // (65) and code 8 pass.
    if (code >= 9 && code <= 31) return false;
    return code != '"' && code <= 126;
}

}  // namespace

SearchEvents::SearchEvents(QWidget* parent) : KeypadDialog(parent) {
    setObjectName(QStringLiteral("sevent"));
    setWindowTitle(QStringLiteral("Search Events:"));
    // Fixed border, no close box: the window closes by Ok or Cancel.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    build();
    State& s = state();
    s.abort_flag = 0;
    load_searchtxt();
    // The lists must be filled before `show_ranges`, since `show_field` picks mode and step
    // entries by their index in those lists.
    fill_lists();
    // Edits work on this copy; `sd_table` only changes on Apply or Ok.
    for (int r = 0; r < 10; ++r)
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f)
            range_table_[r][f] = s.sd_table[r][f];
    show_ranges();
    // The step lists follow the scanner on the line.
    session().on_model = [this] { identified(); };
    session().open(StartBurst::SearchEvents);
    // Apply starts off after the rows are filled, so the window opens with nothing to apply.
    set_apply_enabled(false);
    // Runs last, so the values just loaded count as the stored ones.
    watch_ranges();
}

void SearchEvents::watch_ranges() {
    // Each row contributes five controls, 50 in all. The preset lists are left out; a preset only
    // matters through the boxes and lists it fills, and those are watched.
    std::vector<QWidget*> values;
    for (int r = 0; r < 10; ++r)
        values.insert(values.end(), {Text1[r], Text2[r], Text3[r], Combo1[r], Combo2[r]});
    watch_unstored(values);
}

SearchEvents::~SearchEvents() = default;

// ---------------------------------------------------------------- layout

void SearchEvents::build() {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const char* const captions[] = {"Start:", "End:",  "Alpha Tag (max. 16)",
                                    "Mode:",  "Step:", "Preset Search Ranges:"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QLatin1String(captions[c]), this), 0, c + 1);
    // Grid row 0 holds the captions, so range r sits on grid row r + 1 under the label r + 1.
    for (int r = 0; r < 10; ++r) {
        grid->addWidget(new QLabel(QString::number(r + 1), this), r + 1, 0);
        Text1[r] = named(new TextBox(this), indexed("Text1", r));
        Text2[r] = named(new TextBox(this), indexed("Text2", r));
        Text3[r] = named(new TextBox(this), indexed("Text3", r));
        Combo1[r] = named(new ListCombo(this), indexed("Combo1", r));
        Combo2[r] = named(new ListCombo(this), indexed("Combo2", r));
        Combo3[r] = named(new ListCombo(this), indexed("Combo3", r));
        for (TextBox* box : {Text1[r], Text2[r], Text3[r]}) box->set_paste_keys(false);
        for (TextBox* box : {Text1[r], Text2[r]}) {
            // Typing and pasting stop at 9 characters; the checks put the
            // 10-character fixed form in.
            box->set_typing_limit(9);
            box->setFixedWidth(90);
            fit_text_width(*box);
            box->char_filter = limit_char;
            box->on_change = [this] { edited(); };
        }
        // 16 characters typed or pasted, the characters a tag holds.
        Text3[r]->set_typing_limit(static_cast<int>(kTagLength));
        Text3[r]->setMinimumWidth(140);
        Text3[r]->char_filter = tag_char;
        Text3[r]->on_change = [this] { edited(); };
        Combo1[r]->on_click = [this] { edited(); };
        Combo2[r]->on_click = [this] { edited(); };
        Combo3[r]->setMinimumWidth(260);
        // A preset fills the row's boxes: the one the user takes, not each
        // the arrow keys pass.
        Combo3[r]->set_acts_on_commit(true);
        Combo3[r]->on_click = [this, r] { preset_picked(r); };
        grid->addWidget(Text1[r], r + 1, 1);
        grid->addWidget(Text2[r], r + 1, 2);
        grid->addWidget(Text3[r], r + 1, 3);
        grid->addWidget(Combo1[r], r + 1, 4);
        grid->addWidget(Combo2[r], r + 1, 5);
        grid->addWidget(Combo3[r], r + 1, 6);
    }
    main->addLayout(grid);

    auto* note = new QLabel(QStringLiteral("Preset Search ranges are stored in search.txt file.    "
                                           "You can edit search.txt and add your personal preset "
                                           "ranges."),
                            this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setStyleSheet(QStringLiteral("color: blue;"));
    main->addWidget(note);

    auto* buttons = new QHBoxLayout;
    Command6 = command_button(this, QStringLiteral("Clear"), QStringLiteral("Command6"));
    Command3 = command_button(this, QStringLiteral("Read"), QStringLiteral("Command3"));
    Command5 = command_button(this, QStringLiteral("Send"), QStringLiteral("Command5"));
    Apply = command_button(this, QStringLiteral("Apply"), QStringLiteral("Apply"));
    Command2 = command_button(this, QStringLiteral("Cancel"), QStringLiteral("Command2"));
    Command1 = command_button(this, QStringLiteral("Ok"), QStringLiteral("Command1"));
    Command4 = command_button(this, QStringLiteral("Preset>>"), QStringLiteral("Command4"));
    // The Preset>> button is made but never added to a layout, so it stays out of the window.
    Command4->hide();
    for (QPushButton* b : {Command6, Command3, Command5, Apply, Command2, Command1})
        buttons->addWidget(b);
    main->addLayout(buttons);
    panel3d1 = named(new ProgressBar(this), QStringLiteral("panel3d1"));
    panel3d1->setAccessibleName(QStringLiteral("Transfer progress"));
    panel3d1->setFixedHeight(16);
    main->addWidget(panel3d1);

    connect(Command6, &QPushButton::clicked, this, [this] { clear_clicked(); });
    connect(Command3, &QPushButton::clicked, this, [this] { read_clicked(); });
    connect(Command5, &QPushButton::clicked, this, [this] { send_clicked(); });
    connect(Apply, &QPushButton::clicked, this, [this] { apply_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancel_clicked(); });
    set_cancel_button(this, Command2);
    connect(Command1, &QPushButton::clicked, this, [this] { ok_clicked(); });
    // Ok and Cancel close the window after a running script; the others wait.
    set_script_controls({Command6, Command3, Command5, Apply});
    // Read and Send are off while they run, Apply once it has applied: the
    // ranges are what the user works on next.
    set_focus_after_disable(this, Text1[0]);
}

void SearchEvents::fill_lists() {
    preset_rows_.clear();
    QStringList presets;
    // Empty preset entries are skipped, so list index i maps to preset row `preset_rows_[i]`.
    // Example: with rows 1 and 3 filled and row 2 empty, indices 0 and 1 map to rows 1 and 3.
    for (int k = 1; k <= 200; ++k) {
        const QString entry = preset_entry(k);
        if (entry.isEmpty()) continue;
        presets << entry;
        preset_rows_.push_back(k);
    }
    const QStringList modes = mode_list();
    for (int r = 0; r < 10; ++r) {
        Combo3[r]->add_items(presets);
        // No preset shows as chosen until the user picks one.
        Combo3[r]->setCurrentIndex(-1);
        Combo1[r]->add_items(modes);
    }
    fill_step_lists();
}

void SearchEvents::fill_step_lists() {
    const StepFamily family = step_family();
    const QStringList steps = step_list(family);
    for (int r = 0; r < 10; ++r) {
        ListCombo* list = Combo2[r];
        // The code is read through the family the list was built for, because `list_family_` is
        // only updated after the loop.
        const int code = step_code_at(list->list_index(), list_family_);
        const bool chosen = list->list_index() >= 0;
        list->clear_list();
        list->add_items(steps);
        // A chosen step is looked up again in the new family's list; a list with no choice goes to
        // entry 0.
        list->setCurrentIndex(chosen ? step_position(code, family) : 0);
    }
    list_family_ = family;
}

// ---------------------------------------------------------------- showing

void SearchEvents::set_apply_enabled(bool on) {
    set_control_enabled(Apply, on);
}

void SearchEvents::edited() {
    set_apply_enabled(true);
}

void SearchEvents::show_field(int row, int field) {
    const SearchRange& range = range_table_[row];
    switch (field) {
        case rng::kLower:
            Text1[row]->setText(range[rng::kLower]);
            break;
        case rng::kUpper:
            Text2[row]->setText(range[rng::kUpper]);
            break;
        case rng::kTag:
            Text3[row]->setText(range[rng::kTag]);
            break;
        case rng::kMode: {
            // A mode code of zero or less leaves entry 0; otherwise the code itself is the list
            // index.
            const int code = text_to_int16(range[rng::kMode]);
            Combo1[row]->set_list_index(0);
            if (code > 0) Combo1[row]->set_list_index(code);
            break;
        }
        case rng::kStep: {
            const int code = text_to_int16(range[rng::kStep]);
            Combo2[row]->set_list_index(0);
            // A step code is mapped to its position in the current family's list rather than used
            // as an index.
            if (code > 0) Combo2[row]->set_list_index(step_position(code, step_family()));
            break;
        }
    }
}

void SearchEvents::show_ranges() {
    for (int r = 0; r < 10; ++r)
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f) show_field(r, f);
}

void SearchEvents::check_ranges() {
    State& s = state();
    const StepFamily family = step_family();
    bool mirror_changed = false;
    for (int r = 0; r < 10; ++r) {
        RangeEntry entry;
        entry.lower = Text1[r]->text();
        entry.upper = Text2[r]->text();
        entry.tag = Text3[r]->text();
        entry.mode_position = Combo1[r]->list_index();
        entry.step_position = Combo2[r]->list_index();
        // The checked limit texts go back into the boxes, so the user sees the same form that is
        // stored.
        const CheckedRange checked = check_range(entry, family);
        Text1[r]->setText(checked.lower_box);
        Text2[r]->setText(checked.upper_box);
        range_table_[r] = checked.range;
        auto& mirror = s.memdata[kEdgeBank][r];
        // The mirror takes the tag from the box, cut to the tag field's length, not from the
        // checked range.
        const QString tag = Text3[r]->text().left(search_range_field(rng::kTag).length);
        mirror_changed = mirror_changed || mirror[edge::kLower] != checked.range[rng::kLower] ||
                         mirror[edge::kUpper] != checked.range[rng::kUpper] ||
                         mirror[edge::kTag] != tag;
        mirror[edge::kLower] = checked.range[rng::kLower];
        mirror[edge::kUpper] = checked.range[rng::kUpper];
        mirror[edge::kTag] = tag;
    }
    // The memory file keeps the mirror: a change must be saved.
    if (mirror_changed) s.datachanged = 1;
    set_apply_enabled(false);
}

// ---------------------------------------------------------------- handlers

void SearchEvents::apply_clicked() {
    // The check runs first, so `sd_table` receives the checked values and not the raw box text.
    check_ranges();
    State& s = state();
    bool changed = false;
    for (int r = 0; r < 10; ++r) {
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f) {
            // The assignment happens on every pass; the comparison only decides whether the data
            // counts as changed.
            changed = changed || s.sd_table[r][f] != range_table_[r][f];
            s.sd_table[r][f] = range_table_[r][f];
        }
    }
    if (changed) s.datachanged = 1;
    set_apply_enabled(false);
    // Stored: a Cancel now drops only what is changed after this.
    watch_ranges();
}

void SearchEvents::ok_clicked() {
    close_after_script([this] {
        // Ok stores the ranges exactly as Apply does before closing with Accepted.
        apply_clicked();
        unload(QDialog::Accepted);
    });
}

void SearchEvents::cancel_clicked() {
    // Cancel closes without copying anything into `sd_table`, so only the last Apply survives.
    close_after_script([this] { unload(QDialog::Rejected); });
}

void SearchEvents::clear_clicked() {
    // Only the window's copy is cleared; `sd_table` keeps its ranges until Apply or Ok.
    for (SearchRange& range : range_table_)
        for (QString& field : range) field.clear();
    show_ranges();
}

void SearchEvents::preset_picked(int row) {
    const int index = Combo3[row]->list_index();
    // The bounds check covers a list with nothing chosen (index below 0) and any index without a
    // preset row.
    if (index < 0 || index >= static_cast<int>(preset_rows_.size())) return;
    const auto& preset = state().search_presets[preset_rows_[index]];
    Text1[row]->setText(preset[rng::kLower]);
    Text2[row]->setText(preset[rng::kUpper]);
    Text3[row]->setText(preset[rng::kTag].left(search_range_field(rng::kTag).length));
    // The mode is matched by text among entries 1 to 4 only, while the step is matched across the
    // whole list, where a later match replaces an earlier one. With no match, the list keeps its
    // current choice.
    for (int k = 1; k <= 4; ++k)
        if (Combo1[row]->list_item(k) == preset[rng::kMode]) Combo1[row]->set_list_index(k);
    for (int k = 0; k < Combo2[row]->list_count(); ++k)
        if (Combo2[row]->list_item(k) == preset[rng::kStep]) Combo2[row]->set_list_index(k);
}

void SearchEvents::identified() {
    // The scanner may be of another family than the one the step lists were
    // built for: they show its steps from now on.
    if (step_family() != list_family_) fill_step_lists();
}

void SearchEvents::read_clicked() {
    RangeScriptView view;
    view.progress = [this](int percent) { panel3d1->set_value(percent); };
    view.field_read = [this](int row, int field) {
        // A step read that found no code leaves the list as it is.
        if (field == rng::kStep && text_to_int16(range_table_[row][rng::kStep]) <= 0) return;
        show_field(row, field);
    };
    // Each field the read fills into `range_table_` is shown as it arrives; the progress bar
    // follows the script's percentage.
    run_script([&] { read_search_ranges(session(), range_table_, view); });
}

void SearchEvents::send_clicked() {
    RangeScriptView view;
    view.progress = [this](int percent) { panel3d1->set_value(percent); };
    run_script([&] {
        // The boxes are checked inside the script, so the ranges sent are the checked ones;
        // `sd_table` is not updated by Send.
        check_ranges();
        send_search_ranges(session(), range_table_, view);
    });
}

}  // namespace kyv
