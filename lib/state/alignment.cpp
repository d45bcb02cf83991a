/*
 * Holds the alignment tables and the rules for reading and writing the alignment values. Addresses
 * 0..287 go through AlignGet and AlignPut into TALL::Image at kAlignStart, higher ones through
 * AlignExtras, and AlignView picks between the two by address. The control table built once in
 * AlignControls gives each adjustable value an AddressRule, which ControlAddress turns into an
 * address from a ControlPosition. BuildFlags writes the test flags byte layout and ReadTestSetup
 * and PathOfFlags read it back. Segments, tone rows, battery values, pages and base settings are
 * static tables handed out as spans or static vectors, so references to them stay valid.
 */
#include "state/alignment.h"

#include "codec/freq.h"
#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>
#include <cctype>

namespace kv {

namespace {

// StoreAlignmentDefaults copies this over addresses 0..63 after the whole copy is set to 0xFF.
// More initialisers than kAlignDefaultsSize fail to compile, while fewer would leave trailing
// zeros.
constexpr std::array<std::uint8_t, kAlignDefaultsSize> kDefaults = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
    0x40, 0x5D, 0xC6, 0x00, 0x08, 0x5C, 0x28, 0x00, 0x96, 0x44, 0x00, 0x10, 0x6E, 0x80, 0x90, 0xB3, //
    0xC3, 0xE8, 0x63, 0x84, 0xB0, 0xCA, 0xC1, 0xD0, 0xC1, 0xC8, 0xC1, 0xAA, 0xE1, 0x96, 0xE1, 0xFA, //
    0xC0, 0xC8, 0xC0, 0xAA, 0xE0, 0x96, 0xE0, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
};

// Each CTCSS row's code is 101 + 2g for row g, matching align::kCtcssDeviation. The DCS row uses
// 99 (align::kDcsDeviation) and a zero range. The CTCSS ranges follow on from each other, from
// 55.0 up to 259.9 Hz.
constexpr std::array<ToneGroup, kToneGroupCount> kToneGroups = {{
    {"55.0", "55.0~ 59.9Hz", 101, 55.0, 59.9},     {"63.0", "60.0~ 64.9Hz", 103, 60.0, 64.9},
    {"67.0", "65.0~ 69.9Hz", 105, 65.0, 69.9},     {"71.9", "70.0~ 74.9Hz", 107, 70.0, 74.9},
    {"77.0", "75.0~ 79.9Hz", 109, 75.0, 79.9},     {"82.5", "80.0~ 84.9Hz", 111, 80.0, 84.9},
    {"88.5", "85.0~ 89.9Hz", 113, 85.0, 89.9},     {"91.5", "90.0~ 94.9Hz", 115, 90.0, 94.9},
    {"97.4", "95.0~ 99.9Hz", 117, 95.0, 99.9},     {"103.5", "100.0~104.9Hz", 119, 100.0, 104.9},
    {"107.2", "105.0~109.9Hz", 121, 105.0, 109.9}, {"118.8", "110.0~129.9Hz", 123, 110.0, 129.9},
    {"141.3", "130.0~149.9Hz", 125, 130.0, 149.9}, {"162.2", "150.0~169.9Hz", 127, 150.0, 169.9},
    {"179.9", "170.0~189.9Hz", 129, 170.0, 189.9}, {"203.5", "190.0~209.9Hz", 131, 190.0, 209.9},
    {"210.7", "210.0~219.9Hz", 133, 210.0, 219.9}, {"225.7", "220.0~229.9Hz", 135, 220.0, 229.9},
    {"233.6", "230.0~239.9Hz", 137, 230.0, 239.9}, {"241.8", "240.0~249.9Hz", 139, 240.0, 249.9},
    {"250.3", "250.0~259.9Hz", 141, 250.0, 259.9}, {"D023N", "D023N", 99, 0.0, 0.0},
}};

// Addresses run 24..37 in order, so address - align::kBattery is the position 0..13 that
// AlignControls stores as the control's index.
constexpr std::array<BatteryValue, align::kBatteryCount> kBattery = {{
    {24, "Pull resistance", "BaV1", BatteryPage::Sampling,
     "Pull resistance: the practical application value of the resistance plate."},
    {25, "drop resistance", "BaV2", BatteryPage::Sampling,
     "drop resistance: pull-down resistor selection for resistance on the board."},
    {26, "Sampling error", "BaV3", BatteryPage::Sampling,
     "Sampling error: application errors for adjustment."},
    {27, "Low power Off", "Bat0", BatteryPage::Compare,
     "Low power Off: less than, the machine automatically shut down (0 or 255 to cancel the low power "
     "shutdown)"},
    {28, "Low non-Tx", "Bat1", BatteryPage::Compare, "Low non-Tx: less than limited emission."},
    {29, "Battery alarm", "Bat2", BatteryPage::Compare,
     "Battery alarm: less than, flashing lights alarm tone."},
    {30, "Battery low", "Bat3", BatteryPage::Compare, "Battery low: less than, flashing lights flashing."},
    {31, "Medium voltage", "Bat4", BatteryPage::Compare,
     "Medium voltage: greater than, less than, low power"},
    {32, "Full voltage", "Bat5", BatteryPage::Compare, "Full voltage: high power, greater than, less than"},
    {33, "High non-Tx", "Bat6", BatteryPage::Compare, "High non-Tx: more than high, limited emission."},
    {34, "Display 1 Level", "BaS1", BatteryPage::Display,
     "Display 1 Level: less than zero, that is greater than the lattice, and less than two [shows] shows a "
     "lattice,."},
    {35, "Display 2 Level", "BaS2", BatteryPage::Display,
     "Display 2 Level: less than two lattice, shows a greater than three and less than [show] shows two "
     "lattice, lattice."},
    {36, "Display 3 Level", "BaS3", BatteryPage::Display,
     "Display 3 Level: less than two lattice, lattice display, display more than three squares."},
    {37, "Display 4 Level", "BaS4", BatteryPage::Display,
     "Display 4 Level: less than three lattice, lattice display, display more than four squares."},
}};

// 53 frequencies, all between 55.0 and 254.1 Hz. StandardTestTones formats them with one decimal.
constexpr double kStandardCtcss[] = {
    55.0,  60.0,  63.0,  67.0,  69.3,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,
    97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8, 136.5, 141.3, 146.2, 151.4,
    156.7, 159.8, 162.2, 165.5, 167.9, 171.3, 173.8, 177.3, 179.9, 183.5, 186.2, 189.9, 192.8, 196.6,
    199.5, 203.5, 206.5, 210.7, 218.1, 225.7, 229.1, 233.6, 241.8, 250.3, 254.1,
};

// 105 codes; StandardTestTones turns each into a "D…N" and a "D…I" text.
constexpr const char* kStandardDcs[] = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071", "072", "073",
    "074", "114", "115", "116", "122", "125", "131", "132", "134", "145", "146", "152", "155", "156", "162",
    "165", "172", "174", "205", "212", "223", "225", "226", "243", "244", "245", "246", "251", "252", "255",
    "261", "263", "265", "266", "271", "274", "306", "311", "315", "325", "331", "332", "343", "346", "351",
    "356", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "446", "452", "454", "455",
    "462", "464", "465", "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624",
    "627", "631", "632", "645", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754",
};

