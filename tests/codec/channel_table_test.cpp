/*
 * Tests copying channels to tab-separated text and pasting it back, and the moves that shift
 * channel records. Texts() builds the column words the table code is given, and each test works on
 * the fixture's 16-channel image. Copy output is checked as text and then pasted into other
 * channels, so each direction is proved against the other byte for byte. Paste tests check that a
 * refused paste leaves the whole image unchanged and reports each bad cell by channel and column
 * title. The last test runs swap, insert, remove and clear in sequence on one image, each step
 * relying on the state the one before left.
 */
#include "codec/channel_table.h"

#include "codec/channel.h"
#include "codec/columns.h"
#include "codec/tone.h"
#include "state/tall.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using kv::PasteProblem;
using kvtest::Slice;

// The table's words as the English grid has them, with a second language's titles and items.
kv::TableTexts Texts() {
    // Only columns whose spec is shown get an entry, so the indices used below count shown
    // columns: the header expected later puts No. at 0, RX Frequency at 1 and TX Power at 6.
    kv::TableTexts t;
    for (const kv::ColumnSpec& spec : kv::ChannelColumns()) {
        if (!spec.Shown()) continue;
        kv::TextColumn col;
        col.id = spec.id;
        col.titles = {kv::ColumnTitle(spec.value)};
        for (const std::string& item : spec.items)
            col.items.push_back({item});
        t.columns.push_back(col);
    }
    // A second title for RX Frequency; the first paste case uses it to prove a column is found by
    // any of its titles.
    t.columns[1].titles.push_back("接收频率");
    // Adds a second word to TX Power's first item, which a paste case turns into power 0.
    t.columns[6].items[0].push_back("低");
    // The no-tone word in each language; FillToneList puts the one it is given at the head of the
    // tone list.
    t.noneTexts = {"None", "无"};
    t.toneList = kv::FillToneList("None");
    return t;
}

// The 16 record bytes of channel n, taken from ChannelOffset(n).
std::vector<std::uint8_t> Record(const kv::TALL& all, int n) {
    return Slice(all, kv::ChannelOffset(n), 16);
}

struct ChannelTable : ::testing::Test {
    kv::TALL all = kvtest::MakeAll();
    kv::TableTexts texts = Texts();
};

TEST_F(ChannelTable, CopiedChannelsPasteBackIntoOtherChannelsByteForByte) {
    // Channel 2 gets every copied column moved off its default, channel 3 stays free and channel 4
    // keeps CreateChannel's defaults, so the three rows cover a full, an empty and a default
    // record.
    kv::CreateChannel(all, 2, "446.00625");
    kv::SetChannelField(all, 2, kv::kFieldTxFreq, "446.10625");
    kv::SetChannelField(all, 2, kv::kFieldRxTone, "D023N");
    kv::SetChannelField(all, 2, kv::kFieldTxTone, "88.5");
    kv::SetChannelField(all, 2, kv::kFieldPower, "0");
    kv::SetChannelField(all, 2, kv::kFieldScan, "1");
    kv::CreateChannel(all, 4, "440.5");
    // Copying channels 2..4 gives a header row and then one row per channel, each row starting
    // with the channel number.
    const std::string text = kv::ChannelsToText(all, {2, 3, 4}, texts);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "No.\tRX Frequency\tTX Frequency\tQT/DQT Dec\tQT/DQT Enc\tQT/DQT "
              "Type\tTX Power\tChannel Spacing\tScan\tBusy Lock\tEpilogue");
    EXPECT_NE(text.find("2\t446.00625\t446.10625\tD023N\t88.5\tNormal\tLow\tWide\tDel\tOff\tOn\n"),
              std::string::npos);
    // A free channel is copied as its number followed by ten empty cells, one for each shown
    // column after No.
    EXPECT_NE(text.find("\n3\t\t\t\t\t\t\t\t\t\t\n"), std::string::npos);

    kv::CreateChannel(all, 11, "450"); // replaced by the free channel 3
    // Rows land on channels 10, 11 and 12 by their order; the numbers 2..4 in the first column do
    // not choose the target.
    const kv::PasteResult r = kv::PasteChannels(all, 10, text, texts);
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(r.channels, 3);
    for (int k = 0; k < 3; ++k) {
        // Both bitmaps must follow the record, so the empty row also clears channel 11's in-use
        // and scan flags.
        EXPECT_EQ(kv::ChannelFlag(all, 10 + k, kv::kInUseMap), kv::ChannelFlag(all, 2 + k, kv::kInUseMap));
        EXPECT_EQ(kv::ChannelFlag(all, 10 + k, kv::kScanMap), kv::ChannelFlag(all, 2 + k, kv::kScanMap));
        if (kv::ChannelFlag(all, 2 + k, kv::kInUseMap)) {
            // Record bytes are compared only for channels in use; for a free row only its flags
            // and the erased record matter.
            EXPECT_EQ(Record(all, 10 + k), Record(all, 2 + k));
        }
    }
    // The free row erased channel 11 to 0xFF bytes instead of keeping the record created above.
    EXPECT_EQ(Record(all, 11), std::vector<std::uint8_t>(16, 0xFF));
}

