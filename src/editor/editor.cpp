#include "editor/editor.h"

#include <QAccessible>
#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "editor/changewatch.h"
#include "editor/cursor.h"
#include "editor/fields.h"
#include "editor/fillshift.h"
#include "editor/freqentry.h"
#include "editor/gridbank.h"
#include "editor/toggles.h"
#include "editor/undostep.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "memory/taglist.h"
#include "platform/numbers.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/keyboardroute.h"

namespace kyv {

namespace {

// The line that names the tags cut as they were entered: one tag typed
// into one or several channels, cut the same way in each.
QString cut_tags_line(const std::vector<CheckedValue>& cut) {
    const QString head =
        QStringLiteral("The scanner keeps 16 characters of a tag; the tag typed was cut to them: ");
    if (cut.size() == 1) return head + checked_value_line(cut.front());
    QStringList channels;
    for (const CheckedValue& v : cut) channels << QString::number(100 * v.bank + v.slot);
    QString line = checked_value_line(cut.front());
    // "Channel 5, Tag: ..." names them all: "Channels 5, 6, 7, Tag: ...".
    line.replace(0, line.indexOf(u','),
                 QStringLiteral("Channels ") + channels.join(QStringLiteral(", ")));
    return head + line;
}

bool memory_bank_shown() {
    const int bank = state().current_bank;
    return bank >= 0 && bank <= 9;
}

bool is_digit(int ascii) {
    return ascii >= '0' && ascii <= '9';
}

// The character code a key press types, as the grid reports it: Enter 13,
// Backspace 8; 0 for a key that types nothing (arrows, Delete, Tab).
int typed_code(const QKeyEvent& e) {
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return 13;
    if (e.key() == Qt::Key_Backspace) return 8;
    if (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab) return 0;
    const QString text = e.text();
    if (text.isEmpty()) return 0;
    const int code = text.at(0).unicode();
    return code == 127 ? 0 : code;
}

}  // namespace

Editor::Editor(const EditorControls& controls, QObject* parent) : QObject(parent), c_(controls) {
    FlexGrid& g = grid();
    // Tab moves between the columns; Ctrl+Tab leaves the grid.
    g.set_tab_keys(true);
    g.on_key_down = [this](int& key, Qt::KeyboardModifiers m) { key_down(key, m); };
    g.on_key_press = [this](int& ascii) { key_press(ascii); };
    g.on_key_done = [this] { end_change(); };
    g.on_dbl_click = [this] { dbl_click(); };
    g.on_click = [this] { click(); };
    g.on_mouse_down = [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
        mouse_down(b, p);
    };
    g.on_mouse_move = [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPoint) { mouse_move(b); };
    g.on_leaving_cell = [this] { take_typed_entry(); };
    g.installEventFilter(this);
    MainHooks offered;
    offered.main_grid = [this] { return c_.memtabel; };
    offered.grid_redrawn = [this] { follow_redraw(); };
    offered.cells_being_typed = [this] { return cells_being_typed(); };
    hooks_ = install_main_hooks(std::move(offered));

    c_.Text1->installEventFilter(this);
    // The tone list's box, and the list that hands it the key checks.
    c_.ctc->installEventFilter(this);
    if (c_.ctc->lineEdit()) c_.ctc->lineEdit()->installEventFilter(this);
    connect(c_.Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        c_.Label1->set_caption(QString::number(text.size()));
        tag_picked_ = picking_tag_;
    });
    // A pick writes the selected cells: the entry the user takes (Enter,
    // leaving the list, a pick in the drop-down), not each entry the arrow
    // keys pass on the way.
    for (ListCombo* list : {c_.combostep, c_.ctc, c_.offsetcombo}) {
        list->set_acts_on_commit(true);
        list->on_click = [this, list] { list_pick(list); };
    }
    c_.textcombo->on_click = [this] { tag_pick(c_.textcombo); };
    for (ListCombo* list : c_.bankcombo) list->on_click = [this, list] { tag_pick(list); };
    for (OptionButton* b : c_.option3d1) {
        b->on_click = [this] { apply_value_button(); };
        // They take no focus: Space in the grid steps the cells through
        // their values.
        set_keyboard_route(b, QStringLiteral("Space in the grid"));
    }
    // The box shows a frequency until a column is chosen.
    name_edit_bar(fld::kFreq);
}

