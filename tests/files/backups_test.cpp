// Backups of readings: where they go, how they are named and how many are kept.
#include "io/backups.h"

#include "config/test_util.h"
#include "files/datafile.h"
#include "state/image.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Builds a calendar time as the backup functions take it: tm_year counts from 1900 and tm_mon from
// 0, so At(2026, 12, 13, 5, 58, 6) holds 126 and 11 and comes back in a name as 20261213-055806.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The whole serial field is first filled with 0xFF so no bytes of an earlier serial remain, then
// the given bytes overwrite its start; an empty string leaves the field all 0xFF, and callers keep
// the bytes within kTextFieldLength.
void PutSerial(kv::TALL& all, const std::string& bytes) {
    std::fill_n(all.Image.begin() + kv::kSerialOffset, kv::kTextFieldLength, std::uint8_t{0xFF});
    std::copy(bytes.begin(), bytes.end(), all.Image.begin() + kv::kSerialOffset);
}

// Sorted entry names of one folder, not of its subfolders; byte order puts every kv5208- name
// before radio.dat, which the pruning test relies on.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Backups, FolderFollowsWhereTheSettingsLive) {
    kvtest::TempDir dir;
    const std::string root = dir.Folder();
    // Only the portable folder holds SysInfo.Ini; the bin folder of the other cases is never made,
    // so they fall through to the later choices.
    fs::create_directories(root + "portable");
    dir.Write("portable/SysInfo.Ini", "[SysInfo]\n");
    struct Case {
        const char* what;
        kv::FolderEnvironment env;
        std::string folder;
    };
    // Read top to bottom, the cases give the order of choice: the KV5208_HOME folder, then a
    // program folder holding SysInfo.Ini, then an absolute XDG data folder with kv5208/ added,
    // then .local/share/kv5208 under HOME, each ending in backups/.
    const Case cases[] = {
        {"KV5208_HOME", {root + "home/", root + "bin/", "", root + "data/", root + "user/"}, root + "home/backups/"},
        {"portable", {"", root + "portable/", "", root + "data/", root + "user/"}, root + "portable/backups/"},
        {"XDG_DATA_HOME", {"", root + "bin/", "", root + "data/", root + "user/"}, root + "data/kv5208/backups/"},
        {"relative XDG_DATA_HOME is ignored", {"", root + "bin/", "", "data/", root + "user/"},
         root + "user/.local/share/kv5208/backups/"},
        {"only HOME", {"", root + "bin/", "", "", root + "user/"}, root + "user/.local/share/kv5208/backups/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::BackupFolder(c.env), c.folder) << c.what;
}

TEST(Backups, NamesCarryDateTimeAndSerial) {
    struct Case {
        std::string serialBytes; // the serial-number record as the radio holds it
        const char* name;
    };
    // The third case shows the cleaning: outer spaces are dropped, the inner space becomes '_',
    // and '/' and the control byte go, giving AB_127; a serial of only spaces counts as none.
    const Case cases[] = {
        {"", "kv5208-20261213-055806.dat"},
        {"SN12345", "kv5208-20261213-055806-SN12345.dat"},
        {"  AB 12/7\x01  ", "kv5208-20261213-055806-AB_127.dat"}, // no folder separators or controls
        {std::string(16, ' '), "kv5208-20261213-055806.dat"},
    };
    for (const auto& c : cases) {
        kv::TALL all = kvtest::MakeAll();
        PutSerial(all, c.serialBytes);
        EXPECT_EQ(kv::BackupFileName(At(2026, 12, 13, 5, 58, 6), kv::BackupSerial(all)), c.name) << c.serialBytes;
        EXPECT_TRUE(kv::IsBackupFileName(c.name));
    }
    // Names one step off the pattern are refused: a seven-digit date, another extension, 'x' for
    // the dash, or a character after the time.
    for (const char* other : {"radio.dat", "kv5208-2026121-055806.dat", "kv5208-20261213-055806.txt",
                              "kv5208-20261213x055806.dat", "kv5208-20261213-055806x.dat"})
        EXPECT_FALSE(kv::IsBackupFileName(other)) << other;
}

TEST(Backups, SaveKeepsTheImageAndReadsBackTheSame) {
    kvtest::TempDir dir;
    kv::TALL all = kvtest::MakeAll();
    PutSerial(all, "SN7");
    all.Image[20] = 0x5A;
    all.Modified = 1;
    const kv::TALL before = all;
    const std::string folder = dir.Folder() + "deep/backups/"; // made when missing
    kv::BackupResult r = kv::SaveBackup(all, folder, At(2026, 1, 2, 3, 4, 5));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, folder + "kv5208-20260102-030405-SN7.dat");
    // Unlike SaveDataFile, which renews the stamp and clears Modified, a backup leaves the image
    // and the flag as they were.
    EXPECT_EQ(all.Image, before.Image);
    EXPECT_EQ(all.Modified, 1);
    kv::TALL back = kvtest::MakeAll();
    ASSERT_EQ(kv::LoadDataFile(back, r.path).result, kv::LoadResult::Ok);
    EXPECT_EQ(back.Image[20], 0x5A);

    // A second reading in the same second gets a name of its own.
    kv::BackupResult again = kv::SaveBackup(all, folder, At(2026, 1, 2, 3, 4, 5));
    ASSERT_TRUE(again.ok) << again.error;
    // The clash is resolved with -2 placed after the serial and before .dat.
    EXPECT_EQ(again.path, folder + "kv5208-20260102-030405-SN7-2.dat");

    // A folder that cannot be made is reported, not thrown.
    dir.Write("file", "x");
    // The folder cannot be made because "file" is a regular file.
    kv::BackupResult refused = kv::SaveBackup(all, dir.Folder() + "file/backups/", At(2026, 1, 2, 3, 4, 5));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
}

