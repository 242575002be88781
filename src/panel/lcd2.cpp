/*
 * Builds and runs the panel's main window: the display, the signal meter, and an eight-page tab
 * strip holding the keypad, history, search ranges, log, audio, font and miscellaneous controls,
 * all placed in twips. Widgets forward user actions to `PanelEngine`, `HitHistory` or `Recorder`.
 * Those objects signal back, and `redraw` repaints only the parts named in the engine's bit mask.
 * `load` must follow construction: it fills the lists, loads the stored settings, places the
 * window, opens and identifies the scanner, then starts polling. A small `States2` window stands
 * in while the panel is minimized. Closing hands the window's place to the engine and unloads it;
 * the window deletes itself once the engine reports it is idle.
 */
#include "panel/lcd2.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "memory/datafiles.h"
#include "memory/helpers.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "panel/panelaccessible.h"
#include "panel/panelwidgets.h"
#include "panel/states2.h"
#include "panel/tuning.h"
#include "platform/fonts.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/labelnames.h"
#include "widgets/layoutrule.h"

namespace kyv::panel {

namespace {

// The window's frame around its client area, in twips.
constexpr int kFrameWidth = 120;
// Subtracted from the stored outer height to size the client area, and added back in `place`.
constexpr int kFrameHeight = 465;

// In the same order as the tabs added in `build`, so a tab index is also an index into `pages_`.
enum Tab { kKeyboard, kHistory, kSrcExtender, kLogSetup, kAudioSetup, kAudioRec, kFont, kMisc };

QRect tw(double left, double top, double width, double height) {
    // Each edge is converted on its own, so width and height may round apart from the corner
    // positions.
    return {twips_to_px(left), twips_to_px(top), twips_to_px(width), twips_to_px(height)};
}

// A captioned control of type W at `r` inside `parent`, named `name`.
template <class W>
W* make(const QString& caption, QWidget* parent, QRect r, const char* name = nullptr) {
    // The new control is a child of `parent`, which owns and deletes it.
    auto* w = new W(caption, parent);
    if (name) w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

QGroupBox* frame(const QString& caption, QWidget* parent, QRect r) {
    return make<QGroupBox>(caption, parent, r);
}
QCheckBox* check(const QString& caption, QWidget* parent, QRect r, const char* name) {
    return make<QCheckBox>(caption, parent, r, name);
}
Label* label(const QString& caption, QWidget* parent, QRect r, const char* name) {
    return make<Label>(caption, parent, r, name);
}
QPushButton* button(const QString& caption, QWidget* parent, QRect r, const char* name) {
    return make<QPushButton>(caption, parent, r, name);
}

void set_back(QWidget* w, QRgb back, QRgb fore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(back));
    p.setColor(QPalette::WindowText, QColor::fromRgb(fore));
    w->setPalette(p);
    // Without auto-fill the widget would not paint the Window colour behind its content.
    w->setAutoFillBackground(true);
}

}  // namespace

double screen_width_twips() {
    return px_to_twips(screen_rect().width());
}

double screen_height_twips() {
    return px_to_twips(screen_rect().height());
}

Lcd2::Lcd2(QWidget* parent)
    : QMainWindow(parent),
      engine_(std::make_unique<PanelEngine>()),
      history_(std::make_unique<HitHistory>(*engine_)),
      recorder_(std::make_unique<Recorder>(*engine_, make_sound_input())) {
    setObjectName(QStringLiteral("lcd2"));
    setWindowTitle(engine_->caption());
    // Closing the panel alone does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    build();
    connect(engine_.get(), &PanelEngine::changed, this, [this](int parts) { redraw(parts); });
    connect(history_.get(), &HitHistory::changed, this, [this] { draw_history(); });
    connect(recorder_.get(), &Recorder::changed, this, [this] { draw_recorder(); });
    // The window is not deleted in `closeEvent`; it goes once the engine reports idle after the
    // close.
    connect(engine_.get(), &PanelEngine::idle_after_close, this, [this] { deleteLater(); });
}

Lcd2::~Lcd2() {
    // The mini window goes with the panel, also one that was about to go.
    delete states2_.data();
    // Deleting a null pointer does nothing, so either window may already be gone.
    delete leaving_states2_.data();
}

// ================================================================ layout

void Lcd2::build() {
    build_menu();
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The width is fixed and only the height can shrink, both from the panel's outer size minus
    // the frame.
    setFixedWidth(twips_to_px(kPanelWidth - kFrameWidth));
    setMaximumHeight(twips_to_px(kPanelHeight - kFrameHeight));

    auto* picture1 = new QWidget(client);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setGeometry(tw(360, 180, 7875, 2775));
    // Black behind cyan text until `apply_window_colours` sets the chosen colours.
    set_back(picture1, 0xff000000, 0xff00ffff);
    Picture22 = new LcdDisplay(picture1);
    Picture22->setObjectName(QStringLiteral("Picture22"));
    Picture22->setGeometry(tw(0, 0, 7455, 2415));
    Picture22->set_display_font(design_font(QLatin1String(kDesignFont), kDesignFontSize, true));
    QFont small = font();
    small.setPointSize(8);
    Label5 = label(QStringLiteral("Status:"), picture1, tw(60, 2460, 800, 255), "Label5");
    Label22 = label({}, picture1, tw(900, 2460, 5235, 255), "Label22");
    Label25 = label({}, picture1, tw(6180, 2460, 1600, 255), "Label25");
    for (Label* l : {Label5, Label22, Label25}) l->setFont(small);
    // The keys of the scanner's system option menu, shown while it is open.
    Picture23 = label(QStringLiteral("1 : DIMMER\n...\n0 : P-25 CARD"), picture1,
                      tw(5700, 1200, 2000, 1100), "Picture23");
    Picture23->setFont(small);
    // Shown only while row 1 reads as the system option menu (`redraw`, `option_legend`).
    Picture23->hide();

    Picture11 = new SignalMeter(client);
    Picture11->setObjectName(QStringLiteral("Picture11"));
    // "Busy" under the bars in the small font of the panel's other notes:
    // the meter is only 495 twips wide.
    Picture11->setFont(small);
    Picture11->setGeometry(tw(8340, 300, 495, 2595));
    // Shown only while the busy lamp is on (`draw_meter`).
    Picture11->hide();

    Label99 = label(QStringLiteral("KYV250 Virtual Control"), client, tw(540, 3120, 3705, 300),
                    "Label99");
    Label27 = label({}, client, tw(4500, 3120, 1500, 300), "Label27");

    // The strip takes its small font before anything is measured from it:
    // its tabs fit one row then, and the pages start right below that row.
    SSTab1 = new TabStrip(client);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setAccessibleName(QStringLiteral("Panel pages"));
    SSTab1->setFont(small);
    SSTab1->setGeometry(tw(90, 3450, 8970, 4420));
    for (const char* caption : {"Keyboard", "History", "Src Extender", "Log Setup", "Audio Setup",
                                "Audio Rec.", "Font", "Misc."})
        SSTab1->add_tab(QLatin1String(caption));
    for (int i = 0; i < 8; ++i) {
        // The pages are children of the client, not of the strip, and only their visibility
        // changes: `tab_click` shows the selected one.
        pages_[i] = new QWidget(client);
        pages_[i]->setFont(small);
        SSTab1->add_page(pages_[i]);
        pages_[i]->setVisible(i == kKeyboard);
    }
    SSTab1->on_click = [this] { tab_click(); };
    build_keypad(pages_[kKeyboard]);
    build_pages();
    // Runs last, after every label and control it names exists.
    name_by_labels(*this);
}

void Lcd2::build_menu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mn_ex"));
    connect(exit, &QAction::triggered, this, [this] { close(); });
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("Cut"));
    mnucopy = edit->addAction(QStringLiteral("Copy"));
    mnucopy->setObjectName(QStringLiteral("mnucopy"));
    mnucopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    // Only Copy has a handler: it copies the history grid.
    connect(mnucopy, &QAction::triggered, this, [this] { copy_history(); });
    edit->addAction(QStringLiteral("Paste"));
}

