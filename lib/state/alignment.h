// Alignment data: the address map of the radio's analogue calibration values, the local alignment
// copy in the image, the values above it that the radio alone holds, defaults, frequency segments,
// the entry code and the tables the parameter adjustment window is built from.
#pragma once

#include "state/image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;

// The local alignment copy holds addresses 0..287 (image offset 560 + address, 18 blocks).
inline constexpr int kAlignCopySize = kAlignEnd - kAlignStart + 1;   // 288
inline constexpr int kAlignBlockCount = kAlignCopySize / kBlockSize; // 18
// Highest alignment address any value has (segment 9, code 143).
inline constexpr int kAlignMaxAddress = 80 * 9 + 143; // 863
// Bytes of the alignment defaults (addresses 0..63).
inline constexpr int kAlignDefaultsSize = 64;

// Addresses of the alignment map.
namespace align {
inline constexpr int kTestFreq = 0;      // 4 bytes, stored frequency
inline constexpr int kTestTone = 4;      // 2 bytes
inline constexpr int kTestFlags = 6;     // bandwidth, audio path, tone and DTMF switches
inline constexpr int kSquelchLevel = 7;  // 0..8 for levels 1..9
inline constexpr int kPowerLevel = 8;    // 0 low, 1 middle, 2 high
inline constexpr int kRefOsc = 16;       // 4 bytes, Hz
inline constexpr int kIntermediate = 20; // 3 bytes, 10 Hz units
inline constexpr int kPll = 23;          // 0 LMX2332, 1 LMX2330
inline constexpr int kBattery = 24;      // 14 battery values
inline constexpr int kBatteryCount = 14;
inline constexpr int kSamplingError = 26; // the one signed battery value
inline constexpr int kVolume = 38;        // nine (level, fine) pairs
inline constexpr int kSegmentStride = 80; // per-segment value k of segment d lives at 80 d + k

// Codes k of the per-segment values.
inline constexpr int kRxAdjust = 64;   // 64..68: 2 MHz sub-ranges
inline constexpr int kSquelchLow = 69; // 69..77: levels 1..9, lower 5 MHz
inline constexpr int kSquelchHighOffset = 9;
inline constexpr int kPowerLow = 87; // 87..89: low, middle, high, lower 5 MHz
inline constexpr int kPowerHighOffset = 3;
inline constexpr int kVoiceMod = 93; // narrow, wide
inline constexpr int kToneMod = 95;
inline constexpr int kDtmfMod = 97;
inline constexpr int kDcsDeviation = 99;
inline constexpr int kCtcssDeviation = 101; // 101 + 2g narrow, 102 + 2g wide
} // namespace align

// Address of per-segment value k in segment d.
constexpr int SegmentAddress(int d, int k) {
    return align::kSegmentStride * d + k;
}

// Bits of the test flags byte (address 6).
namespace flags {
inline constexpr std::uint8_t kBandwidth = 0x03; // 0 narrow, anything else wide
inline constexpr std::uint8_t kPathMask = 0x30;  // audio path
inline constexpr std::uint8_t kPathBit4 = 0x10;  // cleared by the compander
inline constexpr std::uint8_t kPathBit5 = 0x20;  // cleared by the scrambler
inline constexpr std::uint8_t kTone = 0x40;      // single tone on
inline constexpr std::uint8_t kDtmf = 0x80;      // DTMF on
} // namespace flags

// Audio paths in the order of the volume pairs (beep tone first).
enum class AudioPath { Beep, Normal, Compander, Scrambler, Both };

// The test flags byte for a bandwidth (0 narrow, 1 wide), an audio path and the tone switches.
std::uint8_t BuildFlags(int bandwidth, AudioPath path, bool tone, bool dtmf);
// The audio path stored in a flags byte (bits 4..5; 3 normal, 2 compander, 1 scrambler, 0 both).
AudioPath PathOfFlags(std::uint8_t flagsByte);
// Base address of the (level, fine) volume pair of an audio path at a bandwidth.
int VolumeBase(AudioPath path, int bandwidth);

