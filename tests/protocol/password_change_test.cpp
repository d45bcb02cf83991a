/*
 * Drives PasswordChangeEngine against a simulated radio over a virtual line. The engine takes the
 * old password, the new password and its repeat, reads records 3 and 4, and writes record 4 with
 * the new password. Bench gives the radio the password "2468" and fills part of the image with a
 * marker byte. Tests check the frames sent, the finished action, and the image and radio memory,
 * which failures must leave untouched.
 */
#include "engine_support.h"

#include "protocol/password_engine.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kvtest::Bytes;

// The universal password "31415" and the current "777" both differ from the radio's "2468", so a
// success can only come from the typed old password. Image bytes 912 to 927 are filled with 0x5A,
// so the test can see which bytes the change rewrites.
struct Bench {
    kv::TALL all = kvtest::ExchangeAll();
    kv::sim::SimRadio radio;
    Bench() {
        all.UniversalPassword = "31415";
        all.CurrentPassword = "777";
        all.Modified = 0;
        ScramblePassword(radio.memory(), kv::kPasswordOffset, "2468", kvtest::Scripted({3}));
        TextToField(std::span<std::uint8_t>(radio.memory()).subspan(kv::kSalesAreaOffset, 16), "NORTH");
        std::fill(all.Image.begin() + 912, all.Image.begin() + 928, 0x5A);
    }
};

// A fixed random script, so the written record is the same on every run.
ExchangeHooks Hooks() {
    ExchangeHooks h;
    h.random = kvtest::Scripted({6, 1});
    return h;
}

// The blanks around " 1357 " are trimmed before it is compared with the repeat.
TEST(PasswordChange, RequestOrderAndTheNewRecord) {
    Bench s;
    PasswordChangeEngine engine(s.all, {"2468", " 1357 ", "1357"}, Hooks());
    kv::sim::VirtualLine line(engine, s.radio);
    line.run();

    IdentFrame ident{};
    BuildIdentFrame(ident, s.all.HostCode);
    const std::vector<Bytes> expected{kvtest::Hello('c', 'R'),
                                      kvtest::Hello('c', 'R'),
                                      Bytes{0x02},
                                      Bytes(ident.begin(), ident.end()),
                                      RecordReadCommand(3),
                                      RecordReadCommand(4),
                                      RecordWriteCommand(4, kvtest::Slice(s.all, 912, 16)),
                                      Bytes{'E'}};
    // Expected: two hellos, 0x02, the identification frame, reads of records 3 and 4, a write of
    // record 4 built from image bytes 912 onwards, then the end command.
    EXPECT_EQ(line.sentFrames(), expected);
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->outcome, Outcome::Success);
    EXPECT_EQ(fin->key, kPasswordChangedKey);
    EXPECT_FALSE(fin->closeWindow);
    EXPECT_EQ(engine.salesArea(), "NORTH");
    EXPECT_EQ(UnscramblePassword(s.all.Image, kv::kPasswordOffset), "1357");
    EXPECT_EQ(kvtest::Slice(s.all, 922, 6), Bytes(6, 0x5A)); // the rest of the record as it was
    EXPECT_EQ(UnscramblePassword(s.radio.memory(), kv::kPasswordOffset), "1357");
    // The change leaves CurrentPassword and Modified alone, though the image's password record
    // changed.
    EXPECT_EQ(s.all.CurrentPassword, "777");
    EXPECT_EQ(s.all.Modified, 0);
    // The second hello follows the first 300 ms later (plus the pause before every send).
    std::vector<std::int64_t> sentAt;
    for (const auto& e : line.transcript())
        if (e.kind == kv::sim::LineEvent::Kind::Sent) sentAt.push_back(e.timeUs);
    // 330000 µs between the first two sends is the 300 ms wait plus 30000 µs of send pause.
    EXPECT_EQ(sentAt[1] - sentAt[0], 330000);
    EXPECT_TRUE(line.progress().empty());
}

// "" and "  " match once trimmed, and the first 10 bytes of the record become 0xFF.
TEST(PasswordChange, AnEmptyNewPasswordErasesIt) {
    Bench s;
    PasswordChangeEngine engine(s.all, {"2468", "", "  "}, Hooks());
    kv::sim::VirtualLine line(engine, s.radio);
    line.run();
    EXPECT_EQ(line.finishedAction()->key, kPasswordChangedKey);
    EXPECT_EQ(kvtest::Slice(s.all, 912, 10), Bytes(10, 0xFF));
}