void Lcd2::build_keypad(QWidget* page) {
    Picture8 = new QWidget(page);
    Picture8->setObjectName(QStringLiteral("Picture8"));
    // The keypad's design position is given in client coordinates, so it is mapped into the page
    // to land at the same spot on screen.
    const QPoint origin = page->mapFrom(centralWidget(), tw(600, 3900, 0, 0).topLeft());
    Picture8->setGeometry(QRect(origin, tw(0, 0, 8055, 3495).size()));

    struct Place {
        PanelKey::Kind kind;
        int index;
        int left, top;
    };
    using K = PanelKey::Kind;
    // Thirty keys: all 12 upper keys in the outer columns, and the 12 digit keys with six lower
    // keys in the middle. Lower key 3 ("Busy") gets no widget, and lower keys 7..9 are placed on
    // the Misc page.
    const Place places[] = {
        {K::Upper, 0, 180, 120},    {K::Digit, 1, 2280, 120},   {K::Digit, 2, 3420, 120},
        {K::Digit, 3, 4560, 120},   {K::Upper, 4, 5940, 120},   {K::Upper, 2, 180, 660},
        {K::Digit, 4, 2280, 660},   {K::Digit, 5, 3420, 660},   {K::Digit, 6, 4560, 660},
        {K::Upper, 5, 5940, 660},   {K::Upper, 3, 180, 1200},   {K::Digit, 7, 2280, 1200},
        {K::Digit, 8, 3420, 1200},  {K::Digit, 9, 4560, 1200},  {K::Upper, 8, 5940, 1200},
        {K::Upper, 6, 180, 1680},   {K::Digit, 11, 2280, 1680}, {K::Digit, 0, 3420, 1680},
        {K::Digit, 10, 4560, 1680}, {K::Upper, 7, 5940, 1680},  {K::Upper, 1, 180, 2280},
        {K::Lower, 1, 2280, 2280},  {K::Lower, 5, 3420, 2280},  {K::Lower, 6, 4560, 2280},
        {K::Upper, 10, 5940, 2280}, {K::Upper, 11, 180, 2760},  {K::Lower, 4, 2280, 2760},
        {K::Lower, 0, 3420, 2760},  {K::Lower, 2, 4560, 2760},  {K::Upper, 9, 5940, 2760},
    };
    for (const Place& p : places) {
        auto* key = new PanelKey(p.kind, p.index, Picture8);
        const int width = p.kind == K::Upper ? 1920 : 1155;
        key->setGeometry(tw(p.left, p.top, width, 375));
        if (p.kind == K::Upper) {
            key->setObjectName(QStringLiteral("Picture4(%1)").arg(p.index));
            Picture4[p.index] = key;
            // Upper and digit keys act on a full click. Lock Out also acts when the right button
            // goes down, which `lockout_hold` handles.
            key->on_click = [this, i = p.index] { engine_->function_key(i); };
            if (p.index == upper::kLockOut)
                key->on_down = [this](bool right) {
                    if (right) engine_->lockout_hold();
                };
        } else if (p.kind == K::Digit) {
            key->setObjectName(QStringLiteral("Picture7(%1)").arg(p.index));
            Picture7[p.index] = key;
            key->on_click = [this, i = p.index] { engine_->digit_key(i); };
        } else {
            key->setObjectName(QStringLiteral("Picture9(%1)").arg(p.index));
            Picture9[p.index] = key;
            // Lower keys act as soon as a button goes down, and pass which button it was.
            key->on_down = [this, i = p.index](bool right) { engine_->lower_key(i, right); };
        }
    }
}

