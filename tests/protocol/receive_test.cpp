// How replies are gathered and when they are evaluated, seen through a small exchange that awaits
// replies of any length, and through the opening of a reading.
#include "engine_support.h"

#include "codec/numtext.h"
#include "protocol/read_engine.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace kv::protocol;
using kvtest::Bytes;

// Probe is a frame exchange that sends one frame on demand and records a snapshot of the gathered
// bytes each time a reply is evaluated. Its flags let a test make an evaluation throw or send the
// next frame.
class Probe : public FrameExchange {
  public:
    explicit Probe(kv::TALL& all) : FrameExchange(all, {}, true, kHelloGapMs) {}
    // Returns only the actions of this one send, because out_ is cleared first. The int is cast to
    // ExchangeStage as it stands, and the tests below show that stage 0 keeps every reply from
    // being evaluated.
    Actions await(int replyLength, int stage) {
        out_.clear();
        SendFrame({0x01}, replyLength);
        Stage = static_cast<ExchangeStage>(stage);
        return std::move(out_);
    }
    // One evaluation: RxCount and a copy of the first RxCount bytes of RxBuffer, taken at the
    // moment OnReply ran.
    struct Call {
        int rxCount;
        Bytes buffer;
    };
    std::vector<Call> calls;
    bool throwInReply = false; // a reply whose contents cannot be converted
    bool failInReply = false;  // a fault of the program
    bool sendInReply = false;  // the reply is answered with the next frame, as the data stages do
    int rxCount() const { return RxCount; }

  protected:
    // Setting Stage to Idle keeps later bytes from being evaluated again. When sendInReply is set,
    // the new frame's purge empties the receive buffer, which is how the rest of a big event gets
    // dropped.
    void OnReply() override {
        calls.push_back({RxCount, Bytes(RxBuffer.begin(), RxBuffer.begin() + RxCount)});
        Stage = ExchangeStage::Idle;
        if (sendInReply) {
            SendFrame({0x02}, 1);
            Stage = ExchangeStage::Data;
        }
        // The message is emitted before the throw, so the tests can see whether actions emitted
        // ahead of a ConversionError still reach the caller.
        if (throwInReply) {
            Emit(act::Message("before the fault"));
            throw kv::ConversionError("'x' is not a valid integer value");
        }
        if (failInReply) throw std::logic_error("a fault of the program");
    }
    int ProgressMaxFor(int) const override { return 0; }
};

// Returns n consecutive byte values starting at first. Count(10) followed by Count(15, 11) equals
// Count(25), which lets a reply split over two events be compared as one.
Bytes Count(int n, std::uint8_t first = 1) {
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<std::uint8_t>(first + i));
    return b;
}

// SendFrame pauses 30 ms, purges, then sends the frame with the reply length it awaits, here 20.
TEST(ReceiveChars, SendPausesPurgesAndAwaits) {
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    EXPECT_EQ(p.await(20, 5), (Actions{act::Wait(30), act::Purge(), act::Send({0x01}, 20)}));
}

// The first event brings 10 bytes, which is fewer than 20, so nothing is evaluated. The second
// brings 15 more, and the whole event is taken before evaluating, so RxCount is 25 rather than 20
// and OnReply runs once.
TEST(ReceiveChars, ReplySplitOverEventsIsEvaluatedOnceWithTheExtraBytesOfTheLastEvent) {
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    p.await(20, 5);
    p.onBytes(Count(10));
    EXPECT_TRUE(p.calls.empty());
    p.onBytes(Count(15, 11)); // completes the 20 and brings 5 more
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].rxCount, 25);
    EXPECT_EQ(p.calls[0].buffer, Count(25));
}

TEST(ReceiveChars, NothingIsEvaluatedWhileStageIsZero) {
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    p.await(1, 0);
    p.onBytes(Count(5));
    EXPECT_TRUE(p.calls.empty());
    EXPECT_EQ(p.rxCount(), 5); // gathered all the same
}

