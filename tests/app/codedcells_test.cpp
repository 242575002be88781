// A coded field (delay, PL/DPL, mode, step and the flags) holds a whole
// number of its list whatever the road: text typed into a selected block, a
// list's pick or a value key written into one, a paste, cut, Delete, the bank
// copy, Easy Fill and the imports leave only codes in coded cells, and the
// table check resets a text that is no code ("1.3965", "abc", "-1", "2.0")
// and names it. The grid, the CSV export and the file then agree.
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/commands.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "exchange/csvexport.h"
#include "exchange/csvfile.h"
#include "exchange/expcsvd.h"
#include "exchange/icf.h"
#include "exchange/memimportwindow.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "memory/tables.h"
#include "platform/textfile.h"
#include "support/channels.h"
#include "support/fake_serial_port.h"
#include "support/qt_printers.h"
#include "support/scripted_ui.h"
#include "tools/easy2.h"
#include "tools/editmenu.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// Texts that are no code of any coded column, though "1.3965" and "2.0" read
// as numbers inside every code's range.
const char* const kNoCodeTexts[] = {"1.3965", "abc", "-1", "2.0"};

struct CodedModel {
    const char* name;
    int bc785d, x96, ubc33;
};
const CodedModel kCodedModels[] = {{"BC250D", 0, 0, 0}, {"BC785D", 1, 0, 0}};

// The coded fields of a channel: the flags, the delay, PL/DPL, mode and step.
std::vector<int> coded_channel_fields() {
    std::vector<int> out;
    for (int f = fld::kTrunk; f < kFieldCount; ++f) out.push_back(f);
    return out;
}

// Whether `value` is a code of the list of coded field `field`, written as
// the list writes it.
bool is_list_code(int field, const QString& value) {
    if (field != fld::kPlDpl) return code_entry(field, value) != nullptr;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && value == QString::number(n) && n >= 0 && (n <= 142 || (n >= 150 && n <= 291));
}

// Every message the script saw since `from`, text and details.
QString told_since(const test::ScriptedUi& ui, std::size_t from) {
    QString out;
    for (std::size_t i = from; i < ui.prompts.size(); ++i)
        out += ui.prompts[i].text + u'\n' + ui.prompts[i].details + u'\n';
    return out;
}

void PrintTo(const CodedModel& m, std::ostream* os) {
    *os << m.name;
}

