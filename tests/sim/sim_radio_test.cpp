/*
 * Tests SimRadio, which gathers bytes passed to onBytes into frames and answers each complete
 * frame with a SimReply. A reply carries bytes, a delay and a hang-up flag. Faults added with
 * addFault change the answer to the nth frame of one kind. An extension callback sees pending
 * bytes before the radio's own catalogue. Later tests run a ReadEngine over VirtualLine to check
 * the line's byte timing and how a purge treats late answers. The last test builds a radio from a
 * saved data file.
 */
#include "files/datafile.h"
#include "protocol/frames.h"
#include "protocol/handshake.h"
#include "protocol/read_engine.h"
#include "sim/sim_radio.h"
#include "sim/virtual_line.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kv::sim::SimRadio;
using kv::sim::SimReply;
using kvtest::Hex;

// Each byte equals its address modulo 256, so a reply's data shows which address it was read from.
// For example, address 288 holds 0x20.
kv::RadioImage Counting() {
    kv::RadioImage m{};
    for (int i = 0; i < kv::kImageSize; ++i)
        m[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i & 0xFF);
    return m;
}

std::vector<Bytes> ReplyBytes(const std::vector<SimReply>& replies) {
    std::vector<Bytes> out;
    for (const auto& r : replies)
        out.push_back(r.bytes);
    return out;
}

TEST(SimRadio, AnswersEveryFrameOfTheCatalogue) {
    SimRadio radio(Counting());
    radio.setVariant(0x42);
    radio.setClock("20240305140709");
    IdentFrame ident{};
    const std::uint8_t answer = BuildIdentFrame(ident, "MABCDEFGHIJKLMN");
    Bytes data(16, 0xAB);

    struct Case {
        Bytes frame;
        Bytes reply;
    };
    // Block 18 starts at 18·16 = 288 = 0x0120, which the header carries with 0x10, the 16 data
    // bytes.
    Bytes block18 = Hex("57 01 20 10");
    for (int i = 0; i < 16; ++i)
        block18.push_back(static_cast<std::uint8_t>((288 + i) & 0xFF));
    // Alignment block 1 is answered from memory 576 = 560 + 16. The 0x0010 in its header is the
    // offset inside the alignment area.
    Bytes align1 = Hex("58 00 10 10");
    for (int i = 0; i < 16; ++i)
        align1.push_back(static_cast<std::uint8_t>((576 + i) & 0xFF));
    // Record 3 is answered from memory 896 = 848 + 3·16, the same 16-byte record spacing as the
    // image's factory area.
    Bytes record3 = Hex("43 41 56 57");
    for (int i = 0; i < 16; ++i)
        record3.push_back(static_cast<std::uint8_t>((896 + i) & 0xFF));
    const Case cases[] = {
        {Bytes{'P', 'R', 'O', 'G', 'R', 'A', 'M', 'c', 'R'}, {0x06}},
        {{0x02}, Hex("50 4B 56 35 32 30 38 42 42 19 FF FF FF FF FF FF")}, // band code = memory[537]
        {Bytes(ident.begin(), ident.end()), {answer}},
        {{0x06}, {0x06}},
        {BlockReadCommand(18), block18},
        {AlignReadCommand(1), align1},
        {RecordReadCommand(3), record3},
        {Hex("54 4D 43 55"), Hex("54 4D 43 55 02 00 02 04 00 03 00 05 01 04 00 07 00 09 FF FF")},
        {{'E'}, {}},
    };
    for (const auto& c : cases) {
        auto replies = radio.onBytes(c.frame);
        // Each frame gets exactly one reply. The end frame's reply has no bytes, but it is still
        // in the list.
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].bytes, c.reply) << int(c.frame[0]);
    }
    ident[15] ^= 1; // a wrong check byte is refused
    // 0x15 is the ASCII negative acknowledge, and 0x06 is the acknowledge.
    EXPECT_EQ(ReplyBytes(radio.onBytes(ident)), std::vector<Bytes>{{0x15}});
}