void Lcd2::build_pages() {
    // ---- History
    QWidget* history = pages_[kHistory];
    loggrid = new FlexGrid(history);
    loggrid->setObjectName(QStringLiteral("loggrid"));
    // No label stands beside the grids: they are named by their pages.
    loggrid->setAccessibleName(QStringLiteral("History"));
    loggrid->setGeometry(tw(60, 60, 7995, 2955));
    // One header row over 100 history rows; the widths are in twips.
    loggrid->set_rows(101);
    loggrid->set_cols(9);
    const int widths[] = {800, 600, 900, 1000, 1000, 700, 550, 1400, 700};
    const char* headers[] = {"-",     "Bank", "Channel", "Frequency", "ID",
                             "Ctcss", "Dcs",  "Time",    "Mode"};
    for (int c = 0; c < 9; ++c) {
        loggrid->set_col_width(c, widths[c]);
        loggrid->set_text_matrix(0, c, QLatin1String(headers[c]));
    }
    Command1 = button(QStringLiteral("Save current history"), history, tw(60, 3100, 2300, 375),
                      "Command1");
    connect(Command1, &QPushButton::clicked, this, [this] { history_->save_history_csv(); });
    Command13 =
        button(QStringLiteral("Clear History"), history, tw(2500, 3100, 2300, 375), "Command13");
    connect(Command13, &QPushButton::clicked, this, [this] { history_->clear_history(); });

    // ---- Src Extender
    QWidget* src = pages_[kSrcExtender];
    sgrid = new FlexGrid(src);
    sgrid->setAccessibleName(QStringLiteral("Src Extender"));
    sgrid->setObjectName(QStringLiteral("sgrid"));
    sgrid->setGeometry(tw(60, 60, 7900, 3000));
    sgrid->on_dbl_click = [this] { engine_->start_search_range(sgrid->row()); };
    // Enter starts the current row's range as a double-click does: the
    // keyboard's way to it.
    sgrid->on_key_press = [this](int& key) {
        if (key != 13) return;
        // Clearing the key stops the grid from handling Enter itself.
        key = 0;
        engine_->start_search_range(sgrid->row());
    };
    Check2 = setting_box(&PanelSettings::auto_resume, src, tw(60, 3150, 2000, 300));
    Combo1 = new ListCombo(src);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(tw(2100, 3120, 800, 330));
    Combo1->on_click = [this] {
        const int seconds[] = {1, 2, 5, 10, 60};
        const int i = Combo1->list_index();
        // The list's entries, added in `load`, are 1, 2, 5, 10 and 60, so the index picks the
        // seconds; index -1 (no choice) is ignored.
        if (i >= 0 && i < 5) engine_->set_auto_resume_seconds(seconds[i]);
    };

    // ---- Log Setup
    QWidget* log = pages_[kLogSetup];
    QGroupBox* lockout = frame(QLatin1String(vfo_row(&PanelSettings::lockout_id).frame), log,
                               tw(60, 60, 3800, 900));
    QGroupBox* resume = frame(QLatin1String(vfo_row(&PanelSettings::resume_id).frame), log,
                              tw(4000, 60, 3800, 900));
    constexpr i16 PanelSettings::* after_logged[] = {
        &PanelSettings::lockout_id, &PanelSettings::lockout_search, &PanelSettings::resume_id,
        &PanelSettings::resume_search};
    for (int i = 0; i < 4; ++i) {
        // The first two settings go in the lockout frame and the last two in the resume frame, one
        // 300 twips below the other.
        QGroupBox* g = i < 2 ? lockout : resume;
        Check7to10[i] =
            setting_box(after_logged[i], g, tw(120, 240 + (i % 2) * 300, 3500, 300));
        // Both frames hold the same two captions: the frame tells them apart.
        Check7to10[i]->setAccessibleName(g->title() + u' ' + Check7to10[i]->text());
    }
    Check4 = setting_box(&PanelSettings::only_new, log, tw(60, 1080, 5000, 300));
    Check3 =
        check(QStringLiteral("Log History Data to disk:"), log, tw(60, 1500, 3000, 300), "Check3");
    connect(Check3, &QCheckBox::toggled, this, [this](bool on) {
        // The redraw after the change puts the log's real on/off state and filename back into the
        // page.
        engine_->set_running_log(on);
        draw_log_setup();
    });
    make<QLabel>(QStringLiteral("Filename:"), log, tw(60, 1860, 900, 300));
    Label18 = label({}, log, tw(960, 1860, 6000, 300), "Label18");
    set_back(Label18, 0xffffffff, 0xff000000);
    mark_may_cut_text(*Label18);  // a long path runs on past the edge
    Command2 = button(QStringLiteral("...."), log, tw(7050, 1830, 600, 360), "Command2");
    connect(Command2, &QPushButton::clicked, this, [this] {
        engine_->choose_log_file();
        draw_log_setup();
    });

    // ---- Audio Setup and Audio Rec.
    QWidget* audio = pages_[kAudioSetup];
    QGroupBox* quality = frame(QStringLiteral("Audio Quality:"), audio, tw(60, 60, 2500, 900));
    const char* qualities[] = {"Low", "Medium"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new OptionButton(QLatin1String(qualities[i]), quality);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        Option1[i]->setGeometry(tw(120, 240 + 300 * i, 2000, 300));
        Option1[i]->on_click = [this, i] { recorder_->set_quality(i); };
    }
    QGroupBox* delay =
        frame(QStringLiteral("Post busy delay before saving:"), audio, tw(2700, 60, 5000, 900));
    HScroll1 = new QScrollBar(Qt::Horizontal, delay);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(tw(120, 360, 3500, 300));
    HScroll1->setRange(kMinAudioDelay, kMaxAudioDelay);
    HScroll1->setSingleStep(1);
    // Each step of the bar, and each page step, moves the delay by one.
    HScroll1->setPageStep(1);
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    audiodel = label({}, delay, tw(3700, 360, 650, 300), "audiodel");
    // The delay reaches the recorder through the label: scrolling sets the caption, and the
    // caption's change handler parses it into `set_delay`.
    audiodel->on_change = [this] { recorder_->set_delay(text_to_int16(audiodel->caption())); };
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { audiodel->set_caption(QString::number(v)); });
    make<QLabel>(QStringLiteral("mS"), delay, tw(4400, 360, 400, 300));
    QGroupBox* path =
        frame(QStringLiteral("Path for Audio Files:"), audio, tw(60, 1080, 7640, 800));
    Label33 = label({}, path, tw(120, 330, 6600, 300), "Label33");
    set_back(Label33, 0xffffffff, 0xff000000);
    mark_may_cut_text(*Label33);
    Command11 = button(QStringLiteral("..."), path, tw(6900, 300, 600, 360), "Command11");
    Command11->setToolTip(QStringLiteral("Click to select path for audio files"));
    connect(Command11, &QPushButton::clicked, this, [this] { recorder_->choose_folder(); });
    Frame10 = frame(QLatin1String(vfo_row(&PanelSettings::record_out).frame), audio,
                    tw(60, 2000, 7640, 700));
    Frame10->setObjectName(QStringLiteral("Frame10"));
    Check11 = setting_box(&PanelSettings::record_out, Frame10, tw(120, 300, 4000, 300));
    // Shown once the identified model's keypad asks for the record frame (`load`, `draw_keys`).
    Frame10->hide();
    QWidget* rec = pages_[kAudioRec];
    Command4 = button(QStringLiteral("Start"), rec, tw(120, 240, 1500, 450), "Command4");
    connect(Command4, &QPushButton::clicked, this, [this] { recorder_->start(); });
    Command5 = button(QStringLiteral("Stop"), rec, tw(1800, 240, 1500, 450), "Command5");
    connect(Command5, &QPushButton::clicked, this, [this] { recorder_->stop(); });
    no_input_note =
        label(QLatin1String(kNoSoundInputText), rec, tw(120, 900, 8000, 300), "no_input_note");
    no_input_note->hide();
    draw_recorder();

    // ---- Font
    QWidget* font_page = pages_[kFont];
    font_frame = frame(QStringLiteral("Font Settings:"), font_page, tw(60, 60, 3800, 1500));
    make<QLabel>(QStringLiteral("Name:"), font_frame, tw(120, 300, 700, 300));
    Combo3 = new ListCombo(font_frame, true);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setGeometry(tw(840, 270, 2800, 330));
    Combo3->on_click = [this] {
        const QString name = Combo3->currentText();
        engine_->appearance().font_name = name;
        change_display_font([&name](QFont& f) { f.setFamily(screen_family(name)); });
    };
    make<QLabel>(QStringLiteral("Size:"), font_frame, tw(120, 720, 700, 300));
    Combo2 = new ListCombo(font_frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(tw(840, 690, 900, 330));
    Combo2->on_click = [this] {
        const i16 size = text_to_int16(Combo2->currentText());
        engine_->appearance().font_size = size;
        // An unparsable size is stored as 0 and leaves the display font unchanged.
        if (size > 0) change_display_font([size](QFont& f) { f.setPointSize(size); });
    };
    Check5 = check(QStringLiteral("Bold"), font_frame, tw(120, 1110, 1500, 300), "Check5");
    connect(Check5, &QCheckBox::toggled, this, [this](bool on) {
        engine_->appearance().font_bold = on ? 1 : 0;
        change_display_font([on](QFont& f) { f.setBold(on); });
    });

    colour_frame = frame(QStringLiteral("Colors:"), font_page, tw(4000, 60, 3800, 2200));
    const char* captions[] = {"Text ForeColor", "Text BackColor", "Display Back"};
    const char* swatch_names[] = {"Picture13", "Picture15", "Picture16"};
    const char* button_names[] = {"Command6", "Command7", "Command8"};
    // Index 0 is the text colour, 1 the text background and 2 the display (panel) back, the same
    // order `pick_colour` and `draw_swatches` use.
    for (int i = 0; i < 3; ++i) {
        Command6to10[i] = button(QLatin1String(captions[i]), colour_frame,
                                 tw(120, 300 + 420 * i, 2200, 360), button_names[i]);
        swatches[i] = new QWidget(colour_frame);
        swatches[i]->setObjectName(QLatin1String(swatch_names[i]));
        swatches[i]->setGeometry(tw(2500, 300 + 420 * i, 600, 360));
        connect(Command6to10[i], &QPushButton::clicked, this, [this, i] { pick_colour(i); });
    }
    // Default only resets the stored colours and their swatches; nothing on the display changes
    // until Apply.
    Command6to10[4] =
        button(QStringLiteral("Default"), colour_frame, tw(120, 1620, 1500, 400), "Command10");
    connect(Command6to10[4], &QPushButton::clicked, this, [this] {
        Appearance& a = engine_->appearance();
        a.text = kDefaultText;
        a.background = kDefaultBackground;
        a.panel = kDefaultPanel;
        draw_swatches();
    });
    Command6to10[3] =
        button(QStringLiteral("Apply"), colour_frame, tw(1800, 1620, 1500, 400), "Command9");
    connect(Command6to10[3], &QPushButton::clicked, this, [this] {
        engine_->apply_colors();
        apply_window_colours();
    });
    Check6 = setting_box(&PanelSettings::color_custom, font_page, tw(60, 1700, 3000, 300));
    connect(Check6, &QCheckBox::toggled, this, [this] { custom_click(); });

    // ---- Misc.
    QWidget* misc = pages_[kMisc];
    QGroupBox* trunk = frame(QStringLiteral("Trunk Lists:"), misc, tw(60, 60, 3800, 3000));
    for (int b = 0; b < 10; ++b) {
        // Ten banks of ten lists; the label for list l of bank b is `linkb1[10 * b + l]`.
        make<QLabel>(QStringLiteral("Bank %1:").arg(b + 1), trunk, tw(60, 240 + 270 * b, 800, 255));
        for (int l = 0; l < 10; ++l) {
            auto* t = new ToggleLabel(QString::number(l + 1), trunk);
            t->setGeometry(tw(900 + 280 * l, 240 + 270 * b, 260, 255));
            linkb1[10 * b + l] = t;
        }
    }
    const char* active[] = {"Active Scanbanks (use double click to toggle):",
                            "Active Searchbanks (use double click to toggle):",
                            "Active Scanlists (use double click to toggle):"};
    for (int f = 0; f < 3; ++f) {
        active_frames[f] = frame(QLatin1String(active[f]), misc, tw(3960, 60 + 540 * f, 4000, 520));
        active_frames[f]->setEnabled(false);
        for (int k = 0; k < 10; ++k) {
            auto* t = new ToggleLabel(QString::number(k + 1), active_frames[f]);
            t->setGeometry(tw(120 + 380 * k, 240, 340, 240));
            // Index 100 onwards holds ten labels per active frame: scan banks, then search banks,
            // then scan lists.
            linkb1[100 + 10 * f + k] = t;
        }
    }
    for (int i = 0; i < kToggleLabels; ++i) {
        linkb1[i]->setObjectName(QStringLiteral("linkb1(%1)").arg(i));
        linkb1[i]->on_dbl_click = [this, i] { engine_->toggle(i); };
    }
    // Each label is read with its row: "Bank 3: 7" (list 7 of bank 3),
    // "Active Scanbanks 4" (the frame's caption without its hint).
    for (int i = 0; i < kToggleLabels; ++i) {
        const QString number = QString::number(i % 10 + 1);
        if (i < kScanBankBase) {
            // For example, label 23 reads "Bank 3: 4".
            linkb1[i]->setAccessibleName(QStringLiteral("Bank %1: ").arg(i / 10 + 1) + number);
        } else {
            const QString frame = QLatin1String(active[(i - kScanBankBase) / 10]);
            // The caption is cut before its " (use double click …)" hint, giving for example
            // "Active Scanbanks 4".
            linkb1[i]->setAccessibleName(frame.left(frame.indexOf(QLatin1String(" ("))) + u' ' +
                                         number);
        }
    }
    QGroupBox* vfo = frame(QStringLiteral("VFO:"), misc, tw(60, 3120, 3800, 700));
    Text19 = new QLineEdit(QStringLiteral("0400.0000"), vfo);
    Text19->setObjectName(QStringLiteral("Text19"));
    Text19->setGeometry(tw(120, 270, 2000, 330));
    // The window filters the box's keys: see `eventFilter`.
    Text19->installEventFilter(this);
    Command12 = button(QStringLiteral("Tune"), vfo, tw(2300, 250, 1200, 360), "Command12");
    connect(Command12, &QPushButton::clicked, this, [this] { tune(); });

    Picture10 = new Knob(misc);
    Picture10->setObjectName(QStringLiteral("Picture10"));
    Picture10->setGeometry(tw(5940, 1680, 1215, 1215));
    Picture10->on_down = [this](bool right) { engine_->knob_press(right); };
    Picture10->on_up = [this] { engine_->knob_release(); };
    Picture10->on_double_click = [this] { engine_->knob_double_click(); };
    Picture10->on_step = [this](bool clockwise) { engine_->knob_tick(clockwise); };
    struct Place {
        int index, left, top;
    };
    // The lower keys VOL UP (8), VOL DOWN (9) and CH/FREQ (7) sit beside the knob on this page,
    // wired like the keypad's lower keys.
    for (const Place& p : {Place{8, 6660, 3000}, Place{9, 5400, 3000}, Place{7, 6060, 3420}}) {
        auto* key = new PanelKey(PanelKey::Kind::Lower, p.index, misc);
        key->setObjectName(QStringLiteral("Picture9(%1)").arg(p.index));
        key->setGeometry(tw(p.left, p.top, 1155, 375));
        key->on_down = [this, i = p.index](bool right) { engine_->lower_key(i, right); };
        Picture9[p.index] = key;
    }
}

