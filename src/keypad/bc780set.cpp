/*
 * Builds and drives the general parameters window: a column of option lists made from
 * general_options(), a reset row, and a grid of FIPS boxes, with Read, Send and Close buttons. The
 * constructor fills the FIPS boxes from the shared state's fips_table and fills the lists'
 * choices. It then hooks the session's model change, so that the captions, the dimmer rows and the
 * FIPS frame follow the scanner on the line. Read and Send copy the list positions and box texts
 * into OptionChoices and FipsBoxes, hand them to the general settings run inside run_script, and
 * show the results in the controls again. Store copies the boxes into fips_table.
 */
#include "keypad/bc780set.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "memory/tables.h"
#include "platform/placement.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// Number boxes: the digits and backspace.
bool digit_char(int code) {
    return (code >= '0' && code <= '9') || code == 8;
}

}  // namespace

GeneralParameters::GeneralParameters(QWidget* parent) : KeypadDialog(parent) {
    setObjectName(QStringLiteral("bc780set"));
    set_dialog_frame(this);
    build();
    const State& s = state();
    // build() must come first, because it creates the Text2 boxes and Combo1 lists that these
    // loops fill.
    for (int k = 0; k < kFipsSlots; ++k) Text2[k]->setText(s.fips_table[k]);
    for (const GeneralOption& option : general_options()) {
        Combo1[option.box]->add_items(option.choices);
        // With -1, each list stays blank until a read fills it or the user picks a choice.
        Combo1[option.box]->setCurrentIndex(-1);
    }
    // This call matches the window to the model already known; the hook below keeps it matched
    // afterwards.
    follow_model();
    // The window is the scanner's on the line: its model decides the
    // captions, the dimmer rows and the FIPS frame.
    session().on_model = [this] { follow_model(); };
    // The session is opened last, once every control exists and the model hook is in place.
    session().open(StartBurst::Settings);
}

void GeneralParameters::follow_model() {
    const ScannerModel& model = state().model;
    setWindowTitle(QString::fromLatin1(model.row().captions.settings_title));
    Command4->setText(QString::fromLatin1(model.row().captions.settings_reset));
    // The dimmer is read from the BC250D family only; a choice made for
    // another model goes with it.
    const bool dimmers = model.family() == Family::BC250D;
    // Boxes 0 and 4 are Dimmer Light and Dimmer Time, the two entries with the dimmer flag in
    // general_options().
    for (int box : {0, 4}) {
        Label1[box]->setVisible(dimmers);
        Combo1[box]->setVisible(dimmers);
        // Clearing to -1 makes choices() report no choice for a hidden dimmer row.
        if (!dimmers) Combo1[box]->setCurrentIndex(-1);
    }
    set_control_enabled(fips_frame, model.row().fips_codes);
}

GeneralParameters::~GeneralParameters() = default;