Editor::~Editor() {
    FlexGrid& g = grid();
    g.on_key_down = nullptr;
    g.on_key_press = nullptr;
    g.on_key_done = nullptr;
    g.on_dbl_click = nullptr;
    g.on_click = nullptr;
    g.on_mouse_down = nullptr;
    g.on_mouse_move = nullptr;
    g.on_leaving_cell = nullptr;
}

int Editor::column_field() const {
    return ::kyv::column_field(grid());
}

void Editor::mark_changed() {
    if (memory_bank_shown()) state().datachanged = 1;
}

// ================================================================= edit bar

void Editor::setup_editbar() {
    if (state().loading == 1) return;
    const FlexGrid& g = grid();
    if (g.col_sel() != g.col()) return;  // no editor for several columns
    if (g.col() == 0) return;
    const int c = column_field();
    if (c_.menu_fs) c_.menu_fs->setEnabled(c == fld::kTag);
    if (c == fld::kFreq || c == fld::kTag || c == fld::kDelay || c == fld::kPlDpl ||
        c == fld::kStep) {
        setup_text_editors(c);
    } else {
        setup_value_buttons(c);
    }
}

void Editor::follow_redraw() {
    // The edit box keeps the keyboard where it had it.
    const bool typing = c_.Text1->hasFocus();
    setup_editbar();
    if (typing && !c_.Text1->isHidden()) c_.Text1->setFocus();
}

void Editor::show_bare_text_frame() {
    c_.frame3d2->show();
    c_.frame3d3->hide();
    for (QWidget* w : {static_cast<QWidget*>(c_.combostep), static_cast<QWidget*>(c_.ctc),
                       static_cast<QWidget*>(c_.offsetcombo), static_cast<QWidget*>(c_.textcombo),
                       static_cast<QWidget*>(c_.Label1)})
        w->hide();
    for (ListCombo* b : c_.bankcombo) b->hide();
}

void Editor::name_edit_bar(int field_code) {
    const QString name = field_caption(field_code);
    c_.Text1->setAccessibleName(name);
    for (ListCombo* list : {c_.combostep, c_.ctc, c_.offsetcombo, c_.textcombo})
        list->setAccessibleName(name);
    for (ListCombo* list : c_.bankcombo) list->setAccessibleName(name);
}

void Editor::setup_text_editors(int c) {
    const FlexGrid& g = grid();
    const State& s = state();
    const QString cell = g.text();
    show_bare_text_frame();
    name_edit_bar(c);
    c_.Text1->hide();

    QLineEdit* t = c_.Text1;
    auto show_text = [&](double width_twips, int max_length) {
        t->resize(twips_to_px(width_twips), t->height());
        t->setMaxLength(max_length);
        t->setText(cell);
        t->show();
    };
    // The cursor cell's own value as the visible list's selection, without
    // writing anything: the entry of the twin list whose text is the
    // cell's; a value the model lacks as the list's marked entry, marked as
    // the grid marks it; no entry for anything else.
    auto mark_entry = [&](ListCombo* list, const ListCombo* twin) {
        list->move(t->x(), list->y());
        list->show();
        list->remove_marked_entry();
        list->setCurrentIndex(-1);
        for (int i = 0; i < twin->list_count(); ++i) {
            if (twin->list_item(i) == cell) {
                list->setCurrentIndex(i);
                return;
            }
        }
        mark_lacking(list, c, cell);
    };

    switch (c) {
        case fld::kFreq:
            show_text(1755, 10);
            break;
        case fld::kTag: {
            show_text(2000, 17);
            const int right = t->x() + t->width();
            c_.Label1->move(right + twips_to_px(200), c_.Label1->y());
            c_.Label1->show();
            c_.textcombo->move(right + twips_to_px(600), c_.textcombo->y());
            const int bank_x = c_.textcombo->x() + c_.textcombo->width() + twips_to_px(600);
            for (ListCombo* b : c_.bankcombo) b->move(bank_x, b->y());
            if (s.cfg.easy_tags == 1) {
                c_.textcombo->show();
                if (s.current_bank >= 0 && s.current_bank <= 9)
                    c_.bankcombo[static_cast<std::size_t>(s.current_bank)]->show();
            }
            break;
        }
        case fld::kStep:
            mark_entry(c_.combostep, c_.step2);
            break;
        case fld::kPlDpl:
            mark_entry(c_.ctc, c_.ctc2);
            break;
        case fld::kDelay: {
            c_.offsetcombo->move(t->x(), c_.offsetcombo->y());
            c_.offsetcombo->show();
            c_.offsetcombo->remove_marked_entry();
            c_.offsetcombo->setCurrentIndex(-1);
            const int count = c_.off2->list_count();
            if (count == 0) break;
            // The first entry that equals the cell, else the last one; taken
            // when its number equals the cell's (a blank cell: the empty entry).
            int i = 0;
            while (i < count - 1 && c_.off2->list_item(i) != cell) ++i;
            if (val(c_.off2->list_item(i)) == val(cell) &&
                (c_.off2->list_item(i) == cell || !text_entry(fld::kDelay, cell))) {
                offset_sync_ = true;
                c_.offsetcombo->set_list_index(i);
                offset_sync_ = false;
            } else {
                mark_lacking(c_.offsetcombo, c, cell);
            }
            break;
        }
        default:
            break;
    }
}

