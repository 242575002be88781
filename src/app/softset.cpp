#include "app/softset.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/help.h"
#include "memory/settingtable.h"
#include "memory/tables.h"
#include "platform/fonts.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "widgets/controls.h"
#include "widgets/layoutrule.h"

namespace kyv {

namespace {

constexpr int kSoftsetWidthTwips = 6105;
constexpr int kSoftsetHeightTwips = 5685;
// The part of the height the dialog's title bar takes.
constexpr int kFrameHeightTwips = 400;

// The groups of the six tabs: the tab's caption and the group's title.
struct PageGroup {
    Page page;
    const char* tab;
    const char* title;
};
constexpr std::array<PageGroup, 6> kPages{{
    {Page::General, "General", "General:"},
    {Page::Bandplan, "Bandplan", "Bandplan:"},
    {Page::Tags, "Tags", "Tags:"},
    {Page::Trunk, "Trunk", "Trunk:"},
    {Page::VirtualControl, "Virtual Control", "Virtual Control:"},
    {Page::Backup, "Backup", "Create Backup of MEM files:"},
}};

// The two upload boxes exclude each other; at Ok the automatic one wins.
constexpr i16 Settings::*kAdvancedUpload = &Settings::khz9;
constexpr i16 Settings::*kAutoAdvancedUpload = &Settings::auto_advanced_upload;

// A bordered label showing a folder, with its "..." button, both named.
QHBoxLayout* folder_row(QWidget* parent, const QString& caption, const char* folder_name,
                        const char* button_name, Label*& folder, QPushButton*& button) {
    auto* row = new QHBoxLayout;
    if (!caption.isEmpty()) row->addWidget(new QLabel(caption, parent));
    folder = new Label({}, parent);
    folder->setObjectName(QLatin1String(folder_name));
    folder->setFrameShape(QFrame::Panel);
    folder->setFrameShadow(QFrame::Sunken);
    folder->setMinimumWidth(twips_to_px(2400));
    mark_may_cut_text(*folder);  // a long path runs on past the edge
    row->addWidget(folder, 1);
    button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QLatin1String(button_name));
    button->setFixedWidth(twips_to_px(375));
    row->addWidget(button);
    return row;
}

}  // namespace

Softset::Softset(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("softset"));
    setWindowTitle(QStringLiteral("Software Setup:"));
    setModal(true);
    build_tab_strip();
    for (std::size_t t = 0; t < kPages.size(); ++t) build_group(t);
    find_named_controls();
    build_smart_info();
    build_buttons();
    lay_out();
    connect_controls();
}

// ---------------------------------------------------------------- building

void Softset::build_tab_strip() {
    tabbed1 = new TabStrip(this);
    tabbed1->setObjectName(QStringLiteral("tabbed1"));
    tabbed1->setAccessibleName(QStringLiteral("Setup pages"));
    // All six tabs in one row, as wide as the dialog.
    tabbed1->setFont(design_font(QStringLiteral("MS Sans Serif"), 8.25));
    for (const PageGroup& p : kPages) tabbed1->add_tab(QString::fromLatin1(p.tab));
}

std::vector<Softset::Item> Softset::items_of(Page page) {
    // The dialog's own controls take places between the table's: the
    // default folder after the box of place 7 on General, its unused twin
    // last there; the trunk reset after the Trunk boxes; the backup minutes
    // and folder after the Backup box.
    static constexpr struct {
        Page page;
        int place;
        Own own;
    } kOwnPlaces[] = {
        {Page::General, 8, Own::DefaultFolder}, {Page::General, 12, Own::SpareFolder},
        {Page::Trunk, 3, Own::TrunkReset},      {Page::Backup, 2, Own::BackupMinutes},
        {Page::Backup, 3, Own::BackupFolder},
    };
    std::vector<Item> items;
    for (const auto& own : kOwnPlaces) {
        if (own.page == page) items.push_back({own.place, nullptr, own.own});
    }
    for (const SettingRow& row : setting_rows()) {
        if (row.page == page) items.push_back({row.place, &row, Own::None});
    }
    // Where a row shares the place of one of the dialog's own controls, the
    // dialog's control comes first.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.place < b.place; });
    return items;
}

void Softset::build_group(std::size_t t) {
    auto* g = new QGroupBox(QString::fromLatin1(kPages[t].title), this);
    g->setObjectName(QStringLiteral("Frame3d2(%1)").arg(t));
    Frame3d2[t] = g;
    auto* l = new QVBoxLayout(g);
    for (const Item& item : items_of(kPages[t].page)) add_item(item, g, l);
    l->addStretch(1);
    if (kPages[t].page == Page::VirtualControl) build_apco_group();
}

