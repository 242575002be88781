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
#include <functional>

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
constexpr PageGroup kPages[6] = {
    {Page::General, "General", "General:"},
    {Page::Bandplan, "Bandplan", "Bandplan:"},
    {Page::Tags, "Tags", "Tags:"},
    {Page::Trunk, "Trunk", "Trunk:"},
    {Page::VirtualControl, "Virtual Control", "Virtual Control:"},
    {Page::Backup, "Backup", "Create Backup of MEM files:"},
};

// The dialog's own controls take places between the table's: the default
// folder after the box of place 7 on General, its unused twin last there;
// the trunk reset after the Trunk boxes; the backup minutes and folder after
// the Backup box.
constexpr int kDefaultFolderPlace = 8;
constexpr int kSpareFolderPlace = 12;
constexpr int kTrunkResetPlace = 3;
constexpr int kBackupMinutesPlace = 2;
constexpr int kBackupFolderPlace = 3;

// The two upload boxes exclude each other; at Ok the automatic one wins.
constexpr i16 Settings::*kAdvancedUpload = &Settings::khz9;
constexpr i16 Settings::*kAutoAdvancedUpload = &Settings::auto_advanced_upload;

// Something to put on a page at its place.
struct Item {
    int place;
    std::function<void(QBoxLayout*)> add;
};

