// Reading and writing through the exchange windows against the simulated radio; one reading goes
// over the program's simulated radio on its pseudo-terminal and the real serial port driver.
#include "exchange_fixture.h"

#include "exchange/readradio.h"
#include "exchange/writeradio.h"
#include "state/tall.h"

#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>

namespace {

using namespace kvtest;
using kv::sim::FrameKind;
using kv::sim::SimRadio;

// Inclusive index ranges passed to SameBytes: 256 bytes of channels, 272 bytes of setting blocks
// and 144 bytes of records.
constexpr int kChannelsFrom = 16, kChannelsTo = 271;
constexpr int kSettingsBlocksFrom = 272, kSettingsBlocksTo = 543;
constexpr int kRecordsFrom = 848, kRecordsTo = 991;

class ReadWindow : public ExchangeWindowTest {};
class WriteWindow : public ExchangeWindowTest {
  protected:
    // The base fixture's message hook is replaced so that each message also records the state of
    // the Ok button.
    void SetUp() override {
        ExchangeWindowTest::SetUp();
        // Whether the writing window's Ok button is enabled while each message is shown.
        state_.hooks.message = [this](const QString&, const QString& text, int) {
            messages_.push_back(text);
            QWidget* w = QApplication::activeModalWidget();
            auto* ok = w ? w->findChild<QPushButton*>("btnOk") : nullptr;
            okAtMessage_.push_back(ok && ok->isEnabled());
            return kv::gui::kResultOk;
        };
    }
    // One entry per message, in the same order as messages_.
    std::vector<bool> okAtMessage_;
};

// This reading uses the serial-port path instead of the direct simulated link.
TEST_F(ReadWindow, ReadingReplacesTheImageAndReportsSuccess) {
    UseSerialPort();
    const kv::RadioImage memory = kvtest::RadioMemory(state_.all);
    Radio().with([&](SimRadio& r) { r.memory() = memory; });
    state_.all.Image[0] = 0x12;    // never read: becomes 0xFF
    state_.all.Image[1000] = 0x34; // never read: becomes 0xFF

    // Both stay -1 if the link never reports that it finished.
    int barValue = -1, barMax = -1;
    WhenModal("fReadRadio", [&](QWidget* w) {
        auto* bar = Child<QProgressBar>(w, "pBar");
        // Before the reading starts the bar has 47 steps; the expected maximum at the end is 44,
        // so the reading changes it.
        EXPECT_EQ(bar->maximum(), 47);
        // The window is the context object, and the values are taken at the moment the link
        // finishes, before RunReadRadio closes the window.
        QObject::connect(&static_cast<kv::gui::TfReadRadio*>(w)->link(), &kv::io::EngineLink::finished, w,
                         [&barValue, &barMax, bar] {
                             barValue = bar->value();
                             barMax = bar->maximum();
                         });
        Click(w, "btnOk");
    });
    EXPECT_TRUE(kv::gui::RunReadRadio(state_, nullptr));

    EXPECT_EQ(Messages(), std::vector<std::string>{"Reading Completed."});
    EXPECT_EQ(barMax, 44); // 16 channels, no alignment region
    EXPECT_EQ(barValue, barMax);
    EXPECT_TRUE(SameBytes(state_.all.Image, memory, kChannelsFrom, kChannelsTo));
    // Only the first 16 bytes of the setting blocks are compared.
    EXPECT_TRUE(SameBytes(state_.all.Image, memory, kSettingsBlocksFrom, kSettingsBlocksFrom + 15));
    EXPECT_TRUE(SameBytes(state_.all.Image, memory, kRecordsFrom, kRecordsTo));
    EXPECT_EQ(state_.all.Image[0], 0xFF);
    EXPECT_EQ(state_.all.Image[1000], 0xFF);
    EXPECT_EQ(state_.all.BandText, "136 - 174MHz"); // the radio's band
    // A successful reading marks the image as modified.
    EXPECT_EQ(state_.all.Modified, 1);
    // The end command may reach the radio after RunReadRadio returns, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return RadioFrames(FrameKind::End) == 1; }));
}

// Every way a reading can fail leaves the image, the model and the password as they were.
struct ReadFailure {
    const char* name;
    std::function<void(SimRadio&)> radio;
    const char* message;
    // The silent cases expect no end command, while the refusals expect exactly one.
    bool endCommand; // a refusal ends with the end command, a silent radio without
};

// Lets GoogleTest print a failing case by its name only.
void PrintTo(const ReadFailure& c, std::ostream* os) {
    *os << c.name;
}

class ReadFailures : public ExchangeWindowTest, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(ReadFailures, LeaveTheImageAsItWas) {
    const ReadFailure& c = GetParam();
    Radio().with([&](SimRadio& r) {
        r.memory() = kvtest::RadioMemory(state_.all);
        c.radio(r);
    });
    // A password that differs from the fixture's, so an overwrite by the failed reading would
    // show.
    state_.all.CurrentPassword = "2718";
    // A full copy of the state, taken after the radio is set up, against which every field is
    // compared.
    const kv::TALL before = state_.all;

    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    EXPECT_FALSE(kv::gui::RunReadRadio(state_, nullptr));

    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(state_.all.Image, before.Image);
    EXPECT_EQ(state_.all.BandText, before.BandText);
    EXPECT_EQ(state_.all.CurrentPassword, "2718");
    EXPECT_EQ(state_.all.Modified, before.Modified);
    if (c.endCommand)
        EXPECT_TRUE(WaitFor([&] { return RadioFrames(FrameKind::End) == 1; }));
    else
        EXPECT_EQ(RadioFrames(FrameKind::End), 0);
}

// The message expected both when the radio stays silent and when it answers wrongly.
const char* const kComError = "Please check all connections and communication port settings.";

// Each case names a fault by frame kind and index; the last argument turns the case's name field
// into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailures,
    ::testing::Values(
        ReadFailure{
            "SilentRadio",
            [](SimRadio& r) { r.addFault(MakeFault(FrameKind::Hello, 0, kv::sim::FaultKind::Silent)); },
            kComError, false},
        ReadFailure{
            "SilentMidway",
            [](SimRadio& r) { r.addFault(MakeFault(FrameKind::BlockRead, 9, kv::sim::FaultKind::Silent)); },
            kComError, false},
        ReadFailure{"UnknownModel", [](SimRadio& r) { r.setIdent("KV9999X"); }, "Model Type Wrong.", true},
        ReadFailure{
            "WrongAnswerByte",
            [](SimRadio& r) { r.addFault(MakeFault(FrameKind::Ident, 1, kv::sim::FaultKind::WrongAnswer)); },
            kComError, true}),
    [](const ::testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

// The cancel is triggered when progress reaches 5, midway through the reading.
TEST_F(ReadWindow, CancelMidwaySendsNothingMoreAndKeepsTheImage) {
    Radio().with([&](SimRadio& r) { r.memory() = kvtest::RadioMemory(state_.all); });
    const kv::TALL before = state_.all;

    kv::gui::TfReadRadio window(state_);
    std::size_t sentAtCancel = 0;
    bool cancelled = false;
    QObject::connect(&window.link(), &kv::io::EngineLink::progress, &window, [&](int pos, int) {
        // Progress may report 5 more than once; only the first time schedules the click.
        if (pos != 5 || cancelled) return;
        cancelled = true;
        // The user's click arrives from the event loop.
        QTimer::singleShot(0, &window, [&] {
            // The byte count is taken right before the click, so anything sent after the cancel
            // shows as a difference.
            sentAtCancel = Link().bytesSent();
            Click(&window, "btnCancel");
        });
    });
    window.show();
    Click(&window, "btnOk");
    ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
    ASSERT_TRUE(cancelled);
    // Waits until the link has nothing left pending, so that a late send would already be counted.
    ASSERT_TRUE(WaitFor([&] { return Link().idle(); })); // everything that might still be sent

    EXPECT_EQ(Link().bytesSent(), sentAtCancel);
    EXPECT_FALSE(window.link().isPortOpen());
    EXPECT_FALSE(window.ReadDone());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(state_.all.Image, before.Image);
    EXPECT_EQ(state_.all.Modified, before.Modified);
    EXPECT_EQ(RadioFrames(FrameKind::End), 0);
}

// A port path that cannot exist; no modal handler is set because the window closes without the
// user.
TEST_F(ReadWindow, PortThatCannotBeOpenedIsReportedAndTheWindowCloses) {
    UseSerialPort();
    state_.all.PortName = "/nonexistent-kv5208/ttyUSB7";
    const kv::TALL before = state_.all;
    EXPECT_FALSE(kv::gui::RunReadRadio(state_, nullptr)); // the window closes by itself

    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_TRUE(messages_[0].startsWith("Cannot Open Communication Port.")) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains("/nonexistent-kv5208/ttyUSB7")) << messages_[0].toStdString();
    // The message must be longer than the heading plus the port, so a reason text follows the
    // colon.
    EXPECT_GT(messages_[0].size(),
              QString("Cannot Open Communication Port.\n\n/nonexistent-kv5208/ttyUSB7: ").size())
        << "no reason given";
    EXPECT_EQ(state_.all.Image, before.Image);
}

// A radio image with channels in use and a changed setting block, as the user would write it.
void PrepareImage(kv::TALL& all) {
    // Copies the pattern's channels and the first 16 bytes of the setting blocks into the image,
    // bytes 16 to 287, leaving the rest of the image as it was.
    const kv::RadioImage pattern = kvtest::RadioMemory(all);
    std::copy(pattern.begin() + kChannelsFrom, pattern.begin() + kSettingsBlocksFrom + 16,
              all.Image.begin() + kChannelsFrom);
}

TEST_F(WriteWindow, StaysReadyAfterASuccessAndWritesTheNextRadio) {
    PrepareImage(state_.all);
    Radio();
    kv::gui::TfWriteRadio window(state_);
    window.show();
    // With no universal password set in this fixture, the password panel's button is hidden.
    EXPECT_TRUE(Child(&window, "cxPwdDw")->isHidden()); // no universal password: no password panel
    EXPECT_TRUE(Child(&window, "xpPass")->isHidden());
    auto* ok = Child<QPushButton>(&window, "btnOk");
    auto* bar = Child<QProgressBar>(&window, "pBar");

    ok->click();
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Writing Completed."});
    EXPECT_TRUE(window.isVisible());
    kv::RadioImage first = SimMemory();
    EXPECT_TRUE(SameBytes(first, state_.all.Image, kSettingsBlocksFrom, kSettingsBlocksTo));
    // The writing puts a date stamp into the image, and the radio receives the same stamp.
    EXPECT_TRUE(SameBytes(first, state_.all.Image, kv::kDateStampOffset, kv::kDateStampOffset + 15));
    EXPECT_NE(state_.all.Image[kv::kDateStampOffset], 0xFF); // the writing stamped the image

    // Ready again: bar back at 0, Ok enabled.
    EXPECT_EQ(bar->value(), 0);
    ASSERT_TRUE(WaitFor([&] { return ok->isEnabled(); }));
    // The port stays open between writings, so the next radio is written over the same connection.
    EXPECT_TRUE(WaitFor([&] { return window.link().isPortOpen(); }));

    // The next radio: an erased memory of the same model.
    Radio().with([](SimRadio& r) {
        // Only the band code is kept, so the erased radio still answers as the same model.
        const std::uint8_t band = r.memory()[kv::kBandCodeOffset];
        r.memory().fill(0xFF);
        r.memory()[kv::kBandCodeOffset] = band;
    });
    // One settings byte is flipped so the second writing carries different data than the first.
    state_.all.Image[kSettingsBlocksFrom + 3] ^= 0x5A;
    ok->click();
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 2; }));
    EXPECT_EQ(messages_[1], "Writing Completed.");
    const kv::RadioImage second = SimMemory();
    EXPECT_TRUE(SameBytes(second, state_.all.Image, kSettingsBlocksFrom, kSettingsBlocksTo));
    EXPECT_TRUE(SameBytes(second, state_.all.Image, kv::kDateStampOffset, kv::kDateStampOffset + 15));
    EXPECT_EQ(RadioFrames(FrameKind::Hello), 4); // two complete writings, each with its two hellos
    // Each complete writing ends with one end command.
    EXPECT_EQ(RadioFrames(FrameKind::End), 2);

    Click(&window, "btnCancel");
    EXPECT_TRUE(window.isHidden());
    // Cancelling hides the window and closes the port.
    EXPECT_FALSE(window.link().isPortOpen());
}

