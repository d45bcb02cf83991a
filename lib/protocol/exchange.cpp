/*
 * Runs the handshake and reply loop shared by the exchange engines. Every event entry except start
 * clears out_, lets the stage logic Emit into it and returns the list by move; once Finish sets
 * done_, these entries answer nothing. OnReply runs only when RxCount has reached ReplyLength and
 * Stage is not Idle. SendFrame resets RxCount, so each send opens a fresh reply. The handshake
 * moves Stage from HelloReply through ModelRecord and AnswerByte to an optional PasswordRecord,
 * then EnterDataStage hands over to the subclass's plan.
 */
#include "protocol/exchange.h"

#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

FrameExchange::FrameExchange(TALL& all, ExchangeHooks hooks, bool helloForRead, int helloGapMs)
    : all_(all), hooks_(std::move(hooks)), helloForRead_(helloForRead), helloGapMs_(helloGapMs) {
    // With both hooks filled here, later calls to hooks_.random and hooks_.now need no emptiness
    // check.
    if (!hooks_.random) hooks_.random = SystemRandom();
    if (!hooks_.now) hooks_.now = [] { return NowStampText(); };
}

Actions FrameExchange::start() {
    out_.clear();
    done_ = false;
    AwaitingPassword = false;
    try {
        OnUserStart();
    } catch (...) {
        // A start that cannot be prepared reports like a port that cannot be used.
        if (!done_) Finish(Outcome::Failed, "PortError", false);
    }
    // A failed OnUserStart has already emitted Finished, so the handshake must not follow it.
    if (!done_) StartExchange();
    return std::move(out_);
}

void FrameExchange::StartExchange() {
    // The restart after the password dialog also comes through here, so Stage and ErrorShown are
    // reset here rather than in start().
    Stage = ExchangeStage::Idle;
    ErrorShown = false;
    SetProgress(0, max_);
    try {
        OnExchangeStart();
        Emit(act::Purge());
        Emit(act::Wait(kStartPauseMs));
        // Stage is still Idle, so any reply to this first hello is ignored. The hello timer sends
        // the second hello, and only that one's acknowledge is evaluated.
        SendHello();
        Emit(act::StartTimer(kHelloTimer, helloGapMs_));
    } catch (const ConversionError&) {
        // A port name without a number: the window stays idle with the message.
        if (!ErrorShown) {
            ErrorShown = true;
            Finish(Outcome::Failed, "PortError", false);
        }
    }
}

Actions FrameExchange::onBytes(std::span<const std::uint8_t> bytes) {
    out_.clear();
    if (done_) return {};
    // The port is read at most 48 bytes at a time; each read is evaluated once. Bytes not read yet
    // are still in the driver: a send made while evaluating purges them.
    std::size_t at = 0;
    bool purged = false;
    do {
        // Example: 100 bytes arrive as chunks of 48, 48 and 4. If evaluating the first chunk sends
        // a frame, the loop stops and the other 52 bytes are dropped, as the driver's purge would
        // drop them.
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, kMaxReplyBytes);
        for (std::size_t i = 0; i < n; ++i)
            if (RxCount <= kMaxReplyBytes) RxBuffer[static_cast<std::size_t>(RxCount++)] = bytes[at + i];
        at += n;
        // An overlong reply leaves RxCount at kMaxReplyBytes + 1 and is never evaluated; the reply
        // timer ends it.
        if (RxCount >= ReplyLength && RxCount <= kMaxReplyBytes && Stage != ExchangeStage::Idle && !done_) {
            // Only a Purge emitted by this evaluation stops the loop, not one emitted earlier in
            // the same event.
            const std::size_t mark = out_.size();
            try {
                OnReply();
            } catch (const ConversionError&) {
                // A reply whose contents cannot be converted is left to the reply timer.
            }
            purged = std::any_of(out_.begin() + static_cast<std::ptrdiff_t>(mark), out_.end(),
                                 [](const Action& a) { return a.kind == ActionKind::Purge; });
        }
    } while (at < bytes.size() && !done_ && !purged);
    return std::move(out_);
}

