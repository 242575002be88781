/*
 * Tests of the trunk configuration window and of the settings rules behind it. Each window test
 * fills the shared state (trunk type per bank, the ten setting items per bank, the three fleet-map
 * configurations per bank) before opening a TrunkConfig. It then drives the window's tabs, lists,
 * check boxes, text boxes and buttons, and checks what reached the tables, the memory file,
 * datachanged and backup_hold. The window loads the bank shown when it opens and on a tab change.
 * It stores that bank on a tab change, on Close, Escape or the close box, and on a direct
 * store_bank_trunkset call. Messages and modal windows the code raises are queued on ui_ before
 * the action that raises them. The last group calls block_refusal, spread_fleet_blocks and the key
 * filters directly, with no window.
 */
#include "trunk/trunkconfig.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "platform/twips.h"
#include "trunk/settingsrules.h"
#include "trunk/trunk_fixture.h"

namespace kyv {
namespace {

using test::texts;

// Reads the whole file so two saves can be compared byte for byte; a failed open is recorded
// through EXPECT_TRUE and the test goes on.
QByteArray read_file_bytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Adds to the common trunk fixture a default model and helpers that turn the state tables into
// QStringLists, so EXPECT_EQ can compare them with texts().
class TrunkConfigTest : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        // Every window test starts on the BC785D family; a test needing another family sets the
        // model after this and before open().
        state().model = ScannerModel::BC785D;
    }
    // Opens the window as the menu does: built, then shown and activated.
    std::unique_ptr<TrunkConfig> open() {
        // The unique_ptr destroys the window at the end of each loop pass or test. The show()
        // matters because isVisible() checks on child controls read false while their window is
        // hidden.
        auto d = std::make_unique<TrunkConfig>();
        d->show();
        return d;
    }
    // One configuration (0 to 2) of a bank's fleet map, all eight cells. For base-configuration
    // types cells 0..2 hold frequency, step and offset, which is why tests often take mid(0, 3).
    // For type "2" all eight cells are block codes.
    QStringList fleet(int bank, int config) const {
        QStringList out;
        for (const QString& v : state().fleetmap_table[bank][config]) out << v;
        return out;
    }
    // Items 0 through 9 inclusive, ten per bank, so it compares directly with a ten-part texts()
    // string.
    QStringList items(int bank) const {
        QStringList out;
        for (int i = 0; i <= 9; ++i) out << state().trunk_bank_settings[bank][i];
        return out;
    }
    // Writes only as many items as the text has parts. An empty part clears its item, and items
    // past the last part are left as they were.
    void set_items(int bank, const char* joined) {
        const QStringList t = texts(joined);
        for (int i = 0; i < t.size(); ++i) state().trunk_bank_settings[bank][i] = t[i];
    }
    // The eight block boxes as they show now, read from the window rather than from the tables.
    static QStringList boxes(const TrunkConfig& d) {
        QStringList out;
        for (const TextBox* b : d.Text4) out << b->text();
        return out;
    }
};