TEST_F(ChannelTable, SpreadsheetTextIsReadAsTypedAndAnyBadCellAppliesNothing) {
    // bad holds the (channel, title) pairs in the order the problems are reported.
    struct Case {
        const char* text;
        bool applied;
        std::vector<std::pair<int, std::string>> bad; // channel, column title
    };
    // In the third case a bad cell is reported in each of the two rows, so a paste checks every
    // cell before it decides.
    const Case cases[] = {
        // Titles in either language, any case and order, CR LF line ends, a "," for the point.
        {"tx frequency\t接收频率\ttx power\r\n446,1\t446.2\t低\r\n", true, {}},
        {"RX Frequency\tQT/DQT Dec\n446.1\t12\n", true, {}}, // a tone clamps as typed
        {"RX Frequency\tTX Power\tScan\n446.1\tLow\tmaybe\n447\tHuge\tAdd\n",
         false,
         {{1, "Scan"}, {2, "TX Power"}}},
        {"RX Frequency\n700\n", false, {{1, "RX Frequency"}}},      // the grid would replace it
        {"RX Frequency\n446.1MHz\n", false, {{1, "RX Frequency"}}}, // letters cannot be typed there
        {"RX Frequency\tQT/DQT Enc\n446.1\tX9\n", false, {{1, "QT/DQT Enc"}}},
        {"TX Power\nLow\n", false, {{1, "TX Power"}}}, // channel 1 is not in use
    };
    for (const Case& c : cases) {
        // A fresh image per case keeps earlier cases from putting channel 1 in use, which the last
        // case relies on.
        kv::TALL trial = kvtest::MakeAll();
        // Kept so a refused paste can be shown to have changed nothing.
        const kv::TALL before = trial;
        const kv::PasteResult r = kv::PasteChannels(trial, 1, c.text, texts);
        EXPECT_EQ(r.applied, c.applied) << c.text;
        std::vector<std::pair<int, std::string>> bad;
        for (const PasteProblem& p : r.problems) {
            // Every problem in these cases is a bad cell; title and range problems are covered by
            // the next test.
            EXPECT_EQ(p.kind, PasteProblem::Kind::BadCell) << c.text;
            bad.emplace_back(p.channel, p.title);
        }
        EXPECT_EQ(bad, c.bad) << c.text;
        if (!c.applied) {
            EXPECT_EQ(trial.Image, before.Image) << c.text;
        }
    }
    // Repeats the first case to read the stored values: the first column, titled tx frequency,
    // takes 446,1 as 446.1, and the second-language RX title takes 446.2.
    kv::TALL trial = kvtest::MakeAll();
    ASSERT_TRUE(kv::PasteChannels(trial, 1, "tx frequency\t接收频率\ttx power\r\n446,1\t446.2\t低\r\n", texts)
                    .applied);
    kv::TChannel ch;
    ASSERT_TRUE(kv::DecodeChannel(trial, 1, ch));
    EXPECT_DOUBLE_EQ(ch.RxFreq, 446.2);
    EXPECT_DOUBLE_EQ(ch.TxFreq, 446.1);
    // 低 was matched to TX Power's first item and stored as power 0.
    EXPECT_EQ(ch.Power, 0);
    // Out of band is stored, with the grid's warning.
    const kv::PasteResult warned = kv::PasteChannels(trial, 1, "RX Frequency\n500\n", texts);
    EXPECT_TRUE(warned.applied);
    EXPECT_TRUE(warned.outOfBand);
}