// 30 + 30 = 60 bytes arrive but the buffer stops at 49. Since 49 is below the awaited 60, the
// reply is never complete and never evaluated.
TEST(ReceiveChars, AtMostFortyNineBytesAreKeptAndThenNothingIsEvaluated) {
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    p.await(60, 5);
    p.onBytes(Count(30));
    p.onBytes(Count(30, 31));
    EXPECT_EQ(p.rxCount(), 49);
    EXPECT_TRUE(p.calls.empty());
}

TEST(ReceiveChars, ABigEventIsReadFortyEightBytesAtATime) {
    // The bytes beyond the first 48 are read after the evaluation, unless the evaluation sent the
    // next frame: its purge discards them, so they are never taken for the next reply.
    struct Case {
        bool sendInReply;
        int rxCountAfter;
    };
    // With nothing sent, 48 bytes are evaluated and the remaining 12 are then appended, giving 60,
    // which is capped at 49. With the next frame sent, its purge leaves 0.
    for (const Case c : {Case{false, 49}, Case{true, 0}}) {
        SCOPED_TRACE(c.sendInReply ? "next frame sent" : "nothing sent");
        kv::TALL all = kvtest::ExchangeAll();
        Probe p(all);
        p.sendInReply = c.sendInReply;
        p.await(20, 5);
        p.onBytes(Count(60));
        ASSERT_EQ(p.calls.size(), 1u);
        EXPECT_EQ(p.calls[0].rxCount, 48);
        EXPECT_EQ(p.rxCount(), c.rxCountAfter);
    }
}

// The ConversionError is absorbed: the message emitted before it is still returned and the
// exchange stays open until the reply timer ends it.
TEST(ReceiveChars, AReplyThatCannotBeConvertedIsLeftToTheReplyTimer) {
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    p.throwInReply = true;
    p.await(1, 5);
    Actions out;
    EXPECT_NO_THROW(out = p.onBytes(Count(1)));
    EXPECT_EQ(out, Actions{act::Message("before the fault")});
    EXPECT_FALSE(p.finished());
}

// A std::logic_error is not absorbed like a ConversionError; it propagates out of onBytes.
TEST(ReceiveChars, AFaultOfTheProgramWhileEvaluatingReachesTheDriver) {
    // Not taken for a silent radio: the driver ends the exchange and reports it.
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    p.failInReply = true;
    p.await(1, 5);
    EXPECT_THROW(p.onBytes(Count(1)), std::logic_error);
}

// The first line error purges and starts the 1500 ms reply timer. The second only purges, so it
// does not restart the timer. When the timer fires, the exchange ends Failed with ComError and the
// flag set.
TEST(ReceiveChars, LineErrorPurgesAndLeavesTheEndToTheReplyTimer) {
    kv::TALL all = kvtest::ExchangeAll();
    Probe p(all);
    p.await(1, 5);
    EXPECT_EQ(p.onLineError(), (Actions{act::Purge(), act::StartTimer(kReplyTimer, 1500)}));
    p.onBytes(Count(1));
    EXPECT_TRUE(p.calls.empty()); // Stage 0 now
    EXPECT_EQ(p.onLineError(), Actions{act::Purge()});
    EXPECT_EQ(p.onTimer(kReplyTimer),
              (Actions{act::StopTimer(kReplyTimer), act::Finished(Outcome::Failed, "ComError", true)}));
}

// The opening of a reading, driven by hand.
class Opening : public ::testing::Test {
  protected:
    // all must be declared before engine, because engine is built from it and members are
    // initialised in declaration order.
    kv::TALL all = kvtest::ExchangeAll();
    ReadEngine engine{all};

    // start sends the first hello and arms the 200 ms hello timer. Firing that timer sends the
    // second hello and arms the reply timer.
    Actions ToSecondHello() {
        engine.start();
        return engine.onTimer(kHelloTimer);
    }

