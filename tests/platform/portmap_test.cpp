/*
 * Tests the mapping from port numbers 1 to 19 to serial device paths kept in ports.ini. The first
 * lookup of a run scans devices through the replaceable lister, gives unlisted devices the next
 * free numbers and appends them to the file; later lookups read only the file until
 * refresh_port_map scans again. parse_ports_ini decides which lines of the file count.
 */
#include "platform/portmap.h"

#include "support/fixture.h"

namespace kyv {
namespace {

class PortMap : public test::AppTest {
  protected:
    void TearDown() override {
        // The lister is process-wide state, so it is reset here to keep a scripted lister out of
        // later tests.
        set_serial_device_lister(nullptr);
        AppTest::TearDown();
    }
};

TEST_F(PortMap, DevicesAreOrderedUsbAdaptersFirst) {
    const QStringList scanned = {"/dev/ttyS1",   "/dev/ttyACM0", "/dev/ttyS0",  "/dev/ttyUSB10",
                                 "/dev/rfcomm0", "/dev/ttyUSB2", "/dev/ttyS10", "/dev/ttyUSB2"};
    // USB adapters come first, then ACM, then ttyS, then others, each group ordered by number as a
    // number (USB2 before USB10, S1 before S10); the duplicate USB2 appears once.
    EXPECT_EQ(order_serial_devices(scanned),
              (QStringList{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0",
                           "/dev/ttyS1", "/dev/ttyS10", "/dev/rfcomm0"}));
}

TEST_F(PortMap, MissingFileIsWrittenFromTheDevicesPresent) {
    int scans = 0;
    set_serial_device_lister([&] {
        ++scans;
        return QStringList{"/dev/ttyS0", "/dev/ttyUSB0"};
    });
    // With no file, USB0 gets number 1 ahead of S0 because of the USB-first order; number 3 has no
    // device and gives an empty string.
    EXPECT_EQ(port_device(1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(port_device(2), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(port_device(3), QString());
    EXPECT_EQ(read_program_file(QStringLiteral("ports.ini")),
              QByteArray("1=/dev/ttyUSB0\r\n2=/dev/ttyS0\r\n"));
    // From then on the file decides, whatever is plugged in.
    EXPECT_EQ(scans, 1);
    // This different device set is ignored because the map written above now decides.
    set_serial_device_lister([] { return QStringList{"/dev/ttyACM0"}; });
    EXPECT_EQ(port_device(1), QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(PortMap, NoDeviceWritesNoFile) {
    set_serial_device_lister([] { return QStringList(); });
    // An empty scan writes no ports.ini, so the next lookup scans again rather than reading an
    // empty map.
    EXPECT_TRUE(port_devices().empty());
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("ports.ini"))));
    // An adapter plugged in later is found at the next look.
    set_serial_device_lister([] { return QStringList{"/dev/ttyUSB0"}; });
    EXPECT_EQ(port_device(1), QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(PortMap, DevicesNotListedGetTheNextFreeNumbersAtTheNextStart) {
    write_program_file(QStringLiteral("ports.ini"),
                       "; my adapters\r\n1=/dev/ttyS0\r\n3=/dev/ttyUSB0\r\n5=ttyS9\r\n");
    set_serial_device_lister([] {
        return QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0",
                           "/dev/ttyS1"};
    });
    // The first look of the run brings the file up to date.
    const std::map<int, QString> expected = {{1, "/dev/ttyS0"},
                                             {2, "/dev/ttyUSB1"},
                                             {3, "/dev/ttyUSB0"},
                                             {4, "/dev/ttyACM0"},
                                             {5, "/dev/ttyS1"}};
    // Numbers 1 and 3 keep their devices; 5 holds "ttyS9", not an absolute path, so it counts as
    // free; the new devices in sorted order, USB1, ACM0 and S1, fill the free numbers 2, 4 and 5.
    EXPECT_EQ(port_devices(), expected);
    // New entries are appended after the user's lines, which stay verbatim, including the comment
    // and the ignored 5=ttyS9.
    EXPECT_EQ(read_program_file(QStringLiteral("ports.ini")),
              QByteArray("; my adapters\r\n1=/dev/ttyS0\r\n3=/dev/ttyUSB0\r\n5=ttyS9\r\n"
                         "2=/dev/ttyUSB1\r\n4=/dev/ttyACM0\r\n5=/dev/ttyS1\r\n"));
    // Later looks of the run read the file alone.
    set_serial_device_lister([] { return QStringList{"/dev/ttyUSB9"}; });
    // Number 6 is empty because this lookup reads only the file and does not scan.
    EXPECT_EQ(port_device(6), QString());
    // The next start (or the serial setup) takes in what was plugged in since.
    EXPECT_EQ(refresh_port_map().at(6), QStringLiteral("/dev/ttyUSB9"));
    EXPECT_EQ(port_device(6), QStringLiteral("/dev/ttyUSB9"));
    EXPECT_EQ(port_device(1), QStringLiteral("/dev/ttyS0"));
}

TEST_F(PortMap, AFileWithLfLineEndsAndNoRoomLeft) {
    write_program_file(QStringLiteral("ports.ini"), "1=/dev/ttyS0\n2=/dev/ttyS1");
    set_serial_device_lister([] { return QStringList{"/dev/ttyUSB0", "/dev/ttyS1"}; });
    // ttyS1 is already listed, so only USB0 is added, as 3; the appended line follows the file's
    // LF ends, and a line end is first put after the unterminated last line.
    EXPECT_EQ(refresh_port_map().size(), 3u);
    EXPECT_EQ(read_program_file(QStringLiteral("ports.ini")),
              QByteArray("1=/dev/ttyS0\n2=/dev/ttyS1\n3=/dev/ttyUSB0\n"));
    // Nothing new: the file stays as it is.
    EXPECT_EQ(refresh_port_map().size(), 3u);
    EXPECT_EQ(read_program_file(QStringLiteral("ports.ini")),
              QByteArray("1=/dev/ttyS0\n2=/dev/ttyS1\n3=/dev/ttyUSB0\n"));
    // All 19 numbers taken: a further device gets none.
    QByteArray full;
    // Nineteen entries take every number, so the scanned devices get none and the file is left
    // byte for byte.
    for (int n = 1; n <= 19; ++n) full += QStringLiteral("%1=/dev/ttyS%1\r\n").arg(n).toLatin1();
    write_program_file(QStringLiteral("ports.ini"), full);
    EXPECT_EQ(refresh_port_map().size(), 19u);
    EXPECT_EQ(read_program_file(QStringLiteral("ports.ini")), full);
}

TEST_F(PortMap, FileEntries) {
    const auto ports = parse_ports_ini(QStringLiteral(
        "[ports]\r\n; comment\r\n 1 = /dev/pts/4 \r\n3=/dev/ttyUSB1\n3=/dev/ttyS0\r\n"
        "0=/dev/ttyS1\r\n20=/dev/ttyS2\r\n5=ttyS3\r\nx=/dev/ttyS4\r\n19=/dev/ttyS19"));
    const std::map<int, QString> expected = {
        {1, "/dev/pts/4"}, {3, "/dev/ttyUSB1"}, {19, "/dev/ttyS19"}};
    EXPECT_EQ(ports, expected);
}

}  // namespace
}  // namespace kyv