// Frequencies are stored with four integer and four decimal digits, cut and not rounded:
// "460.01255" becomes "0460.0125". An empty step becomes "012.50" and an empty offset "380". An
// empty frequency empties the whole configuration, and a frequency of "0" keeps only itself.
TEST_F(TrunkConfigTest, BaseConfigurationsAreNormalisedWhenStored) {
    struct Case {
        const char* type;
        const char* typed;   // frequency, step, offset
        const char* stored;  // the same after the store
    } cases[] = {
        {"5", "155.7,,", "0155.7000,012.50,380"},
        {"5", "136,,", "0136.0000,012.50,380"},
        {"5", "174,,", "0174.0000,012.50,380"},
        {"4", "406,,", "0406.0000,012.50,380"},
        {"4", "512,,", "0512.0000,012.50,380"},
        {"4", "460.01255,,", "0460.0125,012.50,380"},
        {"5", "150,100,", "0150.0000,100.00,380"},
        {"5", "150,6.25,", "0150.0000,006.25,380"},
        {"5", "150,25,", "0150.0000,025.00,380"},
        {"5", "150,25,380", "0150.0000,025.00,380"},
        {"5", "150,25,758", "0150.0000,025.00,758"},
        {"5", "150,25,500", "0150.0000,025.00,500"},
        {"5", "0150.0000,025.00,500", "0150.0000,025.00,500"},
        {"5", ",25,500", ",,"},
        {"5", "0,25,500", "0,,"},
    };
    // A fresh window per case, since Close unloads the one before.
    for (const auto& c : cases) {
        // By the refusal texts of the next test, type "5" is the VHF band, 136 to 174 MHz, and
        // type "4" the UHF band, 406 to 512 MHz.
        state().trunk_type[0] = QLatin1String(c.type);
        auto d = open();
        const QStringList typed = texts(c.typed);
        d->Text1[0]->setText(typed[0]);
        d->Text2[0]->setText(typed[1]);
        d->Text3[0]->setText(typed[2]);
        // Command2 is Close; a Close with valid boxes stores the bank and unloads the window.
        d->Command2->click();
        EXPECT_TRUE(d->unloaded());
        EXPECT_EQ(fleet(0, 0).mid(0, 3), texts(c.stored)) << c.type << " " << c.typed;
        // The boxes show what was stored.
        EXPECT_EQ(QStringList({d->Text1[0]->text(), d->Text2[0]->text(), d->Text3[0]->text()}),
                  texts(c.stored));
    }
    // The memory file keeps the stored texts.
    EXPECT_EQ(memfile_lines(QStringLiteral("#$TBS0")).value(0),
              QStringLiteral("#$TBS0,\"0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""));
}

// A typed value its range cannot take is refused with a message naming the
// range, never moved into it: the bank keeps its tab, the window stays open,
// the box takes the focus, and nothing of the bank is stored until it is
// mended.
TEST_F(TrunkConfigTest, ValuesOutsideTheirRangeAreRefusedNamingIt) {
    // Each case gives the type, what is typed into the boxes, and the refusal text expected for
    // it.
    struct Case {
        const char* type;
        const char* typed;  // frequency, step, offset; or the eight blocks
        const char* named;
    } cases[] = {
        {"5", "120,,", "the frequency 120 is outside the band of a Motorola Type 2 - VHF bank, 136 to 174 MHz."},
        {"5", "200,,", "136 to 174 MHz"},
        {"4", "300,,", "the frequency 300 is outside the band of a Motorola Type 2 - UHF bank, 406 to 512 MHz."},
        {"4", "600,,", "406 to 512 MHz"},
        {"5", "150,250,", "the step 250 is outside 0 to 100 kHz."},
        {"5", "150,25,100", "the offset channel 100 is outside 380 to 758."},
        {"5", "150,25,999", "Base Config 1: the offset channel 999 is outside 380 to 758."},
        {"2", "20,1,1,1,1,1,1,1", "Custom: block 0 holds 20, outside the size codes 0 to 14."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1: %2").arg(QLatin1String(c.type), QLatin1String(c.typed))
                         .toStdString());
        // Both banks get the same type so that tab 1 leads to a bank the window can show. The
        // emptied fleet map lets the check after the refusals tell that nothing was stored.
        state().trunk_type[0] = QLatin1String(c.type);
        state().trunk_type[1] = QLatin1String(c.type);
        state().fleetmap_table = {};
        auto d = open();
        const QStringList typed = texts(c.typed);
        TextBox* box = nullptr;
        // Type "2" edits the eight block boxes; Combo6 index 0 is the Custom choice that lets them
        // be typed.
        if (QLatin1String(c.type) == QLatin1String("2")) {
            d->Combo6->set_list_index(0);
            for (int b = 0; b < 8; ++b) d->Text4[b]->setText(typed[b]);
            box = d->Text4[0];
        } else {
            d->Text1[0]->setText(typed[0]);
            d->Text2[0]->setText(typed[1]);
            d->Text3[0]->setText(typed[2]);
            const QString named = QLatin1String(c.named);
            // The box expected to take the focus is chosen by the word in the message: offset,
            // step, otherwise frequency.
            box = named.contains(QStringLiteral("offset")) ? d->Text3[0]
                  : named.contains(QStringLiteral("step")) ? d->Text2[0]
                                                           : d->Text1[0];
        }
        // Focus can only land in the active window, so without this hasFocus() would read false
        // even when the window moves the focus.
        QApplication::setActiveWindow(d.get());
        // Another bank's tab: refused, the bank stays.
        ui_.expect_message(QLatin1String(c.named));
        // The tab change is refused: both the window's bank and the strip's tab stay at 0.
        d->tabbed1->set_tab(1);
        EXPECT_EQ(d->config_bank(), 0);
        EXPECT_EQ(d->tabbed1->tab(), 0);
        EXPECT_TRUE(box->hasFocus());
        // Close: refused, the window stays open.
        ui_.expect_message(QLatin1String(c.named));
        d->Command2->click();
        EXPECT_FALSE(d->unloaded());
        EXPECT_TRUE(ui_.script_done());
        // No cell of configuration 0 was written by either refused attempt.
        EXPECT_EQ(fleet(0, 0), texts(",,,,,,,"));
        // Mended, it is stored.
        if (box == d->Text4[0]) {
            // 14 is the highest size code and block 0 takes it, so the blocks become valid.
            box->setText(QStringLiteral("14"));
        } else {
            // 150 lies in the VHF band and 460 in the UHF band; step 25 and offset 500 are inside
            // 0 to 100 and 380 to 758.
            d->Text1[0]->setText(QStringLiteral("%1").arg(QLatin1String(c.type) == QLatin1String("5") ? 150 : 460));
            d->Text2[0]->setText(QStringLiteral("25"));
            d->Text3[0]->setText(QStringLiteral("500"));
        }
        d->Command2->click();
        EXPECT_TRUE(d->unloaded());
        // The mended values now reach the table, so the configuration is no longer all empty.
        EXPECT_NE(fleet(0, 0), texts(",,,,,,,"));
    }
}

// A wide block size typed where the scanner cannot take it is refused where
// it is typed, as a size above 14 is: the bank keeps its tab, its box takes
// the focus, nothing is stored until it is mended.
TEST_F(TrunkConfigTest, AWideBlockSizeWhereItCannotStartIsRefused) {
    // Type "2" in both banks, so the tab change to bank 1 is refused only because of the blocks.
    state().trunk_type[0] = QStringLiteral("2");
    state().trunk_type[1] = QStringLiteral("2");
    auto d = open();
    QApplication::setActiveWindow(d.get());
    d->Combo6->set_list_index(0);
    // A 12 at block 3 is refused: the rule takes 12 only at blocks 0, 2, 4 and 6.
    const QStringList typed = texts("4,4,4,12,4,4,4,4");
    for (int b = 0; b < 8; ++b) d->Text4[b]->setText(typed[b]);
    ui_.expect_message(
        QStringLiteral("Custom: block 3 holds 12, a size the scanner takes only at "
                       "blocks 0, 2, 4 and 6, each with the block after it."));
    d->tabbed1->set_tab(1);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(d->config_bank(), 0);
    EXPECT_TRUE(d->Text4[3]->hasFocus());
    EXPECT_EQ(fleet(0, 0), texts(",,,,,,,"));
    // Moved to the block where it starts, it is stored over the pair.
    d->Text4[3]->setText(QStringLiteral("4"));
    // With the 12 moved to block 2, the store spreads it over block 3, which gives
    // "4,4,12,12,4,4,4,4".
    d->Text4[2]->setText(QStringLiteral("12"));
    d->Command2->click();
    EXPECT_TRUE(d->unloaded());
    EXPECT_EQ(fleet(0, 0), texts("4,4,12,12,4,4,4,4"));
}

// An empty second base configuration empties the third on store, even though the third was filled.
TEST_F(TrunkConfigTest, AnEmptySecondBaseConfigurationEmptiesTheThird) {
    state().trunk_type[0] = QStringLiteral("5");
    auto d = open();
    d->Text1[0]->clear();
    d->Text1[1]->clear();
    d->Text1[2]->setText(QStringLiteral("150"));
    d->Text2[2]->setText(QStringLiteral("25"));
    d->Text3[2]->setText(QStringLiteral("500"));
    // Stores directly, without closing, so the same window can be edited again.
    d->store_bank_trunkset(0);
    EXPECT_EQ(fleet(0, 2).mid(0, 3), texts(",,"));
    // An empty first configuration leaves the others alone.
    d->Text1[1]->setText(QStringLiteral("140"));
    // The first store emptied the third configuration's boxes as well. Its frequency is typed
    // again, and its step and offset take the defaults 012.50 and 380.
    d->Text1[2]->setText(QStringLiteral("150"));
    d->store_bank_trunkset(0);
    EXPECT_EQ(fleet(0, 0).mid(0, 3), texts(",,"));
    EXPECT_EQ(fleet(0, 1).mid(0, 3), texts("0140.0000,012.50,380"));
    EXPECT_EQ(fleet(0, 2).mid(0, 3), texts("0150.0000,012.50,380"));
}

// Wide sizes overwrite the blocks they cover. 14 at block 0 fills all eight, 13 fills the three
// after it, and 12 fills the one after it. In "13,4,12,4,..." the 13 overwrites the 12 at block 2.
// "012" is not read as 12, so nothing spreads.
TEST_F(TrunkConfigTest, TypeOneBlocksAreSpreadAndCapped) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"14,0,0,0,0,0,0,0", "14,14,14,14,14,14,14,14"},
        {"13,,,,12,,,", "13,13,13,13,12,12,,"},
        {"13,4,12,4,4,4,4,4", "13,13,13,13,4,4,4,4"},
        {"4,4,4,4,4,4,12,0", "4,4,4,4,4,4,12,12"},
        {"14,12,4,13,1,1,1,1", "14,14,14,14,14,14,14,14"},
        {"14,1,1,1,1,1,1,1", "14,14,14,14,14,14,14,14"},
        {"012,1,1,1,1,1,1,1", "012,1,1,1,1,1,1,1"},
    };
    // Only bank 0 is type "2"; each case reopens it.
    state().trunk_type[0] = QStringLiteral("2");
    for (const auto& c : cases) {
        auto d = open();
        d->Combo6->set_list_index(0);
        const QStringList typed = texts(c.typed);
        for (int b = 0; b < 8; ++b) d->Text4[b]->setText(typed[b]);
        d->Command2->click();
        EXPECT_EQ(fleet(0, 0), texts(c.stored)) << c.typed;
        EXPECT_EQ(boxes(*d), texts(c.stored)) << c.typed;
        // Item 7 records the fleet choice; "0" is Custom.
        EXPECT_EQ(state().trunk_bank_settings[0][7], QStringLiteral("0"));
    }
    // The memory file keeps the last case exactly as typed, "012" included.
    EXPECT_EQ(memfile_lines(QStringLiteral("#$TBS0")).value(0),
              QStringLiteral("#$TBS0,\"012\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\""));
}

