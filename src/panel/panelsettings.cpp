#include "panel/panelsettings.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "memory/settings.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"

namespace kyv::panel {

QRgb to_rgb(BgrColour c) {
    return qRgb(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff),
                static_cast<int>((c >> 16) & 0xff));
}

BgrColour to_bgr(QRgb c) {
    return static_cast<BgrColour>(qRed(c)) | (static_cast<BgrColour>(qGreen(c)) << 8) |
           (static_cast<BgrColour>(qBlue(c)) << 16);
}

QString default_log_filename() {
    return QDir::homePath() + QStringLiteral("/log.csv");
}

QString default_audiopath() {
    return QDir::homePath() + u'/';
}

QString read_vfoini(const QString& section, const QString& key, const QString& default_value) {
    return read_profile_string(program_file(QString::fromLatin1(kVfoIni)), section, key,
                               default_value);
}

namespace {

i16 read_number(const char* section, const char* key, const char* default_value) {
    i16 v = 0;
    setting_from_text(
        read_vfoini(QLatin1String(section), QLatin1String(key), QLatin1String(default_value)), v);
    return v;
}

double read_place(const char* key, const char* default_value) {
    return std::trunc(
        val(read_vfoini(QStringLiteral("pos"), QLatin1String(key), QLatin1String(default_value))));
}

QString number_text(double v) {
    return plain_number(v, true);
}

}  // namespace

PanelSettings read_panel_settings(Family family, double screen_width, double screen_height) {
    PanelSettings s;
    s.color_custom = read_number("color", "custom", "0");
    s.left = read_place("left", "200");
    s.top = read_place("top", "200");
    s.height = read_place("height", "8700");
    // The poll speeds are fixed: the sender ticks every 25 ms.
    s.speed = 25;
    s.speed2 = 25;
    s.log_filename =
        read_vfoini(QStringLiteral("log"), QStringLiteral("filename"), default_log_filename());
    s.audiopath =
        read_vfoini(QStringLiteral("log"), QStringLiteral("audiopath"), default_audiopath());
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 12}) {
        const QByteArray key = "option" + QByteArray::number(i);
        s.option[i] = read_number("options", key.constData(), "0");
    }
    if (family == Family::BC250D) s.option[8] = 0;
    s.option[3] = 0;

    s.statuswindow_left = static_cast<int>(val(
        read_vfoini(QStringLiteral("statuswindow"), QStringLiteral("left"), QStringLiteral("0"))));
    s.statuswindow_top = static_cast<int>(val(
        read_vfoini(QStringLiteral("statuswindow"), QStringLiteral("top"), QStringLiteral("0"))));
    if (s.statuswindow_left == 0) s.statuswindow_left = static_cast<int>(screen_width - 3180);
    if (s.statuswindow_top == 0) s.statuswindow_top = static_cast<int>(screen_height - 1290 - 500);
    s.statuswindow_custom = read_number("statuswindow", "custom", "0");
    if (s.statuswindow_custom > 1 || s.statuswindow_custom < 0) s.statuswindow_custom = 0;
    return s;
}

WindowPlace place_for_saving(WindowPlace p, double screen_width, double screen_height) {
    if (p.left > screen_width) p.left = screen_width / 2;
    if (p.top > screen_height) p.top = screen_height / 2;
    if (p.height < 500) p.height = 1000;
    return p;
}

