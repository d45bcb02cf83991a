/*
 * Drives the alignment window TfDebugFrm against a simulated radio. Open builds a SimRadio from
 * the default memory, installs the SimService on it, and hands the window a SimLink that records
 * each frame sent. Each test performs one window action and waits until the engine has stopped and
 * the progress bar is hidden. It then compares the recorded frames, the radio's values and the
 * window's fields. A script normally starts with the entry code and ends with a closing frame. The
 * message hook collects every text shown and answers 1.
 */
#include "protocol/align_engine.h"

#include "common/messagebox.h"
#include "protocol/engine_support.h"
#include "service/debugfrm.h"
#include "sim/sim_service.h"
#include "state/tall.h"
#include "support/simlink.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kvtest::Bytes;

// The entry code as frame bytes, expected first in each script that reaches the radio.
Bytes Code() {
    const auto c = kv::EntryCode();
    return Bytes(c.begin(), c.end());
}

// The order inside Open matters: the radio is built from state_.all after the model is set, and
// the service is installed before the link uses the radio.
class DebugWindow : public ::testing::Test {
  protected:
    // With portFails the controls never become enabled, so Open returns without waiting and the
    // test shows the window itself.
    void Open(const std::string& model = "KV-5208(UHF)", const std::string& band = "400 - 480MHz",
              bool portFails = false) {
        state_.all = kvtest::MakeAll(model, band);
        state_.hooks.message = [this](const QString&, const QString& text, int) {
            messages_.push_back(text);
            return 1;
        };
        radio_ = std::make_unique<kv::sim::SimRadio>(kvtest::RadioMemory(state_.all));
        service_.Install(*radio_);
        auto link = std::make_unique<kvtest::SimLink>(*radio_);
        // Raw pointer kept before the move; the window owns the link from here on, so it lives as
        // long as w_.
        link_ = link.get();
        link_->setPortFails(portFails);
        w_ = std::make_unique<kv::gui::TfDebugFrm>(state_, std::move(link));
        if (portFails) return;
        // The controls become usable a moment after the window is shown.
        ASSERT_TRUE(kvtest::WaitFor([&] { return w_->findChild<QWidget*>("cxAll")->isEnabled(); }, 5000));
    }
    // Both conditions are needed: the engine can stop while the progress bar is still shown after
    // a bulk read.
    void Idle() {
        ASSERT_TRUE(kvtest::WaitFor([&] { return !w_->engine().running() && !w_->progressShown(); }, 10000));
    }
    // The frames sent by the next action of the test, once its script has ended.
    std::vector<Bytes> Sent(const std::function<void()>& action) {
        // Cleared first so the result holds only this action's frames; a copy is returned.
        link_->sent().clear();
        action();
        Idle();
        return link_->sent();
    }
    // A missing name is reported as a test failure, and nullptr is returned.
    template <typename T> T* Find(const char* name) {
        T* found = w_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    kv::gui::AppState state_;
    std::unique_ptr<kv::sim::SimRadio> radio_;
    kv::sim::SimService service_;
    kvtest::SimLink* link_ = nullptr;
    std::unique_ptr<kv::gui::TfDebugFrm> w_;
    QStringList messages_;
};

TEST_F(DebugWindow, TopRowControlsFitTheWindowUncut) {
    Open();
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    // Both captions of the bandwidth button ("Wide" at first, then "Narrow").
    for (int caption = 0; caption < 2; ++caption) {
        if (caption == 1) {
            Sent([&] { Find<QPushButton>("cxBand")->click(); });
            // Lets the layout settle for the new caption before positions are measured.
            QCoreApplication::processEvents();
        }
        for (const char* name : {"cxDebug", "cxOver", "cxBand", "cxPtt", "cxRead", "cxWrite", "cxPromEs"}) {
            auto* control = Find<QWidget>(name);
            ASSERT_NE(control, nullptr);
            // The control's rectangle in window coordinates, so both left and right edges can be
            // checked against the window.
            const QRect shown(control->mapTo(w_.get(), QPoint(0, 0)), control->size());
            SCOPED_TRACE(std::string(name) + " " + Find<QPushButton>("cxBand")->text().toStdString());
            EXPECT_GE(shown.left(), 0);
            EXPECT_LE(shown.right(), w_->width() - 1);
            // No control may be squeezed below the width its own text asks for.
            EXPECT_GE(control->width(), control->sizeHint().width());
        }
    }
}

TEST_F(DebugWindow, SegmentsOfTheUhfBandAndTheTestFrequencyOfTheFirst) {
    Open();
    const auto& segs = w_->segments();
    // The UHF band of 400 to 480 MHz is cut into 9 labelled segments, so label cxL09 stays hidden.
    ASSERT_EQ(segs.size(), 9u);
    auto* first = Find<QLabel>("cxL00");
    EXPECT_EQ(first->text(), "400-410");
    EXPECT_EQ(first->toolTip(), "405.52500MHz");
    EXPECT_TRUE(Find<QLabel>("cxL09")->isHidden());
    EXPECT_TRUE(link_->sent().empty()); // showing sends nothing

    // Selecting a segment sends one script of three frames, which sets the segment's test
    // frequency between the entry code and 'E'.
    const auto frames = Sent([&] { w_->SelectSegment(0); });
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Code());
    EXPECT_EQ(frames[1], (Bytes{'X', 0x00, 0x00, 0x04, 0x34, 0xC8, 0x6A, 0x02})); // 40 552 500
    EXPECT_EQ(frames[2], Bytes{'E'});

