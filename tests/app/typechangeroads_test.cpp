// Every road that gives a bank another trunk type names, at the change, the
// IDs the new type cannot take, in the one message the trunk settings window
// shows: the trunk settings window's type list and its Copy/Move/Swap Banks,
// the main window's Copy/Move/Swap Memory Banks, the ID editor's
// Copy/Move/Swap Banks, a read from the scanner and the sibling product's
// file. The IDs stay as they are.
#include <QDialog>
#include <QFile>

#include "app/mainwindow_fixture.h"
#include "link/kyvomm8.h"
#include "support/channels.h"
#include "support/fake_serial_port.h"
#include "tools/editmenu.h"
#include "trunk/idrules.h"
#include "trunk/trtags.h"
#include "trunk/trunkconfig.h"

namespace kyv {
namespace type_change_roads {
namespace {

class TypeChangeRoads : public test::MainWindowTest {
  protected:
    test::FakePortFactory ports_;

    // Bank 1 a Motorola Type 2 bank, bank 2 an LT bank, each with IDs of
    // its own notation and one the other notation refuses.
    static void fill_banks() {
        State& s = state();
        s.trunk_type[0] = QStringLiteral("1");
        s.trunk_type[1] = QStringLiteral("8");
        const char* const ids[2][3] = {{"000100", "065535", "700005"},
                                       {"120254", "101001", "001005"}};
        for (int b = 0; b <= 1; ++b) {
            for (int slot = 1; slot <= 3; ++slot)
                s.trunk_id_table[b][slot] = {QLatin1String(ids[b][slot - 1]),
                                             QStringLiteral("TALK %1").arg(slot), "0", "1", ""};
        }
    }
    // What a bank of type `type` cannot take of bank `bank`'s IDs.
    static QStringList refused(int bank, const QString& type) {
        QStringList out;
        for (int row = 1; row <= 100; ++row) {
            const QString& id = state().trunk_id_table[bank][table_slot_of_row(row)][0];
            if (!id_refusal(type, id).isEmpty()) out << refused_id_item(bank, row, id);
        }
        return out;
    }
    // The message that names `ids` after `head`.
    static QString named(const QString& head, const QStringList& ids) {
        EXPECT_FALSE(ids.isEmpty());
        return head +
               QStringLiteral(
                   " They are kept as they are, marked in the ID List, and not "
                   "sent to the scanner until they are mended:\r\n\r\n") +
               ids.join(QStringLiteral("\r\n"));
    }
    // The message of a swap of the two banks' types: bank 1 takes LT, bank 2
    // Motorola Type 2 - 800 MHz.
    static QString swap_message() {
        return named(QStringLiteral("The trunk type LT cannot take these IDs of Bank 1, the trunk "
                                    "type Motorola Type 2 - 800 MHz those of Bank 2."),
                     refused(0, QStringLiteral("8")) + refused(1, QStringLiteral("1")));
    }
    // The bank window's Apply: bank 2's trunk settings swapped with bank 1's,
    // named at the Apply itself.
    int swap_settings(QDialog& w, const QString& message) {
        auto& m = static_cast<EditMenu&>(w);
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Edit Memory Banks"));
        m.check3d2[0]->setChecked(false);
        m.check3d2[1]->setChecked(false);
        m.check3d2[2]->setChecked(true);
        m.option3d1[2]->set_value(true);
        m.Combo1[0]->set_list_index(1);
        m.Combo1[1]->set_list_index(0);
        ui_.expect_message(message);
        m.Command1->click();
        EXPECT_TRUE(ui_.script_done());
        m.Command2->click();
        return 0;
    }
    void check_swapped(const decltype(State::trunk_id_table)& ids) {
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(state().trunk_type[0], QStringLiteral("8"));
        EXPECT_EQ(state().trunk_type[1], QStringLiteral("1"));
        EXPECT_EQ(state().trunk_id_table, ids);
        // One message, and only where the type changed.
        int messages = 0;
        for (const auto& p : ui_.prompts)
            if (p.kind == test::Prompt::Kind::Message) ++messages;
        EXPECT_EQ(messages, 1);
    }
};

TEST_F(TypeChangeRoads, CopyMoveSwapMemoryBanksNamesTheIdsAtTheApply) {
    MemTab* w = start();
    ASSERT_NE(w, nullptr);
    fill_banks();
    const auto ids = state().trunk_id_table;
    const QString message = swap_message();
    ui_.expect_modal(QStringLiteral("editmenu"),
                     [&](QDialog& d) { return swap_settings(d, message); });
    choose("swapbanks");
    check_swapped(ids);
}

TEST_F(TypeChangeRoads, TheIdEditorsCopyMoveSwapBanksNamesTheIdsAtTheApply) {
    MemTab* w = start();
    ASSERT_NE(w, nullptr);
    fill_banks();
    const auto ids = state().trunk_id_table;
    const QString message = swap_message();
    ui_.expect_modal(QStringLiteral("trtags"), [&](QDialog& d) {
        auto& t = static_cast<TrTags&>(d);
        t.activate();  // shown: it names nothing, every ID fits its bank
        EXPECT_EQ(t.Label4->text(), QStringLiteral("Motorola Type 2"));
        ui_.expect_modal(QStringLiteral("editmenu"),
                         [&](QDialog& m) { return swap_settings(m, message); });
        t.Command2->click();
        // The bank shown has the type it took, and its legend says so.
        EXPECT_EQ(t.Label4->text(), QStringLiteral("LT"));
        // Ok names them again, as it names every refused ID.
        ui_.expect_message(QStringLiteral("They are stored as they are"));
        t.Command4->click();
        return 1;
    });
    choose("mnu_idlist");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("8"));
    EXPECT_EQ(state().trunk_id_table[0][1], ids[0][1]);
}

TEST_F(TypeChangeRoads, SystemSettingsNamesTheIdsAtTheTypeAndAtItsBankWindow) {
    MemTab* w = start();
    ASSERT_NE(w, nullptr);
    fill_banks();
    const auto ids = state().trunk_id_table;
    const QString message = swap_message();
    ui_.expect_modal(QStringLiteral("trunkconfig"), [&](QDialog& d) {
        auto& c = static_cast<TrunkConfig&>(d);
        ui_.expect_modal(QStringLiteral("editmenu"),
                         [&](QDialog& m) { return swap_settings(m, message); });
        c.Command9->click();
        EXPECT_EQ(c.Combo1->list_index(), 8);
        // The type list names what its type cannot take in the same words.
        ui_.expect_message(
            named(QStringLiteral("The trunk type Edacs Wide cannot take these IDs of Bank 1."),
                  refused(0, QStringLiteral("6"))));
        c.Combo1->set_list_index(6);
        c.Command2->click();
        return 0;
    });
    choose("trunkset");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("6"));
    EXPECT_EQ(state().trunk_id_table, ids);
}

// The types a read brings (the transfer window replaces them as it opens):
// the IDs kept from before that they cannot take are named when the read is
// over.
TEST_F(TypeChangeRoads, AReadNamesTheIdsItsTypesCannotTake) {
    MemTab* w = start();
    ASSERT_NE(w, nullptr);
    fill_banks();
    state().datachanged = 0;
    const auto ids = state().trunk_id_table;
    const QString message = swap_message();
    ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Read Data"));
        state().trunk_type[0] = QStringLiteral("8");
        state().trunk_type[1] = QStringLiteral("1");
        return 0;
    });
    ui_.expect_message(message);
    choose("menread");
    check_swapped(ids);
}