  public:
    // Matches on the frame bytes only, ignoring the awaited reply length, so a hello is found
    // whatever it expects back.
    static bool Sends(const Actions& actions, const Bytes& bytes) {
        for (const auto& a : actions)
            if (a.kind == ActionKind::Send && a.bytes == bytes) return true;
        return false;
    }
};

// start reports progress 0 of 47, then purges and pauses 450 ms before the usual 30 ms pause,
// purge and send of the first hello.
TEST_F(Opening, StartPurgesPausesAndSendsTheFirstHello) {
    const Actions a = engine.start();
    const Actions expected{act::Progress(0, 47),
                           act::Purge(),
                           act::Wait(450),
                           act::Wait(30),
                           act::Purge(),
                           act::Send(kvtest::Hello('c', 'R'), 1),
                           act::StartTimer(kHelloTimer, 200)};
    EXPECT_EQ(a, expected);
    // The first hello's reply is gathered but not evaluated.
    EXPECT_TRUE(engine.onBytes(Bytes{0x06}).empty());
    EXPECT_EQ(engine.onTimer(kHelloTimer),
              (Actions{act::StopTimer(kHelloTimer), act::Wait(30), act::Purge(),
                       act::Send(kvtest::Hello('c', 'R'), 1), act::StartTimer(kReplyTimer, 1500)}));
}

// Both bytes arrive in one event. The second one, 0x06, makes the hello accepted: the reply timer
// stops and, after a 5 ms pause, the frame {0x02} awaiting 16 bytes is sent.
TEST_F(Opening, HelloReplyWithTheAcknowledgeSecondIsAccepted) {
    ToSecondHello();
    const Actions a = engine.onBytes(Bytes{0x15, 0x06});
    EXPECT_EQ(a, (Actions{act::StopTimer(kReplyTimer), act::Wait(5), act::Wait(30), act::Purge(),
                          act::Send({0x02}, 16), act::StartTimer(kReplyTimer, 1500)}));
}

// The hello awaits one byte, so 0x15 alone completes the reply and is evaluated as a refusal with
// nothing sent. The later 0x06 is not evaluated, and the reply timer ends the exchange without
// sending {'E'}.
TEST_F(Opening, AHelloRefusedEndsByTheReplyTimer) {
    ToSecondHello();
    EXPECT_TRUE(engine.onBytes(Bytes{0x15}).empty());
    EXPECT_TRUE(engine.onBytes(Bytes{0x06}).empty()); // too late: the reply was taken
    const Actions a = engine.onTimer(kReplyTimer);
    EXPECT_FALSE(Sends(a, {'E'}));
    EXPECT_EQ(a.back(), act::Finished(Outcome::Failed, "ComError", true));
    EXPECT_TRUE(engine.finished());
}

// The scripted random draws 0 and 4 give the two hellos the letters 'e' and 'i' instead of the 'c'
// used for the default port.
TEST(OpeningLetters, EachHelloOfAPortBeyondNineDrawsItsOwnLetter) {
    kv::TALL all = kvtest::ExchangeAll();
    all.PortName = "COM10";
    ExchangeHooks hooks;
    hooks.random = kvtest::Scripted({0, 4});
    ReadEngine engine(all, hooks);
    EXPECT_TRUE(Opening::Sends(engine.start(), kvtest::Hello('e', 'R')));
    EXPECT_TRUE(Opening::Sends(engine.onTimer(kHelloTimer), kvtest::Hello('i', 'R')));
}

// No hello is sent; the reading ends at once as Failed with PortError and the flag false.
TEST_F(Opening, APortNameWithoutNumberLeavesTheWindowIdleWithTheMessage) {
    all.PortName = "/tmp/radio";
    const Actions a = engine.start();
    EXPECT_FALSE(Sends(a, kvtest::Hello('c', 'R')));
    EXPECT_EQ(a.back(), act::Finished(Outcome::Failed, "PortError", false));
}

} // namespace
