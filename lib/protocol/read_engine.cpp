#include "protocol/read_engine.h"

#include "state/models.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

constexpr int kReadMax = 47; // progress maximum before the model is known
constexpr int kAlignmentSteps = 17;
// How many times in a row a request or an acknowledge is asked again after a wrong answer.
constexpr int kMaxRepeats = 3;

} // namespace

void CommitReadData(TALL& all, const RadioImage& buffer, const std::string& radioIdent,
                    const std::string& password) {
    std::copy(buffer.begin() + kMainStart, buffer.begin() + kMainEnd + 1, all.Image.begin() + kMainStart);
    std::copy(buffer.begin() + kFactoryStart, buffer.end(), all.Image.begin() + kFactoryStart);
    if (all.AlignmentIncluded)
        std::copy(buffer.begin() + kAlignStart, buffer.begin() + kAlignEnd + 1,
                  all.Image.begin() + kAlignStart);
    ApplyModel(all, radioIdent, buffer[kBandCodeOffset], true);
    all.CurrentPassword = password;
    ValidateSettings(all);
    all.Modified = 1;
}

ReadEngine::ReadEngine(TALL& all, ExchangeHooks hooks)
    : FrameExchange(all, std::move(hooks), true, kHelloGapMs) {
    PasswordText = all.CurrentPassword;
    max_ = kReadMax + (all.AlignmentIncluded ? kAlignmentSteps : 0);
    ReadBuffer.fill(0xFF);
}

void ReadEngine::OnUserStart() {
    PasswordTag = 0;
    ReadBuffer.fill(0xFF);
}

void ReadEngine::OnExchangeStart() {
    ReadDone = false;
    Repeats = 0;
    LastRequest = {kAck};
}

BlockPlan ReadEngine::PlanBlocks() const {
    return PlanReading(ChannelBlocks, all_.AlignmentIncluded != 0);
}

int ReadEngine::ProgressMaxFor(int channels) const {
    return channels + 28 + (all_.AlignmentIncluded ? kAlignmentSteps : 0);
}

void ReadEngine::OnReply() {
    if (Stage == ExchangeStage::Data)
        OnReadData();
    else
        OnHandshakeReply(ModelCheck::Reading);
}

bool ReadEngine::HeaderMatches() const {
    // The radio echoes what was asked: 'W' and the block's address for a block, 'C', the record
    // code and 'W' for a record, 'X' first for an alignment block.
    if (!AtStep()) return false;
    const BlockStep& step = CurrentStep();
    if (step.region == ImageRegion::Main) {
        const auto address = BlockAddress(step.number);
        return RxBuffer[0] == 'W' && RxBuffer[1] == address[0] && RxBuffer[2] == address[1];
    }
    if (step.region != ImageRegion::Alignment) {
        const Bytes command = RecordReadCommand(step.number);
        return RxBuffer[0] == command[0] && RxBuffer[1] == command[1] && RxBuffer[2] == command[2] &&
               RxBuffer[3] == 'W';
    }
    return RxBuffer[0] == 'X';
}

void ReadEngine::AskAgain() {
    StopReplyTimer();
    if (++Repeats > kMaxRepeats) {
        // The radio keeps answering something else than what was asked: give up rather than loop.
        Stage = ExchangeStage::Idle;
        FinishExchange("ComError", Outcome::Failed, closeOnEnd_);
        return;
    }
    SendFrame(LastRequest, ReplyLength);
    StartReplyTimer();
}

void ReadEngine::SendRequest(Bytes frame, int replyLength) {
    LastRequest = frame;
    SendFrame(std::move(frame), replyLength);
}

void ReadEngine::OnReadData() {
    if (ReplyLength == kDataFrameLength) {
        // A data reply: its 16 data bytes go to the block, record or alignment block asked for, but
        // only when its header names what was asked.
        if (!HeaderMatches()) {
            AskAgain();
            return;
        }
        StopReplyTimer();
        Repeats = 0;
        CopyBytes(RxBuffer, 4, ReadBuffer, CurrentStep().offset, 16);
        AdvanceProgress();
        LastRequest = {kAck};
        SendAck();
        return;
    }
    // The answer to an acknowledge: anything but 0x06 asks the acknowledge again.
    if (RxBuffer[0] != kAck) {
        AskAgain();
        return;
    }
    Repeats = 0;
    // The radio took the acknowledge: ask for the next block.
    StopReplyTimer();
    if (!NextStep()) {
        Complete();
        return;
    }
    const BlockStep& step = CurrentStep();
    switch (step.region) {
    case ImageRegion::Main:
        SendRequest(BlockReadCommand(step.number), kDataFrameLength);
        break;
    case ImageRegion::Alignment:
        SendRequest(AlignReadCommand(step.number), kDataFrameLength);
        break;
    case ImageRegion::Records:
    case ImageRegion::PasswordRecord:
    case ImageRegion::WriteTime:
        SendRequest(RecordReadCommand(step.number), kDataFrameLength);
        break;
    }
    StartReplyTimer();
}

void ReadEngine::Complete() {
    Stage = ExchangeStage::Idle;
    SetProgress(max_, max_);
    CommitReadData(all_, ReadBuffer, RadioIdent, PasswordText);
    ReadDone = true;
    FinishExchange("ReadOk", Outcome::Success, true);
}

} // namespace kv::protocol
