#include "protocol/write_engine.h"

#include "codec/channel.h"
#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

constexpr int kWriteMax = 34; // progress maximum before the model is known
constexpr int kLastMainBlockSent = 33;

std::span<const std::uint8_t> ImageBytes(const TALL& all, int offset) {
    return std::span<const std::uint8_t>(all.Image).subspan(static_cast<std::size_t>(offset), 16);
}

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

void WriteEngine::SendData(Bytes frame, int offset) {
    written_.push_back({offset, Bytes(frame.begin() + 4, frame.end())});
    SendFrame(std::move(frame), 1);
    StartReplyTimer();
    AdvanceProgress();
}

void WriteEngine::SendRecord(int record) {
    SendData(RecordWriteCommand(record, ImageBytes(all_, RecordOffset(record))), RecordOffset(record));
}

void WriteEngine::SendAlignBlock(int index) {
    SendData(AlignWriteCommand(index, ImageBytes(all_, AlignBlockOffset(index))), AlignBlockOffset(index));
}

void WriteEngine::SendTail() {
    if (UpdatingPassword()) {
        Region = ImageRegion::PasswordRecord;
        SendRecord(kPasswordRecord);
    } else {
        Region = ImageRegion::WriteTime;
        SendRecord(kWriteTimeRecord);
    }
}

void WriteEngine::OnWriteAck() {
    // Only an acknowledge advances the writing; anything else is left to the reply timer.
    if (RxBuffer[0] != kAck) return;
    StopReplyTimer();
    switch (Region) {
    case ImageRegion::Main: {
        if (BlockIndex == -1) {
            const int used = CountChannels(all_, std::min(ChannelBlocks, 16), kInUseMap);
            SetProgress(pos_, max_ - ChannelBlocks + used);
            ChannelCursor = 0;
            ChannelBlocks = std::min(ChannelBlocks, 16);
        }
        // Only the channels in use are written.
        NextMainBlock([this](int channel) { return ChannelFlag(all_, channel, kInUseMap); });
        if (BlockIndex <= kLastMainBlockSent) {
            SendData(BlockWriteCommand(RadioBlock, ImageBytes(all_, BlockOffset(BlockIndex))),
                     BlockOffset(BlockIndex));
            break;
        }
        // The main region is in the radio: stamp this writing, and set the new password.
        WriteDateStamp(
            std::span<std::uint8_t, kDateStampLength>(all_.Image.data() + kDateStampOffset, kDateStampLength),
            hooks_.now());
        if (UpdatingPassword()) {
            const std::string text(Trim(options_.newPassword));
            ScramblePassword(all_.Image, kPasswordOffset, text, hooks_.random);
            all_.CurrentPassword = text;
        }
        if (all_.FactoryIncluded) {
            Region = ImageRegion::Records;
            BlockIndex = 0;
            SendRecord(0);
        } else if (all_.AlignmentIncluded) {
            Region = ImageRegion::Alignment;
            BlockIndex = 0;
            SendAlignBlock(0);
        } else {
            SendTail();
        }
        break;
    }
    case ImageRegion::Records:
        ++BlockIndex;
        if (BlockIndex < kRecordCount) {
            SendRecord(BlockIndex);
        } else if (all_.AlignmentIncluded) {
            Region = ImageRegion::Alignment;
            BlockIndex = 0;
            SendAlignBlock(0);
        } else {
            Complete();
        }
        break;
    case ImageRegion::Alignment:
        ++BlockIndex;
        if (BlockIndex < kAlignBlockCount)
            SendAlignBlock(BlockIndex);
        else if (all_.FactoryIncluded)
            Complete();
        else
            SendTail();
        break;
    case ImageRegion::PasswordRecord:
        Region = ImageRegion::WriteTime;
        SendRecord(kWriteTimeRecord);
        break;
    case ImageRegion::WriteTime:
        Complete();
        break;
    }
}

void WriteEngine::Complete() {
    SetProgress(max_, max_);
    Stage = ExchangeStage::Idle;
    FinishExchange("WriteOk", Outcome::Success, false);
}

} // namespace kv::protocol
