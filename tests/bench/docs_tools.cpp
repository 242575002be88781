// Screenshots of the windows the manual describes: each window is opened by
// its menu command in a main window that holds a realistic sample memory,
// with a simulated scanner (kyv250-sim's sample memory) behind port 1, and
// saved once it has settled (the transfer window after it has read the
// scanner's bank tags).
#include "docs_tools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "app/commands.h"
#include "app/info.h"
#include "app/memtab.h"
#include "app/startup.h"
#include "memory/hooks.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "sim/ptyserver.h"
#include "support/channels.h"
#include "support/walk_answers.h"
#include "widgets/controls.h"
#include "widgets/tabstrip.h"

namespace kyv::bench {

void fill_sample_channels() {
    // The fields a channel here does not name hold "0".
    struct Channel {
        int slot;
        const char *freq, *tag, *trunk, *delay, *beep, *tone, *lockout, *atten, *mode, *step;
    } channels[] = {
        {1, "0155.1250", "COUNTY FIRE", "0", "2", "1", "12", "0", "0", "0", "3"},
        {2, "0155.4750", "STATE POLICE", "0", "2", "0", "0", "0", "0", "0", "3"},
        {3, "0154.4300", "FIRE DISPATCH", "0", "0", "1", "58", "0", "0", "0", "3"},
        {4, "0460.0250", "CITY PD", "1", "2", "0", "0", "0", "0", "0", "3"},
        {5, "0121.5000", "AIR GUARD", "0", "0", "0", "0", "0", "1", "2", "7"},
        {6, "0162.5500", "NOAA WX", "0", "0", "0", "0", "1", "0", "3", "8"},
        {7, "0851.0125", "TRUNK CTRL", "1", "2", "0", "172", "0", "0", "0", "3"},
        {8, "0146.5200", "2M CALLING", "0", "0", "1", "0", "0", "0", "0", "1"},
    };
    auto& bank = state().memdata[0];
    for (const Channel& c : channels) {
        test::put_data_fields(bank[c.slot], test::channel_of({{fld::kFreq, c.freq},
                                                              {fld::kTag, c.tag},
                                                              {fld::kTrunk, c.trunk},
                                                              {fld::kDelay, c.delay},
                                                              {fld::kBeep, c.beep},
                                                              {fld::kPlDpl, c.tone},
                                                              {fld::kLockout, c.lockout},
                                                              {fld::kAtten, c.atten},
                                                              {fld::kMode, c.mode},
                                                              {fld::kStep, c.step}}));
    }
    state().memdata[2][1][1] = QStringLiteral("0453.2500");
}

bool save_window_shot(QWidget& window, const QString& file) {
    QPixmap shot;
    if (QScreen* screen = window.screen();
        screen && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QRect frame = window.frameGeometry();
        shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (shot.isNull()) shot = window.grab();
    const bool ok = shot.save(file, "PNG");
    std::printf("%s %s %dx%d\n", ok ? "saved" : "FAILED", qPrintable(file), shot.width(),
                shot.height());
    return ok;
}

namespace {

// Runs the events for `ms` milliseconds, or until `done` holds.
void run_events(int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done && done()) break;
    }
}

// The memory the screenshots show: the channels of bank 1, a city bank, a
// Motorola trunk system in bank 3 with its talk groups, and search ranges.
void fill_sample_memory() {
    State& s = state();
    fill_sample_channels();
    const char* const bank_tags[] = {"COUNTY",   "CITY",      "METRO TRUNK", "AIRPORT", "MARINE",
                                     "RAILROAD", "HAM RADIO", "BUSINESS",    "FEDERAL", "MISC"};
    for (int b = 0; b < 10; ++b) s.bank_tags[b] = QLatin1String(bank_tags[b]);

    struct Channel {
        int bank, slot;
        const char* freq;
        const char* tag;
        const char* trunk;
    } channels[] = {
        {1, 1, "0453.2500", "CITY PD DISP", "0"},  {1, 2, "0453.4500", "CITY PD TAC", "0"},
        {1, 3, "0154.1900", "CITY FIRE", "0"},     {1, 4, "0155.7600", "CITY EMS", "0"},
        {1, 5, "0453.8500", "PUBLIC WORKS", "0"},  {1, 6, "0458.8750", "SCHOOL BUSES", "0"},
        {2, 1, "0851.0125", "METRO CTRL 1", "1"},  {2, 2, "0851.2625", "METRO CTRL 2", "1"},
        {2, 3, "0852.0375", "METRO CTRL 3", "1"},  {2, 4, "0853.1125", "METRO CTRL 4", "1"},
        {2, 5, "0854.4375", "METRO VOICE 5", "1"}, {2, 6, "0855.8625", "METRO VOICE 6", "1"},
        {3, 1, "0118.3000", "TOWER", "0"},         {3, 2, "0121.9000", "GROUND", "0"},
        {3, 3, "0124.3500", "APPROACH", "0"},      {3, 4, "0127.8500", "ATIS", "0"},
    };
    for (const Channel& c : channels) {
        test::put_data_fields(s.memdata[c.bank][c.slot],
                              test::channel_of({{fld::kFreq, c.freq},
                                                {fld::kTag, c.tag},
                                                {fld::kTrunk, c.trunk},
                                                {fld::kDelay, "2"},
                                                {fld::kMode, c.bank == 3 ? "2" : "0"},
                                                {fld::kStep, c.bank == 3 ? "4" : "3"}}));
    }

    // Bank 3: Motorola Type 2, 800 MHz; its talk groups in three scan lists.
    s.trunk_type[2] = QStringLiteral("1");
    // Its options: control channel off, no status bit, end code ignored, no
    // individual calls, a delay of 2 seconds, activity ID shown.
    const char* const options[] = {"0", "0", "0", "", "0", "1", "0", "", "1", ""};
    for (int k = 0; k < 10; ++k) s.trunk_bank_settings[2][k] = QLatin1String(options[k]);
    const char* const list_tags[] = {"LAW ENFORCEMENT", "FIRE AND EMS", "PUBLIC SERVICE"};
    for (int l = 0; l < 3; ++l) s.list_tags[2][l] = QLatin1String(list_tags[l]);
    struct Group {
        int slot;
        const char* id;
        const char* tag;
    } groups[] = {
        {1, "001616", "POLICE DISPATCH"}, {2, "001648", "POLICE TAC 2"},
        {3, "001680", "POLICE TAC 3"},    {4, "001712", "DETECTIVES"},
        {11, "002096", "FIRE DISPATCH"},  {12, "002128", "FIRE GROUND 1"},
        {13, "002160", "FIRE GROUND 2"},  {14, "003312", "EMS OPS"},
        {21, "004784", "PUBLIC WORKS"},   {22, "004816", "WATER DEPT"},
        {23, "004848", "TRANSIT"},
    };
    for (const Group& g : groups) {
        auto& entry = s.trunk_id_table[2][g.slot];
        entry[0] = QLatin1String(g.id);
        entry[1] = QLatin1String(g.tag);
        entry[2] = QStringLiteral("0");
        entry[3] = g.slot % 10 == 1 ? QStringLiteral("1") : QStringLiteral("0");
    }

    // Search ranges: limits, mode (AM 1, FM 2, WFM 3, NFM 4), step (5 kHz 1,
    // 12.5 kHz 4, 25 kHz 5, 100 kHz 7) and tag.
    const std::array<QString, 5> ranges[] = {
        {"0118.00000", "0136.97500", "1", "5", "AIR BAND"},
        {"0144.00000", "0148.00000", "4", "1", "2M HAM"},
        {"0150.80000", "0162.00000", "4", "1", "VHF PUBLIC SVC"},
        {"0162.40000", "0162.55000", "4", "4", "NOAA WEATHER"},
        {"0406.00000", "0420.00000", "4", "4", "FEDERAL UHF"},
        {"0450.00000", "0470.00000", "4", "4", "UHF BUSINESS"},
        {"0851.00000", "0869.98750", "4", "4", "800 MHZ"},
        {"0088.00000", "0108.00000", "3", "7", "FM BROADCAST"},
    };
    for (int r = 0; r < 8; ++r) {
        for (int f = 0; f < 5; ++f) s.sd_table[r][f] = ranges[r][f];
        auto& mirror = s.memdata[kEdgeBank][r];
        mirror[1] = ranges[r][0];
        mirror[2] = ranges[r][1];
        mirror[5] = ranges[r][4];
    }
    s.datachanged = 0;
}

// What the preset search ranges file holds: three lines of notes, then one
// range a line.
constexpr const char kSearchTxt[] =
    "Preset search ranges\r\n"
    "lower,upper,mode,step,tag\r\n"
    "\r\n"
    "25.0000,29.9950,AM,5,CB AND 10M\r\n"
    "118.0000,136.9750,AM,25,AIR BAND\r\n"
    "144.0000,148.0000,NFM,5,2M HAM\r\n"
    "156.0000,162.0000,NFM,25,MARINE\r\n"
    "420.0000,450.0000,NFM,12.5,70CM HAM\r\n"
    "851.0000,869.9875,NFM,12.5,800 MHZ\r\n";

// A page copied from a web site, for the advanced import.
constexpr const char kWebPage[] =
    "Metro County frequencies (updated weekly)\r\n"
    "Frequency  License  Type  Tone  Alpha Tag  Description\r\n"
    "154.1900  KQB123  BM  156.7 PL  CO FIRE DISP  Fire Dispatch\r\n"
    "154.3850  KQB123  BM  156.7 PL  CO FIRE TAC  Fire Tactical\r\n"
    "155.7600  WPQR456  BM  114.8 PL  CO EMS  EMS Dispatch\r\n"
    "155.1900  WPQR456  BM  114.8 PL  CO EMS TAC  EMS Tactical\r\n"
    "460.0250  KNB789  RM  DCS 023  CITY PD  Police Dispatch\r\n"
    "460.2000  KNB789  RM  DCS 023  CITY PD TAC  Police Tactical\r\n"
    "453.8500  WQA111  BM  CSQ  PW  Public Works\r\n"
    "158.7900  WQA111  BM  CSQ  WATER  Water Department\r\n"
    "162.5500  -  B  -  NOAA WX  Weather Radio\r\n";

// The real UI service, except that questions are answered without a user
// (going on without changing what is stored), the advanced import's file
// dialog picks the sample web page, and every window shown modally is
// handed to `shoot` and then closed.
class DocsUi : public QtUi {
  public:
    std::function<void(QDialog&)> shoot;
    QString import_file;

