/*
 * Tests the panel's settings: reading and writing vfo.ini through the row tables that vfo_ini()
 * and audio_ini() return, bringing a saved window place back on screen, the appearance kept in the
 * settings store, and the conversion between BGR and RGB colours. A settings file is read with
 * read_panel_settings for a family and a screen size and written with save_vfoini and a window
 * place. What comes back is checked member by member through each row's pointer to member, or byte
 * for byte against whole expected files.
 */
#include "panel/panelsettings.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/settingsstore.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

class PanelSettingsTest : public test::AppTest {
  protected:
    // Screen size passed to every read, so defaults derived from it are fixed: the status window's
    // default left is 28800 - 3180 = 25620 and its top is 16200 - 1290 - 500 = 14410.
    static constexpr double kScreenW = 28800, kScreenH = 16200;
};

// With no vfo.ini written yet, every value comes from the defaults, and saving them gives a file
// of exactly 48 lines.
TEST_F(PanelSettingsTest, DefaultsWithoutAFileAndThe48LinesWritten) {
    const PanelSettings s = read_panel_settings(Family::BC250D, kScreenW, kScreenH);
    EXPECT_EQ(s.log_filename, default_log_filename());
    EXPECT_EQ(s.audiopath, default_audiopath());
    // Every number 0 but the poll speeds, which are always 25.
    for (const VfoRow& r : vfo_ini().rows) {
        // Rows whose value is text, twips or a place, or that have no member at all, have no
        // number to check.
        if (!r.number) continue;
        // Pointers to members are compared, so the speed rows are found whatever their keys are.
        const bool speed = r.number == &PanelSettings::speed || r.number == &PanelSettings::speed2;
        EXPECT_EQ(s.*r.number, speed ? 25 : 0) << r.key;
    }
    EXPECT_EQ(s.statuswindow_left, kScreenW - 3180);
    EXPECT_EQ(s.statuswindow_top, kScreenH - 1290 - 500);
    EXPECT_EQ(s.statuswindow_custom, 0);
    EXPECT_EQ(s.left, 200);
    EXPECT_EQ(s.height, 8700);

    ASSERT_EQ(save_vfoini(s, {1200, 300.5, 8700}), QString());
    const QByteArray file = read_program_file(QStringLiteral("vfo.ini"));
    const QList<QByteArray> lines = file.split('\n');
    ASSERT_EQ(lines.size(), 49);  // 48 lines, each ending in CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 48; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "KYV250-VFO ini data v1.01\r");
    EXPECT_EQ(lines[13], "speed2=25\r");
    EXPECT_EQ(lines[21], "start=\r");
    EXPECT_EQ(lines[25], "left=1200\r");
    EXPECT_EQ(lines[26], "top=300.5\r");
    // The spacing around '=' differs from section to section ("filename = ", "custom= ",
    // "option10= "), and the writer has to reproduce each form exactly.
    EXPECT_EQ(lines[30], ("filename = " + default_log_filename().toUtf8() + "\r"));
    EXPECT_EQ(lines[33], "custom= 0\r");
    EXPECT_EQ(lines[35], "option1 = 0\r");
    EXPECT_EQ(lines[44], "option10= 0\r");
    EXPECT_EQ(lines[47], "option13= 0\r");
}

TEST_F(PanelSettingsTest, ReadBackAndTheRulesOfReading) {
    PanelSettings s;
    s.statuswindow_left = 100;
    s.statuswindow_top = 100;
    s.statuswindow_custom = 1;
    s.color_custom = 1;
    s.log_filename = QStringLiteral("/tmp/hits.csv");
    s.audiopath = QStringLiteral("/tmp/audio/");
    for (const VfoRow& r : vfo_ini().rows)
        if (QByteArray(r.section) == "options" && r.number) s.*r.number = 1;
    ASSERT_EQ(save_vfoini(s, {500, 600, 6000}), QString());

    // Read back as BC785D, so every option, the Record Out one included, keeps the stored 1.
    PanelSettings r = read_panel_settings(Family::BC785D, kScreenW, kScreenH);
    EXPECT_EQ(r.statuswindow_left, 100);
    EXPECT_EQ(r.statuswindow_custom, 1);
    EXPECT_EQ(r.color_custom, 1);
    EXPECT_EQ(r.log_filename, s.log_filename);
    EXPECT_EQ(r.audiopath, s.audiopath);
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.height, 6000);
    for (const VfoRow& o : vfo_ini().rows) {
        if (QByteArray(o.section) != "options" || !o.number) continue;
        EXPECT_EQ(r.*o.number, 1) << o.key;
    }
    // The Record Out option needs the BC785D family as stored.
    r = read_panel_settings(Family::BC250D, kScreenW, kScreenH);
    EXPECT_EQ(r.record_out, 0);

    // A file with values the reader refuses: speed2=250 falls back to 25, custom=5 to 0, and
    // left=abc to the screen-derived default 25620.
    write_program_file(QStringLiteral("vfo.ini"),
                       "[setup]\r\nspeed2=250\r\n[statuswindow]\r\ncustom=5\r\nleft=abc\r\n");
    r = read_panel_settings(Family::BC250D, kScreenW, kScreenH);
    EXPECT_EQ(r.speed2, 25);
    EXPECT_EQ(r.statuswindow_custom, 0);
    EXPECT_EQ(r.statuswindow_left, kScreenW - 3180);
}

