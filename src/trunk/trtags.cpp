#include "trunk/trtags.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "editor/cliptext.h"
#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/trunkidfields.h"
#include "memory/undocopies.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "trunk/editrunk.h"
#include "trunk/listtags.h"
#include "trunk/trunkdata.h"
#include "trunk/vervangtrunk.h"
#include "widgets/flexgrid.h"
#include "widgets/icons.h"
#include "widgets/layoutrule.h"
#include "widgets/windowkeys.h"

namespace kyv {

namespace {

constexpr int kRows = 100;
const QString kOn = QStringLiteral("On");

QString mark_text(const QString& flag) {
    return flag == QLatin1String("1") ? kOn : QStringLiteral(" ");
}
QString flag_of_mark(const QString& mark) {
    return mark == kOn ? QStringLiteral("1") : QStringLiteral("0");
}

// One trunk type code of each legend below the grid.
const char* const kLegendCodes[] = {"1", "2", "6", "8"};

const QString kRefusedAtOpening = QStringLiteral(
    "These IDs do not fit the trunk system of their bank. They are kept as they are, marked "
    "in the grid, and not sent to the scanner until they are mended:");
const QString kRefusedAtOk = QStringLiteral(
    "These IDs do not fit the trunk system of their bank. They are stored as they are, and not "
    "sent to the scanner until they are mended:");

}  // namespace

TrTags::TrTags(QWidget* parent) : FormDialog(parent) {
    setObjectName(QStringLiteral("trtags"));
    setWindowTitle(QStringLiteral("Trunk Id's:"));
    // No control box: the window closes through "Ok" or "Cancel".
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    on_unload = [] { state().backup_hold = 0; };
    has_unstored = [this] { return has_unstored_values(); };
    // IDs the trunk system of their bank cannot take are named when the
    // window first shows: they are kept as they are, marked, and not sent.
    on_activate = [this] {
        if (named_refused_) return;
        named_refused_ = true;
        name_refused_ids(kRefusedAtOpening, refused_table_ids());
    };
    build();
    // The user starts in the grid of IDs, not on the first tool above it
    // (Cut would empty the cell under the cursor).
    set_opening_focus(this, grid1);

    State& s = state();
    s.backup_hold = 1;
    for (int k = 0; k < 10; ++k)
        SSTab1->set_tab_caption(k, QStringLiteral("%1: ").arg(k + 1) + s.bank_tags[k]);
    grid1->set_col_width(0, 500);
    grid1->set_row(1);
    grid1->set_col(1);
    if (s.model.family() == Family::BC250D) Check1[0]->hide();
    for (int b = 0; b < 10; ++b) s.list_tags[b][10] = QStringLiteral("Dummy");
    fit_legend();
    shown_tab_ = 0;
    tab_loading_ = true;
    set_grid_headers();
    tab_clicked();
    // Choosing another tab runs the tab switch; the Dummy bank has no tab.
    if (s.current_bank >= 0 && s.current_bank <= 9) SSTab1->set_tab(s.current_bank);
    centre_on_screen(*this);
}

TrTags::~TrTags() = default;

// ---------------------------------------------------------------- layout

QToolButton* TrTags::tool_button(const char* name, const QString& tip, const QString& icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setIcon(toolbar_icon(icon, style()));
    b->setAutoRaise(true);
    // Tab reaches the buttons; a click leaves the focus in the grid whose
    // selection they work on.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void TrTags::build() {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    build_toolbar(main);
    build_entry_boxes(main);
    connect_entry_boxes();
    build_bank_grid(main);
    build_legend(main);
    build_buttons(main);
    build_popup();
    add_undo_action();
    connect_grid();
}

void TrTags::build_toolbar(QVBoxLayout* main) {
    // Left to right.
    auto* bar = new QHBoxLayout;
    add_line_tools(bar);
    add_sort_tools(bar);
    Command10 = tool_button("Command10", QStringLiteral("Undo last Sort Operation"),
                            QStringLiteral("undo"));
    Command10->setEnabled(false);
    connect(Command10, &QToolButton::clicked, this, [this] { as_change([this] { undo_sort(); }); });
    bar->addWidget(Command10);
    Command3 =
        tool_button("Command3", QStringLiteral("Edit ScanList Tags"), QStringLiteral("bank_tags"));
    Command3->setText(QStringLiteral("Edit ScanList Tags"));
    Command3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(Command3, &QToolButton::clicked, this, [this] { edit_list_tags(); });
    bar->addWidget(Command3);
    bar->addStretch(1);
    main->addLayout(bar);
}

void TrTags::add_line_tools(QHBoxLayout* bar) {
    struct Tool {
        const char* name;
        const char* tip;
        const char* icon;
        void (TrTags::*run)();
    };
    const Tool tools[] = {
        {"GroupPush3D11", "Cut", "cut", &TrTags::cut_to_clipboard},
        {"GroupPush3D12", "Copy", "copy", &TrTags::copy_to_clipboard},
        {"GroupPush3D10", "Paste", "paste", &TrTags::paste_from_clipboard},
        {"GroupPush3D2", "delete selected area", "delete", &TrTags::delete_selection},
        {"Command6", "Center Tags", "center", &TrTags::centre_tags},
        {"Command7", "Align Left", "left", &TrTags::align_left},
        {"GroupPush3D33", "Move single line down", "shift_down_ch", &TrTags::move_line_down},
        {"GroupPush3D31", "Move single line up", "shift_up_ch", &TrTags::move_line_up},
        {"GroupPush3D3", "Insert single id", "insert", &TrTags::insert_line},
        {"Command8", "Remove single id", "remove", &TrTags::remove_line},
        {"Command9", "Find and Replace Tag Text", "find", &TrTags::replace_clicked},
    };
    // Each button's command is one change, which Ctrl+Z takes back (each
    // Apply of the Replace window is one of its own).
    for (const Tool& t : tools) {
        QToolButton* b = tool_button(t.name, QLatin1String(t.tip), QLatin1String(t.icon));
        if (t.run == &TrTags::replace_clicked) {
            connect(b, &QToolButton::clicked, this, [this] { replace_clicked(); });
        } else {
            connect(b, &QToolButton::clicked, this,
                    [this, run = t.run] { as_change([this, run] { (this->*run)(); }); });
        }
        bar->addWidget(b);
    }
}

void TrTags::add_sort_tools(QHBoxLayout* bar) {
    // Two buttons share each tip (their pictures tell the order): their
    // names tell it too.
    const struct {
        const char* name;
        const char* tip;
        const char* icon;
        const char* accessible;
        IdSort how;
    } sorts[] = {
        {"Command13", "Sort Trunk Id's", "sort_up", "Sort trunk IDs ascending",
         IdSort::IdAscending},
        {"Command14", "Sort Trunk Id's", "sort_down", "Sort trunk IDs descending",
         IdSort::IdDescending},
        {"Command15", "Sort Trunk Tags", "sort_up", "Sort trunk tags ascending",
         IdSort::TagAscending},
        {"Command16", "Sort Trunk Tags", "sort_down", "Sort trunk tags descending",
         IdSort::TagDescending},
    };
    for (const auto& t : sorts) {
        QToolButton* b = tool_button(t.name, QLatin1String(t.tip), QLatin1String(t.icon));
        b->setAccessibleName(QLatin1String(t.accessible));
        connect(b, &QToolButton::clicked, this,
                [this, how = t.how] { as_change([this, how] { sort_lines(how); }); });
        bar->addWidget(b);
    }
}

void TrTags::build_entry_boxes(QVBoxLayout* main) {
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("ID:"), this));
    Text4 = new TextBox(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setFixedWidth(90);
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: blue;"));
    entry->addWidget(Text4);
    entry->addWidget(Label2);
    entry->addWidget(new QLabel(QStringLiteral("Tag:"), this));
    Text5 = new TextBox(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->set_typing_limit(kTrunkTagLength);
    Text5->setFixedWidth(160);
    fit_text_width(*Text5);
    Label6 = new QLabel(QStringLiteral("0"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: blue;"));
    entry->addWidget(Text5);
    entry->addWidget(Label6);
    const char* const check_captions[] = {"Record", "Beep Alert"};
    for (int i = 0; i < 2; ++i) {
        Check1[i] = new QCheckBox(QLatin1String(check_captions[i]), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { check_clicked(i); });
        entry->addWidget(Check1[i]);
    }
    entry->addStretch(1);
    main->addLayout(entry);
}

void TrTags::connect_entry_boxes() {
    Text4->on_change = [this] { Label2->setText(QString::number(Text4->text().size())); };
    Text5->on_change = [this] {
        Label6->setText(QString::number(Text5->text().size()));
        // A refusal's mark belongs to the text it named.
        Text5->setAccessibleDescription(QString());
    };
    Text4->char_filter = [this](int code) { return accepts_id_box_key(shown_type(), code); };
    Text4->on_key_press = [this](int& key) { id_box_key(key); };
    Text5->char_filter = accepts_tag_box_key;
    Text5->on_key_press = [this](int& key) { tag_box_key(key); };
    // What the boxes refuse, typed or pasted, is refused with a sound.
    for (TextBox* box : {Text4, Text5}) {
        box->on_refused = [] { ui().beep(); };
        // Ctrl+Z is the window's: the boxes leave it to the window.
        box->installEventFilter(this);
    }
}

void TrTags::build_bank_grid(QVBoxLayout* main) {
    // Bank tabs over the grid.
    SSTab1 = new TabStrip(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setAccessibleName(QStringLiteral("Banks"));
    for (int k = 0; k < 10; ++k) SSTab1->add_tab(QStringLiteral("%1: ").arg(k + 1));
    // Two rows of five: the window is as wide as five tabs of bank tags.
    SSTab1->set_tabs_per_row(5);
    SSTab1->setFixedHeight(SSTab1->tabs_height());
    main->addWidget(SSTab1);
    grid1 = new FlexGrid(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    // No label stands beside the grid: the window's caption says what it is.
    grid1->setAccessibleName(windowTitle());
    grid1->setMinimumSize(560, 360);
    main->addWidget(grid1);
}

void TrTags::build_legend(QVBoxLayout* main) {
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Trunk:"), this));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    legend->addWidget(Label4);
    legend->addWidget(new QLabel(QStringLiteral("Format:"), this));
    Label5_2 = new QLabel(QStringLiteral("i-----"), this);
    Label5_2->setObjectName(QStringLiteral("Label5_2"));
    // The notation takes the width the rest of the window leaves it and
    // breaks into lines where it needs more (`fit_legend`): the window keeps
    // its width whatever bank it shows.
    Label5_2->setWordWrap(true);
    Label5_2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    legend->addWidget(Label5_2, 1);
    main->addLayout(legend);
}

void TrTags::build_buttons(QVBoxLayout* main) {
    status_line = new StatusLine(this);
    status_line->setObjectName(QStringLiteral("StatusLine"));
    main->addWidget(status_line);

    auto* buttons = new QHBoxLayout;
    Command1 =
        command_button(this, QStringLiteral("Copy/Move/Swap ID's"), QStringLiteral("Command1"));
    Command2 =
        command_button(this, QStringLiteral("Copy/Move/Swap Banks"), QStringLiteral("Command2"));
    Command11 = command_button(this, QStringLiteral("Cancel"), QStringLiteral("Command11"));
    Command4 = command_button(this, QStringLiteral("Ok"), QStringLiteral("Command4"));
    for (QPushButton* b : {Command1, Command2, Command11, Command4}) buttons->addWidget(b);
    main->addLayout(buttons);
    // The bank window belongs to the memory tools, which register it when
    // their commands are bound; without them the button stays off.
    Command2->setEnabled(bank_manager_available());
    connect(Command1, &QPushButton::clicked, this, [this] { copy_ids_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { copy_banks_clicked(); });
    connect(Command11, &QPushButton::clicked, this, [this] { cancel_clicked(); });
    set_cancel_button(this, Command11);
    connect(Command4, &QPushButton::clicked, this, [this] { ok_clicked(); });
}

void TrTags::build_popup() {
    pop1 = new QMenu(QStringLiteral("Popup"), this);
    pop1->setObjectName(QStringLiteral("pop1"));
    pop1->addAction(QStringLiteral("Cut"), this, [this] { as_change([this] { cut_to_clipboard(); }); })
        ->setObjectName(QStringLiteral("mcut"));
    pop1->addAction(QStringLiteral("Copy"), this, [this] { copy_to_clipboard(); })
        ->setObjectName(QStringLiteral("mcopy"));
    pop1->addAction(QStringLiteral("Paste"), this,
                    [this] { as_change([this] { paste_from_clipboard(); }); })
        ->setObjectName(QStringLiteral("mpaste"));
    pop1->addSeparator();
    pop1->addAction(QStringLiteral("Delete\tDel"), this,
                    [this] { as_change([this] { delete_selection(); }); })
        ->setObjectName(QStringLiteral("delb"));
}

void TrTags::add_undo_action() {
    // Ctrl+Z takes back the window's last change wherever the focus is in
    // it.
    auto* undo = new QAction(QStringLiteral("Undo"), this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setShortcutContext(Qt::WindowShortcut);
    connect(undo, &QAction::triggered, this, [this] { undo_clicked(); });
    addAction(undo);
}

void TrTags::connect_grid() {
    SSTab1->on_click = [this] { tab_clicked(); };
    grid1->on_key_press = [this](int& key) { grid_key_press(key); };
    // Tab moves between the columns; Ctrl+Tab leaves the grid for the
    // buttons below it.
    grid1->set_tab_keys(true);
    grid1->on_key_down = [this](int& key, Qt::KeyboardModifiers m) { grid_key_down(key, m); };
    grid1->on_key_done = [this] { end_change(); };
    // Escape ends the typing in a cell; it does not cancel the window.
    grid1->set_escape_key(true);
    grid1->on_dbl_click = [this] { grid_dbl_click(); };
    grid1->on_leaving_cell = [this] { leaving_cell(); };
    grid1->on_sel_change = [this] { grid_sel_change(); };
    grid1->on_mouse_down = [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
        if (button == Qt::RightButton) pop1->popup(grid1->mapToGlobal(pos));
    };
}

bool TrTags::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Text4 || watched == Text5) && event->type() == QEvent::ShortcutOverride) {
        // The box's own undo would take Ctrl+Z: the window's runs instead.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return FormDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- working copy

QString TrTags::shown_type() const {
    return state().trunk_type[shown_tab_];
}

void TrTags::set_grid_headers() {
    grid1->set_rows(kRows + 1);
    grid1->set_cols(6);
    // The grid keeps the format only of columns it has.
    grid1->set_col_back_color(5, QColor(0, 128, 128));
    if (state().font_found == 1 && cfg().ffont == 1)
        grid1->set_col_font(2, QFont(QStringLiteral("Courier New")));
    for (int row = 1; row <= kRows; ++row) grid1->set_text_matrix(row, 0, row_label(row));
    const int widths[] = {1000, 2000, state().model.family() == Family::BC785D ? 800 : 0, 800,
                          2000};
    for (int c = 1; c <= 5; ++c) grid1->set_col_width(c, widths[c - 1]);
    for (const TrunkIdField& f : kTrunkIdFields)
        if (f.grid_column) grid1->set_text_matrix(0, f.grid_column, QLatin1String(f.caption));
    grid1->set_text_matrix(0, 5, QStringLiteral("Scan List Tag"));
    for (int c = 0; c <= 5; ++c) grid1->set_col_alignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    // Row labels such as "10-10" and the captions need more than their
    // designed widths at a large font.
    fit_grid_widths(*grid1);
    load_trunk_copy();
}

void TrTags::load_trunk_copy() {
    const auto& table = state().trunk_id_table;
    for (int b = 0; b < 10; ++b) {
        for (int row = 1; row <= kRows; ++row) copy_[b][row] = table[b][table_slot_of_row(row)];
    }
}

void TrTags::fill_trunk_grid() {
    const int b = SSTab1->tab();
    if (b < 0 || b > 9) return;
    for (int row = 1; row <= kRows; ++row) {
        const auto& entry = copy_[b][row];
        for (const TrunkIdField& f : kTrunkIdFields) {
            const QString& v = entry[static_cast<std::size_t>(f.field)];
            if (f.grid_column)
                grid1->set_text_matrix(row, f.grid_column, f.flag ? mark_text(v) : v);
        }
        grid1->set_text_matrix(row, 5, state().list_tags[b][(row - 1) / 10]);
    }
    for (int row = 1; row <= kRows; ++row) shown_[row] = line_of(row);
    grid1->set_editing(false);
    mark_refused_ids();
    show_entry();
}

void TrTags::mark_refused_ids() {
    const QString type = shown_type();
    for (int row = 1; row <= kRows; ++row)
        grid1->set_cell_note(row, 1, id_refusal(type, grid1->text_matrix(row, 1)));
}

void TrTags::show_entry() {
    grid_sel_change();
}

void TrTags::keep_shown_bank() {
    note_edits();
    check_all_ids();
    for (int row = 1; row <= kRows; ++row) {
        auto& entry = copy_[shown_tab_][row];
        for (const TrunkIdField& f : kTrunkIdFields) {
            if (!f.grid_column) continue;
            const QString text = grid1->text_matrix(row, f.grid_column);
            entry[static_cast<std::size_t>(f.field)] = f.flag ? flag_of_mark(text) : text;
        }
    }
}

QStringList TrTags::commit_trunk_copy() {
    TrunkChangeMark mark;
    QStringList cut;
    for (int b = 0; b < 10; ++b) {
        for (int row = 1; row <= kRows; ++row) {
            auto& entry = copy_[b][row];
            // The memory file quotes IDs and tags: no quote or control
            // character may stay in them.
            entry[tid::kId] = clean_committed_text(entry[tid::kId]);
            const QString tag = clean_committed_text(entry[tid::kTag]);
            // Only a tag the table held longer (from a file) can be longer
            // than a tag keeps: it is cut, and named.
            if (tag.size() > kTrunkTagLength)
                cut << QStringLiteral("Bank %1, %2: \"%3\" became \"%4\"")
                           .arg(b + 1)
                           .arg(row_label(row), tag, tag.left(kTrunkTagLength));
            entry[tid::kTag] = tag.left(kTrunkTagLength);
        }
    }
    copy_into_table();
    edited_ = {};
    return cut;
}

void TrTags::copy_into_table() {
    auto& table = state().trunk_id_table;
    for (int b = 0; b < 10; ++b) {
        for (int row = 1; row <= kRows; ++row) table[b][table_slot_of_row(row)] = copy_[b][row];
    }
}

void TrTags::check_all_ids() {
    const QString type = shown_type();
    for (int row = 1; row <= kRows; ++row)
        grid1->set_text_matrix(row, 1, check_id_cell(type, grid1->text_matrix(row, 1)));
    mark_refused_ids();
}

// ---------------------------------------------------------------- tabs

void TrTags::tab_clicked() {
    if (keeping_tab_) return;
    if (!tab_loading_) {
        // An ID typed that the bank's notation cannot take keeps the bank
        // on the tab until it is mended.
        if (unstorable_id_row()) {
            keeping_tab_ = true;
            SSTab1->set_tab(shown_tab_);
            keeping_tab_ = false;
            refuse_unstorable_id();
            return;
        }
        keep_shown_bank();
    }
    tab_loading_ = false;
    shown_tab_ = std::clamp(SSTab1->tab(), 0, 9);
    // A sort can be undone by its button while its bank is shown; Ctrl+Z
    // takes back each bank's last change whenever it is shown.
    undo_ = {};
    Command10->setEnabled(false);
    typed_.reset();
    fill_trunk_grid();
    update_legend();
    // Typed and pasted IDs take no more characters than the notation's.
    Text4->set_typing_limit(id_notation(shown_type()).max_length);
    // The boxes show the entry of the bank now shown.
    show_entry();
}

void TrTags::fit_legend() {
    // The notation's height is that of the longest at the width it gets, so
    // the window keeps its height as well.
    int lines_height = Label5_2->fontMetrics().height();
    for (const char* code : kLegendCodes) {
        const TrunkLegend l = *trunk_legend(QLatin1String(code));
        Label4->setText(l.system);
        Label5_2->setText(l.format);
        layout()->activate();
        lines_height = std::max(lines_height, Label5_2->heightForWidth(Label5_2->width()));
    }
    Label4->clear();
    Label5_2->setText(QStringLiteral("i-----"));
    Label5_2->setFixedHeight(lines_height);
}

void TrTags::update_legend() {
    // Any code without a legend ("0") leaves the name empty and the notation
    // as it was.
    Label4->clear();
    if (const auto l = trunk_legend(shown_type())) {
        Label4->setText(l->system);
        Label5_2->setText(l->format);
    }
}

// ---------------------------------------------------------------- buttons

void TrTags::ok_clicked() {
    if (refuse_unstorable_id()) return;
    keep_shown_bank();
    const QStringList cut = commit_trunk_copy();
    name_refused_ids(kRefusedAtOk, refused_table_ids());
    if (!cut.isEmpty())
        ui().message(list_message(
            QStringLiteral("These tags were longer than a tag keeps (%1 characters) and were cut:")
                .arg(kTrunkTagLength),
            cut));
    state().backup_hold = 0;
    unload(QDialog::Accepted);
}

void TrTags::cancel_clicked() {
    unload(QDialog::Rejected);
}

void TrTags::copy_ids_clicked() {
    run_copy_window([this] {
        EditTrunk dialog(SSTab1->tab(), this);
        show_child(dialog);
    });
}

void TrTags::copy_banks_clicked() {
    if (!bank_manager_available()) return;
    run_copy_window([this] {
        run_bank_manager({.trunk_ids = true, .trunk_settings = false},
                         [this](QDialog& d) { show_child(d); });
    });
}

void TrTags::run_copy_window(const std::function<void()>& show) {
    if (refuse_unstorable_id()) return;
    keep_shown_bank();
    State& s = state();
    using Table = decltype(State::trunk_id_table);
    // The tables are large: the copies go on the heap.
    struct Copies {
        Table table, with_edits, before_apply;
        decltype(State::list_tags) tags_before_apply;
        std::array<TrunkSystem, 10> systems_before_apply;
    };
    const auto c = std::make_unique<Copies>();
    // The window works on the table with the edits in it, so that it shows
    // and copies what the grid shows; the table takes them back afterwards.
    c->table = s.trunk_id_table;
    copy_into_table();
    c->with_edits = s.trunk_id_table;
    // Each Apply is a change of every bank it changed: those banks keep
    // their lines and scan-list tags as they stood before it.
    {
        const ApplyWatch watch(
            [&s, &c] {
                c->before_apply = s.trunk_id_table;
                c->tags_before_apply = s.list_tags;
                for (int b = 0; b < 10; ++b) c->systems_before_apply[b] = trunk_system(b);
            },
            [this, &s, &c] {
                for (int b = 0; b < 10; ++b) {
                    bool changed = false;
                    UndoCopy copy;
                    for (int row = 1; row <= kRows; ++row) {
                        const auto& was = c->before_apply[b][table_slot_of_row(row)];
                        changed = changed || was != s.trunk_id_table[b][table_slot_of_row(row)];
                        copy.lines[row] = {was[tid::kId], was[tid::kTag],
                                           mark_text(was[tid::kRecord]),
                                           mark_text(was[tid::kBeep])};
                    }
                    // The scan-list tags and the entries beyond the grid's
                    // lines (the Dummy list's) go back with them.
                    for (std::size_t l = 0; l < copy.list_tags.size(); ++l) {
                        copy.list_tags[l] = c->tags_before_apply[b][l];
                        changed = changed || copy.list_tags[l] != s.list_tags[b][l];
                    }
                    changed = changed || c->before_apply[b] != s.trunk_id_table[b];
                    // A bank copy with the trunk settings brings the bank
                    // another trunk system: it goes back with the IDs.
                    if (c->systems_before_apply[b] != trunk_system(b)) {
                        copy.system = c->systems_before_apply[b];
                        changed = true;
                    }
                    if (!changed) continue;
                    // The table's entries of the bank before the Apply: what
                    // the Applies before it changed, else what the table held
                    // (the edits are the editor's, not the table's).
                    copy.table = c->before_apply[b];
                    for (int slot = 0; slot < 100; ++slot) {
                        for (std::size_t f = 0; f < c->with_edits[b][slot].size(); ++f) {
                            if (c->before_apply[b][slot][f] == c->with_edits[b][slot][f])
                                (*copy.table)[slot][f] = c->table[b][slot][f];
                        }
                    }
                    undo_lines_[static_cast<std::size_t>(b)] = copy;
                    ++undo_serial_;
                }
            });
        show();
    }
    // The editor holds its edits and what the Applies changed; the table
    // what it held and what the Applies changed.
    load_trunk_copy();
    Table& table = s.trunk_id_table;
    for (std::size_t b = 0; b < table.size(); ++b) {
        for (std::size_t slot = 0; slot < table[b].size(); ++slot) {
            for (std::size_t f = 0; f < table[b][slot].size(); ++f) {
                if (table[b][slot][f] == c->with_edits[b][slot][f])
                    table[b][slot][f] = c->table[b][slot][f];
            }
        }
    }
    fill_trunk_grid();
    // The bank window may have brought the bank another trunk type.
    update_legend();
    Text4->set_typing_limit(id_notation(shown_type()).max_length);
    typed_.reset();
}

void TrTags::edit_list_tags() {
    if (refuse_unstorable_id()) return;
    keep_shown_bank();
    listtags_bank() = SSTab1->tab();
    // The scan-list tags stored with "Ok" are a change Ctrl+Z takes back.
    as_change([this] {
        ListTags dialog(this);
        show_child(dialog);
        fill_trunk_grid();
    });
}

void TrTags::check_clicked(int index) {
    const int row = grid1->row();
    if (row < 1) return;
    const bool on = Check1[index]->isChecked();
    // A mark that means what the box says already (" ", "Off" or nothing
    // for a mark not set) stays as it is: following the current row changes
    // nothing.
    if ((grid1->text_matrix(row, 3 + index) == kOn) == on) return;
    as_change([&] { grid1->set_text_matrix(row, 3 + index, on ? kOn : QStringLiteral(" ")); });
}

// ---------------------------------------------------------------- grid entry

void TrTags::fill_selection(const QString& text) {
    grid1->set_fill_style(FillStyle::Repeat);
    grid1->set_text(text);
    grid1->set_fill_style(FillStyle::Single);
}

void TrTags::grid_key_press(int& key) {
    const int code = key;
    key = 0;
    if (code == 3) copy_to_clipboard();
    if (code == 24) cut_to_clipboard();
    if (code == 22) paste_from_clipboard();
    const int col = grid1->col();
    if (col != 1 && col != 2) return;
    // Typing on into the cell being edited, typed into last, is one change
    // with what was typed before: Ctrl+Z brings back the cell as it was
    // before the typing (unless another change has kept a copy since).
    const bool typed_here = typed_ && typed_->row == grid1->row() &&
                            typed_->col == grid1->col() && typed_->text == grid1->text();
    const bool typing_on = typed_here && grid1->editing() &&
                           typed_->undo_serial == undo_serial_ &&
                           undo_lines_[static_cast<std::size_t>(shown_tab_)].has_value();
    const auto typed_key = [&] {
        if (typing_on) change_keeps_undo_ = false;
        typing_key_ = true;
    };
    if (code == 8) {
        grid1->set_editing(true);
        const QString cell = grid1->text();
        if (cell.isEmpty()) return;
        typed_key();
        grid1->set_text_matrix(grid1->row(), col, cell.left(cell.size() - 1));
        return;
    }
    if (code == 13) {
        // Only an ID the user typed is brought into its notation here; the
        // IDs nobody changed stay as they are (the store checks them all).
        if (col == 1 && typed_here) {
            // One the notation cannot take stays as typed, marked, to be
            // mended; it is named without a box, and the cursor moves on, so
            // that the keys typed after it go where the user aims them.
            if (!name_typed_refusal()) {
                if (typing_on) change_keeps_undo_ = false;
                grid1->set_text(normalise_id(shown_type(), grid1->text()));
            }
        }
        grid1->set_editing(false);
        typed_.reset();
        const int row = grid1->row();
        if (row < kRows) {
            const int col_sel = grid1->col_sel();
            grid1->set_row(row + 1);
            grid1->set_col_sel(col_sel);
        }
        return;
    }
    if (col == 1) {
        // An ID takes the characters and the length of its notation: a key
        // beyond them is refused with a sound, never cut off without a word.
        if (!accepts_id_char(shown_type(), code)) {
            if (code >= 32) ui().beep();
            return;
        }
    } else if (!accepts_grid_tag_char(code)) {
        if (code >= 32) ui().beep();
        return;
    }
    // The first character typed into a cell the user has moved to starts
    // new text; once the cell is being edited, keys add to its text.
    if (!grid1->editing()) {
        fill_selection(QString());
        grid1->set_editing(true);
    }
    const QString cell = grid1->text();
    // An ID takes its notation's length, a tag what a tag keeps.
    const int room = col == 1 ? id_notation(shown_type()).max_length : kTrunkTagLength;
    if (cell.size() >= room) {
        ui().beep();
        return;
    }
    typed_key();
    fill_selection(cell + QChar(code));
}

void TrTags::grid_key_down(int& key, Qt::KeyboardModifiers modifiers) {
    // Ends with the grid's `on_key_done`.
    begin_change();
    // (Ctrl+Z reaches the grid as a key where the window's shortcut does not
    // take it first.)
    if (key == Qt::Key_Z && (modifiers & Qt::ControlModifier)) {
        key = 0;
        change_keeps_undo_ = false;
        undo_last();
        return;
    }
    // The key the pop-up menu shows beside its Delete.
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        key = 0;
        delete_selection();
        return;
    }
    if (key != Qt::Key_Tab) return;
    key = 0;
    int col = grid1->col_sel() + ((modifiers & Qt::ShiftModifier) ? -1 : 1);
    if (col < 1) col = 5;
    if (col > 5) col = 1;
    const int row_sel = grid1->row_sel();
    grid1->set_col(col);
    grid1->set_row_sel(row_sel);
}

TrTags::Lines TrTags::all_lines() const {
    Lines lines{};
    for (int row = 1; row <= kRows; ++row) lines[row] = line_of(row);
    return lines;
}

TrTags::TrunkSystem TrTags::trunk_system(int bank) {
    const State& s = state();
    return {s.trunk_type[bank], s.trunk_bank_settings[bank], s.fleetmap_table[bank]};
}

TrTags::UndoCopy TrTags::shown_state() const {
    UndoCopy now;
    now.lines = all_lines();
    for (std::size_t l = 0; l < now.list_tags.size(); ++l)
        now.list_tags[l] = state().list_tags[shown_tab_][l];
    return now;
}

void TrTags::begin_change() {
    if (change_depth_++ > 0) return;
    lines_before_ = shown_state();
    change_keeps_undo_ = true;
    typing_key_ = false;
}

void TrTags::end_change() {
    if (change_depth_ == 0 || --change_depth_ > 0) return;
    // An ID being typed is marked once it is entered.
    if (!typing_key_) mark_refused_ids();
    if (shown_state() == lines_before_) return;
    if (change_keeps_undo_) {
        undo_lines_[static_cast<std::size_t>(shown_tab_)] = lines_before_;
        ++undo_serial_;
    }
    if (typing_key_) typed_ = Typed{grid1->row(), grid1->col(), grid1->text(), undo_serial_};
    show_entry();
}

void TrTags::undo_last() {
    const auto& copy = undo_lines_[static_cast<std::size_t>(shown_tab_)];
    if (!copy) return;
    for (int row = 1; row <= kRows; ++row) set_line(row, copy->lines[row]);
    {
        // The scan-list tags are the table's own: they go back there, and so
        // does what an Apply changed in the table.
        TrunkChangeMark mark;
        for (std::size_t l = 0; l < copy->list_tags.size(); ++l)
            state().list_tags[shown_tab_][l] = copy->list_tags[l];
        if (copy->table) {
            auto& bank = state().trunk_id_table[shown_tab_];
            for (std::size_t slot = 0; slot < bank.size(); ++slot) bank[slot] = (*copy->table)[slot];
        }
        if (copy->system) {
            const auto types = state().trunk_type;
            State& s = state();
            s.trunk_type[shown_tab_] = copy->system->type;
            s.trunk_bank_settings[shown_tab_] = copy->system->settings;
            s.fleetmap_table[shown_tab_] = copy->system->fleetmap;
            // The legend, the ID box and the marks follow the type; the IDs
            // it cannot take are named, as at every change of a type.
            update_legend();
            Text4->set_typing_limit(id_notation(shown_type()).max_length);
            name_ids_new_types_refuse(types);
        }
    }
    show_list_tags();
    grid1->set_editing(false);
    typed_.reset();
}

void TrTags::undo_clicked() {
    begin_change();
    change_keeps_undo_ = false;
    undo_last();
    end_change();
}

std::vector<int> TrTags::unstorable_id_rows() const {
    const QString type = shown_type();
    // A refused ID the bank showed may stand anywhere after a sort or a
    // line command; one more of it than the bank showed was brought in.
    QHash<QString, int> excess;
    for (int row = 1; row <= kRows; ++row) {
        const QString was = blank_trimmed(shown_[row][0]);
        if (!id_refusal(type, was).isEmpty()) --excess[was];
        const QString id = blank_trimmed(grid1->text_matrix(row, 1));
        if (!id_refusal(type, id).isEmpty()) ++excess[id];
    }
    // The rows whose ID changed are those brought in; rows that kept it
    // count only for what is left.
    std::vector<int> rows;
    for (const bool changed : {true, false}) {
        for (int row = 1; row <= kRows; ++row) {
            const QString id = blank_trimmed(grid1->text_matrix(row, 1));
            if (excess.value(id) <= 0 || (blank_trimmed(shown_[row][0]) != id) != changed)
                continue;
            rows.push_back(row);
            --excess[id];
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TrTags::refuse_unstorable_id() {
    const std::vector<int> rows = unstorable_id_rows();
    if (rows.empty()) return false;
    const QString type = shown_type();
    // Every marked ID of the bank in one message, those typed named as
    // such; the cursor on the first typed, where the user mends it.
    QStringList items;
    for (int row = 1; row <= kRows; ++row) {
        const QString id = grid1->text_matrix(row, 1);
        if (id_refusal(type, id).isEmpty()) continue;
        const bool typed = std::find(rows.begin(), rows.end(), row) != rows.end();
        items << refused_id_item(shown_tab_, row, id) +
                     (typed ? QStringLiteral(" (typed)") : QString());
    }
    grid1->set_selection(rows.front(), 1, rows.front(), 1);
    grid1->scroll_to_cell(rows.front(), 1);
    const IdNotation n = id_notation(type);
    Message m = list_message(
        QStringLiteral("The bank is not stored while IDs typed do not fit its trunk system (%1). "
                       "Allowed: %2")
                .arg(n.system, n.form) +
            state().crlf + QStringLiteral("Mend or take out the IDs typed:"),
        items);
    // The focus goes to the ID to mend while the box is up: it is heard
    // moving once, there, as the box closes.
    m.while_shown = [this] { grid1->setFocus(Qt::OtherFocusReason); };
    ui().message(m);
    return true;
}

bool TrTags::name_typed_refusal() {
    const int row = grid1->row();
    const QString refusal = id_refusal(shown_type(), grid1->text_matrix(row, 1));
    if (refusal.isEmpty()) return false;
    grid1->set_cell_note(row, 1, refusal);
    ui().beep();
    status_line->tell(row_label(row) + QStringLiteral(": ") + refusal);
    return true;
}

void TrTags::leaving_cell() {
    // An ID typed and left by another key than Enter, or by the mouse, is
    // named as Enter names it.
    if (!typed_ || grid1->col() != 1 || typed_->row != grid1->row() || typed_->col != 1 ||
        typed_->text != grid1->text() || !grid1->editing())
        return;
    typed_.reset();
    name_typed_refusal();
}

void TrTags::note_edits() {
    for (int row = 1; row <= kRows; ++row) {
        if (line_of(row) != shown_[row]) {
            edited_[static_cast<std::size_t>(shown_tab_)] = true;
            return;
        }
    }
}

bool TrTags::has_unstored_values() {
    note_edits();
    return std::any_of(edited_.begin(), edited_.end(), [](bool e) { return e; });
}

void TrTags::grid_dbl_click() {
    const int row = grid1->row();
    const int col = grid1->col();
    if (col == 5) {
        edit_list_tags();
        return;
    }
    // The double-click is one change, which Ctrl+Z takes back.
    begin_change();
    for (int index = 0; index < 2; ++index) {
        if (col != 3 + index) continue;
        const QString cell = grid1->text();
        if (cell == QLatin1String(" ") || cell == QLatin1String("Off")) {
            grid1->set_text(kOn);
            Check1[index]->setChecked(true);
            end_change();
            return;
        }
        if (cell == kOn) {
            grid1->set_text(QStringLiteral(" "));
            Check1[index]->setChecked(false);
        }
    }
    if (row == 1 && grid1->row_sel() == kRows && state().model.family() == Family::BC785D &&
        (col == 3 || col == 4)) {
        fill_selection(grid1->text_matrix(2, col) == QLatin1String("Off") ? kOn
                                                                          : QStringLiteral("Off"));
    }
    end_change();
}

void TrTags::grid_sel_change() {
    const int row = grid1->row();
    Text4->setText(grid1->text_matrix(row, 1));
    Text5->setText(grid1->text_matrix(row, 2));
    Check1[0]->setChecked(grid1->text_matrix(row, 3) == kOn);
    Check1[1]->setChecked(grid1->text_matrix(row, 4) == kOn);
}

void TrTags::id_box_key(int& key) {
    if (key >= 32) {
        // The box takes the characters and the length of the notation: a
        // key beyond them is refused with a sound.
        const int room = id_notation(shown_type()).max_length -
                         static_cast<int>(Text4->text().size() - Text4->selectedText().size());
        if (!accepts_id_char(shown_type(), key) || room <= 0) {
            ui().beep();
            key = 0;
        }
        return;
    }
    if (key != 13) return;
    key = 0;
    // The box shows the entry under the cursor: only what the user typed
    // there goes into the grid, in the notation. One the notation cannot
    // take goes in as typed, marked, named without a box: the keys typed
    // after it stay in the box, where the user mends it.
    if (!Text4->isModified()) return;
    const QString typed = Text4->text();
    const bool refused = !id_refusal(shown_type(), typed).isEmpty();
    const QString id = refused ? typed : normalise_id(shown_type(), typed);
    as_change([&] {
        grid1->set_col(1);
        grid1->set_text(id);
    });
    if (refused) name_typed_refusal();
    Text4->setText(id);
}

void TrTags::tag_box_key(int& key) {
    if (key != 13) return;
    key = 0;
    if (!Text5->isModified()) return;
    const QString tag = Text5->text();
    // The box shows a longer tag of the row (from a file) whole: mended to
    // what a tag keeps, it goes in, never cut without a word.
    if (!tag_takes(tag)) {
        // Named without a box: the keys typed after it stay in the box,
        // where the user mends it.
        const QString refusal =
            QStringLiteral("A tag keeps at most %1 characters, and no comma, double quote or "
                           "character beyond plain ASCII: \"%2\" is not taken.")
                .arg(kTrunkTagLength)
                .arg(tag);
        ui().beep();
        Text5->setAccessibleDescription(refusal);
        status_line->tell(row_label(grid1->row()) + QStringLiteral(": ") + refusal);
        return;
    }
    as_change([&] {
        grid1->set_col(2);
        grid1->set_text(tag);
    });
    Text5->setText(tag);
}

// ---------------------------------------------------------------- line commands

IdLine TrTags::line_of(int row) const {
    return {grid1->text_matrix(row, 1), grid1->text_matrix(row, 2), grid1->text_matrix(row, 3),
            grid1->text_matrix(row, 4)};
}

void TrTags::set_line(int row, const IdLine& line) {
    for (int c = 0; c < 4; ++c) grid1->set_text_matrix(row, c + 1, line[c]);
}

bool TrTags::single_row() const {
    return grid1->row() == grid1->row_sel();
}

void TrTags::copy_to_clipboard() {
    const QString text = clipboard_text(grid1->clip());
    if (text.isEmpty()) return;
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(text);
}

void TrTags::cut_to_clipboard() {
    copy_to_clipboard();
    fill_selection(QString());
    // The scan-list tags are edited with their editor or a paste: the grid
    // shows them as stored.
    show_list_tags();
}

void TrTags::delete_selection() {
    if (grid1->col() == 5) return;
    fill_selection(QString());
    show_list_tags();
}

void TrTags::paste_from_clipboard() {
    const QString clip = QGuiApplication::clipboard()->text();
    const PastePlan plan = plan_paste(clip, grid1->row(), grid1->col(), kRows, 5);
    // A text a cell's typing would refuse stops the paste before anything
    // changes.
    const QStringList refused =
        refused_paste_cells(shown_type(), clip, grid1->row(), grid1->col(), plan);
    if (!refused.isEmpty()) {
        ui().beep();
        ui().message(list_message(
            QStringLiteral("Nothing was pasted: these cells cannot take the text copied for them."),
            refused));
        return;
    }
    grid1->set_row_sel(plan.end_row);
    grid1->set_col_sel(plan.end_col);
    state().line_buffer = plan.text;
    if (!clip.isEmpty()) grid1->set_clip(plan.text);
    // Each cell pasted into holds what the store keeps of it: an ID in its
    // notation (one the notation cannot take as pasted, marked), a mark as
    // "On" or not; a scan-list tag goes into the list's tag at once, and
    // every row of the list shows it.
    if (clip.isEmpty()) return;
    const QString type = shown_type();
    TrunkChangeMark mark;
    const QStringList lines = plan.text.split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int row = grid1->row() + static_cast<int>(i);
        if (row < 1 || row > plan.end_row) break;
        const qsizetype cells = lines[i].split(u'\t').size();
        for (int c = grid1->col(); c < grid1->col() + cells && c <= plan.end_col; ++c) {
            const QString cell = grid1->text_matrix(row, c);
            if (c == 1) grid1->set_text_matrix(row, c, check_id_cell(type, cell));
            if (c == 3 || c == 4) grid1->set_text_matrix(row, c, mark_text(flag_of_mark(cell)));
            if (c == 5) state().list_tags[shown_tab_][(row - 1) / 10] = cell;
        }
    }
    show_list_tags();
}

void TrTags::show_list_tags() {
    for (int row = 1; row <= kRows; ++row)
        grid1->set_text_matrix(row, 5, state().list_tags[shown_tab_][(row - 1) / 10]);
}

void TrTags::centre_tags() {
    for (int row = 1; row <= kRows; ++row)
        grid1->set_text_matrix(row, 2, centre_tag(grid1->text_matrix(row, 2)));
}

void TrTags::align_left() {
    for (int row = 1; row <= kRows; ++row)
        grid1->set_text_matrix(row, 2, left_tag(grid1->text_matrix(row, 2)));
}

void TrTags::insert_line() {
    if (!single_row()) return;
    const int r = grid1->row();
    for (int row = kRows; row > r; --row) set_line(row, line_of(row - 1));
    set_line(r, IdLine{});
}

void TrTags::remove_line() {
    if (!single_row()) return;
    const int r = grid1->row();
    for (int row = r; row < kRows; ++row) set_line(row, line_of(row + 1));
    set_line(kRows, IdLine{});
}

void TrTags::move_line_down() {
    if (!single_row()) return;
    const int r = grid1->row();
    if (r >= kRows) {
        ui().beep();
        return;
    }
    const IdLine line = line_of(r);
    set_line(r, line_of(r + 1));
    set_line(r + 1, line);
    grid1->set_row(r + 1);
    grid1->set_col(1);
    grid1->set_col_sel(4);
}

void TrTags::move_line_up() {
    const int r = grid1->row();
    if (!single_row() || r <= 1) {
        ui().beep();
        return;
    }
    const IdLine line = line_of(r);
    set_line(r, line_of(r - 1));
    set_line(r - 1, line);
    grid1->set_row(r - 1);
    grid1->set_col(1);
    grid1->set_col_sel(4);
}

void TrTags::replace_clicked() {
    // Each Apply of the window is one change.
    const ApplyWatch watch([this] { begin_change(); }, [this] { end_change(); });
    VervangTrunk dialog(grid1, this);
    show_child(dialog);
}

// ---------------------------------------------------------------- sorts

void TrTags::save_undo() {
    Command10->setEnabled(true);
    for (int row = 1; row <= kRows; ++row) undo_[row] = line_of(row);
}

void TrTags::sort_lines(IdSort how) {
    save_undo();
    std::vector<IdLine> lines;
    lines.reserve(kRows);
    for (int row = 1; row <= kRows; ++row) lines.push_back(line_of(row));
    sort_id_lines(lines, how);
    for (int row = 1; row <= kRows; ++row) set_line(row, lines[row - 1]);
}

void TrTags::undo_sort() {
    for (int row = 1; row <= kRows; ++row) set_line(row, undo_[row]);
}

// ---------------------------------------------------------------- command

void idlist_command(QWidget* parent) {
    TrTags dialog(parent);
    dialog.show_modal();
}

}  // namespace kyv