// A bordered label showing a folder, with its "..." button.
QHBoxLayout* folder_row(QWidget* parent, const QString& caption, Label*& folder,
                        QPushButton*& button) {
    auto* row = new QHBoxLayout;
    if (!caption.isEmpty()) row->addWidget(new QLabel(caption, parent));
    folder = new Label({}, parent);
    folder->setFrameShape(QFrame::Panel);
    folder->setFrameShadow(QFrame::Sunken);
    folder->setMinimumWidth(twips_to_px(2400));
    mark_may_cut_text(*folder);  // a long path runs on past the edge
    row->addWidget(folder, 1);
    button = new QPushButton(QStringLiteral("..."), parent);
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

    tabbed1 = new TabStrip(this);
    tabbed1->setObjectName(QStringLiteral("tabbed1"));
    tabbed1->setAccessibleName(QStringLiteral("Setup pages"));
    // All six tabs in one row, as wide as the dialog.
    tabbed1->setFont(design_font(QStringLiteral("MS Sans Serif"), 8.25));
    for (const PageGroup& p : kPages) tabbed1->add_tab(QString::fromLatin1(p.tab));

    // The control of a row of the settings table: a box, or for a row with
    // entries a labelled list; one that is never shown exists all the same.
    auto control_of = [this](const SettingRow& row, QWidget* group) -> Item {
        const QString caption = QString::fromLatin1(row.caption);
        const QString name = QString::fromLatin1(row.key);
        const SettingRow* r = &row;
        return {row.place, [this, r, group, caption, name](QBoxLayout* l) {
                    const SettingRow& row = *r;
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
                }};
    };
    // The items of `page`: its rows of the table and `own`, in the order of
    // their places.
    auto items_of = [&control_of](Page page, QWidget* group, std::vector<Item> own) {
        for (const SettingRow& row : setting_rows()) {
            if (row.page == page) own.push_back(control_of(row, group));
        }
        std::stable_sort(own.begin(), own.end(),
                         [](const Item& a, const Item& b) { return a.place < b.place; });
        return own;
    };
    auto folder_item = [](int place, QWidget* group, const QString& caption, Label*& folder,
                          QPushButton*& button, bool shown) {
        Label** label_at = &folder;
        QPushButton** button_at = &button;
        return Item{place, [group, caption, label_at, button_at, shown](QBoxLayout* l) {
                        l->addLayout(folder_row(group, caption, *label_at, *button_at));
                        if (!shown) {
                            (*label_at)->hide();
                            (*button_at)->hide();
                        }
                    }};
    };
    // A second folder label whose button has no action; never shown.
    Label* spare = nullptr;
    QPushButton* spare_button = nullptr;

    for (std::size_t t = 0; t < 6; ++t) {
        const Page page = kPages[t].page;
        auto* g = new QGroupBox(QString::fromLatin1(kPages[t].title), this);
        g->setObjectName(QStringLiteral("Frame3d2(%1)").arg(t));
        Frame3d2[t] = g;
        auto* l = new QVBoxLayout(g);
        std::vector<Item> own;
        if (page == Page::General) {
            own.push_back(folder_item(kDefaultFolderPlace, g, QStringLiteral("Default Directory:"),
                                      Label6, Command3, true));
            own.push_back(folder_item(kSpareFolderPlace, g, {}, spare, spare_button, false));
        } else if (page == Page::Trunk) {
            own.push_back({kTrunkResetPlace, [this, g](QBoxLayout* l) {
                               Command6 = new QPushButton(QStringLiteral("Reset Trunk systems"), g);
                               Command6->setObjectName(QStringLiteral("Command6"));
                               connect(Command6, &QPushButton::clicked, this,
                                       [this] { reset_trunk_click(); });
                               auto* row = new QHBoxLayout;
                               row->addWidget(Command6);
                               row->addStretch(1);
                               l->addLayout(row);
                           }});
        } else if (page == Page::Backup) {
            own.push_back({kBackupMinutesPlace, [this, g](QBoxLayout* l) {
                               auto* row = new QHBoxLayout;
                               Label3 = new Label(QStringLiteral("1"), g);
                               Label3->setObjectName(QStringLiteral("Label3"));
                               Label3->setAlignment(Qt::AlignCenter);
                               Label3->setAutoFillBackground(true);
                               QPalette pal = Label3->palette();
                               pal.setColor(QPalette::Window, Qt::black);
                               pal.setColor(QPalette::WindowText, Qt::red);
                               Label3->setPalette(pal);
                               Label3->setFixedWidth(twips_to_px(600));
                               HScroll1 = new QScrollBar(Qt::Horizontal, g);
                               HScroll1->setObjectName(QStringLiteral("HScroll1"));
                               HScroll1->setRange(1, 99);
                               HScroll1->setValue(1);
                               HScroll1->setFocusPolicy(Qt::StrongFocus);
                               Label4 = new Label(QStringLiteral("Minute."), g);
                               Label4->setObjectName(QStringLiteral("Label4"));
                               row->addWidget(Label3);
                               row->addWidget(HScroll1, 1);
                               row->addWidget(Label4);
                               l->addLayout(row);
                           }});
            own.push_back(folder_item(kBackupFolderPlace, g, {}, Label5, Command4, true));
        }
        for (const Item& item : items_of(page, g, std::move(own))) item.add(l);
        l->addStretch(1);
        // The APCO 25 group below the Virtual Control group: two columns,
        // each filled from the top.
        if (page == Page::VirtualControl) {
            Frame1 = new QGroupBox(QStringLiteral("Apco 25 - Encrypted Communication Auto Resume:"),
                                   this);
            Frame1->setObjectName(QStringLiteral("Frame1"));
            auto* grid = new QGridLayout(Frame1);
            int k = 0;
            for (const Item& item : items_of(Page::Apco25, Frame1, {})) {
                auto* cell = new QVBoxLayout;
                cell->setContentsMargins(0, 0, 0, 0);
                item.add(cell);
                grid->addLayout(cell, k % 2, k / 2);
                ++k;
            }
        }
    }
    Label6->setObjectName(QStringLiteral("Label6"));
    Command3->setObjectName(QStringLiteral("Command3"));
    spare->setObjectName(QStringLiteral("Label7"));
    spare_button->setObjectName(QStringLiteral("Command5"));
    Label5->setObjectName(QStringLiteral("Label5"));
    Command4->setObjectName(QStringLiteral("Command4"));
    Check1 = box(&Settings::backena);
    Combo1 = list(&Settings::bandplan);
    Combo2 = list(&Settings::model);
    Combo3 = list(&Settings::align);
    // The number follows the scroll bar, the unit follows the number.
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { Label3->set_caption(QString::number(v)); });
    Label3->on_change = [this] {
        Label4->set_caption(val(Label3->caption()) == 1 ? QStringLiteral("Minute.")
                                                        : QStringLiteral("Minutes."));
    };

    // A group that nothing shows.
    auto* smart = new QGroupBox(QStringLiteral("Smart Info:"), this);
    smart->setObjectName(QStringLiteral("Frame3d1"));
    auto* smart_layout = new QVBoxLayout(smart);
    smart_layout->addWidget(new QLabel(QStringLiteral("This is Smart Info."), smart));
    smart->hide();

    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    // One page over the tab strip for each tab, holding its group (the
    // Virtual Control page also the APCO 25 group below it), and the buttons
    // below the strip. The pages keep room for their groups while hidden, so
    // the window fits the largest of them.
    auto* main = new QVBoxLayout(this);
    const int margin = twips_to_px(120);
    main->setContentsMargins(margin, margin, margin, margin);
    main->addWidget(tabbed1, 1);
    for (int t = 0; t < 6; ++t) {
        auto* page = new QWidget(this);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(margin, margin, margin, margin);
        keep_room_when_hidden(Frame3d2[static_cast<std::size_t>(t)]);
        l->addWidget(Frame3d2[static_cast<std::size_t>(t)], 3);
        if (kPages[t].page == Page::VirtualControl) {
            keep_room_when_hidden(Frame1);
            l->addWidget(Frame1, 2);
        }
        tabbed1->add_page(page);
        page->setVisible(t == 0);
        pages_[static_cast<std::size_t>(t)] = page;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Command2, Command1}) {
        b->setMinimumSize(twips_to_px(1200), twips_to_px(375));
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    fit_designed_size(*this, kSoftsetWidthTwips, kSoftsetHeightTwips, QSize(0, kFrameHeightTwips));
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    set_cancel_button(this, Command2);
    connect(Command1, &QPushButton::clicked, this, [this] { ok_click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { pick_folder(Label6); });
    connect(Command4, &QPushButton::clicked, this, [this] { pick_folder(Label5); });
    tabbed1->on_click = [this] { tab_click(); };
}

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
    if (t >= 0 && t < 6 && kPages[t].page == Page::VirtualControl) Frame1->show();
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
