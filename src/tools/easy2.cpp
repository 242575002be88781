#include "tools/easy2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "memory/cellcodes.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/placement.h"
#include "memory/undocopies.h"
#include "tools/easyfill.h"
#include "widgets/layoutrule.h"
#include "widgets/windowkeys.h"

namespace kyv {

namespace {
// The window's boxes are numbered as the channel fields, but for Record:
// its one Record box fills the record field of the BC785D family, and the
// other family's record field has no box.
constexpr int kRecordBox = 6;
}  // namespace

Easy2::Easy2(int row, int row_sel, QWidget* parent)
    : FormDialog(parent) {
    const State& s = state();
    setObjectName(QStringLiteral("easy2"));
    setWindowTitle(QStringLiteral("Easy Fill BCxxxD"));
    set_dialog_frame(this);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // ---- Smart Info
    auto* info = new QGroupBox(QStringLiteral("Smart Info:"), this);
    auto* info_lines = new QVBoxLayout(info);
    for (const char* text :
         {" With Easy Fill you can setup a bank with ascending frequencies. Enter a start "
          "frequency and a step and KYV will calculate all remaining frequencies.",
          "Example: Start = 88.00 and step = 100 kHz will fill the bank with 88.00 - 88.10 - "
          "88.20 - 88.30 etc."}) {
        auto* l = new QLabel(QLatin1String(text), info);
        l->setWordWrap(true);
        info_lines->addWidget(l);
    }
    main->addWidget(info);

    // ---- range
    auto* range = new QGroupBox(QStringLiteral("Select Channel Range:"), this);
    auto* rg = new QGridLayout(range);
    Text1 = new TextBox(range);
    Text2 = new TextBox(range);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    // Typing stops at 3 and 4 characters; the window itself puts longer
    // channel numbers in (the Dummy bank's 1001..1100), which stay whole.
    for (auto [box, limit] : {std::pair{Text1, 3}, std::pair{Text2, 4}}) {
        box->set_typing_limit(limit);
        box->char_filter = easy_range_key;
        box->on_change = [this] { enable_apply(); };
    }
    Text1->setText(QStringLiteral("01"));
    Text2->setText(QStringLiteral("100"));
    Command2 = command_button(this, QStringLiteral("Default"), QStringLiteral("Command2"));
    Command7 = command_button(this, QStringLiteral("All Channels"), QStringLiteral("Command7"));
    rg->addWidget(new QLabel(QStringLiteral("From channel:"), range), 0, 0);
    rg->addWidget(Text1, 0, 1);
    rg->addWidget(Command2, 0, 2);
    rg->addWidget(new QLabel(QStringLiteral("To channel:"), range), 1, 0);
    rg->addWidget(Text2, 1, 1);
    rg->addWidget(Command7, 1, 2);
    main->addWidget(range);

    // ---- fields
    auto* fields = new QGroupBox(QStringLiteral("Fill Range With:"), this);
    auto* fg = new QGridLayout(fields);
    int line = 0;
    auto field_box = [&](int index, const char* caption) {
        ef[index] = new QCheckBox(QLatin1String(caption), fields);
        ef[index]->setObjectName(QStringLiteral("ef_%1").arg(index));
        connect(ef[index], &QCheckBox::toggled, this, [this] { enable_apply(); });
        fg->addWidget(ef[index], line, 0);
        return ef[index];
    };

    field_box(1, "Frequency:");
    Text6 = new TextBox(fields);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setMaxLength(10);
    Text6->char_filter = easy_number_key;
    Text6->setText(QStringLiteral("0400.0000"));
    Combo3 = new ListCombo(fields);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    // The start and the step of the series share the row of "Frequency:".
    Text6->setAccessibleName(QStringLiteral("Start frequency"));
    Combo3->setAccessibleName(QStringLiteral("Step in kHz"));
    Combo3->setEditable(true);
    auto* step_box = new TextBox(Combo3);
    step_box->char_filter = easy_number_key;
    Combo3->setLineEdit(step_box);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->add_items(easy_series_steps(s.model));
    fg->addWidget(Text6, line, 1);
    fg->addWidget(Combo3, line, 2);
    fg->addWidget(new QLabel(QStringLiteral("kHz"), fields), line, 3);
    ++line;

    field_box(2, "Tag:");
    Text3 = new TextBox(fields);
    Text3->setObjectName(QStringLiteral("Text3"));
    // A tag takes what every tag box takes: 16 characters, those a tag can
    // hold.
    Text3->set_typing_limit(static_cast<int>(kTagLength));
    fit_text_width(*Text3);
    Text3->char_filter = easy_tag_key;
    Label7 = new QLabel(QStringLiteral("0"), fields);
    Label7->setObjectName(QStringLiteral("Label7"));
    Text3->on_change = [this] { Label7->setText(QString::number(Text3->text().size())); };
    check3d1 = new QCheckBox(QStringLiteral("Fill Series"), fields);
    check3d1->setObjectName(QStringLiteral("check3d1"));
    fg->addWidget(Text3, line, 1);
    fg->addWidget(Label7, line, 2);
    fg->addWidget(check3d1, line, 3);
    ++line;

    const QStringList off_on = {QStringLiteral("OFF"), QStringLiteral("ON")};
    auto list_field = [&](int index, const char* caption, const QStringList& entries, int chosen,
                          const char* unit) {
        QCheckBox* box = field_box(index, caption);
        auto* list = new ListCombo(fields);
        list->setObjectName(QStringLiteral("Combo2_%1").arg(index));
        list->add_items(entries);
        list->on_click = [this] { enable_apply(); };
        list->set_list_index(chosen);
        fg->addWidget(list, line, 1);
        if (unit) fg->addWidget(new QLabel(QLatin1String(unit), fields), line, 2);
        Combo2[index] = list;
        ++line;
        return box;
    };
    list_field(3, "Trunk:", off_on, 0, nullptr);
    // Every delay, whatever the model: a channel keeps what the model lacks.
    list_field(5, "Delay Time:", field_code_texts(fld::kDelay), 2, "sec.");
    QCheckBox* record = list_field(kRecordBox, "Record:", off_on, 0, nullptr);
    if (!s.model.has_field(fld::kRecord785)) {
        record->hide();
        Combo2[kRecordBox]->hide();
    }
    list_field(7, "Beep Alert:", off_on, 0, nullptr);

    field_box(8, "PL/DPL:");
    ctc = new ListCombo(fields);
    ctc->setObjectName(QStringLiteral("ctc"));
    for (int i = 1; i <= 38; ++i) ctc->add_item(s.ctcss_table[i]);
    for (int i = 0; i <= 103; ++i) ctc->add_item(s.dcs_table[i]);
    ctc->set_list_index(0);
    Check1 = new QCheckBox(fields);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Auto Increase Tone Setting"));
    fg->addWidget(ctc, line, 1);
    fg->addWidget(Check1, line, 2);
    ++line;

    list_field(9, "Lockout:", off_on, 0, nullptr);
    list_field(10, "Att:", off_on, 0, nullptr);

    field_box(11, "Mode:");
    ec11 = new ListCombo(fields);
    ec11->setObjectName(QStringLiteral("ec_11"));
    ec11->add_items(
        {QStringLiteral("FM"), QStringLiteral("WFM"), QStringLiteral("AM"), QStringLiteral("NFM")});
    ec11->on_click = [this] { enable_apply(); };
    ec11->set_list_index(0);
    fg->addWidget(ec11, line, 1);
    ++line;

    field_box(12, "Step:");
    stepje = new ListCombo(fields);
    stepje->setObjectName(QStringLiteral("stepje"));
    stepje->add_items(easy_step_texts(s.model));
    step_codes_ = easy_step_codes(s.model);
    stepje->set_list_index(0);
    fg->addWidget(stepje, line, 1);
    fg->addWidget(new QLabel(QStringLiteral("kHz"), fields), line, 2);
    main->addWidget(fields);

    // ---- commands
    Command5 = command_button(this, QStringLiteral("Apply"), QStringLiteral("Command5"));
    Command4 = command_button(this, QStringLiteral("Ok"), QStringLiteral("Command4"));
    Command3 = command_button(this, QStringLiteral("Cancel"), QStringLiteral("Command3"));
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {Command5, Command4, Command3}) commands->addWidget(b);
    main->addLayout(commands);
    connect(Command2, &QPushButton::clicked, this, [this] { default_clicked(); });
    connect(Command7, &QPushButton::clicked, this, [this] { all_channels_clicked(); });
    // Escape closes the window without a fill, as Cancel does; it never
    // widens the range ("All Channels" is a button like the others).
    set_cancel_button(this, Command3);
    // After Apply the focus waits on the range, where the next fill starts,
    // not on Ok, whose press would fill again.
    set_focus_after_disable(this, Text1);
    connect(Command5, &QPushButton::clicked, this, [this] { apply(); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        apply();
        unload(QDialog::Accepted);
    });
    connect(Command3, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });

    // ---- load
    centre_on_screen(*this);
    const int base = 100 * s.current_bank;
    if (row_sel == row) {
        Text1->setText(QString::number(base + 1));
        Text2->setText(QString::number(base + 100));
    } else {
        Text1->setText(QString::number(base + row));
        Text2->setText(QString::number(base + row_sel));
    }
    // The fourth step: "12.5", or "10.0" where the list has "6.25".
    Combo3->set_list_index(3);
}

