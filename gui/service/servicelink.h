// The line of a service window: runs exchange engines over the configured port. The program uses
// the serial port driver; tests put a simulated radio behind it.
#pragma once

#include "common/appstate.h"
#include "protocol/engine.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kv::io {
class EngineRunner;
}

namespace kv::gui {

class ServiceLink : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // Runs an engine: opens the port first when it is not open, then starts the engine (which may
    // be one already running: it then takes its next command). A port that cannot be opened ends
    // with finished(Failed, "PortError", ...).
    virtual void run(protocol::Engine& engine) = 0;
    virtual bool isPortOpen() const = 0;
    virtual void closePort() = 0;
    // The user cancelled the exchange in progress.
    virtual void cancel() = 0;

  signals:
    // The port was opened by run().
    void portOpened();
    void finished(kv::protocol::Outcome outcome, const QString& key, bool closeWindow);
};

// The link over the serial port named by the state record.
std::unique_ptr<ServiceLink> MakePortLink(AppState& state);

} // namespace kv::gui
