/*
 * Drives the channel edit window through its controls and checks what it shows and what it writes
 * into the 16-byte record of the current channel. Each test builds a fresh EditorEnv, either fills
 * channel 2 through PrepareChannel or leaves a channel unused, and opens the window so that its
 * first showing loads the record. It then types into or picks from controls and compares the
 * record, settings bytes, Modified, the refresh and sync calls FakeMain recorded, and any captured
 * Caution messages. Frequency edits are committed with Return, while tone entries can be left
 * unfinished to observe partial typing.
 */
#include "channels/infoedit.h"
#include "codec/channel.h"
#include "editor_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

namespace {

using kv::gui::ChannelFollow;
using kv::gui::Refresh;
using kvtest::Check;
using kvtest::Edit;
using kvtest::EditorEnv;
using kvtest::Hex;
using kvtest::List;
using kvtest::Shown;

// Copies the whole record of channel n, so a test can compare every field at once against a Hex
// string.
std::vector<std::uint8_t> Record(EditorEnv& env, int n) {
    return kvtest::Slice(env.all(), kv::ChannelOffset(n), 16);
}

// Selecting all and then pressing Delete empties the edit, so typed keys never join the old value.
// Return commits the entry, which triggers the editor's check and store. With empty text only
// Delete and Return are sent, which is how a test clears a field.
void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Types into a tone list's text; Enter ends the entry as leaving the list does.
void TypeTone(QComboBox* list, const QString& text, bool finish) {
    // The tone list is editable, so keys go to its line edit. Without finish the text is never
    // committed, which lets a test see what is stored while typing is still in progress.
    QLineEdit* edit = list->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    if (finish) QTest::keyClick(edit, Qt::Key_Return);
}

// A used channel 2 with tones and calls; memories 2 and 5 in use.
void PrepareChannel(EditorEnv& env) {
    // Only memories with a nonzero autodial length are offered in the call lists, which is why
    // ShowsAUsedChannel expects exactly "None", "2" and "5".
    env.setting(kv::AutodialLengthByte(2)) = 3;
    env.setting(kv::AutodialLengthByte(5)) = 16;
    // Channel 2 gets a transmit frequency 0.1 MHz above receive, both tones, call memory 5, power
    // code 0 (shown as Low) and PTT-ID code 2 (shown as EOT).
    kv::CreateChannel(env.all(), 2, "446.00625");
    kv::SetChannelField(env.all(), 2, kv::kFieldTxFreq, "446.10625");
    kv::SetChannelField(env.all(), 2, kv::kFieldRxTone, "D023N");
    kv::SetChannelField(env.all(), 2, kv::kFieldTxTone, "88.5");
    kv::SetChannelField(env.all(), 2, kv::kFieldCall1, "5");
    kv::SetChannelField(env.all(), 2, kv::kFieldPower, "0");
    kv::SetChannelField(env.all(), 2, kv::kFieldPttId, "2");
    // CurrentChannel decides which record the window loads when it first shows.
    env.all().CurrentChannel = 2;
}

TEST(InfoEdit, ShowsAUsedChannel) {
    EditorEnv env;
    PrepareChannel(env);
    auto w = env.Open<kv::gui::TfInfoEdit>();
    EXPECT_EQ(w->windowTitle().toStdString(), "Channel Edit");
    EXPECT_EQ(List(w.get(), "cxIndex")->count(), 16);
    EXPECT_EQ(Shown(List(w.get(), "cxIndex")), "2");
    EXPECT_EQ(Edit(w.get(), "cxRx_Freq")->text().toStdString(), "446.00625");
    EXPECT_EQ(Edit(w.get(), "cxTx_Freq")->text().toStdString(), "446.10625");
    EXPECT_EQ(List(w.get(), "cxRxDcts")->currentText().toStdString(), "D023N");
    EXPECT_EQ(List(w.get(), "cxTxDcts")->currentText().toStdString(), "88.5");
    // The receive tone list holds None plus every tone the window offers, whatever the channel
    // stores.
    EXPECT_EQ(List(w.get(), "cxRxDcts")->count(), 205);
    EXPECT_EQ(Shown(List(w.get(), "cxPwrv")), "Low");
    EXPECT_EQ(Shown(List(w.get(), "cxBand")), "Wide");
    EXPECT_EQ(Shown(List(w.get(), "cxBclo")), "On");
    EXPECT_EQ(Shown(List(w.get(), "cxAnis")), "DTMF");
    EXPECT_EQ(Shown(List(w.get(), "cxPtts")), "EOT");
    EXPECT_EQ(Shown(List(w.get(), "cxTail")), "On");
    // The call list starts with None and then the used memories in order, so an item index is not
    // a memory number.
    EXPECT_EQ(kvtest::Items(List(w.get(), "cxCall1")), (std::vector<std::string>{"None", "2", "5"}));
    EXPECT_EQ(Shown(List(w.get(), "cxCall1")), "5");
    EXPECT_EQ(Shown(List(w.get(), "cxCall2")), "None");
    EXPECT_TRUE(Check(w.get(), "cxScan")->isChecked());
    EXPECT_FALSE(Check(w.get(), "cxDQTx")->isChecked());
    // These three boxes stay hidden for the model the environment sets up.
    for (const char* hidden : {"cxVoxEn", "cxComp", "cxScrm"})
        EXPECT_TRUE(Check(w.get(), hidden)->isHidden()) << hidden;
    EXPECT_TRUE(List(w.get(), "cxTxDcts")->isEnabled());
}

// An unused channel opens with empty frequencies, and only the receive edit is enabled. The other
// lists are disabled but show the values a new channel gets, so creating the channel later does
// not change what is shown.
TEST(InfoEdit, UnusedChannelShowsNewChannelValuesAndTypingCreatesIt) {
    EditorEnv env;
    env.all().CurrentChannel = 3;
    auto w = env.Open<kv::gui::TfInfoEdit>();
    QLineEdit* rx = Edit(w.get(), "cxRx_Freq");
    EXPECT_TRUE(rx->text().isEmpty());
    EXPECT_TRUE(Edit(w.get(), "cxTx_Freq")->text().isEmpty());
    EXPECT_TRUE(rx->isEnabled());
    EXPECT_FALSE(Edit(w.get(), "cxTx_Freq")->isEnabled());
    EXPECT_FALSE(List(w.get(), "cxPwrv")->isEnabled());
    EXPECT_EQ(Shown(List(w.get(), "cxPwrv")), "High");
    EXPECT_EQ(Shown(List(w.get(), "cxBclo")), "On");
    EXPECT_EQ(Shown(List(w.get(), "cxAnis")), "DTMF");
    EXPECT_EQ(Shown(List(w.get(), "cxTail")), "On");
    EXPECT_TRUE(Check(w.get(), "cxScan")->isChecked());

    // A comma-separated entry is accepted and rounded, so 446,007 becomes 446.00625. The first
    // receive frequency creates the channel with transmit equal to receive and enables the other
    // controls.
    Type(rx, "446,007");
    EXPECT_EQ(rx->text().toStdString(), "446.00625");
    EXPECT_EQ(Edit(w.get(), "cxTx_Freq")->text().toStdString(), "446.00625");
    EXPECT_TRUE(List(w.get(), "cxPwrv")->isEnabled());
    // The same record as a channel created in the grid.
    EXPECT_EQ(Record(env, 3), Hex("31 8D A8 02 31 8D A8 02 FF FF FF FF FF BF FF FF"));
    // Creating the channel also writes settings bytes 0 and 2, as grid creation does. The whole
    // change counts as one modification with a single current-row refresh.
    EXPECT_EQ(int(env.setting(0)), 0xFB);
    EXPECT_EQ(int(env.setting(2)), 0xFB);
    EXPECT_EQ(env.all().Modified, 1);
    EXPECT_EQ(env.main.refreshes, std::vector<Refresh>{Refresh::CurrentChannelRow});
    EXPECT_TRUE(env.messages.empty());
}

// Each case types into one frequency edit of the prepared channel 2, then checks the shown text,
// the four stored bytes and at most one Caution message. For example, 500 is kept with an
// out-of-range warning, 700 is clamped to 480 and 250 to 400, while malformed text or 0 restores
// the previous value.
TEST(InfoEdit, TypedFrequenciesAreCheckedAndRounded) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;   // afterwards
        const char* message; // "" for none
        const char* bytes;   // receive or transmit frequency bytes afterwards
    };
    const Case cases[] = {
        {"cxRx_Freq", "446.011", "446.01000", "", "A8 8E A8 02"},
        {"cxRx_Freq", "446.007", "446.00625", "", "31 8D A8 02"},
        {"cxRx_Freq", "44x6-.5MHz", "446.50000", "", "10 4E A9 02"}, // only digits and "." pass
        {"cxRx_Freq", "500", "500.00000", "Frequecy is Out of range.", "80 F0 FA 02"},
        {"cxRx_Freq", "700", "480.00000", "The frequecy number come amiss!", "00 6C DC 02"},
        {"cxRx_Freq", "1.2.3", "446.00625", "The frequecy number come amiss!", "31 8D A8 02"},
        {"cxRx_Freq", "0", "446.00625", "The frequecy number come amiss!", "31 8D A8 02"},
        {"cxTx_Freq", "445.003", "445.00000", "", "20 04 A7 02"},
        {"cxTx_Freq", "250", "400.00000", "The frequecy number come amiss!", "00 5A 62 02"},
        {"cxTx_Freq", "0", "446.10625", "The frequecy number come amiss!", "41 B4 A8 02"},
    };
    // Each case gets a fresh environment, so messages, Modified and stored bytes from one case
    // never reach the next.
    for (const auto& c : cases) {
        EditorEnv env;
        PrepareChannel(env);
        auto w = env.Open<kv::gui::TfInfoEdit>();
        Type(Edit(w.get(), c.edit), c.typed);
        // In the record, the transmit frequency bytes follow the four receive bytes, hence the +4
        // offset below.
        const bool rx = std::string(c.edit) == "cxRx_Freq";
        EXPECT_EQ(Edit(w.get(), c.edit)->text().toStdString(), c.shown) << c.edit << " " << c.typed;
        EXPECT_EQ(kvtest::Slice(env.all(), kv::ChannelOffset(2) + (rx ? 0 : 4), 4), Hex(c.bytes))
            << c.edit << " " << c.typed;
        // An empty message string in a case means no dialog may appear at all.
        if (*c.message) {
            ASSERT_EQ(env.messages.size(), 1u) << c.typed;
            EXPECT_EQ(env.messages[0].first.toStdString(), "Caution");
            EXPECT_EQ(env.messages[0].second.toStdString(), c.message);
        } else {
            EXPECT_TRUE(env.messages.empty()) << c.typed;
        }
    }
}