class CodedCells : public test::EditorWindowTest, public ::testing::WithParamInterface<CodedModel> {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        const CodedModel& m = GetParam();
        start_model(m.bc785d, m.x96, m.ubc33);
        cfg().step_logic = 0;  // the steps stay as they go in
        path = temp_path(QStringLiteral("coded.mem"));
        set_fnaam(path);
    }

    // Channels `first`..`last` of `bank`: used, every coded field a code.
    static void put_channels(int bank, int first, int last) {
        for (int slot = first; slot <= last; ++slot)
            state().memdata[bank][slot] = test::channel_of({{fld::kChanNo, ""},
                                                            {fld::kFreq, "0146.5200"},
                                                            {fld::kTag, "CODED"},
                                                            {fld::kRecord785, "1"},
                                                            {fld::kDelay, "2"},
                                                            {fld::kRecord, "1"},
                                                            {fld::kPlDpl, "5"},
                                                            {fld::kAtten, "1"},
                                                            {fld::kMode, "3"},
                                                            {fld::kStep, "3"}});
    }
    // The same channels with `text` in every coded field, as a memory file
    // made by hand leaves them.
    static void put_no_codes(int bank, int first, int last, const QString& text) {
        put_channels(bank, first, last);
        for (int slot = first; slot <= last; ++slot)
            for (int f : coded_channel_fields()) state().memdata[bank][slot][f] = text;
    }
    // Bank `bank` emptied.
    static void empty_bank(int bank) {
        for (int slot = 1; slot <= 100; ++slot) {
            auto& ch = state().memdata[bank][slot];
            for (QString& f : ch) f.clear();
            ch[fld::kFreq] = QStringLiteral("0");
        }
    }

    // The check names `text` in every coded field of channel `channel` (its
    // number as the user reads it), in what the user was told since `from`.
    void expect_named(std::size_t from, int channel, const QString& text) {
        const QString told = told_since(ui_, from);
        for (int f : coded_channel_fields()) {
            const QString line = QStringLiteral("Channel %1, %2: \"%3\" became \"")
                                     .arg(channel)
                                     .arg(QLatin1String(channel_field(f).caption), text);
            EXPECT_TRUE(told.contains(line)) << line.toStdString() << "\n" << told.toStdString();
        }
    }

    // Saves (what the save names the test expects beforehand); then every
    // used channel of `bank` holds in the file what the table holds, a code
    // of its list in every coded field, which the grid (when the bank is
    // shown) and the CSV export show as the text of that code.
    void expect_codes_agree(int bank) {
        run_command(*w, QStringLiteral("savenu"));
        EXPECT_TRUE(ui_.script_done());
        auto img = MemImage::cleared();
        ASSERT_EQ(read_memfile_image(path, *img, MemfilePart::Whole).status,
                  MemfileRead::Status::Ok);
        const QStringList csv = csv_bank_lines(bank);
        const Family family = state().model.family();
        for (int slot = 1; slot <= 100; ++slot) {
            const auto& ch = state().memdata[bank][slot];
            if (val(ch[fld::kFreq]) == 0) continue;
            for (int f : coded_channel_fields()) {
                SCOPED_TRACE(testing::Message() << "bank " << bank << ", slot " << slot << ", "
                                                << channel_field(f).caption);
                const QString stored = img->memdata[bank][slot][f];
                EXPECT_EQ(stored, ch[f]);
                EXPECT_TRUE(is_list_code(f, stored)) << stored.toStdString();
                const QString shown = value_text(f, stored);
                const int column = column_of_field(family, f);
                if (column != 0 && bank == state().current_bank) {
                    EXPECT_EQ(grid().text_matrix(slot, column), shown);
                }
                if ((channel_field(f).families & family_bit(family)) != 0) {
                    const int c = channel_field(f).csv_column;
                    EXPECT_EQ(csv[slot - 1].section(u',', c - 1, c - 1), shown);
                }
            }
        }
    }

    QString path;
};

// ---------------------------------------------------------------- the report's walk

// The walk of the report, with the keys the user pressed, on a BC250D: Select
// All, typing, Ctrl+X, the bank manager, Shift+Delete answered No, "1.3965"
// typed into the grid, Open answered No and cancelled, Send, the export of all
// banks and Ctrl+S. The coded cells never took the text typed: the file, the
// export and the grid hold codes, and the delay, PL/DPL, mode and step of
// channels 2..100 are the codes a frequency typed into an empty row gets.
class CodedWalk : public test::EditorWindowTest {
  protected:
    test::FakePortFactory ports_;  // the transfer window opens a port
};

