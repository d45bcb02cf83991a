#include "state/alignment.h"

#include "codec/freq.h"
#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>
#include <cctype>

namespace kv {

namespace {

constexpr std::array<std::uint8_t, kAlignDefaultsSize> kDefaults = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
    0x40, 0x5D, 0xC6, 0x00, 0x08, 0x5C, 0x28, 0x00, 0x96, 0x44, 0x00, 0x10, 0x6E, 0x80, 0x90, 0xB3, //
    0xC3, 0xE8, 0x63, 0x84, 0xB0, 0xCA, 0xC1, 0xD0, 0xC1, 0xC8, 0xC1, 0xAA, 0xE1, 0x96, 0xE1, 0xFA, //
    0xC0, 0xC8, 0xC0, 0xAA, 0xE0, 0x96, 0xE0, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
};

constexpr std::array<ToneGroup, kToneGroupCount> kToneGroups = {{
    {"55.0Hz", "55.0~ 59.9Hz", 101, 55.0, 59.9},     {"63.0Hz", "60.0~ 64.9Hz", 103, 60.0, 64.9},
    {"67.0Hz", "65.0~ 69.9Hz", 105, 65.0, 69.9},     {"71.9Hz", "70.0~ 74.9Hz", 107, 70.0, 74.9},
    {"77.0Hz", "75.0~ 79.9Hz", 109, 75.0, 79.9},     {"82.5Hz", "80.0~ 84.9Hz", 111, 80.0, 84.9},
    {"88.5Hz", "85.0~ 89.9Hz", 113, 85.0, 89.9},     {"91.5Hz", "90.0~ 94.9Hz", 115, 90.0, 94.9},
    {"97.4Hz", "95.0~ 99.9Hz", 117, 95.0, 99.9},     {"103.5Hz", "100.0~104.9Hz", 119, 100.0, 104.9},
    {"107.2Hz", "105.0~109.9Hz", 121, 105.0, 109.9}, {"118.8Hz", "110.0~129.9Hz", 123, 110.0, 129.9},
    {"141.3Hz", "130.0~149.9Hz", 125, 130.0, 149.9}, {"162.2Hz", "150.0~169.9Hz", 127, 150.0, 169.9},
    {"179.9Hz", "170.0~189.9Hz", 129, 170.0, 189.9}, {"203.5Hz", "190.0~209.9Hz", 131, 190.0, 209.9},
    {"210.7Hz", "210.0~219.9Hz", 133, 210.0, 219.9}, {"225.7Hz", "220.0~229.9Hz", 135, 220.0, 229.9},
    {"233.6Hz", "230.0~239.9Hz", 137, 230.0, 239.9}, {"241.8Hz", "240.0~249.9Hz", 139, 240.0, 249.9},
    {"250.3Hz", "250.0~259.9Hz", 141, 250.0, 259.9}, {"D023N", "D023N", 99, 0.0, 0.0},
}};

constexpr std::array<BatteryValue, align::kBatteryCount> kBattery = {{
    {24, "Pull resistance"},
    {25, "drop resistance"},
    {26, "Sampling error"},
    {27, "Low power Off"},
    {28, "Low non-Tx"},
    {29, "Battery alarm"},
    {30, "Battery low"},
    {31, "Medium voltage"},
    {32, "Full voltage"},
    {33, "High non-Tx"},
    {34, "Display 1 Level"},
    {35, "Display 2 Level"},
    {36, "Display 3 Level"},
    {37, "Display 4 Level"},
}};

constexpr double kStandardCtcss[] = {
    55.0,  60.0,  63.0,  67.0,  69.3,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,
    97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8, 136.5, 141.3, 146.2, 151.4,
    156.7, 159.8, 162.2, 165.5, 167.9, 171.3, 173.8, 177.3, 179.9, 183.5, 186.2, 189.9, 192.8, 196.6,
    199.5, 203.5, 206.5, 210.7, 218.1, 225.7, 229.1, 233.6, 241.8, 250.3, 254.1,
};

constexpr const char* kStandardDcs[] = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071", "072", "073",
    "074", "114", "115", "116", "122", "125", "131", "132", "134", "145", "146", "152", "155", "156", "162",
    "165", "172", "174", "205", "212", "223", "225", "226", "243", "244", "245", "246", "251", "252", "255",
    "261", "263", "265", "266", "271", "274", "306", "311", "315", "325", "331", "332", "343", "346", "351",
    "356", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "446", "452", "454", "455",
    "462", "464", "465", "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624",
    "627", "631", "632", "645", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754",
};

