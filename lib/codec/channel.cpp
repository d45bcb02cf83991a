/*
 * Reads and writes the 16-byte channel records of the image and the in-use and scan bitmaps in the
 * settings area. Every field is a byte-and-mask pair, so DecodeChannel and SetChannelField share
 * one layout. Whether a channel exists depends only on the in-use bitmap. In this file, only the
 * receive-frequency case of SetChannelField sets that bit, apart from the flag setter itself.
 * CreateChannel builds a new record by sending each default field through SetChannelField in turn.
 */
#include "codec/channel.h"

#include "codec/freq.h"
#include "codec/numtext.h"
#include "codec/tone.h"
#include "state/tall.h"

#include <algorithm>

namespace kv {

namespace {

// Byte positions inside a channel record.
constexpr int kRxFreqByte = 0, kTxFreqByte = 4, kRxToneByte = 8, kTxToneByte = 10, kFlags12 = 12,
              kFlags13 = 13, kCallsByte = 14;

// One bit field of a channel record: byte and mask.
struct RecordField {
    int byte;
    std::uint8_t mask;
};
// kApro covers the compander and scrambler bits together, so writing it sets both at once.
// kCall1Memory and kCall2Memory are the low and high nibbles of byte 14.
constexpr RecordField kPower{kFlags12, 0x01}, kBusyLock{kFlags12, 0x04}, kTailElim{kFlags12, 0x10},
    kVox{kFlags12, 0x20}, kSpacing{kFlags12, 0x40}, kDqtType{kFlags12, 0x80}, kCompander{kFlags13, 0x01},
    kScrambler{kFlags13, 0x02}, kApro{kFlags13, 0x03}, kCall1Absent{kFlags13, 0x04},
    kCall2Absent{kFlags13, 0x08}, kPttId{kFlags13, 0x30}, kScanCopy{kFlags13, 0x40}, kAni{kFlags13, 0x80},
    kCall1Memory{kCallsByte, 0x0F}, kCall2Memory{kCallsByte, 0xF0};

// Codes 6..19 that write one bit field with the value as given.
struct PlainField {
    int code;
    RecordField field;
};
constexpr PlainField kPlainFields[] = {
    {kFieldDqtType, kDqtType},
    {kFieldPower, kPower},
    {kFieldSpacing, kSpacing},
    {kFieldVox, kVox},
    {kFieldBusyLock, kBusyLock},
    {kFieldCompander, kCompander},
    {kFieldScrambler, kScrambler},
    {kFieldTailElim, kTailElim},
    {kFieldAni, kAni},
};

std::uint8_t* Record(TALL& all, int n) {
    return all.Image.data() + ChannelOffset(n);
}

// Masks the field and shifts it down by MaskShift of its mask, so a multi-bit field such as kPttId
// comes back as a small integer.
std::uint8_t Get(const std::uint8_t* rec, RecordField f) {
    return static_cast<std::uint8_t>((rec[f.byte] & f.mask) >> MaskShift(f.mask));
}

// Only the field's own bits change. Value bits that fall outside the mask after the shift are
// dropped, so an oversized value is cut to the field's width.
void Put(std::uint8_t* rec, RecordField f, long long value) {
    auto shifted = static_cast<unsigned>(value) << MaskShift(f.mask);
    rec[f.byte] = static_cast<std::uint8_t>((rec[f.byte] & ~f.mask) | (shifted & f.mask));
}

// Channels 1..16 are image blocks 1..16; anything else has no record.
constexpr int kMaxChannels = 16;
// Guards every bitmap access and every record write here. Channel numbers outside 1..16 read as
// not in use, and writes to them do nothing.
bool ValidChannel(int n) {
    return n >= 1 && n <= kMaxChannels;
}

// Decodes a call reference, repairing it when the memory it names has a broken length byte.
std::uint8_t DecodeCall(TALL& all, std::uint8_t* rec, RecordField absent, RecordField memory) {
    // A set absent bit means no call. Otherwise nibble k names memory k+1: nibble 2 names memory
    // 3, whose length byte is settings byte 96 + 9*2 = 114. A length above 16 sets the absent bit
    // in the image itself, which is why DecodeChannel takes a non-const TALL.
    if (Get(rec, absent) != 0) return 0;
    int k = Get(rec, memory);
    if (all.Image[kSettingsOffset + AutodialLengthByte(k + 1)] <= 16) return static_cast<std::uint8_t>(k + 1);
    Put(rec, absent, 1);
    return 0;
}

} // namespace

bool ChannelFlag(const TALL& all, int n, int kind) {
    if (!ValidChannel(n)) return false;
    int i = n - 1;
    // Bit i = n-1 lives in byte i/8: settings bytes 0-1 for the in-use map, two bytes later for
    // the scan map. A clear bit means on. For channel 10, i = 9, so the bit is bit 1 of byte 1
    // (byte 3 for scan).
    int byte = i / 8 + (kind == kScanMap ? 2 : 0);
    return (all.Image[kSettingsOffset + byte] & (1u << (i % 8))) == 0;
}

void SetChannelFlag(TALL& all, int n, int kind, bool on) {
    if (!ValidChannel(n)) return;
    int i = n - 1;
    std::uint8_t& b = all.Image[kSettingsOffset + i / 8 + (kind == kScanMap ? 2 : 0)];
    auto bit = static_cast<std::uint8_t>(1u << (i % 8));
    // Clearing the bit turns the flag on; setting it turns the flag off.
    b = on ? static_cast<std::uint8_t>(b & ~bit) : static_cast<std::uint8_t>(b | bit);
}

int CountChannels(const TALL& all, int n, int kind) {
    int count = 0;
    // Channels past 16 never count, since ChannelFlag rejects them.
    for (int ch = 1; ch <= n; ++ch)
        if (ChannelFlag(all, ch, kind)) ++count;
    return count;
}

bool DecodeChannel(TALL& all, int n, TChannel& c) {
    // Only the in-use bitmap decides; the record of such a channel is not read.
    if (!ChannelFlag(all, n, kInUseMap)) {
        c.RxFreq = -1;
        return false;
    }
    std::uint8_t* rec = Record(all, n);
    // The top bit of the fourth receive byte is masked off, so it never affects the frequency.
    std::uint8_t rx[4] = {rec[0], rec[1], rec[2], static_cast<std::uint8_t>(rec[3] & 0x7F)};
    c.RxFreq = DecodeFreq(std::span<const std::uint8_t, 4>(rx, 4));
    // A last transmit byte of 0xFF means there is no transmit frequency.
    c.TxFreq = rec[kTxFreqByte + 3] == 0xFF
                   ? -1
                   : DecodeFreq(std::span<const std::uint8_t, 4>(rec + kTxFreqByte, 4));
    // DqtType bit 0 makes both tones decode in the special form.
    bool special = Get(rec, kDqtType) == 0;
    c.RxTone = DecodeTone(rec[kRxToneByte], rec[kRxToneByte + 1], special);
    c.TxTone = DecodeTone(rec[kTxToneByte], rec[kTxToneByte + 1], special);
    c.BusyLock = Get(rec, kBusyLock);
    c.Power = Get(rec, kPower);
    c.Bandwidth = Get(rec, kSpacing);
    c.DqtType = Get(rec, kDqtType);
    c.TailElim = Get(rec, kTailElim);
    c.Vox = Get(rec, kVox);
    c.Compander = Get(rec, kCompander);
    c.Scrambler = Get(rec, kScrambler);
    c.Ani = Get(rec, kAni);
    // PTT-ID is stored inverted: a field value of 3 decodes as 0. Apro flips both low bits of byte
    // 13, so bits 10 decode as 1.
    c.PttId = static_cast<std::uint8_t>(3 - Get(rec, kPttId));
    c.Apro = static_cast<std::uint8_t>((rec[kFlags13] ^ 3) & 3);
    c.Call1 = DecodeCall(all, rec, kCall1Absent, kCall1Memory);
    c.Call2 = DecodeCall(all, rec, kCall2Absent, kCall2Memory);
    // Scan reads 0 when the scan bitmap says the channel is scanned.
    c.Scan = ChannelFlag(all, n, kScanMap) ? 0 : 1;
    return true;
}

void SetChannelField(TALL& all, int n, int code, std::string_view text) {
    if (!ValidChannel(n)) return;
    std::uint8_t* rec = Record(all, n);
    switch (code) {
    case kFieldRxFreq: {
        // Each case encodes before writing, so text that fails to encode leaves the record and the
        // maps untouched.
        FreqBytes f = EncodeFreq(text);
        std::copy(f.begin(), f.end(), rec + kRxFreqByte);
        // An all-0xFF receive frequency deletes the channel. The rest of the record is filled with
        // 0xFF and the scan bit is cleared before the in-use bit is updated.
        bool deleted = f == FreqBytes{0xFF, 0xFF, 0xFF, 0xFF};
        if (deleted) {
            std::fill(rec + kTxFreqByte, rec + kChannelRecordSize, 0xFF);
            SetChannelFlag(all, n, kScanMap, false);
        }
        SetChannelFlag(all, n, kInUseMap, !deleted);
        return;
    }
    case kFieldTxFreq: {
        FreqBytes f = EncodeFreq(text);
        std::copy(f.begin(), f.end(), rec + kTxFreqByte);
        return;
    }
    case kFieldRxTone:
    case kFieldTxTone: {
        ToneWord w = EncodeTone(text);
        int at = code == kFieldRxTone ? kRxToneByte : kTxToneByte;
        rec[at] = w.lo;
        rec[at + 1] = w.hi;
        return;
    }
    default:
        break;
    }
    // Codes outside 6..19 are ignored. ToInteger runs before any write, so unreadable text changes
    // nothing.
    if (code < kFieldDqtType || code > kFieldApro) return;
    long long v = ToInteger(text);
    for (const auto& p : kPlainFields)
        if (p.code == code) return Put(rec, p.field, v);
    switch (code) {
    case kFieldScan: {
        // Only the value's low byte decides, and nonzero means not scanned. The value is also
        // written to the record's scan copy bit, next to the bitmap.
        bool notScanned = (v & 0xFF) != 0;
        Put(rec, kScanCopy, v);
        SetChannelFlag(all, n, kScanMap, !notScanned);
        return;
    }
    case kFieldPttId:
        // Stored inverted to match the decode, so a typed 0 stores 3.
        return Put(rec, kPttId, 3 - v);
    case kFieldCall1:
    case kFieldCall2: {
        bool first = code == kFieldCall1;
        // Zero sets the absent bit and leaves the memory nibble as it was. Memory m stores nibble
        // m-1, so 3 stores 2.
        if ((v & 0xFF) == 0) return Put(rec, first ? kCall1Absent : kCall2Absent, 1);
        Put(rec, first ? kCall1Absent : kCall2Absent, 0);
        return Put(rec, first ? kCall1Memory : kCall2Memory, v - 1);
    }
    case kFieldApro:
        // Stores v^3, the inverse of the flip in DecodeChannel.
        return Put(rec, kApro, v ^ 3);
    default:
        return;
    }
}

void CreateChannel(TALL& all, int n, std::string_view rxText) {
    // The receive frequency goes first because it sets the in-use bit, or clears the record on
    // deletion. The transmit frequency then gets the same text, so transmit starts equal to
    // receive.
    const std::pair<int, std::string_view> steps[] = {
        {kFieldRxFreq, rxText}, {kFieldTxFreq, rxText}, {kFieldRxTone, ""},   {kFieldTxTone, ""},
        {kFieldBusyLock, "1"},  {kFieldPower, "1"},     {kFieldScan, "0"},    {kFieldCompander, "1"},
        {kFieldScrambler, "1"}, {kFieldSpacing, "1"},   {kFieldPttId, "0"},   {kFieldAni, "1"},
        {kFieldCall1, "0"},     {kFieldCall2, "0"},     {kFieldDqtType, "1"}, {kFieldTailElim, "1"},
        {kFieldVox, "1"},
    };
    for (const auto& [code, text] : steps)
        SetChannelField(all, n, code, text);
}

} // namespace kv