TEST_F(CodedWalk, TheReportsWalkSavesCodesOnly) {
    start_model(0, 0, 0);
    const QString mem = temp_path(QStringLiteral("cp2.mem"));
    const QString csv = temp_path(QStringLiteral("all.csv"));
    State& s = state();

    // Untitled saved as cp2.mem.
    grid().setFocus();
    ui_.expect_file(mem);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(ui_.script_done());
    ASSERT_EQ(s.fnaam, mem);

    key(Qt::Key_A, Qt::ControlModifier);  // Edit > Select All
    EXPECT_EQ(sel(), QStringLiteral("1,1-100,%1").arg(s.grid_cols));
    type(QStringLiteral("abc"));          // letters: the frequency column takes none
    key(Qt::Key_X, Qt::ControlModifier);  // Cut

    // Copy/Move/Swap Memory Banks: bank 1 copied onto bank 2, Ok.
    ui_.expect_modal(QStringLiteral("editmenu"), [](QDialog& d) {
        auto& m = static_cast<EditMenu&>(d);
        m.Combo1[0]->set_list_index(0);
        m.Combo1[1]->set_list_index(1);
        m.Command3->click();
        return d.result();
    });
    run_command(*w, QStringLiteral("swapbanks"));
    ASSERT_TRUE(ui_.script_done());

    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::No);
    key(Qt::Key_Delete, Qt::ShiftModifier, QStringLiteral("\x7f"));
    ASSERT_TRUE(ui_.script_done());

    // "1.3965" typed into every selected cell.
    EXPECT_EQ(sel(), QStringLiteral("1,1-100,%1").arg(s.grid_cols));
    type(QStringLiteral("1.3965"));
    const int delay = col_of(fld::kDelay);
    for (const int field : {fld::kDelay, fld::kPlDpl, fld::kMode, fld::kStep, fld::kTrunk})
        EXPECT_NE(cell(50, field), QStringLiteral("1.3965")) << field;
    // Nor does the tag: what is typed goes into the column typed into.
    EXPECT_EQ(cell(50, fld::kTag), QString());

    // Open: "Save data?" No, then the file dialog cancelled (Escape).
    const std::size_t told_from = ui_.prompts.size();
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No).expect_file(std::nullopt);
    run_command(*w, QStringLiteral("tabopen"));
    EXPECT_TRUE(ui_.script_done());

    // Scanner > Send: the check's message, then the transfer window.
    ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog&) { return 0; });
    run_command(*w, QStringLiteral("memsend"));
    EXPECT_TRUE(ui_.script_done());

    // The export of all banks.
    ui_.expect_modal(QStringLiteral("expcsvd"), [&](QDialog& d) {
        auto& e = static_cast<ExpCsvD&>(d);
        e.option(kCsvAllBanks)->click();
        ui_.expect_file(csv);
        e.ok_clicked();
        return d.result();
    });
    run_command(*w, QStringLiteral("expcsv"));
    EXPECT_TRUE(ui_.script_done());

    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui_.script_done());

    // No message named "1.3965" in a coded column: none ever held it.
    EXPECT_FALSE(told_since(ui_, told_from).contains(QStringLiteral("\"1.3965\" became")))
        << told_since(ui_, told_from).toStdString();

    auto img = MemImage::cleared();
    ASSERT_EQ(read_memfile_image(mem, *img, MemfilePart::Whole).status, MemfileRead::Status::Ok);
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QStringList lines = decode_8bit(exported.readAll()).split(QStringLiteral("\r\n"));
    for (int slot = 1; slot <= 100; ++slot) {
        SCOPED_TRACE(slot);
        const auto& ch = img->memdata[0][slot];
        EXPECT_EQ(ch[fld::kFreq], QStringLiteral("0025.0000"));
        EXPECT_EQ(ch[fld::kTag], QString());
        for (int f : coded_channel_fields()) {
            EXPECT_TRUE(is_list_code(f, ch[f])) << f << " \"" << ch[f].toStdString() << '"';
            EXPECT_EQ(ch[f], s.memdata[0][slot][f]) << f;
            const int column = column_of_field(Family::BC250D, f);
            if (column) {
                EXPECT_EQ(grid().text_matrix(slot, column), value_text(f, ch[f])) << f;
            }
            if (channel_field(f).families & kFamily250) {
                // The export's line of the channel (after its header).
                const int c = channel_field(f).csv_column;
                EXPECT_EQ(lines.value(slot).section(u',', c - 1, c - 1), value_text(f, ch[f])) << f;
            }
        }
        EXPECT_EQ(grid().text_matrix(slot, delay), QStringLiteral("2"));
    }
}

// ---------------------------------------------------------------- the grid's fills