// The entry code's letters and digits; assembled byte by byte when asked for.
constexpr char kEntryLetters[] = {'K', 'V', 'A', 'D', 'J'};
constexpr int kEntryNumber = 208;

// The whole numbers before and after the '-' of a band text.
std::optional<std::pair<int, int>> BandEdges(std::string_view text) {
    auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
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
    if (!low || !high) return std::nullopt;
    return std::make_pair(*low, *high);
}

} // namespace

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

int VolumeBase(AudioPath path, int bandwidth) {
    if (path == AudioPath::Beep) return align::kVolume;
    const int wide = bandwidth != 0 ? 1 : 0;
    return align::kVolume + 8 * wide + 2 * static_cast<int>(path);
}

std::uint8_t AlignGet(const TALL& all, int a) {
    if (a < 0 || a >= kAlignCopySize) return 0xFF;
    return all.Image[static_cast<std::size_t>(kAlignStart + a)];
}

void AlignPut(TALL& all, int a, std::uint8_t value) {
    if (a < 0 || a >= kAlignCopySize) return;
    all.Image[static_cast<std::size_t>(kAlignStart + a)] = value;
}

std::optional<std::uint8_t> AlignExtras::Get(int a) const {
    if (!Holds(a)) return std::nullopt;
    const auto i = static_cast<std::size_t>(a - kAlignCopySize);
    if (!known_[i]) return std::nullopt;
    return values_[i];
}

void AlignExtras::Put(int a, std::uint8_t value) {
    if (!Holds(a)) return;
    const auto i = static_cast<std::size_t>(a - kAlignCopySize);
    values_[i] = value;
    known_[i] = true;
}

std::optional<std::uint8_t> AlignView::Get(int a) const {
    if (a >= 0 && a < kAlignCopySize) return AlignGet(all, a);
    return extras.Get(a);
}

void AlignView::Put(int a, std::uint8_t value) {
    if (a >= 0 && a < kAlignCopySize)
        AlignPut(all, a, value);
    else
        extras.Put(a, value);
}

std::span<const std::uint8_t, kAlignDefaultsSize> AlignmentDefaults() {
    return kDefaults;
}

void StoreAlignmentDefaults(TALL& all) {
    std::fill(all.Image.begin() + kAlignStart, all.Image.begin() + kAlignEnd + 1, std::uint8_t{0xFF});
    std::copy(kDefaults.begin(), kDefaults.end(), all.Image.begin() + kAlignStart);
}

bool AlignmentErased(const TALL& all) {
    return std::all_of(all.Image.begin() + kAlignStart, all.Image.begin() + kAlignEnd + 1,
                       [](std::uint8_t b) { return b == 0xFF; });
}

std::array<std::uint8_t, 8> EntryCode() {
    std::array<std::uint8_t, 8> code{};
    for (std::size_t i = 0; i < 5; ++i)
        code[i] = static_cast<std::uint8_t>(kEntryLetters[i]);
    code[5] = static_cast<std::uint8_t>('0' + kEntryNumber / 100);
    code[6] = static_cast<std::uint8_t>('0' + kEntryNumber / 10 % 10);
    code[7] = static_cast<std::uint8_t>('0' + kEntryNumber % 10);
    return code;
}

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
        s.d = a / 10 % 10;
        s.caption = std::to_string(a) + "-" + std::to_string(c);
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

std::span<const BatteryValue, align::kBatteryCount> BatteryValues() {
    return kBattery;
}

} // namespace kv
