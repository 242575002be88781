// The main window's grid typed into as a user types, ahead of the program:
// the keys of a run are queued before the program has answered the first,
// and the program's message boxes are real. Frequencies (a usual one, one
// outside every range, one with a character the column refuses) and tags (a
// usual one, one with characters a tag refuses, one longer than a tag
// keeps), each with Enter, stand at every place of a run: each ends in its
// own row as the same entry typed alone ends there, none joined, none lost,
// and no box takes the keys. A tag cut to the 16 characters the scanner
// keeps is named in the help line, heard once as an alert, by the channel it
// went into. On both scanner families.
#include "editor/editor_fixture.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"

namespace kyv {
namespace grid_type_ahead {
namespace {

class GridTypeAhead : public test::EditorWindowTest {
  protected:
    // Each entry typed alone into row `row` of column `field` the way the
    // other tests type (one key after the other, each answered), and what
    // the row's cell then holds.
    QString alone(const QString& entry, int row, int field) {
        select(row, col_of(field));
        type(entry);
        enter();
        return cell(row, field);
    }

    void runs(int field, const QStringList& entries) {
        // What each entry gives typed alone, in rows far from the runs.
        QStringList want;
        for (int i = 0; i < entries.size(); ++i) want << alone(entries[i], 60 + i, field);
        const int orders[][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        int first = 1;
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(test::wait_active(window.get()));
        test::BoxUi box_ui;
        test::RealBoxes boxes;
        test::HeardFocus heard;
        for (const auto& order : orders) {
            SCOPED_TRACE(QStringLiteral("%1%2%3").arg(order[0]).arg(order[1]).arg(order[2]).toStdString());
            grid().setFocus(Qt::OtherFocusReason);
            select(first, col_of(field));
            QString keys;
            for (int i : order) keys += entries[i] + u'\r';
            heard.clear();
            test::TypeAhead typist;
            typist.type(keys);
            // Each tag cut is heard once, naming its channel; nothing else.
            QStringList cut_in;
            for (int k = 0; k < 3; ++k)
                if (field == fld::kTag && entries[order[k]].size() > 16)
                    cut_in << QStringLiteral("Channel %1, Tag: \"").arg(first + k);
            ASSERT_EQ(heard.announced.size(), static_cast<std::size_t>(cut_in.size()))
                << QStringList(heard.announced.begin(), heard.announced.end())
                       .join(u'\n')
                       .toStdString();
            for (int k = 0; k < cut_in.size(); ++k)
                EXPECT_TRUE(heard.announced[static_cast<std::size_t>(k)].contains(cut_in[k]))
                    << heard.announced[static_cast<std::size_t>(k)].toStdString();
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(cell(first + k, field), want[order[k]]) << "row " << first + k;
            EXPECT_EQ(cell(first + 3, field), cell(59, field)) << "row " << first + 3;
            EXPECT_EQ(grid().row(), first + 3);
            EXPECT_EQ(typist.went_to.count(QStringLiteral("memtabel")), keys.size());
            first += 4;
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    }
};

TEST_F(GridTypeAhead, OnTheBc296d) {
    start_model(0, 1, 0);
    runs(fld::kFreq, {QStringLiteral("146.52"), QStringLiteral("9999"), QStringLiteral("15a5.5")});
    runs(fld::kTag, {QStringLiteral("FIRE DISPATCH"), QStringLiteral("A\"B,C"),
                     QStringLiteral("ABCDEFGHIJKLMNOPQRS")});
    runs(fld::kTag, {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("POLICE"),
                     QStringLiteral("RSTUVWXYZ01234567")});
}

TEST_F(GridTypeAhead, OnTheBc796d) {
    start_model(1, 1, 0);
    runs(fld::kFreq, {QStringLiteral("146.52"), QStringLiteral("9999"), QStringLiteral("15a5.5")});
    runs(fld::kTag, {QStringLiteral("FIRE DISPATCH"), QStringLiteral("A\"B,C"),
                     QStringLiteral("ABCDEFGHIJKLMNOPQRS")});
    runs(fld::kTag, {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("POLICE"),
                     QStringLiteral("RSTUVWXYZ01234567")});
}

}  // namespace
}  // namespace grid_type_ahead
}  // namespace kyv
