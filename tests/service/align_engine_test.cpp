/*
 * Exercises AlignEngine, the parameter adjustment engine, over a VirtualLine to a SimRadio running
 * a SimService. The AlignSession fixture builds the record, a radio whose memory is made from it,
 * and the engine with its extras. Run hands a command's actions to the line and returns only the
 * frames that command sent, while Notices, Noticed and Messages read the line's transcript. Tests
 * check each command's frames, the local copy against the radio's, notices and their order, timers
 * one script leaves to the next, failures during a read, closing with and without alignment mode,
 * and the guards that turn commands into no actions.
 */
#include "protocol/align_engine.h"
#include "protocol/engine_support.h"
#include "sim/sim_service.h"
#include "sim/virtual_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kv::sim::LineEvent;
using kvtest::Bytes;

// The entry code as a frame; read, leave and close scripts open with it, and together with the
// one-byte 'E' it makes the nine bytes of leaving, so it is eight bytes long.
Bytes Code() {
    const auto c = kv::EntryCode();
    return Bytes(c.begin(), c.end());
}

// A parameter adjustment session: a state record, a simulated radio with alignment values of its
// own, the engine and the line between them.
class AlignSession : public ::testing::Test {
  protected:
    // Members initialise in declaration order, not list order, so all_ exists before radio_ builds
    // its memory from it, and engine_ and line_ bind to members already built. The service is
    // installed and the record's alignment defaults stored before any test sends a frame.
    AlignSession() : all_(kvtest::MakeAll()), radio_(kvtest::RadioMemory(all_)) {
        service_.Install(radio_);
        kv::StoreAlignmentDefaults(all_);
        // The frequency the entry script's eleven-byte write carries, as the EnterEnds test
        // traces.
        engine_.setTestFrequency("405.52500MHz");
    }

    // Runs one command of the window to its end.
    std::vector<Bytes> Run(std::function<Actions(AlignEngine&)> command) {
        // Marks the transcript end before the command, so the returned frames belong to this
        // command alone.
        const std::size_t from = line_.transcript().size();
        line_.run(command(engine_));
        return line_.sentFrames(from);
    }
    std::vector<Bytes> Enter() {
        return Run([](AlignEngine& e) { return e.EnterAlignment(); });
    }

    // What the engine told the window since noticesFrom_.
    std::vector<AlignNotice> Notices() const {
        std::vector<AlignNotice> notices;
        const auto& t = line_.transcript();
        // Starts at noticesFrom_, so a test can move it past earlier commands and look only at
        // what follows.
        for (auto e = t.begin() + static_cast<std::ptrdiff_t>(noticesFrom_); e != t.end(); ++e)
            if (e->kind == LineEvent::Kind::Notice) notices.push_back(AlignNotice::Of(e->notice));
        return notices;
    }
    // A value of -1 accepts any value of the given kind.
    bool Noticed(AlignNotice::Kind kind, int value = -1) const {
        const auto notices = Notices();
        return std::any_of(notices.begin(), notices.end(), [&](const AlignNotice& n) {
            return n.kind == kind && (value < 0 || n.value == value);
        });
    }
    // Counts over the whole transcript, ignoring noticesFrom_.
    int Messages(const std::string& key) const {
        return static_cast<int>(
            std::count_if(line_.transcript().begin(), line_.transcript().end(), [&](const LineEvent& e) {
                return e.kind == LineEvent::Kind::Message && e.key == key;
            }));
    }
    // The local copy: kAlignCopySize image bytes from kAlignStart.
    std::vector<std::uint8_t> Copy() const {
        return kvtest::Slice(all_, kv::kAlignStart, kv::kAlignCopySize);
    }
    // The radio's bytes from kAlignStart through kAlignEnd inclusive, compared against Copy.
    std::vector<std::uint8_t> RadioCopy() const {
        return {radio_.memory().begin() + kv::kAlignStart, radio_.memory().begin() + kv::kAlignEnd + 1};
    }