TEST_F(WriteWindow, WrittenDataComesBackInALaterReading) {
    PrepareImage(state_.all);
    const kv::RadioImage written = state_.all.Image;
    WhenModal("fWriteRadio", [&](QWidget* w) {
        Click(w, "btnOk");
        // The handler waits inside the modal loop for the writing to end before cancelling.
        WaitFor([&] { return messages_.size() == 1; });
        Click(w, "btnCancel");
    });
    kv::gui::RunWriteRadio(state_, nullptr);
    ASSERT_EQ(Messages(), std::vector<std::string>{"Writing Completed."});

    // The image is reset first, so the compared bytes can only have come back from the radio.
    kv::NewImage(state_.all, false);
    WhenModal("fReadRadio", [](QWidget* w) { Click(w, "btnOk"); });
    EXPECT_TRUE(kv::gui::RunReadRadio(state_, nullptr));
    EXPECT_TRUE(SameBytes(state_.all.Image, written, kSettingsBlocksFrom, kSettingsBlocksFrom + 15));
    // The first and last 16 bytes of the setting blocks are checked.
    EXPECT_TRUE(SameBytes(state_.all.Image, written, kSettingsBlocksTo - 15, kSettingsBlocksTo));
}

TEST_F(WriteWindow, OtherModelIsRefusedBeforeAnythingIsWritten) {
    Radio().with([](SimRadio& r) { r.setIdent("KV9999X"); });
    WhenModal("fWriteRadio", [](QWidget* w) { Click(w, "btnOk"); });
    kv::gui::RunWriteRadio(state_, nullptr); // the window closes after the refusal
    EXPECT_EQ(Messages(), std::vector<std::string>{"Model Type Wrong."});
    // The Ok button is already disabled when the refusal is shown.
    EXPECT_EQ(okAtMessage_, std::vector<bool>{false}); // no new writing while the window closes
    EXPECT_EQ(RadioFrames(FrameKind::BlockWrite), 0);
    EXPECT_EQ(RadioFrames(FrameKind::RecordWrite), 0);
    // The refusal still ends with the end command, and no block or record is written.
    EXPECT_TRUE(WaitFor([&] { return RadioFrames(FrameKind::End) == 1; }));
}