void GeneralParameters::build() {
    auto* main = new QVBoxLayout(this);
    // The window takes the layout's size and cannot be resized by the user.
    main->setSizeConstraint(QLayout::SetFixedSize);

    general_frame =
        named(new QGroupBox(QStringLiteral("General:"), this), QStringLiteral("GeneralFrame"));
    auto* general = new QGridLayout(general_frame);
    int row = 0;
    // Rows go in table order, but the controls are stored by box index. The slots with no option
    // (7..10) stay null.
    for (const GeneralOption& option : general_options()) {
        const int box = option.box;
        Label1[box] = named(new QLabel(option.caption, general_frame), indexed("Label1", box));
        Combo1[box] = named(new ListCombo(general_frame), indexed("Combo1", box));
        general->addWidget(Label1[box], row, 0);
        general->addWidget(Combo1[box], row, 1);
        ++row;
    }
    // The clone role is only shown.
    Combo1[12]->setEnabled(false);
    main->addWidget(general_frame);

    reset_frame =
        named(new QGroupBox(QStringLiteral("Reset:"), this), QStringLiteral("ResetFrame"));
    auto* reset = new QHBoxLayout(reset_frame);
    Text1 = named(new TextBox(reset_frame), QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("type in RESET and then press Reset BC250 button"));
    // Key code 13 is turned into 0 before the box handles it, so that code never reaches the reset
    // text.
    Text1->on_key_press = [](int& key) {
        if (key == 13) key = 0;
    };
    Command4 = command_button(reset_frame, QString(), QStringLiteral("Command4"));
    reset->addWidget(Text1);
    reset->addWidget(Command4);
    main->addWidget(reset_frame);

    fips_frame = named(new QGroupBox(QStringLiteral("Fips:"), this), QStringLiteral("FipsFrame"));
    auto* fips = new QGridLayout(fips_frame);
    for (int k = 0; k < kFipsSlots; ++k) {
        Text2[k] = named(new TextBox(fips_frame), indexed("Text2", k));
        // Six characters match the width that fips_six_digit pads a code to.
        Text2[k]->setMaxLength(6);
        // The frame's caption alone would name all fifteen alike.
        Text2[k]->setAccessibleName(QStringLiteral("FIPS %1:").arg(k + 1));
        Text2[k]->setFixedWidth(70);
        Text2[k]->char_filter = digit_char;
        // k / 5 and k % 5 place the boxes five to a row: slot 7 lands on row 1, column 2, so
        // fifteen boxes fill rows 0..2 and row 3 is left for the label and buttons.
        fips->addWidget(Text2[k], k / 5, k % 5);
    }
    Label2 = named(new QLabel(QStringLiteral("Fips code: 6 digits."), fips_frame),
                   QStringLiteral("Label2"));
    fips->addWidget(Label2, 3, 0, 1, 3);
    Command5 = command_button(fips_frame, QStringLiteral("Store"), QStringLiteral("Command5"));
    Command6 = command_button(fips_frame, QStringLiteral("Clear all"), QStringLiteral("Command6"));
    fips->addWidget(Command5, 3, 3);
    fips->addWidget(Command6, 3, 4);
    main->addWidget(fips_frame);

    auto* buttons = new QHBoxLayout;
    Command1 =
        command_button(this, QStringLiteral("Read from scanner"), QStringLiteral("Command1"));
    Command2 = command_button(this, QStringLiteral("Send to scanner"), QStringLiteral("Command2"));
    Command3 = command_button(this, QStringLiteral("Close"), QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    main->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, [this] { read_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { send_clicked(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close_clicked(); });
    connect(Command4, &QPushButton::clicked, this, [this] { reset_clicked(); });
    connect(Command5, &QPushButton::clicked, this, [this] { store_clicked(); });
    connect(Command6, &QPushButton::clicked, this, [this] { clear_clicked(); });
    // What Read and Send show and send stays as it is while they run; Close
    // waits for them.
    set_script_controls({Command1, Command2, general_frame, reset_frame, fips_frame});
}

OptionChoices GeneralParameters::choices() const {
    OptionChoices out;
    // -1 everywhere first, so boxes without an option (7..10) read as "no choice".
    out.fill(-1);
    for (const GeneralOption& option : general_options())
        out[option.box] = Combo1[option.box]->list_index();
    return out;
}

FipsBoxes GeneralParameters::fips_boxes() const {
    FipsBoxes out;
    for (int k = 0; k < kFipsSlots; ++k) out[k] = Text2[k]->text();
    return out;
}

// A position of -1 blanks the list.
void GeneralParameters::show_choices(const OptionChoices& choices) {
    for (const GeneralOption& option : general_options())
        Combo1[option.box]->setCurrentIndex(choices[option.box]);
}

void GeneralParameters::show_fips(const FipsBoxes& fips) {
    for (int k = 0; k < kFipsSlots; ++k) Text2[k]->setText(fips[k]);
}

void GeneralParameters::read_clicked() {
    // Read works on copies of the current values, so an option or slot the read cannot fill keeps
    // what the window showed. `shown` writes the copies back into the controls each time the
    // reader calls it.
    OptionChoices options = choices();
    FipsBoxes fips = fips_boxes();
    run_script([&] {
        read_general_settings(session(), options, fips, [&] {
            show_choices(options);
            show_fips(fips);
        });
    });
}

void GeneralParameters::send_clicked() {
    const OptionChoices options = choices();
    // This is not const, because the send pads the codes in place; show_fips then displays the
    // padded codes.
    FipsBoxes fips = fips_boxes();
    run_script([&] {
        send_general_settings(session(), options, fips);
        show_fips(fips);
    });
}

void GeneralParameters::close_clicked() {
    close_after_script([this] { unload(); });
}

void GeneralParameters::reset_clicked() {
    // The confirmation is asked only when the box holds exactly "RESET" (case counts). The &&
    // skips the question otherwise.
    if (Text1->text() == QLatin1String("RESET") &&
        ask_before_change(QStringLiteral("WARNING: This option will clear the ENTIRE memory "
                                         "contents of your scanner! Are you sure you want to "
                                         "continue?"),
                          Buttons::YesNo, Icon::Critical) == Answer::Yes) {
        run_script([this] {
            session().name_values(QStringLiteral("The reset"));
            // The summary first says nothing was sent. Only a send of "AC" that returns true
            // replaces it, so any earlier end reports that the memory was kept.
            session().summary(QStringLiteral("nothing sent, the scanner keeps its memory"));
            if (!session().scanner_on_line(no_scanner_text())) return;
            if (session().script().send(QStringLiteral("AC")))
                session().summary(QStringLiteral("the scanner's memory cleared"), true);
        });
    }
    // The box is cleared whatever the outcome, so every reset needs RESET typed again.
    Text1->clear();
}

void GeneralParameters::store_clicked() {
    State& s = state();
    bool changed = false;
    for (int k = 0; k < kFipsSlots; ++k) {
        // Codes are padded as they are stored: "7" becomes "000007". Text with a non-digit is kept
        // as typed.
        const QString code = fips_six_digit(Text2[k]->text());
        Text2[k]->setText(code);
        // changed is set only when a slot's code differs from the table's, so an unchanged Store
        // leaves datachanged alone.
        changed = changed || s.fips_table[k] != code;
        s.fips_table[k] = code;
    }
    // The memory file keeps the codes.
    if (changed) s.datachanged = 1;
}

void GeneralParameters::clear_clicked() {
    for (TextBox* box : Text2) box->clear();
}

}  // namespace kyv