// vfo.ini read as the panel opens and written as it closes, whole and byte
// for byte: without a file, from a file with every key set, and from one with
// values that are no numbers or out of range.
TEST_F(PanelSettingsTest, VfoIniReadAndWrittenBackByteForByte) {
    // The default paths end up in the expected bytes of the case without a file.
    const QByteArray home_log = default_log_filename().toUtf8();
    const QByteArray home_audio = default_audiopath().toUtf8();
    // The lines every file shares between the status window's and the log's.
    const auto middle = [](const QByteArray& pos) {
        return "[setup]\r\ncolor0=0\r\ncolor1=0\r\ncolor2=0\r\ncolor3=0\r\ncolor4=0\r\n"
               "color5=0\r\nspeed=25\r\nspeed2=25\r\nkeyboard=0\r\ncentertune0=0\r\n"
               "centertune1=0\r\ncentertune2=0\r\ncentertune3=0\r\ncentertune4=0\r\n"
               "[offset]\r\nstart=\r\nend=\r\nshift=\r\n[pos]\r\n" +
               pos + "ontop=0\r\n[log]\r\n";
    };
    // Sets every key; options 3, 9, 10, 11 and 13 come back as 0 in the expected output, while the
    // others keep their 1.
    const QByteArray every_key =
        "KYV250-VFO ini data v1.01\r\n[statuswindow]\r\nleft=100\r\ntop=200\r\ncustom=1\r\n"
        "[setup]\r\ncolor0=7\r\nspeed=40\r\nspeed2=250\r\nkeyboard=1\r\ncentertune0=3\r\n"
        "[offset]\r\nstart=145\r\nend=146\r\nshift=1\r\n"
        "[pos]\r\nleft=500\r\ntop=-30\r\nheight=300\r\nontop=1\r\n"
        "[log]\r\nfilename = /tmp/my hits.csv\r\naudiopath = /tmp/rec/\r\n"
        "[color]\r\ncustom= 1\r\n[options]\r\n"
        "option1 = 1\r\noption2 = 1\r\noption3 = 1\r\noption4 = 1\r\noption5 = 1\r\n"
        "option6 = 1\r\noption7 = 1\r\noption8 = 1\r\noption9 = 1\r\n"
        "option10= 1\r\noption11= 1\r\noption12= 1\r\noption13= 1\r\n";
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        Family family;
        std::optional<WindowPlace> place;  // none: the place read
        // The whole file expected after reading and saving again, compared byte for byte.
        QByteArray written;
    };
    // In "no file" the place 1234.5678 is written as 1234.568. In "odd values", 12.7 and 12.9 are
    // cut to 12, x becomes 0, a missing height becomes 8700, "1x" reads as 1 and y as 0,
    // out-of-range options 7 and -3 and colour custom -2 are kept, and the audiopath is trimmed.
    const Case cases[] = {
        {"no file", std::nullopt, Family::BC250D, WindowPlace{1234.5678, 300.5, 8700},
         "KYV250-VFO ini data v1.01\r\n[statuswindow]\r\nleft=25620\r\ntop=14410\r\n"
         "custom=0\r\n" +
             middle("left=1234.568\r\ntop=300.5\r\nheight=8700\r\n") + "filename = " +
             home_log + "\r\naudiopath = " + home_audio +
             "\r\n[color]\r\ncustom= 0\r\n[options]\r\n"
             "option1 = 0\r\noption2 = 0\r\noption3 = 0\r\noption4 = 0\r\noption5 = 0\r\n"
             "option6 = 0\r\noption7 = 0\r\noption8 = 0\r\noption9 = 0\r\n"
             "option10= 0\r\noption11= 0\r\noption12= 0\r\noption13= 0\r\n"},
        {"every key set", every_key, Family::BC785D, std::nullopt,
         "KYV250-VFO ini data v1.01\r\n[statuswindow]\r\nleft=100\r\ntop=200\r\ncustom=1\r\n" +
             middle("left=500\r\ntop=-30\r\nheight=300\r\n") +
             "filename = /tmp/my hits.csv\r\naudiopath = /tmp/rec/\r\n"
             "[color]\r\ncustom= 1\r\n[options]\r\n"
             "option1 = 1\r\noption2 = 1\r\noption3 = 0\r\noption4 = 1\r\noption5 = 1\r\n"
             "option6 = 1\r\noption7 = 1\r\noption8 = 1\r\noption9 = 0\r\n"
             "option10= 0\r\noption11= 0\r\noption12= 1\r\noption13= 0\r\n"},
        // Record Out needs the BC785D family as stored.
        {"every key set, BC250D", every_key, Family::BC250D, std::nullopt,
         "KYV250-VFO ini data v1.01\r\n[statuswindow]\r\nleft=100\r\ntop=200\r\ncustom=1\r\n" +
             middle("left=500\r\ntop=-30\r\nheight=300\r\n") +
             "filename = /tmp/my hits.csv\r\naudiopath = /tmp/rec/\r\n"
             "[color]\r\ncustom= 1\r\n[options]\r\n"
             "option1 = 1\r\noption2 = 1\r\noption3 = 0\r\noption4 = 1\r\noption5 = 1\r\n"
             "option6 = 1\r\noption7 = 1\r\noption8 = 0\r\noption9 = 0\r\n"
             "option10= 0\r\noption11= 0\r\noption12= 1\r\noption13= 0\r\n"},
        {"odd values", "[statuswindow]\r\nleft=abc\r\ntop=12.7\r\ncustom=5\r\n"
                       "[pos]\r\nleft=12.9\r\ntop=x\r\n[color]\r\ncustom=-2\r\n"
                       "[options]\r\noption2 = 7\r\noption4 = -3\r\noption5 = 1x\r\n"
                       "option6 = y\r\noption8 = 1\r\noption12=1\r\n"
                       "[log]\r\nfilename=\r\naudiopath =  /a b/ \r\n",
         Family::BC785D, std::nullopt,
         "KYV250-VFO ini data v1.01\r\n[statuswindow]\r\nleft=25620\r\ntop=12\r\ncustom=0\r\n" +
             middle("left=12\r\ntop=0\r\nheight=8700\r\n") +
             "filename = \r\naudiopath = /a b/\r\n[color]\r\ncustom= -2\r\n[options]\r\n"
             "option1 = 0\r\noption2 = 7\r\noption3 = 0\r\noption4 = -3\r\noption5 = 1\r\n"
             "option6 = 0\r\noption7 = 0\r\noption8 = 1\r\noption9 = 0\r\n"
             "option10= 0\r\noption11= 0\r\noption12= 1\r\noption13= 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) {
            write_program_file(QStringLiteral("vfo.ini"), *c.file);
        } else {
            // Removing the file makes this case read pure defaults, even though an earlier case
            // left a vfo.ini behind.
            QFile::remove(program_path(QStringLiteral("vfo.ini")));
        }
        const PanelSettings s = read_panel_settings(c.family, kScreenW, kScreenH);
        // Without a given place, the one just read is saved, so the file's [pos] values, such as
        // top=-30 and height=300, go back out unchanged.
        ASSERT_EQ(save_vfoini(s, c.place.value_or(WindowPlace{s.left, s.top, s.height})),
                  QString());
        EXPECT_EQ(read_program_file(QStringLiteral("vfo.ini")), c.written);
    }
}

