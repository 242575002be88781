// Which serial device stands behind each port number 1..19.
//
// Port n is the device on the line "n=<path>" of `ports.ini` in the program
// folder (for example "1=/dev/ttyUSB0"). When the file is missing it is
// written from the serial devices present, USB adapters first (ttyUSB*, then
// ttyACM*, then ttyS*, then any other), so that port 1 is normally the
// adapter the user plugged in. Once in each run of the program (at the first
// look, and again when the serial setup opens) the serial devices present
// that the file does not list yet get the next free port numbers, appended
// to the file; the ports already listed keep their numbers and devices. So
// an adapter plugged in after the first start can be chosen and detected.
// Device paths come only from that file or from the scan; nothing else
// names a device.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace kyv {

inline constexpr const char* kPortsIni = "ports.ini";

// The device path of port `port`, empty when the port has no device.
QString port_device(int port);

// Every port with its device, from ports.ini; the file is first written from
// a device scan when it is missing and the scan finds a device, and brought
// up to date with `refresh_port_map` at the first look of the run.
std::map<int, QString> port_devices();

// Scans the serial devices and appends those that ports.ini does not list
// yet under the lowest free port numbers (as far as 19), keeping every line
// the file has; writes the file only when something was added. Returns the
// ports afterwards.
std::map<int, QString> refresh_port_map();

// The entries of a ports.ini text: "n=path" lines with n in 1..19 and an
// absolute path; other lines are passed over, the first line of a number
// counts.
std::map<int, QString> parse_ports_ini(const QString& text);

// The serial devices of the machine, in port order (USB adapters first).
QStringList scan_serial_devices();
// `paths` in port order: ttyUSB*, ttyACM*, ttyS*, then the rest, each group
// by its number.
QStringList order_serial_devices(QStringList paths);

// Tests replace the machine's device list (nullptr restores it).
void set_serial_device_lister(std::function<QStringList()> lister);
// The next look at the ports counts as the run's first again.
void forget_port_map_refresh();

}  // namespace kyv