    EXPECT_EQ(Find<QLabel>("lSen3")->styleSheet(), "color: blue;");
    EXPECT_EQ(Find<QLabel>("lSen1")->styleSheet(), "");
    EXPECT_EQ(Find<QSlider>("tbSen1")->toolTip(), QString("调整灵敏度:400.000MHz - 401.999MHz"));
}

TEST_F(DebugWindow, SegmentsOfTheVhfBandUseTheTensDigit) {
    // The VHF band gives 6 segments of 4 MHz each from 136, so the last label, 180-184, goes past
    // the band's top.
    Open("KV-5208(VHF)", "136 - 174MHz");
    const auto& segs = w_->segments();
    ASSERT_EQ(segs.size(), 6u);
    EXPECT_EQ(Find<QLabel>("cxL00")->text(), "136-140");
    EXPECT_EQ(Find<QLabel>("cxL00")->toolTip(), "138.52500MHz");
    EXPECT_EQ(Find<QLabel>("cxL05")->text(), "180-184");
    EXPECT_EQ(w_->segmentDigit(), 3);
    // Segment 3's values lie above the local copy; none was sent yet, so none is shown.
    EXPECT_TRUE(Find<QLineEdit>("ceSql1")->text().isEmpty());
    // The release sends four frames, and the value write is the third.
    const auto frames = Sent([&] { w_->BarReleased("tbSql1", 90); });
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[2], (Bytes{'X', 0x01, 0x35, 0x01, 90})); // 80*3 + 69 = 309
    // The write reaches the simulated radio at the same address and also shows in the field.
    EXPECT_EQ(service_.Value(*radio_, 309), 90);
    EXPECT_EQ(Find<QLineEdit>("ceSql1")->text(), "90");
}

// One bar release: the segment, the high or low choice for squelch and power, the bandwidth
// wanted, and the expected writes.
struct BarCase {
    const char* name;
    int segment;
    bool high;
    bool wide;
    const char* bar;
    std::vector<Bytes> writes; // the write frames between entry code and closing frame
};