// Emptying the transmit edit blanks bytes 4 to 7 and the transmit tone at bytes 10 and 11, leaves
// the receive tone at bytes 8 and 9 untouched, and disables the tone list showing None. The
// decoded channel then has TxFreq -1 and an empty TxTone.
TEST(InfoEdit, ClearingTheTransmitFrequencyRemovesItsTone) {
    EditorEnv env;
    PrepareChannel(env);
    auto w = env.Open<kv::gui::TfInfoEdit>();
    Type(Edit(w.get(), "cxTx_Freq"), "");
    QComboBox* txTone = List(w.get(), "cxTxDcts");
    EXPECT_EQ(txTone->currentText().toStdString(), "None");
    EXPECT_FALSE(txTone->isEnabled());
    EXPECT_EQ(kvtest::Slice(env.all(), kv::ChannelOffset(2) + 4, 8), Hex("FF FF FF FF 23 80 FF FF"));
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(env.all(), 2, c));
    EXPECT_EQ(c.TxFreq, -1);
    EXPECT_EQ(c.TxTone, "");
}

// Emptying the receive edit removes the channel: all 16 bytes become FF, and the in-use and scan
// flags are cleared. The power list falls back to the disabled new-channel value High.
TEST(InfoEdit, ClearingTheReceiveFrequencyDeletesTheChannel) {
    EditorEnv env;
    PrepareChannel(env);
    auto w = env.Open<kv::gui::TfInfoEdit>();
    Type(Edit(w.get(), "cxRx_Freq"), "");
    EXPECT_EQ(Record(env, 2), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_FALSE(kv::ChannelFlag(env.all(), 2, kv::kInUseMap));
    EXPECT_FALSE(kv::ChannelFlag(env.all(), 2, kv::kScanMap));
    EXPECT_FALSE(List(w.get(), "cxPwrv")->isEnabled());
    EXPECT_EQ(Shown(List(w.get(), "cxPwrv")), "High");
    EXPECT_EQ(env.all().Modified, 1);
    EXPECT_EQ(env.main.refreshes, std::vector<Refresh>{Refresh::CurrentChannelRow});
}

// Each case changes one control of channel 2 and compares only the masked bits of one record byte.
// For example, cxPtts item 3 clears both 0x30 bits of byte 13, while item 0 sets them. Call 1 item
// 1 puts 1 into the low nibble of byte 14, whereas item 0 sets 0x04 in byte 13.
TEST(InfoEdit, ListsAndBoxesStoreTheirChannelBits) {
    struct Case {
        const char* control;
        int pick; // item, or 1/0 for a check box
        int byte;
        std::uint8_t mask, value;
    };
    const Case cases[] = {
        {"cxPwrv", 1, 12, 0x01, 0x01},  {"cxBand", 0, 12, 0x40, 0x00},  {"cxBclo", 0, 12, 0x04, 0x00},
        {"cxAnis", 0, 13, 0x80, 0x00},  {"cxTail", 0, 12, 0x10, 0x00},  {"cxPtts", 3, 13, 0x30, 0x00},
        {"cxPtts", 0, 13, 0x30, 0x30},  {"cxCall1", 1, 14, 0x0F, 0x01}, {"cxCall1", 0, 13, 0x04, 0x04},
        {"cxCall2", 2, 14, 0xF0, 0x40}, {"cxDQTx", 1, 12, 0x80, 0x00},  {"cxScan", 0, 13, 0x40, 0x40},
    };
    for (const auto& c : cases) {
        EditorEnv env;
        PrepareChannel(env);
        auto w = env.Open<kv::gui::TfInfoEdit>();
        // The control is found as a plain widget. qobject_cast gives null for a list, so anything
        // that is not a check box is driven through setCurrentIndex.
        QWidget* control = kvtest::Child<QWidget>(w.get(), c.control);
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(c.pick == 1);
        else
            static_cast<QComboBox*>(control)->setCurrentIndex(c.pick);
        // Every change is stored at once: one modification and exactly one current-row refresh.
        EXPECT_EQ(Record(env, 2)[c.byte] & c.mask, c.value) << c.control << " " << c.pick;
        EXPECT_EQ(env.all().Modified, 1) << c.control;
        EXPECT_EQ(env.main.refreshes, std::vector<Refresh>{Refresh::CurrentChannelRow}) << c.control;
    }
}

// Checking cxDQTx stores a value that decodes as DqtType 0 and leaves the scan flag of channel 2
// set.
TEST(InfoEdit, DcsSpecialShowsAsSpecialInTheDecodedChannel) {
    EditorEnv env;
    PrepareChannel(env);
    auto w = env.Open<kv::gui::TfInfoEdit>();
    Check(w.get(), "cxDQTx")->setChecked(true);
    kv::TChannel c;
    kv::DecodeChannel(env.all(), 2, c);
    EXPECT_EQ(c.DqtType, 0);
    EXPECT_TRUE(kv::ChannelFlag(env.all(), 2, kv::kScanMap)); // still scanned
}

// Typed receive tones are stored only once they read as a complete tone, so "D02" left unfinished
// keeps the old word 23 80. Committing completes it, for example "D02" to D020N and "d8" to D700N,
// and empty text becomes None with FF FF. The transmit tone bytes stay as PrepareChannel wrote
// them.
TEST(InfoEdit, TypedTonesStoreWhenCompleteAndNormaliseOnLeaving) {
    struct Case {
        const char* typed;
        bool finish;
        const char* shown;
        const char* word; // receive tone bytes afterwards
    };
    const Case cases[] = {
        {"D02", false, "D02", "23 80"}, // unfinished: the stored tone stays
        {"D754I", false, "D754I", "54 C7"}, {"d754n", false, "d754n", "54 87"},
        {"D02", true, "D020N", "20 80"}, // leaving completes it
        {"d8", true, "D700N", "00 87"},     {"x", true, "D777N", "77 87"},
        {"100", false, "100", "00 10"},     {"254.1", true, "254.1", "41 25"},
        {"67.0", false, "67.0", "70 06"},   {"None", false, "None", "FF FF"},
        {"", true, "None", "FF FF"}, // left empty: no tone
    };
    for (const auto& c : cases) {
        EditorEnv env;
        PrepareChannel(env);
        auto w = env.Open<kv::gui::TfInfoEdit>();
        TypeTone(List(w.get(), "cxRxDcts"), c.typed, c.finish);
        EXPECT_EQ(List(w.get(), "cxRxDcts")->currentText().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(kvtest::Slice(env.all(), kv::ChannelOffset(2) + 8, 2), Hex(c.word)) << c.typed;
        EXPECT_TRUE(env.messages.empty()) << c.typed;
        // The other fields are written as shown.
        EXPECT_EQ(kvtest::Slice(env.all(), kv::ChannelOffset(2) + 10, 2), Hex("85 08")) << c.typed;
    }
}

// The index list is ordered by channel, so item 1 selects channel 2 and item 7 the unused channel
// 8. Selecting a channel asks the main window to sync only its tree. Loading another channel never
// writes the image or sets Modified.
TEST(InfoEdit, SelectingAnotherChannelSyncsTheTreeAndLoadsIt) {
    EditorEnv env;
    PrepareChannel(env);
    kv::CreateChannel(env.all(), 5, "145.5");
    env.all().CurrentChannel = 5;
    auto w = env.Open<kv::gui::TfInfoEdit>();
    EXPECT_EQ(Edit(w.get(), "cxRx_Freq")->text().toStdString(), "145.50000");
    const kv::RadioImage before = env.all().Image;
    List(w.get(), "cxIndex")->setCurrentIndex(1);
    EXPECT_EQ(env.all().CurrentChannel, 2);
    EXPECT_EQ(env.main.syncs, std::vector<ChannelFollow>{ChannelFollow::TreeOnly});
    EXPECT_EQ(Edit(w.get(), "cxRx_Freq")->text().toStdString(), "446.00625");
    List(w.get(), "cxIndex")->setCurrentIndex(7);
    EXPECT_TRUE(Edit(w.get(), "cxRx_Freq")->text().isEmpty());
    EXPECT_FALSE(List(w.get(), "cxPwrv")->isEnabled());
    EXPECT_EQ(env.all().Image, before);
    EXPECT_EQ(env.all().Modified, 0);
}

// Edits made straight to the image reach the window only through ReloadFromImage. Reloading
// refills the call lists, so memory 7 now appears, and it neither marks the image modified nor
// asks for a refresh.
TEST(InfoEdit, ReloadFollowsTheImage) {
    EditorEnv env;
    PrepareChannel(env);
    auto w = env.Open<kv::gui::TfInfoEdit>();
    kv::SetChannelField(env.all(), 2, kv::kFieldRxFreq, "440.5");
    env.setting(kv::AutodialLengthByte(7)) = 1;
    w->ReloadFromImage();
    EXPECT_EQ(Edit(w.get(), "cxRx_Freq")->text().toStdString(), "440.50000");
    EXPECT_EQ(kvtest::Items(List(w.get(), "cxCall2")), (std::vector<std::string>{"None", "2", "5", "7"}));
    EXPECT_EQ(env.all().Modified, 0);
    EXPECT_TRUE(env.main.refreshes.empty());
}

} // namespace

namespace {

// A typed tone is the typed text: leaving the list with Tab keeps it, no list item completes it.
TEST(InfoEdit, TypedToneIsNeverCompletedToAListedTone) {
    // Each pair is the typed text and the tone decoded afterwards, for example "12" stored as 12.0
    // and "d2" as D200N.
    const std::pair<const char*, const char*> cases[] = {{"12", "12.0"}, {"6", "6.0"}, {"d2", "D200N"}};
    for (const auto& [typed, stored] : cases) {
        EditorEnv env;
        PrepareChannel(env);
        auto w = env.Open<kv::gui::TfInfoEdit>();
        // Focus and Tab only reach the list in an active window, so the test waits for activation
        // before sending keys.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QComboBox* list = List(w.get(), "cxRxDcts");
        list->setFocus();
        list->lineEdit()->selectAll();
        // Keys are sent to whatever holds focus, which is the list's line edit, so the sequence
        // matches real typing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Pending events are processed so the list's focus-out handling has stored the tone before
        // the channel is decoded.
        QCoreApplication::processEvents();
        kv::TChannel c;
        ASSERT_TRUE(kv::DecodeChannel(env.all(), 2, c));
        EXPECT_EQ(c.RxTone, stored) << typed;
    }
}

} // namespace
