// Channel record codec: 16-byte channel records, the in-use and scan bitmaps, field codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct TALL;

// The decoded view of one channel.
struct TChannel {
    double RxFreq = -1;         // receive frequency, MHz; -1 for a channel not in use
    double TxFreq = -1;         // transmit frequency, MHz; -1 for none
    std::string RxTone;         // receive tone text, empty for none
    std::string TxTone;         // transmit tone text
    std::uint8_t BusyLock = 0;  // busy-lock bit
    std::uint8_t Bandwidth = 0; // channel spacing bit: 0 narrow, 1 wide
    std::uint8_t Power = 0;     // TX power bit: 0 low, 1 high
    std::uint8_t Scan = 0;      // 0 scanned, 1 not scanned
    std::uint8_t TailElim = 0;  // tail elimination: 0 off, 1 on
    std::uint8_t DqtType = 0;   // 0 special, 1 normal
    std::uint8_t Apro = 0;      // compander/scrambler: 0 both off, 1 compander, 2 scrambler, 3 both
    std::uint8_t Compander = 0; // compander bit: 0 on, 1 off
    std::uint8_t Scrambler = 0; // scrambler bit: 0 on, 1 off
    std::uint8_t PttId = 0;     // 0 off, 1 BOT, 2 EOT, 3 both
    std::uint8_t Ani = 0;       // ANI bit
    std::uint8_t Call1 = 0;     // 0 none, 1..16 autodial memory
    std::uint8_t Call2 = 0;     // 0 none, 1..16
    std::uint8_t Vox = 0;       // VOX bit: 0 on, 1 off
};

// Bitmap kinds.
enum ChannelMap : int { kInUseMap = 0, kScanMap = 1 };

// Field codes of SetChannelField; also the channel grid's column IDs.
enum FieldCode : int {
    kFieldRxFreq = 2,
    kFieldTxFreq = 3,
    kFieldRxTone = 4,
    kFieldTxTone = 5,
    kFieldDqtType = 6,
    kFieldPower = 7,
    kFieldSpacing = 8,
    kFieldVox = 9,
    kFieldScan = 10,
    kFieldBusyLock = 11,
    kFieldCompander = 12,
    kFieldScrambler = 13,
    kFieldTailElim = 14,
    kFieldPttId = 15,
    kFieldAni = 16,
    kFieldCall1 = 17,
    kFieldCall2 = 18,
    kFieldApro = 19,
};

// Image offset of channel n's record (channel n is block n).
constexpr int ChannelOffset(int n) {
    return 16 * n;
}
// Setting byte of autodial memory m's (1..16) length.
constexpr int AutodialLengthByte(int m) {
    return 96 + 9 * (m - 1);
}

// True when the channel's bit in the map is 0 (in use / scanned).
bool ChannelFlag(const TALL& all, int n, int kind);
// Bit := 0 when on, else 1.
void SetChannelFlag(TALL& all, int n, int kind, bool on);
// Number of channels 1..n whose bit in the map is 0.
int CountChannels(const TALL& all, int n, int kind);
// Decodes channel n into c; false (and c.RxFreq = -1) when not in use. Repairs broken call references.
bool DecodeChannel(TALL& all, int n, TChannel& c);
// Writes one field of channel n from text; raises ConversionError on unreadable text, image unchanged.
void SetChannelField(TALL& all, int n, int code, std::string_view text);
// Makes channel n a new channel with the typed receive frequency and the default fields.
void CreateChannel(TALL& all, int n, std::string_view rxText);

} // namespace kv
