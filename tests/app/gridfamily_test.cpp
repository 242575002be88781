// The grid follows the scanner family: whichever way the model changes (the
// serial setup, its AutoDetect, a Read or a Send that meets another model,
// or a file opened after another window met one), the grid's headers, the
// values under them and what a commit stores from each column agree with
// the family now configured.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "app/mainwindow_fixture.h"
#include "editor/editor.h"
#include "link/kyvomm8.h"
#include "link/protocol.h"
#include "link/serialsetup.h"
#include "link/transfer_sim_fixture.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "panel/panelentry.h"
#include "platform/settingsstore.h"
#include "support/channels.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

struct Model {
    sim::Model sim;
    const char* name;
    ScannerModel model;
};

const Model kModels[] = {
    {sim::Model::BC250D, "BC250D", ScannerModel::BC250D},
    {sim::Model::BC785D, "BC785D", ScannerModel::BC785D},
    {sim::Model::BC296D, "BC296D", ScannerModel::BC296D},
    {sim::Model::BC796D, "BC796D", ScannerModel::BC796D},
    {sim::Model::UBC3300, "UBC3300", ScannerModel::UBC3300},
};

enum class Road { SerialSetup, AutoDetect, Read, Send, Open, Tool, Panel };
const char* road_name(Road r) {
    switch (r) {
        case Road::SerialSetup:
            return "serial setup";
        case Road::AutoDetect:
            return "AutoDetect";
        case Road::Read:
            return "Read";
        case Road::Send:
            return "Send";
        case Road::Open:
            return "Open";
        case Road::Tool:
            return "a tool";
        case Road::Panel:
            return "the panel";
    }
    return "";
}

const QStringList kFamily0 = {"Freq. (MHz)", "Tag",      "Trunk",      "Delay Time", "Beep Alert",
                              "PL/DPL",      "Lock Out", "Attenuator", "Mode",       "Step"};
const QStringList kFamily1 = {"Freq. (MHz)", "Tag",        "Trunk",  "Delay Time",
                              "Record",      "Beep Alert", "PL/DPL", "Lock Out",
                              "Attenuator",  "Mode",       "Step"};

// Channel 1 of bank 1; neighbouring columns hold different texts, so a
// column shown or committed in its neighbour's place shows.
const test::Channel kChannel = test::channel_of({{fld::kFreq, "0155.1250"},
                                                 {fld::kTag, "COUNTY FIRE"},
                                                 {fld::kTrunk, "1"},
                                                 {fld::kRecord785, "0"},
                                                 {fld::kDelay, "2"},
                                                 {fld::kRecord, "1"},
                                                 {fld::kBeep, "1"},
                                                 {fld::kPlDpl, "150"},
                                                 {fld::kLockout, "0"},
                                                 {fld::kAtten, "1"},
                                                 {fld::kMode, "3"},
                                                 {fld::kStep, "3"}});

// What each column shows of `kChannel`, what is typed into it, and where the
// commit puts it (field and code).
struct Column {
    const char* caption;
    QString shown;
    QString typed;
    int field;
    const char* stored;
};
std::vector<Column> columns() {
    const State& s = state();
    return {
        {"Freq. (MHz)", "0155.1250", "162.55", fld::kFreq, "162.55"},
        {"Tag", "COUNTY FIRE", "EDITED", fld::kTag, "EDITED"},
        {"Trunk", "On", "Off", fld::kTrunk, "0"},
        {"Delay Time", "2", "None", fld::kDelay, "0"},
        {"Record", "Off", "On", fld::kRecord785, "1"},
        {"Beep Alert", "On", "Off", fld::kBeep, "0"},
        {"PL/DPL", QStringLiteral("-") + s.ctcss_table[1], s.ctcss_table[2], fld::kPlDpl, "2"},
        {"Lock Out", "Off", "On", fld::kLockout, "1"},
        {"Attenuator", "On", "Off", fld::kAtten, "0"},
        {"Mode", "NFM", "AM", fld::kMode, "2"},
        {"Step", "12.5", "7.5", fld::kStep, "1"},
    };
}

class GridFamily : public test::TransferSimTest {
  protected:
    void TearDown() override {
        window.reset();
        TransferSimTest::TearDown();
    }

