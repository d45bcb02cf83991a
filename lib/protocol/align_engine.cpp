/*
 * Runs the alignment scripts as a state machine driven by the window's commands, the bytes
 * received and the timers. BuildScript lays out frames_ as the entry code, the frames of the kind
 * and a closing 'B' or 'E'. RunScript sends frame 0, and each complete reply goes through OnReply,
 * which advances Stage and lets SendCurrent send the next frame; for bulk scripts Stage 1 repeats
 * once per block. After the closing frame, the yes timer runs Completion, which tells the window
 * the result and updates LinkState. Events and commands clear out_ through Begin, gather actions
 * with Emit and return them with Take.
 */
#include "protocol/align_engine.h"

#include "codec/freq.h"
#include "codec/numtext.h"
#include "protocol/frames.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

// The timers a script leaves pending: its reply, its completion and the aftermath of a failure.
constexpr std::array<int, 3> kScriptTimers = {kReplyTimer, kYesTimer, kDisTimer};

// Progress steps a bulk script adds to its frames: one per block after the first.
constexpr int kBulkExtraSteps = kAlignLastBlock;

bool IsBulk(ScriptKind k) {
    return k == ScriptKind::Read || k == ScriptKind::Write || k == ScriptKind::Enter;
}

// Command byte, address high and low byte, byte count, then the data: address 0x0123 with two
// bytes gives kAlignWrite 01 23 02 b0 b1.
Bytes WriteFrame(int a, std::span<const std::uint8_t> bytes) {
    Bytes f = {kAlignWrite, static_cast<std::uint8_t>((a >> 8) & 0xFF), static_cast<std::uint8_t>(a & 0xFF),
               static_cast<std::uint8_t>(bytes.size())};
    f.insert(f.end(), bytes.begin(), bytes.end());
    return f;
}

} // namespace

// The kind travels as its int value, so Of() on the carried Notice gives back the same kind.
Action AlignNotice::ToAction() const {
    return act::Tell(Notice{static_cast<int>(kind), value, value2, key});
}

AlignNotice AlignNotice::Of(const Notice& n) {
    return AlignNotice{static_cast<Kind>(n.kind), n.value, n.value2, n.key};
}

AlignEngine::AlignEngine(TALL& all, AlignExtras& extras) : all_(all), view_{all, extras} {}

void AlignEngine::Notify(AlignNotice::Kind kind, int value, int value2, std::string key) {
    Emit(AlignNotice{kind, value, value2, std::move(key)}.ToAction());
}

void AlignEngine::Progress(int pos) {
    // The position is clamped at progressMax_, so stepping after the last frame never overruns the
    // bar.
    progressPos_ = std::min(pos, progressMax_);
    Emit(act::Progress(progressPos_, progressMax_));
    Notify(AlignNotice::Kind::ProgressPos, progressPos_);
}

Actions AlignEngine::start() {
    // The exchange opens with the port; the radio hears nothing until the window runs a command.
    return {};
}

void AlignEngine::BuildScript(ScriptKind kind, int writeFrames) {
    kind_ = kind;
    frames_.clear();
    block_ = 0;
    const auto code = EntryCode();
    // Every script opens with the entry code, answered by one byte that is checked against kAck.
    frames_.push_back({Bytes(code.begin(), code.end()), 1, kAck});
    switch (kind) {
    case ScriptKind::Read:
        frames_.push_back({AlignReadCommand(0), kDataFrameLength, -1});
        break;
    case ScriptKind::Write:
        frames_.push_back({Bytes{}, 1, kAck});
        break; // filled when sent
    case ScriptKind::Enter:
        frames_.push_back({AlignReadCommand(0), kDataFrameLength, -1});
        // The enter write is laid out with 0xFF data at address 0; once every block has been read,
        // OnReply fills it through PutWrite.
        frames_.push_back({Bytes(4 + kEnterWriteLength, 0xFF), 1, kAck});
        frames_.back().bytes[0] = kAlignWrite;
        frames_.back().bytes[1] = 0;
        frames_.back().bytes[2] = 0;
        frames_.back().bytes[3] = kEnterWriteLength;
        break;
    case ScriptKind::Parameter:
        // Each parameter frame is a placeholder that PutWrite fills; writeFrames 0 leaves only the
        // entry code and the closing frame, which LeaveAlignment uses.
        for (int i = 0; i < writeFrames; ++i)
            frames_.push_back({Bytes{kAlignWrite, 0, 0, kBlockLengthByte}, 1, kAck});
        break;
    case ScriptKind::Battery:
        frames_.push_back({Bytes(kBatterySample.begin(), kBatterySample.end()), 3, -1});
        break;
    case ScriptKind::Vox:
        frames_.push_back({Bytes(kVoxSample.begin(), kVoxSample.end()), 3, -1});
        break;
    case ScriptKind::Ptt:
        // The frame switches the transmitter to the opposite of transmitting_, and Completion
        // flips the flag once the script completes.
        frames_.push_back({Bytes{kPttCommand, transmitting_ ? kPttOff : kPttOn}, 1, -1});
        break;
    case ScriptKind::None:
        break;
    }
    // LeaveAlignment sets LinkState to Normal before building, so its script closes with the end
    // command.
    const bool stay = LinkState == AlignLink::AlignmentMode || kind == ScriptKind::Enter;
    frames_.push_back({Bytes{stay ? kStayCommand : kEndCommand}, 0, -1});
}

