/*
 * Drives ReadEngine against a simulated radio over a virtual line through whole readings. Tests
 * cover the exact frame sequence, the bytes that reach the image, progress reports, and failures
 * that must leave the state record as it was. They also cover password retries through a dialog
 * and wrong replies that are asked again a bounded number of times. Faults go into the radio by
 * frame kind and index, or into the line after a given frame.
 */
#include "engine_support.h"

#include "protocol/read_engine.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kv::sim::LineEvent;
using kvtest::Bytes;

// The frames of a whole reading of a 16-channel radio, from the first hello to the end command.
std::vector<Bytes> ExpectedReadFrames(const std::string& hostCode, bool alignment) {
    // Two hellos, 0x02, the identification frame and an acknowledge, then a request and an
    // acknowledge for each data reply: block 18, blocks 1 to 33, records 0 to 8 and, if asked,
    // alignment blocks 0 to 16, then 'E'. That is 5 + 68 + 18 + 1 = 92 frames, or 126 with
    // alignment.
    std::vector<Bytes> f;
    f.push_back(kvtest::Hello('c', 'R'));
    f.push_back(kvtest::Hello('c', 'R'));
    f.push_back({0x02});
    IdentFrame ident{};
    BuildIdentFrame(ident, hostCode);
    f.push_back(Bytes(ident.begin(), ident.end()));
    f.push_back({0x06});
    std::vector<int> blocks{18};
    for (int b = 1; b <= 33; ++b)
        blocks.push_back(b);
    for (int b : blocks) {
        f.push_back(BlockReadCommand(b));
        f.push_back({0x06});
    }
    for (int r = 0; r < 9; ++r) {
        f.push_back(RecordReadCommand(r));
        f.push_back({0x06});
    }
    if (alignment)
        for (int a = 0; a < 17; ++a) {
            f.push_back(AlignReadCommand(a));
            f.push_back({0x06});
        }
    f.push_back({'E'});
    return f;
}

// splitBytes makes the line hand each reply to the engine one byte at a time.
struct ReadCase {
    const char* name;
    bool alignment;
    bool splitBytes;
};

class ReadWhole : public ::testing::TestWithParam<ReadCase> {};

