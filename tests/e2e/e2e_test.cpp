// End to end: kv5208-cli reads and writes kv5208-sim through a pseudo-terminal and the real serial
// port driver, as a user would with a radio on a cable.
#include "codec/channel.h"
#include "files/datafile.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status = -1;
    std::string out, err;
};

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv5208-e2e-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Settings and backups of the tool's readings go to this test's folder, not the user's.
        ::setenv("KV5208_HOME", (dir_ / "home").c_str(), 1);
        // The simulator answers at once, so the tool needs none of the radio's pauses: it runs at a
        // tenth of them, which changes no byte on the line. EndToEndAtRadioPace keeps them whole.
        if (ShortPauses()) ::setenv("KV5208_PACE_PERCENT", "10", 1);
    }
    void TearDown() override {
        ::unsetenv("KV5208_HOME");
        ::unsetenv("KV5208_PACE_PERCENT");
        StopSim(SIGTERM);
        fs::remove_all(dir_);
    }

    virtual bool ShortPauses() const { return true; }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The simulator's link; its name ends in a number as a port name must.
    std::string Port() const { return Path("sim0"); }

    // Starts kv5208-sim on Port() with the given options and waits for its link.
    void StartSim(std::vector<std::string> options) {
        std::vector<std::string> words = {std::string(KV_BIN_DIR) + "/kv5208-sim", "--link", Port()};
        words.insert(words.end(), options.begin(), options.end());
        const std::string log = Path("sim.log");
        sim_ = ::fork();
        if (sim_ == 0) {
            std::FILE* f = std::freopen(log.c_str(), "w", stdout);
            std::FILE* frames = std::freopen(Path("frames.log").c_str(), "w", stderr); // --verbose
            (void)f;
            (void)frames;
            std::vector<char*> argv;
            for (auto& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_GT(sim_, 0);
        for (int i = 0; i < 500 && !fs::is_symlink(Port()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::is_symlink(Port())) << "the simulator did not come up";
    }
    // How many frames of a kind the simulator started with --verbose has received so far.
    int FramesReceived(const std::string& kindName) const {
        std::ifstream in(Path("frames.log"));
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kindName + " ", 0) == 0) ++n;
        return n;
    }
    // Stops the simulator; returns true when it was running.
    bool StopSim(int signal) {
        if (sim_ <= 0) return false;
        ::kill(sim_, signal);
        int st = 0;
        ::waitpid(sim_, &st, 0);
        sim_ = -1;
        return true;
    }

    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    // Starts kv5208-cli; Finish() waits for it.
    void StartCli(const std::vector<std::string>& words) {
        std::string line = Quote(std::string(KV_BIN_DIR) + "/kv5208-cli");
        for (const auto& w : words)
            line += " " + Quote(w);
        line += " 2>" + Quote(Path("stderr.txt"));
        cli_ = ::popen(line.c_str(), "r");
        ASSERT_NE(cli_, nullptr);
    }
    CliRun Finish() {
        CliRun r;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, cli_)) > 0)
            r.out.append(buf, n);
        const int raw = ::pclose(cli_);
        cli_ = nullptr;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream e(Path("stderr.txt"));
        std::stringstream ss;
        ss << e.rdbuf();
        r.err = ss.str();
        return r;
    }
    CliRun Cli(const std::vector<std::string>& words) {
        StartCli(words);
        return Finish();
    }

    kv::TALL Load(const std::string& path) {
        kv::TALL all = kvtest::MakeAll();
        auto r = kv::LoadDataFile(all, path);
        EXPECT_EQ(r.result, kv::LoadResult::Ok) << path << ": " << r.detail;
        return all;
    }

    // A data file with channels in use and recognisable settings, as the radio's memory.
    std::string RadioFile() {
        const std::string file = Path("radio.dat");
        EXPECT_EQ(Cli({"new", "--band", "430 - 500MHz", "-o", file}).status, 0);
        EXPECT_EQ(Cli({"set-channel", file, "1", "rx=446.00625", "txtone=67"}).status, 0);
        EXPECT_EQ(Cli({"set-channel", file, "7", "rx=439.125", "tx=434.125", "rxtone=d230"}).status, 0);
        EXPECT_EQ(Cli({"set-channel", file, "16", "rx=470.5", "power=low"}).status, 0);
        return file;
    }

    fs::path dir_;
    pid_t sim_ = -1;
    FILE* cli_ = nullptr;
};

// A reading and a writing with the radio's own pauses, as over a cable.
class EndToEndAtRadioPace : public EndToEnd {
  protected:
    bool ShortPauses() const override { return false; }
};