// The pages of bars, in the order of their tabs.
constexpr std::array<AlignPage, 3> kBatteryPages = {{
    {"cpBatCmp", "Compare", 0, 1},
    {"cpBatSmp", "Sampling", 0, 1},
    {"cpBatDsp", "Display", 0, 1},
}};
// Only the CTCSS/DCS page splits into columns, 11 bars to a column, so its 22 rows fill two
// columns.
constexpr std::array<AlignPage, 5> kRxTxPages = {{
    {"cpRxSql", "Rx Squelch", 0, -1},
    {"cpRxSen", "Rx Adjust", 0, 0},
    {"cpTxPwr", "Tx Power", 0, 1},
    {"cpTxMod", "Tx Mod", 0, 2},
    {"cpTxCts", "Tx CTCSS/DCS", 11, -1},
}};

// The entry code's letters and digits; assembled byte by byte when asked for.
constexpr char kEntryLetters[] = {'K', 'V', 'A', 'D', 'J'};
// EntryCode splits this into three ASCII digits, so it has to stay within 0..999.
constexpr int kEntryNumber = 208;

// The whole numbers before and after the '-' of a band text.
std::optional<std::pair<int, int>> BandEdges(std::string_view text) {
    // Only the first '-' splits the text; text without one has no edges. For "400 - 480MHz" the
    // halves are "400 " and " 480MHz".
    auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // Takes at most six leading digits after Trim, so a trailing unit such as "MHz" is ignored. A
    // half that does not start with a digit gives nullopt.
    auto leading = [](std::string_view s) -> std::optional<int> {
        s = Trim(s);
        std::size_t n = 0;
        while (n < s.size() && n < 6 && std::isdigit(static_cast<unsigned char>(s[n])))
            ++n;
        if (n == 0) return std::nullopt;
        return static_cast<int>(ToInteger(s.substr(0, n)));
    };
    auto low = leading(text.substr(0, dash));
    auto high = leading(text.substr(dash + 1));
    // Both sides need a number. A low edge above the high one is not refused here; BuildSegments
    // then makes no segment.
    if (!low || !high) return std::nullopt;
    return std::make_pair(*low, *high);
}

} // namespace

