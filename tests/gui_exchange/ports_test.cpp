// The port list of the port dialog and the text of a port that cannot be opened.
#include "exchange_fixture.h"

namespace {

using kv::gui::PortEntry;
using kv::io::ComPort;

// Four ports are given: two without a USB id (the first and the last) and two with one (the second
// and third), so the order checks must show the USB ones moved ahead.
TEST(PortEntries, UsbPortsComeFirstAndTheSimulatedRadioLast) {
    // Each entry gives, in order, a short name, a device path, a description, a maker and a USB
    // id; an empty string means the device reported nothing.
    const std::vector<ComPort> ports = {
        {"ttyS0", "/dev/ttyS0", "", "", ""},
        {"ttyUSB0", "/dev/ttyUSB0", "USB Serial", "QinHeng Electronics", "1a86:7523"},
        {"ttyACM0", "/dev/ttyACM0", "", "Some Maker", "2341:0043"},
        {"ttyS1", "/dev/ttyS1", "16550A", "", ""},
    };
    const std::vector<PortEntry> entries = kv::gui::PortEntries(ports);
    std::vector<std::string> names, texts;
    for (const PortEntry& e : entries) {
        names.push_back(e.portName.toStdString());
        texts.push_back(e.text.toStdString());
    }
    // The two ports with a USB id come first and keep their input order, the others follow in
    // input order, and the simulated radio is appended after all of them.
    EXPECT_EQ(names, (std::vector<std::string>{"ttyUSB0", "ttyACM0", "ttyS0", "ttyS1", "sim:radio1"}));
    // The text after the name is the description if there is one, else the maker, else the word
    // "Serial port"; a USB id is added in parentheses.
    EXPECT_EQ(texts, (std::vector<std::string>{"ttyUSB0 - USB Serial (USB id 1a86:7523)",
                                               "ttyACM0 - Some Maker (USB id 2341:0043)", "ttyS0 - Serial port",
                                               "ttyS1 - 16550A", "Simulated radio (no hardware)"}));
    EXPECT_TRUE(entries.back().simulated);
    EXPECT_TRUE(entries[0].usb);
    EXPECT_FALSE(entries[2].usb);

    // The lookup returns the entry's index, or -1 when nothing matches; a port can be found by its
    // device path as well as by its short name.
    EXPECT_EQ(kv::gui::FindPortEntry(entries, "ttyS1"), 3);
    EXPECT_EQ(kv::gui::FindPortEntry(entries, "ttyUSB9"), -1);
    EXPECT_EQ(kv::gui::FindPortEntry(entries, "/dev/ttyUSB0"), 0);
    EXPECT_EQ(kv::gui::FindPortEntry(entries, kv::gui::kSimulatedPortName), 4);
    // What the list shows gives its port; what the user types is taken as it stands.
    EXPECT_EQ(kv::gui::PortNameFromText(entries, "Simulated radio (no hardware)"),
              kv::gui::kSimulatedPortName);
    // A displayed text maps back to its short name; text that matches no entry is only trimmed of
    // spaces.
    EXPECT_EQ(kv::gui::PortNameFromText(entries, "ttyUSB0 - USB Serial (USB id 1a86:7523)"), "ttyUSB0");
    EXPECT_EQ(kv::gui::PortNameFromText(entries, "  /tmp/kv-sim0 "), "/tmp/kv-sim0");
}

// The list's own words come from the language file; what a device reports of itself stays.
TEST(PortEntries, OwnWordsAreTranslated) {
    // Only the list's own words are set here; the description "USB Serial" in the second port is
    // reported by the device and must stay untranslated.
    kv::TLanguage chinese;
    chinese.PortUsbId = "USB 识别号";
    chinese.PortUsbAdapter = "USB 串口适配器";
    chinese.PortSerial = "串口";
    chinese.SimPort = "模拟电台（无硬件）";
    // ttyUSB1 has a USB id but no description or maker, so it gets the adapter word instead of the
    // serial-port word.
    const std::vector<ComPort> ports = {
        {"ttyUSB1", "/dev/ttyUSB1", "", "", "0403:6001"},
        {"ttyUSB0", "/dev/ttyUSB0", "USB Serial", "", "1a86:7523"},
        {"ttyS0", "/dev/ttyS0", "", "", ""},
    };
    std::vector<std::string> texts;
    for (const PortEntry& e : kv::gui::PortEntries(ports, chinese))
        texts.push_back(e.text.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"ttyUSB1 - USB 串口适配器 (USB 识别号 0403:6001)",
                                               "ttyUSB0 - USB Serial (USB 识别号 1a86:7523)", "ttyS0 - 串口",
                                               "模拟电台（无硬件）"}));
}

// Even with no ports at all the list holds exactly one entry, the simulated radio.
TEST(PortEntries, TheSimulatedRadioIsOfferedWithoutAnyPort) {
    const std::vector<PortEntry> entries = kv::gui::PortEntries(std::vector<ComPort>{});
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_TRUE(entries[0].simulated);
    EXPECT_TRUE(kv::gui::IsSimulatedPort(kv::gui::S(entries[0].portName)));
}

// The message is the heading, a blank line, then the port and the reason separated by a colon; the
// simulated port is named by its list text, not its short name.
TEST(CannotOpenPortText, NamesThePortAndTheReason) {
    kv::gui::AppState state;
    EXPECT_EQ(kv::gui::CannotOpenPortText(state, "/nonexistent-kv5208/ttyUSB0", "No such file or directory"),
              "Cannot Open Communication Port.\n\n/nonexistent-kv5208/ttyUSB0: No such file or directory");
    EXPECT_EQ(
        kv::gui::CannotOpenPortText(state, kv::gui::kSimulatedPortName, "cannot create a pseudo-terminal"),
        "Cannot Open Communication Port.\n\nSimulated radio (no hardware): cannot create a pseudo-terminal");
    // The heading comes from the state's language, so changing it changes the start of the
    // message.
    state.lang.PortError = "无法打开通信端口。";
    EXPECT_TRUE(kv::gui::CannotOpenPortText(state, "ttyUSB0", "x").startsWith("无法打开通信端口。"));
}

} // namespace
