// A tag holds the characters 32..126 but the double quote, whatever road it
// takes in: typing, the edit bar, paste and Replace refuse the others; Open,
// the memory-file import and the .icf import put a blank in their place and
// name the value. The grid, the file, the CSV export and what a send writes
// then hold one text. Open names every value it changes, with the value the
// file held, and the save after it names nothing; a tag typed into a cell
// is cut to what the scanner keeps however the cell is left, and named.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QRegularExpression>

#include "app/commands.h"
#include "app/openfile_fixture.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "exchange/csvexport.h"
#include "exchange/icfwindow.h"
#include "exchange/memimportwindow.h"
#include "link/channelwrite.h"
#include "link/protocol.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/textfile.h"
#include "support/channels.h"
#include "support/scripted_ui.h"
#include "tools/banktags.h"
#include "tools/vervang.h"
#include "trunklink/trunkwire.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

test::Channel tag_channel(const char* freq, const QString& tag) {
    return test::channel_of(
        {{fld::kChanNo, ""}, {fld::kFreq, freq}, {fld::kTag, tag}, {fld::kDelay, "2"}});
}

QByteArray tag_file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Line `index` (0-based) of a memory file.
QString file_line(const QString& path, int index) {
    return decode_8bit(tag_file_bytes(path)).split(QStringLiteral("\r\n")).value(index);
}

// Indexes of a memory file's lines (0-based): channel n at n, then these.
constexpr int kBankTagLine = 1002;
constexpr int kIdLine = 1024;        // bank 0, slot 0
constexpr int kListTagLine = 2024;   // bank 0
constexpr int kTrunkSetLine = 2034;  // bank 0
constexpr int kSearchLine = 2084;    // row 0

class TagForm : public test::OpenFileTest {
  protected:
    // The tag command a send writes for channel `slot` of bank 0, and that
    // the protocol sends it as it stands (it blanks nothing on its own).
    QString sent_tag(int slot) {
        const State& s = state();
        const QString command =
            write_step_command(7, slot, s.memdata[0][slot], s.model).value_or(QString());
        EXPECT_EQ(scanner_text(command), command);
        return command;
    }

    // Saves to `path`: nothing is named (the script expects nothing), the
    // grid shows what it showed.
    void save_names_nothing() {
        hooks().show_bank();
        QStringList shown;
        for (int r = 1; r <= 20; ++r) shown << cell(r, fld::kTag);
        set_fnaam(path);
        run_command(*w, QStringLiteral("savenu"));
        EXPECT_TRUE(ui_.script_done());
        QStringList after;
        for (int r = 1; r <= 20; ++r) after << cell(r, fld::kTag);
        EXPECT_EQ(after, shown);
        EXPECT_EQ(state().datachanged, 0);
    }

