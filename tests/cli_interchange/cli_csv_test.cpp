// kv5208-cli export and import run on temporary files.
#include "codec/channel.h"
#include "files/datafile.h"
#include "interchange/channel_csv.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Result of one CLI run: status is the exit code, or -1 when the process did not exit normally.
// out is the captured stdout, and err is stderr as read back from a file.
struct CliRun {
    int status;
    std::string out, err;
};

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CliCsv : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name joins the process id and the test name, so parallel test processes and the
        // tests of this fixture each get their own directory.
        dir_ = fs::temp_directory_path() / ("kv5208-csv-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // A data file with channels 1 (445.0, +5 MHz, DCS) and 16 (462.5625 narrow).
        kv::TALL all = kvtest::MakeAll();
        kv::CreateChannel(all, 1, "445.00000");
        kv::SetChannelField(all, 1, kv::kFieldTxFreq, "450.00000");
        kv::SetChannelField(all, 1, kv::kFieldTxTone, "D023N");
        kv::SetChannelField(all, 1, kv::kFieldRxTone, "D023I");
        kv::CreateChannel(all, 16, "462.56250");
        kv::SetChannelField(all, 16, kv::kFieldSpacing, "0");
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(kv::SaveDataFile(all, Path("radio.dat")));
        // Keeps the in-memory image the file was saved from, so CLI output and reloaded files can
        // be compared against it.
        source_ = all;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Wraps s in single quotes for the shell and turns each embedded quote into '\'' (close,
    // escaped quote, reopen), so every argument reaches the program as one word. For example, a'b
    // becomes 'a'\''b'.
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    // Runs the built kv5208-cli through the shell with every word quoted. Stdout is read from the
    // pipe until EOF. Stderr goes to stderr.txt in the test directory and is read only after
    // pclose has waited for the process. Each call overwrites that file.
    CliRun Cmd(const std::vector<std::string>& words) {
        std::string line = Quote(std::string(KV_BIN_DIR) + "/kv5208-cli");
        for (const auto& w : words)
            line += " " + Quote(w);
        line += " 2>" + Quote(Path("stderr.txt"));
        CliRun r;
        FILE* p = ::popen(line.c_str(), "r");
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            r.out.append(buf, n);
        const int raw = ::pclose(p);
        // pclose returns a wait status, so the exit code is taken out of it. Death by a signal
        // becomes -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = ReadAll(Path("stderr.txt"));
        return r;
    }

    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the next Cmd runs.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // Loads into a fresh image. A failed load is recorded as a non-fatal failure with its detail,
    // but the image is still returned.
    kv::TALL Load(const std::string& path) {
        kv::TALL all = kvtest::MakeAll();
        auto r = kv::LoadDataFile(all, path);
        EXPECT_EQ(r.result, kv::LoadResult::Ok) << r.detail;
        return all;
    }

    // Channel equality compares image bytes 16 to 271 followed by bytes 288 to 291. The rest of
    // the image is left out.
    static std::vector<std::uint8_t> Channels(const kv::TALL& all) {
        auto out = kvtest::Slice(all, 16, 256);
        auto maps = kvtest::Slice(all, 288, 4);
        out.insert(out.end(), maps.begin(), maps.end());
        return out;
    }

    fs::path dir_;
    kv::TALL source_;
};

TEST_F(CliCsv, ExportThenImportIntoANewFileGivesTheSameChannels) {
    CliRun out = Cmd({"export", Path("radio.dat")});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, kv::ExportChannelsCsv(source_));
    // The row for channel 1 must follow a CRLF, so rows end in CRLF.
    EXPECT_NE(out.out.find("\r\n1,,445.000000,+,5.000000,DTCS,88.5,88.5,023,NR,023,"), std::string::npos);

    ASSERT_EQ(Cmd({"export", Path("radio.dat"), "-o", Path("list.csv")}).status, 0);
    EXPECT_EQ(ReadAll(Path("list.csv")), out.out);

    ASSERT_EQ(Cmd({"new", "-o", Path("empty.dat")}).status, 0);
    CliRun in = Cmd({"import", Path("empty.dat"), Path("list.csv"), "-o", Path("copy.dat")});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(
        in.out,
        "line 2: location 1 -> channel 1\nline 3: location 16 -> channel 16\n2 rows taken, 0 skipped.\n");
    EXPECT_EQ(Channels(Load(Path("copy.dat"))), Channels(source_));
}