void Lcd2::tab_click() {
    for (int i = 0; i < 8; ++i) pages_[i]->setVisible(i == SSTab1->tab());
}

// ================================================================ start-up

bool Lcd2::load() {
    const Settings& c = cfg();
    engine_->begin_load(screen_width_twips(), screen_height_twips());
    // With `qview` set, the panel is raised to stay on top.
    if (c.qview == 1) set_topmost(this, -1);

    for (const char* size : {"8", "10", "12", "18", "20", "24"})
        Combo2->add_item(QLatin1String(size));
    // No size is chosen until the appearance is loaded.
    Combo2->setCurrentIndex(-1);
    Combo3->add_items(installed_font_names());
    for (const char* s : {"1", "2", "5", "10", "60"}) Combo1->add_item(QLatin1String(s));
    // The auto-resume list starts at its third entry, "5".
    Combo1->set_list_index(2);
    fill_search_grid();
    load_recording_settings();
    load_appearance();

    tick_setting_boxes();
    draw_log_setup();
    history_->clear_history();
    place_window();
    // `~0` sets every part bit, so everything is drawn once before the scanner answers.
    redraw(~0);

    const bool opened = engine_->open_and_identify();
    // The record frame depends on the identified model, so it is set only after identification.
    Frame10->setVisible(engine_->values().keypad.record_frame_visible);
    // Record Out is off on a model without the record flag it reads.
    tick_setting_boxes();
    if (!opened) return false;
    recorder_->open_device();
    // A close during opening leaves `closing()` set, and loading then ends with false before or
    // after polling starts.
    if (engine_->closing()) return false;
    engine_->start_polling();
    return !engine_->closing();
}

