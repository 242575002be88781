// A paste into any column of the trunk ID editor's grid follows that
// column's gate: refused whole and named ("Nothing was pasted"), or every
// cell pasted into shows what the table holds once the window stores it:
// an ID in its notation, a tag as pasted, a mark as "On" or not, and a
// scan-list tag as the tag of its list, shown on every row of the list.
#include <QApplication>
#include <QClipboard>
#include <memory>

#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

class IdPaste : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC785D;
        // Motorola Type 2: IDs of six digits.
        state().trunk_type[0] = QStringLiteral("1");
    }
    static void select(TrTags& d, int row, int col) {
        d.grid1->set_row(row);
        d.grid1->set_col(col);
        d.grid1->set_row_sel(row);
        d.grid1->set_col_sel(col);
    }
};

// The texts: characters a tag cannot hold, a quote, an over-long text, two
// lines, an ID, a mark, a tag; pasted into each column at rows 9 and 10 (the
// end of the first scan list) and 11 (the start of the second).
TEST_F(IdPaste, APasteIntoAnyColumnIsRefusedOrShowsWhatTheTableHolds) {
    const QStringList texts = {QStringLiteral("T\u00e9st"),
                               QStringLiteral("Q\"uote"),
                               QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                               QStringLiteral("NORTH\r\nSOUTH"),
                               QStringLiteral("12\r\n13"),
                               QStringLiteral("On\r\nOff"),
                               QStringLiteral("LIST\r\nLIST\r\nNEXT")};
    ui_.answer_all_messages(Answer::Ok);
    for (int col = 1; col <= 5; ++col) {
        for (const QString& text : texts) {
            SCOPED_TRACE(QStringLiteral("column %1, \"%2\"").arg(col).arg(text).toStdString());
            State& s = state();
            for (int slot = 0; slot < 100; ++slot)
                s.trunk_id_table[0][slot] = {QStringLiteral("000100"),
                                             QStringLiteral("TAG"),
                                             QStringLiteral("1"),
                                             QStringLiteral("0"),
                                             {}};
            for (int l = 0; l < 10; ++l) s.list_tags[0][l] = QStringLiteral("L%1").arg(l + 1);
            auto d = std::make_unique<TrTags>();
            const auto table_before = s.trunk_id_table;
            const auto tags_before = s.list_tags;
            QApplication::clipboard()->setText(text);
            select(*d, 9, col);
            const std::size_t prompts = ui_.prompts.size();
            test::press_key(d->grid1, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
            const bool refused = ui_.messages()
                                     .mid(static_cast<qsizetype>(prompts))
                                     .join(u'|')
                                     .contains(QStringLiteral("Nothing was pasted"));
            // What the grid shows of rows 9..11, then stored by Ok.
            std::array<std::array<QString, 6>, 3> shown;
            for (int r = 0; r < 3; ++r)
                for (int c = 1; c <= 5; ++c) shown[r][c] = d->grid1->text_matrix(9 + r, c);
            // Every row of a list shows the list's tag.
            for (int row = 1; row <= 100; ++row)
                EXPECT_EQ(d->grid1->text_matrix(row, 5), s.list_tags[0][(row - 1) / 10]) << row;
            d->ok_clicked();
            if (refused) {
                EXPECT_EQ(s.trunk_id_table, table_before);
                EXPECT_EQ(s.list_tags, tags_before);
                continue;
            }
            for (int r = 0; r < 3; ++r) {
                const int row = 9 + r;
                const auto& entry = s.trunk_id_table[0][row % 10 == 0 ? row - 10 : row];
                EXPECT_EQ(shown[r][1], entry[tid::kId]) << row;
                EXPECT_EQ(shown[r][2], entry[tid::kTag]) << row;
                EXPECT_EQ(shown[r][3], entry[tid::kRecord] == QLatin1String("1")
                                           ? QStringLiteral("On")
                                           : QStringLiteral(" "))
                    << row;
                EXPECT_EQ(shown[r][4], entry[tid::kBeep] == QLatin1String("1")
                                           ? QStringLiteral("On")
                                           : QStringLiteral(" "))
                    << row;
                EXPECT_EQ(shown[r][5], s.list_tags[0][(row - 1) / 10]) << row;
            }
        }
    }
}

// The Scan List Tag column: a paste sets the list's tag (the table's, as the
// scan-list tag editor stores it), and the rows of the list show it; one
// paste that would give a list two tags, or a tag a tag cannot be, is
// refused and named. Cut and Delete leave the scan-list tags.
TEST_F(IdPaste, TheScanListTagColumnTakesTheTagOfItsList) {
    State& s = state();
    for (int l = 0; l < 10; ++l) s.list_tags[0][l] = QStringLiteral("L%1").arg(l + 1);
    auto d = std::make_unique<TrTags>();
    select(*d, 3, 5);
    QApplication::clipboard()->setText(QStringLiteral("T\u00e9st"));
    ui_.expect_message(QStringLiteral("1-3 Scan List Tag: \"T\u00e9st\""));
    d->paste_from_clipboard();
    EXPECT_EQ(s.list_tags[0][0], QStringLiteral("L1"));
    EXPECT_EQ(d->grid1->text_matrix(3, 5), QStringLiteral("L1"));

    QApplication::clipboard()->setText(QStringLiteral("A\r\nB"));
    ui_.expect_message(QStringLiteral("scan list 1 takes one tag"));
    d->paste_from_clipboard();
    EXPECT_EQ(s.list_tags[0][0], QStringLiteral("L1"));

    QApplication::clipboard()->setText(QStringLiteral("NORTH"));
    d->paste_from_clipboard();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.list_tags[0][0], QStringLiteral("NORTH"));
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(d->grid1->text_matrix(row, 5), QStringLiteral("NORTH")) << row;
    EXPECT_EQ(d->grid1->text_matrix(11, 5), QStringLiteral("L2"));
    // A line with fewer cells leaves the list's tag to the line that has one.
    select(*d, 8, 4);
    QApplication::clipboard()->setText(QStringLiteral("On\tSOUTH\r\nOff\tSOUTH\r\nOn"));
    d->paste_from_clipboard();
    EXPECT_EQ(s.list_tags[0][0], QStringLiteral("SOUTH"));
    EXPECT_EQ(d->grid1->text_matrix(10, 5), QStringLiteral("SOUTH"));
    EXPECT_EQ(d->grid1->text_matrix(9, 4), QStringLiteral(" "));
    EXPECT_EQ(d->grid1->text_matrix(10, 4), QStringLiteral("On"));

    d->grid1->set_selection(1, 4, 12, 5);
    d->delete_selection();
    d->cut_to_clipboard();
    EXPECT_EQ(d->grid1->text_matrix(1, 5), QStringLiteral("SOUTH"));
    EXPECT_EQ(d->grid1->text_matrix(12, 5), QStringLiteral("L2"));
    EXPECT_EQ(s.list_tags[0][1], QStringLiteral("L2"));
}

}  // namespace
}  // namespace kyv
