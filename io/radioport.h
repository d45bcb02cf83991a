// The serial port of the radio cable: which ports exist, where a port name leads, and opening a
// port with the radio's line settings.
#pragma once

#include <QString>

#include <vector>

class QSerialPort;

namespace kv::io {

// Line speed of the radio's programming cable.
inline constexpr int kRadioBaudRate = 4800;

// Line speed of a baud-rate code of the state record (6 gives 4800); 0 for codes without a speed.
int BaudRateOfCode(int code);

// A serial port of this computer, as the port dialog shows it.
struct ComPort {
    QString name;           // "ttyUSB0"
    QString systemLocation; // "/dev/ttyUSB0"
    QString description;    // what the device reports of itself ("USB-Serial Controller"), may be empty
    QString manufacturer;   // may be empty
    QString usbId;          // "067b:2303" for a USB device, empty otherwise
};

// The serial ports that exist now: USB ports first, then the others, each group in natural order
// of names (ttyUSB2 before ttyUSB10). On-board ports without hardware behind them are left out.
std::vector<ComPort> ListComPorts();

// The device a port name leads to: a path (anything with a '/') is used as it is, a bare name is a
// device of /dev ("ttyUSB0" gives "/dev/ttyUSB0"; "COM1" gives "/dev/COM1", which exists only
// where someone linked it).
QString PortDevicePath(const QString& portName);

// Configures and opens `port` for the radio: the port's device, `baudRate`, 8 data bits, no
// parity, 1 stop bit, no flow control, DTR and RTS on, then discards both buffers. A port without
// modem lines (a pseudo-terminal) is accepted although DTR and RTS cannot be set. Returns false
// with the system's reason in `reason` (and, when the user lacks the rights to the device, how to
// get them).
bool OpenRadioPort(QSerialPort& port, const QString& portName, int baudRate, QString* reason = nullptr);

// How to get access to a device the user may not open, e.g. "To use /dev/ttyUSB0, become a member
// of the group "dialout" (sudo usermod -aG dialout $USER) and log in again."; empty when the
// user already has read and write access or the device does not exist.
QString AccessHint(const QString& devicePath);

// Whether a device the serial port driver refused with a permission error is held by another
// program: the user has read and write access to it.
bool HeldByAnotherProgram(const QString& devicePath);
// The reason given for a port held by another program: "/dev/ttyUSB0 is in use by another program; ...".
QString PortInUseText(const QString& devicePath);

} // namespace kv::io