QCheckBox* Lcd2::setting_box(i16 PanelSettings::* member, QWidget* parent, const QRect& r) {
    const VfoRow& row = vfo_row(member);
    QCheckBox* box = check(QLatin1String(row.caption), parent, r, row.box);
    // Only rows shown as a box are wired to `set_option` and re-ticked by `tick_setting_boxes`;
    // other rows get an unwired box.
    if (row.shown == Shown::Box) {
        connect(box, &QCheckBox::toggled, this,
                [this, member](bool on) { engine_->set_option(member, on); });
        setting_boxes_.push_back({box, member});
    }
    return box;
}

void Lcd2::tick_setting_boxes() {
    const PanelSettings& s = engine_->settings();
    // A box is ticked only when its setting is exactly 1.
    for (const SettingBox& b : setting_boxes_) b.box->setChecked(s.*b.member == 1);
}

void Lcd2::load_recording_settings() {
    recorder_->load_settings();
    const AudioSettings& a = recorder_->settings();
    // Shown as they are: no quality chosen here.
    for (int i = 0; i < 2; ++i) Option1[i]->setChecked(a.qual == i);
    HScroll1->setValue(a.audio_delay);
    // Set directly as well: `setValue` emits no change when the bar already holds that value.
    audiodel->set_caption(QString::number(a.audio_delay));
}

