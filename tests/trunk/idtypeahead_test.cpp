// The trunk ID editor typed into as a user types, ahead of the program: the
// keys of a run are queued before the program has answered the first, and
// the program's message boxes are real. An ID the bank's trunk system
// refuses never takes the keys typed after it: it stays in its cell as
// typed, marked with the form it needs, named in the status line and to
// assistive technology without a box, and the cursor moves on as Enter
// asks, so every ID typed ends in its own row, as typed (marked) or in its
// notation, none joined, none lost. Ok names every marked ID in one message
// and keeps the window open. Tags typed ahead into the grid and the boxes of
// the scan-list tags keep to their cells and boxes the same way.
#include <QApplication>

#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"
#include "trunk/idrules.h"
#include "trunk/listtags.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace id_type_ahead {
namespace {

// A trunk type with an ID its notation refuses and two it takes (as typed,
// and as the notation stores them).
struct Notation {
    const char* type;
    const char* refused;
    const char* taken[2];
    const char* stored[2];
};
constexpr Notation kNotations[] = {
    {"1", "99999", {"456", "i5"}, {"000456", "700005"}},
    {"5", "70000", {"123", "7123"}, {"000123", "007123"}},
    {"2", "65537", {"i5", "123-45"}, {"i00005", "123-45"}},
    {"6", "20-167", {"1-1", "i12"}, {"01-01", "i00012"}},
    {"8", "12345", {"5", "1234"}, {"001005", "001234"}},
};

class IdTypeAhead : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC796D;
    }
    // The editor shown and active, the focus in the grid on (row, col).
    static void open(TrTags& d, int row, int col) {
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(test::wait_active(&d));
        d.grid1->setFocus(Qt::OtherFocusReason);
        d.grid1->set_selection(row, col, row, col);
        QApplication::processEvents();
    }
    static QString id(const TrTags& d, int row) { return d.grid1->text_matrix(row, 1); }
    static bool marked(const TrTags& d, int row) { return !d.grid1->cell_note(row, 1).isEmpty(); }
};

// Three IDs typed one after the other, each with Enter, from row 1-8 on (over
// the end of list 1), with the refused ID at every place and at several:
// each ends in its own row, a refused one as typed and marked with the form
// it needs, the others in their notation; nothing reaches row 2-1; no box
// opens; each refused ID is named in the status line and heard.
TEST_F(IdTypeAhead, EveryIdTypedEndsInItsOwnRow) {
    for (const Notation& n : kNotations) {
        for (int refused_at = 0; refused_at < 8; ++refused_at) {
            SCOPED_TRACE(QStringLiteral("type %1, refused %2")
                             .arg(QLatin1String(n.type))
                             .arg(refused_at)
                             .toStdString());
            reset_state();
            state().model = ScannerModel::BC796D;
            state().trunk_type[0] = QLatin1String(n.type);
            test::BoxUi box_ui;
            test::RealBoxes boxes;
            TrTags d;
            open(d, 8, 1);
            QString keys;
            QStringList want, named;
            for (int i = 0; i < 3; ++i) {
                const bool refused = refused_at & (1 << i);
                const QString typed =
                    refused ? QLatin1String(n.refused) : QLatin1String(n.taken[i % 2]);
                keys += typed + u'\r';
                want << (refused ? typed : QLatin1String(n.stored[i % 2]));
                if (refused) named << row_label(8 + i);
            }
            test::HeardFocus heard;
            test::TypeAhead typist;
            typist.type(keys);
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(id(d, 8 + i), want[i]) << "row " << 8 + i;
                const bool refused = refused_at & (1 << i);
                EXPECT_EQ(marked(d, 8 + i), refused) << "row " << 8 + i;
                if (refused) {
                    EXPECT_EQ(d.grid1->cell_note(8 + i, 1),
                              id_refusal(QLatin1String(n.type), QLatin1String(n.refused)));
                }
            }
            EXPECT_EQ(id(d, 11), QString());
            EXPECT_EQ(id(d, 7), QString());
            EXPECT_EQ(d.grid1->row(), 11);
            EXPECT_EQ(QApplication::focusWidget(), d.grid1);
            // Each refused ID named once, in the status line and heard.
            ASSERT_EQ(heard.announced.size(), static_cast<std::size_t>(named.size()));
            for (int k = 0; k < named.size(); ++k) {
                EXPECT_TRUE(heard.announced[static_cast<std::size_t>(k)].startsWith(named[k] + u':'))
                    << heard.announced[static_cast<std::size_t>(k)].toStdString();
                EXPECT_TRUE(heard.announced[static_cast<std::size_t>(k)].contains(
                    QLatin1String(n.refused)));
            }
            if (!named.isEmpty()) {
                EXPECT_EQ(d.status_line->text(), heard.announced.back());
            }
            // The keys went to the grid, every one.
            EXPECT_EQ(typist.went_to.count(QStringLiteral("grid1")), keys.size());
            // The focus stays in the grid: only its cells are heard.
            for (const auto& h : heard.events)
                EXPECT_EQ(h.object.data(), d.grid1) << h.name.toStdString();
        }
    }
}

