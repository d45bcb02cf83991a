/*
 * Tests the handshake pieces: the identification frame's check and answer bytes, the host
 * identifier built from a disk serial and a processor signature, the disk serial lookup under a
 * temporary root, password scrambling and matching, and the model record check. The last test runs
 * StartUp with a temporary home folder and compares the host code it stores with one derived
 * directly.
 */
#include "engine_support.h"

#include "codec/numtext.h"
#include "config/language.h"
#include "config/sysinfo.h"
#include "state/models.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace {

using namespace kv::protocol;
using kvtest::Bytes;

// Returns the built frame and, if asked, the answer byte that BuildIdentFrame returns.
IdentFrame FrameOf(const std::string& hostCode, std::uint8_t* answer = nullptr) {
    IdentFrame f{};
    std::uint8_t a = BuildIdentFrame(f, hostCode);
    if (answer) *answer = a;
    return f;
}

// The check byte follows the 15-character host code at index 15. IdentAnswerByte recomputes the
// answer from the finished frame and must agree with what BuildIdentFrame returned.
TEST(IdentFrame, CheckByteAndExpectedAnswer) {
    struct Case {
        const char* hostCode;
        std::uint8_t check, answer;
    };
    const Case cases[] = {{"MABCDEFGHIJKLMN", 0x1C, 0x51}, {"M00000000000000", 0xBE, 0x84}};
    for (const auto& c : cases) {
        std::uint8_t answer = 0;
        IdentFrame f = FrameOf(c.hostCode, &answer);
        EXPECT_EQ(std::string(f.begin(), f.begin() + 15), c.hostCode);
        EXPECT_EQ(f[15], c.check) << c.hostCode;
        EXPECT_EQ(answer, c.answer) << c.hostCode;
        EXPECT_EQ(IdentAnswerByte(f), c.answer);
    }
}

// The two frames differ only in character 0, yet the check and answer bytes are equal, so neither
// depends on that byte.
TEST(IdentFrame, ByteZeroTakesNoPart) {
    IdentFrame a = FrameOf("MABCDEFGHIJKLMN"), b = FrameOf("XABCDEFGHIJKLMN");
    EXPECT_EQ(a[15], b[15]);
    EXPECT_EQ(IdentAnswerByte(a), IdentAnswerByte(b));
}

// Builds sources that return the captured values, so each case chooses the serial and whether a
// processor signature is available.
HostSources Sources(std::string serial, std::optional<CpuSignature> cpu) {
    return {[serial] { return serial; }, [cpu] { return cpu; }};
}
// The same signature that TestHostCode uses.
constexpr CpuSignature kCpu{0x000906EA, 0x01100800, 0x7FFAFBBF, 0xBFEBFBFF};

// HostCodeOf keeps 15 characters, starting with 'M'.
TEST(HostIdentifier, LayoutFromSerialAndProcessor) {
    const std::string id = BuildHostIdentifier("KV52", Sources("WD-12345XYZ", kCpu));
    // The '0' characters of "000D" (positions 12..14, 1-based) become M, N and O.
    EXPECT_EQ(id, "KV52-W2C1D-MNOD-W18-FDFC-F2BB1F");
    EXPECT_EQ(HostCodeOf(id), "MKV52WCMD1FFFB1");
}

// Only the prefix of each identifier is compared. Every identifier must have no '0' and at least
// 30 characters, and the tag's '0' is replaced too, so "0V52" gives "BV52".
TEST(HostIdentifier, FallbackTextsAndZeroReplacement) {
    struct Case {
        const char* tag;
        std::string serial;
        bool cpu;
        const char* expected;
    };
    const Case cases[] = {
        {"KV52", "", true, "KV52-VKROA-"},      // no serial: "VARO" + "KEVARO"
        {"KV52", "  \t ", true, "KV52-VKROA-"}, // blanks only count as none
        {"KV52", "AB-1", true, "KV52-AKC1B-"},  // '-' becomes 'C', then "KEVARO"
        {"KV52", "WD-12345XYZ", false, "KV52-W2C1D-UBQR8-NAVE-DLP-ZSKO-TGWMF"},
        {"0V52", "WD-12345XYZ", false, "BV52-W2C1D-UBQR8-NAVE-DLP-ZSKO-TGWMF"},
    };
    for (const auto& c : cases) {
        const std::string id =
            BuildHostIdentifier(c.tag, Sources(c.serial, c.cpu ? std::optional(kCpu) : std::nullopt));
        EXPECT_EQ(id.substr(0, std::string(c.expected).size()), c.expected) << c.serial;
        EXPECT_EQ(id.find('0'), std::string::npos) << id;
        EXPECT_GE(id.size(), 30u);
    }
    // A serial source that throws does not stop the build: the identifier is made without a serial
    // group.
    HostSources failing{[]() -> std::string { throw std::runtime_error("no disk"); },
                        [] { return std::optional(kCpu); }};
    EXPECT_EQ(BuildHostIdentifier("KV52", failing), "KV52-UBQR8-NAVE-DLP-ZSKO-TGWMF");
}

