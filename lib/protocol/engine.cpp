/*
 * Factory functions for the engine actions. Each one starts from a default Action, sets its kind
 * and only the fields that kind uses, and leaves every other field at its default. This keeps
 * actions comparable by value through Action's defaulted operator==, so tests can match an
 * expected list exactly.
 */
#include "protocol/engine.h"

#include <utility>

namespace kv::protocol::act {

Action Wait(int ms) {
    Action a;
    a.kind = ActionKind::Wait;
    a.ms = ms;
    return a;
}

Action Purge() {
    Action a;
    a.kind = ActionKind::Purge;
    return a;
}

Action Send(Bytes bytes, int replyLength) {
    Action a;
    a.kind = ActionKind::Send;
    a.bytes = std::move(bytes);
    a.replyLength = replyLength;
    return a;
}

Action StartTimer(int timer, int ms) {
    Action a;
    a.kind = ActionKind::StartTimer;
    a.timer = timer;
    a.ms = ms;
    return a;
}

Action StopTimer(int timer) {
    Action a;
    a.kind = ActionKind::StopTimer;
    a.timer = timer;
    return a;
}

Action Progress(int pos, int max) {
    Action a;
    a.kind = ActionKind::Progress;
    a.pos = pos;
    a.max = max;
    return a;
}

Action Message(std::string key) {
    Action a;
    a.kind = ActionKind::Message;
    a.messageKey = std::move(key);
    return a;
}

Action Finished(Outcome outcome, std::string messageKey, bool closeWindow) {
    Action a;
    a.kind = ActionKind::Finished;
    a.outcome = outcome;
    a.messageKey = std::move(messageKey);
    a.closeWindow = closeWindow;
    return a;
}

Action Tell(Notice notice) {
    Action a;
    a.kind = ActionKind::Notice;
    a.notice = std::move(notice);
    return a;
}

Action AskPassword() {
    Action a;
    a.kind = ActionKind::AskPassword;
    return a;
}

} // namespace kv::protocol::act
