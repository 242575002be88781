#include "panel/panelsettings.h"

#include <gtest/gtest.h>
#include <QStringList>

#include "platform/settingsstore.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

class PanelSettingsTest : public test::AppTest {
  protected:
    static constexpr double kScreenW = 28800, kScreenH = 16200;
};

TEST_F(PanelSettingsTest, DefaultsWithoutAFileAndThe48LinesWritten) {
    const PanelSettings s = read_panel_settings(Family::BC250D, kScreenW, kScreenH);
    EXPECT_EQ(s.log_filename, default_log_filename());
    EXPECT_EQ(s.audiopath, default_audiopath());
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(s.option[i], 0) << i;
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
    for (int i = 1; i <= 13; ++i) s.option[i] = 1;
    ASSERT_EQ(save_vfoini(s, {500, 600, 6000}), QString());

    PanelSettings r = read_panel_settings(Family::BC785D, kScreenW, kScreenH);
    EXPECT_EQ(r.statuswindow_left, 100);
    EXPECT_EQ(r.statuswindow_custom, 1);
    EXPECT_EQ(r.color_custom, 1);
    EXPECT_EQ(r.log_filename, s.log_filename);
    EXPECT_EQ(r.audiopath, s.audiopath);
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.height, 6000);
    for (int i : {1, 2, 4, 5, 6, 7, 8, 12}) EXPECT_EQ(r.option[i], 1) << i;
    for (int i : {3, 9, 10, 11, 13}) EXPECT_EQ(r.option[i], 0) << i;  // never read
    // The Record Out option needs the BC785D family as stored.
    r = read_panel_settings(Family::BC250D, kScreenW, kScreenH);
    EXPECT_EQ(r.option[8], 0);

    write_program_file(QStringLiteral("vfo.ini"),
                       "[setup]\r\nspeed2=250\r\n[statuswindow]\r\ncustom=5\r\nleft=abc\r\n");
    r = read_panel_settings(Family::BC250D, kScreenW, kScreenH);
    EXPECT_EQ(r.speed2, 25);
    EXPECT_EQ(r.statuswindow_custom, 0);
    EXPECT_EQ(r.statuswindow_left, kScreenW - 3180);
}

TEST_F(PanelSettingsTest, PlaceBroughtBackOnScreen) {
    WindowPlace p = place_for_saving({40000, 20000, 300}, kScreenW, kScreenH);
    EXPECT_EQ(p.left, kScreenW / 2);
    EXPECT_EQ(p.top, kScreenH / 2);
    EXPECT_EQ(p.height, 1000);
    p = place_for_saving({100, 200, 8000}, kScreenW, kScreenH);
    EXPECT_EQ(p.left, 100);
    EXPECT_EQ(p.height, 8000);
}

TEST_F(PanelSettingsTest, AppearanceFromTheStore) {
    Appearance designed;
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
    EXPECT_EQ(a.font_name, QStringLiteral("Terminal"));
    EXPECT_EQ(a.font_size, 24);
    EXPECT_EQ(a.font_bold, 1);
    EXPECT_EQ(a.text, designed.text);  // not a number: the designed colour
    EXPECT_EQ(a.background, 255u);
    put("Fontsize", "x");
    EXPECT_EQ(read_appearance(designed).font_size, 8);

    Appearance chosen;
    chosen.font_name = QStringLiteral("DejaVu Sans Mono");
    chosen.font_size = 12;
    chosen.font_bold = 0;
    chosen.text = 0x00123456;
    EXPECT_EQ(save_appearance(chosen), QString());
    a = read_appearance(designed);
    EXPECT_EQ(a.font_name, chosen.font_name);
    EXPECT_EQ(a.font_size, 12);
    EXPECT_EQ(a.font_bold, 0);
    EXPECT_EQ(a.text, 0x00123456u);
    EXPECT_EQ(
        machine_value(QString::fromLatin1(kMachineKey), QStringLiteral("vfontsize=")).toString(),
        QStringLiteral("12x"));
}

TEST(PanelColours, BgrAndRgb) {
    EXPECT_EQ(to_rgb(0x00FFFF00), qRgb(0, 255, 255));
    EXPECT_EQ(to_rgb(0x00404040), qRgb(64, 64, 64));
    EXPECT_EQ(to_bgr(qRgb(1, 2, 3)), 0x00030201u);
}

}  // namespace
}  // namespace kyv::panel
