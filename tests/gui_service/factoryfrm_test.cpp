/*
 * Drives the factory window TfFactoryFrm against a simulated radio reached through SimLink,
 * checking the super-password gate, what a read shows and what a write stores. The fixture fills
 * the radio's sales-area and time-stamp records, sets the radio clock to the same moment and
 * routes every message box into messages_ as "caption|text". Open hands each window a fresh link
 * and keeps a pointer to it in link_, so a test can look at the frames sent. WaitIdle then polls
 * until the window's exchange has ended.
 */
#include "protocol/engine_support.h"
#include "service/factoryfrm.h"
#include "state/tall.h"
#include "support/simlink.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kvtest::Bytes;

class FactoryWindow : public ::testing::Test {
  protected:
    FactoryWindow() : radio_(kvtest::RadioMemory(kvtest::MakeAll())) {
        state_.all = kvtest::ExchangeAll();
        // Tests that pass the gate type this same text into cxSysPwd; any other text makes read
        // and write refuse.
        state_.all.SuperPassword = "39463946";
        // Every message box is recorded instead of shown and answered with 1, so nothing blocks
        // and tests can check the last caption and text.
        state_.hooks.message = [this](const QString& caption, const QString& text, int) {
            messages_.push_back(caption + "|" + text);
            return 1;
        };
        // Sales area 'E', 'U', then fourteen 0xFF.
        auto* area = radio_.memory().data() + 896;
        std::fill(area, area + 16, 0xFF);
        area[0] = 'E';
        area[1] = 'U';
        // The read test expects cxFacTime to show these seven stamp bytes as 2024-03-05 14:07:09;
        // the rest of the 16-byte record is 0xFF.
        auto* stamp = radio_.memory().data() + 864;
        const std::uint8_t time[] = {0xE8, 0x07, 0x03, 0x05, 0x0E, 0x07, 0x09};
        std::fill(stamp, stamp + 16, 0xFF);
        std::copy(std::begin(time), std::end(time), stamp);
        // The clock is set to the stamp's moment, so cxMCUTimer and cxFacTime show the same time
        // after a read.
        radio_.setClock("20240305140709");
    }
    std::unique_ptr<kv::gui::TfFactoryFrm> Open() {
        auto link = std::make_unique<kvtest::SimLink>(radio_);
        // The window owns the link, so link_ is valid only while the window returned here lives.
        link_ = link.get();
        return std::make_unique<kv::gui::TfFactoryFrm>(state_, std::move(link));
    }
    template <typename T> T* Find(QWidget* w, const char* name) { return w->findChild<T*>(name); }
    void WaitIdle(kv::gui::TfFactoryFrm& w) {
        // Waits up to ten seconds; a failing ASSERT here ends only this helper, and the test body
        // goes on.
        ASSERT_TRUE(kvtest::WaitFor([&] { return !w.exchangeRunning(); }, 10000));
    }

    kv::gui::AppState state_;
    kv::sim::SimRadio radio_;
    kvtest::SimLink* link_ = nullptr;
    QStringList messages_;
};

TEST_F(FactoryWindow, WrongSuperPasswordSendsNothingAndSaysSo) {
    auto w = Open();
    auto* pwd = Find<QLineEdit>(w.get(), "cxSysPwd");
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(pwd->toolTip().isEmpty());
    // Any text other than the super password; neither click may send a frame.
    pwd->setText("1234");
    w->cxReadClick();
    w->cxWriteClick();
    EXPECT_TRUE(link_->sent().empty());
    // One refusal per click; only the first is checked in full.
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_EQ(messages_[0], "Confirmation|Super PassWordError!");
    EXPECT_EQ(state_.all.SuperPasswordOk, 0);

    // Ticking the box with a wrong password leaves it unticked and the flag cleared.
    auto* box = Find<QCheckBox>(w.get(), "cxPromEs");
    // The window undoes the tick itself and adds a third message.
    box->setChecked(true);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(state_.all.FactoryIncluded, 0);
    EXPECT_EQ(messages_.size(), 3);
}