TEST_F(WriteWindow, SilentRadioEndsWithTheTimeOutAndClosesTheWindow) {
    Radio().with([](SimRadio& r) { r.addFault(MakeFault(FrameKind::Hello, 0, kv::sim::FaultKind::Silent)); });
    WhenModal("fWriteRadio", [](QWidget* w) { Click(w, "btnOk"); });
    kv::gui::RunWriteRadio(state_, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{kComError});
    // Unlike the model refusal, the time-out leaves Ok enabled at the moment of its message.
    EXPECT_EQ(okAtMessage_, std::vector<bool>{true}); // the time-out enables Ok before its message
    EXPECT_EQ(RadioFrames(FrameKind::End), 0);
}

TEST_F(WriteWindow, VerifyAfterWritingNamesWhatDiffersAndListsEveryRadio) {
    // Set in the state before the window is made, so the window's check box starts checked.
    state_.all.VerifyAfterWriting = 1;
    PrepareImage(state_.all);
    state_.all.Image[kSettingsBlocksFrom + 16] &= 0xFE; // channel 1 in use
    // The verify must leave this value as it is.
    const int modified = state_.all.Modified;
    // The radio acknowledges channel 1 but keeps its byte 4 wrong.
    Radio().with([](SimRadio& r) {
        // The fault hits the block-write frame with index 1.
        kv::sim::Fault f = MakeFault(FrameKind::BlockWrite, 1, kv::sim::FaultKind::StoreWrong);
        f.value = 4;
        r.addFault(f);
    });
    kv::gui::TfWriteRadio window(state_);
    window.show();
    auto* verify = Child<QCheckBox>(&window, "cxVerify");
    auto* list = Child<QListWidget>(&window, "lbWritten");
    EXPECT_TRUE(verify->isChecked());
    EXPECT_TRUE(list->isHidden());

    Click(&window, "btnOk");
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_[0], "Verify after writing failed. The radio differs in: Channel 1");
    // The verify reads the whole radio back, not only the blocks that were written.
    EXPECT_EQ(RadioFrames(FrameKind::BlockRead), 34); // the whole radio was read back
    // The image holds what was written, not what the radio kept; the verify changed nothing.
    EXPECT_NE(SimMemory()[16 + 4], state_.all.Image[16 + 4]);
    EXPECT_EQ(state_.all.Modified, modified);
    // The list of written radios appears and holds one line per writing.
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().endsWith("differs in: Channel 1"));
    EXPECT_TRUE(window.isVisible());

    // Ready for the next try; this time the radio keeps everything.
    auto* ok = Child<QPushButton>(&window, "btnOk");
    ASSERT_TRUE(WaitFor([&] { return ok->isEnabled(); }));
    // With the faults gone, the same window writes again and this time the read-back matches.
    Radio().with([](SimRadio& r) { r.clearFaults(); });
    ok->click();
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 2; }));
    EXPECT_EQ(messages_[1], "Writing Completed and verified.");
    ASSERT_EQ(list->count(), 2);
    // The second line of the list ends with the message of the second writing.
    EXPECT_TRUE(list->item(1)->text().endsWith("Writing Completed and verified."));
    Click(&window, "btnCancel");
}

} // namespace