// Starts with both path bits set (Normal). The compander clears bit 4 and the scrambler clears bit
// 5, so Both clears both, and Beep leaves them set like Normal. Example: wide, Compander, tone on
// gives 0x01, then 0x31, then 0x21, then 0x61.
std::uint8_t BuildFlags(int bandwidth, AudioPath path, bool tone, bool dtmf) {
    auto f = static_cast<std::uint8_t>(bandwidth & flags::kBandwidth);
    f |= flags::kPathBit4 | flags::kPathBit5;
    if (path == AudioPath::Compander || path == AudioPath::Both)
        f &= static_cast<std::uint8_t>(~flags::kPathBit4);
    if (path == AudioPath::Scrambler || path == AudioPath::Both)
        f &= static_cast<std::uint8_t>(~flags::kPathBit5);
    if (tone) f |= flags::kTone;
    if (dtmf) f |= flags::kDtmf;
    return f;
}

// Reverses BuildFlags. For 0x61, (0x20 >> 4) = 2 gives Compander. Beep is never returned, because
// BuildFlags stores it with Normal's bits.
AudioPath PathOfFlags(std::uint8_t flagsByte) {
    switch ((flagsByte & flags::kPathMask) >> 4) {
    case 0:
        return AudioPath::Both;
    case 1:
        return AudioPath::Scrambler;
    case 2:
        return AudioPath::Compander;
    default:
        return AudioPath::Normal;
    }
}

// After the beep pair at 38, each pair is two bytes: Normal narrow at 40, Compander 42, Scrambler
// 44, Both 46, and the wide ones 8 further on (48..54). That makes nine pairs, covering 38..55.
// The beep pair ignores bandwidth.
int VolumeBase(AudioPath path, int bandwidth) {
    if (path == AudioPath::Beep) return align::kVolume;
    const int wide = bandwidth != 0 ? 1 : 0;
    return align::kVolume + 8 * wide + 2 * static_cast<int>(path);
}

TestSetup ReadTestSetup(const TALL& all) {
    TestSetup t;
    const std::uint8_t f = AlignGet(all, align::kTestFlags);
    t.bandwidth = (f & flags::kBandwidth) != 0 ? 1 : 0;
    t.path = PathOfFlags(f);
    // Both switches set at once is neither.
    t.tone = (f & (flags::kTone | flags::kDtmf)) == flags::kTone;
    t.dtmf = (f & (flags::kTone | flags::kDtmf)) == flags::kDtmf;
    // The tone is a little-endian word at addresses 4..5. A single tone is taken only within
    // 280..3500 Hz; otherwise the TestSetup default stays.
    const int word = AlignGet(all, align::kTestTone) | AlignGet(all, align::kTestTone + 1) << 8;
    if (t.tone && word >= 280 && word <= 3500) t.toneHz = word;
    // A DTMF digit is the low tone byte alone, and 0..15 covers the sixteen digits.
    if (t.dtmf && AlignGet(all, align::kTestTone) <= 15) t.dtmfIndex = AlignGet(all, align::kTestTone);
    t.squelchLevel = InRangeOr(AlignGet(all, align::kSquelchLevel), 0, 8, 4);
    // Only the low three bits count, and values 3..7 become high (2).
    t.powerLevel = std::min(AlignGet(all, align::kPowerLevel) & 0x07, 2);
    return t;
}