// Preset choices 1 to 16 hide the custom controls and store the preset's codes, with the preset
// number in item 7.
TEST_F(TrunkConfigTest, PresetsAreStoredAsTheirCodes) {
    state().trunk_type[3] = QStringLiteral("2");
    for (int preset = 1; preset <= 16; ++preset) {
        auto d = open();
        d->tabbed1->set_tab(3);
        d->Combo6->set_list_index(preset);
        EXPECT_FALSE(d->custom_label->isVisible()) << preset;
        EXPECT_FALSE(d->Command8->isVisible()) << preset;
        d->Command2->click();
        QStringList codes;
        // kFleetPresets is zero-based, so list index 1 takes its first row.
        for (int code : kFleetPresets[preset - 1]) codes << QString::number(code);
        EXPECT_EQ(fleet(3, 0), codes) << preset;
        EXPECT_EQ(state().trunk_bank_settings[3][7], QString::number(preset));
    }
    // Preset 8's codes, which the next test finds still shown after choosing "None".
    EXPECT_EQ(fleet_preset_texts(8),
              (std::array<QString, 8>{"1", "1", "2", "2", "3", "3", "4", "4"}));
}

// Moving between Combo6 choices keeps the codes in the boxes when the new choice is Custom (0) or
// "None" (17).
TEST_F(TrunkConfigTest, FleetMapChoices) {
    state().trunk_type[0] = QStringLiteral("2");
    auto d = open();
    d->Combo6->set_list_index(3);
    EXPECT_EQ(boxes(*d), texts("4,4,4,4,4,4,12,12"));
    d->Combo6->set_list_index(0);  // Custom keeps the codes
    EXPECT_EQ(boxes(*d), texts("4,4,4,4,4,4,12,12"));
    EXPECT_TRUE(d->custom_label->isVisible());
    EXPECT_TRUE(d->Command8->isVisible());
    d->Combo6->set_list_index(8);
    d->Combo6->set_list_index(17);  // None keeps them too
    EXPECT_EQ(boxes(*d), texts("1,1,2,2,3,3,4,4"));
    EXPECT_FALSE(d->custom_label->isVisible());
    EXPECT_TRUE(d->Text4[0]->isVisible());
    d->store_bank_trunkset(0);
    EXPECT_EQ(state().trunk_bank_settings[0][7], QStringLiteral("17"));
    // "None" loads as no choice, which stores nothing: it stays "None".
    d->load_bank_trunkset();
    EXPECT_EQ(d->Combo6->list_index(), -1);
    EXPECT_TRUE(d->custom_label->isVisible());
    d->store_bank_trunkset(0);
    EXPECT_EQ(state().trunk_bank_settings[0][7], QStringLiteral("17"));

    // A preset choice always shows the preset's codes, whatever is stored.
    state().trunk_bank_settings[0][7] = QStringLiteral("6");
    for (int b = 0; b < 8; ++b) state().fleetmap_table[0][0][b] = QStringLiteral("9");
    d->load_bank_trunkset();
    EXPECT_EQ(boxes(*d), texts("3,10,4,4,12,12,12,12"));
    // Shown, they are not stored; "Custom" after the preset stores the
    // codes shown.
    d->store_bank_trunkset(0);
    EXPECT_EQ(fleet(0, 0), texts("9,9,9,9,9,9,9,9"));
    // Switching to Custom after the preset stores the codes then shown, and item 7 becomes "0".
    d->Combo6->set_list_index(0);
    d->store_bank_trunkset(0);
    EXPECT_EQ(state().trunk_bank_settings[0][7], QStringLiteral("0"));
    EXPECT_EQ(fleet(0, 0), texts("3,10,4,4,12,12,12,12"));
    for (int b = 0; b < 8; ++b) state().fleetmap_table[0][0][b] = QStringLiteral("9");
    // An empty choice shows the stored codes with the custom controls.
    state().trunk_bank_settings[0][7].clear();
    d->load_bank_trunkset();
    EXPECT_EQ(d->Combo6->list_index(), -1);
    EXPECT_EQ(boxes(*d), texts("9,9,9,9,9,9,9,9"));
    EXPECT_TRUE(d->custom_label->isVisible());
    // "clr" empties the boxes; closing stores eight empty cells.
    d->Command8->click();
    d->Command2->click();
    EXPECT_EQ(fleet(0, 0), texts(",,,,,,,"));
}

