/*
 * Builds a dialog of two rows of ten check boxes, the scan banks and the search banks, and loads
 * them from the shared state's active-bank arrays. Each row's All and Clr buttons tick or clear
 * that row's ten boxes. Ok writes the ticks back and closes, raising the data-changed flag only
 * when some value differs. Cancel closes without storing anything.
 */
#include "tools/actbank.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "memory/tables.h"
#include "platform/placement.h"

namespace kyv {

ActBank::ActBank(QWidget* parent) : FormDialog(parent) {
    const State& s = state();
    setObjectName(QStringLiteral("ACTBANK"));
    setWindowTitle(QStringLiteral("Active Banks:"));
    set_dialog_frame(this);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    const char* const rows[] = {"Scanbank:", "Searchbank:"};
    // The boxes show bare numbers, the same in both rows: their names say
    // which bank they switch.
    const char* const kinds[] = {"Scan", "Search"};
    // Row r holds the box slots 10*r to 10*r+9, so slot 13 is search bank 4 (r = 1, i = 3).
    for (int r = 0; r < 2; ++r) {
        const QString kind = QLatin1String(kinds[r]);
        g->addWidget(new QLabel(QLatin1String(rows[r]), this), r, 0);
        for (int i = 0; i < 10; ++i) {
            QCheckBox*& box = Check1[10 * r + i];
            box = new QCheckBox(QString::number(i + 1), this);
            box->setObjectName(QStringLiteral("Check1_%1").arg(10 * r + i));
            box->setAccessibleName(QStringLiteral("%1 bank %2").arg(kind).arg(i + 1));
            g->addWidget(box, r, i + 1);
        }
        cmd_all[r] = new QPushButton(QStringLiteral("All"), this);
        cmd_clr[r] = new QPushButton(QStringLiteral("Clr"), this);
        cmd_all[r]->setObjectName(QStringLiteral("cmd_all_%1").arg(r));
        cmd_clr[r]->setObjectName(QStringLiteral("cmd_clr_%1").arg(r));
        cmd_all[r]->setAccessibleName(QStringLiteral("All %1 banks").arg(kind.toLower()));
        cmd_clr[r]->setAccessibleName(QStringLiteral("Clear %1 banks").arg(kind.toLower()));
        g->addWidget(cmd_all[r], r, 11);
        g->addWidget(cmd_clr[r], r, 12);
        // One loop wires both buttons: All sets every box of its row to ticked, Clr to unticked.
        for (bool tick : {true, false}) {
            connect(tick ? cmd_all[r] : cmd_clr[r], &QPushButton::clicked, this, [this, r, tick] {
                for (int i = 0; i < 10; ++i) Check1[10 * r + i]->setChecked(tick);
            });
        }
    }
    cmd_ok = new QPushButton(QStringLiteral("Ok"), this);
    cmd_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmd_ok->setObjectName(QStringLiteral("cmd_ok"));
    cmd_cancel->setObjectName(QStringLiteral("cmd_cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_ok);
    buttons->addWidget(cmd_cancel);
    // The button row spans all 13 grid columns: the label, the ten boxes, All and Clr.
    g->addLayout(buttons, 2, 0, 1, 13);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });
    set_cancel_button(this, cmd_cancel);

    // Only a stored value of exactly 1 ticks a box; any other value shows it unticked.
    for (int i = 0; i < 10; ++i) {
        Check1[i]->setChecked(s.scan_bank_active[i] == 1);
        Check1[10 + i]->setChecked(s.search_bank_active[i] == 1);
    }
    // Called once the boxes hold the stored values, so these are the values it watches from.
    watch_unstored({Check1.begin(), Check1.end()});
    centre_on_screen(*this);
}

void ActBank::ok_clicked() {
    State& s = state();
    for (int i = 0; i < 10; ++i) {
        // A tick becomes 1 and a blank 0. The comparison before storing sets datachanged only when
        // a scan or search value differs, and this method never clears it.
        const i16 scan = Check1[i]->isChecked() ? 1 : 0;
        const i16 search = Check1[10 + i]->isChecked() ? 1 : 0;
        if (s.scan_bank_active[i] != scan || s.search_bank_active[i] != search) s.datachanged = 1;
        s.scan_bank_active[i] = scan;
        s.search_bank_active[i] = search;
    }
    unload(QDialog::Accepted);
}

}  // namespace kyv