TEST_F(DebugWindow, AddressesABarReleaseWrites) {
    const BarCase cases[] = {
        {"squelch 3, segment 1, high", 1, true, false, "tbSql3", {{'X', 0, 7, 1, 2}, {'X', 0, 160, 1, 77}}},
        {"voice modulation, segment 0, wide", 0, false, true, "tbTxMods", {{'X', 0, 94, 1, 77}}},
        {"power high, segment 2, low half",
         2,
         false,
         false,
         "tbPwr2",
         {{'X', 0, 8, 1, 2}, {'X', 0, 249, 1, 77}}},
        {"receive adjust 5, segment 0", 0, false, false, "tbSen5", {{'X', 0, 68, 1, 77}}},
        {"volume fine, narrow normal", 0, false, false, "tbVolFine", {{'X', 0, 41, 1, 77}}},
        {"tone row 63.0 Hz deviation, segment 0, narrow, sent with the row's test tone",
         0,
         false,
         false,
         "tbTxCts01",
         {{'X', 0, 4, 3, 0x30, 0x06, 0x30}, {'X', 0, 103, 1, 77}}},
    };
    // One window serves all cases; each case sets segment, radio buttons and bandwidth before its
    // release.
    Open();
    for (const auto& c : cases) {
        w_->SelectSegment(c.segment);
        Idle();
        Find<QRadioButton>(c.high ? "cxSql_Hv" : "cxSql_Lv")->setChecked(true);
        Find<QRadioButton>(c.high ? "cxPwr_Hv" : "cxPwr_Lv")->setChecked(true);
        // The button shows "Wide" while the window is wide, so it is clicked only when that
        // differs from the case.
        if ((Find<QPushButton>("cxBand")->text() == "Wide") != c.wide) {
            Sent([&] { Find<QPushButton>("cxBand")->click(); });
        }
        // 77 is the value of every release, so it is the last byte of each case's final write.
        const auto frames = Sent([&] { w_->BarReleased(c.bar, 77); });
        ASSERT_EQ(frames.size(), c.writes.size() + 2) << c.name;
        EXPECT_EQ(frames.front(), Code()) << c.name;
        for (std::size_t i = 0; i < c.writes.size(); ++i)
            EXPECT_EQ(frames[i + 1], c.writes[i]) << c.name;
        EXPECT_EQ(frames.back(), Bytes{'E'}) << c.name;
    }
}

TEST_F(DebugWindow, CompanderWithWideBandwidthSendsItsFlagsAndShowsItsPair) {
    Open();
    // Changes only the window's local copy; the pair is read back when the compander is chosen.
    kv::AlignPut(state_.all, 50, 0x43); // AAF index 3, gain index 2
    kv::AlignPut(state_.all, 51, 0x99);
    // The defaults hold 0xFF at address 6: the window starts wide; narrow, then wide again.
    ASSERT_EQ(Find<QPushButton>("cxBand")->text(), "Wide");
    // Narrow writes 0x30 to address 6 and wide writes 0x31, the second frame of each script.
    EXPECT_EQ(Sent([&] { Find<QPushButton>("cxBand")->click(); })[1], (Bytes{'X', 0x00, 0x06, 0x01, 0x30}));
    EXPECT_EQ(Sent([&] { Find<QPushButton>("cxBand")->click(); })[1], (Bytes{'X', 0x00, 0x06, 0x01, 0x31}));
    const auto frames = Sent([&] { Find<QRadioButton>("cxVol_Comp")->click(); });
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], (Bytes{'X', 0x00, 0x06, 0x01, 0x21}));
    EXPECT_EQ(Find<QComboBox>("cxRxAaf")->currentIndex(), 3);
    EXPECT_EQ(Find<QComboBox>("cxVolGain")->currentIndex(), 2);
    // The byte 0x99 put at address 51 shows as 153 in decimal.
    EXPECT_EQ(Find<QLineEdit>("ceVolFine")->text(), "153");
    EXPECT_EQ(Find<QRadioButton>("cxVol_Comp")->text(), "Comp-Wide");
}

// One state of the radio and what the Tx page must show after it is read.
struct ToneSwitchCase {
    const char* name;
    std::uint8_t flags; // radio's test flags (address 6)
    std::uint8_t tone0; // radio's test tone (addresses 4, 5)
    std::uint8_t tone1;
    bool tone;
    bool dtmf;
    const char* toneHz;
    int dtmfIndex;
};