TEST_F(FactoryWindow, ReadShowsTheRecordsAndTheClock) {
    auto w = Open();
    Find<QLineEdit>(w.get(), "cxSysPwd")->setText("39463946");
    w->cxReadClick();
    WaitIdle(*w);
    EXPECT_EQ(messages_.back(), "Confirmation|Reading Completed.");
    EXPECT_EQ(Find<QLineEdit>(w.get(), "cxArea")->text(), "EU");
    EXPECT_EQ(Find<QDateTimeEdit>(w.get(), "cxFacTime")->dateTime().toString("yyyy-MM-dd HH:mm:ss"),
              "2024-03-05 14:07:09");
    // The clock text carries a trailing space.
    EXPECT_EQ(Find<QLineEdit>(w.get(), "cxMCUTimer")->text(), "2024-03-05 14:07:09 ");
    // While the clock is on, the third frame sent is the clock query.
    EXPECT_EQ(link_->sent()[2], (Bytes{'T', 'M', 'C', 'U'}));
    EXPECT_EQ(state_.all.SuperPasswordOk, 1);
    // The bytes 848 to 991 read from the radio land at the same offsets in the state's image.
    EXPECT_TRUE(std::equal(radio_.memory().begin() + 848, radio_.memory().begin() + 992,
                           state_.all.Image.begin() + 848));

    // With the clock switched off the next read asks no time and keeps the text shown.
    w->cxMCUTimerDblClick();
    link_->sent().clear();
    radio_.setClock("20990101000000");
    w->cxReadClick();
    WaitIdle(*w);
    EXPECT_EQ(link_->sent()[2], (Bytes{'C', 'T', 'W', 'R'}));
    EXPECT_EQ(Find<QLineEdit>(w.get(), "cxMCUTimer")->text(), "2024-03-05 14:07:09 ");
}

TEST_F(FactoryWindow, WriteStoresTheFieldsAndAFailedReadChangesNothing) {
    auto w = Open();
    Find<QLineEdit>(w.get(), "cxSysPwd")->setText("39463946");
    Find<QLineEdit>(w.get(), "cxSerial")->setText("A12");
    auto* msg = Find<QPlainTextEdit>(w.get(), "cxEMsg");
    // Seventy characters are typed, but the field keeps at most 64.
    msg->setPlainText(QString(70, 'm'));
    EXPECT_EQ(msg->toPlainText().size(), 64);
    w->cxWriteClick();
    WaitIdle(*w);
    EXPECT_EQ(messages_.back(), "Confirmation|Writing Completed.");
    // The serial record at 880 holds the three typed characters, padded with 0xFF to sixteen
    // bytes.
    const Bytes serial(radio_.memory().begin() + 880, radio_.memory().begin() + 896);
    Bytes expected = {'A', '1', '2'};
    expected.resize(16, 0xFF);
    EXPECT_EQ(serial, expected);
    // Record 0 without a read or the flag goes as sixteen zero bytes.
    EXPECT_EQ(Bytes(radio_.memory().begin() + 848, radio_.memory().begin() + 864), Bytes(16, 0x00));
    // After a write, the radio and the state's image agree over the same range a read fills.
    EXPECT_TRUE(std::equal(radio_.memory().begin() + 848, radio_.memory().begin() + 992,
                           state_.all.Image.begin() + 848));

    // A copy taken before the failing read, to show that the failure leaves the image alone.
    const auto image = state_.all.Image;
    // A hang-up on record reads makes the next read fail partway; the Read button must be usable
    // again afterwards.
    radio_.addFault(kvtest::MakeFault(kv::sim::FrameKind::RecordRead, 3, kv::sim::FaultKind::HangUp));
    w->cxReadClick();
    WaitIdle(*w);
    EXPECT_EQ(messages_.back(), "Confirmation|Please check all connections and communication port settings.");
    EXPECT_EQ(state_.all.Image, image);
    EXPECT_TRUE(Find<QPushButton>(w.get(), "cxRead")->isEnabled());
}

} // namespace
