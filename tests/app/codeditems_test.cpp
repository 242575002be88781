// Every coded item of every table takes codes of its list only, on every
// road in, and every value the table check names says why: a hand-made file
// whose items are no codes opens with each named and formed, the save after
// it names nothing, and what a send writes is the table's code. The roads
// that write tags in bulk (Fill Series, both Replace windows, Easy Fill)
// refuse a tag longer than the scanner keeps, naming it, and never cut a
// series into repeated tags. A paste into any column of the main grid is
// refused whole and named, or leaves the grid showing what the table holds.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <set>

#include "app/commands.h"
#include "app/openfile_fixture.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "link/channelwrite.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "memory/tablecheck.h"
#include "memory/tableforms.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "memory/trunksettingfields.h"
#include "support/channels.h"
#include "support/scripted_ui.h"
#include "tools/easy2.h"
#include "tools/vervang.h"
#include "trunk/trtags.h"
#include "trunk/vervangtrunk.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

using GateChannel = test::Channel;

// A well-formed channel: used at 146.52 MHz, or empty.
GateChannel gate_channel(bool used, int slot) {
    return test::channel_of({{fld::kChanNo, ""},
                             {fld::kFreq, used ? "0146.5200" : "0000.0000"},
                             {fld::kTag, QStringLiteral("CH%1").arg(slot)},
                             {fld::kDelay, "2"}});
}