void AlignEngine::PutWrite(int a, std::span<const std::uint8_t> bytes, int i) {
    // Index 0 is the entry code, so writes land at indexes 1 and 2.
    frames_[static_cast<std::size_t>(i)] = {WriteFrame(a, bytes), 1, kAck};
    // The local copy always holds what is sent.
    for (std::size_t j = 0; j < bytes.size(); ++j)
        view_.Put(a + static_cast<int>(j), bytes[j]);
}

bool AlignEngine::RunScript() {
    // Nothing is sent when the port is closed or no script is built; Bulk then clears busy_ again.
    if (!portOpen_ || frames_.empty()) return false;
    // The new script replaces what the one before it left pending.
    for (const int timer : kScriptTimers)
        Emit(act::StopTimer(timer));
    // Stage 1's frame goes out once per block, so a read script of 3 frames over blocks 0..17
    // counts 3 + 17 = 20 steps.
    progressMax_ = static_cast<int>(frames_.size()) + (IsBulk(kind_) ? kBulkExtraSteps : 0);
    progressPos_ = 0;
    progressVisible_ = true;
    Notify(AlignNotice::Kind::ProgressShown, progressMax_);
    Emit(act::Progress(0, progressMax_));
    Stage = 0;
    // Every running script puts the link in alignment mode until Completion sees that the end
    // command went out.
    LinkState = AlignLink::AlignmentMode;
    active_ = true;
    closingSent_ = false;
    lastSentEnd_ = false;
    SendStep(frames_[0]);
    // The leaving script, the entry code then 'E', gets no reply timer here; LeaveAlignment starts
    // the yes timer for it.
    const bool leaving = frames_.size() == 2 && frames_[1].bytes == Bytes{kEndCommand};
    if (!leaving) Emit(act::StartTimer(kReplyTimer, kReplyTimeoutMs));
    return true;
}

void AlignEngine::SendStep(const ScriptFrame& frame) {
    ReplyLength = frame.replyLength;
    RxCount = 0;
    // RxCount restarts for every frame, so a reply is counted only from this frame on.
    if (portOpen_) Emit(act::Purge());
    Emit(act::Send(frame.bytes, frame.replyLength));
}

void AlignEngine::SendCurrent() {
    const auto index = static_cast<std::size_t>(Stage);
    if (index >= frames_.size()) return;
    ScriptFrame& frame = frames_[index];
    if (Stage == 1 && kind_ == ScriptKind::Write) {
        // The write frame carries the block's bytes of the local copy as they are when it leaves.
        std::array<std::uint8_t, kBlockSize> data{};
        for (int j = 0; j < kBlockSize; ++j)
            data[static_cast<std::size_t>(j)] = AlignGet(all_, block_ * kBlockSize + j);
        frame.bytes = AlignWriteCommand(block_, data);
    }
    SendStep(frame);
    lastSentEnd_ = frame.bytes == Bytes{kEndCommand};
    // The closing frame awaits no reply: active_ drops, the bar fills, and the yes timer, not a
    // reply, leads to Completion.
    if (index + 1 == frames_.size()) {
        closingSent_ = true;
        active_ = false;
        if (lastSentEnd_) Notify(AlignNotice::Kind::AdjustmentEnabled, 1);
        Progress(progressMax_);
        Emit(act::StopTimer(kReplyTimer));
        Emit(act::StartTimer(kYesTimer, kYesTimerMs));
        return;
    }
    Emit(act::StartTimer(kReplyTimer, kReplyTimeoutMs));
    Progress(progressPos_ + 1);
}