Actions FrameExchange::onTimer(int timer) {
    out_.clear();
    if (done_) return {};
    // Every timer was stopped before the password dialog was asked: a late expiry changes nothing.
    if (AwaitingPassword) return {};
    switch (timer) {
    case kHelloTimer:
        Emit(act::StopTimer(kHelloTimer));
        // This hello is evaluated: Stage becomes HelloReply and the reply timer guards it.
        Stage = ExchangeStage::HelloReply;
        try {
            SendHello();
            StartReplyTimer();
        } catch (const ConversionError&) {
            if (!ErrorShown) {
                ErrorShown = true;
                Finish(Outcome::Failed, "PortError", false);
            }
        }
        break;
    case kReplyTimer:
        StopReplyTimer();
        // Stage goes Idle first so that late bytes are not evaluated; ErrorShown keeps a second
        // report from following one already shown.
        Stage = ExchangeStage::Idle;
        if (!ErrorShown) {
            ErrorShown = true;
            OnReplyTimeout();
        }
        break;
    case kPasswordTimer:
        Emit(act::StopTimer(kPasswordTimer));
        // The restart uses the new PasswordText. Because PasswordTag is now 1, a second refusal
        // ends with PwdError instead of opening the dialog again.
        StartExchange();
        break;
    default:
        break;
    }
    return std::move(out_);
}

Actions FrameExchange::onPassword(std::optional<std::string> typed) {
    out_.clear();
    if (done_ || !AwaitingPassword) return {};
    AwaitingPassword = false;
    // A dismissed dialog and a whitespace-only entry both become empty and cancel the exchange.
    const std::string entered = typed ? std::string(Trim(*typed)) : std::string();
    PasswordHint = entered;
    if (!entered.empty()) {
        PasswordText = entered;
        PasswordTag = 1;
        Emit(act::StartTimer(kPasswordTimer, kHelloGapMs));
    } else {
        Finish(Outcome::Cancelled, "", true);
    }
    return std::move(out_);
}

void FrameExchange::OnReplyTimeout() {
    Finish(Outcome::Failed, "ComError", closeOnEnd_);
}

Actions FrameExchange::onLineError() {
    out_.clear();
    if (done_) return {};
    // A reply that was being awaited is abandoned. Only the restarted reply timer remains, and by
    // default it ends the exchange with ComError.
    Emit(act::Purge());
    if (Stage != ExchangeStage::Idle) {
        Stage = ExchangeStage::Idle;
        StartReplyTimer();
    }
    return std::move(out_);
}

Actions FrameExchange::cancel() {
    out_.clear();
    if (done_) return {};
    // Cancelling sends no end command, unlike FinishExchange.
    Stage = ExchangeStage::Idle;
    Finish(Outcome::Cancelled, "", true);
    return std::move(out_);
}

void FrameExchange::SendFrame(Bytes bytes, int replyLength) {
    Emit(act::Wait(kSendPauseMs));
    ReplyLength = replyLength;
    // RxCount is reset before the purge and send, so bytes of the earlier reply never count toward
    // this one.
    RxCount = 0;
    Emit(act::Purge());
    Emit(act::Send(std::move(bytes), replyLength));
}

int FrameExchange::HelloPortNumber() const {
    return PortNumber(all_.PortName);
}

void FrameExchange::SendHello() {
    Bytes hello = BuildHello(HelloPortNumber(), helloForRead_, hooks_.random);
    SendFrame(std::move(hello), 1);
}

void FrameExchange::SendAck() {
    SendFrame({kAck}, 1);
    StartReplyTimer();
}

void FrameExchange::SetProgress(int pos, int max) {
    pos_ = pos;
    max_ = max;
    if (showsProgress_) Emit(act::Progress(pos_, max_));
}

void FrameExchange::Finish(Outcome outcome, const std::string& messageKey, bool closeWindow) {
    done_ = true;
    Emit(act::Finished(outcome, messageKey, closeWindow));
}