TEST_F(DebugWindow, ReadingShowsTheRadiosTestToneSwitches) {
    // The tone bytes come low byte first: 0xE8, 0x03 make 1000. 0x0A, 0x00 make 10, which is below
    // range and leaves the typed 1750 in place.
    const ToneSwitchCase cases[] = {
        {"single tone 1000 Hz", 0x71, 0xE8, 0x03, true, false, "1000", 8},
        {"single tone below its range", 0x71, 0x0A, 0x00, true, false, "1750", 8},
        {"DTMF digit 5", 0xB1, 0x05, 0xFF, false, true, "1750", 5},
        {"DTMF index above 15", 0xB1, 0x20, 0xFF, false, true, "1750", 8},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_.SetValue(*radio_, kv::align::kTestFlags, c.flags);
        service_.SetValue(*radio_, kv::align::kTestTone, c.tone0);
        service_.SetValue(*radio_, kv::align::kTestTone + 1, c.tone1);
        // The typed 1750 shows whether a read replaced the field or left it alone.
        Find<QLineEdit>("cxVal_Tone")->setText("1750");
        // A read started on another page shows the first one afterwards, without sending anything.
        Find<QTabWidget>("cxRxTx")->setCurrentIndex(3);
        const auto frames = Sent([&] { w_->ReadAlignment(); });
        // A full read is 20 frames, whatever the tone switches are.
        EXPECT_EQ(frames.size(), 20u);
        EXPECT_EQ(Find<QTabWidget>("cxRxTx")->currentIndex(), 0);
        EXPECT_EQ(Find<QCheckBox>("cxTone")->isChecked(), c.tone);
        EXPECT_EQ(Find<QCheckBox>("cxDtmf")->isChecked(), c.dtmf);
        EXPECT_EQ(Find<QLineEdit>("cxVal_Tone")->text(), c.toneHz);
        if (c.dtmf) {
            EXPECT_EQ(Find<QComboBox>("cxVal_Dtmf")->currentIndex(), c.dtmfIndex);
        }
    }
}

TEST_F(DebugWindow, BarsIgnoreKeysAndTypedValuesAreLimited) {
    Open();
    auto* bar = Find<QSlider>("tbSen2");
    const int before = bar->value();
    // Key presses on a bar neither move it nor send anything; only a release or a typed value
    // does.
    const auto keys = Sent([&] {
        QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_PageUp);
    });
    EXPECT_EQ(bar->value(), before);
    EXPECT_TRUE(keys.empty());

    // 300 is clamped to 255 in the bar and the field, and 0xFF is written to address 65.
    const auto typed = Sent([&] { w_->ValueTyped("ceSen2", "300"); });
    EXPECT_EQ(bar->value(), 255);
    EXPECT_EQ(Find<QLineEdit>("ceSen2")->text(), "255");
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[1], (Bytes{'X', 0x00, 65, 0x01, 0xFF}));

    // -200 is clamped to -128, and the write carries the whole 18-byte battery block.
    const auto negative = Sent([&] { w_->ValueTyped("ceBaV3", "-200"); });
    EXPECT_EQ(Find<QSlider>("tbBaV3")->value(), -128);
    ASSERT_EQ(negative.size(), 3u);
    EXPECT_EQ(negative[1].size(), 18u); // the whole battery block
    // After the frame's 4-byte head, block byte 2 holds -128 as the byte 0x80.
    EXPECT_EQ(negative[1][4 + 2], 0x80);
}

struct BaseListCase {
    const char* list;
    int item;
    Bytes write; // the write frame between entry code and closing frame; empty: nothing is sent
};

TEST_F(DebugWindow, BaseSetsListsWriteTheChosenItem) {
    const BaseListCase cases[] = {
        {"cxVco", 10, {'X', 0x00, 16, 0x04, 0x00, 0xF0, 0x49, 0x02}}, // 38.400 MHz in Hz
        {"cxMid", 13, {'X', 0x00, 20, 0x03, 0xB0, 0x53, 0x10}},       // 10.700 MHz in 10 Hz
        {"cxPLL", 2, {'X', 0x00, 23, 0x01, 0x01}},
        {"cxPLL", 0, {}}, // "<Selected>"
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.item));
        auto* list = Find<QComboBox>(c.list);
        const auto frames = Sent([&] {
            list->setCurrentIndex(c.item);
            // setCurrentIndex does not emit activated, so the signal is emitted here as a user's
            // choice would.
            emit list->activated(c.item);
        });
        // An empty write means no script at all, not even the entry code.
        if (c.write.empty()) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[1], c.write);
    }
}