TEST_F(ChannelTable, PasteRefusesUnknownTitlesAndRowsBeyondTheLastChannel) {
    // Each text must be refused with exactly one problem of the listed kind, and the shared image
    // must not change.
    const std::pair<const char*, PasteProblem::Kind> cases[] = {
        {"446.1\t446.2\n", PasteProblem::Kind::NoTitles},
        {"RX Frequency\tColour\n446.1\tred\n", PasteProblem::Kind::UnknownColumn},
        {"RX Frequency\n446.1\n446.2\n446.3\n", PasteProblem::Kind::BeyondLastChannel},
    };
    // Pasting at 15, the third text needs channels 15, 16 and 17, one more than the image holds,
    // so the whole paste is refused instead of being cut short.
    for (const auto& [text, kind] : cases) {
        const kv::TALL before = all;
        const kv::PasteResult r = kv::PasteChannels(all, 15, text, texts);
        EXPECT_FALSE(r.applied) << text;
        ASSERT_EQ(r.problems.size(), 1u) << text;
        EXPECT_EQ(r.problems[0].kind, kind) << text;
        EXPECT_EQ(all.Image, before.Image) << text;
    }
}

TEST_F(ChannelTable, MovingInsertingAndRemovingKeepRecordsBitsAndCalls) {
    // Memory 5 is given length 3, which makes it an autodial memory in use, so the call reference
    // set below survives DecodeChannel's repair of broken references.
    all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(5)] = 3;
    kv::CreateChannel(all, 1, "440");
    kv::CreateChannel(all, 2, "441");
    kv::SetChannelField(all, 2, kv::kFieldCall1, "5");
    kv::SetChannelField(all, 2, kv::kFieldScan, "1");
    // Copies of both records before any move, compared after each step.
    const auto one = Record(all, 1), two = Record(all, 2);

    // Scan bits move with the records: channel 2's scan field 1 kept it out of the scan map, and
    // that now holds for channel 1.
    kv::SwapChannels(all, 1, 2);
    EXPECT_EQ(Record(all, 1), two);
    EXPECT_EQ(Record(all, 2), one);
    EXPECT_FALSE(kv::ChannelFlag(all, 1, kv::kScanMap));
    EXPECT_TRUE(kv::ChannelFlag(all, 2, kv::kScanMap));
    kv::TChannel ch;
    ASSERT_TRUE(kv::DecodeChannel(all, 1, ch));
    EXPECT_EQ(ch.Call1, 5);

    // Inserting at 1 shifts channels 1..15 down by one and frees channel 1; it succeeds because
    // channel 16 is free.
    ASSERT_TRUE(kv::InsertChannel(all, 1));
    EXPECT_FALSE(kv::ChannelFlag(all, 1, kv::kInUseMap));
    EXPECT_EQ(Record(all, 1), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_EQ(Record(all, 2), two);
    EXPECT_EQ(Record(all, 3), one);

    // Removing channel 1 shifts the rest up and frees channel 16.
    kv::RemoveChannel(all, 1);
    EXPECT_EQ(Record(all, 1), two);
    EXPECT_EQ(Record(all, 2), one);
    EXPECT_FALSE(kv::ChannelFlag(all, 16, kv::kInUseMap));

    // The last channel in use would be lost: nothing moves.
    kv::CreateChannel(all, 16, "445");
    // Copy taken to prove the refused insert changes no byte.
    const kv::TALL saved = all;
    EXPECT_FALSE(kv::InsertChannel(all, 3));
    EXPECT_EQ(all.Image, saved.Image);
    // Removal still works with channel 16 in use: channels 3..16 move up one, so the record of 16
    // is now at 15 and 16 is free.
    kv::RemoveChannel(all, 2);
    EXPECT_FALSE(kv::ChannelFlag(all, 16, kv::kInUseMap));
    EXPECT_EQ(Record(all, 15), Slice(saved, kv::ChannelOffset(16), 16));

    // Channels 1 and 15 are the only ones in use at this point, so clearing them leaves none.
    kv::ClearChannels(all, {1, 15});
    EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), 0);
}

} // namespace