void Editor::mark_lacking(ListCombo* list, int field, const QString& cell) {
    const CodeText* entry = text_entry(field, cell);
    const ScannerModel model = shown_model();
    if (entry && model.lacks(field, QLatin1String(entry->code)))
        list->show_marked_entry(cell, not_available_text(model), cell);
}

void Editor::setup_value_buttons(int c) {
    const FlexGrid& g = grid();
    const auto& values = state().toggle_values;
    const bool known = c >= 0 && c < static_cast<int>(values.size());
    c_.frame3d3->setGeometry(c_.frame3d2->geometry());
    c_.frame3d3->show();
    c_.frame3d2->hide();
    for (OptionButton* b : c_.option3d1) {
        b->setText(QStringLiteral(" "));
        b->setChecked(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    for (std::size_t k = 0; k < c_.option3d1.size(); ++k) {
        const QString caption = known ? values[static_cast<std::size_t>(c)][k] : QString();
        c_.option3d1[k]->setText(caption);
        c_.option3d1[k]->setVisible(!caption.isEmpty());
    }
    c_.frame3d3->setVisible(known && !values[static_cast<std::size_t>(c)][0].isEmpty());
    if (g.row() != g.row_sel()) return;
    for (OptionButton* b : c_.option3d1) {
        if (!b->isHidden() && b->text() == g.text()) {
            b->setChecked(true);
            break;
        }
    }
}

OptionButton* Editor::selected_button() const {
    for (OptionButton* b : c_.option3d1) {
        if (b->isChecked()) return b;
    }
    return nullptr;
}

// Selects a value button without running its click handler.
void Editor::check_button(OptionButton* button) {
    for (OptionButton* b : c_.option3d1) b->setChecked(b == button);
}

bool Editor::value_buttons_shown() const {
    return !c_.frame3d3->isHidden();
}

void Editor::apply_value_button() {
    OptionButton* button = selected_button();
    if (!button) return;
    const QString caption = button->text();
    FlexGrid& g = grid();
    begin_change();
    select_cells(g, g.row(), g.col(), g.row_sel(), g.col());
    write_selection(g, caption);
    end_change();
    // Narrowing the selection set the edit bar up again from the old text;
    // the buttons show the value just written.
    check_button(button);
    mark_changed();
}

void Editor::list_pick(ListCombo* list) {
    if (list == c_.offsetcombo && offset_sync_) return;
    const int i = list->list_index();
    if (i < 0) return;  // no entry selected: the cells stay as they are
    // A pick with the mouse changes the bank as a key does: the table counts
    // as changed, so that leaving the program asks to save it.
    const CellWatch watch(grid());
    begin_change();
    write_selection(grid(), list->list_item(i));
    end_change();
    watch.mark_if_changed();
}

void Editor::tag_pick(ListCombo* list) {
    const int i = list->list_index();
    if (i < 0) return;
    // A tag picked counts as typed: Enter takes it into the grid.
    picking_tag_ = true;
    c_.Text1->setText(list->list_item(i));
    picking_tag_ = false;
    tag_picked_ = true;
}

// ================================================================= keys and toggles

void Editor::step_list(ListCombo* list, int delta) {
    list->set_list_index(stepped_index(list->list_index(), list->list_count(), delta));
}

void Editor::toggle_cell() {
    FlexGrid& g = grid();
    if (g.row() == 1 && g.row_sel() == g.rows() - 1) {
        if (const auto v = whole_column_value(column_field(), g.text_matrix(2, g.col())))
            write_selection(g, *v);
        return;
    }
    int selected = -1;
    for (int i = 0; i <= 3; ++i) {
        if (c_.option3d1[static_cast<std::size_t>(i)]->isChecked()) {
            selected = i;
            break;
        }
    }
    int next = 0;
    if (selected >= 0 && !c_.option3d1[static_cast<std::size_t>(selected + 1)]->isHidden())
        next = selected + 1;
    check_button(c_.option3d1[static_cast<std::size_t>(next)]);
    apply_value_button();
}

void Editor::key_down(int& key, Qt::KeyboardModifiers mods) {
    FlexGrid& g = grid();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    // Its character is typed only without Ctrl or Alt (both together stand
    // for AltGr on some keyboards, which types characters); Ctrl+M or Ctrl+H
    // is no Enter or Backspace either.
    const bool edit_key = key == Qt::Key_Return || key == Qt::Key_Enter ||
                          key == Qt::Key_Backspace || key == Qt::Key_Escape;
    command_key_ = ctrl != alt && !edit_key;
    // Ends with the grid's `on_key_done`.
    begin_change();

    // A key that leaves the cell, or runs a command on the lines, takes a
    // frequency typed into it first, as Enter does.
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Delete:
            take_typed_entry();
            break;
        default:
            if (ctrl) take_typed_entry();
            break;
    }

    if (key == Qt::Key_Tab) {
        const int last = g.cols() - 1;
        int col = shift ? g.col_sel() - 1 : g.col_sel() + 1;
        if (col > last) col = 1;
        if (col < 1) col = last;
        move_cursor(g, g.row(), col);
        setup_editbar();
    }
    if (ctrl && key == Qt::Key_D) edit_shiftdown(g);
    if (ctrl && key == Qt::Key_U) edit_shiftup(g);
    if (key == Qt::Key_Delete) {
        // The key the menu shows beside its item runs the item, question
        // and undo copy included: Shift+Delete Clear Selected Lines, Delete
        // (also with Ctrl) the Edit menu's Delete.
        QAction* item = shift ? c_.memtab_delline : c_.tab_delete;
        if (item && item->isEnabled()) item->trigger();
    }
    mark_changed();

    // A key held with Ctrl or Alt is a command's key (a menu's, a window's
    // shortcut), never a value: only the plain keys (Shift aside) write.
    if (ctrl || alt) return;
    const int c = column_field();
    if (key == Qt::Key_Space && !shift && value_buttons_shown()) toggle_cell();
    if (const auto v = key_value(c, key)) write_selection(g, *v);
    if (key == Qt::Key_Space) {
        const int delta = shift ? -1 : 1;
        if (c == fld::kStep) step_list(c_.combostep, delta);
        if (c == fld::kPlDpl) step_list(c_.ctc, delta);
        if (c == fld::kDelay) step_list(c_.offsetcombo, delta);
    }
    if (c == fld::kPlDpl && !shift && (mods & Qt::KeypadModifier)) {
        if (key == Qt::Key_Plus) step_list(c_.ctc, 10);
        if (key == Qt::Key_Minus) step_list(c_.ctc, -10);
    }
}

void Editor::dbl_click() {
    mark_changed();
    const int c = column_field();
    begin_change();
    if (value_buttons_shown()) toggle_cell();
    if (c == fld::kStep) step_list(c_.combostep, 1);
    if (c == fld::kPlDpl && !c_.ctc->isHidden()) step_list(c_.ctc, 1);
    if (c == fld::kDelay) step_list(c_.offsetcombo, 1);
    end_change();
}

// ================================================================= typing

void Editor::key_press(int& ascii) {
    // A character of a key held with Ctrl or Alt types nothing (Enter,
    // Backspace and Escape act as they do alone).
    if (command_key_) {
        ascii = 0;
        return;
    }
    typing_goes_on();
    FlexGrid& g = grid();
    const int c = column_field();
    // Typing on into the cell being edited, typed into last, is one change
    // with what was typed before: Ctrl+Z brings back the cell as it was
    // before the typing (unless another change has kept an undo copy since).
    const bool typed_here = typed_into_here();
    const bool typing_on = typed_here && g.editing() && typing_undo_kept();
    const auto typed_key = [&] {
        if (typing_on) keep_no_undo_copy();
        typing_key_ = true;
    };
    // The first character typed into a cell the user has moved to starts
    // new text (in every selected cell of its column); once the cell is
    // being edited, the keys edit its text in place. What is typed belongs
    // to the column typed into: the selected cells of other columns keep
    // their values (`write_column`).
    const auto start_text = [&g] {
        if (g.editing()) return;
        write_column(g, QString());
        g.set_editing(true);
    };
    if (c == fld::kFreq) {
        if (ascii == 8) {
            g.set_editing(true);
            QString t = g.text();
            if (!t.isEmpty()) {
                typed_key();
                t.chop(1);
                write_column(g, t);
            }
        } else if (ascii == 13) {
            // Only a frequency the user typed is taken (clamped, rounded,
            // with its band's defaults); Enter on a cell nobody changed
            // moves on and changes nothing.
            take_typed_entry();
            g.set_editing(false);
            typed_.reset();
            move_below_selection();
            ascii = 0;
        } else if (ascii == '-' || ascii == '.' || is_digit(ascii)) {
            typed_key();
            if (g.text() == QLatin1String("Empty")) write_column(g, QString());
            start_text();
            if (g.text().size() >= 10) {
                ascii = 0;
                return;
            }
            write_column(g, g.text() + QChar(ascii));
        } else {
            ascii = 0;
        }
    } else if (c == fld::kTag) {
        if (ascii == 8) {
            g.set_editing(true);
            QString t = g.text();
            if (!t.isEmpty()) {
                typed_key();
                t.chop(1);
                g.set_text_matrix(g.row(), g.col(), t);
            }
        } else if (ascii == 13) {
            g.set_editing(false);
            if (typing_on) keep_no_undo_copy();
            enter_tag(form_entered_tag(g.text()));
            typed_.reset();
            move_below_selection();
            ascii = 0;
        } else if (ascii < 32 || ascii > 126 || ascii == '"') {
            ascii = 0;
        } else {
            start_text();
            if (g.text().size() > 16) {
                ascii = 0;
                return;
            }
            typed_key();
            write_column(g, g.text() + QChar(ascii));
        }
    } else if (c == fld::kPlDpl && (ascii == 'l' || ascii == 'L')) {
        QString t = g.text();
        if (t.isEmpty() || t == QLatin1String("None") || t.size() < 3) return;
        t = t.startsWith(u'-') ? t.mid(1) : QStringLiteral("-") + t;
        g.set_text_matrix(g.row(), g.col(), t);
    }
}

void Editor::text1_key_press(int& ascii) {
    typing_goes_on();
    mark_changed();
    const int c = column_field();
    QLineEdit* box = c_.Text1;
    if (ascii == 13) {
        ascii = 0;
        // Only what the user typed into the box or picked for it goes into
        // the grid: Enter on the cell's own text changes nothing.
        if (!box->isModified() && !tag_picked_) return;
        // A tag pasted into the box with a character a tag cannot hold
        // is refused, as the key filter refuses it typed.
        if (c == fld::kTag && !unstorable_chars(box->text()).isEmpty()) {
            ui().beep();
            return;
        }
        begin_change();
        if (c == fld::kTag) {
            write_column(grid(), box->text());
            box->setText(form_entered_tag(box->text()));
            enter_tag(box->text());
        } else if (c == fld::kFreq) {
            QString t = left_trimmed(box->text());
            const bool had_focus = box->hasFocus();
            if (val(t) != 0 && enter_frequency(t, EntryPath::Standard, RasterA::KHz12_5)) {
                // The box shows the frequency written and keeps the
                // keyboard.
                box->setText(grid().text());
                if (had_focus && !box->isHidden()) box->setFocus();
            }
        }
        end_change();
        // Taken: the box holds what the grid holds, and a character typed
        // into the cell starts its text anew.
        grid().set_editing(false);
        box->setModified(false);
        tag_picked_ = false;
        return;
    }
    if (c == fld::kFreq) {
        if (!(ascii <= 10 || ascii == '-' || ascii == '.' || is_digit(ascii))) ascii = 0;
    } else if (c == fld::kTag && ascii != 8) {
        if ((ascii >= 9 && ascii <= 31) || ascii == '"' || ascii > 126 || box->text().size() > 16)
            ascii = 0;
    }
}

bool Editor::take_typed_entry() {
    FlexGrid& g = grid();
    if (column_field() == fld::kTag) return take_typed_tag();
    if (!typed_ || column_field() != fld::kFreq || !typed_into_here()) return false;
    const QString t = g.text();
    // The typing and its entry are one change, as with Enter.
    const bool typing_on = typing_undo_kept();
    g.set_editing(false);
    typed_.reset();
    if (val(t) == 0) return false;
    begin_change();
    if (typing_on) keep_no_undo_copy();
    const ModelRow& m = state().model.row();
    enter_frequency(t, m.entry_keeps_six25 ? EntryPath::Ubc3300 : EntryPath::Standard,
                    m.entry_raster_six25 ? RasterA::KHz6_25 : RasterA::KHz12_5);
    end_change();
    return true;
}

bool Editor::take_typed_tag() {
    FlexGrid& g = grid();
    if (!typed_ || !typed_into_here()) return false;
    const bool typing_on = typing_undo_kept();
    g.set_editing(false);
    typed_.reset();
    begin_change();
    if (typing_on) keep_no_undo_copy();
    enter_tag(form_entered_tag(g.text()));
    end_change();
    return true;
}

QString Editor::form_entered_tag(const QString& tag) {
    if (tag.size() <= kTagLength) return tag;
    FlexGrid& g = grid();
    const QString cut = tag.left(kTagLength);
    const int col = g.col();
    const int bank = state().current_bank;
    std::vector<CheckedValue> named;
    for (int r = g.sel_top(); r <= g.sel_bottom() && r <= 100; ++r) {
        if (g.text_matrix(r, col) != tag) continue;
        g.set_text_matrix(r, col, cut);
        named.push_back({bank, r, fld::kTag, tag, cut});
    }
    // Named on the status line, heard as an alert: a message box would take
    // the keys typed on after Enter.
    if (!named.empty()) tell(cut_tags_line(named));
    return cut;
}

std::vector<TypedCell> Editor::cells_being_typed() const {
    std::vector<TypedCell> out;
    if (!typed_into_here() || !typing_undo_kept()) return out;
    const FlexGrid& g = grid();
    // The text typed goes into the selected cells of the column typed into.
    const auto field = column_field_of(grid_family(), g.col());
    if (!field) return out;
    for (int r = g.sel_top(); r <= g.sel_bottom() && r <= 100; ++r) {
        if (g.text_matrix(r, g.col()) != typed_->text) continue;
        out.push_back(
            {typed_->bank, r, *field,
             typed_->undo_copy[static_cast<std::size_t>(r)][static_cast<std::size_t>(*field)]});
    }
    return out;
}

void Editor::enter_tag(const QString& tag) {
    QString entry = tag;  // the pick-lists take it without leading blanks
    add_tag_list(entry, state().current_bank);
    fill_tag_combos();
}

bool Editor::enter_frequency(const QString& text, EntryPath path, RasterA raster_a) {
    const auto result = accept_frequency(text, entry_settings(path, raster_a), band_step_);
    if (!result) return false;
    FlexGrid& g = grid();
    const int row = g.row();
    if (result->band) write_band_defaults(*result->band);
    if (!result->step_mark.isEmpty()) {
        g.set_text_matrix(row, family_column(fld::kStep, grid_family()), result->step_mark);
    }
    write_column(g, result->text);
    fil_defdata(g);
    fill_blank_cells();
    return true;
}

// Every blank cell of the selected rows but the tag gets what the table
// check would give it (Off, "2", None, FM, 5.0), so that the grid shows the
// channel as a save keeps it.
void Editor::fill_blank_cells() {
    FlexGrid& g = grid();
    const Family family = grid_family();
    for (int r = g.sel_top(); r <= g.sel_bottom(); ++r) {
        for (int c = 1; c < g.cols(); ++c) {
            const auto field = column_field_of(family, c);
            if (!field || *field <= fld::kTag || !g.text_matrix(r, c).isEmpty()) continue;
            const char* code = channel_field(*field).kind == FieldKind::Delay ? "2" : "0";
            g.set_text_matrix(r, c, value_text(*field, QLatin1String(code)));
        }
    }
}

// The band's mode and step go into the mode and step cells of the cursor's
// row, written where they stand: the cursor stays on the frequency cell, so
// the entry moves it no further than the key that left the cell (a screen
// reader hears one move, to where the key went), and the rows of the
// selection stay selected for the frequency to go into every one of them.
void Editor::write_band_defaults(const BandDefaults& band) {
    FlexGrid& g = grid();
    if (column_field() != fld::kFreq) return;
    const int row = g.row();
    const Family family = grid_family();
    if (!band.mode.isEmpty()) g.set_text_matrix(row, family_column(fld::kMode, family), band.mode);
    if (!band.step.isEmpty()) g.set_text_matrix(row, family_column(fld::kStep, family), band.step);
}

void Editor::move_below_selection() {
    FlexGrid& g = grid();
    const int next = g.row_sel() + 1;
    move_cursor(g, next < g.rows() ? next : g.row(), g.col());
}

// ================================================================= mouse

void Editor::click() {
    // The grid itself ends the editing of a cell at a click (the next
    // character typed replaces its text).
}

void Editor::mouse_down(Qt::MouseButton button, QPoint pos) {
    if (button == Qt::RightButton) {
        // The pop-up stands centred under the pointer; the cell under it
        // does not become current.
        if (!c_.tabpop) return;
        const QPoint at = grid().mapToGlobal(pos);
        c_.tabpop->popup(QPoint(at.x() - c_.tabpop->sizeHint().width() / 2, at.y()));
        return;
    }
    if (button != Qt::LeftButton) return;
    setup_editbar();
    show_column_help();
}

void Editor::mouse_move(Qt::MouseButtons buttons) {
    if (!(buttons & Qt::LeftButton)) return;
    const FlexGrid& g = grid();
    if (g.col() == g.col_sel()) {
        show_column_help();
        if (c_.frame3d2->isHidden() && c_.frame3d3->isHidden()) setup_editbar();
    } else {
        c_.frame3d2->hide();
        c_.frame3d3->hide();
    }
}

// ================================================================= bank switch

void Editor::bank_switched() {
    const State& s = state();
    typed_.reset();
    show_column_help();
    if (s.current_bank == kDummyBank) {
        c_.Label4->set_caption(QStringLiteral(
            "Data in dummy bank is for temporary storage only! Data is not saved nor send to "
            "scanner."));
    }
    show_bare_text_frame();
    name_edit_bar(fld::kFreq);
    c_.Text1->show();
    // Channel 1's frequency as the grid shows it (the stored text may be in
    // another form, "1300.00005" shown as 1300.0000).
    const QString freq = grid().text_matrix(1, family_column(fld::kFreq, grid_family()));
    QLineEdit* t = c_.Text1;
    t->setText(val(freq) > 0 ? freq : QString());
    t->resize(twips_to_px(1755), t->height());
    t->setMaxLength(10);
}

// ================================================================= column help

void Editor::show_column_help() {
    const FlexGrid& g = grid();
    const int bank = state().current_bank;
    c_.StatusBar1->set_panel_text(5, channel_number_text(bank, g.row()));
    c_.StatusBar1->set_panel_text(6, channel_number_text(bank, g.row_sel()));
    // What the last typing changed stays named until the user types on.
    if (!told_.isEmpty()) {
        c_.Label4->set_caption(told_);
        return;
    }
    QString help = column_help_text(column_field());
    // A value the model does not take says so first, and what Send sends.
    const QString note = g.cell_note(g.row(), g.col());
    if (!note.isEmpty()) {
        const int field = field_of_code(grid_family(), column_field());
        const QString sent =
            code_text(field, QString::fromLatin1(channel_field(field).default_code));
        help = g.text() + QStringLiteral(": ") + note + QStringLiteral(" (Send Data sends ") +
               sent + QStringLiteral("). ") + help;
    }
    c_.Label4->set_caption(help);
}

void Editor::tell(const QString& text) {
    ui().beep();
    told_ = text;
    c_.Label4->set_caption(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent e(c_.StatusBar1->panel(1), QAccessible::Alert);
        QAccessible::updateAccessibility(&e);
    }
}

void Editor::typing_goes_on() {
    if (told_.isEmpty()) return;
    told_.clear();
    show_column_help();
}

// ================================================================= undo of the user's changes

void Editor::begin_change() {
    if (!undo_step_open()) typing_key_ = false;
    begin_undo_step(grid());
}

void Editor::end_change() {
    end_undo_step(grid());
    if (undo_step_open()) return;
    if (typing_key_) note_typing();
    typing_key_ = false;
}

bool Editor::typed_into_here() const {
    if (!typed_) return false;
    const FlexGrid& g = grid();
    return typed_->bank == state().current_bank && typed_->row == g.row() &&
           typed_->col == g.col() && typed_->text == g.text();
}

bool Editor::typing_undo_kept() const {
    const State& s = state();
    const int bank = s.current_bank;
    return typed_ && bank >= 0 && bank <= kDummyBank && s.undo_bank[bank] == typed_->undo_copy;
}

void Editor::note_typing() {
    const FlexGrid& g = grid();
    const State& s = state();
    const int bank = s.current_bank;
    if (bank < 0 || bank > kDummyBank) {
        typed_.reset();
        return;
    }
    typed_ = Typed{bank, g.row(), g.col(), g.text(), s.undo_bank[bank]};
}

// ================================================================= key events

// A shortcut of one of the window's menu items or buttons.
bool Editor::is_window_shortcut(const QKeyEvent& key) const {
    const QKeySequence typed(key.keyCombination());
    const QWidget* window = c_.Text1->window();
    for (const QAction* a : window->findChildren<QAction*>()) {
        if (a->isEnabled() && a->shortcuts().contains(typed)) return true;
    }
    return false;
}

bool Editor::eventFilter(QObject* watched, QEvent* event) {
    const bool is_grid = watched == c_.memtabel;
    const bool is_text = watched == c_.Text1;
    const bool is_tone_box =
        watched == c_.ctc || (c_.ctc->lineEdit() && watched == c_.ctc->lineEdit());
    if (!is_grid && !is_text && !is_tone_box) return false;
    if (is_grid && event->type() == QEvent::FocusOut) {
        // A click on another control leaves the cell as a click in the grid
        // does; a menu opened or another window activated does not (a menu
        // command takes the frequency itself).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            take_typed_entry();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(event);
        // In the grid, Ctrl+D and Ctrl+U shift channels (Ctrl+D is Fill Down
        // everywhere else); other menu keys run their items, in the text box
        // too, whose own editing keys would otherwise take them.
        if (is_grid && (k->modifiers() & Qt::ControlModifier) &&
            (k->key() == Qt::Key_D || k->key() == Qt::Key_U)) {
            k->accept();
            return true;
        }
        if (is_window_shortcut(*k)) {
            k->ignore();
            return true;
        }
        return false;
    }
    if (is_text && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        int ascii = typed_code(*k);
        if (ascii == 0) return false;
        text1_key_press(ascii);
        return ascii == 0;
    }
    return false;
}

}  // namespace kyv
