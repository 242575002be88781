// The bank import windows worked with the keyboard, with the program's real
// message boxes: after "Apply" the focus waits on the destination banks,
// where the next bank is chosen, and a second Space (a habitual double
// press, or a screen-reader user who heard nothing) changes nothing; it
// never lands on "Import All banks".
#include <gtest/gtest.h>
#include <QPushButton>
#include <functional>
#include <memory>

#include "exchange/bankimport.h"
#include "exchange/exchange_fixture.h"
#include "exchange/icfwindow.h"
#include "exchange/memimportwindow.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

class ImportFocus : public test::ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        State& s = state();
        // A memory file whose banks hold one channel and one trunk ID each.
        for (int b = 0; b <= 9; ++b) {
            s.memdata[b][1][fld::kFreq] = QStringLiteral("0%1.0000").arg(150 + b);
            s.trunk_id_table[b][1][0] = QString::number(200 + b);
        }
        mem_file_ = temp_path(QStringLiteral("other.mem"));
        ASSERT_TRUE(write_memfile(mem_file_));
        // An .icf file of eight banks of 50 channels at 146.52 MHz.
        icf_file_ = temp_path(QStringLiteral("radio.icf"));
        ASSERT_TRUE(test::write_icf_file(icf_file_));
        // The table: bank 1 holds a channel (Apply into it asks first),
        // bank 2 is empty.
        for (int b = 0; b <= 10; ++b) {
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[b][slot][fld::kFreq] = QStringLiteral("0");
                s.trunk_id_table[b][slot - 1][0] = QString();
            }
        }
        s.memdata[0][1][fld::kFreq] = QStringLiteral("0851.0125");
        memdata_ = s.memdata;
        trunk_ids_ = s.trunk_id_table;
    }
    // The table as it stood before the first import.
    void restore_table() {
        state().memdata = memdata_;
        state().trunk_id_table = trunk_ids_;
    }

    struct Kind {
        const char* name;
        std::function<std::unique_ptr<BankImportDialog>()> make;
        QString file;
        const char* question;  // the override question for bank 1
        // What "Apply" copies from the first file bank into the first
        // channel or slot of `bank`.
        QString (*copied)(int bank);
        const char* value;
    };
    static QString frequency(int bank) { return state().memdata[bank][1][fld::kFreq]; }
    static QString trunk_id(int bank) { return state().trunk_id_table[bank][1][tid::kId]; }
    std::vector<Kind> kinds() const {
        return {
            {"i2cpart",
             [] { return std::make_unique<MemImportWindow>(MemImportKind::Frequencies); },
             mem_file_, "Bank is not empty!", frequency, "0150.0000"},
            {"trcpart", [] { return std::make_unique<MemImportWindow>(MemImportKind::TrunkIds); },
             mem_file_, "Bank is not empty!", trunk_id, "200"},
            {"icfpart2", [] { return std::make_unique<IcfPart2>(); }, icf_file_,
             "Bank A is not empty!", frequency, "0146.5200"},
        };
    }

    QString mem_file_, icf_file_;
    decltype(State::memdata) memdata_;
    decltype(State::trunk_id_table) trunk_ids_;
};

TEST_F(ImportFocus, AfterApplyTheFocusWaitsOnTheBanksAndASecondSpaceChangesNothing) {
    for (const Kind& k : kinds()) {
        for (const int target : {0, 1}) {  // bank 1 asks first, bank 2 does not
            SCOPED_TRACE(std::string(k.name) + " into bank " + std::to_string(target + 1));
            restore_table();
            test::BoxUi ui;
            ui.files = {k.file};
            test::RealBoxes boxes;
            std::unique_ptr<BankImportDialog> w = k.make();
            ASSERT_TRUE(w->load());
            w->show();
            QApplication::setActiveWindow(w.get());
            ASSERT_TRUE(test::wait_active(w.get()));
            w->target_option(target)->click();
            ASSERT_TRUE(w->apply_button()->isEnabled());
            w->apply_button()->setFocus(Qt::TabFocusReason);
            if (target == 0) boxes.answer(QLatin1String(k.question), Answer::Yes);

            QStringList box_focus;
            boxes.while_open = [&box_focus](QMessageBox&) {
                box_focus = test::bridge_focused_names();
            };
            test::HeardFocus heard;
            test::keyboard(Qt::Key_Space, QStringLiteral(" "));
            EXPECT_TRUE(boxes.done());
            EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
            if (target == 0) {
                // While the box is open its button alone tells it has the
                // focus: No, the answer that keeps the bank.
                ASSERT_EQ(box_focus.size(), 1) << box_focus.join(u'\n').toStdString();
                EXPECT_TRUE(box_focus[0].contains(QLatin1String("\"No\"")))
                    << box_focus[0].toStdString();
            }
            ASSERT_TRUE(test::wait_active(w.get()));
            // Applied; the focus on the bank just filled, nowhere near
            // "Import All banks".
            EXPECT_FALSE(w->apply_button()->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), w->target_option(target));
            const QStringList focused = test::bridge_focused_names();
            ASSERT_EQ(focused.size(), 1) << focused.join(u'\n').toStdString();
            EXPECT_TRUE(focused[0].contains(w->target_option(target)->objectName()))
                << focused[0].toStdString();
            // And it is the last focus change the desktop's bridge heard of,
            // and the only one in the window: never "Apply", off by then.
            EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
            const QStringList in_window = heard.names_in(w.get());
            ASSERT_EQ(in_window.size(), 1) << in_window.join(u'\n').toStdString();
            EXPECT_TRUE(in_window[0].contains(w->target_option(target)->objectName()))
                << in_window[0].toStdString();
            EXPECT_EQ(k.copied(target), QLatin1String(k.value));
            const State& s = state();
            const auto memdata = s.memdata;
            const auto trunk_ids = s.trunk_id_table;

            // The second press.
            test::keyboard(Qt::Key_Space, QStringLiteral(" "));
            QApplication::processEvents();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->result(), QDialog::Rejected);
            EXPECT_TRUE(s.memdata == memdata);
            EXPECT_TRUE(s.trunk_id_table == trunk_ids);
            EXPECT_EQ(boxes.texts.size(), target == 0 ? 1 : 0);
            w->close();
        }
    }
}

}  // namespace
}  // namespace kyv
