// End to end: the reading window reads the kv5208-sim program over a pseudo-terminal and the real
// serial port driver, as a user would read a radio on a cable.
#include "exchange_fixture.h"

#include "exchange/readradio.h"
#include "files/datafile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace kvtest;

class SimulatorProgram : public ExchangeWindowTest {
  protected:
    void SetUp() override {
        ExchangeWindowTest::SetUp();
        dir_ = fs::temp_directory_path() / ("kv5208-gui-e2e-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (sim_ > 0) {
            ::kill(sim_, SIGTERM);
            int status = 0;
            ::waitpid(sim_, &status, 0);
        }
        fs::remove_all(dir_);
        ExchangeWindowTest::TearDown();
    }
    // Starts kv5208-sim with the memory of `file` on a link whose name ends in a number.
    std::string Start(const std::string& file) {
        const std::string link = (dir_ / "sim0").string();
        std::vector<std::string> words = {std::string(KV_BIN_DIR) + "/kv5208-sim", "--link", link, "--memory",
                                          file};
        sim_ = ::fork();
        if (sim_ == 0) {
            std::vector<char*> argv;
            for (auto& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !fs::is_symlink(link); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return link;
    }

    fs::path dir_;
    pid_t sim_ = -1;
};

TEST_F(SimulatorProgram, ReadingWindowReadsTheRadio) {
    // The radio: the VHF model with recognisable channels and records.
    kv::TALL radio = kvtest::ExchangeAll();
    radio.Image = kvtest::RadioMemory(radio);
    const std::string file = (dir_ / "radio.dat").string();
    radio.FactoryIncluded = 1;
    std::string error;
    ASSERT_TRUE(kv::SaveDataFile(radio, file, &error)) << error;
    const std::string link = Start(file);
    ASSERT_TRUE(fs::is_symlink(link)) << "the simulator did not come up";

    UseSerialPort();
    state_.all.PortName = link;
    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    EXPECT_TRUE(kv::gui::RunReadRadio(state_, nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Reading Completed."});
    EXPECT_TRUE(SameBytes(state_.all.Image, radio.Image, 16, 287));
    EXPECT_TRUE(SameBytes(state_.all.Image, radio.Image, 880, 991)); // records after the write time
    EXPECT_EQ(state_.all.BandText, "136 - 174MHz");
}

} // namespace
