#include "trunk/trunkconfig.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "memory/cellcodes.h"
#include "memory/tables.h"
#include "platform/fonts.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "trunk/settingsrules.h"
#include "trunk/trunkdata.h"
#include "widgets/layoutrule.h"
#include "widgets/windowkeys.h"

namespace kyv {

namespace {

// The designed sizes, in twips: the window (its frame included), the page
// over the bank tabs and each settings frame.
constexpr int kWidthTwips = 7065;
constexpr int kHeightTwips = 6300;
constexpr int kPageWidthTwips = 6200;
constexpr int kFrameWidthTwips = 6000;

// A button of a short caption ("All", "clr") may be as narrow as its
// caption where the frame has no more room.
QPushButton* small_button(QPushButton* b) {
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + twips_to_px(240));
    return b;
}

int type_of(int bank) {
    return text_to_int16(state().trunk_type[bank]);
}

// The value a list gives: its position ("0", "1", ...), the stored value of
// its marked entry, or "" without a choice.
QString list_value(const ListCombo* list) {
    const int i = list->list_index();
    if (i < 0) return {};
    if (i == list->marked_index()) return list->marked_value();
    return QString::number(i);
}

QString check_text(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// No choice, then the entry whose position is written as `text` ("0", "1", ...).
void set_list_code(ListCombo* list, const QString& text) {
    list->set_list_index(-1);
    for (int k = 0; k < list->list_count(); ++k) {
        if (text == QString::number(k)) list->set_list_index(k);
    }
}

// The list set to `text` taken as a whole number; a text that is no number
// or a position the list lacks leaves it as it is.
void set_list_whole(ListCombo* list, const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return;
    const auto index = to_int16(v);
    if (index && *index >= 0 && *index < list->list_count()) list->set_list_index(*index);
}

// A delay list set to the stored delay item: the position it stands for in
// the family's list; a delay the family lacks as the marked entry, with the
// text the grid shows for it; anything else as no choice.
void show_delay(ListCombo* list, const QString& item) {
    list->remove_marked_entry();
    list->set_list_index(-1);
    const ScannerModel& model = state().model;
    if (const auto p = model.trunk_delay_position(item)) {
        list->set_list_index(*p);
    } else if (model.lacks(fld::kDelay, item)) {
        list->show_marked_entry(code_text(fld::kDelay, item), not_available_text(model), item);
    }
}

}  // namespace

TrunkConfig::TrunkConfig(QWidget* parent) : FormDialog(parent) {
    setObjectName(QStringLiteral("trunkconfig"));
    setWindowTitle(QStringLiteral("Trunk Configuration"));
    set_dialog_frame(this);
    build();
    fill_lists();
    config_bank_ = 0;
    for (QGroupBox* f : Frame3D1) f->hide();
    // Each frame is as wide as designed, or as its controls need when that
    // is more; the window likewise.
    for (QGroupBox* f : Frame3D1)
        f->setMinimumWidth(std::max(twips_to_px(kFrameWidthTwips), f->minimumSizeHint().width()));
    fit_designed_size(*this, kWidthTwips, kHeightTwips, kWindowFrameTwips);
    move_to_screen_centre(*this);
    on_activate = [this] { activated(); };
    // A value the bank's settings cannot take keeps the window open. A type
    // or fleet map the user moved to in its list is taken first.
    on_query_unload = [this] {
        take_pending_choices();
        return store_bank_trunkset(config_bank_);
    };
    on_unload = [] { state().backup_hold = 0; };
}

TrunkConfig::~TrunkConfig() = default;

// ---------------------------------------------------------------- layout

void TrunkConfig::build() {
    // The window's design font first: the design fits its controls into the
    // designed size at that font.
    setFont(design_font(QStringLiteral("MS Sans Serif"), 8.25));
    auto* main = new QVBoxLayout(this);

    // The bank tabs, five to a row, with the page of the bank shown on their
    // body: the trunk type and the settings frame of that type.
    tabbed1 = named(new TabStrip(this), QStringLiteral("tabbed1"));
    tabbed1->setAccessibleName(QStringLiteral("Banks"));
    tabbed1->set_tabs_per_row(5);
    for (int b = 1; b <= 10; ++b) tabbed1->add_tab(QStringLiteral("Bank %1").arg(b));
    main->addWidget(tabbed1, 1);

    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    Picture1->setMinimumWidth(twips_to_px(kPageWidthTwips));
    auto* page = new QVBoxLayout(Picture1);
    auto* type_row = new QHBoxLayout;
    type_row->addWidget(new QLabel(QStringLiteral("Trunk Type:"), Picture1));
    Combo1 = named(new ListCombo(Picture1), QStringLiteral("Combo1"));
    type_row->addWidget(Combo1, 1);
    page->addLayout(type_row);
    tabbed1->add_page(Picture1);

    // The four frames share one place; the one shown covers it. The page
    // keeps room for the largest, with every control it may show.
    auto* frames = new QGridLayout;
    page->addLayout(frames);
    page->addStretch(1);
    static const char* const kCaptions[] = {
        "Settings (T1 T2-800 T2-900):", "Settings (T2 VHF T2-UHF)::", "EDACS:", "LT:"};
    for (int f = 0; f < 4; ++f) {
        Frame3D1[f] =
            named(new QGroupBox(QLatin1String(kCaptions[f]), Picture1), indexed("Frame3D1", f));
        keep_room_when_hidden(Frame3D1[f]);
        frames->addWidget(Frame3D1[f], 0, 0, Qt::AlignLeft | Qt::AlignTop);
    }

    // A labelled list with its "All" button, on row `row` of a frame's grid.
    // The button writes the list's value to every bank; its name says which.
    auto list_row = [](QGridLayout* g, int row, QWidget* frame, const QString& label,
                       ListCombo* list, QPushButton* all) {
        g->addWidget(new QLabel(label, frame), row, 0);
        g->addWidget(list, row, 1);
        if (all) {
            all->setAccessibleName(QString(label).remove(u':') + QStringLiteral(" to all banks"));
            g->addWidget(all, row, 2);
        }
    };
    auto all_button = [](QWidget* frame, const QString& name) {
        return small_button(command_button(frame, QStringLiteral("All"), name));
    };

    // Frames 0..3 share delay, record and activity ID; 0..2 the I-call list.
    for (int f = 0; f < 4; ++f) {
        QGroupBox* frame = Frame3D1[f];
        auto* g = new QGridLayout(frame);
        combo4[f] = named(new ListCombo(frame), indexed("combo4", f));
        Command3[f] = all_button(frame, indexed("Command3", f));
        list_row(g, 0, frame, QStringLiteral("Delay:"), combo4[f], Command3[f]);
        int row = 1;
        if (f < 3) {
            combo5[f] = named(new ListCombo(frame), indexed("combo5", f));
            Command4[f] = all_button(frame, indexed("Command4", f));
            list_row(g, row++, frame, QStringLiteral("Icall:"), combo5[f], Command4[f]);
        }
        if (f < 2) {
            combo3[f] = named(new ListCombo(frame), indexed("combo3", f));
            Command5[f] = all_button(frame, indexed("Command5", f));
            list_row(g, row++, frame, QStringLiteral("End Code:"), combo3[f], Command5[f]);
        }
        if (f == 2) {
            Combo10 = named(new ListCombo(frame), QStringLiteral("Combo10"));
            Command6 = all_button(frame, QStringLiteral("Command6"));
            list_row(g, row++, frame, QStringLiteral("ID Format:"), Combo10, Command6);
        }
        check3d2[f] = named(new QCheckBox(QStringLiteral("Record"), frame), indexed("check3d2", f));
        g->addWidget(check3d2[f], 0, 3);
        int check_row = 1;
        if (f < 2) {
            check3d3[f] = named(new QCheckBox(QStringLiteral("Status Bit ON"), frame),
                                indexed("check3d3", f));
            g->addWidget(check3d3[f], check_row++, 3);
        }
        check3d4[f] =
            named(new QCheckBox(QStringLiteral("Activity ID"), frame), indexed("check3d4", f));
        g->addWidget(check3d4[f], check_row++, 3);
        if (f == 2) {
            check3d5 = named(new QCheckBox(QStringLiteral("Emergency ALT"), frame),
                             QStringLiteral("check3d5"));
            g->addWidget(check3d5, check_row++, 3);
        }
        if (f == 0) {
            Check3D1 = named(new QCheckBox(QStringLiteral("Control Channel Only"), frame),
                             QStringLiteral("Check3D1_0"));
            g->addWidget(Check3D1, check_row++, 3);
            control_channel_label = named(new QLabel(QStringLiteral("Control Channel:"), frame),
                                          QStringLiteral("Label1_3"));
            Combo2 = named(new ListCombo(frame), QStringLiteral("Combo2"));
            Command7 = all_button(frame, QStringLiteral("Command7"));
            Command7->setAccessibleName(QStringLiteral("Control Channel to all banks"));
            g->addWidget(control_channel_label, row, 0);
            g->addWidget(Combo2, row, 1);
            g->addWidget(Command7, row, 2);
            Command7->hide();
            ++row;
            fleetmap_label = named(new QLabel(QStringLiteral("Fleetmap:"), frame),
                                   QStringLiteral("fleetmap_label"));
            Combo6 = named(new ListCombo(frame), QStringLiteral("Combo6"));
            g->addWidget(fleetmap_label, row, 0);
            g->addWidget(Combo6, row, 1);
            ++row;
            auto* blocks = new QGridLayout;
            blocks->setHorizontalSpacing(twips_to_px(45));
            custom_label =
                named(new QLabel(QStringLiteral("Custom:"), frame), QStringLiteral("custom_label"));
            blocks->addWidget(custom_label, 0, 0);
            for (int b = 0; b < 8; ++b) {
                Text4[b] = named(new TextBox(frame), indexed("Text4", b));
                Text4[b]->setFixedWidth(32);
                // Named by the row's label and the block number under it.
                Text4[b]->setAccessibleName(QStringLiteral("Custom %1:").arg(b));
                Text4[b]->char_filter = accepts_block_key;
                Text4[b]->installEventFilter(this);
                block_labels[b] = new QLabel(QString::number(b), frame);
                block_labels[b]->setAlignment(Qt::AlignHCenter);
                blocks->addWidget(Text4[b], 0, b + 1);
                blocks->addWidget(block_labels[b], 1, b + 1);
            }
            Command8 = command_button(frame, QStringLiteral("clr"), QStringLiteral("Command8"));
            small_button(Command8);
            blocks->addWidget(Command8, 0, 9);
            g->addLayout(blocks, row, 0, 1, 4);
        }
        if (f == 1) {
            auto* base = new QGridLayout;
            base->addWidget(new QLabel(QStringLiteral("Frequency:"), frame), 0, 1);
            base->addWidget(new QLabel(QStringLiteral("Step:"), frame), 0, 2);
            base->addWidget(new QLabel(QStringLiteral("Offset CH."), frame), 0, 3);
            for (int n = 0; n < 3; ++n) {
                base->addWidget(new QLabel(QStringLiteral("Base Config %1:").arg(n + 1), frame),
                                n + 1, 0);
                Text1[n] = named(new TextBox(frame), indexed("Text1", n));
                Text2[n] = named(new TextBox(frame), indexed("Text2", n));
                Text3[n] = named(new TextBox(frame), indexed("Text3", n));
                Text1[n]->char_filter = accepts_freq_key;
                Text2[n]->char_filter = accepts_freq_key;
                Text3[n]->char_filter = accepts_offset_key;
                base->addWidget(Text1[n], n + 1, 1);
                base->addWidget(Text2[n], n + 1, 2);
                base->addWidget(Text3[n], n + 1, 3);
            }
            Text1[0]->set_typing_limit(10);
            Text3[0]->set_typing_limit(4);
            g->addLayout(base, row, 0, 1, 4);
        }
    }

    auto* buttons = new QHBoxLayout;
    Command9 =
        command_button(this, QStringLiteral("Copy/Move/Swap Banks"), QStringLiteral("Command9"));
    Command10 =
        command_button(this, QStringLiteral("Clear This Bank"), QStringLiteral("Command10"));
    Command2 = command_button(this, QStringLiteral("Close"), QStringLiteral("Command2"));
    for (QPushButton* b : {Command9, Command10, Command2}) buttons->addWidget(b);
    main->addLayout(buttons);

    // The controls that come and go with the trunk type keep their room.
    for (QWidget* w :
         std::initializer_list<QWidget*>{control_channel_label, Combo2, Check3D1, fleetmap_label,
                                         Combo6, custom_label, Command8})
        keep_room_when_hidden(w);
    for (int b = 0; b < 8; ++b) {
        keep_room_when_hidden(Text4[b]);
        keep_room_when_hidden(block_labels[b]);
    }
    // The bank window belongs to the memory tools, which register it when
    // their commands are bound; without them the button stays off.
    Command9->setEnabled(bank_manager_available());

    tabbed1->on_click = [this] { tab_clicked(); };
    // A type writes the table and names the IDs it cannot take, a fleet map
    // fills the block boxes: each for the entry the user takes, not for
    // every entry the arrow keys pass on the way.
    Combo1->set_acts_on_commit(true);
    Combo6->set_acts_on_commit(true);
    Combo1->on_click = [this] { type_clicked(); };
    Combo6->on_click = [this] { fleetmap_clicked(); };
    for (int i = 0; i < 4; ++i)
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { all_delay_clicked(i); });
    for (int i = 0; i < 3; ++i)
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { all_icall_clicked(i); });
    for (int i = 0; i < 2; ++i)
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { all_endcode_clicked(i); });
    connect(Command6, &QPushButton::clicked, this, [this] { all_idformat_clicked(); });
    connect(Command8, &QPushButton::clicked, this, [this] { clr_clicked(); });
    connect(Command9, &QPushButton::clicked, this, [this] { copy_banks_clicked(); });
    connect(Command10, &QPushButton::clicked, this, [this] { clear_bank_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
    // Close stores the bank shown, as every way of closing does: Escape
    // presses it.
    set_cancel_button(this, Command2);
}

void TrunkConfig::fill_lists() {
    Combo1->add_items(trunk_type_names());
    Combo2->add_items({QStringLiteral("Off"), QStringLiteral("Plan 1"), QStringLiteral("Plan 2"),
                       QStringLiteral("Plan 3"), QStringLiteral("Plan 4")});
    for (ListCombo* c : combo3) c->add_items({QStringLiteral("Ignore"), QStringLiteral("Detect")});
    const QStringList delays = state().model.delay_choices();
    for (ListCombo* c : combo4) c->add_items(delays);
    for (ListCombo* c : combo5)
        c->add_items({QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Only")});
    QStringList fleet{QStringLiteral("Custom")};
    for (int p = 1; p <= 16; ++p) fleet << QStringLiteral("Preset %1").arg(p);
    fleet << QStringLiteral("None");
    Combo6->add_items(fleet);
    Combo10->add_items({QStringLiteral("AFS"), QStringLiteral("Decimal")});
    for (ListCombo* c : {Combo1, Combo2, Combo6, Combo10}) c->setCurrentIndex(-1);
    for (auto* c : combo3) c->setCurrentIndex(-1);
    for (auto* c : combo4) c->setCurrentIndex(-1);
    for (auto* c : combo5) c->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- showing a bank

void TrunkConfig::activated() {
    show_bank_type(config_bank_);
    load_bank_trunkset();
    state().backup_hold = 1;
}

void TrunkConfig::show_bank_type(int bank) {
    const int code = type_of(bank);
    if (code < 0) return;
    if (code <= 9) {
        Combo1->set_list_index(code);
        return;
    }
    // A type without an entry (a damaged file) shows as "Unknown" and keeps
    // its stored code until the user picks a type.
    Combo1->setCurrentIndex(0);
    show_type(code);
}

void TrunkConfig::take_pending_choices() {
    Combo1->commit();
    Combo6->commit();
}

void TrunkConfig::tab_clicked() {
    if (keeping_tab_) return;
    const int t = tabbed1->tab();
    if (t < 0) return;
    if (type_of(t) < 0) return;
    // The type the user moved to belongs to the bank shown until now.
    take_pending_choices();
    if (!store_bank_trunkset(config_bank_)) {
        // The bank keeps its tab until the value is mended.
        keeping_tab_ = true;
        tabbed1->set_tab(config_bank_);
        keeping_tab_ = false;
        return;
    }
    config_bank_ = t;
    show_bank_type(t);
    load_bank_trunkset();
}

void TrunkConfig::type_clicked() {
    const int code = Combo1->list_index();
    if (code < 0) return;
    // Showing a bank sets the list to its type, which stays as it is written.
    const auto types = state().trunk_type;
    if (code != type_of(config_bank_)) {
        TrunkChangeMark mark;
        state().trunk_type[config_bank_] = QString::number(code);
    }
    show_type(code);
    // The bank's settings as the new type shows them; nothing is written
    // until the user changes one.
    load_bank_trunkset();
    // The bank's IDs stay as they are: those the new type cannot take are
    // named now (the ID List marks them, and the upload leaves them out).
    name_ids_new_types_refuse(types);
}

void TrunkConfig::show_type(int code) {
    const auto show_blocks = [this](bool on) {
        for (int b = 0; b < 8; ++b) {
            Text4[b]->setVisible(on);
            block_labels[b]->setVisible(on);
        }
    };
    show_blocks(false);
    for (QGroupBox* f : Frame3D1) f->hide();
    switch (code) {
        case 1:
        case 2:
        case 3:
            fleetmap_label->hide();
            Combo6->hide();
            custom_label->hide();
            Command8->hide();
            Frame3D1[0]->show();
            control_channel_label->setVisible(code != 3);
            Combo2->setVisible(code != 3);
            Check3D1->setVisible(code == 3);
            if (code == 2) {
                fleetmap_label->show();
                Combo6->show();
                custom_label->show();
                show_blocks(true);
                Command8->show();
            }
            break;
        case 4:
        case 5:
            Frame3D1[1]->show();
            break;
        case 6:
        case 7:
            Frame3D1[2]->show();
            break;
        case 8:
            Frame3D1[3]->show();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- fleet map

void TrunkConfig::fleetmap_clicked() {
    const int choice = Combo6->list_index();
    if ((choice == -1 || choice == 0) && own_visible(Combo6)) {
        custom_label->show();
        Command8->show();
        for (int b = 0; b < 8; ++b) {
            Text4[b]->show();
            block_labels[b]->show();
        }
        return;
    }
    custom_label->hide();
    Command8->hide();
    set_fleetmap_preset();
}

void TrunkConfig::set_fleetmap_preset() {
    const int choice = Combo6->list_index();
    if (choice < 1 || choice > 16) return;
    const auto codes = fleet_preset_texts(choice);
    for (int b = 0; b < 8; ++b) Text4[b]->setText(codes[b]);
}

// ---------------------------------------------------------------- store and load

namespace {

// The page of controls that shows a bank of trunk type `type` (1..9): the
// Motorola types, the EDACS types, the LTR types, type 8; none for no type.
int page_of_type(int type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
            return 0;
        case 4:
        case 5:
            return 1;
        case 6:
        case 7:
        case 9:
            return 2;
        case 8:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

TrunkConfig::Controls TrunkConfig::read_controls(int type) const {
    Controls c;
    auto& item = c.items;
    const int page = page_of_type(type);
    if (page < 0) return c;
    // What every page has.
    item[5] = list_value(combo4[page]);
    item[6] = check_text(check3d2[page]);
    item[8] = check_text(check3d4[page]);
    if (page <= 2) item[4] = list_value(combo5[page]);
    if (page <= 1) {
        item[1] = check_text(check3d3[page]);
        item[2] = list_value(combo3[page]);
    }
    switch (page) {
        case 0:
            // The control channel: the check box of type 3, the list of the
            // others (whichever the type shows).
            if (own_visible(Check3D1)) item[0] = check_text(Check3D1);
            if (own_visible(Combo2)) item[0] = list_value(Combo2);
            item[7] = list_value(Combo6);
            for (int b = 0; b < 8; ++b) c.blocks[b] = Text4[b]->text();
            break;
        case 1:
            for (int n = 0; n < 3; ++n)
                c.bases[n] = {Text1[n]->text(), Text2[n]->text(), Text3[n]->text()};
            break;
        case 2:
            item[1] = list_value(Combo10);
            item[9] = check_text(check3d5);
            break;
        default:
            break;
    }
    return c;
}

bool TrunkConfig::store_bank_trunkset(int bank) {
    if (bank < 0 || bank > 10) return true;
    const int code = type_of(bank);
    // Only the bank the controls show, as its type shows it, is stored.
    if (bank != shown_bank_ || code != shown_type_) return true;
    const Controls now = read_controls(code);
    // A typed value outside its range is refused, never moved into it: the
    // bank is not stored, its box takes the focus.
    std::optional<SettingRefusal> refusal;
    TextBox* box = nullptr;
    if (code >= 1 && code <= 3 && now.blocks != shown_.blocks) {
        refusal = block_refusal(now.blocks);
        if (refusal) box = Text4[static_cast<std::size_t>(refusal->box)];
    }
    const auto same = [](const BaseConfig& a, const BaseConfig& b) {
        return a.freq == b.freq && a.step == b.step && a.offset == b.offset;
    };
    if ((code == 4 || code == 5) &&
        !std::equal(now.bases.begin(), now.bases.end(), shown_.bases.begin(), same)) {
        refusal = base_config_refusal(code, now.bases);
        if (refusal) {
            const auto& column = refusal->box == 0 ? Text1 : refusal->box == 1 ? Text2 : Text3;
            box = column[static_cast<std::size_t>(refusal->config)];
        }
    }
    if (refusal) {
        // The box to mend takes the focus while the message is up: the
        // focus is heard moving once, to it, as the message closes.
        Message m{refusal->text, {}, Buttons::Ok, Icon::Exclamation};
        if (box && box->isVisible()) m.while_shown = [box] { box->setFocus(Qt::OtherFocusReason); };
        ui().message(m);
        if (box && box->isVisible()) box->selectAll();
        return false;
    }
    TrunkChangeMark mark;
    auto& item = state().trunk_bank_settings[bank];
    auto& fleet = state().fleetmap_table[bank];
    // What the user changed: a list without a choice gives nothing.
    for (int k = 0; k < 10; ++k) {
        const auto& value = now.items[k];
        if (value && !value->isEmpty() && value != shown_.items[k]) item[k] = *value;
    }
    switch (code) {
        case 1:
        case 2:
        case 3: {
            for (ListCombo* c : {combo4[0], combo5[0], combo3[0], Combo2}) c->setCurrentIndex(-1);
            // The block size codes are stored as a whole, spread and capped,
            // when they or the fleet-map choice changed: a preset shows its
            // own codes, which become the bank's when another choice follows.
            if (now.blocks == shown_.blocks && now.items[7] == shown_.items[7]) break;
            std::array<QString, 8> blocks = now.blocks;
            spread_fleet_blocks(blocks);
            for (int b = 0; b < 8; ++b) {
                Text4[b]->setText(blocks[b]);
                fleet[0][b] = blocks[b];
            }
            break;
        }
        case 4:
        case 5: {
            for (ListCombo* c : {combo4[1], combo5[1], combo3[1]}) c->setCurrentIndex(-1);
            if (std::equal(now.bases.begin(), now.bases.end(), shown_.bases.begin(), same)) break;
            // The base configurations are stored as a whole, normalised.
            std::array<BaseConfig, 3> configs = now.bases;
            normalise_base_configs(code, configs);
            for (int n = 0; n < 3; ++n) {
                Text1[n]->setText(configs[n].freq);
                Text2[n]->setText(configs[n].step);
                Text3[n]->setText(configs[n].offset);
                fleet[n][0] = configs[n].freq;
                fleet[n][1] = configs[n].step;
                fleet[n][2] = configs[n].offset;
            }
            break;
        }
        case 6:
        case 7:
        case 9:
            for (ListCombo* c : {combo4[2], combo5[2], Combo10}) c->setCurrentIndex(-1);
            break;
        default:
            break;
    }
    // A later store writes what changes from here on.
    shown_ = read_controls(code);
    return true;
}

void TrunkConfig::load_bank_trunkset() {
    const int bank = config_bank_;
    const auto& item = state().trunk_bank_settings[bank];
    const auto& fleet = state().fleetmap_table[bank];
    const auto is = [&](int k, const char* text) { return item[k] == QLatin1String(text); };
    const int type = type_of(bank);
    switch (type) {
        case 1:
        case 2:
        case 3:
            if (is(0, "0")) Check3D1->setChecked(false);
            if (is(0, "1") || is(0, "5")) Check3D1->setChecked(true);
            check3d3[0]->setChecked(is(1, "1"));
            set_list_code(combo3[0], item[2]);
            set_list_code(combo5[0], item[4]);
            show_delay(combo4[0], item[5]);
            Combo2->set_list_index(-1);
            set_list_whole(Combo2, item[0]);
            check3d2[0]->setChecked(is(6, "1"));
            check3d4[0]->setChecked(is(8, "1"));
            Combo6->set_list_index(17);
            Combo6->set_list_index(-1);
            if (!item[7].isEmpty() && val(item[7]) == 0) {
                Combo6->set_list_index(0);
            } else {
                for (int n = 1; n <= 16; ++n) {
                    if (val(item[7]) == n) Combo6->set_list_index(n);
                }
            }
            for (int b = 0; b < 8; ++b) Text4[b]->setText(fleet[0][b]);
            set_fleetmap_preset();
            break;
        case 4:
        case 5:
            check3d3[1]->setChecked(is(1, "1"));
            set_list_code(combo3[1], item[2]);
            set_list_code(combo5[1], item[4]);
            show_delay(combo4[1], item[5]);
            check3d2[1]->setChecked(is(6, "1"));
            check3d4[1]->setChecked(is(8, "1"));
            for (int n = 0; n < 3; ++n) {
                Text1[n]->setText(fleet[n][0]);
                Text2[n]->setText(fleet[n][1]);
                Text3[n]->setText(fleet[n][2]);
            }
            break;
        case 6:
        case 7:
        case 9:
            check3d2[2]->setChecked(is(6, "1"));
            check3d4[2]->setChecked(is(8, "1"));
            check3d5->setChecked(is(9, "1"));
            set_list_code(Combo10, item[1]);
            set_list_code(combo5[2], item[4]);
            show_delay(combo4[2], item[5]);
            break;
        case 8:
            show_delay(combo4[3], item[5]);
            check3d2[3]->setChecked(is(6, "1"));
            check3d4[3]->setChecked(is(8, "1"));
            break;
        default:
            break;
    }
    shown_bank_ = bank;
    shown_type_ = type;
    shown_ = read_controls(type);
}

// ---------------------------------------------------------------- bank commands

void TrunkConfig::write_all(int item, const QString& value, bool edacs_only) {
    // A list without a choice has nothing to give to the other banks.
    if (value.isEmpty()) return;
    TrunkChangeMark mark;
    State& s = state();
    for (int b = 0; b <= 9; ++b) {
        if (edacs_only && s.trunk_type[b] != QLatin1String("6") &&
            s.trunk_type[b] != QLatin1String("7"))
            continue;
        s.trunk_bank_settings[b][item] = value;
    }
}

void TrunkConfig::all_delay_clicked(int index) {
    if (index >= 0 && index < 4) write_all(5, list_value(combo4[index]), false);
}

void TrunkConfig::all_icall_clicked(int index) {
    if (index >= 0 && index < 3) write_all(4, list_value(combo5[index]), false);
}

void TrunkConfig::all_endcode_clicked(int index) {
    if (index >= 0 && index < 2) write_all(2, list_value(combo3[index]), false);
}

void TrunkConfig::all_idformat_clicked() {
    write_all(1, list_value(Combo10), true);
}

void TrunkConfig::clr_clicked() {
    for (TextBox* box : Text4) box->clear();
}

void TrunkConfig::clear_bank_clicked() {
    take_pending_choices();
    {
        TrunkChangeMark mark;
        State& s = state();
        for (int k = 0; k <= 7; ++k) {
            s.trunk_bank_settings[config_bank_][k].clear();
            for (int c = 0; c < 3; ++c) s.fleetmap_table[config_bank_][c][k].clear();
        }
    }
    load_bank_trunkset();
}

void TrunkConfig::copy_banks_clicked() {
    if (!bank_manager_available()) return;
    TrunkChangeMark mark;
    take_pending_choices();
    if (!store_bank_trunkset(config_bank_)) return;
    // Types that travel with the settings name the IDs they cannot take at
    // each Apply of the bank window.
    run_bank_manager({.trunk_ids = false, .trunk_settings = true},
                     [this](QDialog& d) { show_child(d); });
    show_bank_type(config_bank_);
    load_bank_trunkset();
}

bool TrunkConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (TextBox* box : Text4) {
            if (watched == box) {
                box->clear();
                return true;
            }
        }
    }
    return FormDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- command

void trunkset_command(QWidget* parent) {
    TrunkConfig dialog(parent);
    dialog.show_modal();
}

}  // namespace kyv