// Opening and closing without edits leaves every table and datachanged as they were, including a
// non-numeric "x" item. backup_hold is 1 while the window is open and 0 after.
TEST_F(TrunkConfigTest, OpeningAndClosingKeepsWhatTheControlsShow) {
    state().trunk_type[0] = QStringLiteral("1");
    set_items(0, "2,1,1,x,2,3,1,0,1,1");
    for (int b = 0; b < 8; ++b) state().fleetmap_table[0][0][b] = QString::number(b);
    // Bank 1 is never shown, so its item must not be touched.
    state().trunk_bank_settings[1][5] = QStringLiteral("4");
    auto d = open();
    EXPECT_EQ(d->config_bank(), 0);
    EXPECT_EQ(state().backup_hold, 1);
    EXPECT_TRUE(d->Frame3D1[0]->isVisible());
    EXPECT_TRUE(d->Combo2->isVisible());
    EXPECT_FALSE(d->Check3D1->isVisible());
    EXPECT_FALSE(d->Combo6->isVisible());
    d->close();
    EXPECT_EQ(state().backup_hold, 0);
    EXPECT_EQ(items(0), texts("2,1,1,x,2,3,1,0,1,1"));
    EXPECT_EQ(fleet(0, 0), texts("0,1,2,3,4,5,6,7"));
    EXPECT_EQ(state().trunk_bank_settings[1][5], QStringLiteral("4"));
    EXPECT_EQ(state().datachanged, 0);
    // The TSI0 memory-file line carries bank 0's ten items quoted and in order.
    EXPECT_EQ(memfile_lines(QStringLiteral("TSI0")).value(0),
              QStringLiteral("TSI0 ,\"2\",\"1\",\"1\",\"x\",\"2\",\"3\",\"1\",\"0\",\"1\",\"1\""));
}

// The Combo1 list index equals the stored type number: index 3 writes "3". Each type shows its own
// frame and controls.
TEST_F(TrunkConfigTest, TypeChangesShowTheirControls) {
    state().trunk_type[0] = QStringLiteral("1");
    auto d = open();
    d->Combo1->set_list_index(3);
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("3"));
    EXPECT_TRUE(d->Check3D1->isVisible());
    EXPECT_FALSE(d->Combo2->isVisible());
    EXPECT_FALSE(d->control_channel_label->isVisible());
    d->Combo1->set_list_index(2);
    EXPECT_TRUE(d->Combo2->isVisible());
    EXPECT_TRUE(d->Combo6->isVisible());
    EXPECT_TRUE(d->Text4[7]->isVisible());
    EXPECT_TRUE(d->Command8->isVisible());
    EXPECT_FALSE(d->Command7->isVisible());
    d->Combo1->set_list_index(4);
    EXPECT_TRUE(d->Frame3D1[1]->isVisible());
    EXPECT_FALSE(d->Frame3D1[0]->isVisible());
    d->Combo1->set_list_index(7);
    EXPECT_TRUE(d->Frame3D1[2]->isVisible());
    d->Combo1->set_list_index(8);
    EXPECT_TRUE(d->Frame3D1[3]->isVisible());
    // Types 0 and 9 show none of the four frames.
    for (int type : {0, 9}) {
        d->Combo1->set_list_index(type);
        for (QGroupBox* f : d->Frame3D1) EXPECT_FALSE(f->isVisible()) << type;
    }
    // A type change marks the data changed.
    EXPECT_EQ(state().datachanged, 1);
}

// Type 3 shows a stored item 0 of "5" as ticked and keeps "5" through any store while the box
// stays ticked, even after unticking and ticking again. Only an unticked box stores "0".
TEST_F(TrunkConfigTest, ControlChannelOnlyOfType3) {
    state().trunk_type[0] = QStringLiteral("3");
    set_items(0, "5,0,0,,0,0,0,,0,0");
    auto d = open();
    EXPECT_TRUE(d->Check3D1->isChecked());
    // Shown ticked, kept as stored until the box is changed.
    d->store_bank_trunkset(0);
    EXPECT_EQ(state().trunk_bank_settings[0][0], QStringLiteral("5"));
    d->Check3D1->setChecked(false);
    d->Check3D1->setChecked(true);
    d->store_bank_trunkset(0);
    EXPECT_EQ(state().trunk_bank_settings[0][0], QStringLiteral("5"));
    d->Check3D1->setChecked(false);
    d->close();
    EXPECT_EQ(state().trunk_bank_settings[0][0], QStringLiteral("0"));
}

// Types 9 and 0 show no frame. Their items, letters included, pass through showing, tab changes
// and close unchanged.
TEST_F(TrunkConfigTest, EdacsSctPassesThroughAndUnknownStoresNothing) {
    state().trunk_type[0] = QStringLiteral("9");
    set_items(0, "a,1,b,c,2,5,1,d,1,1");
    state().trunk_type[1] = QStringLiteral("0");
    set_items(1, "a,b,c,d,e,f,g,h,i,j");
    auto d = open();
    for (QGroupBox* f : d->Frame3D1) EXPECT_FALSE(f->isVisible());
    d->tabbed1->set_tab(1);
    EXPECT_EQ(d->config_bank(), 1);
    d->tabbed1->set_tab(0);
    d->close();
    EXPECT_EQ(items(0), texts("a,1,b,c,2,5,1,d,1,1"));
    EXPECT_EQ(items(1), texts("a,b,c,d,e,f,g,h,i,j"));
}

// Item 1 "7" has no Combo10 entry and shows as no selection. Ticking check3d5 changes only item 9,
// and item 1 keeps its "7".
TEST_F(TrunkConfigTest, EdacsWithoutIdFormatKeepsItsItem) {
    state().trunk_type[0] = QStringLiteral("6");
    set_items(0, ",7,,,1,1,0,,0,0");
    auto d = open();
    EXPECT_EQ(d->Combo10->list_index(), -1);
    d->check3d5->setChecked(true);
    d->close();
    EXPECT_EQ(items(0), texts(",7,,,1,1,0,,0,1"));
}

// For type 8 the delay list index matches item 5: "1" shows at index 1 and "4" at index 4. The tab
// change stores the edits of bank 2, index 6 and the tick in item 6, before bank 3 is loaded.
TEST_F(TrunkConfigTest, ATabChangeStoresTheBankShown) {
    for (int b : {2, 3}) state().trunk_type[b] = QStringLiteral("8");
    set_items(2, ",,,,,1,0,,0,");
    set_items(3, ",,,,,4,1,,1,");
    auto d = open();
    d->tabbed1->set_tab(2);
    EXPECT_EQ(d->combo4[3]->list_index(), 1);
    d->combo4[3]->set_list_index(6);
    d->check3d2[3]->setChecked(true);
    d->tabbed1->set_tab(3);
    EXPECT_EQ(items(2), texts(",,,,,6,1,,0,"));
    EXPECT_EQ(d->combo4[3]->list_index(), 4);
    EXPECT_TRUE(d->check3d4[3]->isChecked());
    // A bank whose type reads negative cannot be shown.
    state().trunk_type[5] = QStringLiteral("-1");
    // The tab to a bank whose type reads negative is not taken; bank 3 stays shown.
    d->tabbed1->set_tab(5);
    EXPECT_EQ(d->config_bank(), 3);
}

