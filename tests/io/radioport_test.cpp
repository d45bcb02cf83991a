// Port names, line speeds and the advice given when a device may not be opened.
#include "radioport.h"

#include <QSerialPort>

#include <gtest/gtest.h>

#include <pty.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// Bare names such as COM3 get a /dev/ prefix; any name with a slash, absolute or relative, is kept
// as it is.
TEST(RadioPort, DevicePathOfAPortName) {
    const std::pair<const char*, const char*> cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyACM1", "/dev/ttyACM1"},
        {"COM3", "/dev/COM3"},       {"/tmp/kv-sim", "/tmp/kv-sim"},
        {"./radio", "./radio"},      {"/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(kv::io::PortDevicePath(name), path) << name;
}

// Codes 6 and 12 give 4800 and 57600; 0, 16 and -1 all give 0 instead of a rate.
TEST(RadioPort, BaudRateOfTheStateRecordsCode) {
    EXPECT_EQ(kv::io::BaudRateOfCode(6), 4800);
    EXPECT_EQ(kv::io::BaudRateOfCode(12), 57600);
    EXPECT_EQ(kv::io::BaudRateOfCode(0), 0);
    EXPECT_EQ(kv::io::BaudRateOfCode(16), 0);
    EXPECT_EQ(kv::io::BaudRateOfCode(-1), 0);
}

TEST(RadioPort, AccessHintNamesTheOwningGroup) {
    // A device open to its group only, as serial devices are. The administrator may open anything,
    // so as root the hint is asked for by an unprivileged user in a child process.
    namespace fs = std::filesystem;
    // A scratch file per process id stands in as the device.
    const fs::path file = fs::temp_directory_path() / ("kv5208-access-" + std::to_string(::getpid()));
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string group;
    // As root the file is given to dialout, and the test is skipped without that group; otherwise
    // the user's own effective group is used.
    if (::geteuid() == 0) {
        const struct group* dialout = ::getgrnam("dialout");
        if (!dialout) {
            fs::remove(file);
            GTEST_SKIP() << "no dialout group here";
        }
        ASSERT_EQ(::chown(file.c_str(), 0, dialout->gr_gid), 0);
        group = "dialout";
    } else {
        group = ::getgrgid(::getegid())->gr_name;
    }
    ::chmod(file.c_str(), 0060);
    const QString path = QString::fromStdString(file.string());
    int found = 0;
    if (::geteuid() == 0) {
        // The child drops to uid and gid 65534 so it lacks access. It exits 3 if the drop fails, 0
        // if the hint names the quoted group and says to log in again, and 1 otherwise.
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const QString hint = kv::io::AccessHint(path);
            ::_exit(hint.contains("\"" + QString::fromStdString(group) + "\"") &&
                            hint.contains("log in again")
                        ? 0
                        : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        found = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        const QString hint = kv::io::AccessHint(path);
        found = hint.contains("\"" + QString::fromStdString(group) + "\"") && hint.contains("log in again");
    }
    fs::remove(file);
    EXPECT_TRUE(found);
}

// /dev/null opens, and the other path does not exist, so neither case gets a hint.
TEST(RadioPort, NoAccessHintForAnOpenDeviceOrAMissingOne) {
    EXPECT_TRUE(kv::io::AccessHint("/dev/null").isEmpty());
    EXPECT_TRUE(kv::io::AccessHint("/nonexistent/ttyUSB9").isEmpty());
}

// openpty gives a real terminal. While holder keeps it open, a second open must fail as in use,
// not as a permission error ("ermission" matches either case), and succeed once holder closes.
TEST(RadioPort, APortHeldByAnotherProgramIsSaidToBeInUse) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    QSerialPort holder, second;
    QString reason;
    ASSERT_TRUE(kv::io::OpenRadioPort(holder, name, 4800, &reason)) << reason.toStdString();
    EXPECT_FALSE(kv::io::OpenRadioPort(second, name, 4800, &reason));
    EXPECT_TRUE(reason.contains("in use by another program")) << reason.toStdString();
    EXPECT_FALSE(reason.contains("ermission")) << reason.toStdString();
    holder.close();
    EXPECT_TRUE(kv::io::OpenRadioPort(second, name, 4800, &reason)) << reason.toStdString();
    second.close();
    ::close(slave);
    ::close(master);
}

TEST(RadioPort, ListedPortsExistAndUsbPortsComeFirst) {
    const auto ports = kv::io::ListComPorts();
    // otherSeen flips at the first port without USB ids, and any USB port after it fails the order
    // check.
    bool otherSeen = false;
    for (const auto& p : ports) {
        EXPECT_TRUE(std::filesystem::exists(p.systemLocation.toStdString())) << p.name.toStdString();
        if (p.usbId.isEmpty())
            otherSeen = true;
        else
            EXPECT_FALSE(otherSeen) << p.name.toStdString() << " follows a port without USB ids";
    }
}

} // namespace
