/*
 * Tests the factory records, which are nine 16-byte blocks. It covers decoding date stamps and the
 * MCU clock, filling the records from text fields and reading them back, and copying them into the
 * image. FactoryEngine then runs over a VirtualLine against a SimRadio holding the fixture's
 * image. A read sends two hellos, an optional clock query, nine record frames in order and an end
 * frame. A write sends the same without the clock. Parameterised cases inject a fault into one
 * frame and check the failure report and the records kept.
 */
#include "codec/factory.h"
#include "codec/numtext.h"
#include "protocol/engine_support.h"
#include "protocol/factory_engine.h"
#include "sim/virtual_line.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kv::sim::LineEvent;
using kvtest::Bytes;

using kvtest::Hex;

TEST(FactoryCodec, DateStampsAndMcuClockTexts) {
    // Builds a record of 16 0xFF bytes and overlays the given hex at its start. So an empty string
    // leaves the record all 0xFF.
    auto record = [](const std::string& hex) {
        std::array<std::uint8_t, 16> r{};
        r.fill(0xFF);
        auto b = Hex(hex);
        std::copy(b.begin(), b.end(), r.begin());
        return r;
    };
    EXPECT_EQ(kv::ReadDateStamp(record("")), "");
    // The stamp is seven bytes: the year as two bytes, low byte first, then month, day, hour,
    // minute and second, each as a binary value.
    EXPECT_EQ(kv::ReadDateStamp(record("E8 07 03 05 0E 07 09")), "2024-03-05 14:07:09");
    // Zeros are not treated as an empty stamp. They still format, and the zero year comes out
    // without padding.
    EXPECT_EQ(kv::ReadDateStamp(record("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")),
              "0-00-00 00:00:00");
    const std::array<std::uint8_t, 14> digits = {2, 0, 2, 4, 0, 3, 0, 5, 1, 4, 0, 7, 0, 9};
    // Each byte is one decimal digit of the clock, and the text ends with a trailing space.
    EXPECT_EQ(kv::DecodeMcuTime(digits), "2024-03-05 14:07:09 ");
}

