/*
 * Runs the factory exchange as a reply-driven state machine on top of FrameExchange. start sends a
 * first hello whose reply is not evaluated and arms the hello timer, and that timer's expiry sends
 * the second hello whose acknowledge is awaited. OnReply then moves Stage through the optional MCU
 * clock query and the record commands. RecordCounter is shared: SendNextRecord advances it as each
 * command goes out, and OnReply uses it to know which record a reply belongs to. A reply that
 * OnReply ignores leaves the reply timer running, so the exchange fails with "ComError" once the
 * timer runs out.
 */
#include "protocol/factory_engine.h"

#include <algorithm>

namespace kv::protocol {

namespace {
// The factory window's hellos always name port 1 and reading.
constexpr int kFactoryHelloPort = 1;
} // namespace

FactoryEngine::FactoryEngine(TALL& all, bool reading, bool askMcuTime, const FactoryRecords& records,
                             ExchangeHooks hooks)
    : FrameExchange(all, std::move(hooks), true, kHelloGapMs), reading_(reading), askMcuTime_(askMcuTime),
      records_(records) {}

Bytes FactoryEngine::Hello() const {
    return BuildHello(kFactoryHelloPort, true, hooks_.random);
}

// Clears what a previous run left behind, so the same engine can be started again.
Actions FactoryEngine::start() {
    out_.clear();
    done_ = false;
    Stage = ExchangeStage::Idle;
    ErrorShown = false;
    RecordCounter = 0;
    // The first hello's reply is not evaluated: Stage is Idle, so OnReply falls to its default
    // case.
    SendFrame(Hello(), 1);
    Emit(act::StartTimer(kHelloTimer, kHelloGapMs));
    return std::move(out_);
}

Actions FactoryEngine::onTimer(int timer) {
    if (timer != kHelloTimer) return FrameExchange::onTimer(timer);
    out_.clear();
    // After Finish, no second hello goes out.
    if (done_) return {};
    // Stopped at once, so each start sends only one second hello.
    Emit(act::StopTimer(kHelloTimer));
    Stage = ExchangeStage::HelloReply;
    SendFrame(Hello(), 1);
    StartReplyTimer();
    return std::move(out_);
}

void FactoryEngine::OnReplyTimeout() {
    Finish(Outcome::Failed, "ComError", false);
}

bool FactoryEngine::SendNextRecord() {
    if (RecordCounter < 0 || RecordCounter >= kFactoryRecordCount) {
        // Sent without a reply timer: the exchange is over once the end command is out.
        SendFrame({kEndCommand}, 1);
        return false;
    }
    ++RecordCounter;
    // RecordCounter already names the next record, so OnReply reads it minus one as the record
    // whose reply is awaited; e.g. after record 0's command it is 1.
    const int record = RecordCounter - 1;
    if (reading_) {
        SendFrame(RecordReadCommand(record), kDataFrameLength);
    } else {
        SendFrame(RecordWriteCommand(record, Record(records_, record)), 1);
    }
    StartReplyTimer();
    return true;
}

void FactoryEngine::OnReply() {
    // An acknowledge in byte 1 also counts, so a reply with one byte ahead of the acknowledge is
    // accepted.
    const bool ack = RxBuffer[0] == kAck || RxBuffer[1] == kAck;
    switch (Stage) {
    case ExchangeStage::HelloReply:
        // Any other reply is ignored, and the reply timer keeps running toward OnReplyTimeout.
        if (!ack) return;
        StopReplyTimer();
        Emit(act::Wait(kHelloAcceptedMs));
        if (!reading_ || !askMcuTime_) {
            Stage = ExchangeStage::FactoryRecords;
            RecordCounter = 0;
            SendNextRecord();
            return;
        }
        Stage = ExchangeStage::McuTime;
        SendFrame(Bytes(kMcuTimeQuery.begin(), kMcuTimeQuery.end()), kMcuReplyLength);
        StartReplyTimer();
        return;
    case ExchangeStage::McuTime: {
        StopReplyTimer();
        std::array<std::uint8_t, kMcuDigits> digits{};
        // The clock digits follow a 4-byte header in the reply; the header is not checked.
        std::copy_n(RxBuffer.begin() + 4, kMcuDigits, digits.begin());
        mcuTime_ = DecodeMcuTime(digits);
        Stage = ExchangeStage::FactoryRecords;
        RecordCounter = 0;
        SendNextRecord();
        return;
    }
    case ExchangeStage::FactoryRecords: {
        if (reading_) {
            const int record = RecordCounter - 1;
            if (record < 0 || record >= kFactoryRecordCount) return;
            std::array<std::uint8_t, kCommandLength> header{};
            BuildRecordCommand(record, header, true);
            // The radio echoes the command's first three bytes with the write tag 'W' in byte 3,
            // e.g. "CSTW" for record 2; any other reply is ignored.
            if (!std::equal(header.begin(), header.begin() + 3, RxBuffer.begin()) ||
                RxBuffer[3] != kRecordWriteTag0)
                return;
            StopReplyTimer();
            // Fills only the engine's copy, so records that are never reached keep their earlier
            // contents in records_.
            std::copy_n(RxBuffer.begin() + 4, kFactoryRecordSize, Record(records_, record).begin());
        } else {
            if (!ack) return;
            StopReplyTimer();
        }
        // After the last record, SendNextRecord sends the end command and returns false.
        if (!SendNextRecord()) {
            Stage = ExchangeStage::Idle;
            Finish(Outcome::Success, reading_ ? "ReadOk" : "WriteOk", false);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace kv::protocol