// A memory file of the sibling product (its trunk types since version
// V1.04): bank 1 of Motorola Type 2 - 800 MHz holding an ID that notation
// refuses.
QByteArray sibling_file() {
    const auto quoted = [](const QStringList& items) {
        QByteArray out;
        for (const QString& i : items) out += ",\"" + i.toLatin1() + "\"";
        return out;
    };
    QByteArray f = "KYV780 MEM V1.04 - sibling file\r\n";
    const test::Channel empty = test::channel_of({{fld::kFreq, "0000.0000"}, {fld::kTag, ""}});
    for (int b = 0; b <= 9; ++b)
        for (int c = 1; c <= 50; ++c) f += test::file780_line(50 * b + c, empty);
    f += " \r\n";
    for (int k = 0; k <= 11; ++k) f += "#$BT" + QByteArray::number(k) + " \r\n";
    for (int k = 0; k <= 9; ++k)
        f += "SR" + QByteArray::number(k) + " ,\"\",\"\",\"\",\"\",\"\"\r\n";
    for (int b = 0; b <= 9; ++b) {
        for (int s = 0; s <= 99; ++s) {
            const QString id = b == 0 && s == 1 ? QStringLiteral("99999") : QString();
            f += "TD" + QByteArray::number(100 * b + s) + " " +
                 quoted({id, QString(), QStringLiteral("0"), QStringLiteral("0"), QString()}) +
                 "\r\n";
        }
    }
    for (int b = 0; b <= 9; ++b) {
        QStringList items;
        for (int l = 0; l <= 9; ++l) items << QString();
        f += "TID" + QByteArray::number(b) + " " + quoted(items) + "\r\n";
    }
    for (int b = 0; b <= 9; ++b) {
        QStringList items;
        for (int i = 0; i <= 9; ++i) items << QStringLiteral("0");
        f += "TSI" + QByteArray::number(b) + " " + quoted(items) + "\r\n";
    }
    for (int b = 0; b <= 9; ++b)
        f += "#$TT" + QByteArray::number(b) + (b == 0 ? " 1" : " 0") + "\r\n";
    for (int b = 0; b <= 9; ++b) {
        for (int c = 0; c <= 2; ++c)
            f += "#$TBS" + QByteArray::number(b) + quoted({QString(), QString(), QString()}) +
                 "\r\n";
    }
    return f;
}

TEST_F(TypeChangeRoads, TheSiblingFileNamesTheIdsItsTypesCannotTake) {
    MemTab* w = start();
    ASSERT_NE(w, nullptr);
    const QString path = temp_path(QStringLiteral("sibling.mem"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sibling_file());
    }
    ui_.expect_file(path);
    ui_.expect_message(named(
        QStringLiteral("The trunk type Motorola Type 2 - 800 MHz cannot take these IDs of Bank 1."),
        {QStringLiteral("Bank 1, 1-1: 99999")}));
    choose("open_780file");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("1"));
    EXPECT_EQ(state().trunk_id_table[0][1][0], QStringLiteral("99999"));
}

}  // namespace
}  // namespace type_change_roads
}  // namespace kyv