TEST(Backups, OnlyTheNewestAreKeptAndOtherFilesStay) {
    struct Case {
        int existing; // backups already there, one a minute
        int keep;
        int left;     // backups after one more is saved
    };
    // The expected number left is min(existing + 1, keep): {7, 3, 3} keeps the new one and two
    // older, while {0, 3, 1} has only the new one.
    const Case cases[] = {{0, 3, 1}, {2, 3, 3}, {3, 3, 3}, {7, 3, 3}, {5, 1, 1}};
    for (const auto& c : cases) {
        kvtest::TempDir dir;
        const std::string folder = dir.Folder();
        dir.Write("radio.dat", "mine");
        dir.Write("kv5208-notes.dat", "mine too");
        kv::TALL all = kvtest::MakeAll();
        for (int i = 0; i < c.existing; ++i)
            ASSERT_TRUE(kv::SaveBackup(all, folder, At(2025, 6, 1, 10, i, 0), 1000).ok);
        PutSerial(all, "NEW");
        ASSERT_TRUE(kv::SaveBackup(all, folder, At(2026, 6, 1, 9, 0, 0), c.keep).ok);
        std::vector<std::string> names = Names(folder);
        // The extra two are radio.dat and kv5208-notes.dat; they are not backup names, so pruning
        // leaves them.
        EXPECT_EQ(names.size(), static_cast<std::size_t>(c.left + 2)) << c.existing << "/" << c.keep;
        // The newest are the ones kept: the reading just saved and the latest before it.
        EXPECT_EQ(names.back(), "radio.dat");
        EXPECT_NE(std::find(names.begin(), names.end(), "kv5208-20260601-090000-NEW.dat"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "kv5208-notes.dat"), names.end());
        // The oldest existing - (left - 1) backups must be gone: for {7, 3, 3} that is minutes 00
        // to 04, leaving 05 and 06 beside the new one; for {5, 1, 1} all five go.
        for (int i = 0; i + c.left - 1 < c.existing; ++i) {
            char gone[64];
            std::snprintf(gone, sizeof gone, "kv5208-20250601-10%02d00.dat", i);
            EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
        }
    }
}

} // namespace
