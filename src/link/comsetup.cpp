/*
 * Builds and runs the serial setup dialog: eight com-port options plus an "other" number box, a
 * baud list, the USB delay box and one option per scanner model, all filled from the settings by
 * `load` and written back by `ok_clicked`. `build` makes the controls and connects them.
 * `loading_` is true only while `load` runs, so the model options' toggles leave the configured
 * band plan alone then. `autodetect_clicked` first tries to open ports 1 to 19, then probes each
 * port that opened at each rate in `kBaudRates` with "SI". `detecting_` makes the buttons, Cancel
 * and a second detection wait until the probing is over.
 */
#include "link/comsetup.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "link/conversation.h"
#include "link/protocol.h"
#include "link/serialsetup.h"
#include "memory/helpers.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/portmap.h"
#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/ui.h"
#include "widgets/controls.h"

namespace kyv {

namespace {

// Plain-text format keeps the help text from being read as rich text. The object name lets the
// help lines be found by name like the other controls.
QLabel* help_line(QWidget* parent, const QString& name, const QString& text, const char* colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; background: black;").arg(colour));
    return label;
}

}  // namespace

// `build` must come first: `load` fills and checks controls that only `build` creates.
ComSetup::ComSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("comsetup"));
    set_window_keys(this);
    setWindowTitle(QStringLiteral("Rs232 setup:"));
    set_dialog_frame(this);
    build();
    load();
}

ComSetup::~ComSetup() = default;