    // Starts the program configured for `from`, with the port settings of
    // the transfers, `more_setup` lines in setup.ini and bank 1's channel 1
    // on screen.
    void start(const Model& from, const char* more_setup = "") {
        const QString app = QStringLiteral("QuorvinKYV250");
        const QString section = QStringLiteral("model");
        save_setting(app, section, QStringLiteral("bc785d"), QString::number(from.model.bc785d()));
        save_setting(app, section, QStringLiteral("x96"), QString::number(from.model.x96()));
        save_setting(app, section, QStringLiteral("ubc33"), QString::number(from.model.ubc33()));
        write_program_file(
            QStringLiteral("setup.ini"),
            QByteArray("[setup]\r\ndelay1=25\r\nsynctagsr=0\r\nsynctagst=0\r\n") + more_setup);
        write_program_file(QStringLiteral("com250.ini"), "[com]\r\nport=1\r\nbaud=19200\r\n");
        ui_.expect_modal(QStringLiteral("info"), test::run_splash);
        window = start_main_window();
        ASSERT_TRUE(window);
        ASSERT_EQ(state().model, from.model);
        State& s = state();
        test::put_data_fields(s.memdata[0][1], kChannel);
        hooks().show_bank();
        s.datachanged = 0;
    }

    // The transfer window as the user drives it: its opening read, then
    // channel 100 alone by `button`, until it closes.
    std::function<int(QDialog&)> transfer(const char* button) {
        return [this, button](QDialog& d) {
            auto& w = static_cast<Kyvomm8&>(d);
            open(w);
            TransferEngine& e = w.engine();
            e.choose_range(2);
            e.set_range_text(0, QStringLiteral("100"));
            e.set_range_text(1, QStringLiteral("100"));
            e.set_kind(DataKind::Frequencies, true);
            w.findChild<QPushButton*>(QLatin1String(button))->click();
            EXPECT_TRUE(run_until([&] { return w.unloaded(); }, 120));
            return w.result();
        };
    }

    // Changes the model to `to` by `road`.
    void change(Road road, const Model& to) {
        ui_.answer_all_messages(Answer::Yes);
        switch (road) {
            case Road::SerialSetup:
                ui_.expect_modal(QStringLiteral("comsetup"), [&to](QDialog& d) {
                    d.findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(to.model.code()))
                        ->click();
                    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                    return d.result();
                });
                trigger("comset");
                break;
            case Road::AutoDetect:
                add_scanner(to.sim);
                ui_.expect_modal(QStringLiteral("comsetup"), [](QDialog& d) {
                    d.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
                    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                    return d.result();
                });
                trigger("comset");
                break;
            case Road::Read:
                add_scanner(to.sim);
                ui_.expect_modal(QStringLiteral("kyvomm8"), transfer("command1"));
                trigger("menread");
                EXPECT_TRUE(commands().contains(QStringLiteral("MA100")));  // it was read
                break;
            case Road::Send:
                add_scanner(to.sim);
                ui_.expect_modal(QStringLiteral("kyvomm8"), transfer("Command20"));
                trigger("memsend");
                EXPECT_TRUE(commands().contains(QStringLiteral("PM100 00000000")));  // it was sent
                break;
            case Road::Open: {
                // The table as a file, opened after another window (a tool
                // that identifies the scanner) met the other model.
                const QString path = temp_path(QStringLiteral("table.mem"));
                hooks().commit_bank();
                ASSERT_TRUE(write_memfile(path));
                state().model = to.model;
                ui_.expect_file(path);
                trigger("tabopen");
                break;
            }
            case Road::Tool:
                // A tool of the scanner menu (the search range editor) that
                // met the other model.
                ui_.expect_modal(QStringLiteral("sevent"), [&to](QDialog&) {
                    state().model = to.model;
                    return 0;
                });
                trigger("redit");
                break;
            case Road::Panel:
                // The control panel identifies the scanner as it opens; the
                // grid follows once it has closed.
                add_scanner(to.sim);
                trigger("vc");
                EXPECT_TRUE(run_until([&] { return state().model == to.model; }, 30));
                panel::close_panel();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
        }
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(state().model, to.model);
    }
    void trigger(const char* item) {
        QAction* a = window->action(QString::fromLatin1(item));
        ASSERT_TRUE(a && a->isEnabled()) << item;
        a->trigger();
    }

    // Headers, the values under them and a commit of an edit in every
    // column, for the family of `m`.
    void expect_grid_of(const Model& m) {
        const QStringList& captions = m.model.family() == Family::BC785D ? kFamily1 : kFamily0;
        FlexGrid& g = *window->memtabel;
        EXPECT_EQ(window->menu(QStringLiteral("men_ar5"))->title(),
                  scanner_menu_caption({}, m.model, true));
        ASSERT_EQ(g.cols(), captions.size() + 1);
        const std::vector<Column> all = columns();
        std::vector<Column> shown;
        for (int c = 1; c <= captions.size(); ++c) {
            EXPECT_EQ(g.text_matrix(0, c), captions[c - 1]) << "column " << c;
            const auto it = std::find_if(all.begin(), all.end(), [&](const Column& x) {
                return captions[c - 1] == QLatin1String(x.caption);
            });
            ASSERT_NE(it, all.end());
            shown.push_back(*it);
            EXPECT_EQ(g.text_matrix(1, c), it->shown) << it->caption;
        }
        // The edit bar's lists are the model's.
        EXPECT_EQ(window->offsetcombo->count(), m.model.family() == Family::BC785D ? 9 : 3);
        EXPECT_EQ(window->combostep->findText(QStringLiteral("6.25")) >= 0, m.model.x96() == 1);

        for (int c = 1; c <= captions.size(); ++c) g.set_text_matrix(1, c, shown[c - 1].typed);
        hooks().commit_bank();
        const auto& ch = state().memdata[0][1];
        for (const Column& col : shown)
            EXPECT_EQ(ch[col.field], QLatin1String(col.stored)) << col.caption;
        // The record flag of the other family keeps its code.
        if (m.model.family() == Family::BC785D) {
            EXPECT_EQ(ch[fld::kRecord], kChannel[fld::kRecord]);
        } else {
            EXPECT_EQ(ch[fld::kRecord785], kChannel[fld::kRecord785]);
        }
    }

    std::unique_ptr<MemTab> window;
};