// The writer opens a section where its first row stands and takes the rows
// in their order: a row put after another section opened its own twice, and
// the reader would find only the first. Each key stands once in its section,
// and each member has one row.
// A member not seen before, kept among `seen`.
template <class Member>
void expect_new(std::vector<Member>& seen, Member m, const QByteArray& key) {
    // Null members are skipped, so any number of member-less rows never count as duplicates.
    if (!m) return;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), m), seen.end()) << key.constData();
    seen.push_back(m);
}

template <class Values>
void expect_file_form(const PanelIniFile<Values>& file) {
    SCOPED_TRACE(file.name);
    QStringList sections;
    QSet<QByteArray> keys;
    // One list per member type, because pointers to members of different types cannot share a
    // vector.
    std::vector<i16 Values::*> numbers;
    std::vector<int Values::*> twips;
    std::vector<double Values::*> places;
    std::vector<QString Values::*> texts;
    for (const PanelSettingRow<Values>& r : file.rows) {
        // A section opens whenever a row's section differs from the previous row's, so a name seen
        // again after another section means it was split.
        if (sections.isEmpty() || sections.last() != QLatin1String(r.section)) {
            EXPECT_FALSE(sections.contains(QLatin1String(r.section))) << r.section;
            sections << QLatin1String(r.section);
        }
        // Keys are qualified by section because the same key, such as left, top or custom, appears
        // in several sections.
        const QByteArray key = QByteArray(r.section) + '/' + r.key;
        EXPECT_FALSE(keys.contains(key)) << key.constData();
        keys << key;
        // Each row may point to at most one member, since a value has a single kind.
        const int kinds = (r.number != nullptr) + (r.twips != nullptr) + (r.place != nullptr) +
                          (r.text != nullptr);
        EXPECT_LE(kinds, 1) << key.constData();
        // A row without a member is neither read nor shown.
        if (kinds == 0) {
            EXPECT_TRUE(!r.read && r.shown == Shown::Nowhere) << key.constData();
        }
        // A box shows a number, named and captioned.
        if (r.shown != Shown::Nowhere) {
            EXPECT_TRUE(r.number && r.box && r.page && r.caption) << key.constData();
        }
        expect_new(numbers, r.number, key);
        expect_new(twips, r.twips, key);
        expect_new(places, r.place, key);
        expect_new(texts, r.text, key);
    }
}