    Answer message(const Message& m) override {
        std::printf("  message: %s\n", qPrintable(QString(m.text).replace(u'\r', u' ')));
        return test::declining_answer(m.buttons);
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    FileDialogResult file_dialog(const FileDialogRequest& r) override {
        FileDialogResult result;
        if (r.kind == FileDialogRequest::Kind::Open && !import_file.isEmpty()) {
            result.file_name = import_file;
            result.cancelled = false;
        }
        return result;
    }
    std::optional<QString> pick_folder(const QString&, const QString&) override {
        return std::nullopt;
    }
    int show_modal(QDialog& dialog) override {
        ModalScope scope;
        if (auto* info = qobject_cast<Info*>(&dialog)) {
            // The splash closes at once.
            while (info->timer1()->enabled()) info->timer1()->fire();
            info->timer2()->fire();
            return info->result();
        }
        dialog.show();
        if (shoot) shoot(dialog);
        return test::close_unchanged(dialog);
    }
    bool print_dialog(QPrinter&) override { return false; }
    void set_busy(bool) override {}
};

// One screenshot: the menu command that opens the window, with the bank
// shown in the main window, and what is done in the window before it is
// taken.
struct Shot {
    const char* item;
    const char* window;
    const char* file;
    int bank;
    std::function<void(QDialog&)> prepare;
};

QAbstractButton* button(QDialog& d, const char* name) {
    return d.findChild<QAbstractButton*>(QLatin1String(name));
}

// The trunk windows open on bank 1; the sample's trunk system is in bank 3.
void show_bank_3(QDialog& d) {
    if (auto* strip = d.findChild<TabStrip*>()) strip->set_tab(2);
}

}  // namespace

int window_screenshots(const char* folder_name) {
    const QString folder = QString::fromLocal8Bit(folder_name);
    QDir().mkpath(folder);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    set_program_folder(dir.path() + QStringLiteral("/program"));
    set_settings_root(dir.path() + QStringLiteral("/config"));
    reset_state();
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(program_file(name));
        if (f.open(QIODevice::WriteOnly)) f.write(data);
    };