Easy2::~Easy2() = default;

void Easy2::enable_apply() {
    if (Command5) Command5->setEnabled(true);
}

void Easy2::default_clicked() {
    const int base = 100 * state().current_bank;
    Text1->setText(QString::number(base + 1));
    Text2->setText(QString::number(base + 100));
}

void Easy2::all_channels_clicked() {
    Text1->setText(QStringLiteral("1"));
    Text2->setText(QStringLiteral("1000"));
}

void Easy2::apply() {
    EasyFill fill;
    fill.from = Text1->text();
    fill.to = Text2->text();
    fill.start = Text6->text();
    fill.step = Combo3->currentText();
    fill.tag = Text3->text();
    fill.tag_series = check3d1->isChecked();
    fill.tone_auto = Check1->isChecked();
    for (int f = fld::kFreq; f < kFieldCount; ++f) {
        const int box = f == fld::kRecord785 ? kRecordBox : f == fld::kRecord ? -1 : f;
        fill.field[f] = box > 0 && ef[box] && ef[box]->isChecked();
    }
    for (int f : {fld::kTrunk, fld::kBeep, fld::kLockout, fld::kAtten, fld::kDelay})
        fill.value[f] = Combo2[f]->list_index();
    fill.value[fld::kRecord785] = Combo2[kRecordBox]->list_index();
    fill.value[fld::kPlDpl] = ctc->list_index() + 1;
    fill.value[fld::kMode] = ec11->list_index();
    const int step = stepje->list_index();
    fill.value[fld::kStep] = step >= 0 && step < step_codes_.size() ? step_codes_[step] : 0;

    // Each Apply is a change of its own: every bank it changed keeps its
    // channels as they stood before it as its undo copy, not only the bank
    // shown.
    bool changed = false;
    {
        const ApplyStep step;
        changed = apply_easy_fill(fill);
    }
    // The corrected texts show; then Apply greys, the focus off it first.
    Text1->setText(fill.from);
    Text2->setText(fill.to);
    if (Combo3->currentText() != fill.step) Combo3->setEditText(fill.step);
    // A refused fill changed nothing: Apply stays for the mended tag.
    if (fill.refused) return;
    leave_before_disable(this, {Command5});
    Command5->setEnabled(false);
    if (changed) state().datachanged = 1;
    // The grid shows what the check of the filled channels changed, then
    // the message names it.
    if (!fill.checked.empty()) {
        if (hooks().show_bank) hooks().show_bank();
        tell_checked_values(fill.checked);
    }
}

}  // namespace kyv