void Softset::build_apco_group() {
    // The APCO 25 group below the Virtual Control group: two columns, each
    // filled from the top.
    Frame1 = new QGroupBox(QStringLiteral("Apco 25 - Encrypted Communication Auto Resume:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    int k = 0;
    for (const Item& item : items_of(Page::Apco25)) {
        auto* cell = new QVBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        add_item(item, Frame1, cell);
        grid->addLayout(cell, k % 2, k / 2);
        ++k;
    }
}

void Softset::add_item(const Item& item, QWidget* group, QBoxLayout* l) {
    if (item.row) {
        add_row_control(*item.row, group, l);
        return;
    }
    switch (item.own) {
        case Own::DefaultFolder:
            l->addLayout(folder_row(group, QStringLiteral("Default Directory:"), "Label6",
                                    "Command3", Label6, Command3));
            break;
        case Own::SpareFolder: {
            // A second folder label whose button has no action; never shown.
            Label* spare = nullptr;
            QPushButton* spare_button = nullptr;
            l->addLayout(folder_row(group, {}, "Label7", "Command5", spare, spare_button));
            spare->hide();
            spare_button->hide();
            break;
        }
        case Own::TrunkReset:
            add_trunk_reset(group, l);
            break;
        case Own::BackupMinutes:
            add_backup_minutes(group, l);
            break;
        case Own::BackupFolder:
            l->addLayout(folder_row(group, {}, "Label5", "Command4", Label5, Command4));
            break;
        case Own::None:
            break;
    }
}

void Softset::add_row_control(const SettingRow& row, QWidget* group, QBoxLayout* l) {
    // A box, or for a row with entries a labelled list; one that is never
    // shown exists all the same.
    const QString caption = QString::fromLatin1(row.caption);
    const QString name = QString::fromLatin1(row.key);
    const SettingRow* r = &row;
    Control c{r, nullptr, nullptr};
    if (row.choices.empty()) {
        c.box = new QCheckBox(caption, group);
        c.box->setObjectName(name);
        // A click, Space or assistive technology's Toggle alike.
        connect(c.box, &QCheckBox::toggled, this, [this, r] { box_toggled(*r); });
        l->addWidget(c.box);
        if (row.shown != Shown::Always) c.box->hide();
    } else {
        c.list = new ListCombo(group);
        c.list->setObjectName(name);
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(caption, group);
        line->addWidget(label);
        line->addWidget(c.list, 1);
        l->addLayout(line);
        if (row.shown != Shown::Always) {
            label->hide();
            c.list->hide();
        }
    }
    controls_.push_back(c);
}

void Softset::add_trunk_reset(QWidget* group, QBoxLayout* l) {
    Command6 = new QPushButton(QStringLiteral("Reset Trunk systems"), group);
    Command6->setObjectName(QStringLiteral("Command6"));
    connect(Command6, &QPushButton::clicked, this, [this] { reset_trunk_click(); });
    auto* row = new QHBoxLayout;
    row->addWidget(Command6);
    row->addStretch(1);
    l->addLayout(row);
}

void Softset::add_backup_minutes(QWidget* group, QBoxLayout* l) {
    auto* row = new QHBoxLayout;
    Label3 = new Label(QStringLiteral("1"), group);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setAutoFillBackground(true);
    QPalette pal = Label3->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(pal);
    Label3->setFixedWidth(twips_to_px(600));
    HScroll1 = new QScrollBar(Qt::Horizontal, group);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(1, 99);
    HScroll1->setValue(1);
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    Label4 = new Label(QStringLiteral("Minute."), group);
    Label4->setObjectName(QStringLiteral("Label4"));
    row->addWidget(Label3);
    row->addWidget(HScroll1, 1);
    row->addWidget(Label4);
    l->addLayout(row);
}

void Softset::find_named_controls() {
    Check1 = box(&Settings::backena);
    Combo1 = list(&Settings::bandplan);
    Combo2 = list(&Settings::model);
    Combo3 = list(&Settings::align);
}

void Softset::build_smart_info() {
    // A group that nothing shows.
    auto* smart = new QGroupBox(QStringLiteral("Smart Info:"), this);
    smart->setObjectName(QStringLiteral("Frame3d1"));
    auto* smart_layout = new QVBoxLayout(smart);
    smart_layout->addWidget(new QLabel(QStringLiteral("This is Smart Info."), smart));
    smart->hide();
}

void Softset::build_buttons() {
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
}

void Softset::lay_out() {
    // One page over the tab strip for each tab, holding its group (the
    // Virtual Control page also the APCO 25 group below it), and the buttons
    // below the strip. The pages keep room for their groups while hidden, so
    // the window fits the largest of them.
    auto* main = new QVBoxLayout(this);
    const int margin = twips_to_px(120);
    main->setContentsMargins(margin, margin, margin, margin);
    main->addWidget(tabbed1, 1);
    for (std::size_t t = 0; t < kPages.size(); ++t) {
        auto* page = new QWidget(this);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(margin, margin, margin, margin);
        keep_room_when_hidden(Frame3d2[t]);
        l->addWidget(Frame3d2[t], 3);
        if (kPages[t].page == Page::VirtualControl) {
            keep_room_when_hidden(Frame1);
            l->addWidget(Frame1, 2);
        }
        tabbed1->add_page(page);
        page->setVisible(t == 0);
        pages_[t] = page;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Command2, Command1}) {
        b->setMinimumSize(twips_to_px(1200), twips_to_px(375));
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    fit_designed_size(*this, kSoftsetWidthTwips, kSoftsetHeightTwips, QSize(0, kFrameHeightTwips));
}

void Softset::connect_controls() {
    // The number follows the scroll bar, the unit follows the number.
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { Label3->set_caption(QString::number(v)); });
    Label3->on_change = [this] {
        Label4->set_caption(val(Label3->caption()) == 1 ? QStringLiteral("Minute.")
                                                        : QStringLiteral("Minutes."));
    };
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    set_cancel_button(this, Command2);
    connect(Command1, &QPushButton::clicked, this, [this] { ok_click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { pick_folder(Label6); });
    connect(Command4, &QPushButton::clicked, this, [this] { pick_folder(Label5); });
    tabbed1->on_click = [this] { tab_click(); };
}

// ---------------------------------------------------------------- working

Softset::~Softset() = default;

QCheckBox* Softset::box(i16 Settings::*member) const {
    for (const Control& c : controls_) {
        if (c.row->member == member) return c.box;
    }
    return nullptr;
}

ListCombo* Softset::list(i16 Settings::*member) const {
    for (const Control& c : controls_) {
        if (c.row->member == member) return c.list;
    }
    return nullptr;
}

void Softset::load() {
    const State& s = state();
    const Settings& c = s.cfg;

    move_to_screen_centre(*this);

    for (QGroupBox* g : Frame3d2) g->hide();
    Frame1->hide();
    Frame3d2[0]->show();
    tabbed1->set_tab(0);

    // The boxes show the stored settings as they are: Ok settles two upload
    // boxes both ticked. A list whose setting names no entry stays without
    // a choice.
    for (const Control& control : controls_) {
        const SettingRow& row = *control.row;
        const i32 v = setting_value(row, c);
        if (control.box) {
            const QSignalBlocker quiet(control.box);
            control.box->setChecked(v == 1);
            if (row.shown == Shown::BC785DFamily)
                control.box->setVisible(s.model.family() == Family::BC785D);
        } else {
            ListCombo* list = control.list;
            list->clear_list();
            QStringList entries;
            for (const char* entry : row.choices) entries << QString::fromLatin1(entry);
            list->add_items(entries);
            list->set_list_index(v >= 0 && v < list->list_count() ? v : -1);
        }
    }
    if (c.backupdelay > 0 && c.backupdelay < 100) HScroll1->setValue(c.backupdelay);
    Label3->set_caption(QString::number(HScroll1->value()));

    Label5->set_caption(c.backdir);
    Label6->set_caption(c.opendir);
}

void Softset::tab_click() {
    for (QGroupBox* g : Frame3d2) g->hide();
    Frame1->hide();
    const int t = tabbed1->tab();
    if (t >= 0 && t < 6) Frame3d2[static_cast<std::size_t>(t)]->show();
    if (t >= 0 && t < 6 && kPages[static_cast<std::size_t>(t)].page == Page::VirtualControl)
        Frame1->show();
    for (int i = 0; i < 6; ++i) pages_[static_cast<std::size_t>(i)]->setVisible(i == t);
}

void Softset::box_toggled(const SettingRow& row) {
    // "Advanced Frequency Upload" and its automatic form exclude each other.
    QCheckBox* ticked = box(row.member);
    if (!ticked || !ticked->isChecked()) return;
    if (row.member == kAdvancedUpload) box(kAutoAdvancedUpload)->setChecked(false);
    if (row.member == kAutoAdvancedUpload) box(kAdvancedUpload)->setChecked(false);
}

void Softset::pick_folder(Label* target) {
    int flags = 2;
    const QString folder = browse_for_folder(this, QStringLiteral("Choose a folder:"), flags);
    // A cancelled picker keeps the folder that was set.
    if (!folder.isEmpty()) target->set_caption(folder);
}

void Softset::reset_trunk_click() {
    State& s = state();
    for (int b = 0; b <= 9; ++b) s.trunk_type[b] = QStringLiteral("0");
    // The trunk types travel in the memory file: the table has changed.
    s.datachanged = 1;
}

void Softset::ok_click() {
    Settings& c = state().cfg;
    // Both upload boxes ticked (as stored): the automatic form wins.
    if (box(kAutoAdvancedUpload)->isChecked()) box(kAdvancedUpload)->setChecked(false);
    // Without a band plan there is nothing to round to.
    if (Combo1->list_index() == 0) box(&Settings::round)->setChecked(false);
    // Every box gives its setting 1 when ticked, else 0; every list its
    // entry's index, -1 without a choice.
    for (const Control& control : controls_) {
        const i32 v = control.box ? (control.box->isChecked() ? 1 : 0) : control.list->list_index();
        set_setting_value(*control.row, c, v);
    }
    if (const auto minutes = to_int16(val(Label3->caption()))) c.backupdelay = *minutes;
    c.opendir = Label6->caption();
    c.backdir = Label5->caption();
    accept();
}

}  // namespace kyv
