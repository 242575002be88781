#include "memory/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <limits>

#include "memory/datafiles.h"
#include "memory/layouttables.h"
#include "platform/settingsstore.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class Settings_ : public test::AppTest {
protected:
    LoadResult load() { return load_settings(); }
    QStringList written_setup() {
        return QString::fromLatin1(read_program_file(QStringLiteral("setup.ini")))
            .split(QStringLiteral("\r\n"));
    }
    QString written_value(const QString& key) {
        for (const QString& l : written_setup()) {
            if (l.startsWith(key + u'=')) return l.mid(key.size() + 1);
        }
        return QStringLiteral("<missing>");
    }
};

TEST_F(Settings_, FirstRunDefaults) {
    ASSERT_EQ(load(), LoadResult::Ok);
    const State& s = state();
    const Settings& c = s.cfg;
    EXPECT_EQ(c.bandplan, 1);
    EXPECT_EQ(c.round, 1);
    EXPECT_EQ(c.delay1, 100);
    EXPECT_EQ(c.delay2, 200);
    EXPECT_EQ(c.delay3, 400);
    EXPECT_EQ(c.backupdelay, 30);
    EXPECT_EQ(c.backena, 1);
    EXPECT_EQ(c.port, 1);
    EXPECT_EQ(c.baud, 19200);
    EXPECT_EQ(c.remtrunk, 1);
    EXPECT_EQ(c.val2, 200);
    // The memory files' dialogs start in the home folder, the backups go
    // to the program folder.
    EXPECT_EQ(c.opendir, QDir::homePath());
    EXPECT_EQ(s.cmdialog2_dir, QDir::homePath());
    EXPECT_EQ(c.savedir, program_folder());
    EXPECT_EQ(c.backdir, program_folder());
    EXPECT_EQ(s.model.ubc33(), 1);
    EXPECT_EQ(s.model.bc785d(), 0);
    EXPECT_EQ(s.model.x96(), 1);
    EXPECT_EQ(s.crlf, QStringLiteral("\r\n"));
    EXPECT_EQ(s.channel_wrap, 2);
    EXPECT_EQ(s.main_caption, QStringLiteral("Zentrakon for Uniden BC250/785/296/796/3300"));
    EXPECT_TRUE(s.help_file.endsWith(QStringLiteral("/kyv250.hlp")));
    EXPECT_TRUE(ui_.prompts.empty());
    // Nothing is created at start-up.
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("setup.ini"))));
}

TEST_F(Settings_, ValuesClampsAndForcedValues) {
    struct Case {
        const char* line;     // the [setup] line as found in setup.ini
        const char* key;      // the key written back
        const char* written;  // what the next save writes ("<missing>": no line)
    } cases[] = {
        {"bandplan=", "bandplan", "0"},          // an empty value is 0, not the default
        {"bandplan=abc", "bandplan", "0"},
        {"bandplan=-3", "bandplan", "0"},        // negative is written as 0
        {"bandplan=4", "bandplan", "4"},
        {"delay1=5", "delay1", "25"},
        {"delay1=5000", "delay1", "1000"},
        {"delay1=99999", "delay1", "25"},        // beyond 16 bits: stays 0, clamped
        {"delay2=50", "delay2", "100"},
        {"delay3=150", "delay3", "200"},
        {"delay4=10", "delay4", "50"},
        {"backupdelay=0", "backupdelay", "1"},
        {"backupdelay=150", "backupdelay", "99"},
        {"9khz=1", "9khz", "0"},
        {"smart=1", "smart", "0"},
        {"option2=1", "option2", "0"},
        {"option7=1", "option7", "0"},
        {"infob=1", "infob", "0"},
        {"model=5", "model", "<missing>"},
        {"model=2", "model", "2"},
        {"align=7", "align", "<missing>"},
        {"loadlast=2", "loadlast", "0"},         // a flag is 1 only when exactly 1
        {"loadlast=1", "loadlast", "1"},
        {"vstart=0.5", "vstart", "0"},           // half to even
        {"vstart=1.5", "vstart", "0"},
        {"remtrunk=0", "remtrunk", "<missing>"}, // read but never written
        {"Option12 = 1", "option12", "1"},
    };
    for (const auto& c : cases) {
        reset_state();
        write_program_file(QStringLiteral("setup.ini"),
                           QByteArray("[setup]\r\n") + c.line + "\r\n[cputune]\r\nval2=50\r\n");
        ASSERT_EQ(load(), LoadResult::Ok);
        save_setupini();
        EXPECT_EQ(written_value(QString::fromLatin1(c.key)).toStdString(), c.written) << c.line;
        EXPECT_EQ(written_value(QStringLiteral("val2")), QStringLiteral("200"));
    }
}

