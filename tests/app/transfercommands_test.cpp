// Read Data From Scanner and Send Data To Scanner from the main window's
// scanner menu.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "link/kyvomm8.h"
#include "link/protocol.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"

namespace kyv {
namespace {

// Fixture for the Read and Send commands; ports_ records every port the fake factory hands out, so
// an empty ports_.ports shows that no transfer window reached the serial layer.
class TransferCommands : public test::MainWindowTest {
  protected:
    test::FakePortFactory ports_;
};

TEST_F(TransferCommands, RefusedWhileThePanelIsOpen) {
    MemTab* w = start();
    // With panel_open set, both commands must refuse, so the same refusal is queued twice, once
    // for each command in turn, and no port may be opened.
    state().panel_open = 1;
    const QString refusal = QStringLiteral("Not possible while Virtual Control is running");
    ui_.expect_message(refusal).expect_message(refusal);
    EXPECT_TRUE(run_command(*w, QStringLiteral("menread")));
    EXPECT_TRUE(run_command(*w, QStringLiteral("memsend")));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(ports_.ports.empty());
}

TEST_F(TransferCommands, ReadLeavesAnUnnamedChangedTable) {
    MemTab* w = start();
    State& s = state();
    // datachanged is cleared first so that the read is seen to set it; the frequency is shown in
    // the grid so that Text1 can be checked after the read.
    s.datachanged = 0;
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0155.1250");
    hooks().show_bank();
    // The model is set after the start, so the menu caption checked below must follow state() at
    // the time of the command; the dialog returns 0 without reading, yet the table is renamed
    // Untitled and marked changed.
    state().model = ScannerModel::BC796D;
    ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Read Data"));
        return 0;
    });
    EXPECT_TRUE(run_command(*w, QStringLiteral("menread")));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("&BC796D"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0155.1250"));
    EXPECT_EQ(s.backup_hold, 0);

    // Send leaves the file name and the changed flag alone.
    s.datachanged = 0;
    // Switching to UBC3300 before Send checks that the caption is rebuilt on this road too; the
    // ampersand moves with the model's menu mnemonic.
    state().model = ScannerModel::UBC3300;
    ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Send Data"));
        return 0;
    });
    EXPECT_TRUE(run_command(*w, QStringLiteral("memsend")));
    EXPECT_EQ(s.datachanged, 0);
    EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("U&BC3300"));
}

// Yes to "Data is not saved. Save it now?" and then no file written (the Save
// As dialog cancelled, or the write failed): the read would replace the
// unsaved table, so the transfer window does not open.
TEST_F(TransferCommands, ReadStopsWhenTheUnsavedTableWasNotSaved) {
    MemTab* w = start();
    State& s = state();
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0155.1250");
    s.memdata[0][1][fld::kTag] = QStringLiteral("UNSAVED");
    hooks().show_bank();
    s.datachanged = 1;
    // The save question's save commits and checks the table first.
    hooks().commit_bank();
    check_table();
    const auto before = s.memdata;
    // Both branches answer Yes; each one sets its own file name, so the order of the loop does not
    // matter.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "Save As cancelled" : "write failed");
        ui_.expect_message(QStringLiteral("Data is not saved. Save it now?"), Answer::Yes);
        if (cancelled) {
            // An Untitled table sends Save to the Save As dialog, and the nullopt file answer
            // cancels that dialog.
            set_fnaam(QStringLiteral("Untitled"));
            ui_.expect_file(std::nullopt);
        } else {
            // The file lies in a folder that does not exist, so the write fails and the failure
            // message is expected instead of a file dialog.
            set_fnaam(temp_path(QStringLiteral("no such folder/scan.mem")));
            ui_.expect_message(QStringLiteral("The file could not be saved:"));
        }
        EXPECT_TRUE(run_command(*w, QStringLiteral("menread")));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_TRUE(ports_.ports.empty());  // no window, nothing sent
        EXPECT_TRUE(s.memdata == before);
        EXPECT_EQ(s.datachanged, 1);
    }
}

// No scanner answers (switched off, not in remote mode): Read, Send and
// Delete Bank say so and change no model, whichever is configured: the
// scanner menu, the title and the settings store keep it.
TEST_F(TransferCommands, SilentScannerChangesNoModel) {
    const QString app = QStringLiteral("QuorvinKYV250");
    const QString section = QStringLiteral("model");
    // Joins the three stored model flags as "a/b/c", so one string compares the whole store before
    // and after the exit.
    const auto stored = [&] {
        QStringList flags;
        for (const char* key : {"bc785d", "x96", "ubc33"})
            flags << get_setting(app, section, QLatin1String(key), QString());
        return flags.join(u'/');
    };
    // Each entry holds a command, the clicks made inside its transfer window and the exact
    // refusal; the three texts differ in wording and in the final period, so each must match its
    // own road.
    const struct {
        const char* command;
        std::function<void(TransferEngine&)> click;
        const char* refusal;
    } roads[] = {
        {"menread",
         [](TransferEngine& e) {
             e.set_kind(DataKind::Frequencies, true);
             e.choose_range(0);
             e.read_data();
         },
         "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode"},
        {"memsend",
         [](TransferEngine& e) {
             e.set_kind(DataKind::Frequencies, true);
             e.choose_range(0);
             e.send_data();
         },
         "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode."},
        {"menread",
         [](TransferEngine& e) {
             // Delete Bank is reached through the Read window: range 1 and then bank 0 are chosen
             // before the delete.
             e.choose_range(1);
             e.choose_bank(0);
             e.delete_bank();
         },
         "No scanner detected at comport. Check baudrate/comport is in remote mode"},
    };
    // Every model is configured in turn from its own three flags, so a silent scanner is checked
    // against each one.
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        const ScannerModel model = ScannerModel::from_code(code);
        SCOPED_TRACE(model.name().toStdString());
        set_model(model.bc785d(), model.x96(), model.ubc33());
        setup_ini("option4=1\r\n");
        MemTab* w = start();
        ASSERT_EQ(state().model, model);
        const QString flags = stored();
        for (const auto& road : roads) {
            SCOPED_TRACE(road.command);
            ui_.expect_modal(QStringLiteral("kyvomm8"), [&road](QDialog& d) {
                // The modal is the transfer window, so the cast gives its engine, which the road's
                // clicks drive.
                road.click(static_cast<Kyvomm8&>(d).engine());
                return 0;
            });
            ui_.expect_message(QLatin1String(road.refusal));
            EXPECT_TRUE(run_command(*w, QLatin1String(road.command)));
            EXPECT_TRUE(ui_.script_done());
            EXPECT_EQ(state().model, model);
            EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(),
                      scanner_menu_caption({}, model, true));
            // The title names no other model.
            for (int other = 0; other < ScannerModel::kCount; ++other) {
                if (other == code) continue;
                EXPECT_FALSE(w->windowTitle().contains(ScannerModel::from_code(other).name()));
            }
        }
        // Closing the window runs the exit, so the store is compared only after it.
        w->close();
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(stored(), flags);
        EXPECT_EQ(flags, QStringLiteral("%1/%2/%3")
                             .arg(model.bc785d())
                             .arg(model.x96())
                             .arg(model.ubc33()));
        // The window is dropped so that the next model's start() builds a new one.
        window.reset();
    }
}

}  // namespace
}  // namespace kyv
