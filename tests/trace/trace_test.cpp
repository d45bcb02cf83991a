// The trace log of the radio traffic: every frame of an exchange, passwords masked.
#include "io/trace.h"

#include "protocol/frames.h"
#include "protocol/handshake.h"
#include "protocol/read_engine.h"
#include "sim/sim_radio.h"
#include "state/image.h"
#include "support/fixtures.h"
#include "support/simlink.h"
#include "support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using kv::protocol::Bytes;

// The bytes of the string's characters, without a terminator.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The cases show that both the direction and the frame's head choose the masking. A sent 16-byte
// frame beginning 'M' keeps its first byte only. A password record, read or written, keeps its
// four-byte head and masks the next sixteen bytes. Everything else is written in full.
TEST(Trace, PasswordBytesAreMasked) {
    Bytes ident = Text("MKV52AB12CD34EF");
    // Brings the 15-character text to 16 bytes.
    ident.push_back(0x5C);
    Bytes record = Text("CPDW");
    Bytes recordWrite = Text("CPD");
    recordWrite.push_back(0xAA);
    // Each record gets sixteen distinct bytes after its four-byte head, making it 20 bytes long.
    for (int i = 0; i < 16; ++i) {
        record.push_back(static_cast<std::uint8_t>(0x31 + i));
        recordWrite.push_back(static_cast<std::uint8_t>(0x41 + i));
    }
    Bytes serialRecord = Text("CSTW");
    // This record has the same 20-byte length as a password record but a different head, so length
    // alone does not trigger masking.
    serialRecord.resize(20, 0x39);
    // Each byte is written as two hex digits, with a single space between bytes and ** in place of
    // a masked byte.
    const std::string sixteenMasked = "** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **";
    struct Case {
        const char* what;
        Bytes frame;
        bool sent;
        std::string text;
    };
    const Case cases[] = {
        {"identification frame", ident, true, "4D ** ** ** ** ** ** ** ** ** ** ** ** ** ** **"},
        {"password record read", record, false, "43 50 44 57 " + sixteenMasked},
        {"password record written", recordWrite, true, "43 50 44 AA " + sixteenMasked},
        {"a 16-byte model record from the radio: not masked", ident, false,
         "4D 4B 56 35 32 41 42 31 32 43 44 33 34 45 46 5C"},
        {"another record", serialRecord, false,
         "43 53 54 57 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39"},
        {"a short frame", Text("CPD"), true, "43 50 44"},
        {"hello", Text("PROGRAMaR"), true, "50 52 4F 47 52 41 4D 61 52"},
        {"nothing", {}, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::TraceBytes(c.frame, c.sent), c.text) << c.what;
}

TEST(Trace, RepliesArriveInPiecesAndAreWrittenWhole) {
    std::vector<std::string> lines;
    std::int64_t now = 0;
    // The sink collects the written lines, and the clock advances by 7 at each call.
    kv::TrafficTrace trace([&](const std::string& l) { lines.push_back(l); }, [&] { return now += 7; });
    trace.begin("exchange started");
    // The second argument is the number of reply bytes expected. The reply is written as one line
    // once that many have arrived, and any surplus becomes a line of its own.
    trace.sent(Text("R1"), 4);
    trace.received(Text("W"));
    trace.received(Text("1a"));
    // Only the begin line and the sent line have been written so far.
    EXPECT_EQ(lines.size(), 2u); // the reply is not complete yet
    trace.received(Text("bXY")); // the reply's last byte and two more
    // With 0 expected bytes, a reply is written as soon as it arrives.
    trace.sent({0x06}, 0);
    trace.received({0x06});
    trace.sent({0x45}, 1);
    trace.received(Text("Q"));
    trace.end("ended");
    // With a port, every line names it.
    trace.begin("again", "/dev/ttyUSB1");
    trace.sent({0x45}, 0);
    trace.end("ended");
    // Nine lines come from the first exchange and three from the second.
    ASSERT_EQ(lines.size(), 12u);
    // A stamp such as "YYYY-MM-DD HH:MM:SS.mmm" is 23 characters long, so substr(23) starts at the
    // space after it.
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (const auto& l : lines)
        EXPECT_TRUE(std::regex_search(l, stamp)) << l;
    const char* tails[] = {" -- exchange started", " PC>radio 52 31", " radio>PC 57 31 61 62", " radio>PC 58 59",
                           " PC>radio 06",        " radio>PC 06",    " PC>radio 45",          " radio>PC 51",
                           " -- ended"};
    for (std::size_t i = 0; i < std::size(tails); ++i) {
        const std::string tail = tails[i];
        EXPECT_EQ(lines[i].substr(23), tail) << i;
    }
    // When begin is given a port, its name follows the stamp on every line until the end.
    EXPECT_EQ(lines[9].substr(23), " /dev/ttyUSB1 -- again");
    EXPECT_EQ(lines[10].substr(23), " /dev/ttyUSB1 PC>radio 45");
    EXPECT_EQ(lines[11].substr(23), " /dev/ttyUSB1 -- ended");
}

// A reading of a radio with a password, through the link the windows use, in virtual time.
TEST(Trace, TraceOfAReadHoldsEveryFrameWithThePasswordMasked) {
    // The file name in the temp directory includes the process id, and the file is removed before
    // and after the test.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kv5208-trace-" + std::to_string(::getpid()) + ".log"))
                                 .string();
    std::remove(path.c_str());
    kv::sim::SimRadio radio;
    // With the password scrambled into the radio's memory, the read must pass the password step.
    kv::protocol::ScramblePassword(radio.memory(), kv::kPasswordOffset, "2468", kv::protocol::SystemRandom());
    kv::TALL all = kvtest::MakeAll();
    all.UniversalPassword = "31415926";
    all.CurrentPassword = "2468";
    all.PortName = "ttyUSB0";
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(all.HostTag));
    kvtest::SimLink link(radio);
    link.setTraceFile(QString::fromStdString(path));
    kv::protocol::ReadEngine engine(all);
    bool done = false;
    kv::protocol::Outcome outcome = kv::protocol::Outcome::Failed;
    QString ending;
    // The run is asynchronous; this handler records the outcome and the ending key, and WaitFor
    // turns the event loop until it fires.
    QObject::connect(&link, &kv::io::EngineLink::finished, [&](kv::protocol::Outcome o, const QString& key, bool) {
        outcome = o;
        ending = key;
        done = true;
    });
    link.run("ttyUSB0", engine);
    ASSERT_TRUE(kvtest::WaitFor([&] { return done; }));
    // On failure, the whole trace is printed with the message.
    ASSERT_EQ(outcome, kv::protocol::Outcome::Success) << ending.toStdString() << "\n" << [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    std::ifstream in(path);
    std::vector<std::string> sent, received;
    std::string all_text;
    // Splits the log into sent and received payloads; " PC>radio " and " radio>PC " are both 10
    // characters long.
    for (std::string l; std::getline(in, l);) {
        all_text += l + "\n";
        const std::size_t at = l.find(" PC>radio ");
        const std::size_t from = l.find(" radio>PC ");
        if (at != std::string::npos) sent.push_back(l.substr(at + 10));
        if (from != std::string::npos) received.push_back(l.substr(from + 10));
    }
    std::remove(path.c_str());
    // The first line of the file is the start marker, right after its 23-character stamp.
    EXPECT_EQ(all_text.find(" -- exchange started"), 23u);
    EXPECT_NE(all_text.find(" -- ended (ReadOk)"), std::string::npos);

    // Every frame sent, in order, as the link sent it (the masked ones masked).
    ASSERT_EQ(sent.size(), link.sent().size());
    bool identSeen = false;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Bytes& frame = link.sent()[i];
        EXPECT_EQ(sent[i], kv::TraceBytes(frame, true)) << i;
        // The only 16-byte frame sent is the identification frame, and it must show only its first
        // byte.
        if (frame.size() == 16) {
            identSeen = true;
            EXPECT_EQ(sent[i].substr(0, 5), "4D **") << sent[i];
        }
    }
    EXPECT_TRUE(identSeen);
    // Every reply: the password record read back is there, with its record masked.
    const std::string masked = "43 50 44 57 ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **";
    // Each password read that is sent must be answered by exactly one masked record.
    const auto passwordReads = std::count(sent.begin(), sent.end(), "43 50 44 52"); // "CPDR"
    EXPECT_GE(passwordReads, 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), masked), passwordReads) << all_text;
    std::size_t blockReplies = 0;
    for (const auto& r : received)
        if (r.rfind("57 ", 0) == 0 && r.size() == 20 * 3 - 1) ++blockReplies; // 'W', address, 16 bytes
    std::size_t blockReads = 0;
    for (const auto& f : link.sent())
        if (f.size() == 4 && f[0] == 'R') ++blockReads;
    EXPECT_EQ(blockReplies, blockReads);
    EXPECT_GT(blockReads, 30u);
    // The password's scrambled bytes appear nowhere.
    std::string scrambled;
    // Uses the trace's own hex format, "XX " per byte (4 chars with the terminator), on the four
    // scrambled bytes stored in the radio's memory.
    for (int i = 0; i < 4; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", radio.memory()[static_cast<std::size_t>(kv::kPasswordOffset + i)]);
        scrambled += hex;
    }
    EXPECT_EQ(all_text.find("43 50 44 57 " + scrambled), std::string::npos);
}

} // namespace