Actions AlignEngine::onBytes(std::span<const std::uint8_t> bytes) {
    if (!Begin()) return {};
    std::size_t at = 0;
    do {
        // Bytes are taken in chunks of at most kAlignRxLimit, with a reply check after each chunk.
        // RxBuffer holds kAlignRxLimit + 1 bytes, and storing stops once RxCount passes
        // kAlignRxLimit. Past that point the reply check fails until the next frame resets
        // RxCount.
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, kAlignRxLimit);
        for (std::size_t i = 0; i < n; ++i)
            if (RxCount <= kAlignRxLimit) RxBuffer[static_cast<std::size_t>(RxCount++)] = bytes[at + i];
        at += n;
        // A reply is handled once ReplyLength bytes are stored; until then, or while a reply is
        // rejected, later chunks retry the check.
        if (active_ && !closingSent_ && ReplyLength <= RxCount && RxCount <= kAlignRxLimit) {
            try {
                OnReply();
            } catch (const ConversionError&) {
                // A reply whose contents cannot be converted is left to the reply timer.
            }
        }
    } while (at < bytes.size());
    return Take();
}

void AlignEngine::OnReply() {
    const std::uint8_t r0 = RxBuffer[0];
    const std::uint8_t r1 = RxBuffer[1];
    // The acknowledge byte is accepted in either of the first two positions.
    const bool ack = r0 == kAck || r1 == kAck;
    if (Stage == 0) {
        if (!ack) return;
        Emit(act::StopTimer(kReplyTimer));
        Stage = 1;
    } else if (Stage == 1) {
        switch (kind_) {
        case ScriptKind::Read:
        case ScriptKind::Enter: {
            // Any reply that does not start with kAlignRead + 5 is ignored and left to the reply
            // timer.
            if (r0 != kAlignRead + 5) return;
            Emit(act::StopTimer(kReplyTimer));
            for (int j = 0; j < kBlockSize; ++j)
                AlignPut(all_, block_ * kBlockSize + j, RxBuffer[static_cast<std::size_t>(4 + j)]);
            ++block_;
            // Until the last block, Stage stays 1 and frame 1 is rewritten for the next block, so
            // SendCurrent sends it again.
            if (block_ > kAlignLastBlock) {
                Stage = 2;
                if (kind_ == ScriptKind::Enter) {
                    FreqBytes freq{0xFF, 0xFF, 0xFF, 0xFF};
                    try {
                        freq = EncodeFreq(testFreq_);
                    } catch (const ConversionError&) {
                        // No usable test frequency: the radio keeps none.
                    }
                    const std::array<std::uint8_t, kEnterWriteLength> data = {
                        freq[0], freq[1], freq[2], freq[3], 0xFF, 0xFF, AlignGet(all_, align::kTestFlags)};
                    PutWrite(0, data, 2);
                }
            } else {
                frames_[1].bytes = AlignReadCommand(block_);
            }
            break;
        }
        case ScriptKind::Write:
            if (!ack) return;
            Emit(act::StopTimer(kReplyTimer));
            ++block_;
            // Frame 1 is rebuilt by SendCurrent from block_, so incrementing it is enough to move
            // on.
            if (block_ > kAlignLastBlock) Stage = 2;
            break;
        case ScriptKind::Parameter:
            if (!ack) return;
            Emit(act::StopTimer(kReplyTimer));
            Stage = 2;
            break;
        case ScriptKind::Battery:
        case ScriptKind::Vox:
        case ScriptKind::Ptt:
            Emit(act::StopTimer(kReplyTimer));
            // Completion reads the sampled bytes 1 and 2.
            std::copy_n(RxBuffer.begin(), sample_.size(), sample_.begin());
            Stage = 2;
            break;
        case ScriptKind::None:
            return;
        }
    } else {
        // From Stage 2 on, Stage indexes the frame just answered, whose check byte must appear in
        // either of the first two positions.
        const ScriptFrame& answered = frames_[static_cast<std::size_t>(Stage)];
        if (answered.replyLength == 1 && answered.check >= 0 && r0 != answered.check && r1 != answered.check)
            return;
        Emit(act::StopTimer(kReplyTimer));
        ++Stage;
        // Past the last frame, nothing more is sent.
        if (Stage >= static_cast<int>(frames_.size())) return;
    }
    SendCurrent();
}