class CodedItems : public test::OpenFileTest {
  protected:
    // Saves to `path` without a word, then opens that file without a word.
    void save_and_open_without_a_word() {
        const std::size_t before = ui_.prompts.size();
        set_fnaam(path);
        run_command(*w, QStringLiteral("savenu"));
        EXPECT_EQ(ui_.prompts.size(), before) << ui_.messages().join(u'|').toStdString();
        EXPECT_EQ(state().datachanged, 0);
        ui_.expect_file(path);
        run_command(*w, QStringLiteral("tabopen"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.size(), before + 1);
        EXPECT_FALSE(table_changed());
    }
};

// A hand-made file holding, in every coded item of every table, a text that
// is no code of its list ("1.3965", "abc"): the channels' codes in a used and
// in an empty channel (where the texts the grid shows, "NFM", come in as
// their codes without a word), the trunk IDs' flags, every trunk setting,
// the fleet-map cells of a Type 1 and a VHF bank, the search ranges' limits,
// mode and step, the FIPS codes. Open names each with its place, the file's
// value, the table's and why; the grid shows what the table holds; nothing
// is left for a second form or check; the save names nothing and opens
// without a word; and the channels' write steps send the table's codes.
TEST_P(CodedItems, OpenNamesEveryItemOfEveryTableThatIsNoCodeAndTheSaveNothing) {
    State& s = state();
    const QString odd = QStringLiteral("1.3965");
    QStringList expected;
    struct Placed {
        int slot, field;
        QString after;
    };
    std::vector<Placed> channels;
    int slot = 1;
    for (const ChannelField& f : kChannelFields) {
        if (f.codes.empty() && f.kind != FieldKind::PlDpl) continue;
        for (const bool used : {true, false}) {
            s.memdata[0][slot] = gate_channel(used, slot);
            s.memdata[0][slot][f.field] = odd;
            const QString after = used ? QLatin1String(f.default_code) : QString();
            expected << checked_value_line(
                {0, slot, f.field, odd, after, QLatin1String(why::kNoCode)});
            channels.push_back({slot, f.field, after});
            ++slot;
        }
    }
    // The texts the grid leaves in an empty channel's cells.
    const int shown_texts = slot++;
    s.memdata[0][shown_texts] = gate_channel(false, shown_texts);
    s.memdata[0][shown_texts][fld::kMode] = QStringLiteral("NFM");
    s.memdata[0][shown_texts][fld::kDelay] = QStringLiteral("Inf.");
    s.memdata[0][shown_texts][fld::kTrunk] = QStringLiteral("On");

    // The tables beside the channels, walked by their rows.
    s.trunk_type[0] = QStringLiteral("2");
    s.trunk_type[1] = QStringLiteral("5");
    const auto put = [&](QString& cell, const ItemForm& form, const QString& value,
                         const QString& place, const QString& type = {}) {
        cell = value;
        const auto formed = formed_item(form, value, type);
        ASSERT_TRUE(formed && !formed->reason.isEmpty()) << place.toStdString();
        expected << checked_value_line(
            {kOtherTables, 0, 0, value, formed->after, formed->reason, place});
    };
    int id_slot = 1;
    for (const TrunkIdField& f : kTrunkIdFields) {
        if (f.form.kind != ItemKind::Code) continue;
        s.trunk_id_table[0][id_slot][tid::kId] = QStringLiteral("100");
        put(s.trunk_id_table[0][id_slot][f.field], f.form, QStringLiteral("abc"),
            QStringLiteral("Bank 1, ID %1, %2")
                .arg(id_slot_label(id_slot), QLatin1String(f.caption)));
        ++id_slot;
    }
    for (const TrunkSettingItem& i : kTrunkSettingItems) {
        if (i.form.kind != ItemKind::Code || i.item >= kFileTrunkSettings) continue;
        put(s.trunk_bank_settings[2][i.item], i.form, odd,
            QStringLiteral("Bank 3, trunk setting %1 (%2)")
                .arg(i.item + 1)
                .arg(QLatin1String(i.name)));
    }
    for (int b : {0, 1}) {
        for (const FleetMapCells& cells : kFleetMapCells) {
            if (!QLatin1String(cells.types).contains(s.trunk_type[b][0])) continue;
            for (int c = cells.first_config; c <= cells.last_config; ++c)
                for (int i = cells.first_item; i <= cells.last_item; ++i)
                    put(s.fleetmap_table[b][c][i], cells.form, QStringLiteral("1.3965x"),
                        QStringLiteral("Bank %1, fleet map %2, %3")
                            .arg(b + 1)
                            .arg(c + 1)
                            .arg(cells.last_item > cells.first_item
                                     ? QStringLiteral("%1 %2")
                                           .arg(QLatin1String(cells.name))
                                           .arg(i - cells.first_item + 1)
                                     : QString::fromLatin1(cells.name)),
                        s.trunk_type[b]);
        }
    }
    for (int r = 0; r <= 9; ++r) {
        for (const SearchRangeField& f : kSearchRangeFields) {
            if (f.form.kind == ItemKind::Tag) continue;
            put(s.sd_table[r][f.field], f.form,
                f.form.kind == ItemKind::Limit ? QStringLiteral("abc") : odd,
                search_range_place(r) + QStringLiteral(", ") + QLatin1String(f.csv_heading));
        }
    }
    for (std::size_t i = 0; i < kFipsItems.size(); ++i)
        if (kFipsItems[i].kind == ItemKind::Fips)
            put(s.fips_table[i], kFipsItems[i], odd, QStringLiteral("FIPS code %1").arg(i + 1));
    // Written as it stands, as no save of this program writes it.
    const QString source = temp_path(QStringLiteral("handmade.mem"));
    ASSERT_TRUE(write_memfile(source));
    // The table the file comes into holds values of its lists.
    form_table_items(file_item_tables());

    const QString all = open_naming_changes(source);
    for (const QString& line : expected) EXPECT_EQ(all.count(line), 1) << line.toStdString();
    EXPECT_EQ(all.count(QStringLiteral(" became ")), expected.size()) << all.toStdString();

    // The grid and the table hold what the message says.
    for (const Placed& p : channels) {
        SCOPED_TRACE(p.slot);
        const QString& stored = s.memdata[0][p.slot][p.field];
        EXPECT_EQ(stored, p.after);
        const bool used = val(s.memdata[0][p.slot][fld::kFreq]) != 0;
        const int col = column_of_field(s.model.family(), p.field);
        if (col > 0) {
            EXPECT_EQ(grid().text_matrix(p.slot, col),
                      used ? value_text(p.field, stored) : QString());
        }
    }
    EXPECT_EQ(s.memdata[0][shown_texts][fld::kMode], QStringLiteral("3"));
    EXPECT_EQ(s.memdata[0][shown_texts][fld::kDelay], QStringLiteral("4"));
    EXPECT_EQ(s.memdata[0][shown_texts][fld::kTrunk], QStringLiteral("1"));
    EXPECT_TRUE(check_table().empty());
    EXPECT_TRUE(form_table_items(file_item_tables()).empty());
    EXPECT_TRUE(table_changed());

    save_and_open_without_a_word();

    // What a send writes for a used channel is the table's code.
    for (const Placed& p : channels) {
        const GateChannel& ch = s.memdata[0][p.slot];
        if (val(ch[fld::kFreq]) == 0) continue;
        const ChannelField& f = channel_field(p.field);
        if (f.write_step < 0 || f.families == 0 || (f.families & family_bit(s.model.family())) == 0)
            continue;
        SCOPED_TRACE(p.slot);
        const auto command = write_step_command(f.write_step, p.slot, ch, s.model);
        ASSERT_TRUE(command.has_value());
        EXPECT_FALSE(command->contains(odd)) << command->toStdString();
        if (f.kind == FieldKind::Flag) {
            EXPECT_TRUE(command->startsWith(QLatin1String(f.off_command)))
                << command->toStdString();
        } else if (const CodeText* code = code_entry(p.field, ch[p.field])) {
            EXPECT_TRUE(command->startsWith(QLatin1String(code->command)))
                << command->toStdString();
        }
    }
}

// A channel the check changes carries why in its message: a frequency out
// of the scanners' coverage, a tone and a trunk flag on AM, a trunk flag
// outside its bank's trunk band, a code that is none of its list. So does
// the check a print runs after an import into used channels left them on
// AM and WFM and their trunk flag was set.
TEST_P(CodedItems, EveryValueTheCheckNamesSaysWhy) {
    State& s = state();
    s.trunk_type[8] = QStringLiteral("4");
    struct Case {
        int slot;
        const char* freq;
        int field;
        const char* value;
        const char* mode;
        const char* why;
    } cases[] = {
        {1, "2000", fld::kFreq, "2000", "0", "outside the scanners' coverage"},
        {2, "460.0125", fld::kPlDpl, "5", "2", "no tone on AM and WFM"},
        {3, "460.0125", fld::kTrunk, "1", "1", "no trunk on AM and WFM"},
        {4, "300", fld::kTrunk, "1", "0",
         "outside the bank's trunk band: Motorola Type 2 - UHF, 406 to 512 MHz"},
        {5, "100", fld::kTrunk, "1", "0", "no trunk system below 136 or above 960 MHz"},
        {6, "460.0125", fld::kStep, "12", "0", "no code of its list"},
        {7, "146.5.2", fld::kFreq, "146.5.2", "0", "not a plain number"},
    };
    for (const Case& c : cases) {
        auto& ch = s.memdata[8][c.slot];
        ch = gate_channel(true, c.slot);
        ch[fld::kFreq] = QLatin1String(c.freq);
        ch[fld::kMode] = QLatin1String(c.mode);
        ch[c.field] = QLatin1String(c.value);
    }
    const std::vector<CheckedValue> report = check_table();
    ASSERT_EQ(report.size(), std::size(cases));
    for (std::size_t i = 0; i < report.size(); ++i) {
        SCOPED_TRACE(cases[i].slot);
        EXPECT_EQ(report[i].reason, QLatin1String(cases[i].why));
        EXPECT_TRUE(checked_value_line(report[i]).endsWith(QStringLiteral(" (") +
                                                           QLatin1String(cases[i].why) + u')'));
    }

    // Through the window: an AM channel given the trunk flag in the grid,
    // then printed. The check the print runs names the flag and why.
    s.current_bank = 8;
    show_bank(grid());
    select(3, col_of(fld::kTrunk));
    set_cell(3, fld::kTrunk, QStringLiteral("On"));
    s.memdata[8][3][fld::kTrunk] = QStringLiteral("0");
    ui_.expect_message(
        QStringLiteral("Channel 803, Trunk: \"On\" became \"Off\" (no trunk on AM "
                       "and WFM)"));
    run_command(*w, QStringLiteral("checktab"));
    EXPECT_TRUE(ui_.script_done());
}

// ---------------------------------------------------------------- tags in bulk

// The roads that write tags in bulk, each given tags whose results are
// `length` characters long on channels 1..3 of bank 1 (ID rows 1-1..1-3).
enum class BulkRoad { FillSeries, Replace, ReplaceAllBanks, ReplaceIds, EasyFill };
const struct {
    BulkRoad road;
    const char* name;
} kBulkRoads[] = {
    {BulkRoad::FillSeries, "Fill Series"},
    {BulkRoad::Replace, "Replace, current bank"},
    {BulkRoad::ReplaceAllBanks, "Replace, all banks"},
    {BulkRoad::ReplaceIds, "Replace in the ID window"},
    {BulkRoad::EasyFill, "Easy Fill's series"},
};

// Fill Series, both Replace windows and Easy Fill's series with results of
// 16, 17 and 20 characters: 16 go in, three tags that differ; 17 and 20 are
// refused before anything changes, each named with its length, and no two
// channels (or IDs) are left sharing a tag.
TEST_P(CodedItems, BulkTagsLongerThanTheScannerKeepsAreRefusedAndNamed) {
    State& s = state();
    for (const auto& r : kBulkRoads) {
        for (const int length : {16, 17, 20}) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(length));
            // Fill Series and Easy Fill count on from a tag ending in 8: its
            // second and third results end in 9 and 10. Replace puts a
            // longer text in place of the first letter of tags that end in
            // 1, 2 and 3.
            const bool series = r.road == BulkRoad::FillSeries || r.road == BulkRoad::EasyFill;
            const QString start = QString(length - 2, u'A') + u'8';
            QStringList tags;
            for (int k = 1; k <= 3; ++k)
                tags << (series ? (k == 1 ? start : QStringLiteral("ROW%1").arg(k))
                                : QStringLiteral("X") + QString(13, u'A') + QString::number(k));
            s.current_bank = 0;
            for (int k = 1; k <= 3; ++k) {
                s.memdata[0][k] = gate_channel(true, k);
                s.memdata[0][k][fld::kTag] = tags[k - 1];
                s.trunk_id_table[0][k][tid::kTag] = tags[k - 1];
            }
            show_bank(grid());
            const QString with = QString(length - 14, u'B');
            const bool refused = length > 16;
            std::vector<QString> results;
            switch (r.road) {
                case BulkRoad::FillSeries:
                    select(1, col_of(fld::kTag), 3, col_of(fld::kTag));
                    if (refused) ui_.expect_message(QStringLiteral("Nothing was filled"));
                    run_command(*w, QStringLiteral("menu_fs"));
                    for (int k = 1; k <= 3; ++k) results.push_back(cell(k, fld::kTag));
                    commit_bank(grid());
                    break;
                case BulkRoad::Replace:
                case BulkRoad::ReplaceAllBanks:
                    ui_.expect_modal(QStringLiteral("vervang"), [&](QDialog& d) {
                        auto& v = static_cast<Vervang&>(d);
                        v.Text1->setText(QStringLiteral("X"));
                        v.Text2->setText(with);
                        if (r.road == BulkRoad::ReplaceAllBanks) {
                            v.Option3D1[1]->click();
                            // Each new tag is shown first.
                            if (!refused)
                                for (int k = 0; k < 3; ++k) ui_.expect_message(with);
                        }
                        if (refused) ui_.expect_message(QStringLiteral("Nothing was replaced"));
                        v.apply_clicked();
                        return 0;
                    });
                    run_command(*w, QStringLiteral("menu_repl"));
                    for (int k = 1; k <= 3; ++k) results.push_back(cell(k, fld::kTag));
                    break;
                case BulkRoad::ReplaceIds: {
                    TrTags ids;
                    ui_.expect_modal(QStringLiteral("vervangtrunk"), [&](QDialog& d) {
                        auto& v = static_cast<VervangTrunk&>(d);
                        v.Text1->setText(QStringLiteral("X"));
                        v.Text2->setText(with);
                        if (refused) ui_.expect_message(QStringLiteral("Nothing was replaced"));
                        v.apply_clicked();
                        return 0;
                    });
                    ids.replace_clicked();
                    for (int k = 1; k <= 3; ++k) results.push_back(ids.grid1->text_matrix(k, 2));
                    ids.ok_clicked();
                    for (int k = 1; k <= 3; ++k)
                        EXPECT_EQ(s.trunk_id_table[0][k][tid::kTag], results[k - 1]);
                    break;
                }
                case BulkRoad::EasyFill:
                    ui_.expect_modal(QStringLiteral("easy2"), [&](QDialog& d) {
                        auto& e = static_cast<Easy2&>(d);
                        e.Text1->setText(QStringLiteral("1"));
                        e.Text2->setText(QStringLiteral("3"));
                        e.ef[fld::kTag]->setChecked(true);
                        e.check3d1->setChecked(true);
                        e.Text3->setText(start);
                        if (refused) ui_.expect_message(QStringLiteral("Nothing was filled"));
                        e.Command5->setEnabled(true);
                        e.apply();
                        // A refused fill leaves Apply for the mended tag.
                        EXPECT_EQ(e.Command5->isEnabled(), refused);
                        return 0;
                    });
                    run_command(*w, QStringLiteral("tabeasy"));
                    for (int k = 1; k <= 3; ++k) results.push_back(cell(k, fld::kTag));
                    break;
            }
            EXPECT_TRUE(ui_.script_done());
            if (refused) {
                // Named: every result too long, with its length; nothing
                // changed.
                const QString told = ui_.prompts.back().text + ui_.prompts.back().details;
                EXPECT_TRUE(told.contains(QStringLiteral("(%1 characters)").arg(length)))
                    << told.toStdString();
                EXPECT_TRUE(told.contains(QStringLiteral("16 characters the scanner keeps")));
                EXPECT_EQ(results, std::vector<QString>(tags.begin(), tags.end()));
                continue;
            }
            // Taken: three tags that differ, none longer than the scanner
            // keeps, the last as long as it may be.
            EXPECT_EQ(std::set<QString>(results.begin(), results.end()).size(), 3u);
            for (const QString& t : results) EXPECT_LE(t.size(), 16) << t.toStdString();
            EXPECT_EQ(results.back().size(), 16);
        }
    }
}