// Covers the real machine's sources, sources with nothing in them, and a text too short to be an
// identifier; each still yields 15 characters led by 'M'.
TEST(HostIdentifier, HostCodeIsAlwaysFifteenCharactersStartingWithM) {
    for (const auto& id : {BuildHostIdentifier("KV52"),
                           BuildHostIdentifier("KV52", Sources("", std::nullopt)), std::string("short")}) {
        const std::string code = HostCodeOf(id);
        EXPECT_EQ(code.size(), 15u);
        EXPECT_EQ(code[0], 'M');
    }
}

// Each test gets its own root, named by process id and test name, so concurrent runs do not share
// files; the root is removed before and after.
class DiskSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("kv-disk-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Creates the parent folders first, so any path under the root can be written.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::filesystem::path root;
};

// loop0 is skipped. Both sda and nvme0n1 carry serials, and the expected result is nvme0n1's with
// its blanks trimmed.
TEST_F(DiskSerial, FirstPhysicalDiskFromSysfs) {
    Write("sys/block/loop0/device/serial", "LOOPSERIAL\n");
    Write("sys/block/sda/device/serial", "SDASERIAL\n");
    Write("sys/block/nvme0n1/device/serial", "  S4EWNX0R123456      \n");
    EXPECT_EQ(ReadDiskSerial(root.string()), "S4EWNX0R123456");
}

// sda has no device serial, so its dev number 8:0 leads to the udev entry b8:0. The result is the
// first 20 of the 22 characters of ID_SERIAL_SHORT, not ID_SERIAL.
TEST_F(DiskSerial, FromTheUdevDatabaseAndCutToTwentyCharacters) {
    Write("sys/block/sda/dev", "8:0\n");
    Write("run/udev/data/b8:0", "S:disk/by-id/x\nE:ID_SERIAL=Maker_Disk_ZA1B2C3D4E5F6G7H8J9K0L\n"
                                "E:ID_SERIAL_SHORT=ZA1B2C3D4E5F6G7H8J9K0L\n");
    EXPECT_EQ(ReadDiskSerial(root.string()), "ZA1B2C3D4E5F6G7H8J9K");
}

// An empty root, a cdrom entry and a disk with neither a serial nor udev data all give "".
TEST_F(DiskSerial, NoDiskGivesAnEmptyText) {
    EXPECT_EQ(ReadDiskSerial(root.string()), "");
    Write("sys/block/sr0/device/serial", "CDROM\n");
    Write("sys/block/sdb/dev", "8:16\n"); // a disk without any serial
    EXPECT_EQ(ReadDiskSerial(root.string()), "");
}

// Nine mask scripts per password. Bytes after the password up to index 9 must be 0xFF, and bytes
// 10 to 15 keep their 0x77.
TEST(Password, RoundTripWhateverTheMasks) {
    for (const std::string pwd : {"1", "0123456789", "99999", "80"}) {
        for (int seed = 0; seed < 9; ++seed) {
            Bytes record(16, 0x77);
            ScramblePassword(record, 0, pwd, kvtest::Scripted({seed, 8 - seed, 3, 0, 8, 5, 1, 7, 2, 6}));
            EXPECT_EQ(UnscramblePassword(record, 0), pwd) << pwd << " " << seed;
            for (std::size_t i = pwd.size(); i < 10; ++i)
                EXPECT_EQ(record[i], 0xFF);
            for (std::size_t i = 10; i < 16; ++i)
                EXPECT_EQ(record[i], 0x77); // untouched
        }
    }
}

// With mask 5 and digit 1, each byte pairs x = 4 and the mask 5 in its two nibbles: 0x45 normally
// and 0x54 in positions 2, 5, 6, 7 and 9.
TEST(Password, MaskStandsHighInPositionsTwoFiveSixSevenNine) {
    Bytes record(16, 0xFF);
    ScramblePassword(record, 0, "1111111111", kvtest::Scripted({5}));
    for (int pos = 1; pos <= 10; ++pos) {
        const bool high = pos == 2 || pos == 5 || pos == 6 || pos == 7 || pos == 9;
        EXPECT_EQ(record[static_cast<std::size_t>(pos - 1)], high ? 0x54 : 0x45) << pos; // x = 1 ^ 5 = 4
    }
}

// The same password under different masks gives different bytes. An all-0xFF record reads as
// empty, and scrambling "" writes 10 bytes of 0xFF.
TEST(Password, ScramblesDifferentlyAndErasedRecordsAreEmpty) {
    Bytes a(16, 0xFF), b(16, 0xFF);
    ScramblePassword(a, 0, "1234", kvtest::Scripted({1, 2, 3, 4}));
    ScramblePassword(b, 0, "1234", kvtest::Scripted({8, 7, 6, 5}));
    EXPECT_NE(a, b);
    EXPECT_EQ(UnscramblePassword(Bytes(16, 0xFF), 0), "");
    Bytes empty(16, 0x00);
    ScramblePassword(empty, 0, "", kvtest::Scripted({0}));
    EXPECT_EQ(Bytes(empty.begin(), empty.begin() + 10), Bytes(10, 0xFF));
}

