/*
 * Drives WriteEngine through a VirtualLine against a SimRadio and checks the frames it sends, the
 * bytes it leaves in the state record and the radio, its progress reports and its finishing
 * action. WriteAll builds a record with a recognisable image, and Hooks pins the clock and random
 * source. Expected rebuilds the data frames a plan must produce, so that DataFrames of the sent
 * traffic can be compared with them. Parameterised suites cover whole writings with different
 * channel and record choices, and failures injected into the radio or the line; further tests
 * cover password handling and a second run on the same line.
 */
#include "engine_support.h"

#include "codec/channel.h"
#include "protocol/write_engine.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kvtest::Bytes;

// Text the clock hook returns; the seven stamp bytes the tests expect at image offset 848 are this
// text as the engine stores it.
constexpr const char* kStampText = "2024-03-05 14:07:09";

// A state record with recognisable image bytes and the given channels in use.
kv::TALL WriteAll(const std::vector<int>& inUse) {
    kv::TALL all = kvtest::ExchangeAll();
    // Each image byte outside the settings range becomes (i*11+3)&0xFF, e.g. 3 at offset 0, 14 at
    // offset 1 and 0 at offset 23, so the blocks carry distinct, checkable bytes.
    for (int i = 0; i < kv::kImageSize; ++i) {
        // The settings range keeps the bytes ExchangeAll gave it.
        const bool settings = i >= kv::kSettingsOffset && i < kv::kSettingsOffset + kv::kSettingsSize;
        if (!settings)
            all.Image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 11 + 3) & 0xFF);
    }
    // Clears all sixteen in-use flags first, so that exactly the listed channels end up in use
    // whatever ExchangeAll set; a channel listed twice is simply set twice.
    for (int n = 1; n <= 16; ++n)
        kv::SetChannelFlag(all, n, kv::kInUseMap, false);
    for (int n : inUse)
        kv::SetChannelFlag(all, n, kv::kInUseMap, true);
    return all;
}

// The clock returns the given text each time it is asked and the random source yields the scripted
// values, so two runs with the same arguments build the same frames.
ExchangeHooks Hooks(std::string now = kStampText) {
    ExchangeHooks h;
    h.now = [now] { return now; };
    h.random = kvtest::Scripted({2, 7, 0, 5});
    return h;
}

// A channel k occupies the 16 bytes at 16*k, so channel 5 starts at offset 80.
Bytes ImageBlock(const kv::TALL& all, int offset) {
    return kvtest::Slice(all, offset, 16);
}

// The data frames of a writing, from the first frame after the opening acknowledge to the last
// before the end command.
std::vector<Bytes> DataFrames(const std::vector<Bytes>& frames) {
    // The opening acknowledge is the first frame made of the single byte 0x06; frames before it,
    // such as the hello, are left out.
    auto ack = std::find(frames.begin(), frames.end(), Bytes{0x06});
    EXPECT_NE(ack, frames.end());
    EXPECT_EQ(frames.back(), Bytes{'E'});
    // On a malformed transcript the EXPECTs above record the failure, and an empty list is
    // returned so the caller's comparison fails too instead of slicing past the ends.
    if (ack == frames.end() || frames.back() != Bytes{'E'}) return {};
    return {ack + 1, frames.end() - 1};
}

// Which channel blocks are sent, and whether factory records, alignment blocks and the password
// record are expected.
struct Plan {
    std::vector<int> channels;
    bool factory = false, alignment = false, password = false;
};

// The data frames a writing must send for a plan, built from the image after the writing.
std::vector<Bytes> Expected(const kv::TALL& all, const Plan& p) {
    // Order: in-use channel blocks in the plan's order, the fixed blocks 17 to 33, nine factory
    // records, seventeen alignment blocks, and last record 0, preceded by record 4 when the
    // password changes. With all 16 channels and no extras that is 16+17+1 = 34 frames.
    std::vector<Bytes> f;
    for (int k : p.channels)
        f.push_back(BlockWriteCommand(k, ImageBlock(all, 16 * k)));
    for (int b = 17; b <= 33; ++b)
        f.push_back(BlockWriteCommand(b, ImageBlock(all, 16 * b)));
    if (p.factory)
        for (int r = 0; r < 9; ++r)
            f.push_back(RecordWriteCommand(r, ImageBlock(all, RecordOffset(r))));
    if (p.alignment)
        for (int a = 0; a < 17; ++a)
            f.push_back(AlignWriteCommand(a, ImageBlock(all, AlignBlockOffset(a))));
    // When factory records are sent, records 0 and 4 are already among the nine, so neither is
    // appended again.
    if (!p.factory) {
        if (p.password) f.push_back(RecordWriteCommand(4, ImageBlock(all, RecordOffset(4))));
        f.push_back(RecordWriteCommand(0, ImageBlock(all, RecordOffset(0))));
    }
    return f;
}