TEST_F(GridFamily, EveryRoadToEveryModel) {
    for (const Model& to : kModels) {
        // Each change crosses to the other family.
        const Model& from = to.model.family() == Family::BC785D ? kModels[4] : kModels[3];
        for (Road road :
             {Road::SerialSetup, Road::AutoDetect, Road::Read, Road::Send, Road::Open}) {
            SCOPED_TRACE(std::string(from.name) + " to " + to.name + " by " + road_name(road));
            start(from);
            expect_grid_of(from);
            test::put_data_fields(state().memdata[0][1], kChannel);
            hooks().show_bank();
            change(road, to);
            expect_grid_of(to);
            window.reset();
            sim_clock_.remove_servers();
            sims_.clear();
            ui_.prompts.clear();
        }
    }
}

// A pair of models, and values of channel 2 that the first takes and the
// second does not, with the text the grid shows for each.
struct KeptValue {
    int field;
    const char* code;
    const char* shown;
};
struct ModelPair {
    const Model& from;
    const Model& to;
    std::vector<KeptValue> values;
};
const std::vector<ModelPair>& model_pairs() {
    static const std::vector<ModelPair> pairs = {
        // The BC785D family's delay and the 6.25 kHz step on a BC250D.
        {kModels[3], kModels[0], {{fld::kDelay, "5", "-2"}, {fld::kStep, "8", "6.25"}}},
        // The UBC3300's 20 kHz step on a BC785D.
        {kModels[4], kModels[1], {{fld::kStep, "9", "20.0"}}},
    };
    return pairs;
}