void ComSetup::build() {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Port, speed and USB box.
    auto* port_frame = new QGroupBox(QStringLiteral("Comport:"), this);
    port_frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(port_frame);
    // The first four ports fill column 0 and the next four fill column 1 (row i % 4, column i /
    // 4). For example com6 (i = 5) lands in row 1, column 1, and the "other" row takes column 2.
    for (int i = 0; i < 8; ++i) {
        auto* option = new QRadioButton(QStringLiteral("com%1").arg(i + 1), port_frame);
        option->setObjectName(QStringLiteral("option3d1_%1").arg(i));
        grid->addWidget(option, i % 4, i / 4);
        port_options_[i] = option;
    }
    auto* other = new QRadioButton(QStringLiteral("other:"), port_frame);
    other->setObjectName(QStringLiteral("option3d1_8"));
    port_options_[8] = other;
    text1_ = new QLineEdit(port_frame);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setMaxLength(3);
    text1_->setToolTip(QStringLiteral("enter comport number 9 - 19"));
    text1_->setAccessibleName(QStringLiteral("Other comport number"));
    text1_->setFixedWidth(40);
    // The filter lets `eventFilter` swallow Return and Enter typed in this box.
    text1_->installEventFilter(this);
    auto* other_row = new QHBoxLayout;
    other_row->addWidget(other);
    other_row->addWidget(text1_);
    grid->addLayout(other_row, 0, 2);
    auto* label1 = new QLabel(QStringLiteral("Baudrate:"), port_frame);
    label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label1, 1, 2);
    combo1_ = new ListCombo(port_frame);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    label1->setBuddy(combo1_);
    grid->addWidget(combo1_, 2, 2);
    check1_ = new QCheckBox(QStringLiteral("Enable extra delay (option for USB)"), port_frame);
    check1_->setObjectName(QStringLiteral("Check1"));
    grid->addWidget(check1_, 4, 0, 1, 3);
    main->addWidget(port_frame);

    device_label_ = new QLabel(this);
    device_label_->setObjectName(QStringLiteral("devicelabel"));
    main->addWidget(device_label_);

    // Model.
    auto* model_frame = new QGroupBox(QStringLiteral("Model:"), this);
    model_frame->setObjectName(QStringLiteral("Frame2"));
    auto* model_grid = new QGridLayout(model_frame);
    // Models go two to a row (row i / 2, column i % 2), so code 3 sits in row 1, column 1.
    for (int i = 0; i < ScannerModel::kCount; ++i) {
        auto* option = new QRadioButton(ScannerModel::from_code(i).name(), model_frame);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        model_grid->addWidget(option, i / 2, i % 2);
        model_options_[i] = option;
    }
    main->addWidget(model_frame);

    // Buttons: Enter in the window presses none of them.
    auto* buttons = new QHBoxLayout;
    detect_button_ = command_button(this, QStringLiteral("AutoDetect"), QStringLiteral("Command3"));
    cancel_button_ = command_button(this, QStringLiteral("Cancel"), QStringLiteral("Command2"));
    ok_button_ = command_button(this, QStringLiteral("Ok"), QStringLiteral("Command1"));
    for (QPushButton* b : {detect_button_, cancel_button_, ok_button_}) buttons->addWidget(b);
    main->addLayout(buttons);

    // Help lines, coloured text on black.
    auto* help = new QWidget(this);
    help->setObjectName(QStringLiteral("helplines"));
    help->setAutoFillBackground(true);
    help->setStyleSheet(QStringLiteral("background: black;"));
    auto* help_layout = new QVBoxLayout(help);
    help_layout->setSpacing(0);
    help_layout->addWidget(help_line(help, QStringLiteral("Label2_0"),
                                     QStringLiteral(" Make sure your scanner is in remote mode:"),
                                     "yellow"));
    help_layout->addWidget(help_line(help, QStringLiteral("Label2_1"),
                                     QStringLiteral(" Press MENU - Press 3"), "yellow"));
    help_layout->addWidget(
        help_line(help, QStringLiteral("Label2_2"), QStringLiteral(" Press 5 "), "yellow"));
    auto* speeds = new QHBoxLayout;
    speeds->setSpacing(0);
    speeds->addWidget(help_line(help, QStringLiteral("Label2_3"),
                                QStringLiteral(" Select either 4800 - 9600 - 19200"), "yellow"));
    speeds->addWidget(
        help_line(help, QStringLiteral("Label2_4"), QStringLiteral("- 38400 - 57600"), "#00ff00"));
    speeds->addStretch();
    help_layout->addLayout(speeds);
    help_layout->addWidget(
        help_line(help, QStringLiteral("Label2_5"),
                  QStringLiteral(" Confirm and store your selection by pressing 'E'"), "yellow"));
    help_layout->addWidget(help_line(help, QStringLiteral("Label2_6"),
                                     QStringLiteral(" 38400/57600 baudrate for x96 models only!"),
                                     "#00ff00"));
    help_layout->addWidget(help_line(help, QStringLiteral("Label2_7"),
                                     QStringLiteral(" Use USB converters at your own risk!"),
                                     "red"));
    main->addWidget(help);

    // `toggled` fires both for the option turned off and for the one turned on. Only the one
    // turned on enables Ok and refreshes the device label.
    for (QRadioButton* option : port_options_)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on) port_chosen();
        });
    connect(text1_, &QLineEdit::textChanged, this, [this] { update_device_label(); });
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        // Each model's plan is captured by value. A model whose plan is 0 gets no connection at
        // all and so never changes `bandplan`.
        const int plan = ScannerModel::from_code(code).row().band_plan;
        if (plan == 0) continue;
        connect(model_options_[code], &QRadioButton::toggled, this, [this, plan](bool on) {
            // Choosing a model with a band plan of its own (the UBC3300, by
            // hand or by a detection) picks that plan; opening the window
            // with it configured keeps the plan the user chose.
            if (on && !loading_) cfg().bandplan = static_cast<i16>(plan);
        });
    }
    // Cleared by a click, Space or assistive technology alike.
    connect(check1_, &QCheckBox::toggled, this, [](bool checked) {
        // Only unticking restores the 100/200/400 delays. Ticking changes nothing until Ok sets
        // 200/200/400, and the tick `load` makes is a tick, so it never resets them.
        if (!checked) {
            cfg().delay1 = 100;
            cfg().delay2 = 200;
            cfg().delay3 = 400;
        }
    });
    connect(detect_button_, &QPushButton::clicked, this, [this] { autodetect_clicked(); });
    connect(cancel_button_, &QPushButton::clicked, this, [this] { reject(); });
    set_cancel_button(this, cancel_button_);
    connect(ok_button_, &QPushButton::clicked, this, [this] { ok_clicked(); });
}