    // The file saved at `path` opens without a word and is the table.
    void saved_file_opens_without_a_word() {
        ui_.expect_file(path);
        run_command(*w, QStringLiteral("tabopen"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_FALSE(table_changed());
    }

    // The help line of the main window (status panel 1).
    QString help_line() const { return w->StatusBar1->panel_text(1); }
};

// A file as another program may leave it, holding every kind of value the
// table does not keep as it stands: characters a tag cannot hold in each
// kind of tag, over-long tags of every kind, frequencies that are no number,
// double quotes outside quotes, a double quote in a trunk setting of any
// text (the item no list uses; a coded one is reset and named). Open
// names each, with the value the file held and the value the table now
// holds, in one message; the grid shows that value, the table counts as
// changed, the save names nothing and writes what the grid shows, the CSV
// export and the send agree, and the file saved opens without a word.
TEST_P(TagForm, OpenNamesEveryValueItChangesAndTheSaveNothing) {
    State& s = state();
    for (int slot = 1; slot <= 20; ++slot)
        s.memdata[0][slot] = tag_channel("146.52", QStringLiteral("TAG%1").arg(slot));
    s.memdata[0][14] = tag_channel("0000.0000", QStringLiteral("EMPTY14"));
    s.memdata[0][18] = tag_channel("0000.0000", QStringLiteral("EMPTY18"));
    s.memcomment[0][15] = QStringLiteral("COMMENT15");
    s.trunk_id_table[0][5][tid::kTag] = QStringLiteral("IDTAG5");
    s.trunk_id_table[0][6][tid::kTag] = QStringLiteral("IDTAG6");
    s.list_tags[0][1] = QStringLiteral("LIST1");
    s.list_tags[0][2] = QStringLiteral("LIST2");
    s.bank_tags[0] = QStringLiteral("BANK0");
    s.bank_tags[1] = QStringLiteral("BANK1");
    s.trunk_bank_settings[0][3] = QStringLiteral("SET0");
    s.sd_table[0][rng::kTag] = QStringLiteral("RANGE0");
    s.sd_table[1][rng::kTag] = QStringLiteral("RANGE1");
    cfg().savenames = 1;
    const QString source = temp_path(QStringLiteral("handmade.mem"));
    ASSERT_TRUE(write_memfile(source));
    QByteArray bytes = tag_file_bytes(source);
    const auto patch = [&](const char* from, const QByteArray& to) {
        ASSERT_TRUE(bytes.contains(from)) << from;
        bytes.replace(from, to);
    };
    patch("\"TAG12\"",
          "\"A\x81"
          "B\x80"
          "C\x9f"
          "D\"");
    patch("\"TAG13\"", "\"ABCDEFGHIJKLMNOPQRST\"");
    patch("\"146.52\",\"TAG19\"", "\"146.5.2\",\"TAG19\"");
    patch("\"0000.0000\",\"EMPTY14\"", "\"abc\",\"EMPTY14\"");
    patch("\"COMMENT15\"", "SAY \"HI\"");
    patch("\"TAG16\"", "\"Caf\xe9\xa0\xff\"");
    patch("\"TAG17\"", "\"A,B\x01\"");
    patch("\"0000.0000\",\"EMPTY18\"", "\"0000.0000\",\"EMPTY TAG OF 20 CH\"");
    patch("\"IDTAG5\"", "\"T\x81G\"");
    patch("\"IDTAG6\"", "\"ID TAG OF NINETEEN\"");
    patch("\"LIST1\"", "\"S\x81L\"");
    patch("\"LIST2\"", "\"SCAN LIST NINETEEN\"");
    patch("#$BT0 BANK0",
          "#$BT0 Q\"uote\x81"
          "B");
    patch("#$BT1 BANK1", "#$BT1 BANK TAG OF TWENTY C");
    patch("\"SET0\"", "X\"Y");
    patch("\"RANGE0\"", "R\"Q");
    patch("\"RANGE1\"", "\"RANGE OF SEVENTEEN\"");
    put_bytes(source, bytes);

    const QString all = open_naming_changes(source);
    const QStringList expected = {
        "Channel 12, Tag: \"A<81>B\u20acC\u0178D\" became \"A B C D\"",
        "Channel 13, Tag: \"ABCDEFGHIJKLMNOPQRST\" became \"ABCDEFGHIJKLMNOP\"",
        "Channel 14, Freq. (MHz): \"abc\" became \"0000.0000\"",
        "Channel 15, Comments: \"SAY \"HI\"\" became \"SAY  HI \"",
        "Channel 16, Tag: \"Caf\u00e9\u00a0\u00ff\" became \"Caf   \"",
        "Channel 17, Tag: \"A,B<01>\" became \"A,B \"",
        "Channel 18, Tag: \"EMPTY TAG OF 20 CH\" became \"EMPTY TAG OF 20 \"",
        "Channel 19, Freq. (MHz): \"146.5.2\" became \"0146.5000\"",
        "Bank 1, ID 1-5, Tag: \"T<81>G\" became \"T G\"",
        "Bank 1, ID 1-6, Tag: \"ID TAG OF NINETEEN\" became \"ID TAG OF NINETE\"",
        "Bank 1, scan list 2 tag: \"S<81>L\" became \"S L\"",
        "Bank 1, scan list 3 tag: \"SCAN LIST NINETEEN\" became \"SCAN LIST NINETE\"",
        "Bank 1 tag: \"Q\"uote<81>B\" became \"Q uote B\"",
        "Bank 2 tag: \"BANK TAG OF TWENTY C\" became \"BANK TAG OF TWEN\"",
        "Search range A, Tag: \"R\"Q\" became \"R Q\"",
        "Search range B, Tag: \"RANGE OF SEVENTEEN\" became \"RANGE OF SEVENTE\"",
        "Bank 1, trunk setting 4 (not used): \"X\"Y\" became \"X'Y\"",
    };
    for (const QString& line : expected) EXPECT_TRUE(all.contains(line)) << line.toStdString();
    EXPECT_EQ(all.count(QStringLiteral(" became ")), expected.size()) << all.toStdString();

    // The grid and the tables hold what the message says.
    EXPECT_EQ(cell(12, fld::kTag), QStringLiteral("A B C D"));
    EXPECT_EQ(cell(13, fld::kTag), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(cell(14, fld::kFreq), QString());
    EXPECT_EQ(cell(19, fld::kFreq), QStringLiteral("0146.5000"));
    EXPECT_EQ(s.memcomment[0][15], QStringLiteral("SAY  HI "));
    EXPECT_EQ(s.trunk_id_table[0][6][tid::kTag], QStringLiteral("ID TAG OF NINETE"));
    EXPECT_EQ(s.list_tags[0][2], QStringLiteral("SCAN LIST NINETE"));
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("Q uote B"));
    EXPECT_EQ(w->tabbed1->tab_caption(1), QStringLiteral("2: BANK TAG OF TWEN"));
    EXPECT_EQ(s.sd_table[0][rng::kTag], QStringLiteral("R Q"));
    EXPECT_EQ(s.trunk_bank_settings[0][3], QStringLiteral("X'Y"));
    // The table is not what the file holds.
    EXPECT_TRUE(table_changed());

    save_names_nothing();
    EXPECT_TRUE(file_line(path, 12).contains(QStringLiteral(",\"A B C D\",")));
    EXPECT_TRUE(file_line(path, 14).startsWith(QStringLiteral("14,\"0000.0000\",\"EMPTY14\"")));
    EXPECT_TRUE(file_line(path, 15).endsWith(QStringLiteral(",\"SAY  HI \"")));
    EXPECT_TRUE(file_line(path, 18).contains(QStringLiteral(",\"EMPTY TAG OF 20 \",")));
    EXPECT_EQ(file_line(path, kBankTagLine), QStringLiteral("#$BT0 Q uote B"));
    EXPECT_EQ(file_line(path, kBankTagLine + 1), QStringLiteral("#$BT1 BANK TAG OF TWEN"));
    EXPECT_TRUE(file_line(path, kIdLine + 5).contains(QStringLiteral(",\"T G\",")));
    EXPECT_TRUE(file_line(path, kListTagLine).contains(QStringLiteral(",\"S L\",")));
    EXPECT_TRUE(
        file_line(path, kTrunkSetLine).startsWith(QStringLiteral("TSI0 ,\"\",\"\",\"\",\"X'Y\"")));
    EXPECT_TRUE(file_line(path, kSearchLine).contains(QStringLiteral(",\"R Q\",")));

    // The CSV export and the send hold what the grid shows.
    const QStringList csv = csv_bank_lines(0);
    for (int slot : {12, 13, 16, 17, 19}) {
        SCOPED_TRACE(slot);
        const QString tag = cell(slot, fld::kTag);
        EXPECT_EQ(csv[slot - 1].section(u',', 3, 3), csv_field_text(tag));
        EXPECT_TRUE(sent_tag(slot).endsWith(u' ' + tag));
    }
    EXPECT_EQ(list_tag_command(0, 2, s.list_tags[0][2]),
              QStringLiteral("TA L A C SCAN LIST NINETE"));
    EXPECT_EQ(bank_tag_command(0, s.bank_tags[0]), QStringLiteral("TA B A Q uote B"));

    // The file saved is the table: opened, it names nothing and is as saved.
    saved_file_opens_without_a_word();
}

// A hand-made file holding, beside well-formed channels, each kind of value
// that only the table check changes: a code that is no whole number of its
// list, a code out of its list, a frequency out of range (and one that is
// no number as well), a tone on an AM channel, a trunk flag below 136 MHz
// or outside the band of its bank's trunk system, a flag that is neither 0
// nor 1. Open names each once, with the value the file held and the value
// the table now holds, in its one message; the grid shows that value; the
// values written only another way ("02", "5L") are put right without a
// word; the save after it names nothing and writes what the grid shows, and
// the file saved opens without a word.
TEST_P(TagForm, OpenNamesWhatTheCheckOfASaveWouldChange) {
    State& s = state();
    struct Case {
        int slot;
        const char* freq;
        int field;          // the field given `held` (fld::kFreq: the frequency)
        const char* held;   // as the file holds it
        const char* after;  // as the table holds it after Open ("": unchanged, unnamed)
        int other = 0;      // a second field the channel holds
        const char* other_value = "";
    };
    const Case cases[] = {
        {1, "146.52", fld::kDelay, "1.3965", "2"},
        {2, "146.52", fld::kPlDpl, "1.3965", "0"},
        {3, "146.52", fld::kMode, "1.3965", "0"},
        {4, "146.52", fld::kStep, "2.0", "0"},
        {5, "146.52", fld::kDelay, "-1", "2"},
        {6, "146.52", fld::kStep, "abc", "0"},
        {7, "146.52", fld::kPlDpl, "301", "0"},
        {8, "146.52", fld::kLockout, "2", "0"},
        {9, "2000", fld::kFreq, "2000", "1300.0000"},
        {10, "700", fld::kFreq, "700", "0512.0000"},
        {11, "24.5", fld::kFreq, "24.5", "0025.0000"},
        {12, "2000abc", fld::kFreq, "2000abc", "1300.0000"},
        // A tone on an AM channel.
        {13, "146.52", fld::kPlDpl, "5", "0", fld::kMode, "2"},
        // The trunk flag below 136 MHz, and outside the band of the bank's
        // trunk system (type 4, 406..512 MHz); inside it stays.
        {14, "100", fld::kTrunk, "1", "0"},
        {15, "146.52", fld::kTrunk, "1", "0"},
        {16, "460.0125", fld::kTrunk, "1", ""},
        // Written another way only: put right without a word.
        {17, "146.52", fld::kDelay, "02", ""},
        {18, "146.52", fld::kPlDpl, "5L", ""},
        {19, "146.52", fld::kAtten, " ", ""},
    };
    for (int slot = 1; slot <= 20; ++slot)
        s.memdata[0][slot] = tag_channel("146.52", QStringLiteral("TAG%1").arg(slot));
    for (const Case& c : cases) {
        auto& ch = s.memdata[0][c.slot];
        ch[fld::kFreq] = QLatin1String(c.freq);
        ch[c.field] = QLatin1String(c.held);
        if (c.other) ch[c.other] = QLatin1String(c.other_value);
    }
    // Another bank: named by its own channel number.
    s.memdata[1][1] = tag_channel("2000", QStringLiteral("BANK2"));
    for (auto& type : s.trunk_type) type = QStringLiteral("4");
    // Written as it stands, unchecked, as no save of this program writes it.
    const QString source = temp_path(QStringLiteral("unchecked.mem"));
    ASSERT_TRUE(write_memfile(source));

    const QString all = open_naming_changes(source);
    int named = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const QString held = QLatin1String(c.held);
        const QString stored = s.memdata[0][c.slot][c.field];
        const QString line = checked_value_line({0, c.slot, c.field, held, stored});
        if (*c.after) {
            EXPECT_EQ(stored, QLatin1String(c.after));
            EXPECT_EQ(all.count(line), 1) << line.toStdString();
            ++named;
        } else {
            EXPECT_FALSE(all.contains(QStringLiteral("Channel %1,").arg(c.slot)))
                << all.toStdString();
        }
    }
    // The grid shows what the table holds.
    for (int slot : {9, 10, 11, 12})
        EXPECT_EQ(cell(slot, fld::kFreq), s.memdata[0][slot][fld::kFreq]);
    EXPECT_TRUE(
        all.contains(QStringLiteral("Channel 101, Freq. (MHz): \"2000\" became "
                                    "\"1300.0000\"")));
    EXPECT_EQ(all.count(QStringLiteral(" became ")), named + 1) << all.toStdString();
    EXPECT_EQ(s.memdata[0][17][fld::kDelay], QStringLiteral("2"));
    EXPECT_EQ(s.memdata[0][18][fld::kPlDpl], QStringLiteral("154"));
    EXPECT_TRUE(table_changed());

    // The save names nothing and writes what the table holds.
    save_names_nothing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(file_line(path, c.slot),
                  test::memfile_line(c.slot, s.memdata[0][c.slot], s.memcomment[0][c.slot]));
    }
    saved_file_opens_without_a_word();
}