// The bank tabs as a screen reader meets them: a press on "Bank 4" stores
// the bank shown and shows bank 4, as a click does.
TEST_F(TrunkConfigTest, BankTabsSpeakToAssistiveTechnology) {
    // Bank 4 (index 3) is type 8, so Combo1 shows index 8 once the press switches banks.
    state().trunk_type[3] = QStringLiteral("8");
    auto d = open();
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(d->tabbed1);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    // The ten tabs, then the body that holds the bank's controls.
    ASSERT_EQ(tabs->childCount(), 11);
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(tabs->child(b)->role(), QAccessible::PageTab);
        EXPECT_EQ(tabs->child(b)->text(QAccessible::Name), QStringLiteral("Bank %1").arg(b + 1));
    }
    EXPECT_EQ(tabs->child(10)->role(), QAccessible::Pane);
    // The accessible press goes through the same path as a click: store, then show bank 4.
    tabs->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(d->config_bank(), 3);
    EXPECT_EQ(d->Combo1->list_index(), 8);
    EXPECT_TRUE(tabs->child(3)->state().selected);
    EXPECT_FALSE(tabs->child(0)->state().selected);
}

// A type number with no list entry shows at index 0. It is not written back, so "12" and the items
// survive the close.
TEST_F(TrunkConfigTest, TypeWithoutEntryShowsAsUnknownAndStaysStored) {
    state().trunk_type[0] = QStringLiteral("12");
    set_items(0, "1,1,1,1,1,1,1,1,1,1");
    auto d = open();
    EXPECT_EQ(d->Combo1->list_index(), 0);
    d->close();
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("12"));
    EXPECT_EQ(items(0), texts("1,1,1,1,1,1,1,1,1,1"));
}

// On the BC250D family a delay of the BC785D family shows marked "not
// available" in the family's delay list and stays stored until the user
// picks another; the "All" button hands it on as it is.
TEST_F(TrunkConfigTest, DelayTheFamilyLacksIsMarkedAndKept) {
    // On the BC250D the delay list has three entries, and item 1 reads "2". The stored "5", which
    // the list lacks, shows as a marked extra entry at index 2 with a tooltip and accessible
    // description. Showing it changes neither the item nor datachanged.
    state().model = ScannerModel::BC250D;
    state().trunk_type[0] = QStringLiteral("2");
    state().trunk_type[1] = QStringLiteral("8");
    set_items(0, ",,,,,5,,,,");
    set_items(1, ",,,,,3,,,,");
    auto d = open();
    EXPECT_EQ(d->combo4[0]->list_count(), 3);
    EXPECT_EQ(d->combo4[0]->list_item(1), QStringLiteral("2"));
    EXPECT_EQ(d->combo4[0]->list_index(), 2);
    EXPECT_EQ(d->combo4[0]->currentText(), QStringLiteral("-2"));
    EXPECT_EQ(d->combo4[0]->toolTip(), QStringLiteral("not available on the BC250D"));
    EXPECT_EQ(d->combo4[0]->accessibleDescription(), QStringLiteral("not available on the BC250D"));
    EXPECT_EQ(state().trunk_bank_settings[0][5], QStringLiteral("5"));
    EXPECT_EQ(state().datachanged, 0);
    // The tab change stores bank 0 without touching the delay it could not show.
    d->tabbed1->set_tab(1);
    EXPECT_EQ(state().trunk_bank_settings[0][5], QStringLiteral("5"));
    // Bank 1's stored "3" is also outside the family list and shows at the marked entry.
    EXPECT_EQ(d->combo4[3]->currentText(), QStringLiteral("4"));
    EXPECT_EQ(d->combo4[3]->list_index(), d->combo4[3]->marked_index());
    // The family's own delay once the user picks it; the mark goes with it.
    d->combo4[3]->set_list_index(1);
    EXPECT_TRUE(d->combo4[3]->toolTip().isEmpty());
    d->tabbed1->set_tab(0);
    EXPECT_EQ(state().trunk_bank_settings[1][5], QStringLiteral("1"));
    // Command3[0], an All button, copies bank 0's delay "5" to banks 0 to 9 as it is.
    d->Command3[0]->click();
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(state().trunk_bank_settings[b][5], QStringLiteral("5"));
    d->close();
    EXPECT_EQ(state().trunk_bank_settings[0][5], QStringLiteral("5"));
}

// Looking at every bank of a file, on each model, changes nothing of it:
// each delay item 0..7 (and an empty or damaged one) under every trunk
// type, values of no list ("-1", "9"), settings a family shows otherwise.
TEST_F(TrunkConfigTest, LookingAtEveryBankKeepsTheFileByteForByte) {
    // Ten banks, one per type "1" to "9" and "0". The items include every delay 0..7, empty and
    // damaged items, "-1" and "9", and settings some families show differently.
    const char* const settings[10] = {
        "1,1,0,,2,0,1,3,1,",     "2,0,1,x,1,1,0,5,0,",     "5,1,1,,0,2,1,,1,",
        ",0,1,,2,3,0,,1,",       ",1,0,,1,4,1,,0,",        ",7,,,2,5,1,,1,1",
        ",1,,,0,6,0,,0,0",       ",,,,,7,1,,1,",           ",9,,,-1,-1,1,,0,1",
        ",,,,,,,,,",
    };
    const char* const types[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int b = 0; b < 10; ++b) {
        state().trunk_type[b] = QLatin1String(types[b]);
        set_items(b, settings[b]);
    }
    // Blocks and base configurations not in the form a store writes.
    state().fleetmap_table[1][0] = {"20", "012", "", "13", "", "", "", ""};
    state().fleetmap_table[3][0] = {"450", "12.5", "", "", "", "", "", ""};
    state().fleetmap_table[4][1] = {"", "25", "100", "", "", "", "", ""};
    // The file as a read and a save leave it.
    const QString path = temp_path(QStringLiteral("every delay.mem"));
    // Write, read and write again, so the bytes compared are in the form a save produces.
    ASSERT_TRUE(write_memfile(path));
    ASSERT_TRUE(read_memfile(path));
    ASSERT_TRUE(write_memfile(path));
    const QByteArray before = read_file_bytes(path);
    // Each model in turn: read the file, visit every bank, close, and expect no data change and
    // the same bytes on save.
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        const ScannerModel model = ScannerModel::from_code(code);
        SCOPED_TRACE(model.name().toStdString());
        ASSERT_TRUE(read_memfile(path));
        state().model = model;
        state().datachanged = 0;
        auto d = open();
        // Tabs 1 to 9 then back to 0, so every bank is loaded and stored at least once.
        for (int b = 1; b < 10; ++b) d->tabbed1->set_tab(b);
        d->tabbed1->set_tab(0);
        d->Command2->click();
        EXPECT_EQ(state().datachanged, 0);
        ASSERT_TRUE(write_memfile(path));
        EXPECT_EQ(read_file_bytes(path), before);
    }
}