// Text typed into a block of cells goes into the cells of the column typed
// into: there it means what it was typed as, in another column something
// else ("1" of "1.3965" a delay, "On" a flag). Every cell of another column
// keeps what it held, also an entry of its list typed in full. Whatever is
// typed, the save names nothing and the grid, the export and the file agree.
TEST_P(CodedCells, TextTypedIntoABlockGoesOnlyIntoTheColumnTypedInto) {
    put_channels(0, 1, 4);
    show_bank(grid());
    const int last = state().grid_cols;
    const auto row_texts = [&](int row) {
        QStringList out;
        for (int c = 1; c <= last; ++c) out << grid().text_matrix(row, c);
        return out;
    };
    const QStringList before = row_texts(1);
    for (const char* text : kNoCodeTexts) {
        SCOPED_TRACE(text);
        // From the tag column over every coded column: the tags take it.
        select(1, col_of(fld::kTag), 4, last);
        type(QLatin1String(text));
        enter();
        for (int r = 1; r <= 4; ++r) {
            QStringList expected = before;
            expected[col_of(fld::kTag) - 1] = QLatin1String(text);
            EXPECT_EQ(row_texts(r), expected) << r;
        }
    }
    // From the frequency column over the whole line: the frequency is
    // entered (and clamped) as typed, the coded cells keep their codes (no
    // band plan and no default channel data, which would go into them).
    cfg().bandplan = 0;
    for (auto& on : state().default_field_enabled) on = 0;
    select(1, 1, 4, last);
    type(QStringLiteral("1.3965"));
    enter();
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(grid().text_matrix(r, 1), QStringLiteral("0025.0000"));
        for (int f : coded_channel_fields()) {
            if (const int c = column_of_field(grid_family(), f)) {
                EXPECT_EQ(grid().text_matrix(r, c), before[c - 1]) << r << " " << f;
            }
        }
    }

    // The edit box's Enter writes its tag into the selected cells the same
    // way: the selection widened from the tag over every coded column.
    click(1, col_of(fld::kTag));
    for (int c = col_of(fld::kTag); c < last; ++c) key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    w->Text1->setFocus();
    w->Text1->selectAll();
    type(QStringLiteral("2.0"), w->Text1);
    enter(w->Text1);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(cell(r, fld::kTag), QStringLiteral("2.0"));
        for (int f : coded_channel_fields()) {
            if (const int c = column_of_field(grid_family(), f)) {
                EXPECT_EQ(grid().text_matrix(r, c), before[c - 1]) << r << " " << f;
            }
        }
    }

    // A text that is an entry of another column's list is a tag all the
    // same: "On" typed as a tag sets no flag, and no delay of the BC250D
    // family, which takes "On" for its "2".
    put_channels(0, 1, 4);
    for (int slot = 1; slot <= 4; ++slot)
        state().memdata[0][slot][fld::kDelay] = QStringLiteral("0");
    show_bank(grid());
    select(1, col_of(fld::kTag), 4, last);
    type(QStringLiteral("On"));
    enter();
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(cell(r, fld::kTag), QStringLiteral("On"));
        EXPECT_EQ(cell(r, fld::kTrunk), QStringLiteral("Off"));
        EXPECT_EQ(cell(r, fld::kLockout), QStringLiteral("Off"));
        EXPECT_EQ(cell(r, fld::kDelay), QStringLiteral("None"));
        EXPECT_EQ(cell(r, fld::kMode), QStringLiteral("NFM"));
    }
    expect_codes_agree(0);
}

// A list's pick and a value key write into the selected cells of their own
// column and into no cell of another column whose list has no such entry.
TEST_P(CodedCells, AListsPickAndAValueKeyGoOnlyWhereTheyAreCodes) {
    put_channels(0, 1, 3);
    show_bank(grid());
    const int step = col_of(fld::kStep);
    const int trunk = col_of(fld::kTrunk);
    // The step list shown for the step column; the selection then widened
    // over every coded column with the keyboard, the list staying.
    click(1, step);
    ASSERT_FALSE(w->combostep->isHidden());
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    for (int c = step; c > trunk; --c) key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(sel(), QStringLiteral("1,%1-3,%2").arg(step).arg(trunk));
    const int i = w->combostep->findText(QStringLiteral("25.0"));
    ASSERT_GE(i, 0);
    w->combostep->setCurrentIndex(i);
    emit w->combostep->activated(i);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cell(r, fld::kStep), QStringLiteral("25.0"));
        EXPECT_EQ(cell(r, fld::kDelay), QStringLiteral("2"));
        EXPECT_EQ(cell(r, fld::kPlDpl), value_text(fld::kPlDpl, QStringLiteral("5")));
        EXPECT_EQ(cell(r, fld::kMode), QStringLiteral("NFM"));
        EXPECT_EQ(cell(r, fld::kTrunk), QStringLiteral("Off"));
    }
    // "A" in the mode column with the selection over the flags: AM only in
    // the mode cells.
    click(1, col_of(fld::kMode));
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(cell(1, fld::kMode), QStringLiteral("AM"));
    EXPECT_EQ(cell(2, fld::kMode), QStringLiteral("AM"));
    const int left_of_mode = col_of(fld::kMode) - 1;
    const auto left_field = column_field_of(grid_family(), left_of_mode);
    ASSERT_TRUE(left_field);
    EXPECT_EQ(grid().text_matrix(1, left_of_mode),
              value_text(*left_field, state().memdata[0][1][*left_field]));
    ui_.expect_message(QStringLiteral("The table check changed these values:"));  // AM: no tone
    expect_codes_agree(0);
}

