/*
 * Tests the channel-editing helpers: grid cells with their shown text and hidden value, the
 * call-memory list, checks on typed frequencies, storing a receive frequency, tone text
 * normalisation, key filtering and clean-up of stale call references. Each test starts from a
 * blank image made by MakeAll and edits it through the library calls. Call memories come from
 * autodial length bytes in the settings area, and only memories whose length is 1 to 16 are
 * listed. Call fields are shown through that list, so a reference to an unlisted memory shows as
 * the none text.
 */
#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/tone.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using kvtest::Hex;
using kvtest::MakeAll;
using kvtest::Slice;

namespace {

// Writes memory m's autodial length byte into the settings area of the image.
void SetMemoryLength(kv::TALL& all, int m, std::uint8_t length) {
    all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(m)] = length;
}

TEST(ChannelCell, ShowsTheDecodedChannel) {
    kv::TALL all = MakeAll();
    SetMemoryLength(all, 5, 4);
    kv::CreateChannel(all, 2, "446.00625");
    kv::SetChannelField(all, 2, kv::kFieldTxFreq, "");
    kv::SetChannelField(all, 2, kv::kFieldRxTone, "D023N");
    kv::SetChannelField(all, 2, kv::kFieldPttId, "2");
    kv::SetChannelField(all, 2, kv::kFieldCall1, "5");
    kv::SetChannelField(all, 2, kv::kFieldCall2, "7"); // memory 7 is not in use
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(all, 2, c));
    // Holds only {5}, the single memory given a length (4) in this test.
    const std::vector<int> memories = kv::CallMemories(all);

    struct Case {
        int id;
        const char* text;
        const char* hidden;
    };
    // An empty TxFreq shows empty text and an empty hidden value. PttId 2 is shown through its
    // column item "EOT". Call2 points at unlisted memory 7, so it shows "Nil" with hidden value 0,
    // while Call1's listed memory 5 shows "5".
    const Case cases[] = {
        {kv::kFieldRxFreq, "446.00625", "1"}, {kv::kFieldTxFreq, "", ""},
        {kv::kFieldRxTone, "D023N", "1"},     {kv::kFieldTxTone, "Nil", "0"},
        {kv::kFieldDqtType, "Normal", "1"},   {kv::kFieldBusyLock, "Off", "1"},
        {kv::kFieldPttId, "EOT", "2"},        {kv::kFieldApro, "Off", "0"},
        {kv::kFieldCall1, "5", "5"},          {kv::kFieldCall2, "Nil", "0"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> items;
        // Takes the item list of the column whose id matches. Columns without items leave it
        // empty.
        for (const auto& col : kv::ChannelColumns())
            if (col.id == k.id) items = col.items;
        // The third argument gives the none text, the column's items and the listed call memories.
        kv::GridCell cell = kv::ChannelCell(c, k.id, {"Nil", &items, &memories});
        EXPECT_EQ(cell.text, k.text) << "column " << k.id;
        EXPECT_EQ(cell.hidden, k.hidden) << "column " << k.id;
    }
}

TEST(CallList, MemoriesWithLengthOneToSixteen) {
    kv::TALL all = MakeAll();
    SetMemoryLength(all, 1, 0);
    SetMemoryLength(all, 2, 1);
    SetMemoryLength(all, 9, 16);
    SetMemoryLength(all, 16, 17);
    const std::vector<int> memories = kv::CallMemories(all);
    // Lengths 0 and 17 fall outside 1 to 16, so memories 1 and 16 are left out.
    EXPECT_EQ(memories, (std::vector<int>{2, 9}));
    EXPECT_EQ(kv::CallListItems(memories, "None"), (std::vector<std::string>{"None", "2", "9"}));
    // For call fields, index 0 gives "0" and index i gives memories[i-1], so 2 gives 9; an index
    // past the list gives "". Other fields return the index as text.
    EXPECT_EQ(kv::ListFieldText(kv::kFieldCall1, 0, memories), "0");
    EXPECT_EQ(kv::ListFieldText(kv::kFieldCall2, 2, memories), "9");
    EXPECT_EQ(kv::ListFieldText(kv::kFieldCall2, 3, memories), "");
    EXPECT_EQ(kv::ListFieldText(kv::kFieldPower, 1, memories), "1");
}

TEST(CheckTypedFreq, BandRulesAndFormatting) {
    kv::TALL all = MakeAll(); // UHF model 300 - 650, band 400 - 480
    struct Case {
        const char* typed;
        kv::FreqCheck check;
        const char* text;
        bool storable;
    };
    // Inside the 400-480 band is Ok. Inside the model's 300-650 range but out of band is OutOfBand
    // and kept as typed. Anything else is NotUsable and is clamped to the band: 700 gives 480, and
    // both 250 and "4.4.6" give 400. Zero and negative values keep their value but cannot be
    // stored.
    const Case cases[] = {
        {"446.00625", kv::FreqCheck::Ok, "446.00625", true},
        {" 445 ", kv::FreqCheck::Ok, "445.00000", true},
        {"500", kv::FreqCheck::OutOfBand, "500.00000", true},
        {"700", kv::FreqCheck::NotUsable, "480.00000", true},
        {"250", kv::FreqCheck::NotUsable, "400.00000", true},
        {"4.4.6", kv::FreqCheck::NotUsable, "400.00000", true},
        {"0", kv::FreqCheck::NotUsable, "0.00000", false},
        {"-5", kv::FreqCheck::NotUsable, "-5.00000", false},
    };
    for (const auto& k : cases) {
        kv::TypedFreq f = kv::CheckTypedFreq(all, k.typed);
        EXPECT_EQ(f.check, k.check) << k.typed;
        EXPECT_EQ(f.text, k.text) << k.typed;
        EXPECT_EQ(f.storable, k.storable) << k.typed;
    }
}

