/*
 * Carries out an engine's actions for SimLink on the Qt event loop. run opens the simulated port
 * if needed and queues the engine's first actions, and Pump works through the queue in order.
 * Replies and timer expiries go back into the engine, and its new actions join the same queue. A
 * Wait stops Pump until its single-shot timer fires. Each Purge raises a generation counter, so
 * replies sent before the purge are dropped. Finished stops every timer, clears the queue and
 * forgets the engine before emitting finished.
 */
#include "gui_service/simlink.h"

namespace kvtest {

using kv::protocol::ActionKind;

void SimLink::run(kv::protocol::Engine& engine) {
    // The port opens only on a run after a close; a failed open emits finished at once, and no
    // engine action runs.
    if (!open_) {
        if (portFails_) {
            emit finished(kv::protocol::Outcome::Failed, "PortError", true);
            return;
        }
        open_ = true;
        radio_.resetLine();
        emit portOpened();
    }
    engine_ = &engine;
    Add(engine.start());
}

void SimLink::Add(kv::protocol::Actions actions) {
    for (auto& a : actions)
        actions_.push_back(std::move(a));
    Pump();
}

void SimLink::Deliver(const kv::protocol::Bytes& bytes, unsigned generation) {
    // Drops replies that arrive after the engine finished, or after a Purge raised the generation
    // since their send.
    if (!engine_ || generation != generation_) return;
    Add(engine_->onBytes(bytes));
}

void SimLink::Pump() {
    // waiting_ keeps Pump from running past a pending Wait, even when a reply calls Add in the
    // meantime.
    while (!waiting_ && !actions_.empty()) {
        kv::protocol::Action a = std::move(actions_.front());
        actions_.pop_front();
        switch (a.kind) {
        case ActionKind::Wait:
            waiting_ = true;
            // Times are divided by divisor_; with the default 20, a 1000 ms wait takes 50 ms.
            QTimer::singleShot(Scaled(a.ms), this, [this] {
                waiting_ = false;
                Pump();
            });
            return;
        case ActionKind::Purge:
            ++generation_;
            break;
        case ActionKind::Send: {
            sent_.push_back(a.bytes);
            for (auto& reply : radio_.onBytes(a.bytes)) {
                if (reply.bytes.empty()) continue;
                const unsigned gen = generation_;
                // The extra millisecond makes even a zero-delay reply arrive after this Pump
                // returns; the captured gen lets Deliver spot stale replies.
                QTimer::singleShot(Scaled(reply.delayMs) + 1, this,
                                   [this, bytes = reply.bytes, gen] { Deliver(bytes, gen); });
            }
            break;
        }
        case ActionKind::StartTimer: {
            // One timer per id, made on first use and reused; starting it again restarts it.
            QTimer*& t = timers_[a.timer];
            if (!t) {
                t = new QTimer(this);
                t->setSingleShot(true);
                const int id = a.timer;
                connect(t, &QTimer::timeout, this, [this, id] {
                    if (engine_) Add(engine_->onTimer(id));
                });
            }
            // At least 1 ms, since scaling rounds short times down, e.g. 15 ms / 20 = 0.
            t->start(std::max(1, Scaled(a.ms)));
            break;
        }
        case ActionKind::StopTimer:
            if (auto it = timers_.find(a.timer); it != timers_.end()) it->second->stop();
            break;
        case ActionKind::Progress:
        case ActionKind::Message:
            break;
        case ActionKind::Finished:
            for (auto& [id, t] : timers_)
                t->stop();
            // Actions queued after Finished are dropped.
            actions_.clear();
            engine_ = nullptr;
            open_ = false;
            // Emitted last, after the link is reset, so a handler may run a new engine at once.
            emit finished(a.outcome, QString::fromStdString(a.messageKey), a.closeWindow);
            return;
        }
    }
}

} // namespace kvtest