// maxAfterModel is a maximum that must appear paired with position 0 in some progress report;
// maxFinal is both the position and the maximum of the last report.
struct WriteCase {
    const char* name;
    std::vector<int> inUse;
    bool factory, alignment;
    int maxAfterModel, maxFinal;
};

class WriteWhole : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteWhole, SendsChannelsInUseSettingsAndTail) {
    const WriteCase& c = GetParam();
    kv::TALL all = WriteAll(c.inUse);
    all.FactoryIncluded = c.factory;
    all.AlignmentIncluded = c.alignment;
    // Cleared so the check below shows the writing leaves Modified at 0.
    all.Modified = 0;
    kv::sim::SimRadio radio;
    // Snapshot of the radio's memory before the writing, used to show that channels not in use
    // were left alone.
    const kv::RadioImage radioBefore = radio.memory();
    WriteEngine engine(all, {}, Hooks());
    kv::sim::VirtualLine line(engine, radio);
    line.run();

    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->outcome, Outcome::Success);
    EXPECT_EQ(fin->key, "WriteOk");
    EXPECT_FALSE(fin->closeWindow);
    // The first frame sent is the hello built from 'c' and 'W'.
    EXPECT_EQ(line.sentFrames()[0], kvtest::Hello('c', 'W'));
    EXPECT_EQ(DataFrames(line.sentFrames()), Expected(all, {c.inUse, c.factory, c.alignment, false}));

    // The image carries the model header and the stamp of this writing; Modified is not touched.
    EXPECT_EQ(kvtest::Slice(all, 848, 7), kvtest::Hex("E8 07 03 05 0E 07 09"));
    // The header at 528 is 'P' followed by the seven bytes of ModelIdent.
    EXPECT_EQ(all.Image[528], 'P');
    EXPECT_EQ(kvtest::Slice(all, 529, 7), Bytes(all.ModelIdent.begin(), all.ModelIdent.end()));
    EXPECT_EQ(all.Modified, 0);
    // The radio holds what was sent, and nothing else changed in it.
    for (int k = 1; k <= 16; ++k) {
        // A channel block in the radio must match the image if the channel was in use, and be
        // unchanged otherwise.
        const bool sent = std::find(c.inUse.begin(), c.inUse.end(), k) != c.inUse.end();
        EXPECT_EQ(Bytes(radio.memory().begin() + 16 * k, radio.memory().begin() + 16 * k + 16),
                  sent ? ImageBlock(all, 16 * k)
                       : Bytes(radioBefore.begin() + 16 * k, radioBefore.begin() + 16 * k + 16))
            << "channel " << k;
    }
    // The 16-byte block at 848, which holds the stamp, reached the radio too.
    EXPECT_EQ(Bytes(radio.memory().begin() + 848, radio.memory().begin() + 864), ImageBlock(all, 848));

    auto p = line.progress();
    // The first report is (0, 34), some later report must be (0, maxAfterModel), the last is
    // (maxFinal, maxFinal), and no position ever exceeds its maximum.
    EXPECT_EQ(p.front(), std::make_pair(0, 34));
    EXPECT_NE(std::find(p.begin(), p.end(), std::make_pair(0, c.maxAfterModel)), p.end());
    EXPECT_EQ(p.back(), std::make_pair(c.maxFinal, c.maxFinal));
    for (auto [pos, max] : p)
        EXPECT_LE(pos, max);
}

