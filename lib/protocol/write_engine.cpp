#include "protocol/write_engine.h"

#include "codec/channel.h"
#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

constexpr int kWriteMax = 34; // progress maximum before the model is known

} // namespace

WriteEngine::WriteEngine(TALL& all, WriteOptions options, ExchangeHooks hooks)
    : FrameExchange(all, std::move(hooks), false, kHelloGapMs), options_(std::move(options)) {
    PasswordText = all.CurrentPassword;
    max_ = kWriteMax;
}

bool WriteEngine::UpdatingPassword() const {
    return options_.updatePassword && !all_.UniversalPassword.empty();
}

void WriteEngine::OnUserStart() {
    if (UpdatingPassword() && !IsStorablePassword(Trim(options_.newPassword))) {
        // Only digits can be stored in the radio's password record: refuse before anything changes.
        Finish(Outcome::Failed, "PwdError", false);
        return;
    }
    PasswordTag = options_.passwordPanelOpen ? 1 : 0;
    WriteModelHeader(all_);
}

int WriteEngine::ProgressMaxFor(int channels) const {
    return channels + 15 + (all_.FactoryIncluded ? 13 : 0) + (all_.AlignmentIncluded ? 17 : 0);
}

void WriteEngine::OnReply() {
    if (Stage == ExchangeStage::Data)
        OnWriteAck();
    else
        OnHandshakeReply(ModelCheck::Writing);
}

BlockPlan WriteEngine::PlanBlocks() const {
    return PlanWriting(all_, ChannelBlocks, UpdatingPassword());
}

void WriteEngine::SendStep(const BlockStep& step) {
    const auto data =
        std::span<const std::uint8_t>(all_.Image).subspan(static_cast<std::size_t>(step.offset), 16);
    Bytes frame;
    switch (step.region) {
    case ImageRegion::Main:
        frame = BlockWriteCommand(step.number, data);
        break;
    case ImageRegion::Alignment:
        frame = AlignWriteCommand(step.number, data);
        break;
    case ImageRegion::Records:
    case ImageRegion::PasswordRecord:
    case ImageRegion::WriteTime:
        frame = RecordWriteCommand(step.number, data);
        break;
    }
    written_.push_back({step.offset, Bytes(frame.begin() + 4, frame.end())});
    SendFrame(std::move(frame), 1);
    StartReplyTimer();
    AdvanceProgress();
}

void WriteEngine::StampWriting() {
    WriteDateStamp(
        std::span<std::uint8_t, kDateStampLength>(all_.Image.data() + kDateStampOffset, kDateStampLength),
        hooks_.now());
    if (UpdatingPassword()) {
        const std::string text(Trim(options_.newPassword));
        ScramblePassword(all_.Image, kPasswordOffset, text, hooks_.random);
        all_.CurrentPassword = text;
    }
}

void WriteEngine::OnWriteAck() {
    // Only an acknowledge advances the writing; anything else is left to the reply timer.
    if (RxBuffer[0] != kAck) return;
    StopReplyTimer();
    if (Step == -1) {
        // The progress counts the channels in use, not every channel of the radio.
        const int used = CountChannels(all_, std::min(ChannelBlocks, 16), kInUseMap);
        SetProgress(pos_, max_ - ChannelBlocks + used);
    }
    const bool inMain = AtStep() && CurrentStep().region == ImageRegion::Main;
    if (!NextStep()) {
        Complete();
        return;
    }
    // The main region is in the radio: stamp this writing, and set the new password.
    if (inMain && CurrentStep().region != ImageRegion::Main) StampWriting();
    SendStep(CurrentStep());
}

void WriteEngine::Complete() {
    SetProgress(max_, max_);
    Stage = ExchangeStage::Idle;
    FinishExchange("WriteOk", Outcome::Success, false);
}

} // namespace kv::protocol
