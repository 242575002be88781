#include "platform/portmap.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

#include "platform/programfolder.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

std::function<QStringList()>& lister() {
    static std::function<QStringList()> f;
    return f;
}

QStringList system_devices() {
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    return paths;
}

// Sort key: group (0 ttyUSB, 1 ttyACM, 2 ttyS, 3 other), the number at the
// end of the name, then the name.
struct DeviceKey {
    int group;
    long number;
    QString name;
    bool operator<(const DeviceKey& o) const {
        if (group != o.group) return group < o.group;
        if (number != o.number) return number < o.number;
        return name < o.name;
    }
};

DeviceKey device_key(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    int group = 3;
    if (name.startsWith(QLatin1String("ttyUSB")))
        group = 0;
    else if (name.startsWith(QLatin1String("ttyACM")))
        group = 1;
    else if (name.startsWith(QLatin1String("ttyS")))
        group = 2;
    static const QRegularExpression trailing(QStringLiteral("(\\d+)$"));
    const auto m = trailing.match(name);
    const long number = m.hasMatch() ? m.captured(1).toLong() : -1;
    return {group, number, path};
}

}  // namespace

QStringList order_serial_devices(QStringList paths) {
    paths.removeDuplicates();
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return device_key(a) < device_key(b);
    });
    return paths;
}

QStringList scan_serial_devices() {
    return order_serial_devices(lister() ? lister()() : system_devices());
}

void set_serial_device_lister(std::function<QStringList()> f) {
    lister() = std::move(f);
}

std::map<int, QString> parse_ports_ini(const QString& text) {
    std::map<int, QString> ports;
    for (QString line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        bool ok = false;
        const int n = line.left(eq).trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 19) continue;
        const QString path = line.mid(eq + 1).trimmed();
        if (!path.startsWith(u'/')) continue;
        ports.emplace(n, path);  // the first line of a number counts
    }
    return ports;
}

std::map<int, QString> port_devices() {
    const QString path = program_file(QString::fromLatin1(kPortsIni));
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) return {};
        return parse_ports_ini(decode_8bit(file.readAll()));
    }
    const QStringList devices = scan_serial_devices();
    std::map<int, QString> ports;
    QStringList lines;
    for (int i = 0; i < devices.size() && i < 19; ++i) {
        ports.emplace(i + 1, devices[i]);
        lines << QStringLiteral("%1=%2").arg(i + 1).arg(devices[i]);
    }
    // Without any device there is nothing to remember: the next look
    // scans again, so an adapter plugged in later is found.
    if (!lines.isEmpty()) write_lines(path, lines);
    return ports;
}

QString port_device(int port) {
    const auto ports = port_devices();
    const auto it = ports.find(port);
    return it == ports.end() ? QString() : it->second;
}

}  // namespace kyv
