// Port names as the program stores and opens them.
#pragma once

#include <QString>

namespace kv::gui {

// True when a stored port name can be kept although the listing does not show it: a device path
// that exists (a simulator's pseudo-terminal link, for example).
bool IsExistingDevicePath(const QString& name);
// The name as the program keeps it: "com3" becomes "COM3"; device names and paths keep their case.
QString NormalisePortName(const QString& name);

} // namespace kv::gui