void Lcd2::place_window() {
    const Settings& c = cfg();
    const PanelSettings& s = engine_->settings();
    double height = kPanelHeight;
    // A stored height is used only when stored placement is on and the height is no larger than
    // the designed one.
    if (c.vpos == 1 && s.height <= kPanelHeight) height = s.height;
    resize(width(), twips_to_px(height - kFrameHeight));
    if (c.vpos == 1) {
        move(twips_to_px(s.left), twips_to_px(s.top));
    } else {
        // Centred: the leftover width is rounded half-even, then halved with integer division. A
        // leftover of 9601 twips, for example, gives a left edge of 4800.
        const int left = static_cast<int>(round_half_even(screen_width_twips() - kPanelWidth)) / 2;
        const int top = static_cast<int>(round_half_even(screen_height_twips() - height)) / 2;
        move(twips_to_px(left), twips_to_px(top));
    }
}

void Lcd2::fill_search_grid() {
    // One header row over 200 range rows; column 0 holds the row number.
    sgrid->set_rows(201);
    sgrid->set_cols(6);
    const int widths[] = {500, 1200, 1200, 600, 600, 3300};
    for (int c = 0; c < 6; ++c) sgrid->set_col_width(c, widths[c]);
    const char* headers[] = {"", "Start", "End", "Mode", "Step", "Tag"};
    for (int c = 0; c < 6; ++c) sgrid->set_text_matrix(0, c, QLatin1String(headers[c]));
    for (int r = 1; r <= 200; ++r) sgrid->set_text_matrix(r, 0, QString::number(r));
    load_searchtxt();
    const auto& presets = state().search_presets;
    for (int r = 1; r <= 200; ++r) {
        // Rows whose lower limit is not above zero stay blank apart from their number.
        if (!(val(presets[r][rng::kLower]) > 0)) continue;
        // A column for each field of the range, in their order.
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f)
            sgrid->set_text_matrix(r, f + 1, presets[r][f]);
    }
}

void Lcd2::load_appearance() {
    Appearance& a = engine_->appearance();
    // The boxes show the stored settings; their handlers are run below as
    // loading needs them.
    const QSignalBlocker quiet_bold(Check5);
    const QSignalBlocker quiet_custom(Check6);
    if (engine_->settings().color_custom == 1) {
        // A stored name that is not installed leaves the name list as it is.
        const int name = Combo3->findText(screen_family(a.font_name));
        if (name >= 0) Combo3->setCurrentIndex(name);
        Combo2->setCurrentIndex(Combo2->findText(QString::number(a.font_size)));
        Check5->setChecked(a.font_bold == 1);
        apply_display_font();
        Check6->setChecked(true);
        custom_click();
        engine_->apply_colors();
        font_frame->setEnabled(true);
        colour_frame->setEnabled(true);
    } else {
        // The display keeps the design font it was built with; only the colours are applied.
        Check6->setChecked(false);
        engine_->apply_colors();
        font_frame->setEnabled(false);
        colour_frame->setEnabled(false);
    }
    apply_window_colours();
}

