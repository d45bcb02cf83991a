/*
 * Builds the port list the user chooses from and maps between port names, device paths and list
 * texts. PortEntries formats each found port with PortEntryText, moves USB adapters ahead of the
 * rest, and appends the simulated radio last. FindPortEntry and PortNameFromText turn a stored
 * name or a shown text back into an entry or a PortName. PortLooksUsable and CannotOpenPortText
 * use the same entries and device paths to judge a typed name and to word a failure to open. The
 * simulated radio is recognized only by its exact name and is kept out of device-path comparisons.
 */
#include "exchange/portchoice.h"

#include <sys/stat.h>

#include <algorithm>

namespace kv::gui {

bool IsSimulatedPort(std::string_view portName) {
    return portName == kSimulatedPortName;
}

QString PortEntryText(const io::ComPort& port, const TLanguage& lang) {
    const bool usb = !port.usbId.isEmpty();
    // What the device says of itself is its maker's text and stays as it is.
    QString about = port.description;
    if (about.isEmpty()) about = port.manufacturer;
    // Fallback order: the device's description, else its manufacturer, else the language's generic
    // word for a USB adapter or a serial port.
    if (about.isEmpty()) about = Q(usb ? lang.PortUsbAdapter : lang.PortSerial);
    QString text = port.name + QStringLiteral(" - ") + about;
    // With name "ttyUSB0", description "USB Serial" and usbId "1a86:7523", this gives "ttyUSB0 -
    // USB Serial (USB id 1a86:7523)", with "USB id" standing for the PortUsbId text.
    if (usb) text += QStringLiteral(" (") + Q(lang.PortUsbId) + QLatin1Char(' ') + port.usbId + QLatin1Char(')');
    return text;
}

std::vector<PortEntry> PortEntries(const std::vector<io::ComPort>& ports, const TLanguage& lang) {
    std::vector<PortEntry> entries;
    for (const io::ComPort& p : ports)
        entries.push_back({p.name, PortEntryText(p, lang), !p.usbId.isEmpty(), false});
    // stable_partition keeps the order within each group: ttyS0, ttyUSB0, ttyS1, ttyUSB1 becomes
    // ttyUSB0, ttyUSB1, ttyS0, ttyS1.
    std::stable_partition(entries.begin(), entries.end(), [](const PortEntry& e) { return e.usb; });
    // Appended after the partition, the simulated radio is always the last line.
    entries.push_back(
        {QString::fromLatin1(kSimulatedPortName), Q(lang.SimPort), false, true});
    return entries;
}

std::vector<PortEntry> PortEntries(const TLanguage& lang) {
    return PortEntries(io::ListComPorts(), lang);
}

int FindPortEntry(const std::vector<PortEntry>& entries, const QString& portName) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].portName == portName) return static_cast<int>(i);
    // A port stored by its device path ("/dev/ttyUSB0") is the entry of that device.
    if (IsSimulatedPort(S(portName))) return -1;
    // Both sides go through PortDevicePath, so a name and a path that lead to the same device
    // match. Simulated entries are skipped.
    const QString device = io::PortDevicePath(portName);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].simulated && io::PortDevicePath(entries[i].portName) == device)
            return static_cast<int>(i);
    return -1;
}

QString PortNameFromText(const std::vector<PortEntry>& entries, const QString& text) {
    for (const PortEntry& e : entries)
        if (e.text == text) return e.portName;
    // A text that matches no line is taken as typed: " ttyS3 " becomes "ttyS3".
    return text.trimmed();
}

bool PortLooksUsable(const std::vector<PortEntry>& entries, const QString& portName) {
    if (IsSimulatedPort(S(portName)) || FindPortEntry(entries, portName) >= 0) return true;
    struct stat info {};
    const QByteArray path = io::PortDevicePath(portName).toLocal8Bit();
    // The path must exist and be a character device. A missing path or a regular file gives false.
    return ::stat(path.constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

QString PortDisplayName(const QString& portName, const TLanguage& lang) {
    if (IsSimulatedPort(S(portName))) return Q(lang.SimPort);
    return portName;
}

QString CannotOpenPortText(const AppState& state, const QString& portName, const QString& reason) {
    QString text = Q(state.lang.PortError);
    QString detail = reason.trimmed();
    if (!IsSimulatedPort(S(portName))) {
        const QString hint = io::AccessHint(io::PortDevicePath(portName));
        // The access hint is added only when there is one and the reason does not already contain
        // it. It is joined by ". " after a non-empty reason.
        if (!hint.isEmpty() && !detail.contains(hint)) detail += (detail.isEmpty() ? "" : ". ") + hint;
    }
    const QString name = PortDisplayName(portName, state.lang);
    // With name "ttyUSB0" and reason "Permission denied", this gives the PortError text, a blank
    // line, then "ttyUSB0: Permission denied" plus any hint. With neither name nor detail, only
    // the PortError text remains.
    if (!name.isEmpty() || !detail.isEmpty()) {
        text += QStringLiteral("\n\n") + name;
        if (!detail.isEmpty()) text += (name.isEmpty() ? QString() : QStringLiteral(": ")) + detail;
    }
    return text;
}

} // namespace kv::gui
