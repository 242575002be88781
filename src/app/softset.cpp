#include "app/softset.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/help.h"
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

// The setting behind each box of `check3d1`.
constexpr i16 Settings::*kBoxSetting[32] = {
    &Settings::khz9,      &Settings::smart,    &Settings::zero,     &Settings::round,
    &Settings::savenames, &Settings::cleartag, &Settings::window,   &Settings::synctagsr,
    &Settings::synctagst, &Settings::remtags,  &Settings::shiftdir, &Settings::option3,
    &Settings::option2,   &Settings::delid,    &Settings::textra,   &Settings::loadlast,
    &Settings::tabwidth,  &Settings::option9,  &Settings::qview,    &Settings::vstart,
    &Settings::vpos,      &Settings::linkbank, &Settings::infob,    &Settings::vcm,
    &Settings::enc1,      &Settings::enc2,     &Settings::enc3,     &Settings::enc4,
    &Settings::option11,  &Settings::option12, &Settings::vcstat,   &Settings::ffont,
};

const char* const kBoxCaption[32] = {
    "Advanced Frequency Upload",
    "Smart Info",
    "Hide leading zero's of frequencies",
    "Round Frequencies according to bandplan.",
    "Save memory bank tags in MEM file",
    "Automatically clear bank tags when selecting File _ New",
    "Save Main Window Position and Size",
    "Read memory bank tags from scanner when reading data.",
    "Send memory bank tags to scanner when sending data.",
    "Software remembers last used bank tags",
    "Reverse Channel Shift Option Buttons",
    "Do bandplan check before every upload",
    "Automatic Advanced Frequency Upload",
    "Delete Empty Trunk Id's during upload",
    "Read/Send Record from trunk id's ",
    "Load last used file at startup",
    "Save Width of Tabs",
    "Show Easy Tag Dropdown List",
    "Virtual Control Always On Top",
    "Always start with Virtual Control",
    "Store Virtual Control Window position",
    "Upload Active Bank settings",
    "Show Info Box",
    "Do not close editor when running Virtual Control",
    "in trunk id search mode",
    "in trunk scan mode",
    "in search mode",
    "in scan mode",
    "Special 7.5 kHz support in VHF range",
    "Enable Step Logic",
    "When minimized show STATUS window",
    "Display Tags in Fixed Width Font",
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
    for (const char* caption :
         {"General", "Bandplan", "Tags", "Trunk", "Virtual Control", "Backup"})
        tabbed1->add_tab(QString::fromLatin1(caption));

    for (int i = 0; i < 32; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kBoxCaption[i]), this);
        box->setObjectName(QStringLiteral("check3d1(%1)").arg(i));
        // A click, Space or assistive technology's Toggle alike.
        connect(box, &QCheckBox::toggled, this, [this, i] { check_click(i); });
        check3d1[static_cast<std::size_t>(i)] = box;
    }
    auto box = [this](int i) { return check3d1[static_cast<std::size_t>(i)]; };
    auto group = [this](int i, const char* title) {
        auto* g = new QGroupBox(QString::fromLatin1(title), this);
        g->setObjectName(QStringLiteral("Frame3d2(%1)").arg(i));
        Frame3d2[static_cast<std::size_t>(i)] = g;
        return g;
    };
    auto labelled_list = [this](QVBoxLayout* l, const QString& caption, ListCombo* list) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption, this);
        row->addWidget(label);
        row->addWidget(list, 1);
        l->addLayout(row);
        return label;
    };

    // Tab 0: General.
    {
        QGroupBox* g = group(0, "General:");
        auto* l = new QVBoxLayout(g);
        for (int i : {10, 15, 2, 6, 16}) l->addWidget(box(i));
        Combo3 = new ListCombo(g);
        Combo3->setObjectName(QStringLiteral("Combo3"));
        labelled_list(l, QStringLiteral("Grid Text Alignment:"), Combo3);
        l->addWidget(box(21));
        l->addLayout(folder_row(g, QStringLiteral("Default Directory:"), Label6, Command3));
        Label6->setObjectName(QStringLiteral("Label6"));
        Command3->setObjectName(QStringLiteral("Command3"));
        for (int i : {1, 22}) {
            l->addWidget(box(i));
            box(i)->hide();
        }
        Combo2 = new ListCombo(g);
        Combo2->setObjectName(QStringLiteral("Combo2"));
        QLabel* model = labelled_list(l, QStringLiteral("Scanner Model:"), Combo2);
        model->hide();
        Combo2->hide();
        // A second folder label whose button has no action; never shown.
        Label* spare = nullptr;
        QPushButton* spare_button = nullptr;
        l->addLayout(folder_row(g, {}, spare, spare_button));
        spare->setObjectName(QStringLiteral("Label7"));
        spare_button->setObjectName(QStringLiteral("Command5"));
        spare->hide();
        spare_button->hide();
        l->addStretch(1);
    }
    // Tab 1: Bandplan.
    {
        QGroupBox* g = group(1, "Bandplan:");
        auto* l = new QVBoxLayout(g);
        for (int i : {11, 3}) l->addWidget(box(i));
        Combo1 = new ListCombo(g);
        Combo1->setObjectName(QStringLiteral("Combo1"));
        labelled_list(l, QStringLiteral("Bandplan Option:"), Combo1);
        for (int i : {28, 29, 0, 12}) l->addWidget(box(i));
        box(0)->hide();
        box(12)->hide();
        l->addStretch(1);
    }
    // Tab 2: Tags.
    {
        QGroupBox* g = group(2, "Tags:");
        auto* l = new QVBoxLayout(g);
        for (int i : {4, 5, 9, 7, 8, 17, 31}) l->addWidget(box(i));
        l->addStretch(1);
    }
    // Tab 3: Trunk.
    {
        QGroupBox* g = group(3, "Trunk:");
        auto* l = new QVBoxLayout(g);
        for (int i : {13, 14}) l->addWidget(box(i));
        box(14)->hide();
        Command6 = new QPushButton(QStringLiteral("Reset Trunk systems"), g);
        Command6->setObjectName(QStringLiteral("Command6"));
        connect(Command6, &QPushButton::clicked, this, [this] { reset_trunk_click(); });
        auto* row = new QHBoxLayout;
        row->addWidget(Command6);
        row->addStretch(1);
        l->addLayout(row);
        l->addStretch(1);
    }
    // Tab 4: Virtual Control, with the APCO 25 group below it.
    {
        QGroupBox* g = group(4, "Virtual Control:");
        auto* l = new QVBoxLayout(g);
        for (int i : {19, 18, 20, 23, 30}) l->addWidget(box(i));
        l->addStretch(1);
        Frame1 =
            new QGroupBox(QStringLiteral("Apco 25 - Encrypted Communication Auto Resume:"), this);
        Frame1->setObjectName(QStringLiteral("Frame1"));
        auto* grid = new QGridLayout(Frame1);
        grid->addWidget(box(24), 0, 0);
        grid->addWidget(box(25), 1, 0);
        grid->addWidget(box(26), 0, 1);
        grid->addWidget(box(27), 1, 1);
    }
    // Tab 5: Backup.
    {
        QGroupBox* g = group(5, "Create Backup of MEM files:");
        auto* l = new QVBoxLayout(g);
        Check1 = new QCheckBox(QStringLiteral("Enable Automatic Backup every:"), g);
        Check1->setObjectName(QStringLiteral("Check1"));
        l->addWidget(Check1);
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
        l->addLayout(folder_row(g, {}, Label5, Command4));
        Label5->setObjectName(QStringLiteral("Label5"));
        Command4->setObjectName(QStringLiteral("Command4"));
        l->addStretch(1);
        // The number follows the scroll bar, the unit follows the number.
        connect(HScroll1, &QScrollBar::valueChanged, this,
                [this](int v) { Label3->set_caption(QString::number(v)); });
        Label3->on_change = [this] {
            Label4->set_caption(val(Label3->caption()) == 1 ? QStringLiteral("Minute.")
                                                            : QStringLiteral("Minutes."));
        };
    }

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
        if (t == 4) {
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

void Softset::load() {
    const State& s = state();
    const Settings& c = s.cfg;

    move_to_screen_centre(*this);

    for (QGroupBox* g : Frame3d2) g->hide();
    Frame1->hide();
    Frame3d2[0]->show();
    tabbed1->set_tab(0);

    Combo1->clear_list();
    Combo1->add_items({QStringLiteral("None"), QStringLiteral("BC250/785 Bandplan - US"),
                       QStringLiteral("Custom Bandplan"), QStringLiteral("UBC3300 - plan 1"),
                       QStringLiteral("UBC3300 - plan 2"),
                       QStringLiteral("UBC3300 - plan 3 - Germany")});
    Combo2->clear_list();
    Combo2->add_items({QStringLiteral("Unknown")});
    Combo3->clear_list();
    Combo3->add_items({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    Combo1->set_list_index(-1);
    Combo2->set_list_index(-1);
    Combo3->set_list_index(-1);

    check3d1[14]->setVisible(s.model.family() == Family::BC785D);
    Check1->setChecked(c.backena == 1);
    if (c.backupdelay > 0 && c.backupdelay < 100) HScroll1->setValue(c.backupdelay);
    Label3->set_caption(QString::number(HScroll1->value()));

    // The boxes show the stored settings as they are: Ok settles two upload
    // boxes both ticked.
    auto tick = [this, &c](int i) {
        QCheckBox* box = check3d1[static_cast<std::size_t>(i)];
        const QSignalBlocker quiet(box);
        box->setChecked(c.*kBoxSetting[i] == 1);
    };
    for (int i : {3, 0, 1, 2}) tick(i);
    if (c.bandplan >= 0 && c.bandplan <= 5) Combo1->set_list_index(c.bandplan);
    if (c.model >= 0 && c.model < Combo2->list_count()) Combo2->set_list_index(c.model);
    if (c.align >= 0 && c.align <= 2) Combo3->set_list_index(c.align);
    for (int i = 4; i <= 31; ++i) tick(i);

    Label5->set_caption(c.backdir);
    Label6->set_caption(c.opendir);
}

void Softset::tab_click() {
    for (QGroupBox* g : Frame3d2) g->hide();
    Frame1->hide();
    const int t = tabbed1->tab();
    if (t >= 0 && t < 6) Frame3d2[static_cast<std::size_t>(t)]->show();
    if (t == 4) Frame1->show();
    for (int i = 0; i < 6; ++i) pages_[static_cast<std::size_t>(i)]->setVisible(i == t);
}

void Softset::check_click(int index) {
    // "Advanced Frequency Upload" and its automatic form exclude each other.
    if (index == 0 && check3d1[0]->isChecked()) check3d1[12]->setChecked(false);
    if (index == 12 && check3d1[12]->isChecked()) check3d1[0]->setChecked(false);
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
    if (check3d1[12]->isChecked()) {
        c.option2 = 1;
        check3d1[0]->setChecked(false);
    } else {
        c.option2 = 0;
    }
    c.khz9 = check3d1[0]->isChecked() ? 1 : 0;
    c.bandplan = static_cast<i16>(Combo1->list_index());
    c.model = static_cast<i16>(Combo2->list_index());
    c.align = static_cast<i16>(Combo3->list_index());
    if (c.bandplan == 0) check3d1[3]->setChecked(false);
    if (const auto minutes = to_int16(val(Label3->caption()))) c.backupdelay = *minutes;
    c.backena = Check1->isChecked() ? 1 : 0;
    for (int i = 1; i <= 31; ++i) {
        if (i == 12) continue;
        c.*kBoxSetting[i] = check3d1[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0;
    }
    c.opendir = Label6->caption();
    c.backdir = Label5->caption();
    accept();
}

}  // namespace kyv