Actions AlignEngine::onTimer(int timer) {
    if (!Begin()) return {};
    switch (timer) {
    case kReplyTimer:
        Timeout();
        break;
    case kYesTimer:
        Completion();
        break;
    case kDisTimer:
        Emit(act::StopTimer(kDisTimer));
        // The port closes only when the link is Closing; otherwise the failure's pause just hides
        // the bar.
        if (LinkState == AlignLink::Closing) {
            portOpen_ = false;
            Notify(AlignNotice::Kind::PortClosed);
        }
        progressVisible_ = false;
        Notify(AlignNotice::Kind::ProgressHidden);
        break;
    case kAlignExitTimer:
        Emit(act::StopTimer(kAlignExitTimer));
        LinkState = AlignLink::Closing;
        // A radio that did not answer the leaving script in time still gets the end command.
        if (!lastSentEnd_ && portOpen_) SendStep({Bytes{kEndCommand}, 0, -1});
        active_ = false;
        finished_ = true;
        Notify(AlignNotice::Kind::CloseWindow);
        Emit(act::Finished(Outcome::Success, "", true));
        break;
    default:
        break;
    }
    return Take();
}

void AlignEngine::Timeout() {
    Emit(act::StopTimer(kReplyTimer));
    // A timeout after the closing frame, with active_ already false, only stops the timer.
    if (!active_) return;
    active_ = false;
    Emit(act::Message("ComError"));
    Notify(AlignNotice::Kind::Message, 0, 0, "ComError");
    // The dis timer's expiry hides the bar again and, if the link is Closing, closes the port.
    Emit(act::StartTimer(kDisTimer, kDisTimerMs));
    busy_ = false;
    Notify(AlignNotice::Kind::MainPanelEnabled);
    progressVisible_ = false;
    Notify(AlignNotice::Kind::ProgressHidden);
}

void AlignEngine::Completion() {
    Emit(act::StopTimer(kYesTimer));
    progressVisible_ = false;
    Notify(AlignNotice::Kind::ProgressHidden);
    Notify(AlignNotice::Kind::MainPanelEnabled);
    // closingSent_ separates a completed script from a failed one; the flags below are reset
    // either way.
    const bool completed = closingSent_;
    if (completed && (kind_ == ScriptKind::Read || kind_ == ScriptKind::Enter)) {
        busy_ = true;
        Notify(AlignNotice::Kind::Reload);
        if (kind_ == ScriptKind::Enter) {
            LinkState = AlignLink::AlignmentMode;
            Notify(AlignNotice::Kind::AlignMode, 1);
            Notify(AlignNotice::Kind::AdjustmentEnabled, 1);
        }
    }
    if (completed && kind_ == ScriptKind::Battery) {
        if (sampleTag_ == 0) {
            Notify(AlignNotice::Kind::BatterySample, sample_[1], sample_[2]);
        } else {
            // Tag t stores the sample at kBattery - 1 + t, so tag 1 is the first battery value;
            // tag 0 only reports the two bytes.
            const int address = align::kBattery - 1 + sampleTag_;
            AlignPut(all_, address, sample_[2]);
            Notify(AlignNotice::Kind::BatteryValue, address);
            // The sampled value goes to the radio at once with the whole battery block. The sample
            // script has just run, so this one keeps the radio in alignment mode ('B').
            busy_ = false;
            std::array<std::uint8_t, align::kBatteryCount> values{};
            for (int i = 0; i < align::kBatteryCount; ++i)
                values[static_cast<std::size_t>(i)] = AlignGet(all_, align::kBattery + i);
            BuildScript(ScriptKind::Parameter, 1);
            PutWrite(align::kBattery, values, 1);
            RunScript();
        }
    }
    if (completed && kind_ == ScriptKind::Vox) Notify(AlignNotice::Kind::VoxSample, sample_[1], sample_[2]);
    if (completed && kind_ == ScriptKind::Ptt) {
        transmitting_ = !transmitting_;
        Notify(AlignNotice::Kind::Transmit, transmitting_ ? 1 : 0);
    }
    busy_ = false;
    // A script that sent 'E' has taken the radio out of alignment mode.
    if (lastSentEnd_) {
        LinkState = AlignLink::Normal;
        Notify(AlignNotice::Kind::AlignMode, 0);
    }
    if (LinkState == AlignLink::Closing) Emit(act::StartTimer(kDisTimer, kDisTimerMs));
}

