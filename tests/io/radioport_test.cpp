// Port names, line speeds and the advice given when a device may not be opened.
#include "radioport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

TEST(RadioPort, DevicePathOfAPortName) {
    const std::pair<const char*, const char*> cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"ttyACM1", "/dev/ttyACM1"},
        {"COM3", "/dev/COM3"},
        {"/tmp/kv-sim", "/tmp/kv-sim"},
        {"./radio", "./radio"},
        {"/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(kv::io::PortDevicePath(name), path) << name;
}

TEST(RadioPort, BaudRateOfTheStateRecordsCode) {
    EXPECT_EQ(kv::io::BaudRateOfCode(6), 4800);
    EXPECT_EQ(kv::io::BaudRateOfCode(12), 57600);
    EXPECT_EQ(kv::io::BaudRateOfCode(0), 0);
    EXPECT_EQ(kv::io::BaudRateOfCode(16), 0);
    EXPECT_EQ(kv::io::BaudRateOfCode(-1), 0);
}

TEST(RadioPort, AccessHintNamesTheOwningGroup) {
    if (::geteuid() == 0) GTEST_SKIP() << "every device is open to the administrator";
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("kv5208-access-" + std::to_string(::getpid()));
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ::chmod(file.c_str(), 0060); // readable and writable by the group only
    const QString hint = kv::io::AccessHint(QString::fromStdString(file.string()));
    fs::remove(file);
    EXPECT_TRUE(hint.contains("log in again")) << hint.toStdString();
}

TEST(RadioPort, NoAccessHintForAnOpenDeviceOrAMissingOne) {
    EXPECT_TRUE(kv::io::AccessHint("/dev/null").isEmpty());
    EXPECT_TRUE(kv::io::AccessHint("/nonexistent/ttyUSB9").isEmpty());
}

TEST(RadioPort, ListedPortsExistAndUsbPortsComeFirst) {
    const auto ports = kv::io::ListComPorts();
    bool otherSeen = false;
    for (const auto& p : ports) {
        EXPECT_TRUE(std::filesystem::exists(p.systemLocation.toStdString())) << p.name.toStdString();
        if (p.usbId.isEmpty()) otherSeen = true;
        else EXPECT_FALSE(otherSeen) << p.name.toStdString() << " follows a port without USB ids";
    }
}

} // namespace