void ComSetup::load() {
    loading_ = true;
    // An adapter plugged in since the program started gets its port number
    // now, so that it can be chosen and detected.
    refresh_port_map();
    Settings& c = cfg();
    // Ok stays disabled unless `select_port` below checks an option, which runs `port_chosen`. A
    // configured port of 0 or below leaves it disabled.
    ok_button_->setEnabled(false);
    for (QRadioButton* option : model_options_) option->setVisible(true);
    // Index 2 is only the fallback: `select_baud` replaces it when the configured rate is in the
    // list.
    for (i32 rate : kBaudRates) combo1_->addItem(QString::number(rate));
    combo1_->setCurrentIndex(2);  // 19200
    select_port(c.port);
    select_model(state().model.code());
    // A configured rate above the current model's limit is lowered in the settings themselves
    // before it is shown.
    if (c.baud > state().model.max_baud()) c.baud = state().model.max_baud();
    select_baud(c.baud);
    if (c.usbc == 1) check1_->setChecked(true);
    update_device_label();
    // The window opens in the middle of the screen, whatever window owns it
    // (placed once its contents are in, so the size it is centred with is
    // the size it shows).
    centre_on_screen(*this);
    loading_ = false;
}

// For a port above 8 the number goes into the box before "other" is checked. That way the
// `port_chosen` run by the toggle already reads the number for the device label.
void ComSetup::select_port(int port) {
    if (port >= 1 && port <= 8) {
        port_options_[port - 1]->setChecked(true);
    } else if (port > 8) {
        text1_->setText(QString::number(port));
        port_options_[8]->setChecked(true);
    }
}

void ComSetup::select_model(int code) {
    if (code >= 0 && code < ScannerModel::kCount) model_options_[code]->setChecked(true);
}

// A rate not found by `baud_index` leaves the list's current choice as it is.
void ComSetup::select_baud(int baud) {
    if (const auto i = baud_index(baud)) combo1_->setCurrentIndex(*i);
}

void ComSetup::port_chosen() {
    ok_button_->setEnabled(true);
    update_device_label();
}

// The "other" box is clamped to 1..19 and then rounded half to even. For example 12.5 gives 12 and
// 25 gives 19. Port 0 means no option is checked.
int ComSetup::chosen_port() const {
    for (int i = 0; i < 8; ++i)
        if (port_options_[i]->isChecked()) return i + 1;
    if (port_options_[8]->isChecked()) {
        const double n = std::clamp(val(text1_->text()), 1.0, 19.0);
        return static_cast<int>(round_half_even(n));
    }
    return 0;
}

// The tooltips of com1 to com8 are rebuilt on each call, so a device that appears later is named
// as well.
void ComSetup::update_device_label() {
    const auto devices = port_devices();
    const auto device_of = [&](int port) {
        const auto it = devices.find(port);
        return it == devices.end() ? QStringLiteral("no serial device") : it->second;
    };
    for (int i = 0; i < 8; ++i) port_options_[i]->setToolTip(device_of(i + 1));
    const int port = chosen_port();
    device_label_->setText(
        port == 0 ? QString() : QStringLiteral("Port %1: %2").arg(port).arg(device_of(port)));
}

// The list index is clamped to 0..4 before `kBaudRates` is indexed. If no model option is checked,
// the model stays as it was. A rate above the model's limit is announced with the model's own
// caption and then capped.
void ComSetup::ok_clicked() {
    Settings& c = cfg();
    c.baud = kBaudRates[std::clamp(combo1_->currentIndex(), 0, 4)];
    for (int code = 0; code < ScannerModel::kCount; ++code)
        if (model_options_[code]->isChecked()) state().model = ScannerModel::from_code(code);
    const ScannerModel& model = state().model;
    if (c.baud > model.max_baud()) {
        msgbox(QString::fromLatin1(model.row().captions.speed_limit));
        c.baud = model.max_baud();
    }
    if (check1_->isChecked()) {
        c.delay1 = 200;
        c.delay2 = 200;
        c.delay3 = 400;
    }
    const int port = chosen_port();
    // No chosen port leaves the configured port unchanged.
    if (port != 0) c.port = static_cast<i16>(port);
    c.usbc = check1_->isChecked() ? 1 : 0;
    // The settings hold for this run; that the next start will not have
    // them is said.
    QString why;
    // A failed write only fills `why`: the window still accepts and the settings hold for this
    // run.
    write_com250ini(c.port, c.baud, c.usbc, &why);
    const QString not_kept = not_kept_message(
        {{QStringLiteral("The serial settings"), program_file(QString::fromLatin1(kCom250Ini)), why}});
    if (!not_kept.isEmpty()) msgbox(not_kept, Buttons::Ok, Icon::Exclamation);
    accept();
}

