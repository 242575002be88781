// Keys pressed in the trunk ID grid over used entries with nothing typed:
// Enter, Tab and Escape change nothing that "Ok" stores (Escape closes no
// window either); the keys that are edits (Delete as the pop-up shows it,
// Space typed into a tag, Backspace) change what they say, and Ctrl+Z in
// the grid brings back every value they changed. On both scanner families,
// in every column.
#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

struct IdKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
};

const IdKey kIdKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    {"Space", Qt::Key_Space, Qt::NoModifier, " "},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f"},
    {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, ""},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, ""},
};

// Whether the key is an edit in the column: Delete blanks the selected
// entries (not in the list tag column), a blank is typed into a tag,
// Backspace takes the last character of an ID or a tag.
bool id_key_edits(const IdKey& k, int col) {
    const QLatin1String name(k.name);
    if (name == QLatin1String("Delete")) return col <= 4;
    if (name == QLatin1String("Space")) return col == 2;
    if (name == QLatin1String("Backspace")) return col <= 2;
    return false;
}

class IdGridKeys : public test::TrunkTest, public ::testing::WithParamInterface<ScannerModel> {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        State& s = state();
        s.model = GetParam();
        s.trunk_type[0] = QStringLiteral("1");  // Motorola: IDs of six digits
        // Entries "Ok" stores as they are: IDs in their notation, clean
        // tags, both marks set or cleared.
        for (int slot = 0; slot <= 99; ++slot) {
            s.trunk_id_table[0][slot] = {QStringLiteral("%1").arg(100 + slot, 6, 10, QChar(u'0')),
                                         QStringLiteral("UNIT %1").arg(slot),
                                         QString::number(slot % 2), QString::number(slot / 2 % 2),
                                         QString()};
        }
        table_ = s.trunk_id_table;
    }

    void press(QWidget* w, int k, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &e);
    }

    // Opens the editor on bank 1 with rows 3..4 of `col` selected from row 3,
    // presses the key (then Ctrl+Z when `undo`), and presses "Ok". What "Ok"
    // stored differently from the table as it was ("" for nothing).
    QString stored_after(const IdKey& k, int col, bool undo) {
        state().trunk_id_table = table_;
        TrTags d;
        d.grid1->set_selection(3, col, 4, col);
        press(d.grid1, k.key, k.mods, QLatin1String(k.text));
        EXPECT_FALSE(d.unloaded());
        if (undo) press(d.grid1, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        d.Command4->click();
        EXPECT_TRUE(d.unloaded());
        QStringList out;
        const auto& now = state().trunk_id_table;
        for (int b = 0; b < 11; ++b)
            for (int slot = 0; slot <= 110; ++slot)
                for (int f = 0; f < 5; ++f)
                    if (now[b][slot][f] != table_[b][slot][f])
                        out << QStringLiteral("%1/%2/%3: %4->%5")
                                   .arg(b)
                                   .arg(slot)
                                   .arg(f)
                                   .arg(table_[b][slot][f], now[b][slot][f]);
        return out.join(u' ');
    }

    decltype(State::trunk_id_table) table_;
};

TEST_P(IdGridKeys, OnlyEditsChangeWhatOkStoresAndCtrlZBringsItBack) {
    for (int col = 1; col <= 5; ++col) {
        for (const IdKey& k : kIdKeys) {
            SCOPED_TRACE(QStringLiteral("column %1, %2").arg(col).arg(QLatin1String(k.name))
                             .toStdString());
            const QString changes = stored_after(k, col, false);
            if (!id_key_edits(k, col)) {
                EXPECT_EQ(changes, QString());
                continue;
            }
            EXPECT_NE(changes, QString());
            EXPECT_EQ(stored_after(k, col, true), QString());
        }
    }
    EXPECT_TRUE(ui_.prompts.empty());
}

// An ID typed over several keys and taken with Enter (brought into its
// notation) is one change: Ctrl+Z brings back the entry as it was.
TEST_P(IdGridKeys, CtrlZTakesBackAWholeTypedId) {
    TrTags d;
    d.grid1->set_selection(5, 1, 5, 1);
    for (int i = 0; i < 6; ++i)
        press(d.grid1, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    for (QChar c : QStringLiteral("42")) press(d.grid1, 0, Qt::NoModifier, QString(c));
    press(d.grid1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(d.grid1->text_matrix(5, 1), QStringLiteral("000042"));
    d.grid1->set_selection(5, 1, 5, 1);
    press(d.grid1, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(d.grid1->text_matrix(5, 1), QStringLiteral("000105"));
}

INSTANTIATE_TEST_SUITE_P(Families, IdGridKeys,
                         ::testing::Values(ScannerModel::BC250D, ScannerModel::BC796D),
                         [](const auto& info) { return info.param.name().toStdString(); });

}  // namespace
}  // namespace kyv