QStringList vfoini_lines(const PanelSettings& s, const WindowPlace& place) {
    QStringList l;
    const auto n = [](int v) { return QString::number(v); };
    l << QStringLiteral("KYV250-VFO ini data v1.01") << QStringLiteral("[statuswindow]")
      << QStringLiteral("left=") + n(s.statuswindow_left)
      << QStringLiteral("top=") + n(s.statuswindow_top)
      << QStringLiteral("custom=") + n(s.statuswindow_custom) << QStringLiteral("[setup]");
    for (int i = 0; i <= 5; ++i) l << QStringLiteral("color%1=0").arg(i);
    l << QStringLiteral("speed=") + n(s.speed) << QStringLiteral("speed2=") + n(s.speed2)
      << QStringLiteral("keyboard=0");
    for (int i = 0; i <= 4; ++i) l << QStringLiteral("centertune%1=0").arg(i);
    l << QStringLiteral("[offset]") << QStringLiteral("start=") << QStringLiteral("end=")
      << QStringLiteral("shift=") << QStringLiteral("[pos]")
      << QStringLiteral("left=") + number_text(place.left)
      << QStringLiteral("top=") + number_text(place.top)
      << QStringLiteral("height=") + number_text(place.height) << QStringLiteral("ontop=0")
      << QStringLiteral("[log]") << QStringLiteral("filename = ") + s.log_filename
      << QStringLiteral("audiopath = ") + s.audiopath << QStringLiteral("[color]")
      << QStringLiteral("custom= ") + n(s.color_custom) << QStringLiteral("[options]");
    for (int i = 1; i <= 9; ++i) l << QStringLiteral("option%1 = %2").arg(i).arg(s.option[i]);
    for (int i = 10; i <= 13; ++i) l << QStringLiteral("option%1= %2").arg(i).arg(s.option[i]);
    return l;
}

QString save_vfoini(const PanelSettings& s, const WindowPlace& place) {
    if (is_refused_file(QString::fromLatin1(kVfoIni))) return {};
    const QString path = program_file(QString::fromLatin1(kVfoIni));
    QString error;
    const bool ok = write_lines(path, vfoini_lines(s, place), &error);
    return settings_not_kept(ok, path, error);
}

Appearance read_appearance(const Appearance& designed) {
    const QString app = QLatin1String(kStoreApp);
    const QString sec = QLatin1String(kStoreSection);
    const auto get = [&](const char* key, const char* def) {
        return get_setting(app, sec, QLatin1String(key), QLatin1String(def));
    };
    Appearance a = designed;
    a.font_name = get("Fontname", kDesignFont);
    if (a.font_name.size() < 4) a.font_name = QLatin1String(kDesignFont);

    const QString size = get("Fontsize", "24");
    if (has_leading_number(size)) setting_from_text(size, a.font_size);
    a.font_size = std::clamp<i16>(a.font_size, 8, 24);

    const QString bold = get("Fontbold", "1");
    if (has_leading_number(bold)) setting_from_text(bold, a.font_bold);
    if (a.font_bold != 0 && a.font_bold != 1) a.font_bold = 1;

    const auto colour = [&](const char* key, BgrColour& target) {
        const QString text = get(key, "10");
        if (!has_leading_number(text)) return;
        if (const auto v = to_int32(val(text))) target = static_cast<BgrColour>(*v) & 0xFFFFFF;
    };
    colour("color1", a.text);
    colour("color2", a.background);
    colour("color3", a.panel);
    return a;
}

QString save_appearance(const Appearance& a) {
    const QString app = QLatin1String(kStoreApp);
    // In the order of the keys, with one write of the store.
    QString error;
    const bool ok = save_settings(app, QLatin1String(kStoreSection),
                                  {{QStringLiteral("Fontname"), a.font_name},
                                   {QStringLiteral("Fontsize"), QString::number(a.font_size)},
                                   {QStringLiteral("Fontbold"), QString::number(a.font_bold)},
                                   {QStringLiteral("color1"), QString::number(a.text)},
                                   {QStringLiteral("color2"), QString::number(a.background)},
                                   {QStringLiteral("color3"), QString::number(a.panel)},
                                   {QStringLiteral("color4"), QString::number(a.text)}},
                                  &error);

    save_regsetting(QStringLiteral("vfontname="), a.font_name + u'x');
    save_regsetting(QStringLiteral("vfontsize="), QString::number(a.font_size) + u'x');
    save_regsetting(QStringLiteral("vfontbold="), QString::number(a.font_bold) + u'x');
    save_regsetting(QStringLiteral("vcolor1="), QString::number(a.text) + u'x');
    save_regsetting(QStringLiteral("vcolor2="), QString::number(a.background) + u'x');
    save_regsetting(QStringLiteral("vcolor3="), QString::number(a.panel) + u'x');
    save_regsetting(QStringLiteral("vcolor4="), QString::number(a.text) + u'x');
    return settings_not_kept(ok, user_store_file(app), error);
}

}  // namespace kyv::panel