// The image is filled with 0x5A beforehand, so any byte the reading leaves alone would still show
// 0x5A.
TEST_P(ReadWhole, AsksEveryBlockInOrderAndReplacesTheImage) {
    const ReadCase& c = GetParam();
    kv::TALL all = kvtest::ExchangeAll();
    all.AlignmentIncluded = c.alignment ? 1 : 0;
    std::fill(all.Image.begin(), all.Image.end(), 0x5A);
    const kv::RadioImage before = all.Image;
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio, {.splitBytes = c.splitBytes});
    line.run();

    EXPECT_EQ(line.sentFrames(), ExpectedReadFrames(all.HostCode, c.alignment));
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->outcome, Outcome::Success);
    EXPECT_EQ(fin->key, "ReadOk");
    EXPECT_TRUE(fin->closeWindow);
    EXPECT_TRUE(engine.readDone());

    const kv::RadioImage& mem = radio.memory();
    for (int i = 0; i < kv::kImageSize; ++i) {
        // Offsets 0 to 15, 544 to 559, 992 onwards and, with alignment, 832 to 847 must come out
        // 0xFF, whatever the radio holds there.
        const bool never =
            i < 16 || (i >= 544 && i < 560) || i >= 992 || (c.alignment && i >= 832 && i < 848);
        const bool align = i >= 560 && i < 848;
        const bool settings = i >= 288 && i < 544;
        if (settings) continue; // forced into range after the reading
        // Without alignment, offsets 560 to 847 keep their earlier bytes; every other checked
        // offset must equal the radio's memory.
        std::uint8_t want = never                     ? 0xFF
                            : (align && !c.alignment) ? before[static_cast<std::size_t>(i)]
                                                      : mem[static_cast<std::size_t>(i)];
        ASSERT_EQ(all.Image[static_cast<std::size_t>(i)], want) << "image offset " << i;
    }
    // Band and model texts are derived from the radio's band code (0xF2 in RadioMemory), and
    // Modified is set to 1.
    EXPECT_EQ(all.BandText, "136 - 174MHz");
    EXPECT_EQ(all.ModelName, "KV-5208(VHF)");
    EXPECT_EQ(all.Modified, 1);

    // Progress: the maximum before and after the model check, then one step per data reply.
    auto p = line.progress();
    ASSERT_FALSE(p.empty());
    // The maximum drops after the model check, from 47 to 44 or from 64 to 61 with alignment.
    const int max0 = c.alignment ? 64 : 47, max1 = c.alignment ? 61 : 44;
    EXPECT_EQ(p.front(), std::make_pair(0, max0));
    EXPECT_EQ(p.back(), std::make_pair(max1, max1));
    // 34 blocks and 9 records give 43 data replies, or 60 with 17 alignment blocks.
    const int dataReplies = 43 + (c.alignment ? 17 : 0);
    int steps = 0;
    // The first and last reports are left out, and only reports at the later maximum with a
    // positive value are counted.
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
        if (p[i].second == max1 && p[i].first > 0) ++steps;
    // Here 43 is below 44 and 60 below 61, so each data reply must show one step.
    EXPECT_EQ(steps, std::min(dataReplies, max1)); // the bar stops at its maximum
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWhole,
                         ::testing::Values(ReadCase{"MainAndFactory", false, false},
                                           ReadCase{"WithAlignment", true, false},
                                           ReadCase{"ByteByByte", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// setup may change the state record, the radio or the line before the run starts.
struct ReadFailure {
    const char* name;
    std::function<void(kv::TALL&, kv::sim::SimRadio&, kv::sim::VirtualLine&)> setup;
    const char* key; // message key of the ending; "" for none
    Outcome outcome;
    bool endCommand; // the end command was the last frame sent
};

class ReadFails : public ::testing::TestWithParam<ReadFailure> {};

// The state is compared field by field with a copy taken before setup. Even a failed reading
// closes the window, and readDone stays false.
TEST_P(ReadFails, EndsWithItsMessageAndLeavesTheStateAlone) {
    const ReadFailure& c = GetParam();
    kv::TALL all = kvtest::ExchangeAll();
    all.CurrentPassword = "1234";
    const kv::TALL before = all;
    kv::TALL radioSource = kvtest::MakeAll("KV-5208(VHF)", "136 - 174MHz");
    kv::sim::SimRadio radio(kvtest::RadioMemory(radioSource));
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    c.setup(all, radio, line);
    line.run();

    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->outcome, c.outcome);
    EXPECT_EQ(fin->key, c.key);
    EXPECT_TRUE(fin->closeWindow);
    EXPECT_FALSE(engine.readDone());
    const auto frames = line.sentFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back() == Bytes{'E'}, c.endCommand);
    EXPECT_EQ(all.Image, before.Image);
    EXPECT_EQ(all.ModelName, before.ModelName);
    EXPECT_EQ(all.BandText, before.BandText);
    EXPECT_EQ(all.CurrentPassword, before.CurrentPassword);
    EXPECT_EQ(all.Modified, before.Modified);
}

