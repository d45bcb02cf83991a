/*
 * Runs a verified writing, VerifiedWriteEngine, over a VirtualLine against a SimRadio: the image
 * is written, then the radio is read back in full and compared. The result is a finishing key, an
 * outcome and a list of differences by area. Faults attached to the nth frame of a kind make the
 * radio store one byte wrong or stay silent. The cases check the key and outcome, the differences
 * named, that the image and Modified are left as the writing left them, and the frame counts.
 * Further tests cover a silent read-back, a silent writing that skips the read-back, a password
 * typed once serving both phases, and how differences are worded.
 */
#include "engine_support.h"

#include "config/language.h"
#include "protocol/verify_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kvtest::Bytes;
using Area = VerifyDifference::Area;

// value carries the index of the data byte within that frame which the radio keeps wrong; the
// cases below use it that way.
kv::sim::Fault StoreWrong(FrameKind kind, int nth, std::uint8_t dataByte) {
    kv::sim::Fault f = kvtest::MakeFault(kind, nth, FaultKind::StoreWrong);
    f.value = dataByte;
    return f;
}

// A state record whose channels 1, 2 and 5 are in use.
kv::TALL WithChannels() {
    // Byte 288 has bits 0, 1 and 4 cleared (0xFF & ~0x13 = 0xEC), and a cleared bit marks channels
    // 1, 2 and 5 as used. Bytes 16 to 271 hold their index masked to 7 bits, so byte 200 holds 72.
    kv::TALL all = kvtest::ExchangeAll();
    all.Image[288] = 0xFF & ~0x01 & ~0x02 & ~0x10;
    for (int i = 16; i < 272; ++i)
        all.Image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i & 0x7F);
    return all;
}

// The expected key, outcome and differences are compared whole, so the differences must also be
// listed in the order the engine reports them.
struct VerifyCase {
    const char* name;
    std::vector<kv::sim::Fault> faults;
    const char* key;
    Outcome outcome;
    std::vector<VerifyDifference> differences;
};

class VerifyAfterWriting : public ::testing::TestWithParam<VerifyCase> {};

// BlockWrite counts 3 + 17: one block for each of the three used channels plus 17 more. The
// read-back reads all 34 blocks. Each opening sends two hellos, so 4 covers the writing and the
// read-back.
TEST_P(VerifyAfterWriting, ReadsBackEveryBlockWrittenAndNamesWhatDiffers) {
    const VerifyCase& c = GetParam();
    kv::TALL all = WithChannels();
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    for (const auto& f : c.faults)
        radio.addFault(f);
    VerifiedWriteEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    // What the writing left in the image; the read-back must not change it.
    const kv::RadioImage afterWrite = all.Image;

    // Even a failed comparison leaves the window open; only the silent writing below closes it.
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, c.key);
    EXPECT_EQ(fin->outcome, c.outcome);
    EXPECT_FALSE(fin->closeWindow);
    EXPECT_EQ(engine.differences(), c.differences);
    EXPECT_EQ(all.Image, afterWrite);
    EXPECT_EQ(all.Modified, 0);
    // The writing and then a whole reading went over the line.
    EXPECT_EQ(radio.count(FrameKind::BlockWrite), 3 + 17);
    EXPECT_EQ(radio.count(FrameKind::BlockRead), 34);
    EXPECT_EQ(radio.count(FrameKind::Hello), 4);
}