    kv::TALL all_;
    kv::sim::SimRadio radio_;
    kv::sim::SimService service_;
    kv::AlignExtras extras_;
    AlignEngine engine_{all_, extras_};
    kv::sim::VirtualLine line_{engine_, radio_};
    std::size_t noticesFrom_ = 0;
};

TEST_F(AlignSession, ReadSendsTwentyFramesAndTakesTheRadiosCopy) {
    const auto frames = Run([](AlignEngine& e) { return e.ReadAlignment(); });
    // Twenty frames: the entry code, 18 reads of 16 bytes each ('S', address high, address low,
    // length 0x10) and 'E'. Block b reads at b*16, so the last, b = 17, is at 272 = 0x0110.
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(frames[0], Code());
    for (int b = 0; b < 18; ++b) {
        const Bytes expected = {'S', static_cast<std::uint8_t>(b * 16 >> 8),
                                static_cast<std::uint8_t>(b * 16 & 0xFF), 0x10};
        EXPECT_EQ(frames[static_cast<std::size_t>(1 + b)], expected) << b;
    }
    EXPECT_EQ(frames[1][1], 0x00);
    EXPECT_EQ(frames[18], (Bytes{'S', 0x01, 0x10, 0x10}));
    EXPECT_EQ(frames[19], Bytes{'E'});
    EXPECT_EQ(engine_.script().size(), 3u);
    EXPECT_EQ(line_.progress().back(), std::make_pair(20, 20));
    // After a full read the local copy equals the radio's, the reload notice went out, and the
    // link is back to Normal and idle.
    EXPECT_EQ(Copy(), RadioCopy());
    EXPECT_TRUE(Noticed(AlignNotice::Kind::Reload));
    EXPECT_EQ(engine_.linkState(), kv::protocol::AlignLink::Normal);
    EXPECT_FALSE(engine_.busy());
    EXPECT_FALSE(service_.alignMode());
}

TEST_F(AlignSession, EnterEndsWithTheElevenByteWriteAndStaysInAlignmentMode) {
    // Local and radio values of kTestFlags differ, so the 0x31 in the write shows that the value
    // read from the radio replaced the local one before the write was built.
    kv::AlignPut(all_, kv::align::kTestFlags, 0x21);
    service_.SetValue(radio_, kv::align::kTestFlags, 0x31);
    const auto frames = Enter();
    // 21 frames: the entry code, the 18 reads, the eleven-byte write and 'B'.
    ASSERT_EQ(frames.size(), 21u);
    // 405.525 MHz = 40 552 500 x 10 Hz = 0x026AC834.
    const Bytes write = {'X', 0x00, 0x00, 0x07, 0x34, 0xC8, 0x6A, 0x02, 0xFF, 0xFF, 0x31};
    // 'X', address 0x0000, length 7, then the frequency low byte first, 0xFF at copy addresses 4
    // and 5, and the flags.
    EXPECT_EQ(frames[19], write);
    EXPECT_EQ(frames[20], Bytes{'B'});
    EXPECT_EQ(line_.progress().back(), std::make_pair(21, 21));
    EXPECT_EQ(kv::AlignGet(all_, 4), 0xFF);
    EXPECT_EQ(kv::AlignGet(all_, 5), 0xFF);
    // The first seven copy bytes hold the same payload, so the local copy matches what was
    // written.
    EXPECT_EQ(kvtest::Slice(all_, kv::kAlignStart, 7), Bytes(write.begin() + 4, write.end()));
    EXPECT_EQ(engine_.linkState(), kv::protocol::AlignLink::AlignmentMode);
    EXPECT_TRUE(Noticed(AlignNotice::Kind::AlignMode, 1));
    EXPECT_TRUE(service_.alignMode());

    // In alignment mode every script closes with 'B'.
    const auto read = Run([](AlignEngine& e) { return e.ReadAlignment(); });
    EXPECT_EQ(read.back(), Bytes{'B'});
}