// Failures at the hellos, at the model record or in the data stage end without the end command. A
// rejected model or a wrong answer byte ends with it. A cancel ends with an empty key. The last
// case's frame count is 5 opening frames plus a request and an acknowledge for each of the 43 data
// replies, less one.
const ReadFailure kReadFailures[] = {
    {"SilentAtSecondHello",
     [](auto&, auto& r, auto&) { r.addFault(kvtest::MakeFault(FrameKind::Hello, 2, FaultKind::Silent)); },
     "ComError", Outcome::Failed, false},
    {"HelloRefused",
     [](auto&, auto& r, auto&) { r.addFault(kvtest::MakeFault(FrameKind::Hello, 0, FaultKind::Refuse)); },
     "ComError", Outcome::Failed, false},
    {"ModelRecordShort",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::ModelQuery, 1, FaultKind::Shorten));
     },
     "ComError", Outcome::Failed, false},
    {"ModelRecordLate",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::ModelQuery, 1, FaultKind::Delay, {}, 1600));
     },
     "ComError", Outcome::Failed, false},
    {"UnknownModel", [](auto&, auto& r, auto&) { r.setIdent("XX9999Z"); }, "ModError", Outcome::Failed, true},
    {"OtherVariant",
     [](auto& all, auto& r, auto&) {
         all.VariantCode = 0x21;
         r.setVariant(0x22);
     },
     "ModError", Outcome::Failed, true},
    {"WrongAnswerByte",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::Ident, 1, FaultKind::WrongAnswer));
     },
     "ComError", Outcome::Failed, true},
    {"GarbledAnswerByte",
     [](auto&, auto& r, auto&) { r.addFault(kvtest::MakeFault(FrameKind::Ident, 1, FaultKind::Garble)); },
     "ComError", Outcome::Failed, true},
    {"SilentAtTenthBlock",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::BlockRead, 10, FaultKind::Silent));
     },
     "ComError", Outcome::Failed, false},
    {"ShortBlock",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::BlockRead, 5, FaultKind::Shorten));
     },
     "ComError", Outcome::Failed, false},
    {"SilentAtLastRecord",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::RecordRead, 9, FaultKind::Silent));
     },
     "ComError", Outcome::Failed, false},
    {"SilentAtAlignmentBlock",
     [](auto& all, auto& r, auto&) {
         all.AlignmentIncluded = 1;
         r.addFault(kvtest::MakeFault(FrameKind::AlignRead, 17, FaultKind::Silent));
     },
     "ComError", Outcome::Failed, false},
    {"HangUpMidway",
     [](auto&, auto& r, auto&) { r.addFault(kvtest::MakeFault(FrameKind::Ack, 20, FaultKind::HangUp)); },
     "ComError", Outcome::Failed, false},
    {"LineError", [](auto&, auto&, auto& l) { l.lineErrorAfterFrame(12, 1); }, "ComError", Outcome::Failed,
     false},
    {"CancelledMidway", [](auto&, auto&, auto& l) { l.cancelAfterFrame(30, 5); }, "", Outcome::Cancelled,
     false},
    {"CancelledAtTheLastBlock", [](auto&, auto&, auto& l) { l.cancelAfterFrame(5 + 2 * 43 - 1, 1); }, "",
     Outcome::Cancelled, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadFails, ::testing::ValuesIn(kReadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Every block reply is 1400 ms late and still accepted. The stray 0x15 costs one extra
// acknowledge, so one frame more than a clean reading, and bytes 16 to 31 still match the radio.
TEST(ReadOddReplies, SlowButInTimeRepliesAndAStrayByteStillRead) {
    kv::TALL all = kvtest::ExchangeAll();
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    radio.addFault(kvtest::MakeFault(FrameKind::BlockRead, 0, FaultKind::Delay, {}, 1400));
    // A one-byte answer other than 0x06 to an acknowledge counts as data: the block is stored again
    // from what the buffer still holds, and another acknowledge follows.
    radio.addFault(kvtest::MakeFault(FrameKind::Ack, 3, FaultKind::Replace, {0x15}));
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, "ReadOk");
    auto frames = line.sentFrames();
    EXPECT_EQ(frames.size(), ExpectedReadFrames(all.HostCode, false).size() + 1);
    EXPECT_EQ(kvtest::Slice(all, 16, 16), Bytes(radio.memory().begin() + 16, radio.memory().begin() + 32));
}

// dialogShown and exchanges count dialog prompts and hello pairs; currentAfter is CurrentPassword
// at the end.
struct PasswordCase {
    const char* name;
    const char* typed;               // the password tried first
    std::vector<std::optional<std::string>> dialog; // the dialog's answers in turn (nullopt: dismissed)
    const char* key;
    Outcome outcome;
    int dialogShown;
    int exchanges; // how many times the hellos started
    const char* currentAfter;
};

class ReadPassword : public ::testing::TestWithParam<PasswordCase> {};

// The radio's password is "2468" and the universal password "31415".
TEST_P(ReadPassword, TriesThePasswordOnceMoreThroughTheDialog) {
    const PasswordCase& c = GetParam();
    kv::TALL all = kvtest::ExchangeAll();
    all.UniversalPassword = "31415";
    all.CurrentPassword = c.typed;
    kv::RadioImage mem = kvtest::RadioMemory(kvtest::MakeAll());
    ScramblePassword(mem, kv::kPasswordOffset, "2468", kvtest::Scripted({4, 1}));
    kv::sim::SimRadio radio(mem);
    int shown = 0;
    kv::sim::LineOptions options;
    // Hands out the case's answers in order and nullopt once they run out, counting each prompt.
    options.password = [&]() -> std::optional<std::string> {
        return shown < static_cast<int>(c.dialog.size()) ? c.dialog[static_cast<std::size_t>(shown++)]
                                                         : std::nullopt;
    };
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio, options);
    line.run();

    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, c.key);
    EXPECT_EQ(fin->outcome, c.outcome);
    EXPECT_EQ(shown, c.dialogShown);
    // Each exchange sends two hellos and reads the password record once; a successful one reads 9
    // records more.
    EXPECT_EQ(radio.count(FrameKind::Hello), 2 * c.exchanges);
    EXPECT_EQ(radio.count(FrameKind::RecordRead), c.exchanges + (c.outcome == Outcome::Success ? 9 : 0));
    EXPECT_EQ(all.CurrentPassword, c.currentAfter);
    if (c.outcome == Outcome::Success) {
        // The password record is read before the data stage: right after the identification.
        auto frames = line.sentFrames();
        // Frames 0 to 3 are the hellos, 0x02 and the identification frame, so index 4 is the
        // password record request.
        EXPECT_EQ(frames[4], RecordReadCommand(4));
    }
}

