/*
 * Builds a fixed-size dialog of seven check box and value list pairs, loads them from the state's
 * `default_field_enabled` and `default_field_value`, and on OK writes them back; Cancel closes
 * without storing. The delay item's list comes from the scanner model, and the rows shown depend
 * on the model.
 */
#include "tools/defdata.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "memory/cellcodes.h"
#include "memory/tables.h"
#include "platform/placement.h"

namespace kyv {

QStringList default_value_texts(int item, const ScannerModel& model) {
    // Only item 1 (delay time) takes the model's delay choices; every other item lists Off/On, so
    // index 0 is Off and 1 is On.
    if (item == 1) return model.delay_choices();
    return {QStringLiteral("Off"), QStringLiteral("On")};
}

DefData::DefData(QWidget* parent) : FormDialog(parent) {
    const State& s = state();
    setObjectName(QStringLiteral("defdata"));
    setWindowTitle(QStringLiteral("Default data per channel:"));
    // No close box: "OK" or "Cancel" close the window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    const char* const captions[] = {"Trunk:",   "Delay Time:", "Beep Alert:", "PL/DPL",
                                    "Lockout:", "Attenuator:", "Record Out:"};
    for (int i = 0; i <= 6; ++i) {
        Check1[i] = new QCheckBox(QLatin1String(captions[i]), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Combo1[i] = new ListCombo(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->add_items(default_value_texts(i, s.model));
        g->addWidget(Check1[i], i, 0);
        g->addWidget(Combo1[i], i, 1);
    }
    // The PL/DPL pair is always hidden, yet it is still loaded and stored like the others.
    Check1[3]->hide();
    Combo1[3]->hide();
    // The record out row shows only for a model with the `kRecord785` field; otherwise it stays
    // hidden but keeps its loaded values.
    if (!s.model.has_field(fld::kRecord785)) {
        Check1[6]->hide();
        Combo1[6]->hide();
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* row = new QHBoxLayout;
    row->addWidget(Command1);
    row->addWidget(Command2);
    g->addLayout(row, 7, 0, 1, 2);
    connect(Command1, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });
    set_cancel_button(this, Command2);

    // ---- load: an index the list does not hold leaves it without a choice
    for (int i = 0; i <= 6; ++i) {
        // Only a stored 1 ticks the box; any other value loads unticked.
        Check1[i]->setChecked(s.default_field_enabled[i] == 1);
        const int index = s.default_field_value[i];
        // Example: a stored value of 5 against the two-entry Off/On list fails `5 < 2`, so the
        // list gets -1 and shows no choice.
        Combo1[i]->set_list_index(index >= 0 && index < Combo1[i]->list_count() ? index : -1);
    }
    std::vector<QWidget*> values(Check1.begin(), Check1.end());
    values.insert(values.end(), Combo1.begin(), Combo1.end());
    watch_unstored(values);
    centre_on_screen(*this);
}

void DefData::ok_clicked() {
    // The defaults live in defdata.ini, not in the memory table: the table
    // does not count as changed.
    State& s = state();
    for (int i = 0; i <= 6; ++i) s.default_field_enabled[i] = Check1[i]->isChecked() ? 1 : 0;
    for (int i = 0; i <= 6; ++i) {
        const int index = Combo1[i]->list_index();
        // A list left without a choice (index -1) keeps the stored value, so an out-of-range value
        // survives OK unchanged.
        if (index >= 0) s.default_field_value[i] = static_cast<i16>(index);
    }
    unload(QDialog::Accepted);
}

}  // namespace kyv