TEST(StoreRxFreq, CreatesUpdatesAndDeletes) {
    kv::TALL all = MakeAll();
    kv::StoreRxFreq(all, 3, "446.00625");
    // Channel 3's 16-byte record starts at offset 48 (16 + 2 × 16). On creation its transmit bytes
    // repeat the receive bytes.
    EXPECT_EQ(Slice(all, 48, 16), Hex("31 8D A8 02 31 8D A8 02 FF FF FF FF FF BF FF FF"));
    kv::SetChannelField(all, 3, kv::kFieldPower, "0");
    kv::StoreRxFreq(all, 3, "462.50000");
    // A channel in use keeps its other fields, its transmit frequency included.
    EXPECT_EQ(Slice(all, 48, 16), Hex("10 B8 C1 02 31 8D A8 02 FF FF FF FF FE BF FF FF"));
    // Empty text deletes the channel: every byte of the record goes back to FF and its in-use flag
    // is cleared.
    kv::StoreRxFreq(all, 3, "");
    EXPECT_EQ(Slice(all, 48, 16), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_FALSE(kv::ChannelFlag(all, 3, kv::kInUseMap));
}

TEST(ToneTextToStore, ListedNoneAndNormalised) {
    const std::vector<std::string> list = kv::FillToneList("Nil");
    // Blank input and the none text in any case store as "". Numbers are clamped to the list's
    // ends (12 gives 30.0, 300 gives 290.0) and given one decimal. DCS text is uppercased, short
    // codes are padded with zeros on the right, and N is added, so "d23" gives "D230N".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"  ", ""},         {"Nil", ""},        {"nil", ""},        {"67.0", "67.0"},
        {"d023n", "D023N"}, {"D754I", "D754I"}, {"d23", "D230N"},   {"12", "30.0"},     {"300", "290.0"},
        {"67", "67.0"},     {"D8", "D700N"},    {" 100 ", "100.0"}, {"254.1", "254.1"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(kv::ToneTextToStore(typed, list, "Nil"), stored) << typed;
}

TEST(FilterGridKey, FrequencyAndToneCells) {
    struct Case {
        int id;
        char32_t typed;
        std::optional<char32_t> entered;
    };
    const Case cases[] = {
        {kv::kFieldRxFreq, U'4', U'4'},         {kv::kFieldRxFreq, U',', U'.'},
        {kv::kFieldTxFreq, U'.', U'.'},         {kv::kFieldRxFreq, U'a', std::nullopt},
        {kv::kFieldRxFreq, U'D', std::nullopt}, {kv::kFieldRxFreq, U'-', std::nullopt},
        {kv::kFieldRxFreq, U' ', std::nullopt}, {kv::kFieldRxFreq, U'\b', U'\b'},
        {kv::kFieldRxFreq, U'\r', U'\r'},       {kv::kFieldRxTone, U'd', U'd'},
        {kv::kFieldTxTone, U'I', U'I'},         {kv::kFieldRxTone, U'n', U'n'},
        {kv::kFieldRxTone, U',', U'.'},         {kv::kFieldRxTone, U'x', std::nullopt},
        {kv::kFieldPower, U'x', U'x'},
    };
    for (const auto& k : cases)
        EXPECT_EQ(kv::FilterGridKey(k.id, k.typed), k.entered) << k.id << " " << static_cast<int>(k.typed);
}

TEST(DropStaleCallReferences, OnlyReferencesThatLeftTheList) {
    kv::TALL all = MakeAll();
    SetMemoryLength(all, 2, 5);
    SetMemoryLength(all, 5, 5);
    SetMemoryLength(all, 7, 0); // valid for decoding, but not in the list
    for (int n : {1, 2, 3})
        kv::CreateChannel(all, n, "446.00625");
    kv::SetChannelField(all, 1, kv::kFieldCall1, "5");
    kv::SetChannelField(all, 2, kv::kFieldCall1, "2");
    kv::SetChannelField(all, 3, kv::kFieldCall1, "7");
    kv::SetChannelField(all, 1, kv::kFieldCall2, "5");
    // before is {2, 5}. Clearing memory 5's length makes after {2}.
    const std::vector<int> before = kv::CallMemories(all);
    SetMemoryLength(all, 5, 0);
    const std::vector<int> after = kv::CallMemories(all);

    // Only channel 1's Call1 pointed at memory 5, which is in before but not in after. That one
    // reference is reset to 0, and the count is returned.
    EXPECT_EQ(kv::DropStaleCallReferences(all, kv::kFieldCall1, before, after), 1);
    kv::TChannel c;
    kv::DecodeChannel(all, 1, c);
    EXPECT_EQ(c.Call1, 0);
    EXPECT_EQ(c.Call2, 5); // the other call field is not touched
    kv::DecodeChannel(all, 2, c);
    EXPECT_EQ(c.Call1, 2);
    kv::DecodeChannel(all, 3, c);
    EXPECT_EQ(c.Call1, 7); // never listed, so never shown: left alone
}

} // namespace
