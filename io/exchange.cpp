/*
 * Runs one engine over a serial port to its end without a window. An EngineRunner is set up from
 * the options, its progress and message signals are forwarded to the caller's callbacks, and a
 * local event loop spins until the runner's finished signal or the safety timer quits it. The
 * port's failure reason and the transcript are then read from the runner into the result.
 */
#include "exchange.h"

#include <QEventLoop>
#include <QTimer>

namespace kv::io {

ExchangeResult RunExchange(const std::string& portName, protocol::Engine& engine,
                           const ExchangeOptions& options) {
    ExchangeResult result;
    EngineRunner runner;
    runner.setBaudRate(options.baudRate);
    runner.setRecordTranscript(options.recordTranscript);
    runner.setTraceFile(QString::fromStdString(options.traceFile));
    QEventLoop loop;
    bool done = false;
    QObject::connect(&runner, &EngineRunner::progress, [&](int pos, int max) {
        if (options.progress) options.progress(pos, max);
    });
    QObject::connect(&runner, &EngineRunner::message, [&](const QString& key) {
        if (options.message) options.message(key.toStdString());
    });
    QObject::connect(&runner, &EngineRunner::finished,
                     [&](protocol::Outcome outcome, const QString& key, bool) {
                         result.outcome = outcome;
                         result.messageKey = key.toStdString();
                         done = true;
                         loop.quit();
                     });
    QTimer safety;
    safety.setSingleShot(true);
    // If cancel() brings the runner to emit finished, done is already set and that handler has
    // quit the loop; otherwise the port is closed and the loop ended here.
    QObject::connect(&safety, &QTimer::timeout, [&] {
        result.safetyStop = true;
        runner.cancel();
        if (!done) {
            runner.closePort();
            result.outcome = protocol::Outcome::Failed;
            done = true;
            loop.quit();
        }
    });
    safety.start(options.safetyMs);
    runner.run(QString::fromStdString(portName), engine);
    // finished can already have fired inside run(); exec() after that quit would wait for the
    // safety time-out, so the loop only starts while the exchange is still running.
    if (!done) loop.exec();
    // A safety stop overrides whatever outcome finished reported during cancel(), so a timed-out
    // exchange always ends as Failed with "ComError".
    if (result.safetyStop) {
        result.outcome = protocol::Outcome::Failed;
        result.messageKey = "ComError";
    }
    result.portReason = runner.portFailureReason().toStdString();
    result.transcript = runner.transcript();
    return result;
}

} // namespace kv::io