// What the radio does while it is measured, as the local copy holds it (addresses 4..8).
struct TestSetup {
    int bandwidth = 0; // 0 narrow, 1 wide
    AudioPath path = AudioPath::Normal;
    bool tone = false;    // the single tone is on
    bool dtmf = false;    // a DTMF digit is on
    int toneHz = 1750;    // with tone: its frequency, 1750 for a stored one outside 280..3500
    int dtmfIndex = 8;    // with dtmf: its digit, 8 for a stored index above 15
    int squelchLevel = 4; // level under adjustment 0..8; 4 for a stored one outside
    int powerLevel = 0;   // level under adjustment 0..2; a stored one above is 2
};
TestSetup ReadTestSetup(const TALL& all);

// Local copy at alignment address a (0..287). Addresses outside it read as 0xFF.
std::uint8_t AlignGet(const TALL& all, int a);
// Stores into the local copy; addresses outside 0..287 are never written into the image.
void AlignPut(TALL& all, int a, std::uint8_t value);

// Values the radio holds above the local copy (addresses 288..863): they are not part of the
// image, the bulk transfers or the alignment file. What this program sent is remembered here for
// the time the alignment window is open; anything else is unknown.
class AlignExtras {
  public:
    // The value at address a (288..863) when it is known.
    std::optional<std::uint8_t> Get(int a) const;
    // Remembers a value sent to address a; other addresses are ignored.
    void Put(int a, std::uint8_t value);
    // True for addresses this table holds.
    static bool Holds(int a) { return a >= kAlignCopySize && a <= kAlignMaxAddress; }

  private:
    std::array<std::uint8_t, kAlignMaxAddress + 1 - kAlignCopySize> values_{};
    std::array<bool, kAlignMaxAddress + 1 - kAlignCopySize> known_{};
};

// The alignment values as the alignment window sees them: the local copy in the image and, above
// it, the values remembered in the extras table.
struct AlignView {
    TALL& all;
    AlignExtras& extras;
    // nullopt for an address above the copy whose value is not known.
    std::optional<std::uint8_t> Get(int a) const;
    void Put(int a, std::uint8_t value);
};

// The 64 default bytes of addresses 0..63.
std::span<const std::uint8_t, kAlignDefaultsSize> AlignmentDefaults();
// Local copy := 0xFF, then addresses 0..63 := the defaults.
void StoreAlignmentDefaults(TALL& all);
// True when all 288 bytes of the local copy are 0xFF.
bool AlignmentErased(const TALL& all);

// The 8-byte code that opens every command script and the alignment file: five capital letters
// and three digits.
std::array<std::uint8_t, 8> EntryCode();

// One frequency segment of the current band.
struct Segment {
    int lowMHz = 0;       // left number of the caption
    int highMHz = 0;      // right number of the caption
    int d = 0;            // tens digit: per-segment values at 80 d + k
    std::string caption;  // "400-410"
    std::string testFreq; // "405.52500MHz"
};
// Most segment labels a band can have.
inline constexpr int kMaxSegments = 10;
// The segments of a band text such as "400 - 480MHz"; empty when the text has no two numbers.
std::vector<Segment> BuildSegments(std::string_view bandText);
// A typed test frequency limited to a segment: below the lower edge the lower edge, at or above the
// upper edge the upper edge less 5 kHz; then onto the channel raster.
double LimitTestFreq(const TALL& all, const Segment& segment, double mhz);

// One row of the transmit CTCSS/DCS page.
struct ToneGroup {
    const char* tone;  // test tone of the row without unit, "55.0" or "D023N"
    const char* range; // range shown as the row's hint, "55.0~ 59.9Hz"
    int code;          // per-segment code k of its narrow deviation value (wide: k + 1)
    double lowHz;      // range of a CTCSS row; 0 for the DCS row
    double highHz;
};
inline constexpr int kToneGroupCount = 22;
inline constexpr int kDcsRow = 21;
// The 21 CTCSS rows and the DCS row.
std::span<const ToneGroup, kToneGroupCount> ToneGroups();
// The standard tones offered for a row: 53 CTCSS frequencies, then 105 DCS codes with N and with I.
const std::vector<std::string>& StandardTestTones();
// True when the text is a number within a CTCSS row's range.
bool ToneFitsRow(const ToneGroup& row, std::string_view text);
// Text of a tone row's label: CTCSS tones with their unit, DCS codes as they are.
std::string RowToneCaption(int row, std::string_view tone);

// The page of the battery tab a battery value is adjusted on.
enum class BatteryPage { Compare, Sampling, Display };