TEST_F(AlignSession, LeavingSendsNineBytesInTwoFrames) {
    Enter();
    // Skips the notices from Enter, so the AlignMode 0 notice below must come from leaving.
    noticesFrom_ = line_.transcript().size();
    const auto frames = Run([](AlignEngine& e) { return e.LeaveAlignment(); });
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Code());
    EXPECT_EQ(frames[1], Bytes{'E'});
    EXPECT_EQ(frames[0].size() + frames[1].size(), 9u);
    EXPECT_FALSE(service_.alignMode());
    EXPECT_EQ(engine_.linkState(), kv::protocol::AlignLink::Normal);
    EXPECT_TRUE(Noticed(AlignNotice::Kind::AlignMode, 0));
}

TEST_F(AlignSession, BatterySampleWithATagWritesTheWholeBatteryBlock) {
    struct Case {
        const char* name;
        bool inAlignmentMode;
        std::uint8_t sampleClosing; // closing frame of the sample script
    };
    // Both cases share the fixture, so the second enters alignment mode on top of the state the
    // first left.
    const Case cases[] = {
        {"outside alignment mode", false, 'E'},
        {"in alignment mode", true, 'B'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inAlignmentMode) Enter();
        // The second sample byte lands at copy address 27: 0x9A outside alignment mode and 0x9B
        // inside, so each case sees its own value.
        service_.setBatterySample(0x11, c.inAlignmentMode ? 0x9B : 0x9A);
        const auto frames = Run([](AlignEngine& e) { return e.SampleBattery(4); });
        // Entry code, the 'ZBAT' sample, its closing frame, a new entry code, the battery write
        // and 'B'.
        ASSERT_EQ(frames.size(), 6u);
        EXPECT_EQ(frames[1], (Bytes{'Z', 'B', 'A', 'T'}));
        EXPECT_EQ(frames[2], Bytes{c.sampleClosing});
        EXPECT_EQ(frames[3], Code());
        EXPECT_EQ(kv::AlignGet(all_, 27), c.inAlignmentMode ? 0x9B : 0x9A);
        // The battery write covers copy addresses 24 to 37: 'X', address 0x0018, length 14, then
        // the 14 bytes, 4+14 = 18 bytes.
        Bytes write = {'X', 0x00, 24, 14};
        for (int a = 24; a <= 37; ++a)
            write.push_back(kv::AlignGet(all_, a));
        EXPECT_EQ(frames[4], write);
        EXPECT_EQ(frames[4].size(), 18u);
        // The battery write follows the sample at once and keeps the radio in alignment mode.
        EXPECT_EQ(frames[5], Bytes{'B'});
        EXPECT_EQ(engine_.linkState(), kv::protocol::AlignLink::AlignmentMode);
        EXPECT_TRUE(service_.alignMode());
        // The radio's addresses 24..37 match the local copy after the write.
        for (int a = 24; a <= 37; ++a)
            EXPECT_EQ(service_.Value(radio_, a), kv::AlignGet(all_, a)) << a;
        EXPECT_TRUE(Noticed(AlignNotice::Kind::BatteryValue, 27));
    }
}

TEST_F(AlignSession, SamplesAskedWithoutATagAreOnlyShown) {
    service_.setBatterySample(0x12, 0x34);
    service_.setVoxSample(0x56, 0x78);
    const auto before = Copy();
    // Tag 0 asks for a sample only: each sample comes back as a notice with its two bytes, and the
    // copy stays as it was.
    Run([](AlignEngine& e) { return e.SampleBattery(0); });
    Run([](AlignEngine& e) { return e.SampleVox(); });
    const auto notices = Notices();
    auto found = [&](AlignNotice::Kind kind) {
        return std::find_if(notices.begin(), notices.end(), [&](const AlignNotice& n) { return n.kind == kind; });
    };
    ASSERT_NE(found(AlignNotice::Kind::BatterySample), notices.end());
    EXPECT_EQ(found(AlignNotice::Kind::BatterySample)->value, 0x12);
    EXPECT_EQ(found(AlignNotice::Kind::BatterySample)->value2, 0x34);
    ASSERT_NE(found(AlignNotice::Kind::VoxSample), notices.end());
    EXPECT_EQ(found(AlignNotice::Kind::VoxSample)->value, 0x56);
    EXPECT_EQ(found(AlignNotice::Kind::VoxSample)->value2, 0x78);
    EXPECT_EQ(Copy(), before);
}