// The boxes drop keys their filters refuse.
TEST_F(TrunkConfigTest, KeyFiltersOfTheTextBoxes) {
    state().trunk_type[0] = QStringLiteral("2");
    auto d = open();
    const auto type = [](QWidget* w, const QString& keys) {
        for (QChar c : keys) {
            // Backspace is sent with its key code; every other character is sent with key 0, so
            // the filters judge it by its text alone.
            const int key = c == u'\b' ? int(Qt::Key_Backspace) : 0;
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    };
    // The block box keeps digits and "/" and drops "-", carriage return, letters and ".".
    type(d->Text4[0], QStringLiteral("1-\r2/a."));
    EXPECT_EQ(d->Text4[0]->text(), QStringLiteral("12/"));
    type(d->Text4[0], QStringLiteral("\b"));
    EXPECT_EQ(d->Text4[0]->text(), QStringLiteral("12"));
    // Frequency boxes keep digits, "-" and "." and drop "/" and letters.
    type(d->Text1[1], QStringLiteral("1-4.5/x"));
    EXPECT_EQ(d->Text1[1]->text(), QStringLiteral("1-4.5"));
    // Offset boxes keep digits and "/" and drop "." and letters.
    type(d->Text3[1], QStringLiteral("3.8/0x"));
    EXPECT_EQ(d->Text3[1]->text(), QStringLiteral("38/0"));
    // Double-click empties a block box.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d->Text4[0], &dbl);
    EXPECT_EQ(d->Text4[0]->text(), QString());
    // The first frequency and offset boxes take 10 and 4 typed characters.
    type(d->Text1[0], QStringLiteral("123.4567890"));
    EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("123.456789"));
    type(d->Text3[0], QStringLiteral("12345"));
    EXPECT_EQ(d->Text3[0]->text(), QStringLiteral("1234"));
}

// The length limits of the boxes hold for typing only: a stored value that
// is longer goes into the box whole; it stays as stored until the base
// configurations are edited, which stores them as they read.
TEST_F(TrunkConfigTest, StoredBaseConfigurationLongerThanTheBoxLimitSurvives) {
    // A stored offset "00500" is longer than the 4 characters the box takes when typed. It still
    // loads whole, and an unedited store keeps all three cells as stored.
    state().trunk_type[0] = QStringLiteral("5");
    state().fleetmap_table[0][0][0] = QStringLiteral("0150.000000");
    state().fleetmap_table[0][0][1] = QStringLiteral("012.50");
    state().fleetmap_table[0][0][2] = QStringLiteral("00500");
    auto d = open();
    EXPECT_EQ(d->Text3[0]->text(), QStringLiteral("00500"));
    d->store_bank_trunkset(0);
    EXPECT_EQ(fleet(0, 0).mid(0, 3), texts("0150.000000,012.50,00500"));
    // An edit to another configuration's step, then Close: configuration 0's frequency is
    // normalised to "0150.0000", while its offset "00500" is kept.
    d->Text2[1]->setText(QStringLiteral("25"));
    d->Command2->click();
    EXPECT_EQ(fleet(0, 0).mid(0, 3), texts("0150.0000,012.50,00500"));
}

TEST_F(TrunkConfigTest, AllButtonsWriteBanksOneToTen) {
    // Banks 0 to 10 are filled with "x" so that any write to bank 10 would show.
    for (int b = 0; b <= 10; ++b) {
        state().trunk_type[b] = QString::number(b % 10);
        set_items(b, "x,x,x,x,x,x,x,x,x,x");
    }
    state().trunk_type[0] = QStringLiteral("8");
    auto d = open();
    d->combo4[3]->set_list_index(2);
    // Command3[3] writes the delay to item 5 of banks 0 to 9 only; bank 10 keeps "x".
    d->Command3[3]->click();
    for (int b = 0; b <= 9; ++b)
        EXPECT_EQ(state().trunk_bank_settings[b][5], QStringLiteral("2")) << b;
    EXPECT_EQ(state().trunk_bank_settings[10][5], QStringLiteral("x"));
    EXPECT_EQ(state().datachanged, 1);
    // No choice: nothing is written.
    d->combo5[0]->set_list_index(-1);
    d->Command4[0]->click();
    for (int b = 0; b <= 10; ++b) EXPECT_EQ(state().trunk_bank_settings[b][4], QStringLiteral("x"));
    d->combo3[1]->set_list_index(1);
    d->Command5[1]->click();
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(state().trunk_bank_settings[b][2], QStringLiteral("1"));
    // The ID format goes to EDACS Wide and Narrow banks only.
    d->Combo10->set_list_index(1);
    d->Command6->click();
    for (int b = 0; b <= 10; ++b) {
        const bool edacs = b == 6 || b == 7;
        EXPECT_EQ(state().trunk_bank_settings[b][1],
                  edacs ? QStringLiteral("1") : QStringLiteral("x"))
            << b;
    }
}

// Command10 clears items 0 to 7 and all three fleet configurations of the shown bank only. Items 8
// and 9 and the type are kept, and bank 1 is untouched.
TEST_F(TrunkConfigTest, ClearThisBankKeepsActivityIdAndEmergency) {
    state().trunk_type[0] = QStringLiteral("2");
    set_items(0, "1,1,1,1,1,1,1,3,1,1");
    set_items(1, "1,1,1,1,1,1,1,3,1,1");
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 8; ++k) {
            state().fleetmap_table[0][c][k] = QStringLiteral("4");
            state().fleetmap_table[1][c][k] = QStringLiteral("4");
        }
    }
    auto d = open();
    // A delay picked before the clear is not stored: the item ends empty and the list shows no
    // selection.
    d->combo4[0]->set_list_index(4);  // not stored by the clear
    d->Command10->click();
    EXPECT_EQ(items(0), texts(",,,,,,,,1,1"));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(fleet(0, c), texts(",,,,,,,"));
    EXPECT_EQ(items(1), texts("1,1,1,1,1,1,1,3,1,1"));
    EXPECT_EQ(fleet(1, 2), texts("4,4,4,4,4,4,4,4"));
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("2"));
    EXPECT_EQ(boxes(*d), texts(",,,,,,,"));
    EXPECT_EQ(d->Combo6->list_index(), -1);
    EXPECT_EQ(d->combo4[0]->list_index(), -1);
}