// In this table maxFinal is 15 plus the in-use count, plus 13 with factory records and 17 with
// alignment, e.g. WithBoth: 15+2+13+17 = 47; maxAfterModel is 31 plus the same two extras, e.g.
// 31+13+17 = 61.
INSTANTIATE_TEST_SUITE_P(Cases, WriteWhole,
                         ::testing::Values(WriteCase{"ThreeChannels", {1, 2, 5}, false, false, 31, 18},
                                           WriteCase{"NoChannel", {}, false, false, 31, 15},
                                           WriteCase{"AllChannels",
                                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                                                     false,
                                                     false,
                                                     31,
                                                     31},
                                           WriteCase{"WithFactory", {3}, true, false, 44, 29},
                                           WriteCase{"WithAlignment", {16}, false, true, 48, 33},
                                           WriteCase{"WithBoth", {1, 16}, true, true, 61, 47}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteProgress, AllChannelsSendThirtyFourFramesAndTheBarRestsAtItsMaximum) {
    kv::TALL all = WriteAll({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    kv::sim::SimRadio radio;
    WriteEngine engine(all, {}, Hooks());
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    EXPECT_EQ(DataFrames(line.sentFrames()).size(), 34u);
    auto p = line.progress();
    // With 34 data frames but a maximum of 31, the bar has to stop at 31 instead of overtaking its
    // maximum, so (31, 31) is reported several times.
    int atMax = 0;
    for (auto [pos, max] : p)
        atMax += (pos == 31 && max == 31);
    EXPECT_EQ(atMax, 5); // frames 31..34 and the completion
}

TEST(WritePassword, UpdateSendsThePasswordRecordBeforeTheWriteTime) {
    kv::TALL all = WriteAll({1});
    all.UniversalPassword = "31415";
    kv::sim::SimRadio radio;
    // The new password has surrounding spaces; the checks below show that "97531" is stored
    // without them, scrambled into both image and radio, sent as record 4 before record 0, and
    // taken as CurrentPassword.
    WriteEngine engine(all, {.passwordPanelOpen = true, .updatePassword = true, .newPassword = " 97531 "},
                       Hooks());
    // The entered password matches UniversalPassword, as in the next test.
    engine.setPassword("31415");
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    EXPECT_EQ(line.finishedAction()->key, "WriteOk");
    EXPECT_EQ(DataFrames(line.sentFrames()), Expected(all, {{1}, false, false, true}));
    EXPECT_EQ(UnscramblePassword(all.Image, kv::kPasswordOffset), "97531");
    EXPECT_EQ(UnscramblePassword(radio.memory(), kv::kPasswordOffset), "97531");
    EXPECT_EQ(all.CurrentPassword, "97531");
}

TEST(WritePassword, WithFactoryRecordsThePasswordTravelsAsRecordFour) {
    kv::TALL all = WriteAll({});
    all.UniversalPassword = "31415";
    // With factory records included, the password travels inside record 4 of the nine, so Expected
    // appends nothing for it; the update applies even though the panel is closed.
    all.FactoryIncluded = 1;
    kv::sim::SimRadio radio;
    WriteEngine engine(all, {.passwordPanelOpen = false, .updatePassword = true, .newPassword = "12"},
                       Hooks());
    engine.setPassword("31415");
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    EXPECT_EQ(DataFrames(line.sentFrames()), Expected(all, {{}, true, false, true}));
    EXPECT_EQ(UnscramblePassword(radio.memory(), kv::kPasswordOffset), "12");
}

TEST(WritePassword, ANewPasswordThatIsNotDigitsIsRefusedBeforeAnythingChanges) {
    kv::TALL all = WriteAll({1});
    all.UniversalPassword = "31415";
    // Zeroing bytes 528..537, where a writing puts 'P' and the model ident, lets the comparison
    // with before show that the refusal came ahead of the header step.
    std::fill(all.Image.begin() + 528, all.Image.begin() + 538, 0x00);
    const kv::TALL before = all;
    kv::sim::SimRadio radio;
    WriteEngine engine(all, {.passwordPanelOpen = false, .updatePassword = true, .newPassword = "12.5"},
                       Hooks());
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    // Refused before any frame: not even the hello goes out.
    EXPECT_TRUE(line.sentFrames().empty());
    EXPECT_EQ(line.finishedAction()->key, "PwdError");
    EXPECT_EQ(all.Image, before.Image);
}

TEST(WritePassword, APasswordTypedInThePanelIsNotRetriedThroughTheDialog) {
    kv::TALL all = WriteAll({1});
    all.UniversalPassword = "31415";
    all.CurrentPassword = "55";
    kv::sim::SimRadio radio;
    // The radio holds "66" as its password while the record says "55"; the dialog would supply
    // "66", but it must never be asked because the password came from the open panel.
    ScramblePassword(radio.memory(), kv::kPasswordOffset, "66", kvtest::Scripted({1}));
    int shown = 0;
    kv::sim::LineOptions options;
    options.password = [&]() -> std::optional<std::string> {
        ++shown;
        return "66";
    };
    WriteEngine engine(all, {.passwordPanelOpen = true, .updatePassword = false, .newPassword = ""}, Hooks());
    kv::sim::VirtualLine line(engine, radio, options);
    line.run();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(line.finishedAction()->key, "PwdError");
    // The rejected panel password is forgotten, and no block write reaches the radio.
    EXPECT_EQ(all.CurrentPassword, "");
    EXPECT_EQ(radio.count(FrameKind::BlockWrite), 0);
}

struct WriteFailure {
    const char* name;
    // Runs after the engine and line exist and before run, so it can change the record, add radio
    // faults or schedule line events.
    std::function<void(kv::TALL&, kv::sim::SimRadio&, kv::sim::VirtualLine&)> setup;
    const char* key;
    Outcome outcome;
    // endCommand is whether the last sent frame is 'E'; blocksWritten is how many block writes the
    // radio counted.
    bool endCommand;
    int blocksWritten;
};

class WriteFails : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFails, EndsWithItsMessage) {
    const WriteFailure& c = GetParam();
    kv::TALL all = WriteAll({1, 2, 3});
    kv::sim::SimRadio radio;
    WriteEngine engine(all, {}, Hooks());
    kv::sim::VirtualLine line(engine, radio);
    c.setup(all, radio, line);
    line.run();
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, c.key);
    EXPECT_EQ(fin->outcome, c.outcome);
    // Every failure asks to close the window, unlike the successful writings above.
    EXPECT_TRUE(fin->closeWindow);
    EXPECT_EQ(line.sentFrames().back() == Bytes{'E'}, c.endCommand);
    EXPECT_EQ(radio.count(FrameKind::BlockWrite), c.blocksWritten);
    // No case gets as far as record writes.
    EXPECT_EQ(radio.count(FrameKind::RecordWrite), 0);
}

// The model-check failures still send the end command; the hello, block and line failures do not.
// The counted block writes follow where the fault was placed: BlockRefused at 4 gives 4,
// BlockUnanswered at 2 gives 2, HangUp at 6 gives 6.
const WriteFailure kWriteFailures[] = {
    {"OtherModelThanTheImage", [](auto& all, auto&, auto&) { all.ModelIdent = "KV5208C"; }, "ModError",
     Outcome::Failed, true, 0},
    {"UnknownModel", [](auto&, auto& r, auto&) { r.setIdent("XX9999Z"); }, "ModError", Outcome::Failed, true,
     0},
    {"WrongAnswerByte",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::Ident, 1, FaultKind::WrongAnswer));
     },
     "ComError", Outcome::Failed, true, 0},
    {"HelloUnanswered",
     [](auto&, auto& r, auto&) { r.addFault(kvtest::MakeFault(FrameKind::Hello, 0, FaultKind::Silent)); },
     "ComError", Outcome::Failed, false, 0},
    {"BlockRefused",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::BlockWrite, 4, FaultKind::Replace, {0x15}));
     },
     "ComError", Outcome::Failed, false, 4},
    {"BlockUnanswered",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::BlockWrite, 2, FaultKind::Silent));
     },
     "ComError", Outcome::Failed, false, 2},
    {"HangUp",
     [](auto&, auto& r, auto&) {
         r.addFault(kvtest::MakeFault(FrameKind::BlockWrite, 6, FaultKind::HangUp));
     },
     "ComError", Outcome::Failed, false, 6},
    {"LineError", [](auto&, auto&, auto& l) { l.lineErrorAfterFrame(8, 2); }, "ComError", Outcome::Failed,
     false, 3},
    {"Cancelled", [](auto&, auto&, auto& l) { l.cancelAfterFrame(9, 2); }, "", Outcome::Cancelled, false, 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteFails, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteAgain, ASecondStartRunsACompleteNewWritingWithANewStamp) {
    kv::TALL all = WriteAll({2});
    kv::sim::SimRadio radio;
    std::string now = kStampText;
    ExchangeHooks hooks;
    // The clock reads now by reference, so changing it between the two runs gives the second
    // writing a new stamp; no random source is set here.
    hooks.now = [&now] { return now; };
    WriteEngine engine(all, {}, hooks);
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    ASSERT_EQ(line.finishedAction()->key, "WriteOk");
    // Transcript size after the first run, marking where the second writing's frames start.
    const std::size_t mark = line.transcript().size();
    now = "2025-12-31 23:59:58";
    line.run();
    ASSERT_EQ(line.finishedAction()->key, "WriteOk");
    auto second = line.sentFrames(mark);
    EXPECT_EQ(second.front(), kvtest::Hello('c', 'W'));
    EXPECT_EQ(DataFrames(second), Expected(all, {{2}, false, false, false}));
    // The second stamp differs from the first in every byte, and the radio receives the same seven
    // bytes.
    EXPECT_EQ(kvtest::Slice(all, 848, 7), kvtest::Hex("E9 07 0C 1F 17 3B 3A"));
    EXPECT_EQ(Bytes(radio.memory().begin() + 848, radio.memory().begin() + 855),
              kvtest::Hex("E9 07 0C 1F 17 3B 3A"));
}

} // namespace
