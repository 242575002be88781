// What leaves the program is what is stored: the CSV export, the printouts
// and Find see the table as the next save writes it, the check names each
// value it changes once (whichever road runs it first), and two saves of an
// unedited table write the same bytes whichever banks the grid showed.
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <tuple>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "editor/gridbank.h"
#include "exchange/csvexport.h"
#include "exchange/expcsvd.h"
#include "exchange/printie.h"
#include "exchange/printouts.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "memory/tables.h"
#include "platform/print.h"
#include "platform/textfile.h"
#include "support/channels.h"
#include "support/pdf_text.h"
#include "tools/find.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

// A valid channel at `freq` with tag `tag`: every code one every model takes.
test::Channel channel(const char* freq, const QString& tag) {
    return test::channel_of({{fld::kChanNo, ""}, {fld::kFreq, freq}, {fld::kTag, tag}});
}

const QString kFifty = QStringLiteral("Fifty characters of comment, ten more than forty.");

// The places ("channel field") a check message names, each as often as it
// names it.
std::multiset<std::pair<int, QString>> named_places(const QString& text, const QString& details) {
    static const QRegularExpression line(QStringLiteral("^Channel (\\d+), ([^:]+): "),
                                         QRegularExpression::MultilineOption);
    std::multiset<std::pair<int, QString>> out;
    const QString& list = details.isEmpty() ? text : details;
    for (auto it = line.globalMatch(list); it.hasNext();) {
        const auto match = it.next();
        out.insert({match.captured(1).toInt(), match.captured(2)});
    }
    return out;
}