// The runs of a user who types at an ordinary pace into list 1 of a
// Motorola Type 2 bank, from row 1-9 on: no ID is stored that the user did
// not type, and none is lost. Ok then names every marked ID in one message
// and keeps the window open; mended, the IDs are stored as typed.
TEST_F(IdTypeAhead, RunsOfAUserTypingAtAnOrdinaryPace) {
    const struct {
        const char* keys;
        const char* rows[3];
    } runs[] = {
        {"70000\r456\r", {"70000", "000456", ""}},
        {"99999\r123\r456\r", {"99999", "000123", "000456"}},
        {"70000\r123\r456\r", {"70000", "000123", "000456"}},
        {"4321\r88888\r5678\r", {"004321", "88888", "005678"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.keys);
        reset_state();
        state().crlf = QStringLiteral("\r\n");
        state().model = ScannerModel::BC796D;
        state().trunk_type[0] = QStringLiteral("1");
        test::BoxUi box_ui;
        test::RealBoxes boxes;
        TrTags d;
        open(d, 9, 1);
        test::TypeAhead typist;
        typist.type(QLatin1String(run.keys));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(id(d, 9 + i), QLatin1String(run.rows[i]));
        EXPECT_EQ(id(d, 12), QString());

        // Ok: one message names every marked ID; the window stays open with
        // the cursor on the first of them.
        QStringList refused;
        for (int row = 9; row <= 11; ++row)
            if (marked(d, row)) refused << refused_id_item(0, row, id(d, row));
        ASSERT_FALSE(refused.isEmpty());
        boxes.answer(refused.first(), Answer::Ok);
        d.Command4->setFocus(Qt::TabFocusReason);
        test::TypeAhead ok;
        ok.type(QStringLiteral(" "));
        EXPECT_TRUE(boxes.done()) << boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
        ASSERT_EQ(boxes.texts.size(), 1);
        for (const QString& item : refused)
            EXPECT_TRUE(boxes.texts[0].contains(item)) << item.toStdString();
        EXPECT_FALSE(d.unloaded());
        int first = 9;
        while (!marked(d, first)) ++first;
        EXPECT_EQ(d.grid1->row(), first);
        EXPECT_EQ(state().trunk_id_table[0][9][0], QString());
    }
}

// An ID typed into the "ID:" box that the notation refuses goes into the
// ID cell of the row as typed, marked, named without a box: the keys typed
// after it stay in the box, where the user mends it.
TEST_F(IdTypeAhead, TheIdBoxKeepsTheKeysAfterARefusal) {
    state().trunk_type[0] = QStringLiteral("1");
    test::BoxUi box_ui;
    test::RealBoxes boxes;
    TrTags d;
    open(d, 4, 1);
    d.Text4->setFocus(Qt::OtherFocusReason);
    test::TypeAhead typist;
    typist.type(QStringLiteral("70000\r"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(id(d, 4), QStringLiteral("70000"));
    EXPECT_TRUE(marked(d, 4));
    EXPECT_TRUE(d.status_line->text().startsWith(QStringLiteral("1-4:")));
    EXPECT_EQ(QApplication::focusWidget(), d.Text4);
    typist.type(QStringLiteral("\b\b\b\b\b123\r"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(id(d, 4), QStringLiteral("000123"));
    EXPECT_FALSE(marked(d, 4));
    EXPECT_EQ(d.grid1->row(), 4);
}

// A tag of 19 characters from a file, edited in the "Tag:" box and entered:
// refused without a box (the box is marked and the status line names it),
// the keys after it stay in the box, and the tag mended to 16 characters
// goes in.
TEST_F(IdTypeAhead, TheTagBoxKeepsTheKeysAfterARefusal) {
    state().trunk_type[0] = QStringLiteral("1");
    state().trunk_id_table[0][3] = {"000100", "ABCDEFGHIJKLMNOPQRS", "0", "0", ""};
    test::BoxUi box_ui;
    test::RealBoxes boxes;
    boxes.decline_all();  // (what the opening names of the long tag)
    TrTags d;
    open(d, 3, 2);
    boxes.texts.clear();
    d.Text5->setFocus(Qt::OtherFocusReason);
    d.Text5->end(false);
    test::TypeAhead typist;
    typist.type(QStringLiteral("\b\r"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(d.grid1->text_matrix(3, 2), QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_FALSE(d.Text5->accessibleDescription().isEmpty());
    EXPECT_TRUE(d.status_line->text().startsWith(QStringLiteral("1-3:")));
    EXPECT_EQ(QApplication::focusWidget(), d.Text5);
    typist.type(QStringLiteral("\b\b\r"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(d.grid1->text_matrix(3, 2), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_TRUE(d.Text5->accessibleDescription().isEmpty());
}


// Tags typed ahead into the ID grid's tag column (Enter moving down) and
// into the ten boxes of the scan-list tags (Tab moving on), with characters
// a tag refuses ("," and the double quote) and more than a tag keeps at
// every place: each tag ends in its own cell or box, without the characters
// refused (each refused with a sound, never a box), none joined, none lost.
TEST_F(IdTypeAhead, EveryTagTypedEndsInItsOwnCellOrBox) {
    const QString tags[] = {QStringLiteral("FIRE DISPATCH"), QStringLiteral("A,B\"C"),
                            QStringLiteral("ABCDEFGHIJKLMNOPQRS")};
    const QString kept[] = {QStringLiteral("FIRE DISPATCH"), QStringLiteral("ABC"),
                            QStringLiteral("ABCDEFGHIJKLMNOP")};
    // Each order of the three, so that each stands at every place.
    const int orders[][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(QStringLiteral("%1%2%3").arg(order[0]).arg(order[1]).arg(order[2]).toStdString());
        reset_state();
        state().model = ScannerModel::BC796D;
        state().trunk_type[0] = QStringLiteral("1");
        test::BoxUi box_ui;
        test::RealBoxes boxes;
        {
            TrTags d;
            open(d, 21, 2);
            QString keys;
            for (int i : order) keys += tags[i] + u'\r';
            test::TypeAhead typist;
            typist.type(keys);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(d.grid1->text_matrix(21 + k, 2), kept[order[k]]) << "row " << 21 + k;
            EXPECT_EQ(d.grid1->text_matrix(24, 2), QString());
            EXPECT_EQ(d.grid1->row(), 24);
        }
        {
            listtags_bank() = 0;
            ListTags t;
            t.show();
            QApplication::setActiveWindow(&t);
            ASSERT_TRUE(test::wait_active(&t));
            t.Text1[0]->setFocus(Qt::TabFocusReason);
            QString keys;
            for (int i : order) keys += tags[i] + u'\t';
            test::TypeAhead typist;
            typist.type(keys);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(t.Text1[k]->text(), kept[order[k]]) << "box " << k;
            EXPECT_EQ(t.Text1[3]->text(), QString());
            EXPECT_EQ(QApplication::focusWidget(), t.Text1[3]);
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace id_type_ahead
}  // namespace kyv
