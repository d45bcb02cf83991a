// Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/: data and alignment files of
// a new image, the shipped language files and a settings file, user texts of every field, and
// channel lists as CSV files and as copied grid text, and complete exchanges with the simulated
// radio recorded as the event streams the exchange targets
// read (every reply the radio gave, every timer that expired). Each recorded exchange is checked
// to end as it should, so a seed always leads through a whole exchange.
//
// Usage: kv5208-fuzz-seeds SOURCE_DIR
#include "align_commands.h"
#include "channel_setup.h"
#include "engine_driver.h"
#include "exchange_setup.h"
#include "fuzz_support.h"

#include "codec/channel_table.h"
#include "files/alignfile.h"
#include "files/datafile.h"
#include "interchange/channel_csv.h"
#include "protocol/align_engine.h"
#include "protocol/handshake.h"
#include "sim/sim_radio.h"
#include "sim/sim_service.h"
#include "state/alignment.h"
#include "state/tall.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using kv::protocol::Outcome;
using namespace kvfuzz;

fs::path gCorpus;

// Seeds do not change from one generation to the next: images carry a fixed date stamp.
constexpr const char* kSeedStamp = "2024-03-05 14:07:09";

kv::TALL SeedState() {
    kv::TALL all = NewState();
    kv::WriteDateStamp(std::span<std::uint8_t, kv::kDateStampLength>(all.Image.data() + kv::kDateStampOffset,
                                                                     kv::kDateStampLength),
                       kSeedStamp);
    return all;
}

// A data file of the image with the fixed stamp in its closing block (saving stamps the time).
std::vector<std::uint8_t> SeedDataFile(kv::TALL& all) {
    kv::WriteDateStamp(std::span<std::uint8_t, kv::kDateStampLength>(all.Image.data() + kv::kDateStampOffset,
                                                                     kv::kDateStampLength),
                       kSeedStamp);
    std::vector<std::uint8_t> file = kv::BuildDataFile(all);
    kv::WriteDateStamp(std::span<std::uint8_t, kv::kDateStampLength>(file.data() + file.size() - kv::kBlockSize,
                                                                     kv::kDateStampLength),
                       kSeedStamp);
    return file;
}

void Seed(const std::string& target, const std::string& name, std::span<const std::uint8_t> bytes) {
    const fs::path folder = gCorpus / target;
    fs::create_directories(folder);
    WriteFile((folder / name).string(), bytes);
    std::printf("%s/%s (%zu bytes)\n", target.c_str(), name.c_str(), bytes.size());
}

void Seed(const std::string& target, const std::string& name, std::uint8_t first, std::string_view text) {
    Output out;
    out.byte(first);
    out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    Seed(target, name, out.data());
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    KV_FUZZ_CHECK(bool(in), "the source file " + path.string() + " can be read");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lets the radio answer what the engine sent, recording every reply as a bytes operation and every
// expiry as a timer operation, until nothing is sent and no timer runs, or the exchange is over.
void Pump(ContractDriver& driver, kv::sim::SimRadio& radio, Output& out) {
    for (int step = 0; step < 10000; ++step) {
        kv::protocol::Bytes reply;
        for (const auto& frame : driver.TakeSent())
            for (const auto& r : radio.onBytes(frame))
                reply.insert(reply.end(), r.bytes.begin(), r.bytes.end());
        if (!reply.empty()) {
            for (std::size_t at = 0; at < reply.size(); at += 255) {
                const auto chunk = std::span(reply).subspan(at, std::min<std::size_t>(255, reply.size() - at));
                out.byte(kOpBytes);
                out.byte(static_cast<std::uint8_t>(chunk.size()));
                out.bytes(chunk);
                driver.Bytes(chunk);
            }
            continue;
        }
        if (!driver.open() || !driver.timerRunning()) return;
        out.byte(kOpTimer);
        driver.FireTimer();
    }
}

// radioPassword: a password the radio holds that the exchange does not know; the password dialog is
// answered with it (recorded as the target reads a dialog entry).
void ExchangeSeed(const std::string& name, ExchangeKind kind, std::uint8_t flags, Outcome expected,
                  const std::string& radioPassword = "") {
    const ExchangeSetup setup{kind, flags};
    kv::TALL all = SeedState();
    setup.Apply(all);
    kv::sim::SimRadio radio(all.Image);
    if (!radioPassword.empty())
        kv::protocol::ScramblePassword(radio.memory(), kv::kPasswordOffset, radioPassword,
                                       [](int lo, int) { return lo; });
    Output out;
    out.byte(static_cast<std::uint8_t>(kind));
    out.byte(flags);
    auto engine = setup.Make(all, FixedHooks());
    ContractDriver driver(*engine, kv::protocol::kMaxReplyBytes);
    int asked = 0;
    driver.answerPassword = [&]() -> std::optional<std::string> {
        ++asked;
        out.byte(static_cast<std::uint8_t>(radioPassword.size()));
        out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(radioPassword.data()), radioPassword.size()));
        if (radioPassword.empty()) return std::nullopt;
        return radioPassword;
    };
    std::optional<Outcome> outcome;
    driver.onFinished = [&](Outcome o) { outcome = o; };
    driver.Start();
    Pump(driver, radio, out);
    KV_FUZZ_CHECK(outcome == expected, "the recorded exchange " + name + " ends as expected");
    KV_FUZZ_CHECK(asked == (radioPassword.empty() ? 0 : 1),
                  "the recorded exchange " + name + " asks for the password only when the radio's is unknown");
    Seed("exchange", name, out.data());
}

