#include "platform/portmap.h"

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

namespace {

// The ports.ini that was brought up to date in this run.
QString& refreshed_file() {
    static QString path;
    return path;
}

QString same_device_key(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

}  // namespace

void forget_port_map_refresh() {
    refreshed_file().clear();
}

std::map<int, QString> refresh_port_map() {
    const QString path = program_file(QString::fromLatin1(kPortsIni));
    refreshed_file() = path;
    QByteArray text;
    try {
        text = read_file(path, kSettingsFileLimit);
    } catch (const FileError& e) {
        // A file that is there but cannot be read (a link that leads
        // nowhere among them) is the user's: it is never written over.
        if (!e.missing()) return {};
    }
    std::map<int, QString> ports = parse_ports_ini(decode_8bit(text));
    QStringList known;
    for (const auto& [n, device] : ports) known << same_device_key(device);

    QStringList added;
    int next = 1;
    for (const QString& device : scan_serial_devices()) {
        if (known.contains(same_device_key(device))) continue;
        while (next <= 19 && ports.count(next)) ++next;
        if (next > 19) break;
        ports.emplace(next, device);
        known << same_device_key(device);
        added << QStringLiteral("%1=%2").arg(next).arg(device);
    }
    // Without any device there is nothing to remember: the next look scans
    // again, so an adapter plugged in later is found.
    if (added.isEmpty()) return ports;

    // The new lines go after what the file holds, in its own line ends.
    const QByteArray eol = (text.isEmpty() || text.contains("\r\n")) ? "\r\n" : "\n";
    if (!text.isEmpty() && !text.endsWith('\n')) text += eol;
    for (const QString& line : added) text += encode_8bit(line) + eol;
    save_file(path, text);
    return ports;
}

std::map<int, QString> port_devices() {
    const QString path = program_file(QString::fromLatin1(kPortsIni));
    if (refreshed_file() != path) return refresh_port_map();
    try {
        return parse_ports_ini(decode_8bit(read_file(path, kSettingsFileLimit)));
    } catch (const FileError& e) {
        // Gone since: written again from a scan.
        if (e.missing()) return refresh_port_map();
        return {};
    }
}

QString port_device(int port) {
    const auto ports = port_devices();
    const auto it = ports.find(port);
    return it == ports.end() ? QString() : it->second;
}

}  // namespace kyv