// Stands in for the memory tools' bank window: moves bank 1's trunk
// settings to bank 2 on "Apply".
class FakeBankWindow : public QDialog {
  public:
    // The object name matches the name expect_modal waits for. manager_mode is recorded when the
    // window is built, while the window under test has set it.
    explicit FakeBankWindow(const BankManagerTicks& ticks) : ticks_(ticks) {
        setObjectName(QStringLiteral("editmenu"));
        mode_ = state().manager_mode;
    }
    // Moves bank 0's type, items and fleet map to bank 1. Bank 0 is left as type "0" with empty
    // items and cells.
    void move_bank0_to_bank1() {
        State& s = state();
        s.trunk_type[1] = s.trunk_type[0];
        s.trunk_type[0] = QStringLiteral("0");
        s.trunk_bank_settings[1] = s.trunk_bank_settings[0];
        s.fleetmap_table[1] = s.fleetmap_table[0];
        for (int i = 0; i <= 9; ++i) s.trunk_bank_settings[0][i].clear();
        for (auto& c : s.fleetmap_table[0]) c = {};
    }
    BankManagerTicks ticks_;
    QString mode_;
};

// With no make_bank_manager hook installed, Command9 is disabled.
TEST_F(TrunkConfigTest, CopyMoveSwapBanksIsDisabledUntilTheToolsInstallIt) {
    auto d = open();
    EXPECT_FALSE(d->Command9->isEnabled());
}

TEST_F(TrunkConfigTest, CopyMoveSwapBanksStoresFirstAndShowsTheBankAgain) {
    BankManagerTicks ticks;
    QString mode;
    // The hook records the ticks and manager_mode at the moment the bank window is made.
    hooks().make_bank_manager = [&](const BankManagerTicks& t) -> std::unique_ptr<QDialog> {
        ticks = t;
        mode = state().manager_mode;
        return std::make_unique<FakeBankWindow>(t);
    };
    state().trunk_type[0] = QStringLiteral("8");
    set_items(0, ",,,,,0,0,,0,");
    auto d = open();
    EXPECT_TRUE(d->Command9->isEnabled());
    d->combo4[3]->set_list_index(3);
    // Runs while the modal bank window is open. It checks that Command9 stored the pending delay
    // first, then moves the bank and returns 1 as the window's result.
    ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& w) {
        // The edits reached the tables before the window opened.
        EXPECT_EQ(state().trunk_bank_settings[0][5], QStringLiteral("3"));
        static_cast<FakeBankWindow&>(w).move_bank0_to_bank1();
        return 1;
    });
    d->Command9->click();
    // manager_mode reads "Memory Manager1" while the bank window is built and "Memory Manager"
    // after it closes.
    EXPECT_EQ(mode, QStringLiteral("Memory Manager1"));
    EXPECT_TRUE(ticks.trunk_settings);
    EXPECT_FALSE(ticks.trunk_ids);
    EXPECT_EQ(state().manager_mode, QStringLiteral("Memory Manager"));
    // Bank 0 is reloaded after the move: it is now type "0", so Combo1 shows index 0 and no frame.
    EXPECT_EQ(d->config_bank(), 0);
    EXPECT_EQ(d->Combo1->list_index(), 0);
    for (QGroupBox* f : d->Frame3D1) EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(state().trunk_bank_settings[1][5], QStringLiteral("3"));
    EXPECT_EQ(state().datachanged, 1);
}

// A wide block size is taken only where the scanner takes it: 12 at an even
// block, 13 at blocks 0 and 4, 14 at block 0, or in a block that a wide
// size before it fills (the store spreads it there). Elsewhere the send
// would leave it out and the scanner keep its own: it is refused, naming the
// blocks it fits.
TEST(TrunkSettingsRules, WideBlockSizesOnlyWhereTheyFit) {
    // The three refusal tails, one per wide size: 12, 13 and 14.
    const QString twelve = QStringLiteral(
        "a size the scanner takes only at blocks 0, 2, 4 and 6, each with the block after it.");
    const QString thirteen = QStringLiteral(
        "a size the scanner takes only at blocks 0 and 4, each with the three blocks after it.");
    const QString fourteen =
        QStringLiteral("a size the scanner takes only at block 0, with all the blocks after it.");
    struct Case {
        const char* blocks;
        // box is the block whose box should take the focus; -1 means block_refusal must find
        // nothing.
        int box;  // -1: taken
        QString text;
    } cases[] = {
        {"4,12,4,4,4,4,4,4", 1, QStringLiteral("Custom: block 1 holds 12, ") + twelve},
        {"4,4,4,4,4,4,4,12", 7, QStringLiteral("Custom: block 7 holds 12, ") + twelve},
        {"12,12,4,12,4,4,4,4", 3, QStringLiteral("Custom: block 3 holds 12, ") + twelve},
        {"4,4,13,,,,,", 2, QStringLiteral("Custom: block 2 holds 13, ") + thirteen},
        {"4,4,4,4,4,13,4,4", 5, QStringLiteral("Custom: block 5 holds 13, ") + thirteen},
        {",14,,,,,,", 1, QStringLiteral("Custom: block 1 holds 14, ") + fourteen},
        {"4,4,4,4,14,4,4,4", 4, QStringLiteral("Custom: block 4 holds 14, ") + fourteen},
        {"20,12,,,,,,", 0,
         QStringLiteral("Custom: block 0 holds 20, outside the size codes 0 to 14.")},
        // Where they start, or filled by a wide size before them.
        {"12,12,12,,12,,12,12", -1, {}},
        {"13,12,12,4,13,,,", -1, {}},
        {"14,12,13,12,14,13,12,4", -1, {}},
        {"12,,4,4,13,13,13,13", -1, {}},
        {"012,12x,,,,,,", -1, {}},
        {",,,,,,,", -1, {}},
    };
    for (const Case& c : cases) {
        std::array<QString, 8> blocks;
        const QStringList typed = test::texts(c.blocks);
        // value() yields an empty text for blocks past the last part.
        for (int b = 0; b < 8; ++b) blocks[b] = typed.value(b);
        const auto refusal = block_refusal(blocks);
        if (c.box < 0) {
            // The streamed text is only built when the expectation fails, that is when refusal
            // holds a value.
            EXPECT_FALSE(refusal) << c.blocks << ": " << refusal->text.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal) << c.blocks;
        EXPECT_EQ(refusal->box, c.box) << c.blocks;
        EXPECT_EQ(refusal->text, c.text) << c.blocks;
    }
    // Every preset map is taken as it is.
    for (const auto& preset : kFleetPresets) {
        std::array<QString, 8> blocks;
        for (int b = 0; b < 8; ++b) blocks[b] = QString::number(preset[b]);
        EXPECT_FALSE(block_refusal(blocks));
    }
}