struct SampleCase {
    const char* button;
    bool vox;           // the voice-operation sample instead of the battery's
    const char* field1; // fields that show the sample, or the value field of the stored battery value
    const char* text1;
    const char* field2;
    const char* text2;
    int address; // alignment address that takes the sample; -1 for a sample that is only shown
};

TEST_F(DebugWindow, SamplingButtonsShowOrStoreWhatTheRadioSampled) {
    // The service samples 0x12, 0x34 for the battery and 0x56, 0x78 for voice operation, shown as
    // 18, 52, 86 and 120. The stored buttons keep the second byte, 0x34.
    const SampleCase cases[] = {
        {"cxBat", false, "cxBat_1", "18", "cxBat_2", "52", -1},
        {"cxVox", true, "cxVox_1", "86", "cxVox_2", "120", -1},
        {"cxBat0", false, "ceBat0", "52", nullptr, nullptr, 27},
        {"cxBat6", false, "ceBat6", "52", nullptr, nullptr, 33},
        {"cxBaS1", false, "ceBaS1", "52", nullptr, nullptr, 34},
        {"cxBaS4", false, "ceBaS4", "52", nullptr, nullptr, 37},
    };
    Open();
    service_.setBatterySample(0x12, 0x34);
    service_.setVoxSample(0x56, 0x78);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared to zero first, so finding 0x34 afterwards proves the sample was written.
        if (c.address >= 0) kv::AlignPut(state_.all, c.address, 0x00);
        const auto frames = Sent([&] { Find<QPushButton>(c.button)->click(); });
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[0], Code());
        EXPECT_EQ(frames[1], c.vox ? (Bytes{'V', 'O', 'X', 'V'}) : (Bytes{'Z', 'B', 'A', 'T'}));
        EXPECT_EQ(Find<QLineEdit>(c.field1)->text(), c.text1);
        if (c.field2) {
            EXPECT_EQ(Find<QLineEdit>(c.field2)->text(), c.text2);
        }
        if (c.address >= 0) {
            // The sample becomes the value and the whole battery block goes to the radio.
            EXPECT_EQ(kv::AlignGet(state_.all, c.address), 0x34);
            EXPECT_EQ(service_.Value(*radio_, c.address), 0x34);
            // The block write comes just before the closing frame.
            EXPECT_EQ(frames[frames.size() - 2].size(), 18u);
        }
    }
    // The two resistor values cannot be sampled; the pull-up's button sends nothing.
    EXPECT_FALSE(Find<QPushButton>("cxBaV2")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("cxBaV3")->isEnabled());
    ASSERT_TRUE(Find<QPushButton>("cxBaV1")->isEnabled());
    EXPECT_TRUE(Sent([&] { Find<QPushButton>("cxBaV1")->click(); }).empty());
}

TEST_F(DebugWindow, ToneRowInputRules) {
    Open();
    w_->SelectToneRow(0);
    Idle();
    w_->OpenToneEditor();
    auto* editor = Find<QComboBox>("cxDcts_Val");
    ASSERT_TRUE(editor->isVisible() || !editor->isHidden());
    editor->lineEdit()->clear();
    // The tone editor drops letters and '-' and keeps digits and the dot.
    QTest::keyClicks(editor->lineEdit(), "5a7-D.");
    EXPECT_EQ(editor->lineEdit()->text(), "57.");

    // "60" is refused: nothing is sent and the row keeps its 55.0Hz label.
    const auto none = Sent([&] { w_->ApplyRowTone("60"); });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Find<QLabel>("lTxCts00")->text(), "55.0Hz");
    const auto junk = Sent([&] { w_->ApplyRowTone("abc"); });
    EXPECT_TRUE(junk.empty());

    // An accepted tone updates the row's label and writes two bytes at address 4.
    const auto frames = Sent([&] { w_->ApplyRowTone("57"); });
    EXPECT_EQ(Find<QLabel>("lTxCts00")->text(), "57.0Hz");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], (Bytes{'X', 0x00, 0x04, 0x02, 0x70, 0x05}));

    // The DCS row takes octal digits and D, I, N only.
    w_->SelectToneRow(kv::kDcsRow);
    Idle();
    w_->OpenToneEditor();
    editor->lineEdit()->clear();
    QTest::keyClicks(editor->lineEdit(), "d0829in");
    // The non-octal digits 8 and 9 are dropped, and the letters d, i and n are kept.
    EXPECT_EQ(editor->lineEdit()->text(), "d02in");
}