std::uint8_t AlignGet(const TALL& all, int a) {
    if (a < 0 || a >= kAlignCopySize) return 0xFF;
    return all.Image[static_cast<std::size_t>(kAlignStart + a)];
}

// Writes out of range are dropped. AlignView sends addresses above the copy to AlignExtras
// instead.
void AlignPut(TALL& all, int a, std::uint8_t value) {
    if (a < 0 || a >= kAlignCopySize) return;
    all.Image[static_cast<std::size_t>(kAlignStart + a)] = value;
}

// Slot i is the offset above the copy: address 288 is slot 0 and 863 is slot 575. A slot never Put
// reads as unknown, even though values_ holds 0 there.
std::optional<std::uint8_t> AlignExtras::Get(int a) const {
    if (!Holds(a)) return std::nullopt;
    const auto i = static_cast<std::size_t>(a - kAlignCopySize);
    if (!known_[i]) return std::nullopt;
    return values_[i];
}

// Marking the slot known makes later Gets return this value for as long as this object lives.
void AlignExtras::Put(int a, std::uint8_t value) {
    if (!Holds(a)) return;
    const auto i = static_cast<std::size_t>(a - kAlignCopySize);
    values_[i] = value;
    known_[i] = true;
}

// Negative addresses fall through to extras, whose Holds rejects them. They read as nullopt, not
// as the 0xFF that AlignGet would give.
std::optional<std::uint8_t> AlignView::Get(int a) const {
    if (a >= 0 && a < kAlignCopySize) return AlignGet(all, a);
    return extras.Get(a);
}

// AlignExtras::Put drops writes below 0 or above 863.
void AlignView::Put(int a, std::uint8_t value) {
    if (a >= 0 && a < kAlignCopySize)
        AlignPut(all, a, value);
    else
        extras.Put(a, value);
}

std::span<const std::uint8_t, kAlignDefaultsSize> AlignmentDefaults() {
    return kDefaults;
}

// The fill covers kAlignStart..kAlignEnd inclusive before the copy, so bytes 64..287 end as 0xFF
// and only the first 64 can differ.
void StoreAlignmentDefaults(TALL& all) {
    std::fill(all.Image.begin() + kAlignStart, all.Image.begin() + kAlignEnd + 1, std::uint8_t{0xFF});
    std::copy(kDefaults.begin(), kDefaults.end(), all.Image.begin() + kAlignStart);
}

// Uses the same inclusive range that StoreAlignmentDefaults fills.
bool AlignmentErased(const TALL& all) {
    return std::all_of(all.Image.begin() + kAlignStart, all.Image.begin() + kAlignEnd + 1,
                       [](std::uint8_t b) { return b == 0xFF; });
}

// After the five letters come three ASCII characters: the hundreds, tens and units digits of
// kEntryNumber, in that order.
std::array<std::uint8_t, 8> EntryCode() {
    std::array<std::uint8_t, 8> code{};
    for (std::size_t i = 0; i < 5; ++i)
        code[i] = static_cast<std::uint8_t>(kEntryLetters[i]);
    code[5] = static_cast<std::uint8_t>('0' + kEntryNumber / 100);
    code[6] = static_cast<std::uint8_t>('0' + kEntryNumber / 10 % 10);
    code[7] = static_cast<std::uint8_t>('0' + kEntryNumber % 10);
    return code;
}

