/*
 * Builds the priority channels window: ten four-digit boxes in two columns of five, a status line,
 * and Read, Send and Close buttons. The boxes start from the state's `priority_channel` values.
 * Every box is checked whenever any of them takes the focus, through the event filter. Read and
 * Send copy the boxes into a `PriorityBoxes`, run the read or send on the keypad session as a
 * script, and show what it leaves. Close, Escape and the close box wait for a running script,
 * refuse typed channels outside their banks, then store the boxes in the state and close the
 * session.
 */
#include "keypad/prio.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/placement.h"
#include "platform/ui.h"
#include "widgets/flexgrid.h"
#include "widgets/windowkeys.h"

namespace kyv {

PriorityChannels::PriorityChannels(QWidget* parent) : KeypadDialog(parent) {
    setObjectName(QStringLiteral("prio"));
    setWindowTitle(QStringLiteral("Priority Channels:"));
    set_dialog_frame(this);
    build();
    for (int b = 0; b < 10; ++b) Text1[b]->setText(QString::number(state().priority_channel[b]));
    session().open(StartBurst::Settings);
}

PriorityChannels::~PriorityChannels() = default;

void PriorityChannels::build() {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    for (int column = 0; column < 2; ++column) {
        grid->addWidget(new QLabel(QStringLiteral("Bank:"), this), 0, 2 * column);
        grid->addWidget(new QLabel(QStringLiteral("Channel:"), this), 0, 2 * column + 1);
    }
    for (int b = 0; b < 10; ++b) {
        // Row 0 holds the headers. For example, b = 7 gives row 7 % 5 + 1 = 3 and column 2 * (7 /
        // 5) = 2, so banks 1..5 sit on the left and 6..10 on the right.
        const int row = b % 5 + 1, column = 2 * (b / 5);
        grid->addWidget(new QLabel(QString::number(b + 1), this), row, column);
        auto* box = named(new TextBox(this), indexed("Text1", b));
        box->setMaxLength(4);
        box->setFixedWidth(60);
        // Bank b holds channels 100b+1..100b+100; for example, b = 2 shows "201-300".
        box->setToolTip(QStringLiteral("%1-%2").arg(100 * b + 1).arg(100 * b + 100));
        // Only digits and code 8 (backspace) get through.
        box->char_filter = [](int code) { return (code >= '0' && code <= '9') || code == 8; };
        box->installEventFilter(this);
        // A mark belongs to the text it was set for.
        connect(box, &QLineEdit::textChanged, this, [this, b] { mark_box(b, QString()); });
        grid->addWidget(box, row, column + 1);
        Text1[b] = box;
    }
    main->addLayout(grid);
    status_line = named(new StatusLine(this), QStringLiteral("StatusLine"));
    main->addWidget(status_line);
    auto* buttons = new QHBoxLayout;
    Command3 = command_button(this, QStringLiteral("Read"), QStringLiteral("Command3"));
    Command2 = command_button(this, QStringLiteral("Send"), QStringLiteral("Command2"));
    Command1 = command_button(this, QStringLiteral("Close"), QStringLiteral("Command1"));
    for (QPushButton* b : {Command3, Command2, Command1}) buttons->addWidget(b);
    main->addLayout(buttons);
    connect(Command3, &QPushButton::clicked, this, [this] { read_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { send_clicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { close_clicked(); });
    // Close stores what the boxes hold: Escape does the same, never drops
    // it.
    set_cancel_button(this, Command1);
    // Close stays usable during a script, so it can stop the script.
    std::vector<QWidget*> controls{Command3, Command2};
    controls.insert(controls.end(), Text1.begin(), Text1.end());
    set_script_controls(controls);
}

bool PriorityChannels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Only a focus-in on one of the ten boxes triggers the check; every event still goes on to
        // the base filter.
        for (TextBox* box : Text1) {
            if (watched == box) {
                check_priority_boxes();
                break;
            }
        }
    }
    return KeypadDialog::eventFilter(watched, event);
}

PriorityBoxes PriorityChannels::boxes() const {
    PriorityBoxes out;
    for (int b = 0; b < 10; ++b) out[b] = Text1[b]->text();
    return out;
}

void PriorityChannels::show_boxes(const PriorityBoxes& boxes) {
    for (int b = 0; b < 10; ++b) Text1[b]->setText(boxes[b]);
}

void PriorityChannels::mark_box(int b, const QString& refusal) {
    TextBox* box = Text1[b];
    // An unchanged mark is left alone. `check_priority_boxes` relies on this description to name a
    // refusal only once.
    if (box->accessibleDescription() == refusal) return;
    box->setAccessibleDescription(refusal);
    // Starts from the window's palette, so an unmarked box takes back the normal text colour.
    QPalette p = palette();
    if (!refusal.isEmpty()) p.setColor(QPalette::Text, FlexGrid::note_color());
    box->setPalette(p);
}

void PriorityChannels::check_priority_boxes() {
    for (int b = 0; b < 10; ++b) {
        TextBox* box = Text1[b];
        // Only user-edited boxes can be refused. Values set by code are not modified, so they are
        // passed to `check_priority_box` to be brought into range.
        if (box->isModified()) {
            if (const auto refusal = priority_refusal(b, box->text())) {
                // Kept as typed and marked; named once, as the user goes on
                // (a box would take the keys typed after it).
                if (box->accessibleDescription() != *refusal) {
                    mark_box(b, *refusal);
                    ui().beep();
                    status_line->tell(*refusal);
                }
                continue;
            }
        }
        // setText clears the modified flag, so from then on the value counts as one set by code.
        box->setText(check_priority_box(b, box->text()));
    }
}

bool PriorityChannels::refuse_typed_channel() {
    QStringList refusals;
    TextBox* first = nullptr;
    for (int b = 0; b < 10; ++b) {
        TextBox* box = Text1[b];
        if (!box->isModified()) continue;
        const auto refusal = priority_refusal(b, box->text());
        if (!refusal) continue;
        mark_box(b, *refusal);
        refusals << *refusal;
        if (!first) first = box;
    }
    if (!first) return false;
    // The box to mend takes the focus while the message is up: the focus
    // is heard moving once, to it, as the message closes.
    Message m{refusals.join(state().crlf), {}, Buttons::Ok};
    m.while_shown = [first] { first->setFocus(Qt::OtherFocusReason); };
    ui().message(m);
    // Typing then replaces the refused value.
    first->selectAll();
    return true;
}

void PriorityChannels::closeEvent(QCloseEvent* e) {
    // The close event itself never closes the window; `close_clicked` unloads it once the boxes
    // pass.
    e->ignore();
    // Once unloaded, a further close event does nothing, so the boxes are not stored twice.
    if (!unloaded()) close_clicked();
}

void PriorityChannels::read_clicked() {
    PriorityBoxes values = boxes();
    run_script([&] {
        read_priority_channels(session(), values);
        show_boxes(values);
    });
}

void PriorityChannels::send_clicked() {
    // A typed channel outside its bank is not sent in place of another.
    if (refuse_typed_channel()) return;
    // The boxes are normalised before the snapshot, so the script sends the in-range forms.
    check_priority_boxes();
    PriorityBoxes values = boxes();
    run_script([&] {
        send_priority_channels(session(), values);
        show_boxes(values);
    });
}

void PriorityChannels::close_clicked() {
    // When a script runs, it is stopped and this runs after it returns.
    close_after_script([this] {
        // A refusal keeps the window open with nothing stored.
        if (refuse_typed_channel()) return;
        check_priority_boxes();
        State& s = state();
        bool changed = false;
        for (int b = 0; b < 10; ++b) {
            const i16 channel = text_to_int16(Text1[b]->text());
            // Compared before the assignment, so `datachanged` is set only when some bank really
            // differs.
            changed = changed || s.priority_channel[b] != channel;
            s.priority_channel[b] = channel;
        }
        // The memory file keeps the priority channels.
        if (changed) s.datachanged = 1;
        session().close();
        unload();
    });
}

}  // namespace kyv
