// What goes into the table is what a memory file keeps and a scanner takes:
// a frequency that is no number is refused as it is pasted or named as the
// check gives it its form, and never reaches a file or the scanner; a tag
// character no memory file keeps, or a text no entry of a coded column's
// list, is refused where it is put in (Replace, paste, the imports); the
// band-plan check before an upload and Check Data In Table name what they
// change once the grid shows it.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "editor/gridbank.h"
#include "exchange/csvexport.h"
#include "exchange/memimportwindow.h"
#include "link/channelwrite.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "memory/tables.h"
#include "platform/textfile.h"
#include "support/channels.h"
#include "support/fake_serial_port.h"
#include "support/scripted_ui.h"
#include "tools/vervang.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

test::Channel tag_channel(const char* freq, const char* tag, const char* mode = "0") {
    return test::channel_of(
        {{fld::kChanNo, ""}, {fld::kFreq, freq}, {fld::kTag, tag}, {fld::kMode, mode}});
}

// The scripted UI, noting what a grid cell shows when each message comes.
class CellAtMessage : public test::ScriptedUi {
  public:
    Answer message(const Message& m) override {
        if (grid) shown << grid->text_matrix(row, column);
        return ScriptedUi::message(m);
    }
    const FlexGrid* grid = nullptr;
    int row = 0, column = 0;
    QStringList shown;
};

class WhatGoesIn : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        set_model(1, 0, 0);  // a BC785D: its grid has a Record column
        w = start();
    }
    FlexGrid& grid() { return *w->memtabel; }
    int column(int field) const { return column_of_field(grid_family(), field); }
    void paste(int row, int field, const QString& text) {
        grid().set_selection(row, column(field), row, column(field));
        QGuiApplication::clipboard()->setText(text);
        run_command(*w, QStringLiteral("tab_paste"));
    }
    MemTab* w = nullptr;
    test::FakePortFactory ports_;  // the transfer window opens a port
};