TEST_F(AlignSession, NoticesComeInOrderWithTheFramesOfTheScript) {
    Run([](AlignEngine& e) { return e.ReadAlignment(); });
    const auto& t = line_.transcript();
    // first and last return transcript indexes; last converts a reverse iterator, e.g. with 10
    // events and the match at the end, rend - rbegin - 1 = 9.
    auto first = [&](auto match) { return std::find_if(t.begin(), t.end(), match) - t.begin(); };
    auto last = [&](auto match) { return t.rend() - std::find_if(t.rbegin(), t.rend(), match) - 1; };
    auto notice = [](AlignNotice::Kind kind) {
        return [kind](const LineEvent& e) {
            return e.kind == LineEvent::Kind::Notice && AlignNotice::Of(e.notice).kind == kind;
        };
    };
    auto is = [](LineEvent::Kind kind) { return [kind](const LineEvent& e) { return e.kind == kind; }; };
    // The progress bar shows before the first frame leaves; the controls reload from the copy only
    // after the last block has arrived, and the bar goes with them.
    EXPECT_LT(first(notice(AlignNotice::Kind::ProgressShown)), first(is(LineEvent::Kind::Sent)));
    EXPECT_GT(first(notice(AlignNotice::Kind::Reload)), last(is(LineEvent::Kind::Delivered)));
    EXPECT_GT(first(notice(AlignNotice::Kind::Reload)), last(is(LineEvent::Kind::Sent)));
    EXPECT_GT(first(notice(AlignNotice::Kind::ProgressHidden)), last(is(LineEvent::Kind::Sent)));
}

TEST_F(AlignSession, ANewScriptStopsWhatTheOneBeforeLeftPending) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> replies; // bytes the radio answers to the first script
        int pending;                       // the timer the first script leaves running
    };
    // A fresh engine collects actions by hand: two acknowledges leave kYesTimer running, and
    // silence followed by the reply timer leaves kDisTimer.
    const Case cases[] = {
        // Both writes acknowledged: the closing frame is out and the completion is due.
        {"completion due", {kv::protocol::kAck, kv::protocol::kAck}, kYesTimer},
        // No answer: after the reply time the failure's aftermath is due.
        {"failure aftermath due", {}, kDisTimer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This engine is not attached to line_, so its actions are gathered directly and nothing
        // is sent.
        AlignEngine engine(all_, extras_);
        const std::uint8_t v[] = {1};
        Actions before = engine.WriteValues(40, v);
        auto add = [&](const Actions& more) { before.insert(before.end(), more.begin(), more.end()); };
        for (const std::uint8_t r : c.replies)
            add(engine.onBytes(std::span(&r, 1)));
        if (c.replies.empty()) add(engine.onTimer(kReplyTimer));
        ASSERT_TRUE(std::any_of(before.begin(), before.end(), [&](const Action& x) {
            return x.kind == ActionKind::StartTimer && x.timer == c.pending;
        }));
        const Actions next = engine.ReadAlignment();
        const auto send = std::find_if(next.begin(), next.end(),
                                       [](const Action& a) { return a.kind == ActionKind::Send; });
        ASSERT_NE(send, next.end());
        // Left running, the old timer would end the new script half-way.
        EXPECT_NE(std::find(next.begin(), send, act::StopTimer(c.pending)), send);
    }
}