// ---------------------------------------------------------------- every road that writes a block

// Each road that writes a block of cells, with each text that is no code:
// a paste of it is refused; cut and Delete leave blank cells, which the
// check fills in; the lines copied in this program, the bank copy, Easy Fill
// and the imports carry or meet channels that hold it (as a memory file made
// by hand leaves them), and the check that runs after them resets it in
// every coded field and names it. Then the grid, the export and the file
// agree.
TEST_P(CodedCells, EveryRoadThatWritesABlockLeavesCodesAndNamesWhatTheCheckResets) {
    State& s = state();
    const QString other = temp_path(QStringLiteral("other.mem"));
    const struct {
        const char* name;
        std::function<void(const QString& text)> run;
    } roads[] = {
        {"paste of text",
         [&](const QString& text) {
             put_channels(0, 1, 3);
             show_bank(grid());
             for (int f : coded_channel_fields()) {
                 const int c = column_of_field(grid_family(), f);
                 if (!c) continue;
                 const QString was = grid().text_matrix(2, c);
                 select(2, c);
                 QGuiApplication::clipboard()->setText(text);
                 ui_.expect_message(QStringLiteral("Nothing was pasted"));
                 run_command(*w, QStringLiteral("tab_paste"));
                 EXPECT_TRUE(ui_.script_done());
                 EXPECT_EQ(grid().text_matrix(2, c), was);
             }
         }},
        {"paste of lines copied in this program",
         [&](const QString& text) {
             put_no_codes(0, 10, 12, text);
             show_bank(grid());
             select(10, 1, 12, s.grid_cols);
             run_command(*w, QStringLiteral("tab_copy"));
             select(20, 1);
             const std::size_t from = ui_.prompts.size();
             ui_.expect_message(QStringLiteral("The table check changed these values:"));
             run_command(*w, QStringLiteral("tab_paste"));
             EXPECT_TRUE(ui_.script_done());
             expect_named(from, 20, text);
             // The lines copied from are named by the save.
             const std::size_t saved = ui_.prompts.size();
             ui_.expect_message(QStringLiteral("The table check changed these values:"));
             run_command(*w, QStringLiteral("savenu"));
             expect_named(saved, 10, text);
         }},
        {"cut",
         [&](const QString&) {
             put_channels(0, 1, 3);
             show_bank(grid());
             select(1, col_of(fld::kTrunk), 3, s.grid_cols);
             run_command(*w, QStringLiteral("tab_cut"));
             EXPECT_EQ(cell(2, fld::kDelay), QString());
         }},
        {"Delete",
         [&](const QString&) {
             put_channels(0, 1, 3);
             show_bank(grid());
             select(1, col_of(fld::kTrunk), 3, s.grid_cols);
             ui_.expect_message(QStringLiteral("Are you sure?"), Answer::Yes);
             key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
             EXPECT_TRUE(ui_.script_done());
             EXPECT_EQ(cell(2, fld::kMode), QString());
         }},
        {"bank copy",
         [&](const QString& text) {
             put_no_codes(1, 1, 3, text);
             ui_.expect_modal(QStringLiteral("editmenu"), [](QDialog& d) {
                 auto& m = static_cast<EditMenu&>(d);
                 m.Combo1[0]->set_list_index(1);
                 m.Combo1[1]->set_list_index(0);
                 m.Command3->click();
                 return d.result();
             });
             run_command(*w, QStringLiteral("swapbanks"));
             EXPECT_TRUE(ui_.script_done());
             EXPECT_EQ(s.memdata[0][2][fld::kDelay], text);  // the copy carries it
             // The save's check names the channels of both banks.
             const std::size_t saved = ui_.prompts.size();
             ui_.expect_message(QStringLiteral("The table check changed these values:"));
             run_command(*w, QStringLiteral("savenu"));
             expect_named(saved, 2, text);
             expect_named(saved, 102, text);
         }},
        {"Easy Fill",
         [&](const QString& text) {
             put_no_codes(0, 1, 3, text);
             show_bank(grid());
             ui_.expect_modal(QStringLiteral("easy2"), [](QDialog& dialog) {
                 auto& d = static_cast<Easy2&>(dialog);
                 d.Text1->setText(QStringLiteral("1"));
                 d.Text2->setText(QStringLiteral("3"));
                 d.Text6->setText(QStringLiteral("146.52"));
                 d.ef[1]->click();
                 d.Command4->click();
                 return 1;
             });
             const std::size_t from = ui_.prompts.size();
             ui_.expect_message(QStringLiteral("The table check changed these values:"));
             run_command(*w, QStringLiteral("tabeasy"));
             EXPECT_TRUE(ui_.script_done());
             expect_named(from, 2, text);
         }},
        {"frequencies from a memory file",
         [&](const QString& text) {
             put_no_codes(3, 1, 3, text);
             ASSERT_TRUE(write_memfile(other));
             empty_bank(3);
             show_bank(grid());
             const std::size_t from = ui_.prompts.size();
             ui_.expect_file(other)
                 .expect_modal(QStringLiteral("i2cpart"),
                               [](QDialog& d) {
                                   auto& win = static_cast<MemImportWindow&>(d);
                                   win.source_option(3)->click();
                                   win.target_option(0)->click();
                                   win.ok_button()->click();
                                   return d.result();
                               })
                 .expect_message(QStringLiteral("The table check changed these values:"));
             run_command(*w, QStringLiteral("imp_ic2"));
             EXPECT_TRUE(ui_.script_done());
             expect_named(from, 2, text);
         }},
        {"advanced import",
         [&](const QString& text) {
             put_no_codes(0, 1, 3, text);
             show_bank(grid());
             CsvFile import;
             QGuiApplication::clipboard()->setText(QStringLiteral("146.52 146.54 146.56"));
             import.import_from_clipboard();
             import.move_all_right();
             import.bank_list()->set_list_index(0);
             import.start_box()->setText(QStringLiteral("1"));
             const std::size_t from = ui_.prompts.size();
             ui_.expect_message(QStringLiteral("The table check changed these values:"));
             import.export_to_table();
             EXPECT_TRUE(ui_.script_done());
             expect_named(from, 2, text);
         }},
        {"ICF import",
         [&](const QString& text) {
             put_no_codes(0, 1, 3, text);
             IcfTable table;
             for (int c = 0; c < 3; ++c)
                 table[0][c] = {QStringLiteral("146.5%1").arg(c), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("ICF"), QString()};
             const std::size_t from = ui_.prompts.size();
             ui_.expect_message(QStringLiteral("The table check changed these values:"));
             tell_checked_values(apply_icf_bank(table, 0, 0));
             EXPECT_TRUE(ui_.script_done());
             show_bank(grid());
             // The ICF import writes the mode and step itself; the other
             // coded fields are named.
             const QString told = told_since(ui_, from);
             EXPECT_TRUE(told.contains(
                 QStringLiteral("Channel 2, Delay Time: \"%1\" became \"2\"").arg(text)))
                 << told.toStdString();
             EXPECT_TRUE(told.contains(
                 QStringLiteral("Channel 2, PL/DPL: \"%1\" became \"None\"").arg(text)))
                 << told.toStdString();
         }},
    };
    for (const auto& road : roads) {
        for (const char* text : kNoCodeTexts) {
            SCOPED_TRACE(testing::Message() << road.name << ", \"" << text << '"');
            for (int b : {0, 1, 3}) empty_bank(b);
            show_bank(grid());
            road.run(QLatin1String(text));
            expect_codes_agree(0);
            expect_codes_agree(1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CodedCells, ::testing::ValuesIn(kCodedModels),
                         [](const ::testing::TestParamInfo<CodedModel>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace kyv
