// kv5208-cli ports: the serial ports of this computer, USB ports first.
#include "common.h"

#include "radioport.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace kvcli {

namespace {

int RunPorts() {
    const auto ports = kv::io::ListComPorts();
    // Finding no ports is not an error: a note goes to standard error and the exit status is 0.
    if (ports.empty()) {
        std::cerr << "no serial ports found (a simulator's link can still be given with --port PATH)\n";
        return 0;
    }
    for (const auto& p : ports) {
        std::string line = p.name.toStdString() + "  " + p.systemLocation.toStdString();
        if (!p.usbId.isEmpty()) line += "  " + p.usbId.toStdString();
        QString about = p.description;
        // The manufacturer is added in parentheses only when the description does not already
        // contain it, so "USB Serial Port" becomes "USB Serial Port (Maker)".
        if (!p.manufacturer.isEmpty() && !about.contains(p.manufacturer))
            about += (about.isEmpty() ? "" : " ") + QStringLiteral("(%1)").arg(p.manufacturer);
        if (!about.isEmpty()) line += "  " + about.toStdString();
        std::cout << line << "\n";
    }
    return 0;
}

} // namespace

// The command takes no options, so the parser is left untouched.
Runner DefinePorts(CLI::App&) {
    return RunPorts;
}

} // namespace kvcli