TEST_F(DebugWindow, KeyCommandsWaitWhileTheProgressBarShows) {
    Open();
    for (int a = 0; a < kv::kAlignCopySize; ++a)
        kv::AlignPut(state_.all, a, 0x11);
    // The read's progress bar shows at once, so the Key_N that follows arrives during it.
    w_->ReadAlignment();
    ASSERT_TRUE(w_->progressShown());
    w_->KeyCommand(Qt::Key_N);
    // While the bar shows, the command is ignored and the copy keeps 0x11.
    EXPECT_EQ(kv::AlignGet(state_.all, 200), 0x11);
    Idle();
    w_->KeyCommand(Qt::Key_N);
    // Once idle, Key_N refills the local copy, putting 0xFF at address 200 and 150 at address 24.
    EXPECT_EQ(kv::AlignGet(state_.all, 200), 0xFF);
    EXPECT_EQ(kv::AlignGet(state_.all, 24), 150);
}

TEST_F(DebugWindow, DebugFromAnyPageSendsOnlyTheEntryScript) {
    struct Case {
        const char* name;
        int basePage;
        int rxTxPage;
    };
    const Case cases[] = {
        {"Tx CTCSS/DCS page with a test tone set", 2, 4},
        {"Battery page over the Tx CTCSS/DCS page", 1, 4},
        {"Rx Squelch page", 2, 0},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Choosing a tone row puts its test tone into addresses 4 and 5.
        Find<QTabWidget>("cxBase")->setCurrentIndex(2);
        Find<QTabWidget>("cxRxTx")->setCurrentIndex(4);
        Idle();
        Sent([&] { w_->SelectToneRow(3); });
        // Choosing the row must have set a test tone, or the cases would not differ from a plain
        // Debug press.
        ASSERT_NE(kv::AlignGet(state_.all, kv::align::kTestTone), 0xFF);
        Sent([&] {
            Find<QTabWidget>("cxRxTx")->setCurrentIndex(c.rxTxPage);
            Find<QTabWidget>("cxBase")->setCurrentIndex(c.basePage);
        });
        const int entriesBefore = service_.entries();
        const auto frames = Sent([&] { w_->cxDebugClick(); });
        // Whatever page and tone were set, Debug sends the same 21 frames, from the entry code to
        // 'B'.
        ASSERT_EQ(frames.size(), 21u);
        EXPECT_EQ(frames[0], Code());
        EXPECT_EQ(frames[1], (Bytes{'S', 0x00, 0x00, 0x10}));
        EXPECT_EQ(frames[20], Bytes{'B'});
        // Exactly one more entry into alignment mode, with no message shown.
        EXPECT_EQ(service_.entries(), entriesBefore + 1);
        EXPECT_TRUE(messages_.isEmpty());
        EXPECT_EQ(Find<QTabWidget>("cxBase")->currentIndex(), 0);
        EXPECT_EQ(Find<QTabWidget>("cxRxTx")->currentIndex(), 0);
    }
}