INSTANTIATE_TEST_SUITE_P(Families, TagForm, ::testing::ValuesIn(test::kFamilyModels),
                         test::family_model_name);

// ---------------------------------------------------------------- roads

// A character a tag cannot hold, as a file's code page gives it, and the
// comma, which a tag holds.
struct TagChar {
    const char* name;
    char16_t c;
    char byte;
};
const TagChar kTagChars[] = {
    {"0x80, defined", u'\u20ac', '\x80'},
    {"0x81, undefined", u'\u0081', '\x81'},
    {"0x8D, undefined", u'\u008d', '\x8d'},
    {"0x9F, defined", u'\u0178', '\x9f'},
    {"0xA0", u'\u00a0', '\xa0'},
    {"0xE9", u'\u00e9', '\xe9'},
    {"0xFF", u'\u00ff', '\xff'},
    {"double quote", u'"', '"'},
    {"control 0x01", u'\u0001', '\x01'},
    {"DEL", u'\u007f', '\x7f'},
    {"comma", u',', ','},
};

// The ICF name bytes of "X", `byte`, "Y" and three blanks (FF).
QString icf_name(char byte) {
    return QStringLiteral("58%1")
               .arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'))
               .toUpper() +
           QStringLiteral("59FFFFFF");
}

QByteArray icf_bytes(const QString& name_bytes) {
    QByteArray out = "26240001\r\n#Comment=test\r\n";
    for (int i = 0; i < 401; ++i) {
        const QString freq = i == 0 ? QStringLiteral("01465200") : QStringLiteral("FFFFFFFF");
        out += (QStringLiteral("001810") + freq + QStringLiteral("000000000000") +
                (i == 0 ? name_bytes : QStringLiteral("FFFFFFFFFFFF")))
                   .toLatin1() +
               "\r\n";
    }
    return out;
}