TEST_F(Settings_, WrittenFileLayout) {
    ASSERT_EQ(load(), LoadResult::Ok);
    save_setupini();
    const QByteArray bytes = read_program_file(QStringLiteral("setup.ini"));
    EXPECT_TRUE(bytes.startsWith("[setup]\r\nffont=1\r\nmodel=0\r\n9khz=0\r\nsmart=0\r\nround=1\r\n"));
    EXPECT_TRUE(bytes.endsWith("enc4=1\r\n[cputune]\r\nval2=200\r\nval3=0\r\n"));
    EXPECT_FALSE(bytes.contains(' '));
    QStringList lines = written_setup();
    ASSERT_EQ(lines.takeLast(), QString());  // the last line ends in CR LF too
    EXPECT_EQ(lines.size(), 1 + 56 + 3);

    // Written and read back gives the same settings.
    Settings before = cfg();
    before.opendir = before.savedir = before.backdir = QString();
    cfg().easy_tags = 1;
    cfg().bandplan = 3;
    cfg().delay1 = 333;
    save_setupini();
    reset_state();
    ASSERT_EQ(load(), LoadResult::Ok);
    EXPECT_EQ(cfg().easy_tags, 1);
    EXPECT_EQ(cfg().bandplan, 3);
    EXPECT_EQ(cfg().delay1, 333);
    EXPECT_EQ(cfg().toolbar, before.toolbar);

    // A number the program never reads back is written as it stands.
    cfg().val3 = -12;
    cfg().model = -1;
    save_setupini();
    EXPECT_EQ(written_value(QStringLiteral("val3")), QStringLiteral("-12"));
    EXPECT_EQ(written_value(QStringLiteral("model")), QStringLiteral("<missing>"));
}

// Short whole numbers are read without the lenient number reading: every
// text gives the setting that reading gives, and a text it cannot hold in
// 16 bits leaves the setting as it was.
TEST(SettingFromText, ReadsAsTheLenientNumberReading) {
    const char* texts[] = {"0",     "1",     "-0",    "-",      "",        "9999",  "-9999",
                           "10000", "32767", "32768", "-32768", "-32769",  "0012",  "00000",
                           "1.5",   "2.5",   "1a",    "+1",     " 1",      "1 ",    "--1",
                           "-1-",   "1e3",   "&H10",  "\u0663", "1\u0660", "12345", "0.0001"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        i16 expected = 77;
        if (const auto v = to_int16(val(text))) expected = *v;
        i16 got = 77;
        setting_from_text(text, got);
        EXPECT_EQ(got, expected) << t;
    }
}

TEST_F(Settings_, ComIniAndUsbDelays) {
    write_program_file(QStringLiteral("setup.ini"), "[setup]\r\ndelay1=300\r\ndelay3=900\r\n");
    write_program_file(QStringLiteral("com250.ini"), "[com]\r\nport=3\r\nbaud=9600\r\nusbc=1\r\n");
    ASSERT_EQ(load(), LoadResult::Ok);
    EXPECT_EQ(cfg().port, 3);
    EXPECT_EQ(cfg().baud, 9600);
    EXPECT_EQ(cfg().delay1, 200);
    EXPECT_EQ(cfg().delay2, 200);
    EXPECT_EQ(cfg().delay3, 400);
    save_setupini();
    EXPECT_EQ(written_value(QStringLiteral("delay1")), QStringLiteral("200"));
}

TEST_F(Settings_, BaudAboveFamilyLimit) {
    struct Case {
        const char* bc785d;
        const char* x96;
        const char* ubc33;
        int baud;
    } cases[] = {
        {"0", "0", "0", 19200},  // BC250D
        {"0", "1", "0", 38400},  // BC296D keeps the higher rate
        {"1", "1", "0", 38400},  // BC796D
        {"0", "0", "1", 19200},  // UBC3300
    };
    for (const auto& c : cases) {
        reset_state();
        write_program_file(QStringLiteral("com250.ini"), "[com]\r\nbaud=38400\r\n");
        save_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("model"), QStringLiteral("bc785d"), QString::fromLatin1(c.bc785d));
        save_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("model"), QStringLiteral("x96"), QString::fromLatin1(c.x96));
        save_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("model"), QStringLiteral("ubc33"), QString::fromLatin1(c.ubc33));
        ASSERT_EQ(load(), LoadResult::Ok);
        EXPECT_EQ(cfg().baud, c.baud) << c.bc785d << c.x96 << c.ubc33;
    }
    EXPECT_EQ(read_program_file(QStringLiteral("com250.ini")), QByteArray("[com]\r\nbaud=38400\r\n"));
}