// A non-digit password throws before any byte of the record changes.
TEST(Password, OnlyDigitsCanBeStored) {
    Bytes record(16, 0x11);
    EXPECT_THROW(ScramblePassword(record, 0, "12.5", kvtest::Scripted({0})), kv::ConversionError);
    EXPECT_EQ(record, Bytes(16, 0x11));
    EXPECT_TRUE(IsStorablePassword(""));
    EXPECT_FALSE(IsStorablePassword("1 2"));
}

// The record holds "4711". A prefix or an empty entry does not match, the universal password
// matches, and an empty record matches only an empty entry.
TEST(Password, MatchesTheRecordOrTheUniversalPassword) {
    Bytes record(16, 0xFF);
    ScramblePassword(record, 0, "4711", kvtest::Scripted({3}));
    EXPECT_TRUE(PasswordMatches(record, "4711", "999"));
    EXPECT_TRUE(PasswordMatches(record, "999", "999"));
    EXPECT_FALSE(PasswordMatches(record, "471", "999"));
    EXPECT_FALSE(PasswordMatches(record, "", "999"));
    EXPECT_TRUE(PasswordMatches(Bytes(16, 0xFF), "", "999")); // no password set
    EXPECT_FALSE(PasswordMatches(record, "", ""));            // no universal password configured
}

// The helper puts the ident in bytes 1 to 7 and the variant in byte 8. Reading needs a known ident
// and a matching variant unless ours is 0 or 0xFF; writing also needs the image's model ident.
TEST(CheckModelRecord, ReadingAndWriting) {
    kv::TALL all = kvtest::ExchangeAll();
    auto record = [](const char* ident, std::uint8_t variant) {
        Bytes r(16, 0xFF);
        for (std::size_t i = 0; ident[i] && i < 7; ++i)
            r[1 + i] = static_cast<std::uint8_t>(ident[i]);
        r[8] = variant;
        return r;
    };
    struct Case {
        const char* ident;
        std::uint8_t radioVariant, ourVariant;
        const char* ourModel;
        bool reading, writing;
    };
    const Case cases[] = {
        {"KV5208B", 0x00, 0x00, "KV5208B", true, true},
        {"KV5208B", 0x37, 0x00, "KV5208B", true, true}, // variant 0 accepts any radio
        {"KV5208B", 0x37, 0xFF, "KV5208B", true, true}, // so does 0xFF
        {"KV5208B", 0x37, 0x36, "KV5208B", false, false},
        {"KV5208B", 0x36, 0x36, "KV5208B", true, true},
        {"XX9999Z", 0x00, 0x00, "KV5208B", false, false},
        {"KV5208", 0x00, 0x00, "KV5208B", false, false},
        {"KV5208B", 0x00, 0x00, "KV5208C", true, false}, // writing needs the image's model
    };
    for (const auto& c : cases) {
        all.VariantCode = c.ourVariant;
        all.ModelIdent = c.ourModel;
        auto r = record(c.ident, c.radioVariant);
        auto read = CheckModelRecord(r, all, ModelCheck::Reading);
        EXPECT_EQ(read.accepted, c.reading) << c.ident << " " << int(c.radioVariant);
        EXPECT_EQ(CheckModelRecord(r, all, ModelCheck::Writing).accepted, c.writing) << c.ident;
        if (read.accepted) {
            EXPECT_EQ(read.ident, "KV5208B");
            EXPECT_EQ(read.channels, 16);
        }
    }
    // A record with zeros after the ident rather than 0xFF, and a byte 0 of its own, is still
    // accepted for reading.
    Bytes spread = kvtest::Hex("50 4B 56 35 32 30 38 42 00 00 00 00 00 00 00 00");
    EXPECT_TRUE(CheckModelRecord(spread, all, ModelCheck::Reading).accepted);
}

} // namespace

namespace {

// StartUp is pointed at a temporary home through KV5208_HOME. The variable and the folder are
// removed before the checks, so a failure leaves neither behind. The host code must equal one
// built from the real sources.
TEST(StartUpHostCode, StartUpDerivesTheHostCodeOfThisMachine) {
    const auto folder = std::filesystem::temp_directory_path() / ("kv-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("KV5208_HOME", folder.c_str(), 1);
    kv::TALL all;
    kv::TLanguage lang;
    kv::StartUp(all, lang);
    ::unsetenv("KV5208_HOME");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(all.HostCode, kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier("KV52")));
    EXPECT_EQ(all.HostCode.size(), 15u);
    EXPECT_EQ(all.HostCode.substr(0, 5), "MKV52");
    EXPECT_EQ(all.HostCode.find('0'), std::string::npos);
}

} // namespace
