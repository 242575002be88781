// Escape in the editor windows that keep what the user types until "Ok":
// with nothing changed it closes the window at once; with values typed and
// not stored it asks first, opening on No, and No keeps the window with
// the values; Yes closes it. Either way nothing is written.
#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>

#include "keypad/sevent.h"
#include "tools/actbank.h"
#include "tools/banktags.h"
#include "tools/defdata.h"
#include "tools/tools_fixture.h"
#include "trunk/listtags.h"
#include "trunk/trtags.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

void press_escape(QWidget* w) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(w, &e);
}

struct EditorWindow {
    const char* name;
    std::function<std::unique_ptr<FormDialog>()> open;
    // A change the user makes, as typed or clicked.
    std::function<void(FormDialog&)> change;
};

class Unstored : public test::ToolsTest {
  protected:
    static std::vector<EditorWindow> windows() {
        return {
            {"trtags", [] { return std::make_unique<TrTags>(); },
             [](FormDialog& d) {
                 auto& t = static_cast<TrTags&>(d);
                 t.grid1->set_selection(2, 2, 2, 2);
                 for (QChar c : QStringLiteral("FIRE")) {
                     QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                     QApplication::sendEvent(t.grid1, &e);
                 }
             }},
            {"listtags", [] { return std::make_unique<ListTags>(); },
             [](FormDialog& d) { static_cast<ListTags&>(d).Text1[3]->insert(QStringLiteral("X")); }},
            {"banknamen", [] { return std::make_unique<BankNamen>(); },
             [](FormDialog& d) { static_cast<BankNamen&>(d).cmd_default->click(); }},
            {"defdata", [] { return std::make_unique<DefData>(); },
             [](FormDialog& d) { static_cast<DefData&>(d).Check1[2]->click(); }},
            {"ACTBANK", [] { return std::make_unique<ActBank>(); },
             [](FormDialog& d) { static_cast<ActBank&>(d).cmd_all[0]->click(); }},
            {"sevent", [] { return std::make_unique<SearchEvents>(); },
             [](FormDialog& d) { static_cast<SearchEvents&>(d).Text3[1]->insert(QStringLiteral("AIR")); }},
        };
    }
};

TEST_F(Unstored, EscapeAsksBeforeItDropsTypedValuesAndWritesNothing) {
    // The trunk ID editor names the Dummy lists as it opens.
    for (int b = 0; b < 10; ++b) state().list_tags[b][10] = QStringLiteral("Dummy");
    for (const EditorWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        const State before = state();
        {
            // Nothing changed: Escape closes at once.
            std::unique_ptr<FormDialog> d = w.open();
            ASSERT_EQ(d->objectName(), QLatin1String(w.name));
            press_escape(d.get());
            EXPECT_TRUE(d->unloaded());
            EXPECT_TRUE(ui_.prompts.empty());
        }
        std::unique_ptr<FormDialog> d = w.open();
        w.change(*d);
        ui_.expect_message(QStringLiteral("not stored"), Answer::No);
        press_escape(d.get());
        ASSERT_TRUE(ui_.script_done());
        ASSERT_EQ(ui_.prompts.size(), 1u);
        const test::Prompt& asked = ui_.prompts.back();
        EXPECT_EQ(asked.text, QStringLiteral("The changes you made in this window are not "
                                             "stored.\r\nClose it and lose them?"));
        EXPECT_EQ(asked.title, d->windowTitle());
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_EQ(asked.opens_on, Answer::No);
        EXPECT_FALSE(d->unloaded());
        // Yes: closed, and still nothing written.
        ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
        press_escape(d.get());
        EXPECT_TRUE(ui_.script_done());
        EXPECT_TRUE(d->unloaded());
        d.reset();
        const State& s = state();
        EXPECT_EQ(s.trunk_id_table, before.trunk_id_table);
        EXPECT_EQ(s.list_tags, before.list_tags);
        EXPECT_EQ(s.bank_tags, before.bank_tags);
        EXPECT_EQ(s.default_field_enabled, before.default_field_enabled);
        EXPECT_EQ(s.scan_bank_active, before.scan_bank_active);
        EXPECT_EQ(s.sd_table, before.sd_table);
        EXPECT_EQ(s.datachanged, before.datachanged);
        ui_.prompts.clear();
    }
}

// What "Ok" or "Update scanner now" stored is no longer at risk: a Cancel
// right after asks nothing.
TEST_F(Unstored, StoredValuesCloseWithoutAQuestion) {
    BankNamen d;
    d.Text1[0]->insert(QStringLiteral("X"));
    d.cmd_update->click();
    d.cmd_cancel->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_TRUE(ui_.prompts.empty());
}

}  // namespace
}  // namespace kyv