void FrameExchange::FinishExchange(const std::string& messageKey, Outcome outcome, bool closeWindow) {
    // The end command awaits no reply and is queued before Finished, so the driver writes it
    // before closing the port.
    SendFrame({kEndCommand}, 0);
    Finish(outcome, messageKey, closeWindow);
}

Bytes FrameExchange::Reply(int from, int count) const {
    return Bytes(RxBuffer.begin() + from, RxBuffer.begin() + from + count);
}

void FrameExchange::EnterDataStage() {
    Stage = ExchangeStage::Data;
    Plan = PlanBlocks();
    // Step starts at -1 so that the first NextStep lands on index 0.
    Step = -1;
    SendAck();
}

void FrameExchange::AfterIdentAccepted() {
    if (!all_.UniversalPassword.empty()) {
        Stage = ExchangeStage::PasswordRecord;
        SendFrame(RecordReadCommand(kPasswordRecord), kDataFrameLength);
        StartReplyTimer();
    } else {
        EnterDataStage();
    }
}

void FrameExchange::OnHandshakeReply(ModelCheck kind) {
    switch (Stage) {
    case ExchangeStage::HelloReply:
        Stage = ExchangeStage::Idle;
        // The acknowledge may be either of the first two bytes. Any other reply leaves Stage Idle
        // with the reply timer running, so the exchange times out.
        if (RxBuffer[0] == kAck || RxBuffer[1] == kAck) {
            StopReplyTimer();
            Emit(act::Wait(kHelloAcceptedMs));
            Stage = ExchangeStage::ModelRecord;
            SendFrame({kModelQuery}, kModelRecordLength);
            StartReplyTimer();
        }
        break;
    case ExchangeStage::ModelRecord: {
        StopReplyTimer();
        Stage = ExchangeStage::Idle;
        const Bytes record = Reply(0, kModelRecordLength);
        const ModelCheckResult check = CheckModelRecord(record, all_, kind);
        if (!check.accepted) {
            // A slow radio's late acknowledge of the first hello makes the record arrive one byte
            // late: that is a fault of the line, not a radio of another model.
            FinishExchange(IsShiftedModelRecord(record) ? "ComError" : "ModError", Outcome::Failed,
                           closeOnEnd_);
            break;
        }
        RadioIdent = check.ident;
        ChannelBlocks = check.channels;
        // Only the maximum changes; the progress position reached so far is kept.
        SetProgress(pos_, ProgressMaxFor(check.channels));
        Stage = ExchangeStage::AnswerByte;
        IdentFrame frame{};
        // BuildIdentFrame fills the frame and returns the single byte the radio must answer with.
        ExpectedAnswer = BuildIdentFrame(frame, all_.HostCode);
        SendFrame(Bytes(frame.begin(), frame.end()), 1);
        StartReplyTimer();
        break;
    }
    case ExchangeStage::AnswerByte:
        Stage = ExchangeStage::Idle;
        StopReplyTimer();
        if (RxBuffer[0] != ExpectedAnswer)
            FinishExchange("ComError", Outcome::Failed, closeOnEnd_);
        else
            AfterIdentAccepted();
        break;
    case ExchangeStage::PasswordRecord: {
        Stage = ExchangeStage::Idle;
        StopReplyTimer();
        // The password occupies bytes 4..19 of the record.
        const Bytes record = Reply(4, 16);
        const std::string typed(Trim(PasswordText));
        if (PasswordMatches(record, typed, all_.UniversalPassword)) {
            EnterDataStage();
        } else if (PasswordTag != 0) {
            all_.CurrentPassword.clear();
            FinishExchange("PwdError", Outcome::Failed, true);
        } else {
            // The password dialog; the exchange goes on in onPassword.
            AwaitingPassword = true;
            Emit(act::AskPassword());
        }
        break;
    }
    default:
        break;
    }
}

} // namespace kv::protocol
