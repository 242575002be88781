// Lists whose pick writes stored data act on the entry the user takes, not on
// each entry the arrow keys pass: "Trunk Type:" walked with the keys from
// every type to every other writes one type and names the IDs it cannot take
// once, for the type taken (Enter, Tab out of the list, a pick in the
// drop-down, Escape that closes the window as Close does); the IDs stay as
// they are. The fleet map list and the edit bar's lists likewise.
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include "trunk/idrules.h"
#include "trunk/trunk_fixture.h"
#include "trunk/trunkconfig.h"

namespace kyv {
namespace type_list_keys {
namespace {

// IDs of the several notations, so that each type refuses some of them.
constexpr const char* kBankIds[] = {"000100", "700005", "i00005", "05-153",
                                    "2047",   "120254", "123-45", "65537"};

// A key pressed and released where the keyboard sends it: to `target`, the
// control with the focus (or the open drop-down part of a list).
void key_to(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(t, key, mods);
        QApplication::sendEvent(target, &e);
    }
}
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    key_to(target, k, mods);
}

class TypeListKeys : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC796D;
    }
    void fill_bank(int from) {
        state().trunk_type[0] = QString::number(from);
        for (int slot = 1; slot <= 8; ++slot)
            state().trunk_id_table[0][slot] = {QLatin1String(kBankIds[slot - 1]),
                                               QStringLiteral("TALK %1").arg(slot), "0", "1", ""};
    }
    // The items the message names when bank 1 takes type `to`.
    static QStringList refused_by(int to) {
        QStringList out;
        for (int row = 1; row <= 8; ++row) {
            if (!id_refusal(QString::number(to), QLatin1String(kBankIds[row - 1])).isEmpty())
                out << refused_id_item(0, row, QLatin1String(kBankIds[row - 1]));
        }
        return out;
    }
    // The window as the menu opens it, active, the focus in "Trunk Type:".
    static void open(TrunkConfig& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.activate();
        d.Combo1->setFocus(Qt::TabFocusReason);
    }
};

enum class Take { Enter, Tab, DropDown, Escape };

// Every type to every other, taken in each of the ways in turn, on scanners
// of both families: while the keys pass the entries nothing is written and
// nothing asked; the entry taken writes its type once and names the IDs it
// cannot take in one message; every ID stays as it was, with its tag and
// beep alert.
TEST_F(TypeListKeys, ArrowKeysThroughTheTypesWriteOnlyTheTypeTaken) {
    const char* const take_names[] = {"Enter", "Tab", "drop-down", "Escape"};
    int n = 0;
    for (int from = 0; from <= 9; ++from) {
        for (int to = 0; to <= 9; ++to) {
            if (to == from) continue;
            const auto take = static_cast<Take>(n++ % 4);
            SCOPED_TRACE(QStringLiteral("%1 to %2, taken by %3")
                             .arg(from)
                             .arg(to)
                             .arg(QLatin1String(take_names[static_cast<int>(take)]))
                             .toStdString());
            reset_state();
            // Both families: their trunk delay lists differ.
            state().model = (from + to) % 2 ? ScannerModel::BC796D : ScannerModel::BC250D;
            fill_bank(from);
            const auto ids = state().trunk_id_table;
            const std::size_t base = ui_.prompts.size();
            TrunkConfig d;
            open(d);
            ASSERT_EQ(d.Combo1->list_index(), from);
            const int steps = std::abs(to - from);
            const int arrow = to > from ? Qt::Key_Down : Qt::Key_Up;
            QWidget* keys = d.Combo1;
            if (take == Take::DropDown) {
                key(Qt::Key_Down, Qt::AltModifier);
                ASSERT_TRUE(d.Combo1->view()->isVisible());
                keys = d.Combo1->view();
            }
            for (int k = 0; k < steps; ++k) {
                key_to(keys, arrow);
                EXPECT_EQ(state().trunk_type[0], QString::number(from));
                EXPECT_EQ(ui_.prompts.size(), base);
                EXPECT_EQ(state().datachanged, 0);
            }
            if (take != Take::DropDown) {
                EXPECT_EQ(d.Combo1->list_index(), to);
            }
            const QStringList refused = refused_by(to);
            if (!refused.isEmpty()) {
                ui_.expect_message(
                    QStringLiteral("The trunk type %1 cannot take these IDs of Bank 1. They are "
                                   "kept as they are")
                        .arg(d.Combo1->list_item(to).trimmed()));
            }
            switch (take) {
                case Take::Enter:
                    key(Qt::Key_Return);
                    break;
                case Take::Tab:
                    key(Qt::Key_Tab);
                    EXPECT_NE(QApplication::focusWidget(), d.Combo1);
                    break;
                case Take::DropDown:
                    key_to(keys, Qt::Key_Return);
                    break;
                case Take::Escape:
                    key(Qt::Key_Escape);
                    EXPECT_TRUE(d.unloaded());
                    break;
            }
            ASSERT_TRUE(ui_.script_done());
            const std::size_t named = refused.isEmpty() ? 0 : 1;
            EXPECT_EQ(ui_.prompts.size() - base, named);
            if (!refused.isEmpty()) {
                EXPECT_TRUE(ui_.prompts.back().text.contains(refused.join(QStringLiteral("\r\n"))));
            }
            EXPECT_EQ(state().trunk_type[0], QString::number(to));
            EXPECT_EQ(state().datachanged, 1);
            // Taken once: leaving the list, or Enter again, asks nothing more.
            if (!d.unloaded()) {
                d.Command2->setFocus(Qt::TabFocusReason);
                d.Combo1->setFocus(Qt::TabFocusReason);
                key(Qt::Key_Return);
                d.Command2->click();
                EXPECT_EQ(ui_.prompts.size() - base, named);
            }
            EXPECT_EQ(state().trunk_id_table, ids);
            EXPECT_EQ(state().trunk_type[0], QString::number(to));
        }
    }
}

