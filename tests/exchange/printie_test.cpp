#include "exchange/printie.h"

#include <QFile>
#include <QPrinter>
#include <QPushButton>

#include "exchange/exchange_fixture.h"
#include "exchange/exchangecommands.h"
#include "exchange/printouts.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "platform/print.h"
#include "support/pdf_check.h"
#include "support/print_devices.h"

namespace kyv {
namespace {

class PrintDialog : public test::ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        state().memdata[kDummyBank][1][fld::kFreq] = QStringLiteral("0146.5200");
    }
    static void click(QDialog& d, const char* name) {
        d.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
};

TEST_F(PrintDialog, ActiveBankIsChosenAtOpening) {
    state().current_bank = kDummyBank;
    test::ScopedPrintLog printing;
    ui_.expect_modal(QStringLiteral("printie"), [](QDialog& d) {
        auto& w = static_cast<Printie&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Let's Print..."));
        EXPECT_EQ(w.chosen(), kPrintActiveBank);
        EXPECT_TRUE(w.option(kPrintActiveBank)->isChecked());
        EXPECT_FALSE(w.option(kPrintAllTrunkIds)->isChecked());
        click(d, "Command1");
        return d.result();
    });
    show_print_dialog();
    const auto& log = *printing.log;
    EXPECT_EQ(log.sheets(), 2);
    EXPECT_EQ(log.ends, 1);
    EXPECT_TRUE(log.texts.contains(QStringLiteral("Bank: Dummy")));
    EXPECT_TRUE(log.texts.contains(QStringLiteral("0146.5200")));
    EXPECT_TRUE(log.texts.contains(QStringLiteral("   ---   Page 2 / 2")));
}

TEST_F(PrintDialog, ChosenItemSetupAndCancel) {
    test::ScopedPrintLog printing;
    ui_.expect_modal(QStringLiteral("printie"), [](QDialog& d) {
        auto& w = static_cast<Printie&>(d);
        click(d, "Command2");  // Setup Printer
        w.option(kPrintAllBanks)->click();
        w.option(kPrintSearchRanges)->click();  // the last click counts
        EXPECT_EQ(w.chosen(), kPrintSearchRanges);
        click(d, "Command1");
        return d.result();
    });
    ui_.expect_print_dialog(false);
    show_print_dialog();
    EXPECT_EQ(printing.log->sheets(), 1);
    EXPECT_TRUE(printing.log->texts.contains(QStringLiteral("Search / Edge data.")));

    ui_.expect_modal(QStringLiteral("printie"), [](QDialog& d) {
        static_cast<Printie&>(d).option(kPrintAllTrunkIds)->click();
        click(d, "Command3");
        return d.result();
    });
    show_print_dialog();
    EXPECT_EQ(printing.log->sheets(), 1);  // nothing more
}

TEST_F(PrintDialog, AllBanksToAPdfFile) {
    set_print_device_factory({});
    QPrinter& sp = system_printer();
    sp.setOutputFormat(QPrinter::PdfFormat);
    sp.setOutputFileName({});
    const QString path = temp_path(QStringLiteral("banks.pdf"));
    ui_.expect_modal(QStringLiteral("printie"),
                     [](QDialog& d) {
                         static_cast<Printie&>(d).option(kPrintAllBanks)->click();
                         click(d, "Command1");  // no file chosen: back to the dialog
                         EXPECT_EQ(d.result(), QDialog::Rejected);
                         click(d, "Command1");
                         EXPECT_EQ(d.result(), QDialog::Accepted);
                         return d.result();
                     })
        .expect_file(std::nullopt)
        .expect_file(path);
    show_print_dialog();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::pdf_page_count(f.readAll()), 22);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

}  // namespace
}  // namespace kyv
