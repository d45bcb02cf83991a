/*
 * Runs one EngineRunner per member at once on a single local event loop. Each runner's finished
 * signal fills its member's result and calls end, which stamps the member's time from one shared
 * clock and counts down the running members; the last one quits the loop. One safety timer stops
 * every member still running. The runners live until the end so their port reasons and transcripts
 * can be read after the loop.
 */
#include "fleet.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace kv::io {

// With no members, running starts at 0, the loop is never entered and an empty vector is returned.
std::vector<FleetResult> RunFleet(const std::vector<FleetMember>& members, const ExchangeOptions& options) {
    std::vector<FleetResult> results(members.size());
    std::vector<std::unique_ptr<EngineRunner>> runners;
    std::vector<bool> done(members.size(), false);
    std::size_t running = members.size();
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();

    // The done guard counts each member once: a member can reach end both from finished (emitted
    // during cancel) and from the safety handler, and a second decrement would wrap the unsigned
    // counter.
    auto end = [&](std::size_t i) {
        if (done[i]) return;
        done[i] = true;
        results[i].elapsedMs = clock.elapsed();
        if (--running == 0) loop.quit();
    };
    for (std::size_t i = 0; i < members.size(); ++i) {
        auto runner = std::make_unique<EngineRunner>();
        runner->setBaudRate(options.baudRate);
        runner->setRecordTranscript(options.recordTranscript);
        // Every radio's frames go to the one trace file, each line naming its port.
        runner->setTraceFile(QString::fromStdString(options.traceFile));
        QObject::connect(runner.get(), &EngineRunner::finished,
                         [&, i](protocol::Outcome outcome, const QString& key, bool) {
                             results[i].result.outcome = outcome;
                             results[i].result.messageKey = key.toStdString();
                             end(i);
                         });
        runners.push_back(std::move(runner));
    }
    QTimer safety;
    safety.setSingleShot(true);
    // With three members where only member 1 has ended, members 0 and 2 are cancelled and ended,
    // running goes 2, 1, 0 and the loop quits; their outcome then becomes Failed with "ComError"
    // even if cancel() reported another.
    QObject::connect(&safety, &QTimer::timeout, [&] {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (done[i]) continue;
            results[i].result.safetyStop = true;
            runners[i]->cancel();
            if (!done[i]) {
                runners[i]->closePort();
                end(i);
            }
            results[i].result.outcome = protocol::Outcome::Failed;
            results[i].result.messageKey = "ComError";
        }
    });
    safety.start(options.safetyMs);
    for (std::size_t i = 0; i < members.size(); ++i)
        runners[i]->run(QString::fromStdString(members[i].port), *members[i].engine);
    // Skipped when every member already ended inside run(), e.g. when no port could be opened.
    if (running > 0) loop.exec();
    for (std::size_t i = 0; i < members.size(); ++i) {
        results[i].result.portReason = runners[i]->portFailureReason().toStdString();
        results[i].result.transcript = runners[i]->transcript();
    }
    return results;
}

} // namespace kv::io
