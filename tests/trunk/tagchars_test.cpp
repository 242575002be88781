// The trunk editors' tags hold what every tag holds (the characters 32..126
// but the double quote; these boxes refuse the comma too): the tag cells and
// the "Tag:" box of the trunk ID editor, the scan-list tag boxes, the
// replacement of its Replace window and a paste into its grid refuse every
// other character, typed or given whole, and leave the tag as it was.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <memory>

#include "trunk/listtags.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/vervangtrunk.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// Characters a tag cannot hold, and the comma, which these boxes refuse.
const char16_t kRefused[] = {u'\u20ac', u'\u0081', u'\u008d', u'\u0178', u'\u00a0', u'\u00e9',
                             u'\u00ff', u'"',      u'\u0001', u'\u007f', u','};

class TrunkTagChars : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC785D;
    }
    static void select(TrTags& d, int row, int col) {
        d.grid1->set_row(row);
        d.grid1->set_col(col);
        d.grid1->set_row_sel(row);
        d.grid1->set_col_sel(col);
    }
};

TEST_F(TrunkTagChars, EveryRoadRefusesACharacterATagCannotHold) {
    ui_.answer_all_messages(Answer::Ok);
    for (const char16_t c : kRefused) {
        SCOPED_TRACE(static_cast<int>(c));
        const QString odd = QStringLiteral("X") + QChar(c) + u'Y';
        State& s = state();
        s.trunk_id_table[0][1][tid::kTag] = QStringLiteral("ONE");
        s.trunk_id_table[0][2][tid::kTag] = QStringLiteral("TWO");
        s.trunk_id_table[0][3][tid::kTag] = QStringLiteral("THREE");
        s.trunk_id_table[0][4][tid::kTag] = QStringLiteral("FOUR");
        s.list_tags[0][0] = QStringLiteral("LIST");
        const std::size_t prompts = ui_.prompts.size();
        {
            auto d = std::make_unique<TrTags>();
            // Typed into a tag cell, and into the "Tag:" box with Enter.
            select(*d, 1, 2);
            test::type_keys(d->grid1, odd);
            EXPECT_EQ(d->grid1->text_matrix(1, 2), QStringLiteral("XY"));
            select(*d, 2, 2);
            d->Text5->setFocus();
            d->Text5->selectAll();
            test::type_keys(d->Text5, odd);
            EXPECT_EQ(d->Text5->text(), QStringLiteral("XY"));
            // Pasted into a tag cell: refused with its message.
            select(*d, 3, 2);
            QGuiApplication::clipboard()->setText(odd);
            d->paste_from_clipboard();
            EXPECT_EQ(d->grid1->text_matrix(3, 2), QStringLiteral("THREE"));
            // Given whole to Replace: refused with its message.
            ui_.expect_modal(QStringLiteral("vervangtrunk"), [&](QDialog& w) {
                auto& r = static_cast<VervangTrunk&>(w);
                r.Text1->setText(QStringLiteral("OU"));
                r.Text2->setText(QString(c));
                r.Command1->click();
                r.Command2->click();
                return 0;
            });
            d->replace_clicked();
            EXPECT_EQ(d->grid1->text_matrix(4, 2), QStringLiteral("FOUR"));
            // The scan-list tag boxes, typed and pasted into.
            ui_.expect_modal(QStringLiteral("listtags"), [&](QDialog& w) {
                auto& l = static_cast<ListTags&>(w);
                l.Text1[0]->setFocus();
                l.Text1[0]->selectAll();
                test::type_keys(l.Text1[0], odd);
                EXPECT_EQ(l.Text1[0]->text(), QStringLiteral("XY"));
                QGuiApplication::clipboard()->setText(odd);
                l.Text1[1]->setFocus();
                l.Text1[1]->selectAll();
                l.Text1[1]->paste();
                EXPECT_EQ(l.Text1[1]->text(), QStringLiteral("XY"));
                l.Command1->click();
                return QDialog::Accepted;
            });
            d->edit_list_tags();
            d->ok_clicked();
        }
        // Two refusals named: the paste and the replacement.
        QStringList told;
        for (std::size_t i = prompts; i < ui_.prompts.size(); ++i) told << ui_.prompts[i].text;
        EXPECT_EQ(told.filter(QStringLiteral("Nothing was pasted")).size(), 1)
            << told.join(u'|').toStdString();
        EXPECT_EQ(told.filter(QStringLiteral("Nothing was replaced")).size(), 1);
        // The table holds what was taken.
        EXPECT_EQ(s.trunk_id_table[0][1][tid::kTag], QStringLiteral("XY"));
        EXPECT_EQ(s.trunk_id_table[0][3][tid::kTag], QStringLiteral("THREE"));
        EXPECT_EQ(s.trunk_id_table[0][4][tid::kTag], QStringLiteral("FOUR"));
        EXPECT_EQ(s.list_tags[0][0], QStringLiteral("XY"));
        EXPECT_EQ(s.list_tags[0][1], QStringLiteral("XY"));
    }
}

}  // namespace
}  // namespace kyv