// Walks up from the low edge in steps that end at the next multiple of ten, capped at high + 10,
// and makes at most kMaxSegments. Example "400 - 480MHz": 400-410, 410-420, … 480-490, nine
// segments. The last one reaches past the upper edge because the loop runs while a < high + 10.
std::vector<Segment> BuildSegments(std::string_view bandText) {
    std::vector<Segment> segments;
    auto edges = BandEdges(bandText);
    if (!edges) return segments;
    const auto [low, high] = *edges;
    int a = low;
    while (a < high + 10 && static_cast<int>(segments.size()) < kMaxSegments) {
        const int c = std::min(a / 10 * 10 + 10, high + 10);
        Segment s;
        s.lowMHz = a;
        s.highMHz = c;
        // The tens digit of the low edge: 400 gives 0, 410 gives 1 and 480 gives 8.
        s.d = a / 10 % 10;
        s.caption = std::to_string(a) + "-" + std::to_string(c);
        // The integer midpoint plus 0.525 MHz. For 400-410, 400 + 5 gives "405.52500MHz"; for
        // 136-140, 136 + 2 gives "138.52500MHz".
        s.testFreq = std::to_string(a + (c - a) / 2) + ".52500MHz";
        segments.push_back(std::move(s));
        a = c;
    }
    return segments;
}

double LimitTestFreq(const TALL& all, const Segment& segment, double mhz) {
    if (mhz < segment.lowMHz) mhz = segment.lowMHz;
    if (mhz >= segment.highMHz) mhz = segment.highMHz - 0.005;
    return RoundToStep(all, mhz);
}

std::span<const ToneGroup, kToneGroupCount> ToneGroups() {
    return kToneGroups;
}

// Built once, on the first call: 53 CTCSS texts, then 105 "D…N" codes, then the same codes as
// "D…I", 263 entries in all.
const std::vector<std::string>& StandardTestTones() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (double hz : kStandardCtcss)
            v.push_back(FormatFixed(hz, 1));
        for (const char* code : kStandardDcs)
            v.push_back(std::string("D") + code + "N");
        for (const char* code : kStandardDcs)
            v.push_back(std::string("D") + code + "I");
        return v;
    }();
    return list;
}

bool ToneFitsRow(const ToneGroup& row, std::string_view text) {
    auto hz = ParseDecimal(text);
    if (!hz) return false;
    // Ranges are in tenths; compare on tenths so 59.9 fits "55.0~ 59.9Hz".
    const long long tenths = RoundHalfAway(*hz * 10);
    return tenths >= RoundHalfAway(row.lowHz * 10) && tenths <= RoundHalfAway(row.highHz * 10);
}

// Only the DCS row has no unit: row 0 with "55.0" gives "55.0Hz", and the DCS row keeps "D023N".
std::string RowToneCaption(int row, std::string_view tone) {
    return std::string(tone) + (row == kDcsRow ? "" : "Hz");
}

std::span<const BatteryValue, align::kBatteryCount> BatteryValues() {
    return kBattery;
}