    // The scanner with its sample memory, behind port 1 at 19200 baud.
    sim::PtyServer server(sim::Model::BC250D);
    server.start();
    write(QStringLiteral("ports.ini"), ("1=" + server.slave_path() + "\r\n").toLocal8Bit());
    write(QStringLiteral("com250.ini"), "[com]\r\nport=1\r\nbaud=19200\r\n");
    // The main window at the screen's left top, 1100 x 720 pixels.
    write(QStringLiteral("setup.ini"), "[setup]\r\nwindow=1\r\n");
    write(QStringLiteral("window.dat"), QStringLiteral(" 0 \r\n 0 \r\n %1 \r\n %2 \r\n 0 \r\n")
                                            .arg(qRound(px_to_twips(1100)))
                                            .arg(qRound(px_to_twips(720)))
                                            .toLatin1());
    write(QStringLiteral("SEARCH.TXT"), kSearchTxt);
    // The folder the file windows start in, as a user has it.
    save_regsetting(QStringLiteral("opendir"),
                    QStringLiteral("/home/listener/Scanner files") + u'x');
    write(QStringLiteral("webpage.txt"), kWebPage);

    DocsUi docs_ui;
    docs_ui.import_file = program_file(QStringLiteral("webpage.txt"));
    set_ui(&docs_ui);
    auto window = start_main_window();
    if (!window) {
        set_ui(nullptr);
        return 1;
    }
    fill_sample_memory();
    hooks().show_bank();
    window->show();
    run_events(500);

