// The serial ports of this computer, as the port names the program stores and opens.
#pragma once

#include <QStringList>

namespace kv::gui {

// Device paths of the existing serial ports (/dev/ttyUSB0 ...), sorted.
QStringList ExistingPorts();
// True when a stored port name can be kept although the listing does not show it: a device path
// that exists (a simulator's pseudo-terminal link, for example).
bool IsExistingDevicePath(const QString& name);
// The name as the program keeps it: "com3" becomes "COM3"; device names and paths keep their case.
QString NormalisePortName(const QString& name);

} // namespace kv::gui