// Keys that come back to the type the bank has, then Enter or Tab: nothing
// written, nothing named. A pick in the drop-down of the type shown changes
// nothing either.
TEST_F(TypeListKeys, KeysBackToTheStoredTypeChangeNothing) {
    for (const bool tab : {false, true}) {
        reset_state();
        state().model = ScannerModel::BC796D;
        fill_bank(1);
        TrunkConfig d;
        open(d);
        for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Home, Qt::Key_Down}) key(k);
        EXPECT_EQ(d.Combo1->list_index(), 1);
        key(tab ? Qt::Key_Tab : Qt::Key_Return);
        EXPECT_EQ(state().trunk_type[0], QStringLiteral("1"));
        EXPECT_EQ(state().datachanged, 0);
        EXPECT_TRUE(ui_.prompts.empty());
    }
}

// The type passed to belongs to the bank shown: another bank's tab takes it
// for that bank first, and the new bank shows its own type.
TEST_F(TypeListKeys, ATypePassedToIsTakenBeforeAnotherBankShows) {
    fill_bank(1);
    state().trunk_type[1] = QStringLiteral("6");
    TrunkConfig d;
    open(d);
    key(Qt::Key_End);  // Edacs SCT, which takes every ID
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("1"));
    d.tabbed1->set_tab(1);
    EXPECT_EQ(state().trunk_type[0], QStringLiteral("9"));
    EXPECT_EQ(state().trunk_type[1], QStringLiteral("6"));
    EXPECT_EQ(d.Combo1->list_index(), 6);
    EXPECT_TRUE(ui_.prompts.empty());
}

// The fleet-map list: the block boxes keep the custom codes while the keys
// pass the presets; the preset taken fills them.
TEST_F(TypeListKeys, FleetMapPresetsPassedDoNotFillTheBlocks) {
    state().trunk_type[0] = QStringLiteral("2");
    state().trunk_bank_settings[0][7] = QStringLiteral("0");
    for (int b = 0; b < 8; ++b) state().fleetmap_table[0][0][b] = QStringLiteral("3");
    TrunkConfig d;
    open(d);
    d.Combo6->setFocus(Qt::TabFocusReason);
    const auto blocks = [&d] {
        QStringList out;
        for (const TextBox* box : d.Text4) out << box->text();
        return out.join(u',');
    };
    const QString custom = blocks();
    EXPECT_EQ(custom, QStringLiteral("3,3,3,3,3,3,3,3"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(blocks(), custom);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Tab);
    EXPECT_EQ(blocks(), custom);
    d.Combo6->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(blocks(), custom);
    key(Qt::Key_Return);
    EXPECT_NE(blocks(), custom);
    d.Command2->click();
    EXPECT_EQ(state().trunk_bank_settings[0][7], QStringLiteral("1"));
}

}  // namespace
}  // namespace type_list_keys
}  // namespace kyv