class WhatLeaves : public test::MainWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The family of the parameter: 0 the BC250D, 1 the BC796D.
        if (GetParam() == 1) set_model(1, 1, 0);
        w = start();
    }
    FlexGrid& grid() { return *w->memtabel; }
    int column(int field) const { return column_of_field(grid_family(), field); }

    // Bank 1 and bank 2 as a file would bring them: out-of-range
    // frequencies, five decimals, texts that are no number, codes no model
    // takes, comments of 50 characters, a tone written with "L".
    void fill_odd_table() {
        State& s = state();
        const char* const freqs[] = {"1400",       "146.52345", "24.5", "146.52",  "512",
                                     "1300.00005", "700",       "1000", "146.5.2", "146.52 MHz"};
        for (int i = 0; i < 10; ++i)
            s.memdata[0][i + 1] = channel(freqs[i], QStringLiteral("CH %1").arg(i + 1));
        auto& codes = s.memdata[0][11] = channel("155.5", QStringLiteral("CODES"));
        codes[fld::kMode] = QStringLiteral("7");
        codes[fld::kDelay] = QStringLiteral("9");
        codes[fld::kStep] = QStringLiteral("12");
        codes[fld::kPlDpl] = QStringLiteral("400");
        s.memdata[0][12] = channel("0155.6000", QStringLiteral("NOTE"));
        s.memcomment[0][12] = kFifty;
        s.memdata[1][1] = channel("24.5", QStringLiteral("OTHER BANK"));
        s.memcomment[1][1] = kFifty;
        s.memdata[1][2] = channel("146-52", QStringLiteral("DASHED"));
        auto& marked = s.memdata[1][3] = channel("146.94", QStringLiteral("MARKED"));
        marked[fld::kPlDpl] = QStringLiteral("5L");
        hooks().show_bank();
        // Typed into the grid and left without Enter.
        grid().set_text_matrix(13, column(fld::kFreq), QStringLiteral("146.5"));
        grid().set_text_matrix(14, column(fld::kFreq), QStringLiteral("146.5.2"));
        s.datachanged = 0;
    }
    // The places the check of the odd table names: every value whose meaning
    // it changes, once.
    static std::multiset<std::pair<int, QString>> odd_table_changes() {
        std::multiset<std::pair<int, QString>> out;
        for (int ch : {1, 2, 3, 6, 7, 8, 9, 10, 14, 101, 102})
            out.insert({ch, QStringLiteral("Freq. (MHz)")});
        for (const char* caption : {"Delay Time", "PL/DPL", "Mode", "Step"})
            out.insert({11, QLatin1String(caption)});
        out.insert({12, QStringLiteral("Comments")});
        out.insert({101, QStringLiteral("Comments")});
        return out;
    }

    // File > Export CSV Data, choice `choice`, into `path`; its lines.
    QStringList export_csv(int choice, const QString& path) {
        ui_.expect_modal(QStringLiteral("expcsvd"),
                         [choice](QDialog& d) {
                             auto& e = static_cast<ExpCsvD&>(d);
                             e.option(choice)->click();
                             e.ok_clicked();
                             return d.result();
                         })
            .expect_file(path);
        run_command(*w, QStringLiteral("expcsv"));
        return read_lines(path);
    }
    static QStringList read_lines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = decode_8bit(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // File > Print with `option` into the PDF file `path`; its text.
    QString print_to_pdf(int option, const QString& path) {
        set_print_device_factory({});
        QPrinter& sp = system_printer();
        sp.setOutputFormat(QPrinter::PdfFormat);
        sp.setOutputFileName({});
        ui_.expect_modal(QStringLiteral("printie"),
                         [option](QDialog& d) {
                             static_cast<Printie&>(d).option(option)->click();
                             d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                             return d.result();
                         })
            .expect_file(path);
        run_command(*w, QStringLiteral("menuprint"));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? test::pdf_text(f.readAll()) : QString();
    }
    // Edit > Find of `text` in the frequencies of all banks: the channels
    // found, in order.
    std::vector<int> find_all(const QString& text) {
        std::vector<int> hits;
        ui_.expect_modal(QStringLiteral("find"), [&](QDialog& d) {
            auto& f = static_cast<Find&>(d);
            f.Option3D1[1]->click();
            f.Text1->setText(text);
            for (f.find_clicked(); !f.Label2->text().isEmpty(); f.find_clicked())
                hits.push_back(f.Label2->text().toInt());
            return 0;
        });
        run_command(*w, QStringLiteral("menufind"));
        return hits;
    }
    // The tables as the memory file at `path` holds them.
    static std::unique_ptr<MemImage> file_image(const QString& path) {
        auto img = MemImage::cleared();
        EXPECT_EQ(read_memfile_image(path, *img, MemfilePart::Whole).status,
                  MemfileRead::Status::Ok);
        return img;
    }
    // Saves to `path` (Ctrl+S on a named table); no value is named.
    void save_to(const QString& path) {
        set_fnaam(path);
        run_command(*w, QStringLiteral("savenu"));
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    MemTab* w = nullptr;
};

// The odd table exported in every CSV kind, printed (the bank shown and all
// banks) and searched before any save: the first of them names each change
// once and the grid shows them; the others name nothing more; the CSV files,
// the printouts and Find hold what the save then writes.
TEST_P(WhatLeaves, ExportPrintAndFindSeeWhatTheFileWillHold) {
    fill_odd_table();
    State& s = state();
    const QString current_csv = temp_path(QStringLiteral("current.csv"));
    ui_.expect_message(QStringLiteral("The table check changed these values:"));
    const QStringList current = export_csv(kCsvCurrentBank, current_csv);
    ASSERT_TRUE(ui_.script_done());
    const auto told = std::find_if(ui_.prompts.begin(), ui_.prompts.end(), [](const auto& p) {
        return p.kind == test::Prompt::Kind::Message;
    });
    ASSERT_NE(told, ui_.prompts.end());
    EXPECT_EQ(named_places(told->text, told->details), odd_table_changes());
    // The grid shows the checked table; the table counts as changed.
    EXPECT_EQ(grid().text_matrix(1, column(fld::kFreq)), QStringLiteral("1300.0000"));
    EXPECT_EQ(grid().text_matrix(13, column(fld::kFreq)), QStringLiteral("0146.5000"));
    EXPECT_EQ(s.datachanged, 1);

    // Every other road finds nothing left to change: no further message.
    const QStringList all = export_csv(kCsvAllBanks, temp_path(QStringLiteral("all.csv")));
    export_csv(kCsvSearchRanges, temp_path(QStringLiteral("search.csv")));
    export_csv(kCsvTrunkIdsCurrent, temp_path(QStringLiteral("ids.csv")));
    export_csv(kCsvTrunkIdsAll, temp_path(QStringLiteral("allids.csv")));
    const QString bank_pdf = print_to_pdf(kPrintActiveBank, temp_path(QStringLiteral("bank.pdf")));
    const QString all_pdf = print_to_pdf(kPrintAllBanks, temp_path(QStringLiteral("all.pdf")));
    const std::vector<int> found = find_all(QStringLiteral("0146.52"));
    const QString path = temp_path(QStringLiteral("odd.mem"));
    save_to(path);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages().size(), 1);

    // The CSV files are the saved file's banks.
    const auto img = file_image(path);
    const auto before = s.memdata;
    for (int bank = 0; bank <= 9; ++bank)
        for (int slot = 1; slot <= 100; ++slot) s.memdata[bank][slot] = img->memdata[bank][slot];
    EXPECT_EQ(current, csv_export_lines(kCsvCurrentBank));
    EXPECT_EQ(all, csv_export_lines(kCsvAllBanks));
    s.memdata = before;
    EXPECT_EQ(current[1].section(u',', 2, 2), QStringLiteral("1300.0000"));
    EXPECT_EQ(current[13].section(u',', 2, 2), QStringLiteral("0146.5000"));
    EXPECT_EQ(all[101].section(u',', 2, 2), QStringLiteral("0025.0000"));

    // The printouts show the saved frequencies, none of the texts before.
    for (const QString* pdf : {&bank_pdf, &all_pdf}) {
        for (int slot = 1; slot <= 14; ++slot)
            EXPECT_TRUE(pdf->contains(img->memdata[0][slot][fld::kFreq])) << slot;
        for (const char* gone : {"146.52345", "1300.00005", "146.5.2", "MHz", " 24.5 "})
            EXPECT_FALSE(pdf->contains(QLatin1String(gone))) << gone;
    }
    EXPECT_TRUE(all_pdf.contains(QStringLiteral("0146.0000")));  // "146-52" in bank 2

    // Find walks the stored frequency texts: channel 4 was "146.52".
    std::vector<int> in_file;
    for (int n = 1; n <= 1000; ++n) {
        const QString& f = img->memdata[(n - 1) / 100][(n - 1) % 100 + 1][fld::kFreq];
        if (f.contains(QStringLiteral("0146.52"))) in_file.push_back(n);
    }
    EXPECT_EQ(found, in_file);
    EXPECT_EQ(found, (std::vector<int>{2, 4, 10}));

    // A second save writes the same bytes.
    const QByteArray first = bytes(path);
    save_to(path);
    EXPECT_EQ(bytes(path), first);
}