// A second wrong password clears CurrentPassword. A cancelled or blank dialog keeps the typed one,
// and a right answer replaces it.
const PasswordCase kPasswordCases[] = {
    {"RightAtOnce", "2468", {}, "ReadOk", Outcome::Success, 0, 1, "2468"},
    {"UniversalPassword", "31415", {}, "ReadOk", Outcome::Success, 0, 1, "31415"},
    {"RightThroughTheDialog", "1111", {"2468"}, "ReadOk", Outcome::Success, 1, 2, "2468"},
    {"WrongTwice", "1111", {"2222"}, "PwdError", Outcome::Failed, 1, 2, ""},
    {"DialogCancelled", "1111", {std::nullopt}, "", Outcome::Cancelled, 1, 1, "1111"},
    {"BlankEntryCountsAsCancelled", "1111", {" "}, "", Outcome::Cancelled, 1, 1, "1111"},
    {"BlanksAroundTheEntryAreIgnored", "1111", {" 2468 "}, "ReadOk", Outcome::Success, 1, 2, "2468"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadPassword, ::testing::ValuesIn(kPasswordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine asks for the password and waits for the answer: whatever reaches it meanwhile (bytes
// of the radio, late expiries of its stopped timers, a line error) sends nothing and starts nothing,
// and the answer given after that goes on as an answer given at once: the same frames at the same
// times.
TEST(ReadPassword, TheAnswerMayComeAfterOtherEvents) {
    struct Run {
        std::vector<std::pair<std::int64_t, Bytes>> sent;
        std::string key;
        Actions meanwhile; // what the engine answered to the events while it waited
        int asked = 0;
    };
    // Builds the same reading twice. With eventsWhileAsked the dialog callback first feeds six
    // events to the engine while it waits, then gives the same answer.
    auto run = [](bool eventsWhileAsked) {
        kv::TALL all = kvtest::ExchangeAll();
        all.UniversalPassword = "31415";
        all.CurrentPassword = "1111";
        kv::RadioImage mem = kvtest::RadioMemory(kvtest::MakeAll());
        ScramblePassword(mem, kv::kPasswordOffset, "2468", kvtest::Scripted({4, 1}));
        kv::sim::SimRadio radio(mem);
        ExchangeHooks hooks;
        // Both runs draw the same random values, so their sent frames can be compared byte for
        // byte and time for time.
        hooks.random = kvtest::Scripted({0});
        ReadEngine engine(all, hooks);
        Run r;
        kv::sim::LineOptions options;
        options.password = [&]() -> std::optional<std::string> {
            ++r.asked;
            EXPECT_TRUE(engine.awaitingPassword());
            if (eventsWhileAsked) {
                const Actions answers[] = {engine.onBytes(Bytes{0x06}),
                                           engine.onTimer(kReplyTimer),
                                           engine.onTimer(kHelloTimer),
                                           engine.onTimer(kPasswordTimer),
                                           engine.onLineError(),
                                           engine.onBytes(Bytes(kDataFrameLength, 0x57))};
                for (const Actions& a : answers)
                    r.meanwhile.insert(r.meanwhile.end(), a.begin(), a.end());
                EXPECT_TRUE(engine.awaitingPassword());
            }
            return "2468";
        };
        kv::sim::VirtualLine line(engine, radio, options);
        line.run();
        for (const LineEvent& e : line.transcript())
            if (e.kind == LineEvent::Kind::Sent) r.sent.emplace_back(e.timeUs, e.bytes);
        if (auto fin = line.finishedAction()) r.key = fin->key;
        return r;
    };
    const Run atOnce = run(false);
    const Run later = run(true);
    EXPECT_EQ(atOnce.asked, 1);
    EXPECT_EQ(later.asked, 1);
    EXPECT_EQ(atOnce.key, "ReadOk");
    EXPECT_EQ(later.key, "ReadOk");
    EXPECT_EQ(later.sent, atOnce.sent);
    // A line error is answered with a purge; nothing else comes of the events.
    EXPECT_EQ(later.meanwhile, Actions{act::Purge()});
}

// Without a universal password the acknowledge at index 4 is followed directly by block 18, with
// no password record request.
TEST(ReadPassword, NoPasswordRecordIsAskedWithoutAUniversalPassword) {
    kv::TALL all = kvtest::ExchangeAll();
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    auto frames = line.sentFrames();
    EXPECT_EQ(frames[4], Bytes{0x06});
    EXPECT_EQ(frames[5], BlockReadCommand(18));
}

} // namespace

namespace {

// A radio that answers something else than what was asked: the reading asks again a bounded number
// of times, stores nothing that does not name what was asked, and fails with the communication
// message rather than looping or committing a garbled image.
struct FaultRule {
    const char* name;
    std::vector<kv::sim::Fault> faults;
    const char* key;
    FrameKind asked; // the kind of frame counted
    int askedTimes;  // how many frames of that kind the radio received
    int extraFrames; // frames sent beyond a clean reading (success only)
};

// Four header bytes then zeros up to 20 bytes, the length of a reply carrying a 16-byte block.
Bytes DataReply(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    Bytes r{a, b, c, d};
    r.resize(20, 0x00);
    return r;
}

class ReadFaultRules : public ::testing::TestWithParam<FaultRule> {};

// On success the frame count may exceed a clean reading only by extraFrames, and the main area (16
// to 271) and records (848 to 991) must equal the radio's memory. On failure the image, model name
// and Modified stay as they were.
TEST_P(ReadFaultRules, WrongAnswersAreAskedAgainAndNeverStored) {
    const FaultRule& c = GetParam();
    kv::TALL all = kvtest::ExchangeAll();
    std::fill(all.Image.begin(), all.Image.end(), 0x5A);
    const kv::TALL before = all;
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    for (const auto& f : c.faults)
        radio.addFault(f);
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    line.run();

    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, c.key);
    EXPECT_EQ(radio.count(c.asked), c.askedTimes);
    const auto frames = line.sentFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), Bytes{'E'});
    if (std::string(c.key) == "ReadOk") {
        EXPECT_EQ(fin->outcome, Outcome::Success);
        EXPECT_EQ(frames.size(), ExpectedReadFrames(all.HostCode, false).size() + c.extraFrames);
        // What was stored is the radio's memory, never a wrong answer.
        EXPECT_EQ(Bytes(all.Image.begin() + 16, all.Image.begin() + 272),
                  Bytes(radio.memory().begin() + 16, radio.memory().begin() + 272));
        EXPECT_EQ(Bytes(all.Image.begin() + 848, all.Image.begin() + 992),
                  Bytes(radio.memory().begin() + 848, radio.memory().begin() + 992));
    } else {
        EXPECT_EQ(fin->outcome, Outcome::Failed);
        EXPECT_FALSE(engine.readDone());
        EXPECT_EQ(all.Image, before.Image);
        EXPECT_EQ(all.ModelName, before.ModelName);
        EXPECT_EQ(all.Modified, before.Modified);
    }
}

// A count of 4 is the first request plus three repeats. One repeat gives 35 block reads (34 + 1)
// or 45 acknowledges (44 + 1), and three give 12 record reads (9 + 3). SlowRadio is counted by
// model queries: one.
const FaultRule kFaultRules[] = {
    // Every answer to an acknowledge garbled: the first acknowledge is asked three times more.
    {"EveryAckAnswerGarbled",
     {kvtest::MakeFault(FrameKind::Ack, 0, FaultKind::Garble)},
     "ComError",
     FrameKind::Ack,
     4,
     0},
    {"EveryBlockReplyGarbled",
     {kvtest::MakeFault(FrameKind::BlockRead, 0, FaultKind::Garble)},
     "ComError",
     FrameKind::BlockRead,
     4,
     0},
    {"EveryRecordNamesAnotherRecord",
     {kvtest::MakeFault(FrameKind::RecordRead, 0, FaultKind::Replace, DataReply('C', 'S', 'T', 'W'))},
     "ComError",
     FrameKind::RecordRead,
     4,
     0},
    {"BlockOfAnotherAddress",
     {kvtest::MakeFault(FrameKind::BlockRead, 0, FaultKind::Replace, DataReply('W', 0x00, 0x10, 0x10))},
     "ComError",
     FrameKind::BlockRead,
     4,
     0},
    // Single wrong answers cost one more request each, and the reading completes.
    {"OneGarbledBlockReply",
     {kvtest::MakeFault(FrameKind::BlockRead, 3, FaultKind::Garble)},
     "ReadOk",
     FrameKind::BlockRead,
     35,
     1},
    {"OneGarbledAckAnswer",
     {kvtest::MakeFault(FrameKind::Ack, 7, FaultKind::Garble)},
     "ReadOk",
     FrameKind::Ack,
     45,
     1},
    {"ThreeWrongRecordHeadersInARow",
     {kvtest::MakeFault(FrameKind::RecordRead, 2, FaultKind::Replace, DataReply('C', 'T', 'W', 'W')),
      kvtest::MakeFault(FrameKind::RecordRead, 3, FaultKind::Replace, DataReply('C', 'T', 'W', 'W')),
      kvtest::MakeFault(FrameKind::RecordRead, 4, FaultKind::Replace, DataReply('C', 'T', 'W', 'W'))},
     "ReadOk",
     FrameKind::RecordRead,
     12,
     3},
    // A radio answering every frame ~230 ms late: the late acknowledge of the first hello is taken
    // for the second's, and the second's then leads the model record. That is a line fault.
    {"SlowRadio",
     {kvtest::MakeFault(FrameKind::Hello, 0, FaultKind::Delay, {}, 230),
      kvtest::MakeFault(FrameKind::ModelQuery, 0, FaultKind::Delay, {}, 230)},
     "ComError",
     FrameKind::ModelQuery,
     1,
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadFaultRules, ::testing::ValuesIn(kFaultRules),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