// Channel blocks are written in channel order, so the first, second and third blocks written are
// channels 1, 2 and 5.
const VerifyCase kVerifyCases[] = {
    {"RadioKeepsWhatWasWritten", {}, "VerifyOk", Outcome::Success, {}},
    // The third block written is channel 5; its byte 3 is kept wrong.
    {"ChannelStoredWrong",
     {StoreWrong(FrameKind::BlockWrite, 3, 3)},
     "VerifyError",
     Outcome::Failed,
     {{Area::Channel, 5}}},
    // The fifth block written is block 18, the first block of settings: setting byte 9.
    {"SettingStoredWrong",
     {StoreWrong(FrameKind::BlockWrite, 5, 9)},
     "VerifyError",
     Outcome::Failed,
     {{Area::Setting, 9}}},
    {"WriteTimeRecordStoredWrong",
     {StoreWrong(FrameKind::RecordWrite, 1, 0)},
     "VerifyError",
     Outcome::Failed,
     {{Area::Record, 0}}},
    {"TwoChannelsStoredWrong",
     {StoreWrong(FrameKind::BlockWrite, 1, 0), StoreWrong(FrameKind::BlockWrite, 2, 15)},
     "VerifyError",
     Outcome::Failed,
     {{Area::Channel, 1}, {Area::Channel, 2}}},
};

// The name lambda makes each instance carry its case name, for example
// Cases/VerifyAfterWriting.ChannelStoredWrong/…, instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, VerifyAfterWriting, ::testing::ValuesIn(kVerifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first block makes the fourth read silent: the outcome is Failed with ComError and Modified
// stays 0. The second makes the second write silent, which closes the window and sends no
// BlockRead at all.
TEST(VerifyAfterWriting, AFailedReadBackIsAFailedWritingAndAFailedWritingIsNotReadBack) {
    {
        kv::TALL all = WithChannels();
        kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
        radio.addFault(kvtest::MakeFault(FrameKind::BlockRead, 4, FaultKind::Silent));
        VerifiedWriteEngine engine(all);
        kv::sim::VirtualLine line(engine, radio);
        line.run();
        auto fin = line.finishedAction();
        ASSERT_TRUE(fin);
        EXPECT_EQ(fin->outcome, Outcome::Failed);
        EXPECT_EQ(fin->key, "ComError");
        EXPECT_EQ(all.Modified, 0);
    }
    {
        kv::TALL all = WithChannels();
        kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
        radio.addFault(kvtest::MakeFault(FrameKind::BlockWrite, 2, FaultKind::Silent));
        VerifiedWriteEngine engine(all);
        kv::sim::VirtualLine line(engine, radio);
        line.run();
        auto fin = line.finishedAction();
        ASSERT_TRUE(fin);
        EXPECT_EQ(fin->key, "ComError");
        EXPECT_TRUE(fin->closeWindow);
        EXPECT_EQ(radio.count(FrameKind::BlockRead), 0);
    }
}

// The writing's password dialog is answered through the verified writing: the writing begins anew
// with the password typed, and the read-back that follows opens the radio without asking again.
TEST(VerifyAfterWriting, APasswordTypedInTheDialogServesTheWritingAndItsReadBack) {
    // Neither stored password matches the scrambled "2468" in the radio, so the first writing is
    // refused and the dialog callback is asked once.
    kv::TALL all = WithChannels();
    all.UniversalPassword = "31415";
    all.CurrentPassword = "1111";
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    ScramblePassword(radio.memory(), kv::kPasswordOffset, "2468", kvtest::Scripted({4, 1}));
    VerifiedWriteEngine engine(all);
    int asked = 0;
    kv::sim::LineOptions options;
    options.password = [&]() -> std::optional<std::string> {
        ++asked;
        return "2468";
    };
    kv::sim::VirtualLine line(engine, radio, options);
    line.run();
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, "VerifyOk");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(engine.writer().password(), "2468");
    // Refused writing, the writing anew, the read-back.
    EXPECT_EQ(radio.count(FrameKind::Hello), 6);
    EXPECT_EQ(radio.count(FrameKind::BlockRead), 34);
}

// Each difference is worded from the default language texts and joined with ", " in the order
// given.
TEST(VerifyAfterWriting, DifferencesAreNamedInTheLanguage) {
    kv::TLanguage texts;
    EXPECT_EQ(DescribeDifferences({{Area::Channel, 5},
                                   {Area::Setting, 9},
                                   {Area::Record, 2},
                                   {Area::Alignment, 16},
                                   {Area::Block, 17}},
                                  texts),
              "Channel 5, Setting byte 9, Factory record 2, Alignment block 16, Block 17");
}

} // namespace
