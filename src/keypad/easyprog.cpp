/*
 * Builds the Easy Program window and turns its controls into a call of run_easy_program. Each
 * row's tick and list position become an EasyRows entry. The range boxes are filled by the bank
 * list or All Banks, or typed, and easy_range checks them before a run starts. Closing by the
 * close hooks sets the shared abort_flag, which the run checks at each channel. While a run goes,
 * an event filter turns Escape into a close request.
 */
#include "keypad/easyprog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "memory/tables.h"

namespace kyv {

EasyProgram::EasyProgram(QWidget* parent) : KeypadDialog(parent) {
    setObjectName(QStringLiteral("easyprog"));
    setWindowTitle(QStringLiteral("Easy Program:"));
    // No close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    build();
    // The flag is cleared at each opening; a 1 left by an earlier close would stop every run at
    // its first channel.
    state().abort_flag = 0;
    for (int row = 0; row < kEasyRows; ++row) {
        Combo1[row]->add_items(easy_choices(row));
        Combo1[row]->setCurrentIndex(-1);
    }
    // The bank list holds 1..10, so list position 0 is bank 1.
    for (int n = 1; n <= 10; ++n) Combo2->add_item(QString::number(n));
    Combo2->set_list_index(0);
    // Every closing stops a run at its next channel and closes the port.
    on_close_request = [] { state().abort_flag = 1; };
    on_unload = [] { state().abort_flag = 1; };
    session().open(StartBurst::Keys01);
}

EasyProgram::~EasyProgram() = default;

void EasyProgram::build() {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto* parameters = new QGroupBox(QStringLiteral("Parameters:"), this);
    parameters->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(parameters);
    for (int row = 0; row < kEasyRows; ++row) {
        Check1[row] = named(new QCheckBox(easy_caption(row), parameters), indexed("Check1", row));
        Combo1[row] = named(new ListCombo(parameters), indexed("Combo1", row));
        grid->addWidget(Check1[row], row, 0);
        grid->addWidget(Combo1[row], row, 1);
    }
    main->addWidget(parameters);

    auto* range = new QGroupBox(QStringLiteral("Into Channel Range:"), this);
    range->setObjectName(QStringLiteral("Frame2"));
    auto* r = new QGridLayout(range);
    Option1[0] = new OptionButton(QStringLiteral("All Banks"), range);
    Option1[1] = new OptionButton(QStringLiteral("Single Bank:"), range);
    for (int k = 0; k < 2; ++k) named(Option1[k], indexed("Option1", k));
    // Single Bank starts selected, matching the bank chosen in the list above.
    Option1[1]->setChecked(true);
    Combo2 = new ListCombo(range);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    r->addWidget(Option1[0], 0, 0);
    r->addWidget(Option1[1], 1, 0);
    r->addWidget(Combo2, 1, 1);
    const char* const captions[] = {"Start:", "End:"};
    for (int k = 0; k < 2; ++k) {
        r->addWidget(new QLabel(QLatin1String(captions[k]), range), 2 + k, 0);
        Text1[k] = named(new TextBox(range), indexed("Text1", k));
        Text1[k]->setFrame(false);
        Text1[k]->setFixedWidth(60);
        r->addWidget(Text1[k], 2 + k, 1);
    }
    Label2 = new Label(QStringLiteral("-"), range);
    Label2->setObjectName(QStringLiteral("Label2"));
    r->addWidget(Label2, 4, 0, 1, 2);
    main->addWidget(range);

    auto* buttons = new QHBoxLayout;
    Command5 = command_button(this, QStringLiteral("Start"), QStringLiteral("Command5"));
    Command1 = command_button(this, QStringLiteral("Cancel"), QStringLiteral("Command1"));
    buttons->addWidget(Command5);
    buttons->addWidget(Command1);
    main->addLayout(buttons);

    Combo2->on_click = [this] { bank_chosen(); };
    // All Banks spans 1..1000, the ten banks of 100 channels that bank_range gives.
    Option1[0]->on_click = [this] { set_range(1, 1000); };
    Option1[1]->on_click = [this] { bank_chosen(); };
    connect(Command5, &QPushButton::clicked, this, [this] { start_clicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { cancel_clicked(); });
    // Escape presses Cancel while Cancel is enabled.
    set_cancel_button(this, Command1);
    // Start and Cancel are disabled while a run goes.
    set_script_controls({Command5, Command1});
    // Filters installed later see the window's keys first: Escape during a
    // run comes here before the rule of the window's keys.
    installEventFilter(this);
}

bool EasyProgram::eventFilter(QObject* watched, QEvent* e) {
    // Only key presses sent to the window itself, and only during a run, are taken here;
    // everything else goes to the base filter.
    if (watched == this && e->type() == QEvent::KeyPress && script_running()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only Escape without modifiers counts; Shift+Escape and the like pass on.
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            close();
            // Returning true consumes the key, so the cancel-button rule never sees it.
            return true;
        }
    }
    return KeypadDialog::eventFilter(watched, e);
}

void EasyProgram::set_range(int first, int last) {
    Text1[0]->setText(QString::number(first));
    Text1[1]->setText(QString::number(last));
}

void EasyProgram::bank_chosen() {
    const int index = Combo2->list_index();
    // With no bank chosen (-1), the range boxes keep what they hold.
    if (index < 0) return;
    // List position 2 is bank 3, which gives 201..300.
    const auto [first, last] = bank_range(index + 1);
    set_range(first, last);
}

void EasyProgram::start_clicked() {
    // An invalid range returns without a message and without a run.
    const auto range = easy_range(Text1[0]->text(), Text1[1]->text());
    if (!range) return;
    EasyRows rows;
    for (int row = 0; row < kEasyRows; ++row)
        rows[row] = {Check1[row]->isChecked(), Combo1[row]->list_index()};
    run_script([&] {
        run_easy_program(session(), range->first, range->second, rows,
                         [this](int channel) { Label2->set_caption(QString::number(channel)); });
    });
}

void EasyProgram::cancel_clicked() {
    close_after_script([this] { unload(); });
}

}  // namespace kyv