// Built once: 14 battery, 9 squelch, 5 receive adjust, 3 power, 3 modulation, 22 tone deviation
// and 2 volume controls, 58 entries. FindControl returns pointers into this vector, which is never
// changed afterwards.
std::span<const AlignControl> AlignControls() {
    static const std::vector<AlignControl> table = [] {
        std::vector<AlignControl> v;
        auto add = [&v](std::string name, ControlKind kind, AddressRule rule, int base, int halfStep,
                        int index, int min, int max, std::string marker, std::string caption,
                        std::string page, std::string hint) {
            v.push_back({std::move(name), kind, rule, base, halfStep, index, min, max, std::move(marker),
                         std::move(caption), std::move(page), std::move(hint)});
        };
        const auto s = [](int i) { return std::to_string(i); };
        for (const BatteryValue& b : kBattery) {
            // The sampling error is the one signed battery value.
            const bool signedValue = b.address == align::kSamplingError;
            // The page name comes from kBatteryPages indexed by the BatteryPage value, whose
            // Compare, Sampling, Display order matches that array. The signed value ranges over
            // -128..127, so its byte is read as signed for the bar.
            add(b.control, ControlKind::Battery, AddressRule::Fixed, b.address, 0,
                b.address - align::kBattery, signedValue ? -128 : 0, signedValue ? 127 : 255, "", b.name,
                kBatteryPages[static_cast<std::size_t>(b.page)].name, b.hint);
        }
        // Squelch level i is at code 69 + i in the lower 5 MHz and 78 + i in the upper. In segment
        // 2, level 1 is at 229 or 238.
        for (int i = 0; i < 9; ++i)
            add("Sql" + s(i + 1), ControlKind::Squelch, AddressRule::SegmentHalf, align::kSquelchLow + i,
                align::kSquelchHighOffset, i, 0, 255, "fSql" + s(i + 1), "Squelch Lv" + s(i + 1), "cpRxSql",
                "调整接收信号静噪级别的门限.");
        // Receive adjust i covers the sub-range 2i..2i+1 MHz of the segment at code 64 + i. It has
        // no half or bandwidth variant.
        for (int i = 0; i < 5; ++i)
            add("Sen" + s(i + 1), ControlKind::RxAdjust, AddressRule::Segment, align::kRxAdjust + i, 0, i, 0,
                255, "", "Adjust [" + s(2 * i) + "-" + s(2 * i + 1) + "]", "cpRxSen", "");
        const char* powers[] = {"Power-Low", "Power-Middle", "Power-High"};
        // Power level i is at code 87 + i, and the upper half lies 3 further on, at 90..92.
        for (int i = 0; i < 3; ++i)
            add("Pwr" + s(i), ControlKind::Power, AddressRule::SegmentHalf, align::kPowerLow + i,
                align::kPowerHighOffset, i, 0, 255, "FPwr_" + s(i), powers[i], "cpTxPwr",
                "功率-" + s(i) + ":调整发射时选择 [" + s(i) + "级] 功率所对应的功率大小.");
        // Modulation bars range 1..255, where the others start at 0. The wide value is at the next
        // address: 94, 96 or 98.
        add("TxMods", ControlKind::Modulation, AddressRule::SegmentBand, align::kVoiceMod, 0, 0, 1, 255, "",
            "Voice Mod", "cpTxMod", "MOD调制:调整MOD发射调制大小,具有宽窄带之分.");
        add("TxTone", ControlKind::Modulation, AddressRule::SegmentBand, align::kToneMod, 0, 1, 1, 255, "",
            "Tone Mod", "cpTxMod", "单音调制:调整发射单音信号调制大小,具有宽窄带之分.");
        add("TxDtmf", ControlKind::Modulation, AddressRule::SegmentBand, align::kDtmfMod, 0, 2, 1, 255, "",
            "DTMF Mod", "cpTxMod", "DTMF调制:调整发射DTMF调制大小,具有宽窄带之分.");
        for (int g = 0; g < kToneGroupCount; ++g) {
            const ToneGroup& row = kToneGroups[static_cast<std::size_t>(g)];
            // The row number is padded to two digits, giving TxCts00..TxCts21. The base is the
            // row's code, so row 3's wide deviation in segment 1 is at 80 + 107 + 1 = 188.
            const std::string name = std::string("TxCts") + (g < 10 ? "0" : "") + s(g);
            // A CTCSS row's hint names its range in the window's language.
            add(name, ControlKind::ToneDeviation, AddressRule::SegmentBand, row.code, 0, g, 0, 255,
                "f" + name, RowToneCaption(g, row.tone), "cpTxCts",
                g == kDcsRow ? "调整发射数字亚音频的频偏大小." : "");
        }
        // VolLevel is byte 0 and VolFine byte 1 of the path's pair; Scrambler wide, for example,
        // gives 52 and 53.
        add("VolFine", ControlKind::VolumeFine, AddressRule::Volume, 1, 0, 0, 0, 255, "", "Vol FNG",
            "cxVolSw", "音量细调");
        add("VolLevel", ControlKind::VolumeLevel, AddressRule::Volume, 0, 0, 0, 0, 255, "", "", "cxVolSw",
            "");
        return v;
    }();
    return table;
}

const AlignControl* FindControl(std::string_view name) {
    for (const AlignControl& c : AlignControls())
        if (c.name == name) return &c;
    return nullptr;
}

