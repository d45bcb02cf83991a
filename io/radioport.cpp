#include "radioport.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <tuple>

namespace kv::io {

namespace {

// Splits "ttyUSB10" into ("ttyUSB", 10) so that names sort by their number.
std::tuple<QString, long long, QString> NaturalKey(const QString& name) {
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isDigit())
        --end;
    if (end == name.size()) return {name, -1, name};
    return {name.left(end), name.mid(end).toLongLong(), name};
}

// An on-board port (ttyS*) is listed by the kernel whether or not a UART sits behind it; its sysfs
// "type" is 0 when there is none.
bool IsGhostPort(const QString& name) {
    if (!name.startsWith(QLatin1String("ttyS"))) return false;
    QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
    if (!type.open(QIODevice::ReadOnly)) return false;
    return type.readAll().trimmed() == "0";
}

QString Hex4(quint16 v) {
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

} // namespace

int BaudRateOfCode(int code) {
    static constexpr std::array<int, 16> kRates = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                                                   14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    if (code < 0 || code >= static_cast<int>(kRates.size())) return 0;
    return kRates[static_cast<std::size_t>(code)];
}

std::vector<ComPort> ListComPorts() {
    std::vector<ComPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (IsGhostPort(info.portName()) || !QFile::exists(info.systemLocation())) continue;
        ComPort p;
        p.name = info.portName();
        p.systemLocation = info.systemLocation();
        p.description = info.description();
        p.manufacturer = info.manufacturer();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            p.usbId = Hex4(info.vendorIdentifier()) + QLatin1Char(':') + Hex4(info.productIdentifier());
        ports.push_back(std::move(p));
    }
    std::sort(ports.begin(), ports.end(), [](const ComPort& a, const ComPort& b) {
        if (a.usbId.isEmpty() != b.usbId.isEmpty()) return !a.usbId.isEmpty();
        return NaturalKey(a.name) < NaturalKey(b.name);
    });
    return ports;
}

QString PortDevicePath(const QString& portName) {
    if (portName.contains(QLatin1Char('/'))) return portName;
    return QStringLiteral("/dev/") + portName;
}

QString AccessHint(const QString& devicePath) {
    const QByteArray path = QFile::encodeName(devicePath);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return {};
    if (::access(path.constData(), R_OK | W_OK) == 0) return {};
    QString how;
    if (const group* g = ::getgrgid(st.st_gid);
        g != nullptr && st.st_gid != 0 && (st.st_mode & S_IRWXG) != 0) {
        const QString name = QString::fromLocal8Bit(g->gr_name);
        how =
            QStringLiteral("become a member of the group \"%1\" that owns it (sudo usermod -aG %1 $USER) and "
                           "log in again")
                .arg(name);
    } else {
        how = QStringLiteral("ask the administrator for read and write access to it");
    }
    return QStringLiteral("To use %1, %2.").arg(devicePath, how);
}

bool HeldByAnotherProgram(const QString& devicePath) {
    // The serial port driver reports a device that another program holds (its lock file, or the
    // device opened for exclusive use) as a permission error; with read and write access granted,
    // that is what the error means.
    const QByteArray path = QFile::encodeName(devicePath);
    return ::access(path.constData(), R_OK | W_OK) == 0;
}

QString PortInUseText(const QString& devicePath) {
    return QStringLiteral("%1 is in use by another program; close that program and try again").arg(devicePath);
}

bool OpenRadioPort(QSerialPort& port, const QString& portName, int baudRate, QString* reason) {
    port.close();
    const QString device = PortDevicePath(portName);
    port.setPortName(device);
    const bool configured = port.setBaudRate(baudRate > 0 ? baudRate : kRadioBaudRate) &&
                            port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
                            port.setStopBits(QSerialPort::OneStop) &&
                            port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured || !port.open(QIODevice::ReadWrite)) {
        if (reason) {
            *reason = port.errorString();
            if (port.error() == QSerialPort::PermissionError) {
                const QString hint = AccessHint(device);
                if (!hint.isEmpty())
                    *reason += QStringLiteral(". ") + hint;
                else if (HeldByAnotherProgram(device))
                    *reason = PortInUseText(device);
            }
        }
        port.close();
        port.clearError();
        return false;
    }
    // A pseudo-terminal has no modem lines: it refuses DTR and RTS, which is not a fault of the line.
    port.setDataTerminalReady(true);
    port.setRequestToSend(true);
    port.clear(QSerialPort::AllDirections);
    port.clearError();
    return true;
}

} // namespace kv::io