void AlignSeed() {
    kv::TALL all = SeedState();
    kv::StoreAlignmentDefaults(all);
    kv::sim::SimRadio radio(all.Image);
    kv::sim::SimService service;
    service.Install(radio);
    kv::AlignExtras extras;
    kv::protocol::AlignEngine engine(all, extras);
    engine.setTestFrequency("405.52500MHz");
    ContractDriver driver(engine, kv::protocol::kAlignRxLimit);
    PresentAlignEngine(driver, engine);
    driver.Open();
    Output out;
    out.byte(0);
    auto command = [&](AlignCommand c, auto run) {
        out.byte(kOpCommand);
        out.byte(c);
        driver.Perform(run(engine), "command");
        Pump(driver, radio, out);
    };
    using kv::protocol::AlignEngine;
    command(kEnter, [](AlignEngine& e) { return e.EnterAlignment(); });
    command(kRead, [](AlignEngine& e) { return e.ReadAlignment(); });
    command(kWrite, [](AlignEngine& e) { return e.WriteAlignment(); });
    const ValueWrite level{kv::align::kBattery, {0x42, 0x43}};
    out.byte(kOpCommand);
    out.byte(kWriteValues);
    level.To(out);
    driver.Perform(engine.WriteValues(level.address, level.bytes), "command");
    Pump(driver, radio, out);
    out.byte(kOpCommand);
    out.byte(kBattery);
    out.byte(1);
    driver.Perform(engine.SampleBattery(1), "command");
    Pump(driver, radio, out);
    command(kVox, [](AlignEngine& e) { return e.SampleVox(); });
    command(kPtt, [](AlignEngine& e) { return e.Ptt(); });
    command(kPtt, [](AlignEngine& e) { return e.Ptt(); });
    out.byte(kOpCommand);
    out.byte(kClose);
    driver.Perform(engine.CloseQuery(), "close");
    Pump(driver, radio, out);
    KV_FUZZ_CHECK(!driver.open() && driver.finishes() == 1, "the recorded alignment session ends");
    KV_FUZZ_CHECK(service.entries() > 0 && service.leaves() > 0, "the recorded session entered and left alignment mode");
    Seed("align", "session", out.data());
}

// A channel-list seed: its leading bytes, the image preset, then the text.
void ChannelSeed(const std::string& target, const std::string& name, std::initializer_list<std::uint8_t> lead,
                 const ChannelPreset& preset, std::string_view text) {
    Output out;
    for (std::uint8_t b : lead)
        out.byte(b);
    preset.To(out);
    out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    Seed(target, name, out.data());
}

// The state a preset sets up.
kv::TALL PresetState(const ChannelPreset& preset) {
    kv::TALL all = SeedState();
    preset.Apply(all);
    return all;
}

