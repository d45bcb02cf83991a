/*
 * Tests how the super password setting is loaded from the system settings file in the program
 * folder and saved back to it. A missing or empty key falls back to a built-in default, and an
 * empty string never matches. Saving writes the key only when the loaded file already had one.
 */
#include "codec/factory.h"
#include "config/sysinfo.h"
#include "config/test_util.h"
#include "state/tall.h"

#include <gtest/gtest.h>

namespace {

TEST(SuperPasswordSetting, DefaultsWhenUnsetOrEmptyAndIsNeverWrittenBack) {
    kvtest::TempDir dir;
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    kv::LoadSystemSettings(all);
    EXPECT_TRUE(kv::SuperPasswordMatches(all, "39463946"));

    dir.Write(kv::kSysInfoFile, "[SysInfo]\nSuperPassword=\n");
    kv::LoadSystemSettings(all);
    EXPECT_TRUE(kv::SuperPasswordMatches(all, "39463946"));
    // An empty key in the file uses the default rather than an empty password.
    EXPECT_FALSE(kv::SuperPasswordMatches(all, ""));

    dir.Write(kv::kSysInfoFile, "[SysInfo]\nCom=COM2\nSuperPassword=s3cret\n");
    kv::LoadSystemSettings(all);
    EXPECT_TRUE(kv::SuperPasswordMatches(all, "s3cret"));
    EXPECT_FALSE(kv::SuperPasswordMatches(all, "39463946"));
    // The file had the key, so saving writes it back.
    ASSERT_TRUE(kv::SaveSystemSettings(all));
    EXPECT_NE(dir.Read(kv::kSysInfoFile).find("SuperPassword=s3cret"), std::string::npos);

    // A file without the key gets none written: the password is not spread into settings files.
    dir.Write(kv::kSysInfoFile, "[SysInfo]\nCom=COM2\n");
    kv::LoadSystemSettings(all);
    ASSERT_TRUE(kv::SaveSystemSettings(all));
    EXPECT_EQ(dir.Read(kv::kSysInfoFile).find("SuperPassword"), std::string::npos);
}

} // namespace