    // The transfer window comes last: its opening read takes the scanner's
    // bank tags and trunk types into the table.
    const Shot shots[] = {
        {"trunkset", "trunkconfig", "trunkconfig.png", 2, show_bank_3},
        {"mnu_idlist", "trtags", "trunkids.png", 2, show_bank_3},
        {"redit", "sevent", "searchevents.png", 0, [](QDialog&) { run_events(1500); }},
        {"soft_options", "softset", "options.png", 0, {}},
        {"copy_channhels", "editmenu", "memorymanager.png", 0,
         [](QDialog& d) {
             // Channel 1 onto the free channel 9.
             d.findChild<ListCombo*>(QStringLiteral("Combo1_1"))->set_list_index(8);
         }},
        {"imp_csv", "csvfile", "import.png", 0,
         [](QDialog& d) {
             button(d, "Command1")->click();  // "Import From File": the web page
             run_events(200);
             // The first five frequencies (not the tones, which have one
             // decimal) chosen for import.
             auto* found = d.findChild<QListWidget*>(QStringLiteral("List1"));
             const QRegularExpression frequency(QStringLiteral("^\\d+\\.\\d{4}$"));
             for (int moved = 0, row = 0; found && moved < 5 && row < found->count();) {
                 if (!frequency.match(found->item(row)->text()).hasMatch()) {
                     ++row;
                     continue;
                 }
                 found->setCurrentRow(row);
                 button(d, "Command10")->click();  // ">>>"
                 ++moved;
             }
         }},
        {"menuprint", "printie", "print.png", 0, {}},
        {"menread", "kyvomm8", "transfer.png", 0,
         [](QDialog& d) {
             // The options are usable once the window has read the scanner's
             // bank tags; then one bank's channels and trunk IDs are chosen.
             QAbstractButton* read = button(d, "command1");
             run_events(15000, [read] { return read && read->isEnabled(); });
             button(d, "Option3D2_1")->click();
             d.findChild<ListCombo*>(QStringLiteral("Combo1"))->set_list_index(2);
             for (QAbstractButton* kind : d.findChildren<QAbstractButton*>()) {
                 if (kind->text() == QLatin1String("Frequencies") ||
                     kind->text() == QLatin1String("Trunk Id's"))
                     kind->click();
             }
         }},
    };
    int failed = 0;
    for (const Shot& shot : shots) {
        bool taken = false;
        docs_ui.shoot = [&](QDialog& d) {
            if (taken || d.objectName() != QLatin1String(shot.window)) return;
            taken = true;
            run_events(300);
            if (shot.prepare) shot.prepare(d);
            run_events(300);
            if (!save_window_shot(d, folder + u'/' + QLatin1String(shot.file))) ++failed;
        };
        window->tabbed1->set_tab(shot.bank);
        run_events(100);
        run_command(*window, QLatin1String(shot.item));
        run_events(200);
        if (!taken) {
            std::printf("FAILED %s: %s did not open\n", shot.file, shot.window);
            ++failed;
        }
    }
    docs_ui.shoot = nullptr;
    window.reset();
    server.stop();
    set_ui(nullptr);
    set_program_folder({});
    set_settings_root({});
    return failed;
}

}  // namespace kyv::bench
