/*
 * Builds the CSV export dialog. Five option buttons, with the design indices 0, 1, 2, 4 and 5, set
 * `export_choice_` when clicked. Ok asks for a path and passes that choice to export_csv, closing
 * the dialog only when the file was written.
 */
#include "exchange/expcsvd.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/csvexport.h"
#include "exchange/windowhelpers.h"
#include "platform/placement.h"
#include "widgets/controls.h"

namespace kyv {

ExpCsvD::ExpCsvD(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("expcsvd"));
    set_window_keys(this);
    setWindowTitle(QStringLiteral("Export CSV data"));
    set_dialog_frame(this);
    auto* main = new QVBoxLayout(this);
    // The dialog keeps the size of its contents and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = new QGroupBox(QStringLiteral("Options:"), this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    auto* column = new QVBoxLayout(frame);
    // No option uses index 3, so slot 3 of `options_` stays nullptr.
    const struct {
        int index;
        const char* caption;
    } defs[] = {{kCsvCurrentBank, "Export Current Bank"},
                {kCsvAllBanks, "Export All Memory Banks"},
                {kCsvSearchRanges, "Export Search/Edge Data"},
                {kCsvTrunkIdsCurrent, "Export Trunk Id's (current bank)"},
                {kCsvTrunkIdsAll, "Export Trunk Id's (all banks)"}};
    for (const auto& d : defs) {
        auto* o = new OptionButton(QString::fromLatin1(d.caption), frame);
        o->setObjectName(QStringLiteral("option3d1_%1").arg(d.index));
        const int index = d.index;
        o->on_click = [this, index] { export_choice_ = index; };
        column->addWidget(o);
        options_[d.index] = o;
    }
    main->addWidget(frame);

    auto* row = new QHBoxLayout;
    ok_button_ = add_button(this, row, "Command1", QStringLiteral("Ok"));
    cancel_button_ = add_button(this, row, "Command2", QStringLiteral("Cancel"));
    main->addLayout(row);
    connect(ok_button_, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(cancel_button_, &QPushButton::clicked, this, [this] { reject(); });
    set_cancel_button(this, cancel_button_);

    // `export_choice_` starts at 0, the same choice as this checked button.
    options_[kCsvCurrentBank]->set_value(true);
    centre_on_screen(*this);
}

OptionButton* ExpCsvD::option(int index) const {
    // An index outside 0 to 5 gives nullptr, and so does 3, which is never filled.
    return index >= 0 && index < static_cast<int>(options_.size()) ? options_[index] : nullptr;
}

void ExpCsvD::ok_clicked() {
    const QString path = ask_csv_path();
    // A cancelled Save dialog gives an empty path and leaves the dialog open.
    if (path.isEmpty()) return;
    if (export_csv(export_choice_, path)) accept();
}

}  // namespace kyv