// Each case opens a new window; assigning w_ destroys the previous one.
TEST_F(DebugWindow, ClosingInAlignmentModeLeavesItFirst) {
    struct Case {
        const char* name;
        std::function<void(kv::gui::TfDebugFrm&)> meanwhile; // what the user does while it closes
    };
    const Case cases[] = {
        {"nothing else", [](kv::gui::TfDebugFrm&) {}},
        {"a bar released and Debug pressed meanwhile",
         [](kv::gui::TfDebugFrm& w) {
             w.BarReleased("tbSen1", 90);
             w.cxDebugClick();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Sent([&] { w_->cxDebugClick(); });
        ASSERT_TRUE(service_.alignMode());
        EXPECT_EQ(w_->engine().linkState(), kv::protocol::AlignLink::AlignmentMode);
        w_->show();
        // Cleared after entering alignment mode, so only the frames sent while closing are
        // counted.
        link_->sent().clear();
        w_->close();
        // The close is held back while the exit script runs, so the window is still visible.
        EXPECT_TRUE(w_->isVisible());
        c.meanwhile(*w_);
        ASSERT_TRUE(kvtest::WaitFor([&] { return !w_->isVisible(); }, 10000));
        // Whatever happened meanwhile, only the exit script of the entry code and 'E' was sent.
        ASSERT_EQ(link_->sent().size(), 2u);
        EXPECT_EQ(link_->sent()[0], Code());
        EXPECT_EQ(link_->sent()[1], Bytes{'E'});
        EXPECT_FALSE(service_.alignMode());
    }
}

// With a port that cannot open, the shown window closes by itself after one message and sends
// nothing.
TEST_F(DebugWindow, APortThatCannotBeOpenedClosesTheWindow) {
    Open("KV-5208(UHF)", "400 - 480MHz", true);
    w_->show();
    ASSERT_TRUE(kvtest::WaitFor([&] { return !w_->isVisible(); }, 5000));
    EXPECT_EQ(messages_, QStringList{"Cannot Open Communication Port."});
    EXPECT_TRUE(link_->sent().empty());
}

TEST_F(DebugWindow, ABulkCommandOpensAClosedPortFirstAValueWriteDoesNot) {
    Open();
    link_->closePort();
    // A value write on a closed port sends nothing and shows no message.
    EXPECT_TRUE(Sent([&] { w_->BarReleased("tbSen1", 90); }).empty());

    // The port cannot be opened: only the message, nothing runs and the window stays.
    link_->setPortFails(true);
    const auto refused = Sent([&] { w_->ReadAlignment(); });
    ASSERT_TRUE(kvtest::WaitFor([&] { return !messages_.isEmpty(); }, 5000));
    EXPECT_EQ(messages_, QStringList{"Cannot Open Communication Port."});
    EXPECT_TRUE(refused.empty());
    EXPECT_FALSE(w_->progressShown());
    EXPECT_TRUE(Find<QWidget>("cxAll")->isEnabled());

    // Once it opens, the read runs over it.
    link_->setPortFails(false);
    for (int a = 0; a < kv::kAlignCopySize; ++a)
        service_.SetValue(*radio_, a, static_cast<std::uint8_t>(a * 7));
    link_->sent().clear();
    w_->ReadAlignment();
    ASSERT_TRUE(kvtest::WaitFor([&] { return w_->progressShown(); }, 5000));
    Idle();
    const auto frames = link_->sent();
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(frames[0], Code());
    EXPECT_EQ(frames[19], Bytes{'E'});
    for (int a = 0; a < kv::kAlignCopySize; ++a)
        ASSERT_EQ(kv::AlignGet(state_.all, a), static_cast<std::uint8_t>(a * 7)) << a;
    EXPECT_TRUE(Find<QWidget>("cxAll")->isEnabled());
    // The refused attempt left the only message; the successful read added none.
    EXPECT_EQ(messages_.size(), 1);
}

TEST_F(DebugWindow, AlignmentFilesAndTheIncludedFlag) {
    Open();
    // The check box sets the shared AlignmentIncluded flag directly, 1 when checked and 0 when
    // not.
    Find<QCheckBox>("cxPromEs")->setChecked(true);
    EXPECT_EQ(state_.all.AlignmentIncluded, 1);
    Find<QCheckBox>("cxPromEs")->setChecked(false);
    EXPECT_EQ(state_.all.AlignmentIncluded, 0);

    const QString path =
        QDir::temp().filePath(QString("kv5208-debugfrm-%1.dat").arg(QCoreApplication::applicationPid()));
    QFile::remove(path);
    state_.hooks.fileDialog = [&](bool, const QString&, const QString&, const QString&) { return path; };
    kv::AlignPut(state_.all, 100, 0x42);
    w_->KeyCommand(Qt::Key_S);
    // Key_S saves the local copy, through the file dialog hook, as a 320-byte file.
    ASSERT_EQ(QFileInfo(path).size(), 320);
    w_->KeyCommand(Qt::Key_N);
    // Key_N resets the copy, and Key_O reads the saved file back into it.
    EXPECT_EQ(kv::AlignGet(state_.all, 100), 0xFF);
    w_->KeyCommand(Qt::Key_O);
    EXPECT_EQ(kv::AlignGet(state_.all, 100), 0x42);

    // A file of another kind is refused with its message and changes nothing.
    QFile foreign(path);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // Same size as a valid file but other content, so the check after loading refuses it.
    foreign.write(QByteArray(320, 'Z'));
    foreign.close();
    w_->KeyCommand(Qt::Key_N);
    w_->KeyCommand(Qt::Key_O);
    EXPECT_EQ(messages_.back(), "Model Type Wrong.");
    EXPECT_EQ(kv::AlignGet(state_.all, 100), 0xFF);
    QFile::remove(path);
}

TEST_F(DebugWindow, AlignmentFilesThatCannotBeTakenSayWhy) {
    struct Case {
        const char* name;
        // Each file written starts with the entry code, so only the short length can make it fail.
        int bytes; // bytes written into the file (the entry code first); -1: no file
    };
    const Case cases[] = {
        {"missing file", -1},
        {"file shorter than the copy", 100},
    };
    Open();
    const QString path =
        QDir::temp().filePath(QString("kv5208-debugfrm-bad-%1.dat").arg(QCoreApplication::applicationPid()));
    state_.hooks.fileDialog = [&](bool, const QString&, const QString&, const QString&) { return path; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.bytes >= 0) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const Bytes code = Code();
            QByteArray content(c.bytes, '\x11');
            std::copy(code.begin(), code.end(), content.begin());
            file.write(content);
        }
        messages_.clear();
        kv::AlignPut(state_.all, 10, 0x5A);
        w_->KeyCommand(Qt::Key_O);
        // Exactly one message per failed load, and the local copy keeps its value.
        ASSERT_EQ(messages_.size(), 1);
        EXPECT_TRUE(messages_.front().startsWith("The File is Error!")) << messages_.front().toStdString();
        EXPECT_EQ(kv::AlignGet(state_.all, 10), 0x5A);
    }
    QFile::remove(path);
}

