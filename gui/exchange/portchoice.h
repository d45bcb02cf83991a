// What the port dialog offers and what the exchange windows say about ports: the serial ports of
// this computer (USB first, each with what it reports of itself), the simulated radio, and the text
// shown when a port cannot be opened.
#pragma once

#include "common/appstate.h"
#include "radioport.h"

#include <QString>

#include <string_view>
#include <vector>

namespace kv::gui {

// The PortName that stands for the simulated radio inside the program. It is no device name (the
// colon keeps it apart from every device) and it ends in a digit, as the hello's port number needs.
inline constexpr const char* kSimulatedPortName = "sim:radio1";
// How the simulated radio appears in the port list and in messages.
inline constexpr const char* kSimulatedPortText = "Simulated radio (no hardware)";

bool IsSimulatedPort(std::string_view portName);

// One line of the port list.
struct PortEntry {
    QString portName;       // the value for PortName ("ttyUSB0", or kSimulatedPortName)
    QString text;           // the line shown: "ttyUSB0 - USB Serial (USB id 1a86:7523)"
    bool usb = false;       // a USB adapter (the radio's cable is one)
    bool simulated = false; // the simulated radio
};

// The port list's lines for `ports`: USB ports first, then the others (each group keeping its
// order), then the simulated radio by its name in the language's texts.
std::vector<PortEntry> PortEntries(const std::vector<io::ComPort>& ports, const TLanguage& lang = TLanguage());
// The same for the ports that exist now.
std::vector<PortEntry> PortEntries(const TLanguage& lang = TLanguage());
// The line of one port: its name, what the device reports of itself (or, when it reports nothing,
// the kind of port in the language's words) and its USB vendor:product.
QString PortEntryText(const io::ComPort& port, const TLanguage& lang = TLanguage());
// Index of the entry of `portName` (its name or its device path), -1 when none.
int FindPortEntry(const std::vector<PortEntry>& entries, const QString& portName);
// The PortName for what the list shows or the user typed: the port name of the entry with that
// text, else the typed text itself without surrounding blanks.
QString PortNameFromText(const std::vector<PortEntry>& entries, const QString& text);

// True when the port is offered in the list, is the simulated radio, or its device path is a
// character device (a serial port, a pseudo-terminal): a typed name that is none of these
// deserves a question before it is kept.
bool PortLooksUsable(const std::vector<PortEntry>& entries, const QString& portName);

// A port name as the user knows it ("ttyUSB0", "/tmp/kv-sim0", the simulated radio's text).
// The simulated radio is named in the language's texts.
QString PortDisplayName(const QString& portName, const TLanguage& lang = TLanguage());
// The message for a port that cannot be opened: the PortError text of the current language, then
// the port and the system's reason, and, when the user lacks the rights to the device, how to get
// them (membership of the group owning the device, then logging in again).
QString CannotOpenPortText(const AppState& state, const QString& portName, const QString& reason);

} // namespace kv::gui