// ================================================================ appearance

void Lcd2::apply_display_font() {
    const Appearance& a = engine_->appearance();
    QFont f = Picture22->display_font();
    // An empty name or a size of 0 keeps the current family or size.
    if (!a.font_name.isEmpty()) f.setFamily(screen_family(a.font_name));
    if (a.font_size > 0) f.setPointSize(a.font_size);
    f.setBold(a.font_bold == 1);
    Picture22->set_display_font(f);
}

void Lcd2::change_display_font(const std::function<void(QFont&)>& change) {
    QFont f = Picture22->display_font();
    change(f);
    Picture22->set_display_font(f);
}

void Lcd2::custom_click() {
    PanelSettings& s = engine_->settings();
    if (Check6->isChecked()) {
        s.color_custom = 1;
        font_frame->setEnabled(true);
        colour_frame->setEnabled(true);
        // Only the name is taken; size, bold and colours stay as they are.
        const QString name = Combo3->currentText();
        if (!name.isEmpty()) {
            engine_->appearance().font_name = name;
            change_display_font([&name](QFont& f) { f.setFamily(screen_family(name)); });
        }
    } else {
        s.color_custom = 0;
        font_frame->setEnabled(false);
        colour_frame->setEnabled(false);
        // Back to the designed face and size; bold and colours stay.
        QFont f = design_font(QLatin1String(kDesignFont), kDesignFontSize,
                              Picture22->display_font().bold());
        Picture22->set_display_font(f);
    }
}

void Lcd2::pick_colour(int swatch) {
    Appearance& a = engine_->appearance();
    // `target` refers into the appearance, so an accepted colour replaces the stored one directly.
    BgrColour& target = swatch == 0 ? a.text : swatch == 1 ? a.background : a.panel;
    QColorDialog dialog(QColor::fromRgb(to_rgb(target)), this);
    dialog.setObjectName(QStringLiteral("cmdialog1"));
    PanelEngine::Entry entry(*engine_);
    // A cancelled dialog, or a close that starts while it is open, leaves the colour unchanged.
    if (ui().show_modal(dialog) != QDialog::Accepted || engine_->closing()) return;
    target = to_bgr(dialog.currentColor().rgb());
    // Only the swatch shows the new colour; the window takes it on Apply.
    set_back(swatches[swatch], to_rgb(target), to_rgb(target));
}

void Lcd2::apply_window_colours() {
    const QRgb t = engine_->cells().text_colour();
    const QRgb b = engine_->cells().background_colour();
    const QRgb p = engine_->panel_colour();
    // The status labels and the option legend use the display's text and background colours. The
    // panel colour lies behind the white title, and the recorder indicator `Label27` is drawn in
    // red.
    for (Label* l : {Label5, Label22, Label25, Picture23}) set_back(l, b, t);
    Picture11->set_colours(t, b);
    set_back(centralWidget(), p, 0xffffffff);
    set_back(Label99, p, 0xffffffff);
    set_back(Label27, p, 0xffff0000);
    set_back(Picture22->parentWidget(), b, t);
    Picture22->set_background(b);
    draw_swatches();
    // The cells are drawn again so the display picks up the new colours.
    Picture22->show_cells(engine_->cells());
}

void Lcd2::draw_swatches() {
    const Appearance& a = engine_->appearance();
    const BgrColour sw[] = {a.text, a.background, a.panel};
    for (int i = 0; i < 3; ++i) set_back(swatches[i], to_rgb(sw[i]), to_rgb(sw[i]));
}

// ================================================================ drawing

void Lcd2::redraw(int parts) {
    const PanelValues& v = engine_->values();
    // Each bit of `parts` redraws one area. The display part also tells accessibility clients,
    // shows or hides the option legend and updates the mini window.
    if (parts & part::kDisplay) {
        Picture22->show_cells(engine_->cells());
        accessible_display_changed(Picture22);
        Picture23->setVisible(v.lcd.option_legend);
        update_states2();
    }
    if (parts & part::kKeys) draw_keys();
    if (parts & part::kStatus) draw_status();
    if (parts & part::kMeter) draw_meter();
    if (parts & part::kToggles) draw_toggles();
    if (parts & part::kCaption) setWindowTitle(engine_->caption());
    if (parts & part::kLog) draw_log_setup();
}

void Lcd2::draw_keys() {
    const Keypad& k = engine_->values().keypad;
    for (int i = 0; i < 12; ++i) {
        Picture4[i]->set_caption(k.upper[i].caption);
        Picture4[i]->set_lit(k.upper[i].lit);
        Picture4[i]->setVisible(k.upper[i].visible);
        Picture7[i]->set_caption(k.digit[i].caption);
        Picture7[i]->setVisible(k.digit[i].visible);
    }
    for (int i = 0; i < 10; ++i) {
        // Lower key 3 has no widget: `build_keypad` never creates it.
        if (i == lower::kBusy) continue;
        Picture9[i]->set_caption(k.lower[i].caption);
        Picture9[i]->setVisible(k.lower[i].visible);
    }
    // Moving a widget invalidates its parent's cached regions even when it
    // stays where it is.
    const QPoint manual_at =
        k.manual_at_trunk ? Picture4[upper::kTrunk]->pos() : tw(180, 2760, 0, 0).topLeft();
    // The default position (180, 2760) is where `build_keypad` first places MANUAL. In the menu it
    // takes TRUNK's place.
    if (Picture4[upper::kManual]->pos() != manual_at) Picture4[upper::kManual]->move(manual_at);
    Picture10->setVisible(k.knob_visible);
    Picture10->set_angle(engine_->knob_angle());
    Frame10->setVisible(k.record_frame_visible);
}