TEST(SimRadio, StoresWritesOfEveryKind) {
    SimRadio radio;
    Bytes data(16);
    for (int i = 0; i < 16; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x30 + i);
    EXPECT_EQ(ReplyBytes(radio.onBytes(BlockWriteCommand(5, data))), std::vector<Bytes>{{0x06}});
    EXPECT_EQ(ReplyBytes(radio.onBytes(AlignWriteCommand(2, data))), std::vector<Bytes>{{0x06}});
    EXPECT_EQ(ReplyBytes(radio.onBytes(RecordWriteCommand(8, data))), std::vector<Bytes>{{0x06}});
    // A short alignment write: the fourth byte counts its data bytes.
    EXPECT_EQ(ReplyBytes(radio.onBytes(Hex("58 00 30 02 11 22"))), std::vector<Bytes>{{0x06}});
    const auto& m = radio.memory();
    // Block 5 lands at 5·16 = 80, alignment block 2 at 560 + 32 = 592, and record 8 at 848 + 128 =
    // 976.
    EXPECT_EQ(Bytes(m.begin() + 80, m.begin() + 96), data);
    EXPECT_EQ(Bytes(m.begin() + 592, m.begin() + 608), data);
    EXPECT_EQ(Bytes(m.begin() + 976, m.begin() + 992), data);
    // Only the two counted bytes are written at offset 0x30 = 48. The third byte stays at the
    // default radio's 0xFF.
    EXPECT_EQ(Bytes(m.begin() + 560 + 48, m.begin() + 560 + 51), Hex("11 22 FF"));
}

TEST(SimRadio, GathersSplitFramesAndSkipsUnknownBytes) {
    SimRadio radio(Counting());
    const Bytes cmd = BlockReadCommand(2);
    // 0x99 starts no known frame and is skipped. The half frame that follows gets no reply until
    // its last two bytes arrive.
    EXPECT_TRUE(radio.onBytes(Bytes{0x99, cmd[0], cmd[1]}).empty());
    auto replies = radio.onBytes(Bytes{cmd[2], cmd[3], 0x06, 'E'});
    // One call can finish several frames, and their replies come back in order: the 20-byte block,
    // the acknowledge, then the empty end reply.
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].bytes.size(), 20u);
    EXPECT_EQ(replies[1].bytes, Bytes{0x06});
    EXPECT_TRUE(replies[2].bytes.empty());
    EXPECT_EQ(radio.count(FrameKind::BlockRead), 1);
    EXPECT_EQ(radio.count(FrameKind::End), 1);
}

TEST(SimRadio, FaultsApplyToTheirFrame) {
    SimRadio radio;
    // The Ack faults hit the second, third and fourth acknowledge, so the first is answered
    // normally. The fields run: frame kind, index, fault kind, delay in ms, extra byte,
    // replacement bytes.
    radio.addFault({FrameKind::Ack, 2, FaultKind::Garble, 0, 0, {}});
    radio.addFault({FrameKind::Ack, 3, FaultKind::Extra, 0, 0x77, {}});
    radio.addFault({FrameKind::Ack, 4, FaultKind::Delay, 250, 0, {}});
    radio.addFault({FrameKind::Hello, 0, FaultKind::Refuse, 0, 0, {}});
    radio.addFault({FrameKind::ModelQuery, 1, FaultKind::Shorten, 0, 0, {}});
    EXPECT_EQ(radio.onBytes(Bytes{0x06})[0].bytes, Bytes{0x06});
    // Garble inverts every bit: 0x06 becomes 0xF9.
    EXPECT_EQ(radio.onBytes(Bytes{0x06})[0].bytes, Bytes{0xF9});
    EXPECT_EQ(radio.onBytes(Bytes{0x06})[0].bytes, Hex("06 77"));
    EXPECT_EQ(radio.onBytes(Bytes{0x06})[0].delayMs, 250);
    EXPECT_EQ(radio.onBytes(Bytes{'P', 'R', 'O', 'G', 'R', 'A', 'M', 'a', 'W'})[0].bytes, Bytes{0x15});
    // Shorten drops the last byte of the 16-byte model record.
    EXPECT_EQ(radio.onBytes(Bytes{0x02})[0].bytes.size(), 15u);

    radio.addFault({FrameKind::BlockRead, 1, FaultKind::HangUp, 0, 0, {}});
    auto r = radio.onBytes(BlockReadCommand(1));
    EXPECT_TRUE(r[0].hangUp);
    EXPECT_TRUE(r[0].bytes.empty());
    EXPECT_TRUE(radio.hungUp());
    // After a hang-up the radio stays hung up, and later bytes get no reply at all.
    EXPECT_TRUE(radio.onBytes(Bytes{0x06}).empty());
}

TEST(SimRadio, TheExtensionIsAskedFirstAndMayWaitForMoreBytes) {
    SimRadio radio;
    int asked = 0;
    radio.setExtension(
        [&](std::span<const std::uint8_t> pending, SimRadio& r) -> std::optional<kv::sim::ExtensionResult> {
            ++asked;
            // Returning nullopt hands the bytes to the radio's catalogue. A consumed count of 0
            // keeps them pending until more arrive.
            if (pending[0] != 'B') return std::nullopt;
            if (pending.size() < 3) return kv::sim::ExtensionResult{0, {}};
            r.memory()[600] = pending[2];
            // The extension consumes three bytes, stores the third in memory, and answers with 'B'
            // and the second byte.
            return kv::sim::ExtensionResult{3, {Bytes{'B', pending[1]}, 0, false}};
        });
    EXPECT_TRUE(radio.onBytes(Bytes{'B', 7}).empty());
    auto replies = radio.onBytes(Bytes{0x5C, 0x06});
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, Hex("42 07"));
    EXPECT_EQ(replies[1].bytes, Bytes{0x06}); // not the extension's: the radio's own acknowledge
    EXPECT_EQ(radio.memory()[600], 0x5C);
    EXPECT_EQ(radio.count(FrameKind::Extension), 1);
    // The extension is asked at least three times: once for the incomplete 'B' 7, once when 0x5C
    // completes it, and once for the 0x06, which it passes on.
    EXPECT_GE(asked, 3);
}