class GridFamilyKeeps : public GridFamily {
  protected:
    // Channel 2 holds the values only `pair.from` takes.
    void start_with(const ModelPair& pair) {
        start(pair.from);
        State& s = state();
        test::put_data_fields(s.memdata[0][2], kChannel);
        s.memdata[0][2][fld::kFreq] = QStringLiteral("0460.1250");
        for (const KeptValue& v : pair.values) s.memdata[0][2][v.field] = QLatin1String(v.code);
        // The search-range mirror as reading a memory file leaves it.
        for (int k = 0; k <= 9; ++k) s.memdata[kEdgeBank][k][fld::kFreq] = QStringLiteral("0");
        hooks().show_bank();
        s.datachanged = 0;
    }
    // The lines of a memory file that `road` leaves as they were: all of
    // them, but for a read the channel it reads (100), the trunk types and
    // the priority channels, which it takes from the scanner.
    static QList<QByteArray> kept(const QByteArray& file, Road road) {
        QList<QByteArray> lines = file.split('\n');
        if (road != Road::Read) return lines;
        lines.removeIf([](const QByteArray& l) {
            return l.startsWith("100,") || l.startsWith("#$TT") || l.startsWith("PRCH");
        });
        return lines;
    }
    // Saves the table to `path` as File Save does.
    QByteArray save_as(const QString& path) {
        set_fnaam(path);
        EXPECT_TRUE(save_command());
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void forget_scanners() {
        sim_clock_.remove_servers();
        sims_.clear();
    }
    void send_defaults(bool stop);
};

// A change of model by any road, and the change back, convert nothing: the
// saved file and lastused.sav are byte for byte those of before; meanwhile
// the grid shows the values the new model does not take as the models that
// take them show them, marked, the title names the new model, and the table
// does not count as changed by the change alone.
TEST_F(GridFamilyKeeps, AModelChangeByAnyRoadConvertsNothing) {
    const Road roads[] = {Road::SerialSetup, Road::AutoDetect, Road::Read, Road::Send,
                          Road::Open,        Road::Tool,       Road::Panel};
    for (const ModelPair& pair : model_pairs()) {
        for (Road road : roads) {
            SCOPED_TRACE(std::string(pair.from.name) + " to " + pair.to.name + " by " +
                         road_name(road));
            start_with(pair);
            const QString path = temp_path(QStringLiteral("kept.mem"));
            const QByteArray before = save_as(path);
            ASSERT_FALSE(before.isEmpty());
            EXPECT_EQ(state().datachanged, 0);

            change(road, pair.to);
            FlexGrid& g = *window->memtabel;
            for (const KeptValue& v : pair.values) {
                const int col = column_of_field(pair.to.model.family(), v.field);
                EXPECT_EQ(g.text_matrix(2, col), QLatin1String(v.shown)) << v.field;
                EXPECT_EQ(g.cell_note(2, col),
                          QStringLiteral("not available on the ") + pair.to.name);
                EXPECT_EQ(state().memdata[0][2][v.field], QLatin1String(v.code));
            }
            EXPECT_EQ(g.cell_note(2, 1), QString());
            EXPECT_TRUE(window->windowTitle().contains(QLatin1String(pair.to.name)))
                << window->windowTitle().toStdString();
            // A read counts as a change of its own.
            if (road != Road::Read) {
                EXPECT_EQ(state().datachanged, 0);
            }
            EXPECT_EQ(kept(save_as(path), road), kept(before, road));

            forget_scanners();
            change(road, pair.from);
            for (const KeptValue& v : pair.values) {
                const int col = column_of_field(pair.from.model.family(), v.field);
                EXPECT_EQ(g.cell_note(2, col), QString()) << v.field;
            }
            EXPECT_TRUE(window->windowTitle().contains(QLatin1String(pair.from.name)));
            EXPECT_EQ(kept(save_as(path), road), kept(before, road));
            write_exit_copy();
            EXPECT_EQ(kept(read_program_file(QStringLiteral("lastused.sav")), road),
                      kept(before, road));
            for (const QString& m : ui_.messages())
                EXPECT_FALSE(m.contains(QStringLiteral("reset"))) << m.toStdString();

            window.reset();
            forget_scanners();
            ui_.prompts.clear();
        }
    }
}

// What the user edits after the change is stored, by the texts of the
// family the grid shows; the values beside it keep their codes.
TEST_F(GridFamilyKeeps, AnEditAfterTheChangeIsStoredAndNothingElse) {
    const ModelPair& pair = model_pairs()[0];  // BC796D to BC250D
    start_with(pair);
    change(Road::SerialSetup, pair.to);
    FlexGrid& g = *window->memtabel;
    const int delay = column_of_field(Family::BC250D, fld::kDelay);
    g.set_text_matrix(2, delay, QStringLiteral("None"));
    hooks().commit_bank();
    const auto& ch = state().memdata[0][2];
    EXPECT_EQ(ch[fld::kDelay], QStringLiteral("0"));
    EXPECT_EQ(ch[fld::kStep], QStringLiteral("8"));
    hooks().show_bank();
    EXPECT_EQ(g.cell_note(2, delay), QString());
    EXPECT_EQ(g.cell_note(2, column_of_field(Family::BC250D, fld::kStep)),
              QStringLiteral("not available on the BC250D"));
    // The column help of such a cell says so, and what Send sends.
    g.set_selection(2, column_of_field(Family::BC250D, fld::kStep), 2,
                    column_of_field(Family::BC250D, fld::kStep));
    window->editor()->show_column_help();
    EXPECT_TRUE(window->StatusBar1->panel_text(1).startsWith(
        QStringLiteral("6.25: not available on the BC250D (Send Data sends 5.0).")))
        << window->StatusBar1->panel_text(1).toStdString();
}

// Send to a model that does not take a value: the scanner gets the field's
// default, the end of the send names the channel and field in the status
// line and one message, and the table keeps the value. With `stop`, STOP is
// pressed while channel 2 of 2..5 is written: it is finished, no other, and
// its defaults are named all the same, the status line keeping what STOP
// says.
void GridFamilyKeeps::send_defaults(bool stop) {
    const ModelPair& pair = model_pairs()[0];  // BC796D to BC250D
    start_with(pair);
    const auto table_before = state().memdata[0];
    add_scanner(pair.to.sim);
    ui_.expect_modal(QStringLiteral("kyvomm8"), [this, stop](QDialog& d) {
        auto& w = static_cast<Kyvomm8&>(d);
        open(w);
        TransferEngine& e = w.engine();
        e.choose_range(2);
        e.set_range_text(0, QStringLiteral("2"));
        e.set_range_text(1, stop ? QStringLiteral("5") : QStringLiteral("2"));
        e.set_kind(DataKind::Frequencies, true);
        ui_.expect_message(QStringLiteral("Please confirm data upload."), Answer::Yes)
            .expect_message(QStringLiteral("These values are not available on the BC250D"));
        // STOP once channel 2's delay has gone out.
        bool pressed = false;
        if (stop)
            sim_clock_.on_events = [&] {
                if (pressed || !commands().contains(QStringLiteral("DLN +2"))) return;
                pressed = true;
                w.findChild<QPushButton*>(QStringLiteral("command3d1"))->click();
            };
        w.findChild<QPushButton*>(QStringLiteral("Command20"))->click();
        if (!stop) {
            EXPECT_TRUE(run_until([&] { return w.unloaded(); }, 120));
            EXPECT_TRUE(e.controls().status.contains(QStringLiteral("channel 2")))
                << e.controls().status.toStdString();
            return w.result();
        }
        EXPECT_TRUE(run_until([&] { return !e.controls().running; }, 30));
        sim_clock_.on_events = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(e.controls().status,
                  QStringLiteral("Stopped after channel 2: channel 2 sent; channels 3") +
                      QChar(0x2013) + QStringLiteral("5 not sent, the scanner keeps its own"))
            << e.controls().status.toStdString();
        EXPECT_FALSE(w.unloaded());
        w.close();
        return w.result();
    });
    trigger("memsend");
    EXPECT_TRUE(ui_.script_done());
    const QStringList cmds = commands();
    EXPECT_TRUE(cmds.contains(QStringLiteral("DLN +2"))) << cmds.join(u',').toStdString();
    EXPECT_TRUE(cmds.contains(QStringLiteral("ST 5K")));
    EXPECT_FALSE(cmds.contains(QStringLiteral("DLN -2")));
    EXPECT_FALSE(cmds.contains(QStringLiteral("ST 6.25K")));
    EXPECT_FALSE(cmds.contains(QStringLiteral("PM003")));
    const QString message = ui_.messages().last();
    EXPECT_TRUE(message.contains(QStringLiteral("Channel 2, Delay Time: -2 sent as 2")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Channel 2, Step: 6.25 sent as 5.0")));
    // The values sent as defaults stay in the table, as every other of the
    // two channels.
    EXPECT_EQ(state().memdata[0][1], table_before[1]);
    EXPECT_EQ(state().memdata[0][2], table_before[2]);
}

TEST_F(GridFamilyKeeps, SendGivesAModelWithoutAValueItsDefaultAndSaysSo) {
    send_defaults(false);
    EXPECT_EQ(state().datachanged, 0);
}

TEST_F(GridFamilyKeeps, AStoppedSendNamesTheDefaultsItSent) {
    send_defaults(true);
}

// Lines copied under one family and pasted under the other hold every field
// the copy held, the record flag without a column and the values the new
// model does not take included; cells copied from the middle of a line go
// into their own fields when the paste starts at the first one's column. A
// text from another program still pastes by column.
TEST_F(GridFamilyKeeps, ACopyPastesFieldByFieldUnderTheOtherFamily) {
    std::vector<std::pair<const Model*, const Model*>> directions;
    for (const ModelPair& p : model_pairs()) {
        directions.emplace_back(&p.from, &p.to);
        directions.emplace_back(&p.to, &p.from);
    }
    for (const auto& [from, to] : directions) {
        SCOPED_TRACE(std::string(from->name) + " to " + to->name);
        start_with(model_pairs()[from == &kModels[3] || to == &kModels[3] ? 0 : 1]);
        if (state().model != from->model) change(Road::SerialSetup, *from);
        State& s = state();
        const auto line1 = s.memdata[0][1];
        const auto line2 = s.memdata[0][2];
        FlexGrid& g = *window->memtabel;
        g.set_selection(1, 1, 2, 1);
        trigger("copy_line");
        EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
            QStringLiteral("0155.1250\tCOUNTY FIRE\t")));

        change(Road::SerialSetup, *to);
        g.set_selection(5, 1, 5, 1);
        trigger("paste_line");
        hooks().commit_bank();
        for (int f = fld::kFreq; f < kFieldCount; ++f) {
            EXPECT_EQ(s.memdata[0][5][f], line1[f]) << "field " << f;
            EXPECT_EQ(s.memdata[0][6][f], line2[f]) << "field " << f;
        }
        EXPECT_EQ(g.text_matrix(6, 1), QStringLiteral("0460.1250"));
        EXPECT_EQ(s.datachanged, 1);

        // Delay, Record and Beep Alert of a BC785D-family line, pasted at
        // the Delay column: each into its field, also where the grid of the
        // BC250D family shows Beep Alert next to the delay.
        if (from->model.family() == Family::BC785D) {
            change(Road::SerialSetup, *from);
            s.memdata[0][3] = line1;
            s.memdata[0][3][fld::kDelay] = QStringLiteral("7");
            s.memdata[0][3][fld::kRecord785] = QStringLiteral("1");
            s.memdata[0][3][fld::kBeep] = QStringLiteral("0");
            hooks().show_bank();
            const int delay = column_of_field(Family::BC785D, fld::kDelay);
            g.set_selection(3, delay, 3, delay + 2);
            trigger("tab_copy");
            change(Road::SerialSetup, *to);
            const int target = column_of_field(to->model.family(), fld::kDelay);
            g.set_selection(1, target, 1, target);
            trigger("tab_paste");
            hooks().commit_bank();
            EXPECT_EQ(s.memdata[0][1][fld::kDelay], QStringLiteral("7"));
            EXPECT_EQ(s.memdata[0][1][fld::kRecord785], QStringLiteral("1"));
            EXPECT_EQ(s.memdata[0][1][fld::kBeep], QStringLiteral("0"));
            EXPECT_EQ(s.memdata[0][1][fld::kPlDpl], line1[fld::kPlDpl]);
            EXPECT_EQ(s.memdata[0][1][fld::kRecord], line1[fld::kRecord]);
        }

        // Text from another program goes by column, from the cursor cell.
        QGuiApplication::clipboard()->setText(QStringLiteral("146.52\tPLAIN\tOn\r\n"));
        g.set_selection(10, 1, 10, 1);
        trigger("tab_paste");
        hooks().commit_bank();
        EXPECT_EQ(s.memdata[0][10][fld::kFreq], QStringLiteral("0146.5200"));
        EXPECT_EQ(s.memdata[0][10][fld::kTag], QStringLiteral("PLAIN"));
        EXPECT_EQ(s.memdata[0][10][fld::kTrunk], QStringLiteral("1"));

        window.reset();
        ui_.prompts.clear();
    }
}

// Cells copied from the Record column on, pasted under a family without
// that column at the column of the next field copied: each value goes into
// its own field, the record flag into the field it was copied from, and
// nothing shifts into the neighbouring column.
TEST_F(GridFamilyKeeps, ACopyFromAColumnTheOtherFamilyHasNotPastesFieldByField) {
    const ModelPair& pair = model_pairs()[0];  // BC796D to BC250D
    start_with(pair);
    State& s = state();
    const auto line1 = s.memdata[0][1];
    s.memdata[0][3] = line1;
    s.memdata[0][3][fld::kRecord785] = QStringLiteral("1");
    s.memdata[0][3][fld::kBeep] = QStringLiteral("0");
    s.memdata[0][3][fld::kPlDpl] = QStringLiteral("2");
    hooks().show_bank();
    FlexGrid& g = *window->memtabel;
    const int record = column_of_field(Family::BC785D, fld::kRecord785);
    g.set_selection(3, record, 3, column_of_field(Family::BC785D, fld::kPlDpl));
    trigger("tab_copy");

    change(Road::SerialSetup, pair.to);
    const int beep = column_of_field(Family::BC250D, fld::kBeep);
    g.set_selection(1, beep, 1, beep);
    trigger("tab_paste");
    hooks().commit_bank();
    const auto& ch = s.memdata[0][1];
    EXPECT_EQ(ch[fld::kRecord785], QStringLiteral("1"));
    EXPECT_EQ(ch[fld::kBeep], QStringLiteral("0"));
    EXPECT_EQ(ch[fld::kPlDpl], QStringLiteral("2"));
    for (int f : {fld::kFreq, fld::kTag, fld::kDelay, fld::kRecord, fld::kLockout, fld::kAtten,
                  fld::kMode, fld::kStep})
        EXPECT_EQ(ch[f], line1[f]) << "field " << f;
}

// Cells copied in this program paste into the fields they came from, never
// into another: with the cursor in the column of one of them, every field
// they hold goes in, the ones the family shows and the one it does not;
// with the cursor elsewhere, or under a family that shows none of them, the
// paste says so and changes nothing.
TEST_F(GridFamilyKeeps, OwnClipsPasteIntoTheirFieldsOrNowhere) {
    const ModelPair& pair = model_pairs()[0];  // BC796D to BC250D
    start_with(pair);
    State& s = state();
    FlexGrid& g = *window->memtabel;
    for (int r = 1; r <= 3; ++r) {
        s.memdata[0][r] = s.memdata[0][2];
        s.memdata[0][r][fld::kRecord785] = r == 2 ? QStringLiteral("0") : QStringLiteral("1");
        s.memdata[0][r][fld::kBeep] = r == 2 ? QStringLiteral("1") : QStringLiteral("0");
        s.memdata[0][r][fld::kPlDpl] = QString::number(r + 4);
    }
    for (int r = 5; r <= 7; ++r) {
        s.memdata[0][r] = s.memdata[0][2];
        s.memdata[0][r][fld::kRecord785] = QStringLiteral("0");
        s.memdata[0][r][fld::kBeep] = QStringLiteral("0");
        s.memdata[0][r][fld::kPlDpl] = QStringLiteral("0");
    }
    hooks().show_bank();
    const auto copy = [&](int first_field, int last_field) {
        change(Road::SerialSetup, pair.from);
        g.set_selection(1, column_of_field(Family::BC785D, first_field), 3,
                        column_of_field(Family::BC785D, last_field));
        trigger("tab_copy");
        change(Road::SerialSetup, pair.to);
    };
    const auto paste_at = [&](int field) {
        hooks().commit_bank();
        s.datachanged = 0;
        const int col = column_of_field(Family::BC250D, field);
        g.set_selection(5, col, 5, col);
        trigger("tab_paste");
        hooks().commit_bank();
    };
    const auto rows = [&](int field) {
        QStringList out;
        for (int r = 5; r <= 7; ++r) out << s.memdata[0][r][field];
        return out.join(u'/');
    };

    // None shown: the Record cells, under the BC250D.
    copy(fld::kRecord785, fld::kRecord785);
    const auto before = s.memdata[0];
    ui_.expect_message(QStringLiteral("Nothing was pasted: the copied cells hold Record."));
    paste_at(fld::kBeep);
    EXPECT_TRUE(ui_.messages().last().contains(QStringLiteral("The BC250D shows none of them.")));
    EXPECT_EQ(s.memdata[0], before);
    EXPECT_EQ(s.datachanged, 0);

    // Some shown: Record, Beep Alert and PL/DPL. At Beep Alert all three go
    // into their own fields; at a column of none of them, nothing.
    copy(fld::kRecord785, fld::kPlDpl);
    ui_.expect_message(
        QStringLiteral("Nothing was pasted: the copied cells hold Record, Beep Alert, PL/DPL."));
    paste_at(fld::kLockout);
    EXPECT_TRUE(ui_.messages().last().contains(QStringLiteral("put the cursor in one of them")));
    EXPECT_EQ(s.memdata[0], before);
    paste_at(fld::kBeep);
    EXPECT_EQ(rows(fld::kRecord785), QStringLiteral("1/0/1"));
    EXPECT_EQ(rows(fld::kBeep), QStringLiteral("0/1/0"));
    EXPECT_EQ(rows(fld::kPlDpl), QStringLiteral("5/6/7"));
    EXPECT_EQ(rows(fld::kLockout), QStringLiteral("0/0/0"));
    EXPECT_EQ(s.datachanged, 1);

    // All shown: Beep Alert and PL/DPL, pasted at PL/DPL all the same.
    for (int r = 5; r <= 7; ++r) s.memdata[0][r] = before[r];
    hooks().show_bank();
    copy(fld::kBeep, fld::kPlDpl);
    paste_at(fld::kPlDpl);
    EXPECT_EQ(rows(fld::kBeep), QStringLiteral("0/1/0"));
    EXPECT_EQ(rows(fld::kPlDpl), QStringLiteral("5/6/7"));
    EXPECT_EQ(rows(fld::kRecord785), QStringLiteral("0/0/0"));
    EXPECT_TRUE(ui_.script_done());
}

// With "Save Width of Tabs" the grid of the family met shows the widths
// stored for that family, as at start-up; its file keeps them when the
// program ends, instead of the default widths taking their place.
TEST_F(GridFamily, TheFamilyMetShowsTheColumnWidthsStoredForIt) {
    // A width of its own for each column of the family, none a default one.
    const auto stored = [](Family family, int first) {
        std::vector<int> out;
        for (int c = 1; c <= column_count(family); ++c) out.push_back(first + 70 * c);
        return out;
    };
    const std::vector<int> family0 = stored(Family::BC250D, 1500);
    const std::vector<int> family1 = stored(Family::BC785D, 1700);
    for (Road road : {Road::SerialSetup, Road::Read}) {
        SCOPED_TRACE(road_name(road));
        ASSERT_TRUE(write_column_widths(Family::BC250D, family0));
        ASSERT_TRUE(write_column_widths(Family::BC785D, family1));
        start(kModels[0], "tabwidth=1\r\n");  // BC250D
        const auto widths = [this] {
            std::vector<int> out;
            for (int c = 1; c < window->memtabel->cols(); ++c)
                out.push_back(window->memtabel->col_width(c));
            return out;
        };
        EXPECT_EQ(widths(), family0);
        change(road, kModels[3]);  // BC796D
        EXPECT_EQ(window->memtabel->cols(), column_count(Family::BC785D) + 1);
        EXPECT_EQ(widths(), family1);
        window->save_column_widths();  // as the program's end does
        EXPECT_EQ(read_column_widths(Family::BC785D), family1);
        EXPECT_EQ(read_column_widths(Family::BC250D), family0);
        window.reset();
        sim_clock_.remove_servers();
        sims_.clear();
        ui_.prompts.clear();
    }
}

// A window that stays open beside the main window (the control panel) meets
// the other model while the grid shows a bank: until the next redraw the
// grid keeps its columns, and an edit made meanwhile lands in them.
TEST_F(GridFamily, AnEditBeforeTheRedrawLandsInTheColumnsShown) {
    start(kModels[3]);  // BC796D
    cfg().bandplan = 1;
    cfg().round = 0;
    state().model = kModels[4].model;  // a UBC3300 answered
    FlexGrid& g = *window->memtabel;
    g.set_selection(3, 1, 3, 1);
    window->setup_editbar();
    window->Text1->setText(QStringLiteral("121.5"));  // air band: AM, 25.0 kHz
    window->Text1->setModified(true);                  // as typed
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(window->Text1, &enter);
    EXPECT_EQ(g.cols(), column_count(Family::BC785D) + 1);
    EXPECT_EQ(g.text_matrix(3, 1), QStringLiteral("0121.5000"));
    EXPECT_EQ(g.text_matrix(3, 9), QStringLiteral("Off"));  // Attenuator, the default data
    EXPECT_EQ(g.text_matrix(3, 10), QStringLiteral("AM"));
    EXPECT_EQ(g.text_matrix(3, 11), QStringLiteral("25.0"));

    hooks().commit_bank();
    const auto& ch = state().memdata[0][3];
    EXPECT_EQ(ch[fld::kMode], QStringLiteral("2"));
    EXPECT_EQ(ch[fld::kStep], QStringLiteral("4"));
    EXPECT_EQ(ch[fld::kAtten], QStringLiteral("0"));

    // The next redraw shows the bank under the UBC3300's columns.
    hooks().show_bank();
    EXPECT_EQ(g.cols(), column_count(Family::BC250D) + 1);
    EXPECT_EQ(window->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("U&BC3300"));
    EXPECT_EQ(g.text_matrix(3, 9), QStringLiteral("AM"));
    EXPECT_EQ(g.text_matrix(3, 10), QStringLiteral("25.0"));
}

// A tool of the scanner menu that met the other model (here the search range
// editor's read): as it closes, what was typed is committed by the columns it
// was typed in, and the grid is laid out for the model met.
TEST_F(GridFamily, AToolThatMetTheOtherModelLeavesTheGridLaidOutForIt) {
    start(kModels[3]);  // BC796D
    FlexGrid& g = *window->memtabel;
    ASSERT_EQ(g.text_matrix(0, 5), QStringLiteral("Record"));
    g.set_text_matrix(1, 5, QStringLiteral("On"));  // typed, not committed
    ui_.answer_all_messages(Answer::Ok);            // no scanner on the port
    ui_.expect_modal(QStringLiteral("sevent"), [](QDialog&) {
        state().model = kModels[4].model;  // a UBC3300 answered
        return 0;
    });
    trigger("redit");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(state().memdata[0][1][fld::kRecord785], QStringLiteral("1"));
    EXPECT_EQ(state().memdata[0][1][fld::kBeep], kChannel[fld::kBeep]);
    EXPECT_EQ(window->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("U&BC3300"));
    ASSERT_EQ(g.cols(), column_count(Family::BC250D) + 1);
    EXPECT_EQ(g.text_matrix(0, 5), QStringLiteral("Beep Alert"));
    EXPECT_EQ(g.text_matrix(1, 5), QStringLiteral("On"));
    EXPECT_EQ(window->offsetcombo->count(), 3);
}

}  // namespace
}  // namespace kyv
