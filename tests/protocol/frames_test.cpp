/*
 * Tests the frame-building helpers: port name to port number, the hello frame, block addresses and
 * the read and write commands, record command headers, text fields and byte copying. Each test
 * feeds fixed inputs and compares the exact bytes with hex strings built by kvtest::Hex.
 */
#include "engine_support.h"

#include "codec/numtext.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kvtest::Bytes;

// COM names give their own number, including COM0. Device names give their trailing number plus
// one, so ttyUSB0 gives 1 and ttyACM10 gives 11.
TEST(PortNumber, ComNamesAndDeviceNames) {
    const std::pair<const char*, int> cases[] = {
        {"COM1", 1},         {"COM12", 12},     {"com3", 3},           {"Com9", 9}, {"ttyUSB0", 1},
        {"/dev/ttyUSB1", 2}, {"/dev/pts/3", 4}, {"/dev/ttyACM10", 11}, {"COM0", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(PortNumber(name), number) << name;
}

// Names with no digits, or with a digit run too long to hold as a number, throw rather than give a
// default.
TEST(PortNumber, NamesWithoutANumberRaiseTheConversionError) {
    for (const char* name : {"", "COM", "COMx", "/tmp/kv-sim", "ttyUSB", "COM99999999999"})
        EXPECT_THROW(PortNumber(name), kv::ConversionError) << name;
}

// The random source fails the test if it is called, which proves ports 1 to 9 use a fixed letter:
// port n gives the nth lower-case letter, then 'R' for reading or 'W' for writing.
TEST(BuildHello, PortLetterAndModeLetter) {
    auto never = [](int, int) -> int {
        ADD_FAILURE() << "no random letter for ports 1..9";
        return 0;
    };
    EXPECT_EQ(BuildHello(3, true, never), kvtest::Hello('c', 'R'));
    EXPECT_EQ(BuildHello(3, false, never), kvtest::Hello('c', 'W'));
    EXPECT_EQ(BuildHello(1, true, never), kvtest::Hello('a', 'R'));
    EXPECT_EQ(BuildHello(9, true, never), kvtest::Hello('i', 'R'));
}

// The fake source records each range it is asked for and returns 0, 4 and 2 in turn. Byte 7 is
// then 'e' plus the value, so 0 gives 'e', 4 gives 'i' and 2 gives 'g'. Ports 10 and 0 both draw.
TEST(BuildHello, OtherPortsDrawALetterFromEToIForEveryHello) {
    std::vector<std::pair<int, int>> ranges;
    int next = 0;
    RandomInt random = [&](int lo, int hi) {
        ranges.emplace_back(lo, hi);
        return std::vector<int>{0, 4, 2}[static_cast<std::size_t>(next++ % 3)];
    };
    EXPECT_EQ(BuildHello(10, true, random)[7], 'e');
    EXPECT_EQ(BuildHello(10, true, random)[7], 'i');
    EXPECT_EQ(BuildHello(0, false, random)[7], 'g');
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 4}, {0, 4}, {0, 4}}));
}

// The address is block × 16 in two bytes: 18 gives 288 = 0x0120, and 33 gives 528 = 0x0210.
TEST(BlockAddress, BlockTimesSixteenMostSignificantFirst) {
    EXPECT_EQ(BlockAddress(0), (std::array<std::uint8_t, 2>{0x00, 0x00}));
    EXPECT_EQ(BlockAddress(16), (std::array<std::uint8_t, 2>{0x01, 0x00}));
    EXPECT_EQ(BlockAddress(18), (std::array<std::uint8_t, 2>{0x01, 0x20}));
    EXPECT_EQ(BlockAddress(33), (std::array<std::uint8_t, 2>{0x02, 0x10}));
    EXPECT_EQ(BlockReadCommand(18), kvtest::Hex("52 01 20 10"));
    EXPECT_EQ(AlignReadCommand(16), kvtest::Hex("53 01 00 10"));
}

// For records 0 to 8 the return value is the record number plus one; 9, -1 and 100 return 0.
TEST(BuildRecordCommand, HeadersAndResults) {
    struct Case {
        int record;
        bool forRead;
        const char* bytes;
        int result;
    };
    const Case cases[] = {
        {0, false, "43 54 57 57", 1}, // "CTW" + 'W'
        {0, true, "43 54 57 52", 1},  {1, true, "43 54 4F 52", 2},  {2, false, "43 53 54 AA", 3},
        {3, true, "43 41 56 52", 4},  {4, false, "43 50 44 AA", 5}, // "CPD" + 0xAA
        {5, true, "43 45 00 52", 6},  {8, true, "43 45 03 52", 9},  {8, false, "43 45 03 AA", 9},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 4> h{};
        EXPECT_EQ(BuildRecordCommand(c.record, h, c.forRead), c.result) << c.record;
        EXPECT_EQ(Bytes(h.begin(), h.end()), kvtest::Hex(c.bytes)) << c.record;
    }
    for (int bad : {9, -1, 100}) {
        std::array<std::uint8_t, 4> h{1, 2, 3, 4};
        EXPECT_EQ(BuildRecordCommand(bad, h, false), 0);
        EXPECT_EQ(Bytes(h.begin(), h.end()), kvtest::Hex("01 02 03 52")); // only byte 3 is written
    }
}

// A block write is the 4-byte header followed by the 16 data bytes, 20 bytes in all; block 17
// gives address 272 = 0x0110.
TEST(WriteCommands, CarryTheirSixteenDataBytes) {
    Bytes data(16);
    for (int i = 0; i < 16; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Bytes w = BlockWriteCommand(17, data);
    ASSERT_EQ(w.size(), 20u);
    EXPECT_EQ(Bytes(w.begin(), w.begin() + 4), kvtest::Hex("57 01 10 10"));
    EXPECT_EQ(Bytes(w.begin() + 4, w.end()), data);
    Bytes r = RecordWriteCommand(0, data);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), kvtest::Hex("43 54 57 57"));
    EXPECT_EQ(AlignWriteCommand(2, data)[0], 'X');
}

// BytesToText skips 0xFF bytes. TextToField pads with 0xFF and cuts the text to the field's
// length, so 20 letters keep only the first 16.
TEST(TextFields, BytesToTextAndTextToField) {
    EXPECT_EQ(BytesToText(kvtest::Hex("41 FF 42")), "AB");
    EXPECT_EQ(BytesToText(kvtest::Hex("FF FF")), "");
    Bytes field(5, 0);
    TextToField(field, "ABC");
    EXPECT_EQ(field, kvtest::Hex("41 42 43 FF FF"));
    Bytes sixteen(16, 0);
    TextToField(sixteen, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(BytesToText(sixteen), "ABCDEFGHIJKLMNOP");
}

// The count is clamped to the room left in the target: the second call copies only src[0] into
// dst[2].
TEST(CopyBytes, CopiesOnlyWhatFits) {
    Bytes src = kvtest::Hex("01 02 03 04");
    Bytes dst(3, 0);
    CopyBytes(src, 1, dst, 0, 3);
    EXPECT_EQ(dst, kvtest::Hex("02 03 04"));
    CopyBytes(src, 0, dst, 2, 4); // runs past the target's end
    EXPECT_EQ(dst, kvtest::Hex("02 03 01"));
}

} // namespace