void ChannelListSeeds(const fs::path& source) {
    // Memories 1 and 2 hold codes, 5 has length 0, 16 a broken length.
    const ChannelPreset full{0xFFFF, {3, 8, 0, 0xFF}};
    const ChannelPreset none{0, {3, 8, 0, 0xFF}};
    const ChannelPreset some{0x0F0F, {3, 8, 0, 0xFF}};

    // Files as the program exports them, into an empty image (every channel replaced) and into
    // one with channels in use (the file's rows only, renumbering).
    kv::TALL all = PresetState(full);
    ChannelSeed("csv", "export-replace", {1}, none, kv::ExportChannelsCsv(all));
    all = PresetState(some);
    ChannelSeed("csv", "export-renumber", {2}, full, kv::ExportChannelsCsv(all));
    ChannelSeed("csv", "other-tool", {2}, some,
                ReadText(source / "tests" / "interchange" / "fixtures" / "other_tool.csv"));
    ChannelSeed("csv", "semicolon", {0}, some,
                "\xEF\xBB\xBFLocation;Name;Frequency;Duplex;Offset;Tone;rToneFreq;cToneFreq;DtcsCode;"
                "DtcsPolarity;Mode;Power;BusyLock;Call1\r\n"
                "1;Home;446,00625;;0;TSQL;88,5;88,5;023;NN;NFM;Low;Off;1\r\n"
                "2;\"Hill; North\";433,5;split;438,5;DTCS;88,5;88,5;754;RN;FM;4,0W;;None\r\n"
                "3;Far;145,5;+;0,6;;;;;;FM;;;\r\n");

    // Channels copied from the grid (its first columns, and every column), and text from a
    // spreadsheet: other columns in another order, another language, CRLF line ends.
    all = PresetState(full);
    ChannelSeed("paste", "copied", {3, 0}, some, kv::ChannelsToText(all, {1, 2, 3, 4, 5}, GridTableTexts(false)));
    ChannelSeed("paste", "copied-all-columns", {9, 1}, some,
                kv::ChannelsToText(all, {2, 3, 4, 6}, GridTableTexts(true)));
    ChannelSeed("paste", "spreadsheet", {1, 1}, some,
                "TX Power\t接收频率\tQT/DQT Dec\tCall-1\tScan\tTX Frequency\r\n"
                "低\t435,1\t67.0\t1\tDel\t440.1\r\n"
                "high\t\t\t\t\t\r\n"
                "High\t479.9875\tD023I\t无\tAdd\t\r\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR\n", argv[0]);
        return 2;
    }
    const fs::path source(argv[1]);
    gCorpus = source / "tests" / "fuzz" / "corpus";

    // Data and alignment files of a new image.
    kv::TALL all = SeedState();
    Seed("datafile", "new.dat", SeedDataFile(all));
    all.AlignmentIncluded = 1;
    all.FactoryIncluded = 1;
    kv::StoreAlignmentDefaults(all);
    Seed("datafile", "new-service.dat", SeedDataFile(all));
    Seed("alignfile", "defaults.bin", kv::BuildAlignmentFile(all));

    // INI texts: the first byte says how the target reads the text.
    Seed("ini", "text", 0, "[SysInfo]\r\nCom=COM3\r\n; note\r\n[Language]\r\nReadOk=\" Done \"\r\n");
    Seed("ini", "sysinfo", 1,
         "[SysInfo]\nCom=/dev/ttyUSB0\nLanguage_ID=1\nLanguage_SW=English|Chinese\nLanguage=English|Chinese\n"
         "English=English|Chinese\nChinese=\"English\"|Chinese\nSuperPassword=2024\n");
    Seed("ini", "english", 2, ReadText(source / "lang" / "English.Ini"));
    Seed("ini", "chinese", 2, ReadText(source / "lang" / "Chinese.Ini"));

    // User texts: the first byte picks the field, some take an argument byte.
    Seed("usertext", "freq", 0, std::string("\x03") + "446.00625");
    Seed("usertext", "freq-comma", 0, std::string("\x05") + "435,1MHz");
    Seed("usertext", "tone-ctcss", 1, "67.0");
    Seed("usertext", "tone-dcs", 1, "D023I");
    Seed("usertext", "dtmf", 2, std::string("\x60\x10") + "12AB#*90");
    Seed("usertext", "port-com", 3, "COM3");
    Seed("usertext", "port-device", 3, "/dev/ttyUSB0");
    Seed("usertext", "band", 4, "400 - 480MHz");
    Seed("usertext", "field-tone", 5, std::string("\x02\x02\x01") + "D754N");
    Seed("usertext", "field-power", 5, std::string("\x04\x05\x01") + "1");
    Seed("usertext", "numbers", 6, " -12.5 ");
    Seed("usertext", "factory", 7,
         std::string("\x05") + "North" + "\x06" + " 1234 " + "\x08" + "SN-00042" + "\x13" + "2024-03-05 14:07:09" +
             "Welcome to the KV-5208, programmed on the bench.");

    ChannelListSeeds(source);

    // Complete exchanges with the simulated radio.
    ExchangeSeed("read", ExchangeKind::Read, 0, Outcome::Success);
    ExchangeSeed("read-all-regions", ExchangeKind::Read,
                 kUniversalPassword | kAlignmentIncluded | kFactoryIncluded | kDevicePort, Outcome::Success);
    ExchangeSeed("write", ExchangeKind::Write, 0, Outcome::Success);
    ExchangeSeed("write-all-regions", ExchangeKind::Write, kAlignmentIncluded | kFactoryIncluded, Outcome::Success);
    ExchangeSeed("write-password", ExchangeKind::Write, kUniversalPassword | kUpdatePassword, Outcome::Success);
    ExchangeSeed("read-password-dialog", ExchangeKind::Read, kUniversalPassword, Outcome::Success, "2468");
    ExchangeSeed("password-change", ExchangeKind::PasswordChange, kUniversalPassword, Outcome::Success);
    ExchangeSeed("factory-read", ExchangeKind::FactoryRead, kAskMcuTime, Outcome::Success);
    ExchangeSeed("factory-write", ExchangeKind::FactoryWrite, 0, Outcome::Success);
    AlignSeed();
    return 0;
}
