// The simulated scanner's replies: the forms the program's reply readers
// take, what the write commands store, the families' keys, and how a
// feature adds its commands.
#include "sim/scanner.h"

#include <gtest/gtest.h>

#include "sim/commands.h"
#include "sim/keypad.h"
#include "sim/sim_ask.h"
#include "support/qt_printers.h"

namespace kyv::sim {

// A feature of the tests, registered as a feature file registers its own.
namespace {
struct ProbeState {
    int samples = 0;
    QList<QByteArray> keys;
};
}  // namespace

KYV_SIM_FEATURE(test_probe, f) {
    f.command("ZZ", [](Scanner&, const QByteArray&) { return Answer::reply("short"); });
    f.command("ZZX", [](Scanner&, const QByteArray& cmd) {
        return cmd == "ZZXY" ? Answer::reply("long") : Answer::pass();
    });
    f.command("ZZQ", [](Scanner&, const QByteArray&) { return Answer::silent(); });
    f.on_sample([](Scanner& s) { ++s.feature_state<ProbeState>().samples; });
    f.on_key([](Scanner& s, const Key& k) {
        // The key module has already moved the menu on.
        s.feature_state<ProbeState>().keys << k.step() + (s.menu.open() ? "+" : "-");
    });
}

namespace {

TEST(SimScanner, IdentityAndStartCommands) {
    for (Model m : {Model::BC250D, Model::BC296D, Model::BC785D, Model::BC796D, Model::UBC3300}) {
        Scanner s(m);
        EXPECT_EQ(ask(s, "SI"), "SI " + model_name(m).toLatin1());
    }
    Scanner s;
    EXPECT_EQ(ask(s, "VR"), "VR 1.03");
    for (const char* c : {"IDF", "CDF", "QUF", "KEY07", "KEY09", "KEY16", "KEY09H", "KEY02 5"})
        EXPECT_EQ(ask(s, c), "OK") << c;
    for (const char* c :
         {"GSL43", "KEY17", "KEY9", "KEY02 x", "KEY02", "XYZ", "MA1001", "MA01", "PM001"})
        EXPECT_EQ(ask(s, c), "ERR") << c;
    EXPECT_EQ(ask(s, ""), "<silent>");
}

TEST(SimScanner, ChannelReadReplies) {
    Scanner s;
    Channel& c = s.channel(42);
    c = Channel{};
    c.freq = "08510125";
    c.trunk = true;
    c.delay = 3;
    c.record = true;
    c.beep = true;
    c.tone = 150;
    c.atten = true;
    c.mode = 2;
    c.step = 3;
    c.tag = "ROAD \"OPS\"";
    EXPECT_EQ(ask(s, "MA042"), "C042 F08510125 TN DN LF AN RN");
    EXPECT_EQ(ask(s, "RM"), "RM AM");
    EXPECT_EQ(ask(s, "DL"), "DL +4");  // "+4" two and three places after "DL"
    EXPECT_EQ(ask(s, "BA C 042"), "BAN C 042");
    EXPECT_EQ(ask(s, "ST"), "ST 12.5K");
    EXPECT_EQ(ask(s, "TA C 042"), "TA C 042 ROAD \"OPS\"");
    EXPECT_EQ(ask(s, "CS"), "CS001L");
    // Channel 1000 answers as "000".
    s.channel(1000) = Channel{};
    EXPECT_EQ(ask(s, "MA000"), "C000 F00000000 TF DF LF AF RF");
    EXPECT_EQ(ask(s, "DL"), "DLF");
    EXPECT_EQ(ask(s, "CS"), "CS000 ");  // four characters after "CS"
    EXPECT_EQ(ask(s, "TA C 000"), "TA C 000 ");
}

TEST(SimScanner, WhatIsWrittenIsReadBack) {
    Scanner s(Model::BC796D);
    s.clear();
    struct Case {
        QByteArray write, read, reply;
    } cases[] = {
        {"PM007T01550000", "MA007", "C007 F01550000 TN DF LF AF RF"},
        {"ST 5K", "ST", "ST 5K"},
        {"ST 7.5K", "ST", "ST 7.5K"},
        {"ST 10K", "ST", "ST 10K"},
        {"ST 100K", "ST", "ST 100K"},
        {"ST AUTO", "ST", "ST AUTO"},
        {"ST 6.25K", "ST", "ST 6.25K"},
        {"PM007T01550000", "MA007", "C007 F01550000 TN DF LF AF RF"},
        {"LON", "MA007", "C007 F01550000 TN DF LN AF RF"},
        {"ATN", "MA007", "C007 F01550000 TN DF LN AN RF"},
        {"ARN", "MA007", "C007 F01550000 TN DF LN AN RN"},
        {"DLN +-", "DL", "DL +-"},
        {"DLN -10", "DL", "DL -10"},
        {"DLN -5", "MA007", "C007 F01550000 TN DN LN AN RN"},
        {"DLF", "DL", "DLF"},
        {"BAN C 007", "BA C 007", "BAN C 007"},
        {"BAF C 007", "BA C 007", "BAF C 007"},
        {"TA C 007 A TAG OF TWENTY CHARS", "TA C 007", "TA C 007 A TAG OF TWENTY "},
        {"TA C 007 ", "TA C 007", "TA C 007 "},
        {"RM WFM", "RM", "RM WFM"},
        {"RM NFM", "RM", "RM NFM"},
        {"CS142", "CS", "CS142 "},
        {"CS142L", "CS", "CS142L"},
        {"CS005", "CS", "CS005 "},
        {"LOF", "MA007", "C007 F01550000 TN DF LF AN RN"},
        {"PM007 00000000", "MA007", "C007 F00000000 TF DF LF AF RF"},
        {"PM000 04620125", "MA000", "C000 F04620125 TF DF LF AF RF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(s, c.write), "OK") << c.write.toStdString();
        EXPECT_EQ(ask(s, c.read), c.reply) << c.write.toStdString();
    }
    // Clearing a channel clears every field.
    EXPECT_EQ(s.channel(7), Channel{});
    for (const char* bad : {"ST 9K", "DLN +3", "RM USB", "CS143", "CS000L", "CS12",
                            "PM007X01550000", "PM0070155000A", "TA C 007X", "BAN C 1000"})
        EXPECT_EQ(ask(s, bad), "ERR") << bad;
}

// A model takes the delays and steps it holds and refuses the others: the
// BC250D family's delay is off or "+2", the 6.25 kHz step is the BC296D's,
// BC796D's and UBC3300's, the 20 kHz step the UBC3300's alone.
TEST(SimScanner, EachModelTakesOnlyWhatItHolds) {
    struct Case {
        Model model;
        const char* command;
        bool taken;
    } cases[] = {
        {Model::BC250D, "DLN +2", true},    {Model::BC250D, "DLN +1", false},
        {Model::BC250D, "DLN +4", false},   {Model::BC296D, "DLN -10", false},
        {Model::UBC3300, "DLN +-", false},  {Model::BC785D, "DLN +1", true},
        {Model::BC796D, "DLN -10", true},   {Model::BC250D, "ST 6.25K", false},
        {Model::BC785D, "ST 6.25K", false}, {Model::BC296D, "ST 6.25K", true},
        {Model::BC796D, "ST 6.25K", true},  {Model::UBC3300, "ST 6.25K", true},
        {Model::BC796D, "ST 20K", false},   {Model::UBC3300, "ST 20K", true},
        {Model::BC250D, "ST AUTO", true},   {Model::BC785D, "ST 100K", true},
    };
    for (const Case& c : cases) {
        Scanner s(c.model);
        EXPECT_EQ(ask(s, "MA001"), "C001 F00000000 TF DF LF AF RF");
        const QByteArray read = QByteArray(c.command).startsWith("DL") ? "DL" : "ST";
        const QByteArray before = ask(s, read);
        EXPECT_EQ(ask(s, c.command), c.taken ? "OK" : "ERR")
            << model_name(c.model).toStdString() << " " << c.command;
        if (!c.taken) {
            EXPECT_EQ(ask(s, read), before);
        }
    }
}

// What no model holds is refused with "ERR" and changes nothing: a frequency
// outside the scanners' ranges (in a channel or as a search limit), the
// trunk flag outside the band of the trunk systems, a tag character the
// display lacks, a tone on an AM or WFM channel. Setting AM or WFM drops a
// channel's tone. The edges of each range are taken.
TEST(SimScanner, EveryModelRefusesWhatNoModelHolds) {
    struct Case {
        const char* command;
        bool taken;
    } cases[] = {
        // Channel frequencies, by the whole MHz.
        {"PM001 00250000", true},
        {"PM001 00249999", false},
        {"PM001 00050000", false},
        {"PM001 05129999", true},
        {"PM001 05130000", false},
        {"PM001 07000000", false},
        {"PM001 08059999", false},
        {"PM001 08060000", true},
        {"PM001 09609999", true},
        {"PM001 09610000", false},
        {"PM001 12399999", false},
        {"PM001 12400000", true},
        {"PM001 13009999", true},
        {"PM001 13010000", false},
        {"PM001 20000000", false},
        {"PM001 00000000", true},
        // The trunk flag: 136 to 960 MHz.
        {"PM001T01360000", true},
        {"PM001T01359999", false},
        {"PM001T00500000", false},
        {"PM001T09609999", true},
        {"PM001T12500000", false},
        {"PM001T00000000", true},
        // Search limits.
        {"LL00250000 A", true},
        {"LL00050000 A", false},
        {"LU07000000 B", false},
        {"LU13000000 B", true},
        {"LL00000000 C", true},
        // Tags: the characters its display shows, 32..126 but the double
        // quote; no control code, none of the code page's other signs and
        // letters.
        {"TA C 001 SAY \"HI\"", false},
        {"TA C 001 A\tB", false},
        {"TA C 001 A\x01", false},
        {"TA C 001 A,B;~!", true},
        {"TA C 001 A\xe9", false},
        {"TA C 001 A\x80", false},
        {"TA C 001 A\x81", false},
        {"TA B A \"X\"", false},
        {"TA S A \x7f", false},
        {"TA S A CITY", true},
    };
    for (Model m : {Model::BC250D, Model::BC296D, Model::BC785D, Model::BC796D, Model::UBC3300}) {
        for (const Case& c : cases) {
            Scanner s(m);
            s.fill_sample();
            const QByteArray before_channel = ask(s, "MA001");
            const QByteArray before_tag = ask(s, "TA C 001");
            const QByteArray before_limit = ask(s, "LL A");
            EXPECT_EQ(ask(s, c.command), c.taken ? "OK" : "ERR")
                << model_name(m).toStdString() << " " << c.command;
            if (c.taken) continue;
            EXPECT_EQ(ask(s, "MA001"), before_channel) << c.command;
            EXPECT_EQ(ask(s, "TA C 001"), before_tag) << c.command;
            EXPECT_EQ(ask(s, "LL A"), before_limit) << c.command;
        }

        // Tones: on FM and NFM, never on AM or WFM.
        Scanner s(m);
        s.clear();
        ASSERT_EQ(ask(s, "PM002 01465000"), "OK");
        for (const char* mode : {"RM FM", "RM NFM"}) {
            EXPECT_EQ(ask(s, mode), "OK");
            EXPECT_EQ(ask(s, "CS005"), "OK") << mode;
            EXPECT_EQ(ask(s, "CS005L"), "OK") << mode;
        }
        // AM drops the tone; a tone is then refused, no tone taken.
        EXPECT_EQ(ask(s, "RM AM"), "OK");
        EXPECT_EQ(ask(s, "CS"), "CS000 ");
        for (const char* mode : {"RM AM", "RM WFM"}) {
            EXPECT_EQ(ask(s, mode), "OK");
            EXPECT_EQ(ask(s, "CS005"), "ERR") << mode;
            EXPECT_EQ(ask(s, "CS001L"), "ERR") << mode;
            EXPECT_EQ(ask(s, "CS000"), "OK") << mode;
            EXPECT_EQ(ask(s, "CS"), "CS000 ") << mode;
        }
    }
}

// The sample holds only what its model holds: every channel, read and
// written back, is taken.
TEST(SimScanner, TheSampleIsWhatItsModelHolds) {
    for (Model m : {Model::BC250D, Model::BC296D, Model::BC785D, Model::BC796D, Model::UBC3300}) {
        Scanner s(m);
        s.fill_sample();
        for (int n = 1; n <= 1000; ++n) {
            const Channel c = s.channel(n);
            if (c.empty()) continue;
            EXPECT_TRUE(holds_frequency(c.freq)) << n;
            EXPECT_TRUE(!c.trunk || holds_trunk_frequency(c.freq)) << n;
            EXPECT_TRUE(holds_tag(c.tag)) << n;
            EXPECT_TRUE(c.tone == 0 || mode_takes_tone(c.mode)) << n;
        }
    }
}

TEST(SimScanner, BankData) {
    Scanner s;
    s.fill_sample();
    EXPECT_EQ(ask(s, "TA B A"), "TA B A POLICE");
    EXPECT_EQ(ask(s, "TA B J PORT,CITY"), "OK");
    EXPECT_EQ(ask(s, "TA B J"), "TA B J PORT,CITY");
    EXPECT_EQ(ask(s, "TA B B "), "OK");
    EXPECT_EQ(ask(s, "TA B B"), "TA B B ");

    // "TR" takes the scanner's own numbers; "TB" answers with the type text.
    struct Case {
        const char* tr;
        const char* tb;
    } types[] = {{"TR C 2", "TB C E2-800"},
                 {"TR C 1", "TB C TYPE I"},
                 {"TR C 3", "TB C E2-900"},
                 {"TR C 4 04160000 0125 381", "TB C E2-UHF"},
                 {"TR C 5 01360000 0125 381", "TB C E2-VHF"},
                 {"TR C 6", "TB C EDCS WIDE"},
                 {"TR C 7", "TB C EDCS NARROW"},
                 {"TR C 9", "TB C LTR"},
                 {"TR C 8", "TB C EDCS SCT"}};
    for (const auto& t : types) {
        EXPECT_EQ(ask(s, t.tr), "OK") << t.tr;
        EXPECT_EQ(ask(s, "TB C"), t.tb) << t.tr;
    }
    EXPECT_EQ(ask(s, "TB A"), "TB A ");  // no trunk system

    EXPECT_EQ(ask(s, "PC C"), "PC C202");
    EXPECT_EQ(ask(s, "PC C212"), "OK");
    EXPECT_EQ(ask(s, "PC C"), "PC C212");
    EXPECT_EQ(ask(s, "PC C5"), "ERR");  // not in bank C
    EXPECT_EQ(ask(s, "PC J1000"), "OK");
    EXPECT_EQ(ask(s, "PC J"), "PC J000");

    EXPECT_EQ(ask(s, "SB ACJ"), "OK");
    EXPECT_EQ(ask(s, "SB"), "SB ACJ");
    EXPECT_EQ(ask(s, "CB BD"), "OK");
    EXPECT_EQ(ask(s, "CB"), "CB BD");
    EXPECT_EQ(ask(s, "SB AK"), "ERR");
}

// The sample uses every value of every field the model holds, and nothing
// it does not: delays and steps of its own, no tone on AM or WFM, trunk
// flags only on FM and NFM channels.
TEST(SimScanner, SampleMemoryUsesEveryFieldTheModelHolds) {
    for (Model m : {Model::BC250D, Model::BC296D, Model::BC785D, Model::BC796D, Model::UBC3300}) {
        SCOPED_TRACE(model_name(m).toStdString());
        Scanner s(m);
        s.fill_sample();
        bool trunk = false, record = false, beep = false, lockout = false, atten = false,
             l_tone = false;
        std::array<bool, 8> delays{};
        std::array<bool, 4> modes{};
        std::array<bool, 10> steps{};
        int used = 0;
        for (int n = 1; n <= 1000; ++n) {
            const Channel& c = s.channel(n);
            if (c.empty()) continue;
            ++used;
            trunk |= c.trunk;
            record |= c.record;
            beep |= c.beep;
            lockout |= c.lockout;
            atten |= c.atten;
            l_tone |= c.tone >= 150;
            delays[c.delay] = modes[c.mode] = steps[c.step] = true;
            EXPECT_FALSE(c.tag.isEmpty());
            EXPECT_TRUE(c.tone <= 142 || (c.tone >= 150 && c.tone <= 291)) << n;
            if (c.mode == 1 || c.mode == 2) {
                EXPECT_EQ(c.tone, 0) << n;
                EXPECT_FALSE(c.trunk) << n;
            }
        }
        EXPECT_GT(used, 100);
        EXPECT_FALSE(s.channel(1000).empty());
        EXPECT_TRUE(trunk && record && beep && lockout && atten && l_tone);
        for (int d = 0; d < 8; ++d) EXPECT_EQ(delays[d], holds_delay(m, d)) << "delay " << d;
        for (bool b : modes) EXPECT_TRUE(b);
        for (int st = 0; st < 10; ++st) EXPECT_EQ(steps[st], holds_step(m, st)) << "step " << st;
        for (int b = 0; b < 10; ++b) EXPECT_FALSE(s.bank_tags[b].isEmpty());
    }
}

}  // namespace
}  // namespace kyv::sim

namespace kyv::sim {
namespace {

TEST(SimScanner, SpeedsOfEachModel) {
    const QList<int> low = {4800, 9600, 19200}, all = {4800, 9600, 19200, 38400, 57600};
    EXPECT_EQ(model_speeds(Model::BC250D), low);
    EXPECT_EQ(model_speeds(Model::BC785D), low);
    EXPECT_EQ(model_speeds(Model::UBC3300), low);
    EXPECT_EQ(model_speeds(Model::BC296D), all);
    EXPECT_EQ(model_speeds(Model::BC796D), all);
    EXPECT_FALSE(runs_at(Model::BC250D, 57600));
    EXPECT_TRUE(runs_at(Model::BC796D, 57600));
    EXPECT_EQ(speeds_text(Model::UBC3300), QStringLiteral("4800, 9600 or 19200"));
}

// Each model's row: the model found by its name in any case, "SI" giving
// that name; the search-bank step menu showing exactly the steps the model
// holds, finest first and AUTO last; the speeds from 4800 baud up to its
// fastest.
TEST(SimScanner, EachModelsRowReachesEveryPath) {
    for (const ModelRow& row : model_rows()) {
        const QString name = QString::fromLatin1(row.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(&model_row(row.model), &row);
        EXPECT_EQ(model_name(row.model), name);
        EXPECT_EQ(model_from_name(name.toLower()), row.model);
        Scanner s(row.model);
        EXPECT_EQ(ask(s, "SI"), "SI " + name.toLatin1());
        EXPECT_EQ(s.family_785(), row.family_785);

        const QList<QByteArray> labels = search_step_labels(s);
        int held = 0;
        for (int step = 0; step < 16; ++step) held += holds_step(row.model, step);
        ASSERT_EQ(labels.size(), held);
        EXPECT_EQ(labels.last(), "AUTO");
        for (qsizetype i = 1; i + 1 < labels.size(); ++i) {
            EXPECT_TRUE(labels[i].endsWith("KHz")) << labels[i].constData();
            EXPECT_LT(labels[i - 1].chopped(3).toDouble(), labels[i].chopped(3).toDouble());
        }

        const QList<int> speeds = model_speeds(row.model);
        EXPECT_EQ(speeds.first(), 4800);
        EXPECT_EQ(speeds.last(), row.fastest_baud);
    }
}

// The leave key of one family does not leave the other family's menu.
TEST(SimScanner, EachFamilyReadsTheKeysItsOwnWay) {
    struct Case {
        Model model;
        QList<QByteArray> keys;
        bool menu_open;
        QList<QByteArray> path;
    } cases[] = {
        {Model::BC250D, {"KEY11", "KEY02 2", "KEY07"}, false, {}},
        {Model::BC250D, {"KEY11", "KEY02 2", "KEY09"}, true, {"2", "SEARCH"}},
        {Model::UBC3300, {"KEY11", "KEY09", "KEY07"}, false, {}},
        {Model::BC785D, {"KEY11", "KEY02 2", "KEY07"}, true, {"2", "UP"}},
        {Model::BC796D, {"KEY11", "KEY02 2", "KEY07", "KEY09"}, false, {}},
        {Model::BC296D, {"KEY09H", "KEY02 3", "KEY02 1"}, true, {"3", "1"}},
        {Model::BC785D, {"KEY09H", "KEY02 3", "KEY09H"}, true, {"3", "SEARCHH"}},
        // SCAN leaves on both; BACK takes the last step back.
        {Model::BC785D, {"KEY11", "KEY04", "KEY01"}, false, {}},
        {Model::BC250D, {"KEY11", "KEY02 2", "KEY02 3", "KEY11"}, true, {"2"}},
        // The leave key outside a menu opens none.
        {Model::BC250D, {"KEY07", "KEY02 2"}, false, {}},
    };
    for (const auto& c : cases) {
        Scanner s(c.model);
        for (const QByteArray& k : c.keys) ASSERT_EQ(s.handle(k), QByteArray("OK")) << k.data();
        SCOPED_TRACE(model_name(c.model).toStdString() + " " + c.keys.join(' ').toStdString());
        EXPECT_EQ(s.menu.open(), c.menu_open);
        EXPECT_EQ(s.menu.path, c.path);
    }
    Scanner s(Model::BC250D);
    s.handle("KEY09H");
    EXPECT_EQ(s.menu.kind, MenuState::Kind::SearchBank);
    s.handle("KEY07");
    EXPECT_EQ(s.mode, "SCAN");  // leaving a menu does not change the mode
    s.handle("KEY07");
    EXPECT_EQ(s.mode, "HOLD");
}

TEST(SimScanner, DisplayLines) {
    Scanner s(Model::BC796D);
    s.display[1].set("BANK A  CH 001", "******");
    const QByteArray line2 = *s.handle("LCD2");
    EXPECT_EQ(line2, "LCD2 [BANK A  CH 001  ][******          ]");
    EXPECT_EQ(line2.mid(6, 16), "BANK A  CH 001  ");
    EXPECT_EQ(line2.mid(24, 16), "******          ");
    const QList<QByteArray> all = s.handle("LCD")->split('\r');
    ASSERT_EQ(all.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(all[i].startsWith("LCD" + QByteArray::number(i + 1) + " ["));
    EXPECT_EQ(all[1], line2);
    EXPECT_EQ(*s.handle("LCD LINE1"), all[0]);
    EXPECT_EQ(*s.handle("LCD5"), "ERR");
    // A menu shows on the display.
    s.handle("KEY11");
    s.handle("KEY02 4");
    EXPECT_TRUE(s.handle("LCD1")->contains("MENU"));
    EXPECT_TRUE(s.handle("LCD2")->startsWith("LCD2 [4 "));
}

TEST(SimScanner, AFeatureAddsItsCommandsAndHooksFromItsOwnFile) {
    Scanner s;
    struct Case {
        QByteArray command, reply;
    } cases[] = {
        {"ZZ1", "short"},     // the only prefix that fits
        {"ZZXY", "long"},     // the longer prefix first
        {"ZZXQ", "short"},    // it passes: the shorter one answers
        {"ZZQ", "<silent>"},  // a handler may stay silent
        {"QQ", "ERR"},        // no handler at all
    };
    for (const auto& c : cases) EXPECT_EQ(ask(s, c.command), c.reply) << c.command.data();

    s.fill_sample();
    EXPECT_EQ(s.feature_state<ProbeState>().samples, 1);
    s.handle("KEY11");
    s.handle("KEY02 7");
    s.handle("KEY07");
    EXPECT_EQ(s.feature_state<ProbeState>().keys, (QList<QByteArray>{"MENU+", "7+", "HOLD-"}));
    // clear() drops a feature's own state.
    s.clear();
    EXPECT_EQ(s.feature_state<ProbeState>().samples, 0);
    EXPECT_TRUE(s.feature_state<ProbeState>().keys.isEmpty());
}

}  // namespace
}  // namespace kyv::sim
