// The commands that run the table check (Save, Save As, the exit, Read and
// Send): the grid shows the table as the check leaves it, not the edit the
// check undid.
#include <QDialog>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "editor/gridbank.h"
#include "memory/cellcodes.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "memory/tables.h"
#include "support/channels.h"
#include "support/fake_serial_port.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

class CheckedGrid : public test::MainWindowTest {
  protected:
    // Grid row `row` shows channel `ch` of a used channel.
    static void expect_row_shows(const FlexGrid& g, int row, const test::Channel& ch) {
        for (int c = 1; c <= state().grid_cols; ++c) {
            const auto field = column_field_of(grid_family(), c);
            if (!field) continue;
            EXPECT_EQ(g.text_matrix(row, c), value_text(*field, ch[*field]))
                << channel_field(*field).caption;
        }
    }
    // Channel `slot` of bank 1 as the memory file at `path` holds it.
    static test::Channel in_file(const QString& path, int slot) {
        auto img = MemImage::cleared();
        EXPECT_EQ(read_memfile_image(path, *img, MemfilePart::Whole).status,
                  MemfileRead::Status::Ok);
        return img->memdata[0][slot];
    }

    test::FakePortFactory ports_;
};

// Channel 33 at 121.5 MHz, AM, and a tone picked for it in the grid, which
// the check clears (no tone on AM).
TEST_F(CheckedGrid, EveryCommandThatChecksTheTableShowsWhatItLeft) {
    enum class Road { Save, SaveAs, Exit, Read, Send };
    const struct {
        Road road;
        const char* name;
    } roads[] = {{Road::Save, "Save"},
                 {Road::SaveAs, "Save As"},
                 {Road::Exit, "exit"},
                 {Road::Read, "Read"},
                 {Road::Send, "Send"}};
    const QString named = QStringLiteral("Channel 33, PL/DPL: \"100.0\" became \"None\"");
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        MemTab* w = start();
        FlexGrid& g = *w->memtabel;
        State& s = state();
        s.cfg.upload_bandplan_check = 0;  // Send runs no band-plan check
        // A valid AM channel.
        test::put_data_fields(s.memdata[0][33], test::channel_of({{fld::kFreq, "0121.5000"},
                                                                  {fld::kTag, "TOWER"},
                                                                  {fld::kDelay, "2"},
                                                                  {fld::kMode, "2"},
                                                                  {fld::kStep, "3"}}));
        hooks().show_bank();
        const int pl = column_of_field(grid_family(), fld::kPlDpl);
        g.set_text_matrix(33, pl, QStringLiteral("100.0"));
        s.datachanged = 1;

        const QString path = temp_path(QStringLiteral("checked.mem"));
        QString file;  // the file written, if any
        switch (r.road) {
            case Road::Save:
                set_fnaam(path);
                ui_.expect_message(named);
                run_command(*w, QStringLiteral("savenu"));
                file = path;
                break;
            case Road::SaveAs:
                ui_.expect_message(named);
                ui_.expect_file(path);
                run_command(*w, QStringLiteral("tabsaveas"));
                file = path;
                break;
            case Road::Exit:
                ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
                ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
                ui_.expect_message(named);
                run_command(*w, QStringLiteral("exit_tab"));
                EXPECT_FALSE(w->isVisible());
                file = program_path(QStringLiteral("lastused.sav"));
                break;
            case Road::Read:
            case Road::Send: {
                const bool read = r.road == Road::Read;
                if (read)
                    ui_.expect_message(QStringLiteral("Data is not saved. Save it now?"),
                                       Answer::No);
                ui_.expect_message(named);
                // Behind the transfer window the grid shows the checked table.
                ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog&) {
                    EXPECT_EQ(g.text_matrix(33, pl), QStringLiteral("None"));
                    expect_row_shows(g, 33, state().memdata[0][33]);
                    return 0;
                });
                run_command(*w, read ? QStringLiteral("menread") : QStringLiteral("memsend"));
                break;
            }
        }
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(s.memdata[0][33][fld::kPlDpl], QStringLiteral("0"));
        EXPECT_EQ(g.text_matrix(33, pl), QStringLiteral("None"));
        if (!file.isEmpty()) expect_row_shows(g, 33, in_file(file, 33));

        window.reset();
        ui_.prompts.clear();
        reset_state();
    }
}

}  // namespace
}  // namespace kyv