// "146.52 MHz" pasted into a frequency cell is refused; "146.5.2" and
// "146-52" typed and left without Enter are named by the check that runs
// before the upload, with the form of their number, which is what the file
// and the scanner get.
TEST_F(WhatGoesIn, AFrequencyThatIsNoNumberIsRefusedOrNamed) {
    State& s = state();
    hooks().show_bank();
    s.datachanged = 0;
    ui_.expect_message(QStringLiteral("Nothing was pasted: these cells cannot take the text"));
    paste(1, fld::kFreq, QStringLiteral("146.52 MHz"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(grid().text_matrix(1, column(fld::kFreq)), QString());
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_TRUE(
        ui_.prompts.back().text.contains(QStringLiteral("Channel 1, Freq. (MHz): \"146.52 MHz\"")));
    EXPECT_EQ(s.datachanged, 0);
    EXPECT_EQ(s.undo_available[0], 0);  // nothing was taken, not even an undo copy

    grid().set_text_matrix(2, column(fld::kFreq), QStringLiteral("146.5.2"));
    grid().set_text_matrix(3, column(fld::kFreq), QStringLiteral("146-52"));
    ui_.expect_message(QStringLiteral("Channel 2, Freq. (MHz): \"146.5.2\" became \"0146.5000\""));
    QStringList pm;
    ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog&) {
        for (int slot : {2, 3})
            pm << write_step_command(1, slot, state().memdata[0][slot], state().model)
                      .value_or(QString());
        return 0;
    });
    run_command(*w, QStringLiteral("memsend"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(ui_.messages().last().contains(
        QStringLiteral("Channel 3, Freq. (MHz): \"146-52\" became \"0146.0000\"")));
    EXPECT_EQ(pm, (QStringList{"PM002 01465000", "PM003 01460000"}));

    const QString path = temp_path(QStringLiteral("typed.mem"));
    set_fnaam(path);
    run_command(*w, QStringLiteral("savenu"));
    auto img = MemImage::cleared();
    ASSERT_EQ(read_memfile_image(path, *img, MemfilePart::Whole).status, MemfileRead::Status::Ok);
    EXPECT_EQ(img->memdata[0][2][fld::kFreq], QStringLiteral("0146.5000"));
    EXPECT_EQ(img->memdata[0][3][fld::kFreq], QStringLiteral("0146.0000"));
}

// A double quote and a character outside the memory file's code page never
// reach a tag: Replace refuses them typed, pasted or given, a paste refuses
// them, the import of a memory file takes a blank in their place and says
// so; a raw text pasted into a coded column is refused. The grid, the file
// and the CSV export then agree on every tag.
TEST_F(WhatGoesIn, TagsAndCodedCellsTakeOnlyWhatAFileKeeps) {
    State& s = state();
    for (int slot = 1; slot <= 3; ++slot)
        s.memdata[0][slot] = tag_channel("146.52", slot == 3 ? "Tower" : "Repeater, north");
    hooks().show_bank();

    // Replace: the double quote typed into "Replace With:" is refused with a
    // beep; "X" stays.
    ui_.expect_modal(QStringLiteral("vervang"), [](QDialog& d) {
        auto& r = static_cast<Vervang&>(d);
        r.Text1->setText(QStringLiteral("e"));
        for (const QChar c : QStringLiteral("\"X")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(r.Text2, &press);
        }
        EXPECT_EQ(r.Text2->text(), QStringLiteral("X"));
        r.apply_clicked();
        // Given outright (as a paste the box could not filter), the
        // replacement is refused with a message and changes nothing.
        r.Text1->setText(QStringLiteral("w"));
        r.Text2->setText(QStringLiteral("\u03a9\u00e9"));
        r.apply_clicked();
        return 0;
    });
    ui_.expect_message(QStringLiteral("Nothing was replaced: a tag cannot hold"));
    const int beeps = ui_.beeps;
    run_command(*w, QStringLiteral("menu_repl"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_GE(ui_.beeps, beeps + 2);
    EXPECT_EQ(s.memdata[0][1][fld::kTag], QStringLiteral("RXpeater, north"));
    EXPECT_EQ(s.memdata[0][3][fld::kTag], QStringLiteral("TowXr"));

    // A pasted tag with a double quote, and raw text in coded columns.
    for (int field : {fld::kTag, fld::kRecord785, fld::kPlDpl, fld::kTrunk, fld::kDelay, fld::kMode,
                      fld::kStep}) {
        SCOPED_TRACE(channel_field(field).caption);
        const QString before = grid().text_matrix(2, column(field));
        ui_.expect_message(QStringLiteral("Nothing was pasted"));
        paste(2, field, field == fld::kTag ? QStringLiteral("R\"X") : QStringLiteral("29213629"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(grid().text_matrix(2, column(field)), before);
    }
    // A text of the column's list is taken.
    paste(2, fld::kPlDpl, QStringLiteral("100.0"));
    EXPECT_EQ(grid().text_matrix(2, column(fld::kPlDpl)), QStringLiteral("100.0"));

    // A memory file whose tag holds a quote outside quotes: imported with a
    // blank in its place, and named.
    const QString other = temp_path(QStringLiteral("other.mem"));
    {
        const auto kept = s.memdata[4];
        s.memdata[4][1] = tag_channel("0155.5000", "PLACEHOLDER");
        ASSERT_TRUE(write_memfile(other));
        s.memdata[4] = kept;
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray data = f.readAll();
        ASSERT_TRUE(data.contains("\"PLACEHOLDER\""));
        data.replace("\"PLACEHOLDER\"", "SAY \"HI\"");
        f.resize(0);
        f.write(data);
    }
    ui_.expect_file(other)
        .expect_message(QStringLiteral("Channel 401, Tag: \"SAY \"HI\"\" became \"SAY  HI \""))
        .expect_modal(QStringLiteral("i2cpart"), [](QDialog& d) {
            auto& win = static_cast<MemImportWindow&>(d);
            win.source_option(4)->click();
            win.target_option(4)->click();
            win.ok_button()->click();
            return d.result();
        });
    run_command(*w, QStringLiteral("imp_ic2"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.memdata[4][1][fld::kTag], QStringLiteral("SAY  HI "));

    // The grid, the file and the CSV hold the same tags.
    const QString path = temp_path(QStringLiteral("tags.mem"));
    set_fnaam(path);
    run_command(*w, QStringLiteral("savenu"));
    auto img = MemImage::cleared();
    ASSERT_EQ(read_memfile_image(path, *img, MemfilePart::Whole).status, MemfileRead::Status::Ok);
    const QStringList csv = csv_bank_lines(0);
    for (int slot = 1; slot <= 3; ++slot) {
        const QString shown = grid().text_matrix(slot, column(fld::kTag));
        EXPECT_EQ(img->memdata[0][slot][fld::kTag], shown);
        EXPECT_EQ(csv[slot - 1].section(u',', 3, 3), csv_field_text(shown));
    }
    EXPECT_EQ(img->memdata[4][1][fld::kTag], QStringLiteral("SAY  HI "));
}

// With "Do bandplan check before every upload" the band-plan check's mode
// and step are named with the table check's changes, and the grid shows
// them when the message comes; so does Check Data In Table with its
// band-plan check.
TEST_F(WhatGoesIn, TheBandPlanCheckBeforeAnUploadIsNamedAndShown) {
    State& s = state();
    s.cfg.bandplan = 1;
    s.memdata[0][5] = tag_channel("146.52", "TWO METRES", "2");  // AM: the band says FM
    s.memdata[3][7] = tag_channel("0146.5400", "OTHER BANK", "2");
    hooks().show_bank();
    CellAtMessage cells;
    set_ui(&cells);
    cells.grid = &grid();
    cells.row = 5;
    cells.column = column(fld::kMode);

    s.cfg.upload_bandplan_check = 1;
    cells.expect_message(QStringLiteral("Channel 5, Mode: \"AM\" became \"FM\""));
    cells.expect_modal(QStringLiteral("kyvomm8"), [](QDialog&) { return 0; });
    run_command(*w, QStringLiteral("memsend"));
    EXPECT_TRUE(cells.script_done());
    EXPECT_TRUE(cells.messages().first().contains(
        QStringLiteral("Channel 307, Mode: \"AM\" became \"FM\"")));
    EXPECT_EQ(cells.shown, QStringList{"FM"});

    // Check Data In Table: its band-plan check of the bank shown, named
    // after the grid shows it.
    s.cfg.bank_bandplan_check = 1;
    grid().set_text_matrix(5, column(fld::kMode), QStringLiteral("WFM"));
    grid().set_selection(5, 1, 5, 1);
    cells.shown.clear();
    cells.expect_message(QStringLiteral("Channel 5, Mode: \"WFM\" became \"FM\""));
    run_command(*w, QStringLiteral("checktab"));
    EXPECT_TRUE(cells.script_done());
    EXPECT_EQ(cells.shown, QStringList{"FM"});
    set_ui(&ui_);
}

// A long list of changes is named twenty at a time in the box's text; the
// box keeps all of them in its details part, and says so.
TEST_F(WhatGoesIn, EveryChangeOfALongListCanBeRead) {
    State& s = state();
    for (int b = 0; b <= 2; ++b)
        for (int slot = 1; slot <= 50; ++slot) s.memdata[b][slot] = tag_channel("1400", "FAR");
    ui_.expect_message(QStringLiteral("and 130 more (Show Details lists them all)."));
    run_command(*w, QStringLiteral("checktab"));
    EXPECT_TRUE(ui_.script_done());
    const test::Prompt& told = ui_.prompts.back();
    EXPECT_EQ(told.text.count(QStringLiteral("became")), 20);
    EXPECT_EQ(told.details.count(QStringLiteral("became")), 150);
    EXPECT_TRUE(told.details.contains(
        QStringLiteral("Channel 250, Freq. (MHz): \"1400\" became \"1300.0000\"")));
}

}  // namespace
}  // namespace kyv
