/*
 * Tests saving the alignment copy of a state to a file and loading it back into another state.
 * SaveAlignmentFile writes a 320-byte file that starts with the entry code. OpenAlignmentFile
 * checks that header and the file's length, then copies 288 bytes into the image at kAlignStart.
 * Every other byte of the image is left as it was. A foreign, empty or short file is refused with
 * a LoadResult, and the image is not touched.
 */
#include "files/alignfile.h"
#include "state/alignment.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using kvtest::MakeAll;
using kvtest::Slice;

namespace {

namespace fs = std::filesystem;

class AlignFile : public ::testing::Test {
  protected:
    // Each process gets its own directory named after its pid, so test runs going on at the same
    // time never share files. The copy is filled with a*7+1, so neighbouring addresses hold
    // different values and a shifted or misplaced copy shows up.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv5208-alignfile-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        all_ = MakeAll();
        for (int a = 0; a < kv::kAlignCopySize; ++a)
            kv::AlignPut(all_, a, static_cast<std::uint8_t>(a * 7 + 1));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
    kv::TALL all_;
};

TEST_F(AlignFile, RoundTripKeepsTheLocalCopyAndNothingElse) {
    const std::string path = Path("align.dat");
    ASSERT_TRUE(kv::SaveAlignmentFile(all_, path));
    // 320 bytes hold a 16-byte header, the 288 bytes of the copy, and a last 16-byte block. The
    // header begins with the entry code, and its byte 15 is 0xFF. The last block, bytes 304 to
    // 319, is all 0xFF.
    ASSERT_EQ(fs::file_size(path), 320u);
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
    const auto code = kv::EntryCode();
    EXPECT_TRUE(std::equal(code.begin(), code.end(), bytes.begin()));
    EXPECT_EQ(bytes[15], 0xFF);
    for (int i = 304; i < 320; ++i)
        EXPECT_EQ(bytes[i], 0xFF);

    kv::TALL other = MakeAll();
    // The image is kept from before the load, so the test can prove that the bytes below
    // kAlignStart and from kFactoryStart on are left as they were.
    const auto before = other.Image;
    ASSERT_EQ(kv::OpenAlignmentFile(other, path).result, kv::LoadResult::Ok);
    EXPECT_EQ(Slice(other, kv::kAlignStart, 288), Slice(all_, kv::kAlignStart, 288));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kv::kAlignStart, other.Image.begin()));
    EXPECT_TRUE(std::equal(before.begin() + kv::kFactoryStart, before.end(),
                           other.Image.begin() + kv::kFactoryStart));
}

TEST_F(AlignFile, ForeignShortOrMissingFilesLeaveTheCopyAlone) {
    auto good = kv::BuildAlignmentFile(all_);
    auto foreign = good;
    // Flipping one bit of byte 7 falls inside the eight-byte entry code, so the header no longer
    // matches.
    foreign[7] ^= 1;
    auto noLastBlock = good;
    // 304 bytes still hold the header and the whole copy, so the missing last block is accepted.
    // 303 bytes cut the copy short by one byte and give Truncated.
    noLastBlock.resize(304);
    auto shortFile = good;
    shortFile.resize(303);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        kv::LoadResult result;
    } cases[] = {
        {"foreign", foreign, kv::LoadResult::ModelWrong},
        {"empty", {}, kv::LoadResult::ModelWrong},
        {"short", shortFile, kv::LoadResult::Truncated},
        {"no last block", noLastBlock, kv::LoadResult::Ok},
    };
    for (const auto& c : cases) {
        kv::TALL other = MakeAll();
        // The defaults are stored first so that the image is not all 0xFF, which makes "left
        // alone" a real check.
        kv::StoreAlignmentDefaults(other);
        const auto before = other.Image;
        const std::string path = Path("case.dat");
        // Write truncates case.dat, so each case reads only its own bytes.
        Write(path, c.bytes);
        EXPECT_EQ(kv::OpenAlignmentFile(other, path).result, c.result) << c.name;
        if (c.result == kv::LoadResult::Ok) {
            EXPECT_EQ(Slice(other, kv::kAlignStart, 288), Slice(all_, kv::kAlignStart, 288)) << c.name;
        } else {
            EXPECT_EQ(other.Image, before) << c.name;
        }
    }
    EXPECT_EQ(kv::OpenAlignmentFile(all_, Path("missing.dat")).result, kv::LoadResult::CannotOpen);
}

} // namespace