TEST_F(Settings_, BadPortEndsTheStartWithItsMessage) {
    struct Case {
        const char* line;
        int shown;
    } cases[] = {{"port=0", 0}, {"port=20", 20}, {"port=", 0}, {"port=x", 0}};
    for (const auto& c : cases) {
        reset_state();
        write_program_file(QStringLiteral("com250.ini"), QByteArray("[com]\r\n") + c.line + "\r\n");
        test::ScriptedUi ui;
        ui.expect_message(QStringLiteral("The comport setting"));
        EXPECT_EQ(load(), LoadResult::BadPort);
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_EQ(ui.prompts[0].text,
                  QStringLiteral("The comport setting in the communication .ini file is wrong. "
                                 "Value is set at: ") +
                      QString::number(c.shown) +
                      QStringLiteral(". Value must be between 1 and 19. Please run the "
                                     "commmunication setup program."));
        EXPECT_EQ(ui.prompts[0].buttons, Buttons::Ok);
        EXPECT_EQ(ui.prompts[0].title, QStringLiteral("KYV250"));
    }
}

TEST_F(Settings_, ModelFlags) {
    struct Case {
        const char *bc785d, *x96, *ubc33;
        int e785, e96, e33;
    } cases[] = {
        {"1", "0", "0", 1, 0, 0},
        {"1", "1", "0", 1, 1, 0},
        {"5", "-2", "0", 1, 0, 0},     // clamped
        {"0.7", "1.9", "0", 0, 1, 0},  // whole part only
        {"abc", "1", "0", 0, 1, 0},    // not a number: keeps 0
        {"1", "0", "1", 0, 1, 1},      // UBC3300 forces 0/1/1
    };
    for (const auto& c : cases) {
        reset_state();
        const QString app = QStringLiteral("QuorvinKYV250"), sec = QStringLiteral("model");
        save_setting(app, sec, QStringLiteral("bc785d"), QString::fromLatin1(c.bc785d));
        save_setting(app, sec, QStringLiteral("x96"), QString::fromLatin1(c.x96));
        save_setting(app, sec, QStringLiteral("ubc33"), QString::fromLatin1(c.ubc33));
        ASSERT_EQ(load(), LoadResult::Ok);
        EXPECT_EQ(state().model.bc785d(), c.e785) << c.bc785d;
        EXPECT_EQ(state().model.x96(), c.e96) << c.x96;
        EXPECT_EQ(state().model.ubc33(), c.e33) << c.ubc33;
    }
    state().model = ScannerModel::BC796D;
    save_model_flags();
    reset_state();
    load_model_flags();
    EXPECT_EQ(state().model.bc785d(), 1);
    EXPECT_EQ(state().model.x96(), 1);
    EXPECT_EQ(state().model.ubc33(), 0);

    // A store file removed since it was read holds nothing any more; so does
    // the machine key's.
    cfg().opendir = QStringLiteral("/a");
    save_folders();
    reset_state();
    ASSERT_EQ(load(), LoadResult::Ok);
    EXPECT_EQ(cfg().opendir, QStringLiteral("/a"));
    EXPECT_EQ(state().model.bc785d(), 1);
    ASSERT_TRUE(QFile::remove(settings_root() + QStringLiteral("/QuorvinKYV250.ini")));
    ASSERT_TRUE(QFile::remove(settings_root() + QStringLiteral("/machine.ini")));
    reset_state();
    ASSERT_EQ(load(), LoadResult::Ok);
    EXPECT_EQ(state().model.bc785d(), 0);
    EXPECT_EQ(state().model.x96(), 1);
    EXPECT_EQ(state().model.ubc33(), 1);
    EXPECT_EQ(cfg().opendir, QDir::homePath());
    EXPECT_EQ(get_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("model"),
                          QStringLiteral("x96"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(Settings_, MachineKeyFiller) {
    EXPECT_EQ(get_regsetting(QStringLiteral("opendir"), QStringLiteral("unknownx")),
              QStringLiteral("unknown"));
    save_regsetting(QStringLiteral("opendir"), QStringLiteral("/home/me/scans x"));
    EXPECT_EQ(get_regsetting(QStringLiteral("opendir"), QStringLiteral("unknownx")),
              QStringLiteral("/home/me/scans "));
    // Stored without the filler, the last real character is lost.
    save_regsetting(QStringLiteral("savedir"), QStringLiteral("/data"));
    EXPECT_EQ(get_regsetting(QStringLiteral("savedir"), QStringLiteral("dx")), QStringLiteral("/dat"));
    // A number is kept as a number and read back as its text.
    reg_set_value(QString::fromLatin1(kMachineKey), QStringLiteral("n"), QStringLiteral(" 42 "));
    EXPECT_EQ(reg_query_value(QString::fromLatin1(kMachineKey), QStringLiteral("n")), QStringLiteral("42"));

    cfg().opendir = QStringLiteral("/a");
    cfg().savedir = QStringLiteral("/b");
    cfg().backdir = QStringLiteral("/c");
    save_folders();
    ASSERT_EQ(load(), LoadResult::Ok);
    EXPECT_EQ(cfg().opendir, QStringLiteral("/a"));
    EXPECT_EQ(cfg().backdir, QStringLiteral("/c"));
}

TEST_F(Settings_, DefaultChannelData) {
    State& s = state();
    load_defdata();  // no file: the built-in defaults
    EXPECT_EQ(s.default_field_enabled[0], 1);
    EXPECT_EQ(s.default_field_enabled[3], 0);
    EXPECT_EQ(s.default_field_enabled[5], 1);
    EXPECT_EQ(s.default_field_value[1], 1);
    EXPECT_EQ(s.default_field_value[3], 0);
    EXPECT_EQ(s.default_field_enabled[6], 0);

    save_defdata();
    const QByteArray bytes = read_program_file(QStringLiteral("defdata.ini"));
    EXPECT_TRUE(bytes.startsWith(" 1 \r\n 1 \r\n 1 \r\n 0 \r\n"));
    EXPECT_EQ(bytes.count('\n'), 22);

    // An enable flag of 2 reads as 0; a value of -5 is taken unchanged; text
    // that is not a number leaves its item alone.
    QByteArray file;
    for (const char* v : {"2", "1", "0", "1", "x", "1", "0", "0", "0", "0", "0"}) file += QByteArray(" ") + v + " \r\n";
    for (const char* v : {"-5", "3", "0", "7"}) file += QByteArray(v) + "\r\n";
    write_program_file(QStringLiteral("defdata.ini"), file);
    reset_state();
    state().default_field_enabled[4] = 1;
    state().default_field_value[10] = 9;
    load_defdata();
    EXPECT_EQ(state().default_field_enabled[0], 0);
    EXPECT_EQ(state().default_field_enabled[3], 1);
    EXPECT_EQ(state().default_field_enabled[4], 1);
    EXPECT_EQ(state().default_field_value[0], -5);
    EXPECT_EQ(state().default_field_value[3], 7);
    EXPECT_EQ(state().default_field_value[10], 9);  // the file ended early
}

TEST_F(Settings_, BankTagsAndTrunkTypesFiles) {
    State& s = state();
    for (int i = 0; i <= 11; ++i) s.bank_tags[i] = QStringLiteral("Tag %1").arg(i);
    s.bank_tags[2] = QStringLiteral("a,b");
    for (int i = 0; i <= 10; ++i) s.trunk_type[i] = QString::number(i % 10);
    save_bank_tags();
    save_trunk_types();
    const QByteArray names = read_program_file(QStringLiteral("names.dat"));
    EXPECT_TRUE(names.startsWith("Tag 0\r\nTag 1\r\na,b\r\n"));
    EXPECT_TRUE(names.endsWith("Tag 10\r\n"));
    EXPECT_EQ(names.count('\n'), 11);
    EXPECT_EQ(read_program_file(QStringLiteral("TTYPE.dat")),
              QByteArray("0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"));

    // Trunk types are read back as items: one that would not come back whole
    // is written in quotes.
    s.trunk_type[3] = QStringLiteral("a,b");
    s.trunk_type[4] = QStringLiteral(" 4");
    save_trunk_types();
    EXPECT_TRUE(
        read_program_file(QStringLiteral("TTYPE.dat")).contains("2\r\n\"a,b\"\r\n\" 4\"\r\n5"));
    s.trunk_type.fill(QString());
    load_trunk_types();
    EXPECT_EQ(s.trunk_type[3], QStringLiteral("a,b"));
    EXPECT_EQ(s.trunk_type[4], QStringLiteral(" 4"));
    EXPECT_EQ(s.trunk_type[9], QStringLiteral("9"));

    // A trunk type file in another letter case that is a link to the user's
    // own file stays the link; the file it points to is written.
    ASSERT_TRUE(QFile::remove(program_path(QStringLiteral("TTYPE.dat"))));
    const QString mine = temp_path(QStringLiteral("my-types.dat"));
    ASSERT_TRUE(save_file(mine, "1\r\n"));
    ASSERT_TRUE(QFile::link(mine, program_path(QStringLiteral("ttype.dat"))));
    save_trunk_types();
    EXPECT_TRUE(QFileInfo(program_path(QStringLiteral("ttype.dat"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(program_path(QStringLiteral("TTYPE.dat"))));
    QFile written(mine);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("0\r\n1\r\n2\r\n\"a,b\""));
}

// The settings files are found whatever the letter case of their names, for
// reading and writing alike (no second file in another case appears), and
// their text is in the code page of the files.
TEST_F(Settings_, ProgramFolderFilesWhateverTheirCase) {
    struct Case {
        const char* name;  // as found on disk
        QByteArray content;
    } cases[] = {
        {"SETUP.INI", "[SETUP]\r\nbandplan=3\r\n"},
        {"Com250.Ini", "[com]\r\nport=4\r\n"},
        {"DefData.INI", " 0 \r\n"},
        {"NAMES.DAT", "\x80 \x93" "Fire\x94\r\n"},
        {"Window.Dat", " 150 \r\n"},
        {"TABW250.INI", " 2000 \r\n"},
    };
    for (const Case& c : cases) write_program_file(QString::fromLatin1(c.name), c.content);
    ASSERT_EQ(load(), LoadResult::Ok);
    load_defdata();
    load_bank_tags();
    State& s = state();
    EXPECT_EQ(s.cfg.bandplan, 3);
    EXPECT_EQ(s.cfg.port, 4);
    EXPECT_EQ(s.default_field_enabled[0], 0);
    // "\u20ac \u201cFire\u201d" one character a byte, each a tag cannot hold
    // a blank.
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("   Fire "));
    EXPECT_EQ(read_window_dat().left, 150);
    EXPECT_EQ(read_column_widths(Family::BC250D), std::vector<int>{2000});

    save_setupini();
    save_defdata();
    save_bank_tags();
    write_window_dat(300, 300, 6000, 4500, 0);
    write_column_widths(Family::BC250D, {1000});
    QStringList names;
    for (const Case& c : cases) names << QString::fromLatin1(c.name);
    names.sort();
    EXPECT_EQ(QDir(program_path(QString())).entryList(QDir::Files, QDir::Name), names);
    EXPECT_TRUE(read_program_file(QStringLiteral("SETUP.INI")).contains("bandplan=3\r\n"));
    EXPECT_TRUE(read_program_file(QStringLiteral("DefData.INI")).startsWith(" 0 \r\n"));
    EXPECT_TRUE(read_program_file(QStringLiteral("NAMES.DAT")).startsWith("   Fire \r\n"));
    EXPECT_TRUE(read_program_file(QStringLiteral("Window.Dat")).startsWith(" 300 \r\n"));
    EXPECT_EQ(read_program_file(QStringLiteral("TABW250.INI")), QByteArray(" 1000 \r\n"));
}

// window.dat's values brought onto the screen (all in twips).
TEST_F(Settings_, WindowPlacementOnTheScreen) {
    const WindowRect screen{0, 0, 12000, 9000};
    const WindowRect current{500, 400, 8000, 6000};
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> left, top, width, height;
        WindowRect expected;
    } cases[] = {
        {1500, 900, 6000, 4500, {1500, 900, 6000, 4500}},
        {{}, {}, {}, {}, {500, 400, 8000, 6000}},              // nothing stored: as it is
        {99999, 99999, 6000, 4500, {6000, 4500, 6000, 4500}},  // off to the right and below
        {-50000, -3, 6000, 4500, {0, 0, 6000, 4500}},
        {1500, 900, 0, 1, {1500, 900, 4500, 3600}},            // the smallest window
        {1500, 900, 1e300, 1e300, {0, 0, 12000, 9000}},        // at most the screen
        {1500, 900, kEndless, kEndless, {0, 0, 12000, 9000}},  // an endless number too
    };
    for (const Case& c : cases) {
        WindowPlacement p;
        p.exists = true;
        p.left = c.left;
        p.top = c.top;
        p.width = c.width;
        p.height = c.height;
        const WindowRect r = place_on_screen(p, current, screen);
        SCOPED_TRACE(testing::Message()
                     << r.left << " " << r.top << " " << r.width << " " << r.height);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    // A screen smaller than the smallest window.
    WindowPlacement p;
    p.width = 100;
    p.height = 100;
    const WindowRect r = place_on_screen(p, current, {300, 200, 3000, 2000});
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.width, 3000);
    EXPECT_EQ(r.height, 2000);
}


}  // namespace
}  // namespace kyv