// ---------------------------------------------------------------- paste

// Texts pasted into every column of the main grid: characters a tag cannot
// hold, a quote, an over-long text, a text of two lines, a plain number
// and an entry of each coded column's list. A paste is refused whole
// ("Nothing was pasted", named, the grid and the table as they were) or the
// grid shows, in every cell pasted into, what the table holds.
TEST_P(CodedItems, APasteIntoAnyColumnIsRefusedOrShowsWhatTheTableHolds) {
    State& s = state();
    const Family family = s.model.family();
    for (int c = 1; c <= s.grid_cols; ++c) {
        const auto field = column_field_of(family, c);
        ASSERT_TRUE(field.has_value());
        QStringList texts = {QStringLiteral("T\u00e9st"), QStringLiteral("Q\"uote"),
                             QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("A\r\nB"),
                             QStringLiteral("146.52")};
        texts << field_code_texts(*field);
        for (const bool used : {true, false}) {
            for (const QString& text : texts) {
                SCOPED_TRACE(QStringLiteral("column %1 (%2), %3, \"%4\"")
                                 .arg(c)
                                 .arg(QLatin1String(channel_field(*field).caption))
                                 .arg(used ? QLatin1String("used") : QLatin1String("empty"))
                                 .arg(text)
                                 .toStdString());
                for (int k = 1; k <= 3; ++k) s.memdata[0][k] = gate_channel(used, k);
                s.current_bank = 0;
                show_bank(grid());
                const auto before = s.memdata[0];
                QGuiApplication::clipboard()->setText(text);
                select(1, c);
                const qsizetype messages = ui_.messages().size();
                ui_.answer_all_messages(Answer::Ok);
                run_command(*w, QStringLiteral("tab_paste"));
                const QStringList told = ui_.messages().mid(messages);
                commit_bank(grid());
                if (told.join(u'|').contains(QStringLiteral("Nothing was pasted"))) {
                    EXPECT_EQ(s.memdata[0], before);
                    continue;
                }
                // The rows the text's lines went into.
                const int lines = static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
                for (int r = 1; r <= lines; ++r) {
                    const GateChannel& ch = s.memdata[0][r];
                    const bool channel_used = val(ch[fld::kFreq]) != 0;
                    const QString shown = grid().text_matrix(r, c);
                    if (channel_used) {
                        EXPECT_EQ(shown, value_text(*field, ch[*field])) << r;
                    } else if (*field != fld::kFreq && *field != fld::kTag && !shown.isEmpty()) {
                        // An empty channel keeps the code of what its cell shows.
                        EXPECT_EQ(code_text(*field, ch[*field]), shown) << r;
                    }
                    if (*field == fld::kTag) {
                        EXPECT_EQ(ch[fld::kTag], shown) << r;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CodedItems, ::testing::ValuesIn(test::kFamilyModels),
                         test::family_model_name);

}  // namespace
}  // namespace kyv
