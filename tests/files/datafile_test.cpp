/*
 * Checks that SaveDataFile and LoadDataFile carry a TALL's image through a data file and back. A
 * file is a 16-byte header, then image bytes 16 to 560, then the optional alignment and factory
 * sections, then a closing copy of image block 53. The header is the seven letters KV5208B and
 * nine mark bytes: 'D' for alignment, 'F' for factory, the rest 0xFF. A save renews the stamp in
 * the caller's image, and no file ending .kv5208-tmp may remain afterwards, even through a link.
 * Loading takes the model from the file's band code, and a refused file leaves the TALL whole.
 */
#include "files/datafile.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using kvtest::MakeAll;

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder named after the process id and the test name, so tests running at
// once do not share files; it is removed with everything in it afterwards.
class DataFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv5208-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Returns the whole file as bytes; a file that cannot be opened gives an empty vector.
    static std::vector<std::uint8_t> Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
};

struct MarkCase {
    std::uint8_t align, factory;
    std::size_t size;
    const char* marks;
};

TEST_F(DataFile, SizesHeadersAndRoundTripForEveryMarkCombination) {
    // Sizes follow from the sections: 16 header + 544 image bytes + 16 closing gives 576;
    // alignment adds 288 (864), factory adds 224 (800), and both together give 1088.
    const MarkCase cases[] = {{0, 0, 576, ""}, {1, 0, 864, "D"}, {0, 1, 800, "F"}, {1, 1, 1088, "DF"}};
    for (const auto& c : cases) {
        kv::TALL all = MakeAll();
        // A byte pattern that changes from offset to offset, so a section stored at the wrong
        // place would not compare equal.
        for (int i = 16; i < kv::kImageSize; ++i)
            all.Image[i] = static_cast<std::uint8_t>(i * 13 + 5);
        // Later checks compare against all.Image, so whatever ValidateSettings changes in the
        // pattern is what is expected back.
        kv::ValidateSettings(all);
        all.AlignmentIncluded = c.align;
        all.FactoryIncluded = c.factory;
        all.Modified = 1;
        std::string path = Path("radio.dat");
        ASSERT_TRUE(kv::SaveDataFile(all, path));
        EXPECT_EQ(all.Modified, 0);
        auto bytes = Read(path);
        ASSERT_EQ(bytes.size(), c.size);
        std::string header(bytes.begin(), bytes.begin() + 7);
        EXPECT_EQ(header, "KV5208B");
        std::string marks = c.marks;
        // For "DF", bytes 7 and 8 are 'D' and 'F' and bytes 9 to 15 are 0xFF; with no sections all
        // nine are 0xFF.
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_EQ(bytes[7 + i], i < marks.size() ? static_cast<std::uint8_t>(marks[i]) : 0xFF);
        // The closing block is image block 53 with the renewed stamp.
        EXPECT_TRUE(std::equal(bytes.end() - 16, bytes.end(), all.Image.begin() + 848));

        // Loading into a TALL of another model with its own flags shows what the file overwrites:
        // the model, Modified reset to 0 and CurrentChannel reset to 1.
        kv::TALL back = MakeAll("KV-5208(VHF)", "136 - 174MHz");
        back.Modified = 1;
        back.CurrentChannel = 7;
        kv::RadioImage old = back.Image;
        auto r = kv::LoadDataFile(back, path);
        ASSERT_EQ(r.result, kv::LoadResult::Ok) << r.detail;
        EXPECT_EQ(back.AlignmentIncluded, c.align);
        EXPECT_EQ(back.FactoryIncluded, c.factory);
        EXPECT_EQ(back.Modified, 0);
        EXPECT_EQ(back.CurrentChannel, 1);
        EXPECT_EQ(back.ModelName, all.ModelName);
        EXPECT_TRUE(std::equal(back.Image.begin() + 16, back.Image.begin() + 560, all.Image.begin() + 16));
        // Alignment bytes 560 to 848 come from the file only when it holds them; otherwise the
        // image loaded into keeps its own.
        const auto& alignSrc = c.align ? all.Image : old;
        EXPECT_TRUE(std::equal(back.Image.begin() + 560, back.Image.begin() + 848, alignSrc.begin() + 560));
        // The factory region is stored before the stamp is renewed: the file keeps the previous stamp.
        const auto& factSrc = c.factory ? all.Image : old;
        EXPECT_TRUE(std::equal(back.Image.begin() + 855, back.Image.end(), factSrc.begin() + 855));
        if (c.factory) {
            // The factory section starts at image offset 848, so its first seven bytes are the
            // stamp from before the save renewed it; they sit right after the alignment section,
            // or after the 544 image bytes when there is none.
            EXPECT_TRUE(std::equal(back.Image.begin() + 848, back.Image.begin() + 855,
                                   bytes.begin() + 16 + 544 + (c.align ? 288 : 0)));
        }
        EXPECT_TRUE(
            std::equal(back.Image.begin(), back.Image.begin() + 16, old.begin())); // block 0 never stored
    }
}

TEST_F(DataFile, TheBandCodeInTheImageChoosesTheModel) {
    kv::TALL vhf = MakeAll("KV-5208(VHF)", "150 - 174MHz");
    std::string path = Path("vhf.dat");
    ASSERT_TRUE(kv::SaveDataFile(vhf, path));
    kv::TALL all = MakeAll();
    ASSERT_EQ(kv::LoadDataFile(all, path).result, kv::LoadResult::Ok);
    EXPECT_EQ(all.ModelName, "KV-5208(VHF)");
    EXPECT_EQ(all.BandText, "150 - 174MHz");
    EXPECT_DOUBLE_EQ(all.BandLowerMHz, 150.0);
}

struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    kv::LoadResult result;
};

TEST_F(DataFile, BadFilesLeaveImageAndFlagsUnchanged) {
    kv::TALL good = MakeAll();
    good.AlignmentIncluded = 1;
    std::vector<std::uint8_t> full = kv::BuildDataFile(good);
    std::vector<std::uint8_t> foreign = full;
    foreign[6] = 'X';
    // Repeatable filler bytes whose first byte, 0, already breaks the ident.
    std::vector<std::uint8_t> random(900);
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    // The ident is judged before the length: files shorter than it are ModelWrong, while a right
    // ident with too few bytes is Truncated; the 700-byte cut carries the 'D' mark, so most of its
    // 288 alignment bytes are missing.
    const BadCase cases[] = {
        {"empty", {}, kv::LoadResult::ModelWrong},
        {"short ident", {'K', 'V', '5'}, kv::LoadResult::ModelWrong},
        {"foreign model", foreign, kv::LoadResult::ModelWrong},
        {"random bytes", random, kv::LoadResult::ModelWrong},
        {"header only", std::vector<std::uint8_t>(full.begin(), full.begin() + 16),
         kv::LoadResult::Truncated},
        {"alignment cut short", std::vector<std::uint8_t>(full.begin(), full.begin() + 700),
         kv::LoadResult::Truncated},
    };
    for (const auto& c : cases) {
        kv::TALL all = MakeAll();
        // These values differ from MakeAll's, so any partial load would show in the checks below.
        all.Modified = 1;
        all.CurrentChannel = 5;
        all.Image[100] = 0x42;
        kv::TALL before = all;
        std::string path = Path("bad.dat");
        Write(path, c.bytes);
        auto r = kv::LoadDataFile(all, path);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_FALSE(r.detail.empty()) << c.name;
        EXPECT_EQ(all.Image, before.Image) << c.name;
        EXPECT_EQ(all.Modified, 1) << c.name;
        EXPECT_EQ(all.CurrentChannel, 5) << c.name;
        EXPECT_EQ(all.AlignmentIncluded, before.AlignmentIncluded) << c.name;
    }
}

TEST_F(DataFile, AFileWithoutItsClosingBlockStillOpens) {
    kv::TALL good = MakeAll();
    auto bytes = kv::BuildDataFile(good);
    // The first 560 bytes are the header and image bytes 16 to 560 with no closing block; with no
    // marks this still loads, unlike the 700-byte cut above.
    bytes.resize(560);
    std::string path = Path("noclose.dat");
    Write(path, bytes);
    kv::TALL all = MakeAll();
    EXPECT_EQ(kv::LoadDataFile(all, path).result, kv::LoadResult::Ok);
}

TEST_F(DataFile, MissingOrUnwritablePathsReportTheSystemsReason) {
    kv::TALL all = MakeAll();
    auto r = kv::LoadDataFile(all, Path("missing.dat"));
    EXPECT_EQ(r.result, kv::LoadResult::CannotOpen);
    EXPECT_NE(r.detail.find("No such file"), std::string::npos) << r.detail;
    // A folder path cannot be opened as a data file either.
    EXPECT_EQ(kv::LoadDataFile(all, dir_.string()).result, kv::LoadResult::CannotOpen);

    all.Modified = 1;
    kv::RadioImage before = all.Image;
    std::string error;
    EXPECT_FALSE(kv::SaveDataFile(all, Path("no/such/folder/x.dat"), &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // A failed save leaves Modified set, so the caller still knows its data is unsaved.
    EXPECT_EQ(all.Modified, 1);
    EXPECT_EQ(all.Image, before); // not even the stamp changed
}

TEST_F(DataFile, SaveReplacesAnExistingFileWhole) {
    std::string path = Path("over.dat");
    // The file starts as 5000 bytes, so a save that only overwrote its start would leave more than
    // 576.
    Write(path, std::vector<std::uint8_t>(5000, 0x11));
    kv::TALL all = MakeAll();
    ASSERT_TRUE(kv::SaveDataFile(all, path));
    EXPECT_EQ(Read(path).size(), 576u);
    EXPECT_FALSE(fs::exists(path + ".kv5208-tmp"));
}

TEST_F(DataFile, SaveThroughALinkReplacesTheNamedFileAndKeepsItsPermissions) {
    std::string real = Path("radio.dat");
    std::string link = Path("current.dat");
    Write(real, std::vector<std::uint8_t>(10, 0x11));
    // Mode 0640 is set on the target, so the check below can see whether the save keeps it.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    kv::TALL all = MakeAll();
    ASSERT_TRUE(kv::SaveDataFile(all, link));
    // The link stays a link, and the 576 bytes land in the file it points at.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real).size(), 576u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(real + ".kv5208-tmp"));
}

TEST(FillFF, FillsThroughLastIndex) {
    std::uint8_t b[18] = {};
    // The second argument is the last index filled, not a count: index 15 becomes 0xFF and index
    // 16 stays 0.
    kv::FillFF(b, 15);
    EXPECT_EQ(b[15], 0xFF);
    EXPECT_EQ(b[16], 0x00);
}

} // namespace