void ComSetup::set_detecting(bool on) {
    detecting_ = on;
    // All three buttons are disabled for the whole detection. Afterwards Ok comes back only when a
    // port is chosen, and `ui().set_busy` follows the same flag.
    for (QPushButton* b : {detect_button_, cancel_button_, ok_button_}) b->setEnabled(!on);
    if (!on) ok_button_->setEnabled(chosen_port() != 0);
    ui().set_busy(on);
}

void ComSetup::autodetect_clicked() {
    // The guard stops a second detection from starting while one is running.
    if (detecting_) return;
    const QString br = line_end();
    msgbox(QStringLiteral("Autodetect: make sure your scanner is connected and switched ON.") + br +
           QStringLiteral("Verify scanner remote mode is enabled:") + br + br +
           QStringLiteral("Select MENU _ 3 _ 5 and check a baudrate speed is selected.") + br);
    set_detecting(true);

    std::unique_ptr<SerialPort> comm = make_serial_port();
    // Which ports open at all.
    std::array<bool, 20> available{};
    QString refused;  // why a port the user may not use was left out
    for (int p = 1; p <= 19; ++p) {
        comm->set_comm_port(p);
        available[p] = comm->open() == comerr::kNone;
        if (!available[p] && refused.isEmpty()) refused = comm->failure_detail();
        comm->close();
    }
    // Every available port at every speed; the last match decides. Each
    // probe tells "SI" twice and takes what has come 0.2 s after each.
    std::optional<ScannerModel> found;
    Settings& c = cfg();
    // `probe.reset()` before each rate clears the owed replies, the reader and any gathered lines.
    // A previous probe's leftovers therefore cannot count as this probe's reply.
    Conversation probe(*comm);
    for (int p = 1; p <= 19; ++p) {
        if (!available[p]) continue;
        for (i32 rate : kBaudRates) {
            state().comm_input.clear();
            comm->set_comm_port(p);
            comm->set_settings(settings_for_baud(rate));
            comm->open();
            probe.reset();
            probe.tell(QStringLiteral("SI"));
            wait_seconds(0.2);
            probe.tell(QStringLiteral("SI"));
            wait_seconds(0.2);
            state().comm_input = probe.take_input();
            // Each match overwrites `found`, `c.port` and `c.baud`, so the last port and rate that
            // answered win. For example, a scanner answering on com3 at both 9600 and 19200 ends
            // with 19200 if that rate comes later in `kBaudRates`.
            if (const auto model = ScannerModel::in_reply(state().comm_input, rate)) {
                found = model;
                c.port = static_cast<i16>(p);
                c.baud = rate;
            }
            comm->close();
        }
    }
    // The port object is released before any message box opens.
    comm.reset();

    if (found) {
        msgbox(QStringLiteral("KYV250 has succesfully detected your scanner!"));
        state().model = *found;
    } else {
        // The raw input of the last probe is shown ahead of the failure text. The reason from the
        // first port that would not open follows on its own line.
        QString text =
            state().comm_input + QStringLiteral(
                                     "KYV250 has not detected your scanner, please check "
                                     "scanner is switched ON and connected. Also make sure "
                                     "scanner is in remote mode.");
        if (!refused.isEmpty()) text += br + refused;
        msgbox(text);
    }
    // `c.port` and `c.baud` changed only on a match, so after a failed detection these calls show
    // the old values again.
    select_port(c.port);
    // A detection that found nothing leaves the model as it was.
    if (found) select_model(state().model.code());
    select_baud(c.baud);
    set_detecting(false);
    // The hint goes to the models that cannot go above 19200.
    if (c.baud != 19200 && state().model.max_baud() == 19200)
        msgbox(QStringLiteral("For best performance, use 19200 baudrate setting."));
}

void ComSetup::reject() {
    // The window stays while a detection runs.
    if (detecting_) return;
    QDialog::reject();
}

bool ComSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in the port box is consumed here, so it never reaches the dialog's
        // default-button handling. Every other key and every other control goes on to
        // `QDialog::eventFilter`.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;  // swallowed, no beep
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kyv