// fault is applied to the radio before the engine is made, or is null. anythingSent and endCommand
// describe the frames the line saw.
struct ChangeFailure {
    const char* name;
    PasswordChangeTexts texts;
    std::function<void(kv::sim::SimRadio&)> fault;
    const char* key;
    bool anythingSent;
    bool endCommand;
};

class PasswordChangeFails : public ::testing::TestWithParam<ChangeFailure> {};

// Unlike a reading, a failed change keeps the window open; the image and the radio memory must
// both match their copies from before the run.
TEST_P(PasswordChangeFails, KeepsTheWindowOpenAndTheRecord) {
    const ChangeFailure& c = GetParam();
    Bench s;
    const kv::RadioImage before = s.all.Image;
    const kv::RadioImage radioBefore = s.radio.memory();
    if (c.fault) c.fault(s.radio);
    PasswordChangeEngine engine(s.all, c.texts, Hooks());
    kv::sim::VirtualLine line(engine, s.radio);
    line.run();
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->key, c.key);
    EXPECT_EQ(fin->outcome, Outcome::Failed);
    EXPECT_FALSE(fin->closeWindow);
    EXPECT_EQ(!line.sentFrames().empty(), c.anythingSent);
    if (c.anythingSent) {
        EXPECT_EQ(line.sentFrames().back() == Bytes{'E'}, c.endCommand);
    }
    EXPECT_EQ(s.all.Image, before);
    EXPECT_EQ(s.radio.memory(), radioBefore);
}

// Mismatched or non-digit new passwords fail before any frame. A wrong old password is found only
// after the records are read, so the end command goes out. An unanswered sales-area read ends
// without it.
const ChangeFailure kChangeFailures[] = {
    {"NewPasswordsDiffer", {"2468", "1357", "1358"}, nullptr, kPasswordsDifferKey, false, false},
    {"NewPasswordNotDigits", {"2468", "13.5", "13.5"}, nullptr, "PwdError", false, false},
    {"WrongOldPassword", {"2460", "1357", "1357"}, nullptr, "PwdError", true, true},
    {"UnknownModel", {"2468", "1", "1"}, [](auto& r) { r.setIdent("XX9999Z"); }, "ModError", true, true},
    {"WrongAnswerByte",
     {"2468", "1", "1"},
     [](auto& r) {
         r.addFault({FrameKind::Ident, 1, FaultKind::WrongAnswer, 0, 0, {}});
     },
     "ComError",
     true,
     true},
    {"SalesAreaUnanswered",
     {"2468", "1", "1"},
     [](auto& r) {
         r.addFault({FrameKind::RecordRead, 1, FaultKind::Silent, 0, 0, {}});
     },
     "ComError",
     true,
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasswordChangeFails, ::testing::ValuesIn(kChangeFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// 0x15 replaces the acknowledge of the record write. The engine ends with ComError, yet the image
// already holds "99".
TEST(PasswordChange, AnUnacknowledgedRecordEndsByTheTimeOutWithTheImageAlreadyChanged) {
    Bench s;
    s.radio.addFault({FrameKind::RecordWrite, 1, FaultKind::Replace, 0, 0, {0x15}});
    PasswordChangeEngine engine(s.all, {"2468", "99", "99"}, Hooks());
    kv::sim::VirtualLine line(engine, s.radio);
    line.run();
    EXPECT_EQ(line.finishedAction()->key, "ComError");
    EXPECT_EQ(UnscramblePassword(s.all.Image, kv::kPasswordOffset), "99");
}

// The same engine and line run twice; setTexts replaces the texts, and the second run succeeds
// against the same radio.
TEST(PasswordChange, ASecondAttemptRunsOnTheSameEngine) {
    Bench s;
    PasswordChangeEngine engine(s.all, {"0000", "1", "1"}, Hooks());
    kv::sim::VirtualLine line(engine, s.radio);
    line.run();
    EXPECT_EQ(line.finishedAction()->key, "PwdError");
    engine.setTexts({"2468", "1", "1"});
    line.run();
    EXPECT_EQ(line.finishedAction()->key, kPasswordChangedKey);
    EXPECT_EQ(UnscramblePassword(s.radio.memory(), kv::kPasswordOffset), "1");
}

} // namespace