TEST(FactoryCodec, FieldsGoIntoTheirRecordsWithFFPadding) {
    kv::FactoryRecords records{};
    kv::FactoryFields f;
    f.salesArea = "EU";
    f.serial = "A12";
    f.userPassword = " 123456 ";
    f.factoryTime = "2024-03-05 14:07:09";
    f.message = "ABCDEFGHIJKLMNOPQRST"; // 20 characters
    kv::GatherFactoryFields(f, records, kvtest::Scripted({3}));
    auto rec = [&](int r) { return Bytes(kv::Record(records, r).begin(), kv::Record(records, r).end()); };
    // No field maps to record 0, so it keeps the value it started with.
    EXPECT_EQ(rec(0), Bytes(16, 0x00)); // never touched
    EXPECT_EQ(rec(3), Hex("45 55 FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(rec(2), Hex("41 31 32 FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    // The time record is padded with 0x00, not 0xFF like the text records.
    EXPECT_EQ(rec(1), Hex("E8 07 03 05 0E 07 09 00 00 00 00 00 00 00 00 00"));
    // A 20-character message fills record 5 with its first 16 characters. The remaining four go
    // into record 6, which is padded with 0xFF, and records 7 and 8 stay all 0xFF.
    EXPECT_EQ(rec(5), Bytes(f.message.begin(), f.message.begin() + 16));
    EXPECT_EQ(rec(6), Hex("51 52 53 54 FF FF FF FF FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(rec(7), Bytes(16, 0xFF));
    EXPECT_EQ(rec(8), Bytes(16, 0xFF));
    const Bytes password = rec(4);
    // The scrambled password takes up to ten bytes of record 4, and the last six bytes are zero.
    EXPECT_EQ(Bytes(password.begin() + 10, password.end()), Bytes(6, 0x00));

    const kv::FactoryFields back = kv::FieldsOfRecords(records);
    EXPECT_EQ(back.salesArea, "EU");
    EXPECT_EQ(back.serial, "A12");
    // The spaces around the password are trimmed on the way back.
    EXPECT_EQ(back.userPassword, "123456");
    EXPECT_EQ(back.factoryTime, "2024-03-05 14:07:09");
    EXPECT_EQ(back.message, f.message);

    // A password that cannot be scrambled changes nothing.
    const auto before = records;
    f.userPassword = "12.5";
    // The sales area is changed too, so the test shows that no record is written before the
    // password conversion throws.
    f.salesArea = "XX";
    EXPECT_THROW(kv::GatherFactoryFields(f, records, kvtest::Scripted({3})), kv::ConversionError);
    EXPECT_EQ(records, before);
}

TEST(FactoryCodec, StoringCopiesOnlyTheNineRecords) {
    kv::TALL all = kvtest::MakeAll();
    kv::FactoryRecords records;
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = static_cast<std::uint8_t>(i);
    const auto before = all.Image;
    kv::StoreFactoryRecords(all, records);
    // 144 bytes are copied, nine records of 16, to image offsets 848 to 991. The bytes before 848
    // and from 992 on are checked as unchanged.
    EXPECT_TRUE(std::equal(records.begin(), records.begin() + 144, all.Image.begin() + 848));
    EXPECT_TRUE(std::equal(before.begin() + 992, before.end(), all.Image.begin() + 992));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 848, all.Image.begin()));
}

class FactoryExchange : public ::testing::Test {
  protected:
    // The simulated radio starts with a copy of the fixture's image, so RadioRecord gives the
    // bytes a read should return.
    FactoryExchange() : all_(kvtest::ExchangeAll()), radio_(kvtest::RadioMemory(all_)) {}

    // The line runs the engine against the radio until it finishes. It keeps the finished event
    // and returns every frame the engine sent, in order.
    std::vector<Bytes> Run(FactoryEngine& engine) {
        kv::sim::VirtualLine line(engine, radio_);
        line.run();
        finished_ = line.finishedAction();
        return line.sentFrames();
    }
    Bytes RadioRecord(int r) const {
        return Bytes(radio_.memory().begin() + RecordOffset(r),
                     radio_.memory().begin() + RecordOffset(r) + 16);
    }

    kv::TALL all_;
    kv::sim::SimRadio radio_;
    std::optional<LineEvent> finished_;
};

TEST_F(FactoryExchange, ReadAsksTheClockThenTheNineRecordsInOrder) {
    radio_.setClock("20240305140709");
    FactoryEngine engine(all_, true, true, kv::FactoryRecords{});
    const auto frames = Run(engine);
    // The read sends 13 frames: two hellos, the clock query, nine record reads and the end frame.
    ASSERT_EQ(frames.size(), 13u);
    EXPECT_EQ(frames[0], kvtest::Hello('a', 'R'));
    EXPECT_EQ(frames[1], kvtest::Hello('a', 'R'));
    EXPECT_EQ(frames[2], (Bytes{'T', 'M', 'C', 'U'}));
    const Bytes headers[] = {{'C', 'T', 'W', 'R'}, {'C', 'T', 'O', 'R'}, {'C', 'S', 'T', 'R'},
                             {'C', 'A', 'V', 'R'}, {'C', 'P', 'D', 'R'}, {'C', 'E', 0, 'R'},
                             {'C', 'E', 1, 'R'},   {'C', 'E', 2, 'R'},   {'C', 'E', 3, 'R'}};
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(frames[static_cast<std::size_t>(3 + r)], headers[r]) << r;
    EXPECT_EQ(frames[12], Bytes{'E'});
    ASSERT_TRUE(finished_);
    EXPECT_EQ(finished_->outcome, Outcome::Success);
    EXPECT_EQ(finished_->key, "ReadOk");
    EXPECT_FALSE(finished_->closeWindow);
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(Bytes(kv::Record(engine.records(), r).begin(), kv::Record(engine.records(), r).end()),
                  RadioRecord(r));
    ASSERT_TRUE(engine.mcuTime());
    EXPECT_EQ(*engine.mcuTime(), "2024-03-05 14:07:09 ");
}

TEST_F(FactoryExchange, ReadWithTheClockSwitchedOffAsksNoTime) {
    FactoryEngine engine(all_, true, false, kv::FactoryRecords{});
    const auto frames = Run(engine);
    // Without the clock query, the first record read moves up to frame 2, and the total drops to
    // 12.
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames[2], (Bytes{'C', 'T', 'W', 'R'}));
    EXPECT_EQ(radio_.count(FrameKind::TimeQuery), 0);
    EXPECT_FALSE(engine.mcuTime());
}

TEST_F(FactoryExchange, WriteSendsEveryRecordWithItsTag) {
    kv::FactoryRecords records{};
    for (std::size_t i = 16; i < 144; ++i)
        records[i] = static_cast<std::uint8_t>(i);
    FactoryEngine engine(all_, false, true, records);
    const auto frames = Run(engine);
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames[0], kvtest::Hello('a', 'R'));
    Bytes record0 = {'C', 'T', 'W', 'W'};
    // A write frame is the four-byte header followed by 16 data bytes. Record 0 was left zero, so
    // its frame is the header plus 16 zeros.
    record0.resize(20, 0x00);
    EXPECT_EQ(frames[2], record0);
    // Frame 6 carries record 4 and frame 10 carries record 8. Write headers end in 0xAA where read
    // headers end in 'R'.
    EXPECT_EQ((Bytes{frames[6].begin(), frames[6].begin() + 4}), (Bytes{'C', 'P', 'D', 0xAA}));
    EXPECT_EQ((Bytes{frames[10].begin(), frames[10].begin() + 4}), (Bytes{'C', 'E', 3, 0xAA}));
    EXPECT_EQ(frames[11], Bytes{'E'});
    // A write never asks for the time, even though the clock flag passed in is true.
    EXPECT_EQ(radio_.count(FrameKind::TimeQuery), 0);
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(RadioRecord(r), Bytes(kv::Record(records, r).begin(), kv::Record(records, r).end())) << r;
    ASSERT_TRUE(finished_);
    EXPECT_EQ(finished_->key, "WriteOk");
}