Actions AlignEngine::onLineError() {
    if (!Begin()) return {};
    // A line error only purges; the script keeps waiting for its reply or its timeout.
    Emit(act::Purge());
    return Take();
}

Actions AlignEngine::cancel() {
    if (!Begin()) return {};
    // Only the reply timer is stopped; once finished_ is set, Begin refuses every later event.
    active_ = false;
    finished_ = true;
    Emit(act::StopTimer(kReplyTimer));
    Emit(act::Finished(Outcome::Cancelled, "", true));
    return Take();
}

Actions AlignEngine::Bulk(ScriptKind kind) {
    if (!BeginCommand()) return {};
    // busy_ guards the bulk script against samples and value writes, and is dropped again when
    // RunScript sends nothing.
    busy_ = true;
    BuildScript(kind);
    if (!RunScript()) busy_ = false;
    return Take();
}

Actions AlignEngine::EnterAlignment() {
    return Bulk(ScriptKind::Enter);
}

Actions AlignEngine::ReadAlignment() {
    return Bulk(ScriptKind::Read);
}

Actions AlignEngine::WriteAlignment() {
    return Bulk(ScriptKind::Write);
}

Actions AlignEngine::LeaveAlignment() {
    if (!BeginCommand()) return {};
    LinkState = AlignLink::Normal;
    BuildScript(ScriptKind::Parameter, 0);
    RunScript();
    // RunScript skipped the reply timer for this two-frame script, so the yes timer completes it
    // even without an answer.
    Emit(act::StartTimer(kYesTimer, kYesTimerMs));
    return Take();
}

Actions AlignEngine::SampleBattery(int tag) {
    // A refused call leaves the earlier tag in place.
    if (!BeginCommand() || busy_) return {};
    sampleTag_ = tag;
    return Sample(ScriptKind::Battery);
}

Actions AlignEngine::Sample(ScriptKind kind) {
    if (!BeginCommand()) return {};
    // A script asked while a bulk script runs would replace that script: it is not taken.
    if (busy_) return {};
    BuildScript(kind);
    RunScript();
    return Take();
}

Actions AlignEngine::SampleVox() {
    return Sample(ScriptKind::Vox);
}

Actions AlignEngine::Ptt() {
    return Sample(ScriptKind::Ptt);
}

Actions AlignEngine::WriteValues(int a, std::span<const std::uint8_t> bytes, bool run) {
    if (!BeginCommand()) return {};
    if (busy_) return {};
    BuildScript(ScriptKind::Parameter, 1);
    PutWrite(a, bytes, 1);
    // With run false, only the frames and the local copy change; nothing is sent.
    if (run) RunScript();
    return Take();
}

Actions AlignEngine::WriteTwo(int a1, std::span<const std::uint8_t> bytes1, int a2,
                              std::span<const std::uint8_t> bytes2) {
    if (!BeginCommand()) return {};
    if (busy_) return {};
    BuildScript(ScriptKind::Parameter, 2);
    PutWrite(a1, bytes1, 1);
    PutWrite(a2, bytes2, 2);
    RunScript();
    return Take();
}

Actions AlignEngine::CloseQuery() {
    out_.clear();
    // Once the engine has finished or the window is already closing, asking again answers nothing.
    if (finished_ || exiting_) return {};
    // Outside alignment mode there is nothing to leave, so the exchange is cancelled and the
    // window may close.
    if (LinkState != AlignLink::AlignmentMode) return cancel();
    busy_ = false;
    Actions leave = LeaveAlignment();
    // exiting_ is set only after LeaveAlignment, because BeginCommand refuses commands once it is
    // set.
    exiting_ = true;
    LinkState = AlignLink::Closing;
    // The exit timer ends the exchange 500 ms later whether or not the radio answered, sending 'E'
    // then if it has not gone out.
    leave.push_back(act::StartTimer(kAlignExitTimer, kAlignExitMs));
    return leave;
}

} // namespace kv::protocol