TEST_F(AlignSession, PttSwitchesTheTransmitterOnAndOff) {
    Enter();
    auto on = Run([](AlignEngine& e) { return e.Ptt(); });
    // The second frame switches the transmitter, 0x05 0xAA for on and 0x05 0x55 for off; each Ptt
    // call toggles it.
    EXPECT_EQ(on[1], (Bytes{0x05, 0xAA}));
    EXPECT_TRUE(engine_.transmitting());
    EXPECT_TRUE(service_.transmitting());
    auto off = Run([](AlignEngine& e) { return e.Ptt(); });
    EXPECT_EQ(off[1], (Bytes{0x05, 0x55}));
    EXPECT_FALSE(engine_.transmitting());
    EXPECT_FALSE(service_.transmitting());
}

TEST_F(AlignSession, WriteSendsTheWholeCopy) {
    // Fills the copy with a ^ 0x5A, e.g. 0x5A at address 0 and 0x5B at 1, so each byte differs
    // from its neighbours.
    for (int a = 0; a < kv::kAlignCopySize; ++a)
        kv::AlignPut(all_, a, static_cast<std::uint8_t>(a ^ 0x5A));
    const auto frames = Run([](AlignEngine& e) { return e.WriteAlignment(); });
    ASSERT_EQ(frames.size(), 20u);
    // Frame 18 is the last block write, to 0x0110 = 272, with 4 header bytes plus 16 data bytes.
    EXPECT_EQ(frames[18].size(), 20u);
    EXPECT_EQ((Bytes{frames[18].begin(), frames[18].begin() + 4}), (Bytes{'X', 0x01, 0x10, 0x10}));
    EXPECT_EQ(RadioCopy(), Copy());
}

TEST_F(AlignSession, ValuesAboveTheCopyReachTheRadioButNotTheImage) {
    Enter();
    // Snapshot of the image, used to show that only copy address 7 changes.
    const auto image = all_.Image;
    const std::uint8_t level[] = {2};
    const std::uint8_t value[] = {0x77};
    // Squelch level 3 of segment 8 in the upper 5 MHz: 80*8 + 71 + 9.
    const auto frames = Run([&](AlignEngine& e) { return e.WriteTwo(7, level, 720, value); });
    ASSERT_EQ(frames.size(), 4u);
    // Two one-byte writes: 2 to address 7, then 0x77 to 0x02D0 = 720.
    EXPECT_EQ(frames[1], (Bytes{'X', 0x00, 0x07, 0x01, 0x02}));
    EXPECT_EQ(frames[2], (Bytes{'X', 0x02, 0xD0, 0x01, 0x77}));
    EXPECT_EQ(frames[3], Bytes{'B'});
    EXPECT_EQ(service_.Value(radio_, 720), 0x77);
    EXPECT_EQ(service_.Value(radio_, 7), 0x02);
    // Address 720 lies beyond the copy, so its value lands in extras_ and the image stays as it
    // was; address 7 lies inside and updates the image.
    EXPECT_EQ(extras_.Get(720), 0x77);
    auto expected = image;
    expected[kv::kAlignStart + 7] = 2;
    EXPECT_EQ(all_.Image, expected);
}