struct FactoryFailure {
    const char* name;
    bool reading;
    kv::sim::Fault fault;
    // This is the number of records that arrive before the fault. The read test expects those
    // records to match the radio and the rest to keep the 0x5A fill.
    int recordsReceived;
};
// gtest uses this to print the parameter as its case name in failure messages.
void PrintTo(const FactoryFailure& c, std::ostream* os) {
    *os << c.name;
}

class FactoryFails : public FactoryExchange, public ::testing::WithParamInterface<FactoryFailure> {};

TEST_P(FactoryFails, EndsWithTheMessageAndKeepsOnlyWhatArrived) {
    const auto& c = GetParam();
    radio_.addFault(c.fault);
    kv::FactoryRecords start{};
    start.fill(0x5A);
    FactoryEngine engine(all_, c.reading, true, start);
    const auto frames = Run(engine);
    ASSERT_TRUE(finished_) << c.name;
    EXPECT_EQ(finished_->outcome, Outcome::Failed) << c.name;
    EXPECT_EQ(finished_->key, "ComError") << c.name;
    EXPECT_FALSE(finished_->closeWindow);
    // A failed exchange never reaches the end frame.
    EXPECT_NE(frames.back(), Bytes{'E'}) << c.name;
    if (c.reading) {
        for (int r = 0; r < 9; ++r) {
            const Bytes got(kv::Record(engine.records(), r).begin(), kv::Record(engine.records(), r).end());
            EXPECT_EQ(got, r < c.recordsReceived ? RadioRecord(r) : Bytes(16, 0x5A))
                << c.name << " record " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryFails,
    ::testing::Values(
        FactoryFailure{"silent hello", true, kvtest::MakeFault(FrameKind::Hello, 0, FaultKind::Silent), 0},
        FactoryFailure{"refused hello", false, kvtest::MakeFault(FrameKind::Hello, 0, FaultKind::Refuse), 0},
        FactoryFailure{"short clock", true, kvtest::MakeFault(FrameKind::TimeQuery, 1, FaultKind::Shorten),
                       0},
        FactoryFailure{"wrong record header", true,
                       kvtest::MakeFault(FrameKind::RecordRead, 4, FaultKind::WrongAnswer), 3},
        FactoryFailure{"another record answered", true,
                       kvtest::MakeFault(FrameKind::RecordRead, 2, FaultKind::Replace,
                                         Bytes{'C', 'T', 'W', 'W', 1,  2,  3,  4,  5,  6,
                                               7,   8,   9,   10,  11, 12, 13, 14, 15, 16}),
                       1},
        FactoryFailure{"hang-up", true, kvtest::MakeFault(FrameKind::RecordRead, 6, FaultKind::HangUp), 5},
        FactoryFailure{"write refused", false,
                       kvtest::MakeFault(FrameKind::RecordWrite, 3, FaultKind::Refuse), 0}),
    [](const auto& info) {
        // gtest parameter names may contain only letters, digits and underscores, so every other
        // character becomes '_'.
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

} // namespace

namespace {

TEST(SuperPassword, ComesFromTheSettingOrTheUniversalPassword) {
    kv::TALL all = kvtest::MakeAll();
    EXPECT_FALSE(kv::SuperPasswordMatches(all, "")); // nothing configured: nothing matches
    all.SuperPassword = "1234";
    EXPECT_TRUE(kv::SuperPasswordMatches(all, "1234"));
    EXPECT_FALSE(kv::SuperPasswordMatches(all, "12345"));
    // Once a universal password is set, it replaces the super password for matching, so "1234"
    // stops matching.
    all.UniversalPassword = "777";
    EXPECT_TRUE(kv::SuperPasswordMatches(all, "777"));
    EXPECT_FALSE(kv::SuperPasswordMatches(all, "1234"));
}

} // namespace