void Lcd2::draw_status() {
    const PanelValues& v = engine_->values();
    Label22->set_caption(v.status_line);
    Label25->set_caption(v.id_tag_text);
}

void Lcd2::draw_meter() {
    const PanelValues& v = engine_->values();
    // The meter is visible only while the busy lamp is on.
    Picture11->setVisible(v.busy_lamp);
    Picture11->set_level(signal_bars(v.sg_level));
    if (states2_) states2_->set_busy(v.busy_lamp);
}

void Lcd2::draw_toggles() {
    const PanelValues& v = engine_->values();
    for (int i = 0; i < kToggleLabels; ++i) linkb1[i]->set_colour(v.toggle_colours[i]);
    active_frames[0]->setEnabled(v.scan_banks_enabled);
    active_frames[1]->setEnabled(v.search_banks_enabled);
    active_frames[2]->setEnabled(v.scan_lists_enabled);
}

void Lcd2::draw_log_setup() {
    Label18->set_caption(engine_->settings().log_filename);
    // The box shows the log's state; only the user's change opens or closes
    // the log.
    const QSignalBlocker quiet(Check3);
    Check3->setChecked(engine_->running_log_on());
}

void Lcd2::draw_history() {
    for (int r = 1; r <= kHistoryRows; ++r)
        for (int c = 0; c < kHistoryShownFields; ++c)
            loggrid->set_text_matrix(r, c, history_->cell(r, c));
}

void Lcd2::draw_recorder() {
    const Recorder& r = *recorder_;
    Label27->set_caption(r.indicator());
    // Start is enabled only while the recorder is not armed, and Stop only while it is.
    Command4->setEnabled(!r.armed());
    Command5->setEnabled(r.armed());
    no_input_note->setVisible(r.no_sound_input());
    Label33->set_caption(r.audiopath());
}

void Lcd2::copy_history() {
    PanelEngine::Entry entry(*engine_);
    const QString text = loggrid->clip();
    // The copied text is shown in a message box before it goes to the clipboard.
    msgbox(text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void Lcd2::tune() {
    QString box = Text19->text();
    engine_->vfo_tune(box);
    // `vfo_tune` receives the box text by reference, and whatever it leaves there is shown.
    Text19->setText(box);
}

bool Lcd2::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Text19 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return or Enter tunes, and the key is consumed so the box does not see it.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            tune();
            return true;
        }
        // Delete edits the box; it is not a typed character.
        const QString text = k->text();
        // A typed character that `vfo_key_accepted` refuses is consumed. Keys that type nothing,
        // such as the arrows, reach the box.
        if (!text.isEmpty() && k->key() != Qt::Key_Delete && !vfo_key_accepted(text[0].unicode()))
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ================================================================ mini window

void Lcd2::update_states2() {
    const LcdState& d = engine_->values().lcd;
    if (!states2_) {
        // No new mini window is made once the panel is unloading.
        if (panel_unloading_) return;
        states2_ = new States2(engine_->settings(), engine_->appearance());
        states2_->on_restore = [this] { restore_panel(); };
    }
    // Row 1 may read with its " L/O" ending, as decoded.
    states2_->set_rows(d.text[1], d.text[2], d.text[3], d.text[4]);
    states2_->set_busy(engine_->values().busy_lamp);
}

void Lcd2::unload_states2() {
    if (!states2_) return;
    // Unloading it keeps its place; it goes once its own handlers returned.
    states2_->save_place();
    states2_->hide();
    states2_->deleteLater();
    // Kept so the destructor can delete it if the panel goes before the deferred delete runs.
    leaving_states2_ = states2_;
    states2_ = nullptr;
}

void Lcd2::restore_panel() {
    // The minimized bit is cleared before `showNormal`, then the mini window goes.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    unload_states2();
}

void Lcd2::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || panel_unloading_) return;
    // `update_states2` always creates the window here, because `panel_unloading_` was checked
    // above. Any other state change, or minimizing with `vcstat` off, removes the mini window.
    if (isMinimized() && cfg().vcstat == 1) {
        update_states2();
        states2_->show();
    } else {
        unload_states2();
    }
}

// ================================================================ closing

WindowPlace Lcd2::place() const {
    // The height as the window is opened with it again (its frame added).
    const QRect g = frameGeometry();
    // This is the inverse of `place_window`: a stored height of 6000 gives a client height of
    // 5535, and 5535 + 465 is stored again.
    return {px_to_twips(g.x()), px_to_twips(g.y()), px_to_twips(height()) + kFrameHeight};
}

void Lcd2::closeEvent(QCloseEvent* e) {
    // Only the first close, before the engine is closing, saves the place and unloads. Every close
    // is accepted; the window is deleted later, on `idle_after_close`.
    if (!engine_->closing()) {
        engine_->query_unload(place(), screen_width_twips(), screen_height_twips());
        panel_unloading_ = true;
        unload_states2();
        engine_->unload();
    }
    e->accept();
}

}  // namespace kyv::panel