struct FailureCase {
    const char* name;
    kv::sim::Fault fault;
    int blocksTaken; // read blocks that reached the local copy
};
// Lets gtest print a case by its name in failure output.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class AlignFailure : public AlignSession, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AlignFailure, ReadEndsWithTheMessageAfterTheReplyTimeAndKeepsWhatArrived) {
    const FailureCase& c = GetParam();
    radio_.addFault(c.fault);
    const auto before = Copy();
    Run([](AlignEngine& e) { return e.ReadAlignment(); });
    EXPECT_EQ(Messages("ComError"), 1);
    const auto copy = Copy();
    const auto radio = RadioCopy();
    for (int a = 0; a < kv::kAlignCopySize; ++a) {
        // A byte of block a/16 must equal the radio's if that block arrived, and its old value
        // otherwise; with blocksTaken 2, addresses 0..31 come from the radio and 32 onwards stay
        // unchanged.
        const bool taken = a / 16 < c.blocksTaken;
        ASSERT_EQ(copy[static_cast<std::size_t>(a)],
                  taken ? radio[static_cast<std::size_t>(a)] : before[static_cast<std::size_t>(a)])
            << c.name << " address " << a;
    }
    EXPECT_FALSE(engine_.busy());
    EXPECT_FALSE(engine_.running());
    EXPECT_EQ(engine_.linkState(), kv::protocol::AlignLink::AlignmentMode); // as the script set it
    // The main panel comes back, but no reload, since the read never finished.
    EXPECT_TRUE(Noticed(AlignNotice::Kind::MainPanelEnabled));
    EXPECT_FALSE(Noticed(AlignNotice::Kind::Reload));
    // The end command was never sent.
    for (const auto& f : line_.sentFrames())
        EXPECT_NE(f, Bytes{'E'}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignFailure,
    ::testing::Values(
        FailureCase{"wrong first byte", kvtest::MakeFault(FrameKind::AlignRead, 3, FaultKind::WrongAnswer),
                    2},
        FailureCase{"silent", kvtest::MakeFault(FrameKind::AlignRead, 5, FaultKind::Silent), 4},
        FailureCase{"short reply", kvtest::MakeFault(FrameKind::AlignRead, 1, FaultKind::Shorten), 0},
        FailureCase{"hang-up", kvtest::MakeFault(FrameKind::AlignRead, 10, FaultKind::HangUp), 9},
        FailureCase{"entry refused", kvtest::MakeFault(FrameKind::Extension, 1, FaultKind::Refuse), 0}),
    [](const auto& info) {
        // gtest names allow only letters, digits and underscores, so each other character becomes
        // '_', e.g. "hang-up" becomes "hang_up".
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

TEST_F(AlignSession, AfterATimeOutTheNextScriptStartsAfresh) {
    // Silence at the first read frame ends the script with a single ComError.
    radio_.addFault(kvtest::MakeFault(FrameKind::AlignRead, 1, FaultKind::Silent));
    Run([](AlignEngine& e) { return e.ReadAlignment(); });
    ASSERT_EQ(Messages("ComError"), 1);
    // The next read runs in full: 20 frames and a copy equal to the radio's.
    const auto frames = Run([](AlignEngine& e) { return e.ReadAlignment(); });
    EXPECT_EQ(frames.size(), 20u);
    EXPECT_EQ(Copy(), RadioCopy());
    // The failed script had put the window in alignment mode, so this one closes with 'B'.
    EXPECT_EQ(frames.back(), Bytes{'B'});
}

TEST_F(AlignSession, ClosingInAlignmentModeTakesTheRadioOutFirst) {
    Enter();
    // CloseQuery only hands over the leave script; the engine counts as finished once the line has
    // run it.
    const Actions actions = engine_.CloseQuery();
    EXPECT_FALSE(engine_.finished());
    const std::size_t from = line_.transcript().size();
    line_.run(actions);
    const auto frames = line_.sentFrames(from);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Code());
    EXPECT_EQ(frames[1], Bytes{'E'});
    EXPECT_TRUE(engine_.finished());
    ASSERT_TRUE(line_.finishedAction().has_value());
    EXPECT_TRUE(line_.finishedAction()->closeWindow);
    EXPECT_TRUE(Noticed(AlignNotice::Kind::CloseWindow));
    EXPECT_FALSE(service_.alignMode());
}

TEST_F(AlignSession, ClosingWithASilentRadioStillSendsTheEndCommand) {
    Enter();
    // The radio stays silent to the entry code, yet 'E' still goes out, the engine finishes and no
    // ComError is shown.
    radio_.addFault(kvtest::MakeFault(FrameKind::Extension, 0, FaultKind::Silent));
    const Actions actions = engine_.CloseQuery();
    EXPECT_FALSE(engine_.finished());
    const std::size_t from = line_.transcript().size();
    line_.run(actions);
    const auto frames = line_.sentFrames(from);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], Bytes{'E'});
    EXPECT_TRUE(engine_.finished());
    EXPECT_EQ(Messages("ComError"), 0);
}