TEST(VirtualLine, RepliesTakeTheirLineTimeAndPausesDelayEvents) {
    kv::TALL all = kvtest::MakeAll();
    all.PortName = "COM1";
    all.HostCode = "MABCDEFGHIJKLMN";
    SimRadio radio;
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    ASSERT_EQ(line.finishedAction()->key, "ReadOk");
    // The model record (16 bytes) is delivered 16 byte times after the 1-byte query has crossed.
    const auto& t = line.transcript();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != kv::sim::LineEvent::Kind::Sent || t[i].bytes != Bytes{0x02}) continue;
        auto next = std::find_if(t.begin() + static_cast<std::ptrdiff_t>(i), t.end(),
                                 [](const auto& e) { return e.kind == kv::sim::LineEvent::Kind::Delivered; });
        ASSERT_NE(next, t.end());
        EXPECT_EQ(next->bytes.size(), 16u);
        // Delivery comes 17 byte times after sending: one for the query to cross and 16 for the
        // reply. At 2083 µs per byte, that is 35411 µs.
        EXPECT_EQ(next->timeUs - t[i].timeUs, 17 * 2083);
        break;
    }
}

TEST(VirtualLine, APurgeDropsWhatHasArrivedButNotWhatIsStillOnTheLine) {
    kv::TALL all = kvtest::MakeAll();
    all.PortName = "COM1";
    all.HostCode = "MABCDEFGHIJKLMN";
    SimRadio radio;
    // The first hello's answer, a refusal, arrives late: inside the pause before the second hello,
    // whose purge drops it. Were it kept, it would be taken as the second hello's answer.
    radio.addFault({FrameKind::Hello, 1, FaultKind::Replace, 0, 0, {0x15}});
    // Replace and Delay on the same hello combine, so the refusal arrives 205 ms late.
    radio.addFault({FrameKind::Hello, 1, FaultKind::Delay, 205, 0, {}});
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio);
    line.run();
    EXPECT_EQ(line.finishedAction()->key, "ReadOk");
    for (const auto& e : line.transcript()) {
        if (e.kind == kv::sim::LineEvent::Kind::Delivered) {
            EXPECT_NE(e.bytes, Bytes{0x15});
        }
    }

    // Arriving a little later, after the purge, it is taken and refuses the hello.
    SimRadio late;
    late.addFault({FrameKind::Hello, 1, FaultKind::Replace, 0, 0, {0x15}});
    late.addFault({FrameKind::Hello, 1, FaultKind::Delay, 215, 0, {}});
    // The second hello is silent, so the late refusal is the only answer the engine sees. The read
    // then fails before any model query is sent.
    late.addFault({FrameKind::Hello, 2, FaultKind::Silent, 0, 0, {}});
    kv::TALL all2 = all;
    ReadEngine engine2(all2);
    kv::sim::VirtualLine line2(engine2, late);
    line2.run();
    EXPECT_EQ(line2.finishedAction()->key, "ComError");
    EXPECT_EQ(late.count(FrameKind::ModelQuery), 0);
}

} // namespace

namespace {

TEST(SimRadioFromDataFile, TakesTheImageOfADataFile) {
    kv::TALL all = kvtest::MakeAll("KV-5208(VHF)", "136 - 174MHz");
    all.Image[16] = 0x12;
    const std::string path = ::testing::TempDir() + "kv-sim-radio.dat";
    ASSERT_TRUE(kv::SaveDataFile(all, path));
    // The radio's memory is taken from the saved image, so the changed byte 16 comes through. The
    // band code and ident come out as the saved VHF state gives them.
    auto radio = SimRadio::FromDataFile(path);
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->memory()[16], 0x12);
    EXPECT_EQ(radio->memory()[kv::kBandCodeOffset], 0xF2);
    EXPECT_EQ(radio->ident(), "KV5208B");
    std::string error;
    // A missing file gives no radio and fills in the error text.
    EXPECT_FALSE(SimRadio::FromDataFile(path + ".missing", &error));
    EXPECT_FALSE(error.empty());
    std::remove(path.c_str());
}

} // namespace