TEST_F(CliCsv, SkippedRowsFailUnlessSkipBadIsGiven) {
    const std::string fixture = std::string(KV_SOURCE_DIR) + "/tests/interchange/fixtures/other_tool.csv";
    const std::string before = ReadAll(Path("radio.dat"));

    CliRun strict = Cmd({"import", Path("radio.dat"), fixture});
    // Status 3 means rows were skipped without --skip-bad. The report is still printed on stdout,
    // but the data file stays byte-for-byte unchanged.
    EXPECT_EQ(strict.status, 3);
    EXPECT_NE(strict.out.find("line 10: location 17 skipped: location 17 is beyond the radio's 16 channels"),
              std::string::npos);
    EXPECT_NE(strict.out.find("5 rows taken, 3 skipped."), std::string::npos);
    EXPECT_NE(strict.err.find("nothing written"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("radio.dat")), before);

    CliRun loose = Cmd({"import", Path("radio.dat"), fixture, "--skip-bad", "-o", Path("out.dat")});
    ASSERT_EQ(loose.status, 0) << loose.err;
    // Strict and loose runs print the same report. They differ only in whether a file is written.
    EXPECT_EQ(loose.out, strict.out);
    kv::TALL merged = Load(Path("out.dat"));
    EXPECT_EQ(kv::CountChannels(merged, 16, kv::kInUseMap), 6); // rows 1..5 and the file's channel 16

    // With --renumber, an out-of-range location is given a channel the radio has, as the location
    // 17 line below shows.
    CliRun replaced = Cmd({"import", Path("radio.dat"), fixture, "--skip-bad", "--replace", "--renumber",
                           "-o", Path("replaced.dat")});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(replaced.out.find("line 10: location 17 -> channel 6 (location 17 renumbered to channel 6)"),
              std::string::npos);
    kv::TALL all = Load(Path("replaced.dat"));
    EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), 6); // rows 1..5 and 17; channel 16 cleared
    EXPECT_FALSE(kv::ChannelFlag(all, 16, kv::kInUseMap));
}

TEST_F(CliCsv, ARefusedFileWritesNothingAndNamesLineAndColumn) {
    Write("bad.csv", "Location,Name,Frequency\n1,a,446.0\n2,b,4x6\n");
    CliRun r = Cmd({"import", Path("radio.dat"), Path("bad.csv"), "-o", Path("out.dat")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad.csv: line 3, column 3 (Frequency): \"4x6\" is not a number"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(Path("out.dat")));

    EXPECT_NE(Cmd({"import", Path("radio.dat"), Path("missing.csv")}).status, 0);
    // Status 2 marks a usage error: here the CSV argument is missing, and below an unknown option
    // is given.
    EXPECT_EQ(Cmd({"import", Path("radio.dat")}).status, 2); // usage
    EXPECT_EQ(Cmd({"export", Path("radio.dat"), "--bogus"}).status, 2);
}

TEST_F(CliCsv, PrintWritesTheProgrammingSheetWithoutADisplay) {
    CliRun r = Cmd({"print", Path("radio.dat"), "-o", Path("sheet.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(Path("sheet.pdf")));
    // More than 1000 bytes is a rough sign that the sheet has content.
    EXPECT_GT(fs::file_size(Path("sheet.pdf")), 1000u);
    // Needs pdftotext on the PATH. -layout keeps table columns on one line, and "-" sends the text
    // to stdout.
    FILE* p = ::popen(("pdftotext -layout " + Quote(Path("sheet.pdf")) + " -").c_str(), "r");
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    ::pclose(p);
    for (const char* expected :
         {"KV-5208 Programming Sheet", "445.00000", "450.00000", "D023I", "462.56250", "Narrow"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    EXPECT_EQ(Cmd({"print", Path("radio.dat")}).status, 2); // -o is needed: a usage error
}

} // namespace