// Every road a tag takes in, for each character a tag cannot hold (and the
// comma): typing into the grid, typing into the edit bar and text put into
// it, a paste, Replace refuse it (the cell keeps what it held); Open, the
// imports of a memory file's frequencies and trunk IDs and the .icf import
// put a blank in its place and name the value. After them the grid, the
// saved file, the CSV export and the send hold one text.
TEST_P(TagForm, EveryRoadRefusesOrBlanksAndNamesACharacterATagCannotHold) {
    State& s = state();
    const int tag_col = col_of(fld::kTag);
    for (const TagChar& t : kTagChars) {
        SCOPED_TRACE(t.name);
        const bool holds = t.c == u',';
        const QString odd = QStringLiteral("X") + QChar(t.c) + u'Y';
        const QString blanked = holds ? odd : QStringLiteral("X Y");
        const QString refused = holds ? odd : QStringLiteral("XY");

        // Open: a file whose channel 6 holds the character in its tag (the
        // other banks empty, for the imports below).
        for (int b = 0; b <= 9; ++b)
            for (int slot = 1; slot <= 100; ++slot)
                s.memdata[b][slot] = b == 0 && slot <= 10
                                         ? tag_channel("146.52", QStringLiteral("PLACE"))
                                         : tag_channel("0000.0000", QString());
        s.memdata[0][6][fld::kTag] = QStringLiteral("SLOT6");
        s.trunk_id_table[0][3][tid::kTag] = QStringLiteral("IDSLOT3");
        const QString source = temp_path(QStringLiteral("chars.mem"));
        ASSERT_TRUE(write_memfile(source));
        QByteArray bytes = tag_file_bytes(source);
        // A double quote stands in a value the file gives unquoted (a quoted
        // one would end there); a comma only in a quoted one.
        const QByteArray item = QByteArray("X") + t.byte + "Y";
        bytes.replace("\"SLOT6\"", t.c == u'"' ? item : '"' + item + '"');
        bytes.replace("\"IDSLOT3\"", t.c == u'"' ? item : '"' + item + '"');
        put_bytes(source, bytes);
        s.datachanged = 0;
        ui_.expect_file(source);
        if (!holds)
            ui_.expect_message(QStringLiteral("Channel 6, Tag: \"") + visible_text(odd) +
                               QStringLiteral("\" became \"X Y\""));
        run_command(*w, QStringLiteral("tabopen"));
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(cell(6, fld::kTag), blanked);
        EXPECT_EQ(s.trunk_id_table[0][3][tid::kTag], blanked);
        if (!holds) {
            EXPECT_TRUE(ui_.prompts.back().text.contains(QStringLiteral("Bank 1, ID 1-3, Tag: \"") +
                                                         visible_text(odd) +
                                                         QStringLiteral("\" became \"X Y\"")));
        }

        // Typed into the grid's tag cell, and left with Enter.
        select(1, tag_col);
        type(odd);
        enter();
        EXPECT_EQ(cell(1, fld::kTag), refused);

        // Typed into the edit bar, and Enter.
        select(2, tag_col);
        w->Text1->setFocus();
        w->Text1->selectAll();
        type(odd, w->Text1);
        enter(w->Text1);
        EXPECT_EQ(cell(2, fld::kTag), refused);

        // Put into the edit bar whole (as its context menu pastes): Enter
        // refuses it with a sound, the cell keeps its tag.
        select(3, tag_col);
        w->Text1->selectAll();
        w->Text1->insert(odd);
        const int beeps = ui_.beeps;
        enter(w->Text1);
        EXPECT_EQ(cell(3, fld::kTag), holds ? odd : QStringLiteral("PLACE"));
        EXPECT_EQ(ui_.beeps, beeps + (holds ? 0 : 1));

        // Pasted into a tag cell.
        select(4, tag_col);
        QGuiApplication::clipboard()->setText(odd);
        if (!holds) ui_.expect_message(QStringLiteral("Nothing was pasted"));
        run_command(*w, QStringLiteral("tab_paste"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(cell(4, fld::kTag), holds ? odd : QStringLiteral("PLACE"));

        // Replace: "A" of channel 5's "PLACE" replaced by the character.
        // (Every channel of the bank holding "PLACE" takes the replacement.)
        ui_.expect_modal(QStringLiteral("vervang"), [&](QDialog& d) {
            auto& r = static_cast<Vervang&>(d);
            r.Text1->setText(QStringLiteral("ACE"));
            r.Text2->setText(QChar(t.c));
            if (!holds) ui_.expect_message(QStringLiteral("Nothing was replaced"));
            r.apply_clicked();
            return 0;
        });
        run_command(*w, QStringLiteral("menu_repl"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(cell(5, fld::kTag), holds ? QStringLiteral("PL,") : QStringLiteral("PLACE"));

        // The memory file's frequencies imported into bank 5, and its trunk
        // IDs into bank 2, through the import window's two options.
        const auto import_part = [&](const char* command, const char* window, int target,
                                     const QString& named) {
            SCOPED_TRACE(command);
            ui_.expect_file(source);
            if (!holds)
                ui_.expect_message(named + visible_text(odd) +
                                   QStringLiteral("\" became \"X Y\""));
            ui_.expect_modal(QLatin1String(window), [target](QDialog& d) {
                auto& win = static_cast<MemImportWindow&>(d);
                win.source_option(0)->click();
                win.target_option(target)->click();
                win.ok_button()->click();
                return d.result();
            });
            run_command(*w, QLatin1String(command));
            EXPECT_TRUE(ui_.script_done());
        };
        import_part("imp_ic2", "i2cpart", 4, QStringLiteral("Channel 6, Tag: \""));
        EXPECT_EQ(s.memdata[4][6][fld::kTag], blanked);
        import_part("imp_trtags", "trcpart", 1, QStringLiteral("Bank 1, ID 1-3, Tag: \""));
        EXPECT_EQ(s.trunk_id_table[1][3][tid::kTag], blanked);

        // An .icf file whose first channel is named "X", the byte, "Y",
        // imported into bank 3.
        const QString icf = temp_path(QStringLiteral("chars.icf"));
        put_bytes(icf, icf_bytes(icf_name(t.byte)));
        ui_.expect_file(icf);
        // (Byte FF is the format's blank: no character of the name.)
        if (!holds && t.byte != '\xff')
            ui_.expect_message(QStringLiteral("Bank A, channel 1: \"") + visible_text(odd) +
                               QStringLiteral("   \" comes in as \"X Y   \""));
        ui_.expect_modal(QStringLiteral("icfpart2"), [](QDialog& d) {
            auto& win = static_cast<IcfPart2&>(d);
            win.source_option(0)->click();
            win.target_option(2)->click();
            win.apply_button()->click();
            return QDialog::Accepted;
        });
        run_command(*w, QStringLiteral("impadv"));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(s.memdata[2][1][fld::kTag], blanked + QStringLiteral("   "));

        // The grid, the file, the CSV export and the send agree.
        save_names_nothing();
        const QStringList csv = csv_bank_lines(0);
        for (int slot = 1; slot <= 6; ++slot) {
            SCOPED_TRACE(slot);
            const QString tag = cell(slot, fld::kTag);
            EXPECT_TRUE(unstorable_chars(tag).isEmpty());
            EXPECT_TRUE(file_line(path, slot)
                            .contains(QStringLiteral(",\"") + tag + QStringLiteral("\",")));
            EXPECT_EQ(csv[slot - 1].section(u',', 3, 3), csv_field_text(tag));
            EXPECT_TRUE(sent_tag(slot).endsWith(u' ' + tag));
        }
        for (int bank : {0, 1}) {
            SCOPED_TRACE(bank);
            const QString tag = s.trunk_id_table[bank][3][tid::kTag];
            EXPECT_TRUE(file_line(path, kIdLine + 100 * bank + 3)
                            .contains(QStringLiteral(",\"") + tag + QStringLiteral("\",")));
            const QString command = id_tag_command({bank, 0, 3}, tag);
            EXPECT_EQ(scanner_text(command), command);
        }
    }
}

// ---------------------------------------------------------------- leaving

// A tag of 17 characters typed into a used and into an empty channel (and
// into three rows at once) is cut to 16 however its cell is left, named at
// once in the help line (no box); the save names nothing and writes the 16
// characters. The edit bar cuts and names the same way.
TEST_P(TagForm, ATypedTagIsFormedHoweverItsCellIsLeft) {
    State& s = state();
    const int tag_col = col_of(fld::kTag);
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQ");
    const QString kept = typed.left(16);
    for (const auto& l : test::kCellLeaves) {
        SCOPED_TRACE(l.name);
        for (int slot = 1; slot <= 100; ++slot)
            s.memdata[0][slot] = slot == 5 || (slot >= 7 && slot <= 9)
                                     ? tag_channel("146.52", QStringLiteral("OLD"))
                                     : tag_channel("0", QString());
        hooks().show_bank();
        // A used channel, an empty one, three used rows at once.
        for (const auto& [top, bottom] : {std::pair{5, 5}, std::pair{6, 6}, std::pair{7, 9}}) {
            SCOPED_TRACE(top);
            select(top, tag_col, bottom, tag_col);
            type(typed);
            const int beeps = ui_.beeps;
            leave_cell(l.leave, top, 1);
            ASSERT_TRUE(ui_.script_done());
            EXPECT_EQ(ui_.beeps, beeps + 1);
            // Named in the help line, no box.
            const QString told = help_line();
            EXPECT_TRUE(told.startsWith(QStringLiteral("The scanner keeps 16 characters of a tag")))
                << told.toStdString();
            // (After a bank switch the grid shows nothing of an empty
            // channel: the table tells.)
            hooks().commit_bank();
            for (int r = top; r <= bottom; ++r) {
                EXPECT_EQ(state().memdata[0][r][fld::kTag], kept) << r;
                EXPECT_TRUE(told.contains(
                    QRegularExpression(QStringLiteral("Channels? (\\d+, )*%1(, \\d+)*, Tag: \"")
                                           .arg(r) +
                                       typed + QStringLiteral("\" became \"") + kept + u'"')))
                    << r << " " << told.toStdString();
            }
        }
        save_names_nothing();
        for (int slot : {5, 6, 7, 8, 9})
            EXPECT_TRUE(file_line(path, slot).contains(u'"' + kept + u'"')) << slot;
    }

    // The edit bar: 17 characters and Enter.
    select(10, tag_col);
    w->Text1->setFocus();
    w->Text1->selectAll();
    type(typed, w->Text1);
    enter(w->Text1);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(help_line().endsWith(QStringLiteral("Channel 10, Tag: \"") + typed +
                                     QStringLiteral("\" became \"") + kept + u'"'))
        << help_line().toStdString();
    EXPECT_EQ(cell(10, fld::kTag), kept);
    EXPECT_EQ(w->Text1->text(), kept);
    // Typing on brings the column's help back.
    type(QStringLiteral("A"), w->Text1);
    EXPECT_TRUE(help_line().startsWith(QStringLiteral("Enter tag."))) << help_line().toStdString();
}

}  // namespace
}  // namespace kyv