// One battery value.
struct BatteryValue {
    int address;
    const char* name;    // name shown for it
    const char* control; // name of its adjustment control, "Bat0"
    BatteryPage page;
    const char* hint; // what the value means, shown while the mouse is over its bar
};
// The 14 battery values in address order.
std::span<const BatteryValue, align::kBatteryCount> BatteryValues();

// ---- the controls of the parameter adjustment window ----

// What a control adjusts; it decides what else is sent with a change.
enum class ControlKind {
    Battery,       // a battery value; a change sends all 14 of them
    RxAdjust,      // receive adjust of a 2 MHz sub-range of the segment
    Squelch,       // squelch threshold of a level, sent with the level under adjustment
    Power,         // transmit power of a level, sent with the level under adjustment
    Modulation,    // voice, tone or DTMF modulation
    ToneDeviation, // transmit CTCSS/DCS deviation of a tone row, sent with the row's test tone
    VolumeFine,    // fine volume of the selected audio path
    VolumeLevel,   // coarse volume and receive gain of the selected audio path (two lists, no bar)
};

// How a control's address follows what the window has selected.
enum class AddressRule {
    Fixed,       // the base address itself
    Segment,     // per-segment value: 80 d + base
    SegmentHalf, // per-segment value, halfStep further in the upper 5 MHz of the segment
    SegmentBand, // per-segment value, the next address at wide bandwidth
    Volume,      // base bytes into the volume pair of the audio path at the bandwidth
};

// What an address depends on: the selected segment, the control's band half, the bandwidth and
// the audio path.
struct ControlPosition {
    int d = 0;             // tens digit of the selected segment
    bool highHalf = false; // the upper 5 MHz of the segment is selected on the control's page
    int bandwidth = 0;     // 0 narrow, 1 wide
    AudioPath path = AudioPath::Normal;
};

// One adjustable value of the parameter adjustment window.
struct AlignControl {
    std::string name; // "Sql1": its bar is tbSql1, its value field ceSql1, its label lSql1
    ControlKind kind;
    AddressRule rule;
    int base;     // address, per-segment code k or offset in the volume pair, as the rule says
    int halfStep; // SegmentHalf: how much further the upper half's value lies
    int index;    // level, sub-range, tone row or battery position within its kind
    int min;      // range of the bar
    int max;
    std::string marker; // object name of the frame that shows its level or row is under adjustment; "" none
    std::string caption;
    std::string page; // object name of the page its bar stands on
    std::string hint; // fixed hint of its bar; "" where the window makes it (receive adjust, CTCSS rows)
};

// Every control of the window, grouped by kind in the order the window shows them.
std::span<const AlignControl> AlignControls();
// The control of a name; nullptr for none.
const AlignControl* FindControl(std::string_view name);
// The alignment address a control stands for at a position.
int ControlAddress(const AlignControl& control, const ControlPosition& position);

// A page of bars: the controls whose page it is, one row each, in table order.
struct AlignPage {
    const char* name;    // object name; the language files translate its tab caption by it
    const char* caption; // caption of its tab
    int columnRows;      // bars in a column before the next column begins; 0 for one column
    int stretchAfter;    // the row that many rows below the bars takes the spare height; -1 for none
};
// The three pages of the battery tab.
std::span<const AlignPage> BatteryPages();
// The receive and transmit pages: squelch, receive adjust, power, modulation, CTCSS/DCS deviation.
std::span<const AlignPage> RxTxPages();

// A list of the Base Sets page: a number stored at an address, shown as the item of its text.
struct BaseSetting {
    const char* name;               // object name of the list; its label is "l" + name
    const char* label;              // caption of its label
    int address;                    // first byte of the number, little-endian
    int size;                       // bytes of the number
    int unitsPerMHz;                // an item "12.800MHz" stores 12.8 times this; 0: the item index less one
    std::vector<std::string> items; // "<Selected>" first: a stored number no item shows
};
// Reference oscillator, intermediate frequency, synthesiser chip.
std::span<const BaseSetting> BaseSettings();
// The item of the stored number; 0 ("<Selected>") for a number no item has.
int BaseSettingItem(const TALL& all, const BaseSetting& setting);
// The bytes an item stores (setting.size of them); empty for "<Selected>" or an index off the list.
std::vector<std::uint8_t> BaseSettingBytes(const BaseSetting& setting, int item);

} // namespace kv