// Two saves of a table nobody edited write the same bytes, whichever banks
// the grid showed between them: comments are cut and marked tones written
// as numbers in every bank alike, by the check.
TEST_P(WhatLeaves, TwoSavesAfterViewingDifferentBanksAreTheSame) {
    State& s = state();
    for (int b : {0, 1, 4}) {
        s.memdata[b][1] = channel("146.52", QStringLiteral("BANK %1").arg(b + 1));
        s.memcomment[b][1] = kFifty;
        s.memdata[b][2] = channel("0155.5000", QStringLiteral("MARKED"));
        s.memdata[b][2][fld::kPlDpl] = QStringLiteral("23L");
    }
    hooks().show_bank();
    const QString a = temp_path(QStringLiteral("a.mem"));
    ui_.expect_message(QStringLiteral("Channel 101, Comments"));
    save_to(a);
    w->tabbed1->set_tab(1);
    w->tabbed1->set_tab(4);
    const QString b = temp_path(QStringLiteral("b.mem"));
    save_to(b);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(bytes(a), bytes(b));
    const auto img = file_image(b);
    for (int bank : {0, 1, 4}) {
        EXPECT_EQ(img->memcomment[bank][1], kFifty.left(40)) << bank;
        EXPECT_EQ(img->memdata[bank][2][fld::kPlDpl], QStringLiteral("172")) << bank;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, WhatLeaves, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 0 ? std::string("BC250D") : std::string("BC796D");
                         });

}  // namespace
}  // namespace kyv