TEST_F(AlignSession, ClosingOutsideAlignmentModeSendsNothing) {
    // Outside alignment mode, closing finishes at once without any Send.
    const Actions actions = engine_.CloseQuery();
    EXPECT_TRUE(engine_.finished());
    EXPECT_TRUE(std::none_of(actions.begin(), actions.end(),
                             [](const Action& a) { return a.kind == ActionKind::Send; }));
}

TEST_F(AlignSession, NoCommandRunsWhileTheWindowClosesOrOnceTheExchangeIsOver) {
    const std::uint8_t v[] = {1};
    // Every command of the window, each expected to return no actions once closing has begun.
    const std::pair<const char*, std::function<Actions(AlignEngine&)>> commands[] = {
        {"enter", [](AlignEngine& e) { return e.EnterAlignment(); }},
        {"read", [](AlignEngine& e) { return e.ReadAlignment(); }},
        {"write", [](AlignEngine& e) { return e.WriteAlignment(); }},
        {"leave", [](AlignEngine& e) { return e.LeaveAlignment(); }},
        {"battery sample", [](AlignEngine& e) { return e.SampleBattery(4); }},
        {"VOX sample", [](AlignEngine& e) { return e.SampleVox(); }},
        {"transmitter", [](AlignEngine& e) { return e.Ptt(); }},
        {"value write", [&](AlignEngine& e) { return e.WriteValues(40, v); }},
        {"two value writes", [&](AlignEngine& e) { return e.WriteTwo(7, v, 40, v); }},
        {"close", [](AlignEngine& e) { return e.CloseQuery(); }},
    };
    struct Case {
        const char* name;
        bool cancelled; // the exchange is over; otherwise the window is closing
    };
    for (const Case c : {Case{"while the window closes", false}, Case{"once the exchange is over", true}}) {
        SCOPED_TRACE(c.name);
        // A fresh engine off line_; the actions of EnterAlignment are discarded and only the state
        // it leaves counts.
        AlignEngine engine(all_, extras_);
        // An entry script under way keeps the window in alignment mode, so closing leaves it first.
        engine.EnterAlignment();
        const Actions closing = c.cancelled ? engine.cancel() : engine.CloseQuery();
        ASSERT_FALSE(closing.empty());
        const auto copy = Copy();
        // Recorded after closing; neither busy nor progress visibility may move under any of the
        // refused commands.
        const bool busy = engine.busy();
        const bool progress = engine.progressVisible();
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(command(engine).empty());
            EXPECT_EQ(engine.busy(), busy);
            EXPECT_EQ(engine.progressVisible(), progress);
        }
        EXPECT_EQ(Copy(), copy);
        // Closing still ends the exchange: the exit timer closes the window.
        if (!c.cancelled) {
            const Actions exit = engine.onTimer(kAlignExitTimer);
            ASSERT_FALSE(exit.empty());
            EXPECT_EQ(exit.back().kind, ActionKind::Finished);
        }
    }
}

TEST_F(AlignSession, NothingIsSentOverAClosedPortAndBusyKeepsSamplesBack) {
    // With the port closed a read yields no actions and leaves the engine idle.
    engine_.setPortOpen(false);
    EXPECT_TRUE(engine_.ReadAlignment().empty());
    EXPECT_FALSE(engine_.busy());
    engine_.setPortOpen(true);
    // Busy refuses both the sample and the value write, so copy address 40 does not become 1.
    engine_.setBusy(true);
    EXPECT_TRUE(engine_.SampleBattery(4).empty());
    const std::uint8_t v[] = {1};
    EXPECT_TRUE(engine_.WriteValues(40, v).empty());
    EXPECT_NE(kv::AlignGet(all_, 40), 1);
}

} // namespace