TEST_F(DebugWindow, SavingUnderANewNameAddsTheEndingAndAsksBeforeReplacing) {
    struct Case {
        const char* what;
        bool exists;   // a file of the name is there before
        int answer;    // answer to the question about replacing it
        bool asked;    // the question comes
        bool replaced; // the alignment copy is written to the file
    };
    const Case cases[] = {
        {"new file: no question", false, kv::gui::kResultNo, false, true},
        {"existing file, yes: replaced", true, kv::gui::kResultYes, true, true},
        {"existing file, no: kept", true, kv::gui::kResultNo, true, false},
    };
    Open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The dialog answers a name without ".dat"; the window adds the ending before writing.
    const QString chosen = dir.filePath("align"); // chosen without its ending
    const QString path = chosen + ".dat";
    state_.hooks.fileDialog = [&](bool, const QString&, const QString&, const QString&) { return chosen; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.exists) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QStringList questions;
        state_.hooks.message = [&](const QString&, const QString& text, int) {
            questions << text;
            return c.answer;
        };
        // Key_A saves under a new name, asking first only when the file already exists.
        w_->KeyCommand(Qt::Key_A);
        EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
        // A refused replacement keeps the 3-byte old file.
        EXPECT_EQ(QFileInfo(path).size(), c.replaced ? 320 : 3);
        EXPECT_FALSE(QFileInfo::exists(chosen));
        // The folder is offered first the next time.
        EXPECT_EQ(QDir(kv::gui::Q(state_.all.AlignFolder)), QDir(dir.path()));
    }
}

} // namespace