// Both tables have to keep the same form, because the same row-driven reader and writer serve
// them.
TEST(PanelSettingTables, EachFileKeepsItsForm) {
    expect_file_form(vfo_ini());
    expect_file_form(audio_ini());
}

TEST_F(PanelSettingsTest, PlaceBroughtBackOnScreen) {
    // 40000 and 20000 lie off a 28800 by 16200 screen, so the window comes back centred at 14400
    // and 8100, and a height of 300 comes back as 1000.
    WindowPlace p = place_for_saving({40000, 20000, 300}, kScreenW, kScreenH);
    EXPECT_EQ(p.left, kScreenW / 2);
    EXPECT_EQ(p.top, kScreenH / 2);
    EXPECT_EQ(p.height, 1000);
    // A place already on screen keeps its left and height unchanged.
    p = place_for_saving({100, 200, 8000}, kScreenW, kScreenH);
    EXPECT_EQ(p.left, 100);
    EXPECT_EQ(p.height, 8000);
}

TEST_F(PanelSettingsTest, AppearanceFromTheStore) {
    Appearance designed;
    // With nothing stored, the font comes back as Terminal at 24, bold, and the text colour as 10.
    Appearance a = read_appearance(designed);
    EXPECT_EQ(a.font_name, QStringLiteral("Terminal"));
    EXPECT_EQ(a.font_size, 24);
    EXPECT_EQ(a.font_bold, 1);
    EXPECT_EQ(a.text, 10u);  // the stored default
    const auto put = [](const char* key, const char* value) {
        save_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("VirtualControl"),
                     QLatin1String(key), QLatin1String(value));
    };
    put("Fontname", "Ari");
    put("Fontsize", "30");
    put("Fontbold", "7");
    put("color1", "blue");
    put("color2", "255.4");
    a = read_appearance(designed);
    // The font is unchanged after these keys: Fontname Ari, Fontsize 30 and Fontbold 7 all leave
    // the earlier values.
    EXPECT_EQ(a.font_name, QStringLiteral("Terminal"));
    EXPECT_EQ(a.font_size, 24);
    EXPECT_EQ(a.font_bold, 1);
    EXPECT_EQ(a.text, designed.text);  // not a number: the designed colour
    // "255.4" is read as 255, while "blue", not a number, falls back to the designed colour.
    EXPECT_EQ(a.background, 255u);
    put("Fontsize", "x");
    // A Fontsize of x gives 8, where 30 above left 24.
    EXPECT_EQ(read_appearance(designed).font_size, 8);

    Appearance chosen;
    chosen.font_name = QStringLiteral("DejaVu Sans Mono");
    chosen.font_size = 12;
    chosen.font_bold = 0;
    chosen.text = 0x00123456;
    // An empty string from save_appearance means success; reading afterwards has to return the
    // chosen values.
    EXPECT_EQ(save_appearance(chosen), QString());
    a = read_appearance(designed);
    EXPECT_EQ(a.font_name, chosen.font_name);
    EXPECT_EQ(a.font_size, 12);
    EXPECT_EQ(a.font_bold, 0);
    EXPECT_EQ(a.text, 0x00123456u);
    // The font size is also kept as a machine value under kMachineKey, stored as "12x".
    EXPECT_EQ(
        machine_value(QString::fromLatin1(kMachineKey), QStringLiteral("vfontsize=")).toString(),
        QStringLiteral("12x"));
}

TEST(PanelColours, BgrAndRgb) {
    // Colours are stored as 0x00BBGGRR: 0x00FFFF00 has blue and green at 255 and red at 0, which
    // is qRgb(0, 255, 255), and qRgb(1, 2, 3) goes the other way to 0x00030201.
    EXPECT_EQ(to_rgb(0x00FFFF00), qRgb(0, 255, 255));
    EXPECT_EQ(to_rgb(0x00404040), qRgb(64, 64, 64));
    EXPECT_EQ(to_bgr(qRgb(1, 2, 3)), 0x00030201u);
}

}  // namespace
}  // namespace kyv::panel