TEST_F(EndToEndAtRadioPace, ReadCopiesTheRadiosMemoryIntoANewFile) {
    const std::string radio = RadioFile();
    StartSim({"--memory", radio, "--save", Path("memory.dat")});
    const std::string out = Path("read.dat");
    CliRun r = Cli({"read", "--port", Port(), "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Reading Completed."), std::string::npos) << r.out;
    ASSERT_TRUE(StopSim(SIGTERM));

    kv::TALL read = Load(out);
    kv::TALL memory = Load(Path("memory.dat")); // saved by the simulator when it ended
    kv::TALL original = Load(radio);
    EXPECT_EQ(read.BandText, "430 - 500MHz");
    // Channel blocks and settings (image blocks 1..33) are the radio's.
    EXPECT_EQ(kvtest::Slice(read, 16, 528), kvtest::Slice(memory, 16, 528));
    EXPECT_EQ(kvtest::Slice(read, 16, 528), kvtest::Slice(original, 16, 528));
}

TEST_F(EndToEnd, ReadKeepsABackupUnlessToldNot) {
    const std::string radio = RadioFile();
    kv::TALL withSerial = Load(radio);
    const std::string serial = "SN4711";
    std::copy(serial.begin(), serial.end(), withSerial.Image.begin() + 880);
    withSerial.FactoryIncluded = 1; // the file carries the factory records, the serial number among them
    ASSERT_TRUE(kv::SaveDataFile(withSerial, radio));
    StartSim({"--memory", radio});
    const fs::path backups = dir_ / "home" / "backups";
    CliRun r = Cli({"read", "--port", Port(), "-o", Path("read.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(backups))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(kv5208-\d{8}-\d{6}-SN4711\.dat)"))) << name;
    EXPECT_NE(r.err.find(files[0].string()), std::string::npos) << r.err;
    EXPECT_EQ(kvtest::Slice(Load(files[0].string()), 16, 528), kvtest::Slice(Load(Path("read.dat")), 16, 528));

    r = Cli({"read", "--port", Port(), "-o", Path("again.dat"), "--no-backup"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
    // A failed reading leaves no backup either.
    StopSim(SIGTERM);
    StartSim({"--fault", "block-read:9:silent"});
    EXPECT_EQ(Cli({"read", "--port", Port(), "-o", Path("failed.dat")}).status, 4);
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
}

TEST_F(EndToEnd, TraceLogHoldsTheFramesOfAReadAndAWrite) {
    StartSim({"--demo", "--verbose"});
    const std::string trace = Path("trace.log");
    CliRun r = Cli({"read", "--port", Port(), "-o", Path("read.dat"), "--trace", trace, "--no-backup"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = [&] {
        std::ifstream in(trace);
        std::vector<std::string> all;
        for (std::string l; std::getline(in, l);)
            all.push_back(l);
        return all;
    };
    auto count = [](const std::vector<std::string>& all, const std::string& part) {
        return std::count_if(all.begin(), all.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    std::vector<std::string> read = lines();
    // Every block read the simulator received is in the log, with the radio's answer.
    const long blockReads = FramesReceived("block-read");
    EXPECT_GT(blockReads, 30);
    EXPECT_EQ(count(read, " PC>radio 52 "), blockReads);
    EXPECT_EQ(count(read, " radio>PC 57 "), blockReads);
    EXPECT_EQ(count(read, " PC>radio 4D ** **"), 1); // the identification frame, masked
    EXPECT_EQ(count(read, " -- ended (ReadOk)"), 1);
    EXPECT_EQ(count(read, " " + Port() + " PC>radio "), count(read, " PC>radio ")); // lines name the port

    // A write's log replaces the read's.
    r = Cli({"write", "--port", Port(), Path("read.dat"), "--trace", trace});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> write = lines();
    EXPECT_EQ(count(write, " PC>radio 52 "), 0);
    EXPECT_EQ(count(write, " PC>radio 57 "), FramesReceived("block-write"));
    EXPECT_EQ(count(write, " -- ended (WriteOk)"), 1);
    // An unwritable trace log is a file error found before the radio is asked anything.
    EXPECT_EQ(Cli({"read", "--port", Port(), "-o", Path("x.dat"), "--trace", Path("no/trace.log")}).status, 7);
}

TEST_F(EndToEnd, FailedExchangesWriteNoFileAndSayWhy) {
    struct Case {
        std::vector<std::string> sim;
        const char* text;
        int status; // 5: wrong model, 4: no or wrong answer from the radio
    };
    const Case cases[] = {
        {{"--wrong-model"}, "Model Type Wrong.", 5},
        {{"--silent"}, "Please check all connections and communication port settings.", 4},
        {{"--fault", "ident:wrong"}, "Please check all connections and communication port settings.", 4},
        {{"--fault", "block-read:9:silent"}, "Please check all connections and communication port settings.", 4},
        {{"--unplug-after", "30"}, "Please check all connections and communication port settings.", 4},
    };
    for (const auto& c : cases) {
        StartSim(c.sim);
        const std::string out = Path("read.dat");
        CliRun r = Cli({"read", "--port", Port(), "-o", out});
        EXPECT_EQ(r.status, c.status) << c.sim[0];
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.sim[0] << ": " << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.sim[0];
        StopSim(SIGTERM);
    }
}

TEST_F(EndToEnd, ReadIntoAnUnwritableFileIsNotReportedComplete) {
    StartSim({"--verbose"});
    CliRun r = Cli({"read", "--port", Port(), "-o", Path("no-such-dir/read.dat")});
    EXPECT_EQ(r.status, 7); // a file error, found before the radio is asked anything
    EXPECT_EQ(r.out.find("Reading Completed."), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_EQ(FramesReceived("hello"), 0);
}

TEST_F(EndToEnd, SecondSimulatorLeavesAServedLinkAlone) {
    StartSim({});
    const std::string target = fs::read_symlink(Port()).string();
    // Refused at once; one that took the link over would serve until the timeout stops it.
    const std::string line = "timeout 5 " + Quote(std::string(KV_BIN_DIR) + "/kv5208-sim") + " --link " +
                             Quote(Port()) + " >/dev/null 2>" + Quote(Path("second.txt"));
    const int raw = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 0);
    std::ifstream e(Path("second.txt"));
    std::stringstream ss;
    ss << e.rdbuf();
    EXPECT_NE(ss.str().find("in use"), std::string::npos) << ss.str();
    ASSERT_TRUE(fs::is_symlink(Port()));
    EXPECT_EQ(fs::read_symlink(Port()).string(), target);
    EXPECT_EQ(Cli({"read", "--port", Port(), "-o", Path("read.dat")}).status, 0);
}

TEST_F(EndToEnd, SimulatorRefusesALinkNameNoProgramCouldUse) {
    const std::string line = "timeout 5 " + Quote(std::string(KV_BIN_DIR) + "/kv5208-sim") + " --link " +
                             Quote(Path("sim")) + " >/dev/null 2>" + Quote(Path("refused.txt"));
    const int raw = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
    std::ifstream e(Path("refused.txt"));
    std::stringstream ss;
    ss << e.rdbuf();
    EXPECT_NE(ss.str().find("must end in a number"), std::string::npos) << ss.str();
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("sim"))));
}

TEST_F(EndToEnd, DemonstrationMemoryHasChannelsToRead) {
    StartSim({"--demo"});
    ASSERT_EQ(Cli({"read", "--port", Port(), "-o", Path("read.dat")}).status, 0);
    kv::TALL all = Load(Path("read.dat"));
    EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), 4);
}

TEST_F(EndToEnd, MissingPortGivesTheSystemsReason) {
    CliRun r = Cli({"read", "--port", Path("nothing0"), "-o", Path("read.dat")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Cannot Open Communication Port."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("read.dat")));
}

TEST_F(EndToEnd, SimulatorKilledMidReadEndsTheReadWithAMessage) {
    StartSim({"--line-rate", "4800", "--verbose"});
    const std::string out = Path("read.dat");
    StartCli({"read", "--port", Port(), "-o", out});
    // Killed once the data stage is under way: the radio has answered a few block reads.
    for (int i = 0; i < 2000 && FramesReceived("block-read") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(FramesReceived("block-read"), 3) << "the reading did not reach its data stage";
    ASSERT_TRUE(StopSim(SIGKILL));
    CliRun r = Finish();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Please check all connections and communication port settings."), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(EndToEndAtRadioPace, WriteChangesTheRadiosMemory) {
    StartSim({"--save", Path("memory.dat")});
    // A file with other channels than the radio's new memory, written into it.
    const std::string file = RadioFile();
    const auto before = fs::last_write_time(file);
    CliRun r = Cli({"write", "--port", Port(), file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Writing Completed."), std::string::npos) << r.out;
    EXPECT_EQ(fs::last_write_time(file), before) << "the data file is left as it was";

    // Read back through the line: the channels in use and the settings blocks are the file's.
    r = Cli({"read", "--port", Port(), "-o", Path("back.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    kv::TALL sent = Load(file);
    kv::TALL back = Load(Path("back.dat"));
    EXPECT_EQ(back.BandText, "430 - 500MHz");
    for (int n : {1, 7, 16})
        EXPECT_EQ(kvtest::Slice(back, 16 * n, 16), kvtest::Slice(sent, 16 * n, 16)) << n;
    EXPECT_EQ(kvtest::Slice(back, 272, 256), kvtest::Slice(sent, 272, 256));

    // The write stamped the radio's write-time record with the time of the writing (a year of this
    // century, month and day in range).
    ASSERT_TRUE(StopSim(SIGTERM));
    kv::TALL memory = Load(Path("memory.dat"));
    const auto stamp = kvtest::Slice(memory, 848, 7);
    const int year = stamp[0] | stamp[1] << 8;
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(stamp[2] >= 1 && stamp[2] <= 12 && stamp[3] >= 1 && stamp[3] <= 31)
        << int(stamp[2]) << "-" << int(stamp[3]);
}

TEST_F(EndToEnd, WriteRefusals) {
    const std::string file = RadioFile();
    // A radio of another model: nothing is written.
    StartSim({"--wrong-model", "--save", Path("memory.dat")});
    CliRun r = Cli({"write", "--port", Port(), file});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Model Type Wrong."), std::string::npos) << r.err;
    ASSERT_TRUE(StopSim(SIGTERM));
    kv::TALL memory = Load(Path("memory.dat"));
    EXPECT_NE(kvtest::Slice(memory, 16, 16), kvtest::Slice(Load(file), 16, 16))
        << "channel 1 was not written";

    // Service regions the file does not hold are never sent.
    for (const char* flag : {"--alignment", "--factory"}) {
        r = Cli({"write", "--port", Port(), file, flag});
        EXPECT_NE(r.status, 0) << flag;
        EXPECT_NE(r.err.find("holds no"), std::string::npos) << flag << ": " << r.err;
    }
}

TEST_F(EndToEnd, ReadAgainAfterAClientWentAway) {
    StartSim({});
    ASSERT_EQ(Cli({"read", "--port", Port(), "-o", Path("a.dat")}).status, 0);
    CliRun r = Cli({"read", "--port", Port(), "-o", Path("b.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kvtest::Slice(Load(Path("a.dat")), 16, 528), kvtest::Slice(Load(Path("b.dat")), 16, 528));
}

TEST_F(EndToEnd, WriteWithVerifyNamesTheChannelTheRadioKeptWrong) {
    const std::string file = RadioFile();
    StartSim({});
    CliRun r = Cli({"write", "--port", Port(), file, "--verify"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Writing Completed and verified."), std::string::npos) << r.out;
    StopSim(SIGTERM);

    // The second block written is channel 7: the radio acknowledges it but keeps byte 2 wrong.
    StartSim({"--fault", "block-write:2:store-wrong:2"});
    r = Cli({"write", "--port", Port(), file, "--verify"});
    EXPECT_EQ(r.status, 6);
    EXPECT_NE(r.err.find("Verify after writing failed. The radio differs in: Channel 7"), std::string::npos)
        << r.err;
}

TEST_F(EndToEnd, WriteToManyRadiosAtOnceGivesALinePerRadio) {
    const std::string file = RadioFile();
    // Three radios on links of their own; the second does not answer.
    std::vector<pid_t> sims;
    std::vector<std::string> ports;
    for (int i = 1; i <= 3; ++i) {
        const std::string link = Path("fleet" + std::to_string(i));
        std::vector<std::string> words = {std::string(KV_BIN_DIR) + "/kv5208-sim", "--link", link};
        if (i == 2) words.push_back("--silent");
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::FILE* f = std::freopen("/dev/null", "w", stdout);
            (void)f;
            std::vector<char*> argv;
            for (auto& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        sims.push_back(pid);
        ports.push_back(link);
        for (int k = 0; k < 500 && !fs::is_symlink(link); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::is_symlink(link));
    }
    CliRun r = Cli({"write", "--port", ports[0], "--port", ports[1], "--port", ports[2], file, "--verify"});
    for (pid_t pid : sims) {
        ::kill(pid, SIGTERM);
        int st = 0;
        ::waitpid(pid, &st, 0);
    }
    EXPECT_EQ(r.status, 1) << r.err;
    std::istringstream out(r.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].rfind(ports[0] + ": ok, Writing Completed and verified., ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(ports[1] + ": FAILED, Please check all connections", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(ports[2] + ": ok, Writing Completed and verified., ", 0), 0u) << lines[2];
    EXPECT_NE(lines[0].find(" s"), std::string::npos) << lines[0];
    EXPECT_NE(r.err.find("1 of 3 radios failed"), std::string::npos) << r.err;
}

} // namespace