// A second spread of already spread blocks changes nothing: "13" at 0 and "12" at 4 stay as the
// first spread left them.
TEST(TrunkSettingsRules, FleetBlockSpreadingIsIdempotent) {
    std::array<QString, 8> blocks{"13", "", "", "", "12", "", "", ""};
    spread_fleet_blocks(blocks);
    const auto once = blocks;
    spread_fleet_blocks(blocks);
    EXPECT_EQ(blocks, once);
}

TEST(TrunkSettingsRules, KeyFilters) {
    // Around the edges, each filter takes 0 and 25 and refuses 26. The frequency filter takes "-"
    // and "." and refuses "/". The offset filter takes "/" and refuses "-" and ".". The block
    // filter takes 10 and "/" and refuses 11, 13, "-" and ".".
    for (int code : std::initializer_list<int>{0, 8, 25, '-', '.', '0', '9'})
        EXPECT_TRUE(accepts_freq_key(code)) << code;
    for (int code : std::initializer_list<int>{26, 44, '/', ':', 'a'})
        EXPECT_FALSE(accepts_freq_key(code)) << code;
    for (int code : std::initializer_list<int>{0, 25, '/', '0'})
        EXPECT_TRUE(accepts_offset_key(code)) << code;
    for (int code : std::initializer_list<int>{26, '-', '.', ':'})
        EXPECT_FALSE(accepts_offset_key(code)) << code;
    for (int code : std::initializer_list<int>{0, 8, 10, '/', '5'})
        EXPECT_TRUE(accepts_block_key(code)) << code;
    for (int code : std::initializer_list<int>{11, 13, '-', '.'})
        EXPECT_FALSE(accepts_block_key(code)) << code;
}

// trunkset_command shows the window modally under the name "trunkconfig". backup_hold is 1 while
// it is open and 0 after.
TEST_F(TrunkConfigTest, SystemSettingsCommandShowsTheWindowModally) {
    state().trunk_type[0] = QStringLiteral("8");
    ui_.expect_modal(QStringLiteral("trunkconfig"), [](QDialog& w) {
        auto& d = static_cast<TrunkConfig&>(w);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Trunk Configuration"));
        EXPECT_EQ(state().backup_hold, 1);
        // Ticking check3d2[3] stores "1" in item 6 when the window closes from the title bar, with
        // result 0.
        d.check3d2[3]->setChecked(true);
        return 0;  // closed from the title bar
    });
    trunkset_command();
    EXPECT_EQ(state().trunk_bank_settings[0][6], QStringLiteral("1"));
    EXPECT_EQ(state().backup_hold, 0);
}

// The window keeps its designed 7065 x 6300 twips (its frame counted in),
// whatever trunk type it shows and whatever the desktop's font; the ten bank
// tabs stand five to a row, and the page of the bank lies below both rows.
TEST_F(TrunkConfigTest, KeepsItsDesignedSizeWithTheBankTabsInTwoRows) {
    // The expected client size is the designed twips less 120 wide and 465 high for the frame,
    // each turned into pixels.
    const QSize designed(twips_to_px(7065 - 120), twips_to_px(6300 - 465));
    const QFont desktop = QApplication::font();
    // 0.0 keeps the desktop font; 12.0 sets a larger one. Each pass restores the desktop font at
    // its end.
    for (double points : {0.0, 12.0}) {
        SCOPED_TRACE(points);
        if (points > 0) {
            QFont large = desktop;
            large.setPointSizeF(points);
            QApplication::setFont(large);
        }
        auto d = open();
        for (int type = 0; type <= 9; ++type) {
            d->Combo1->set_list_index(type);
            QCoreApplication::processEvents();
            // No type changes the size, and equal minimum and maximum sizes mean the user cannot
            // resize it either.
            EXPECT_EQ(d->size(), designed) << type;
            EXPECT_EQ(d->minimumSize(), d->maximumSize());
        }
        const TabStrip& tabs = *d->tabbed1;
        EXPECT_EQ(tabs.tab_rows(), 2);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            // Tabs 0 to 4 share the top of tab 0, and tabs 5 to 9 the top of tab 5.
            EXPECT_EQ(tabs.tab_rect(i).top(), tabs.tab_rect(i < 5 ? 0 : 5).top());
            EXPECT_EQ(tabs.shown_caption(i), QStringLiteral("Bank %1").arg(i + 1));
        }
        EXPECT_GT(tabs.tab_rect(5).top(), tabs.tab_rect(4).bottom());
        // The bank page (Picture1) starts no higher than the bottom of the tab rows.
        EXPECT_GE(d->Picture1->mapTo(d.get(), QPoint(0, 0)).y(),
                  tabs.mapTo(d.get(), QPoint(0, tabs.tabs_height())).y());
        QApplication::setFont(desktop);
    }
}

// The window has no Cancel: Close stores the bank shown, and so do Escape
// and the close box, never dropping what was typed.
TEST_F(TrunkConfigTest, EscapeAndTheCloseBoxStoreAsCloseDoes) {
    // Three ways to close: the Close button, Escape sent to a block box, and the window's close().
    const struct {
        const char* way;
        void (*close)(TrunkConfig&);
    } ways[] = {
        {"Close", [](TrunkConfig& d) { d.Command2->click(); }},
        {"Escape",
         [](TrunkConfig& d) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
             QApplication::sendEvent(d.Text4[0], &e);
         }},
        {"the close box", [](TrunkConfig& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        state().trunk_type[0] = QStringLiteral("2");  // Motorola Type 1: the block boxes
        // Every block starts at "0", so the stored "5" can only come from the typing.
        for (int b = 0; b < 8; ++b) state().fleetmap_table[0][0][b] = QStringLiteral("0");
        auto d = open();
        d->Text4[0]->setFocus();
        // With the text selected, the typed "5" replaces the "0" and is not appended to it.
        d->Text4[0]->selectAll();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(d->Text4[0], &typed);
        ASSERT_EQ(d->Text4[0]->text(), QStringLiteral("5"));
        way.close(*d);
        EXPECT_TRUE(d->unloaded());
        EXPECT_EQ(fleet(0, 0).value(0), QStringLiteral("5"));
        EXPECT_EQ(state().backup_hold, 0);
        EXPECT_TRUE(ui_.script_done());
    }
}

}  // namespace
}  // namespace kyv
