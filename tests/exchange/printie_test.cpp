#include "exchange/printie.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <map>
#include <optional>

#include "exchange/exchange_fixture.h"
#include "exchange/exchangecommands.h"
#include "exchange/printouts.h"
#include "memory/tables.h"
#include "platform/print.h"
#include "support/bridge_view.h"
#include "support/channels.h"
#include "support/pdf_check.h"
#include "support/pdf_text.h"
#include "support/print_devices.h"
#include "support/real_boxes.h"
#include "widgets/controls.h"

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
    // The system's printer with no printer installed: the job goes to a
    // PDF file the user names.
    static QPrinter& printer_to_a_pdf_file() {
        set_print_device_factory({});
        QPrinter& sp = system_printer();
        sp.setOutputFormat(QPrinter::PdfFormat);
        sp.setOutputFileName({});
        return sp;
    }
    // Prints from the dialog into the PDF file `path`, with `option` chosen
    // (none: the one the dialog opens with); the file's bytes.
    QByteArray print_to_pdf(const QString& path, std::optional<int> option = std::nullopt) {
        ui_.expect_modal(QStringLiteral("printie"),
                         [option](QDialog& d) {
                             if (option) static_cast<Printie&>(d).option(*option)->click();
                             click(d, "Command1");
                             return d.result();
                         })
            .expect_file(path);
        show_print_dialog();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
        // Shown, it has the focus on the chosen item (not on the first one,
        // which is not chosen).
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(test::wait_active(&w));
        EXPECT_EQ(QApplication::focusWidget(), w.option(kPrintActiveBank));
        EXPECT_EQ(test::bridge_focused_names().size(), 1);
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
    printer_to_a_pdf_file();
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

// A PDF file the user made read-only is left as it is (the printer would
// write over it for root): the dialog says so and stays for another choice.
TEST_F(PrintDialog, AReadOnlyPdfFileIsLeftAsItIs) {
    printer_to_a_pdf_file();
    const QString path = temp_path(QStringLiteral("kept.pdf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    ui_.expect_modal(QStringLiteral("printie"),
                     [](QDialog& d) {
                         static_cast<Printie&>(d).option(kPrintAllBanks)->click();
                         click(d, "Command1");
                         EXPECT_EQ(d.result(), QDialog::Rejected);
                         return d.result();
                     })
        .expect_file(path)
        .expect_message(QStringLiteral("The file is read-only."));
    show_print_dialog();
    EXPECT_TRUE(ui_.script_done());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
}

// On real paper: a table whose every row wraps twice, printed as "All
// Memory Banks" into a PDF file of A4 and of Letter pages, shows every
// channel once on the pages and counts the pages it takes.
TEST_F(PrintDialog, AFullTableOnA4AndLetterKeepsEveryChannelOnThePaper) {
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) test::store_wrapping_channel(bank, slot, true);
    }
    const QPageLayout layout = system_printer().pageLayout();
    QPrinter& sp = printer_to_a_pdf_file();
    for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(paper == QPageSize::A4 ? "A4" : "Letter");
        sp.setPageSize(QPageSize(paper));
        const QString path = temp_path(QStringLiteral("full-%1.pdf").arg(int(paper)));
        const QByteArray pdf = print_to_pdf(path, kPrintAllBanks);
        ASSERT_FALSE(pdf.isEmpty());
        const int pages = test::pdf_page_count(pdf);
        EXPECT_GT(pages, 22);
        const QString text = test::pdf_text(pdf);
        std::map<int, int> labels;
        static const QRegularExpression label(QStringLiteral("(?<![\\d.])(\\d{1,4}):\\s"));
        for (auto it = label.globalMatch(text); it.hasNext();)
            ++labels[it.next().captured(1).toInt()];
        EXPECT_EQ(labels.size(), 1100u);
        for (int n = 1; n <= 1100; ++n) EXPECT_EQ(labels[n], 1) << "channel " << n;
        // The footers, in page order.
        QStringList footers;
        static const QRegularExpression footer(QStringLiteral("Page\\s+(\\d+)\\s+/\\s+(\\d+)"));
        for (auto it = footer.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            footers << m.captured(1) + u'/' + m.captured(2);
        }
        QStringList expected;
        for (int page = 1; page <= pages; ++page)
            expected << QStringLiteral("%1/%2").arg(page).arg(pages);
        EXPECT_EQ(footers, expected);
    }
    sp.setPageLayout(layout);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The Record column prints the record flag the grid's Record column shows:
// field 4 on the BC785D family, field 6 on the BC250D family (which has no
// such column, but whose scanners record by that flag).
TEST_F(PrintDialog, TheRecordColumnPrintsTheRecordFlagOfTheModelsFamily) {
    State& s = state();
    s.current_bank = 0;
    // Trunk, delay, record 785, record 250, beep: "Off", "None", then the
    // two record flags differ.
    s.memdata[0][1] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "0146.5200"},
                                        {fld::kTag, "REC"},
                                        {fld::kRecord785, "1"}});
    s.memdata[0][2] = test::channel_of(
        {{fld::kChanNo, ""}, {fld::kFreq, "0146.5300"}, {fld::kTag, "REC2"}, {fld::kRecord, "1"}});
    printer_to_a_pdf_file();
    const struct {
        ScannerModel model;
        const char* channel1;
        const char* channel2;
    } cases[] = {{ScannerModel::BC785D, "On", "Off"},
                 {ScannerModel::BC796D, "On", "Off"},
                 {ScannerModel::BC250D, "Off", "On"},
                 {ScannerModel::UBC3300, "Off", "On"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.name().toStdString());
        s.model = c.model;
        const QString path = temp_path(c.model.name() + QStringLiteral(".pdf"));
        const QByteArray pdf = print_to_pdf(path);
        ASSERT_FALSE(pdf.isEmpty());
        const QString text = test::pdf_text(pdf);
        // Label, frequency, tag, trunk, delay, record, beep.
        const auto record = [&](const char* label, const char* tag) {
            const QRegularExpression row(
                QStringLiteral("(?<!\\d)%1:\\s+\\S+\\s+%2\\s+Off\\s+None\\s+(\\S+)\\s+Off")
                    .arg(QLatin1String(label), QLatin1String(tag)));
            return row.match(text).captured(1);
        };
        EXPECT_EQ(record("1", "REC"), QLatin1String(c.channel1));
        EXPECT_EQ(record("2", "REC2"), QLatin1String(c.channel2));
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

}  // namespace
}  // namespace kyv