// Example: Sql1 (base 69, half step 9) at d = 4 with the upper half selected gives 320 + 69 + 9 =
// 398, which lies above the local copy. The final return runs only for a rule value outside the
// enum.
int ControlAddress(const AlignControl& control, const ControlPosition& position) {
    switch (control.rule) {
    case AddressRule::Fixed:
        return control.base;
    case AddressRule::Segment:
        return SegmentAddress(position.d, control.base);
    case AddressRule::SegmentHalf:
        return SegmentAddress(position.d, control.base) + (position.highHalf ? control.halfStep : 0);
    case AddressRule::SegmentBand:
        return SegmentAddress(position.d, control.base) + (position.bandwidth != 0 ? 1 : 0);
    case AddressRule::Volume:
        return VolumeBase(position.path, position.bandwidth) + control.base;
    }
    return control.base;
}

std::span<const AlignPage> BatteryPages() {
    return kBatteryPages;
}

std::span<const AlignPage> RxTxPages() {
    return kRxTxPages;
}

std::span<const BaseSetting> BaseSettings() {
    // The reference oscillator is four bytes in Hz (1000000 per MHz) and the IF three bytes in 10
    // Hz units (100000 per MHz). The PLL is one byte holding the item index less one.
    static const std::array<BaseSetting, 3> settings = {{
        {"cxVco",
         "Vco",
         align::kRefOsc,
         4,
         1000000,
         {"<Selected>", "12.800MHz", "13.000MHz", "14.400MHz", "16.800MHz", "19.200MHz", "19.800MHz",
          "20.250MHz", "20.950MHz", "26.000MHz", "38.400MHz"}},
        {"cxMid",
         "IF",
         align::kIntermediate,
         3,
         100000,
         {"<Selected>", "49.950MHz", "47.250MHz", "45.100MHz", "45.000MHz", "38.850MHz", "29.250MHz",
          "26.450MHz", "25.550MHz", "21.700MHz", "21.400MHz", "20.250MHz", "19.650MHz", "10.700MHz"}},
        {"cxPLL", "Pll", align::kPll, 1, 0, {"<Selected>", "LMX2332", "LMX2330"}},
    }};
    return settings;
}

int BaseSettingItem(const TALL& all, const BaseSetting& setting) {
    std::uint32_t v = 0;
    // Reads the bytes little-endian, from the highest byte down. For the PLL, stored 0 gives item
    // 1 and 1 gives item 2; anything higher gives 0.
    for (int i = setting.size - 1; i >= 0; --i)
        v = v * 256 + AlignGet(all, setting.address + i);
    const int count = static_cast<int>(setting.items.size());
    if (setting.unitsPerMHz == 0)
        return v + 1 < static_cast<std::uint32_t>(count) ? static_cast<int>(v) + 1 : 0;
    // Matching is on text with three decimals, so a stored 4500000 IF gives "45.000MHz", item 4,
    // while a value between items shows "<Selected>".
    const std::string text = FormatFixed(static_cast<double>(v) / setting.unitsPerMHz, 3) + "MHz";
    for (int i = 1; i < count; ++i)
        if (setting.items[static_cast<std::size_t>(i)] == text) return i;
    return 0;
}

// Reverses BaseSettingItem. "12.800MHz" gives 12800000, stored lowest byte first as 00 50 C3 00.
std::vector<std::uint8_t> BaseSettingBytes(const BaseSetting& setting, int item) {
    if (item <= 0 || item >= static_cast<int>(setting.items.size())) return {};
    std::uint32_t v = static_cast<std::uint32_t>(item - 1);
    if (setting.unitsPerMHz != 0) {
        std::string text = setting.items[static_cast<std::size_t>(item)];
        // Every frequency item ends in "MHz", so erasing three characters leaves the number. Item
        // 0 is refused above and never gets here.
        text.erase(text.size() - 3); // "MHz"
        v = static_cast<std::uint32_t>(RoundHalfAway(ParseDecimal(text).value_or(0) * setting.unitsPerMHz));
    }
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < setting.size; ++i, v >>= 8)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

} // namespace kv
