// Every box the user types a tag into takes what a tag holds: at most the 16
// characters the scanner keeps, and only the characters 32..126 but the
// double quote (the boxes of bank, scan-list and ID tags refuse the comma as
// well), whether the keys are typed or a text is pasted from the context
// menu. The text a box then holds is the tag its window stores.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>

#include "keypad/sevent.h"
#include "memory/cellcodes.h"
#include "tools/banktags.h"
#include "tools/easy2.h"
#include "tools/tools_fixture.h"
#include "trunk/listtags.h"
#include "trunk/trtags.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

// The characters typed, one key each, as the keyboard gives them.
void type_into_tag_box(QWidget* w, const QString& chars) {
    for (QChar c : chars) {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    }
}

// One tag box of a window, made for a test and dropped after it.
struct TagBox {
    const char* name;
    bool takes_comma;
    std::function<std::shared_ptr<QWidget>(TextBox*& box)> open;
};

const TagBox kBoxes[] = {
    {"bank tags", false,
     [](TextBox*& box) {
         auto w = std::make_shared<BankNamen>();
         box = w->Text1[2];
         return w;
     }},
    {"Easy Fill", true,
     [](TextBox*& box) {
         auto w = std::make_shared<Easy2>(1, 1);
         box = w->Text3;
         return w;
     }},
    {"search ranges", true,
     [](TextBox*& box) {
         auto w = std::make_shared<SearchEvents>();
         box = w->Text3[4];
         return w;
     }},
    {"scan-list tags", false,
     [](TextBox*& box) {
         auto w = std::make_shared<ListTags>();
         box = w->Text1[1];
         return w;
     }},
    {"ID tag", false,
     [](TextBox*& box) {
         auto w = std::make_shared<TrTags>();
         box = w->Text5;
         return w;
     }},
};

struct Entry {
    const char* name;
    QString text;
    bool pasted;
    // What the box holds, for a box that takes the comma and one that does
    // not.
    QString with_comma, without_comma;
};

const Entry kEntries[] = {
    {"17 characters typed", QStringLiteral("ABCDEFGHIJKLMNOPQ"), false,
     QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("ABCDEFGHIJKLMNOP")},
    {"signs typed", QStringLiteral("&<>@[\\]^`{|}~!#$"), false, QStringLiteral("&<>@[\\]^`{|}~!#$"),
     QStringLiteral("&<>@[\\]^`{|}~!#$")},
    {"characters a tag cannot hold typed",
     QStringLiteral("X\u00e9\u20ac\u0081\u008d\u0178\u00a0\u00ff\"Y"), false, QStringLiteral("XY"),
     QStringLiteral("XY")},
    {"comma typed", QStringLiteral("A,B"), false, QStringLiteral("A,B"), QStringLiteral("AB")},
    {"20 characters pasted", QStringLiteral("X\u00e9Y\"ABCDEFGHIJKLMNOPQRST"), true,
     QStringLiteral("XYABCDEFGHIJKLMN"), QStringLiteral("XYABCDEFGHIJKLMN")},
    {"control characters pasted",
     QStringLiteral("A\tB\x01"
                    "C\x7f"),
     true, QStringLiteral("ABC"), QStringLiteral("ABC")},
    {"comma pasted", QStringLiteral("A,B"), true, QStringLiteral("A,B"), QStringLiteral("AB")},
};

class TagBoxes : public test::ToolsTest {};

TEST_F(TagBoxes, EveryTagBoxTakesWhatATagHolds) {
    ui_.answer_all_messages(Answer::Ok);
    for (const TagBox& b : kBoxes) {
        SCOPED_TRACE(b.name);
        for (const Entry& e : kEntries) {
            SCOPED_TRACE(e.name);
            TextBox* box = nullptr;
            const std::shared_ptr<QWidget> window = b.open(box);
            ASSERT_NE(box, nullptr);
            box->setFocus();
            box->selectAll();
            if (e.pasted) {
                QGuiApplication::clipboard()->setText(e.text);
                box->paste();
            } else {
                type_into_tag_box(box, e.text);
            }
            const QString held = box->text();
            EXPECT_EQ(held, b.takes_comma ? e.with_comma : e.without_comma);
            EXPECT_LE(held.size(), kTagLength);
            EXPECT_TRUE(unstorable_chars(held).isEmpty());
        }
    }
}

}  // namespace
}  // namespace kyv
