/*
 * Builds the "Let's Print..." dialog: five option buttons, each storing its print item index in
 * `chosen_`, plus Setup Printer, Cancel and Print buttons. Print opens a print device and, when
 * one is available, runs the chosen job through `run_print_job` and closes the dialog.
 */
#include "exchange/printie.h"

#include <QGroupBox>
#include <QPushButton>

#include "exchange/printouts.h"
#include "exchange/windowhelpers.h"
#include "platform/fonts.h"
#include "platform/print.h"
#include "widgets/controls.h"

namespace kyv {

Printie::Printie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("printie"));
    setWindowTitle(QStringLiteral("Let's Print..."));
    set_fixed_dialog(this, 4965, 2850);
    setFont(design_font(QStringLiteral("MS Sans Serif"), 8.25, true));
    const QFont control_font = design_font(QStringLiteral("MS Sans Serif"), 8.25);

    auto* items = new QGroupBox(QStringLiteral("Select an item to print:"), this);
    items->setObjectName(QStringLiteral("Frame3D1"));
    place(items, 60, 60, 2955, 2715);
    // Each row gives the item's index (a PrintChoice value and its slot in `options_`), its
    // caption, its top and its width; indices 4 and 5 get no button.
    const struct {
        int index;
        const char* caption;
        int top;
        int width;
    } defs[] = {{6, "All trunk ID's / Tag's", 360, 1935},
                {0, "Trunk ID's from active bank", 660, 2715},
                {2, "All Memory Banks", 960, 1935},
                {3, "Active Bank", 1260, 1935},
                {1, "Search / Edge Data", 1620, 1935}};
    for (const auto& d : defs) {
        auto* o = new OptionButton(QString::fromLatin1(d.caption), items);
        o->setObjectName(QStringLiteral("Option3D1_%1").arg(d.index));
        o->setFont(control_font);
        place(o, 180, d.top, d.width, 255);
        const int index = d.index;
        // A click only records the index; nothing prints until Print is pressed.
        o->on_click = [this, index] { chosen_ = index; };
        options_[d.index] = o;
    }

    auto* buttons = new QGroupBox(this);
    buttons->setObjectName(QStringLiteral("Frame3D2"));
    place(buttons, 3120, 60, 1755, 2715);
    auto button = [&](const char* name, const char* caption, int top) {
        QPushButton* b = add_button(buttons, nullptr, name, QString::fromLatin1(caption));
        b->setFont(control_font);
        place(b, 120, top, 1515, 315);
        return b;
    };
    setup_button_ = button("Command2", "Setup Printer", 660);
    cancel_button_ = button("Command3", "Cancel", 1860);
    print_button_ = button("Command1", "Print", 2280);
    connect(setup_button_, &QPushButton::clicked, this, [this] { setup_printer_clicked(); });
    connect(cancel_button_, &QPushButton::clicked, this, [this] { reject(); });
    // Cancel and Escape both close the dialog with reject.
    set_cancel_button(this, cancel_button_);
    connect(print_button_, &QPushButton::clicked, this, [this] { print_clicked(); });

    // Every opening starts with the active bank chosen.
    options_[6]->set_value(true);
    options_[kPrintActiveBank]->set_value(true);
}

OptionButton* Printie::option(int index) const {
    // Out-of-range indices and the unused slots 4 and 5 give nullptr.
    return index >= 0 && index < static_cast<int>(options_.size()) ? options_[index] : nullptr;
}

void Printie::setup_printer_clicked() {
    setup_printer();
}

void Printie::print_clicked() {
    // A null device means the user chose no printer and no print file, so the dialog stays open.
    std::unique_ptr<PrintDevice> device = open_print_device();
    // No printer and no print file chosen: back to the dialog.
    if (!device) return;
    {
        // The block ends the Printer's lifetime before `accept` closes the dialog.
        Printer printer(std::move(device));
        run_print_job(printer, chosen_);
    }
    accept();
}

}  // namespace kyv
