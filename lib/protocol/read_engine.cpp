#include "protocol/read_engine.h"

#include "state/models.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

constexpr int kFirstSettingsBlock = 18; // the first block every reading asks for
constexpr int kLastMainBlockRead = 33;
constexpr int kReadMax = 47; // progress maximum before the model is known
constexpr int kAlignmentSteps = 17;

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
    ChannelCursor = -1;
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

void ReadEngine::OnReadData() {
    if (RxBuffer[0] != kAck) {
        // A data reply: its 16 data bytes go to the block, record or alignment block asked for.
        StopReplyTimer();
        const int offset = Region == ImageRegion::Main      ? BlockOffset(BlockIndex)
                           : Region == ImageRegion::Records ? RecordOffset(BlockIndex)
                                                            : AlignBlockOffset(BlockIndex);
        CopyBytes(RxBuffer, 4, ReadBuffer, offset, 16);
        if (ChannelCursor >= 0) AdvanceProgress();
        SendAck();
        return;
    }
    // The radio took the acknowledge: ask for the next block.
    StopReplyTimer();
    if (Region == ImageRegion::Main) {
        if (BlockIndex == -1) {
            BlockIndex = 17;
            RadioBlock = 17;
            ChannelCursor = -1;
        }
        if (ChannelCursor == -1) {
            ChannelCursor = 0;
            ++BlockIndex;
            ++RadioBlock;
        } else {
            if (ChannelCursor == 0) ChannelBlocks = std::min(ChannelBlocks, 16);
            NextMainBlock([](int) { return true; }); // every channel block is read
        }
        if (BlockIndex <= kLastMainBlockRead) {
            SendFrame(BlockReadCommand(RadioBlock), kDataFrameLength);
        } else {
            BlockIndex = 0;
            Region = ImageRegion::Records;
            SendFrame(RecordReadCommand(0), kDataFrameLength);
        }
    } else if (Region == ImageRegion::Records) {
        ++BlockIndex;
        if (BlockIndex < kRecordCount) {
            SendFrame(RecordReadCommand(BlockIndex), kDataFrameLength);
        } else if (all_.AlignmentIncluded) {
            BlockIndex = 0;
            Region = ImageRegion::Alignment;
            SendFrame(AlignReadCommand(0), kDataFrameLength);
        } else {
            Complete();
            return;
        }
    } else {
        ++BlockIndex;
        if (BlockIndex < kAlignBlockCount) {
            SendFrame(AlignReadCommand(BlockIndex), kDataFrameLength);
        } else {
            Complete();
            return;
        }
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
