/*
 * Keeps the settings area of the radio image in shape: it reads and writes bit fields of setting
 * bytes through masks, checks them against a fixed range table, and builds a fresh image. NewImage
 * fills the main region with 0xFF, lays the 64 default setting bytes over it, optionally clears
 * the service regions, writes the model header and the current date stamp, and then runs
 * ValidateSettings. SettingGet and SettingSet find a field's position from the lowest set bit of
 * its mask. SettingCheck combines them with InRangeOr, and ValidateSettings walks kValidation with
 * it before applying fixes that span several bytes.
 */
#include "state/tall.h"

#include "codec/numtext.h"
#include "state/models.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kv {

namespace {

constexpr std::array<std::uint8_t, 64> kSettingDefaults = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
    0x00, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x02, 0x07, 0x05, 0x04, //
    0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
};

// Setting byte, mask, max, default; every minimum is 0. Applied top to bottom.
constexpr SettingRange kValidation[] = {
    {7, 0xF0, 7, 4},    {8, 0x03, 2, 2},    {12, 0x0F, 10, 4}, {12, 0xF0, 13, 5}, {13, 0xFF, 9, 5},
    {14, 0xFF, 40, 12}, {15, 0xFF, 10, 0},  {9, 0xFF, 7, 4},   {16, 0xFF, 20, 0}, {17, 0xFF, 14, 0},
    {18, 0x0F, 8, 4},   {19, 0xFF, 9, 4},   {20, 0x03, 2, 0},  {20, 0xF0, 4, 1},  {21, 0xFF, 18, 1},
    {22, 0xFF, 27, 12}, {23, 0xFF, 27, 12}, {24, 0xFF, 16, 0}, {25, 0xFF, 9, 3},  {26, 0xFF, 7, 1},
    {27, 0xFF, 9, 6},   {28, 0xFF, 7, 1},   {29, 0xFF, 9, 6},  {30, 0xFF, 7, 1},  {31, 0xFF, 9, 6},
    {48, 0x0F, 10, 1},  {48, 0xF0, 10, 0},  {49, 0xFF, 24, 9}, {50, 0xFF, 16, 0}, {51, 0x0F, 6, 0},
    {53, 0x3F, 15, 10}, {53, 0xC0, 2, 0},   {54, 0x0F, 13, 0}, {54, 0xF0, 14, 1},
};

// Setting byte n lies kSettingsOffset bytes into the image, so n is relative to the settings area
// and not to the image.
std::uint8_t& SettingByte(TALL& all, std::uint8_t n) {
    return all.Image[kSettingsOffset + n];
}

} // namespace

std::span<const SettingRange> ValidationTable() {
    return kValidation;
}
std::span<const std::uint8_t, 64> SettingDefaults() {
    return kSettingDefaults;
}

// The shift is the index of the lowest set bit: 0x0F gives 0, 0xF0 gives 4, and 0xC0 gives 6. A
// zero mask would otherwise loop forever, so it returns 8 early, which callers read as an empty
// field.
int MaskShift(std::uint8_t mask) {
    if (mask == 0) return 8;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return shift;
}

std::uint8_t SettingGet(const TALL& all, std::uint8_t n, std::uint8_t mask) {
    int shift = MaskShift(mask);
    // A zero mask has no bits, so the field reads as 0.
    if (shift >= 8) return 0;
    return static_cast<std::uint8_t>((all.Image[kSettingsOffset + n] & mask) >> shift);
}

void SettingSet(TALL& all, std::uint8_t n, std::uint8_t mask, std::uint8_t value) {
    int shift = MaskShift(mask);
    std::uint8_t& b = SettingByte(all, n);
    // With a zero mask nothing is shifted in, and ~mask keeps the whole byte, so the call leaves
    // the byte unchanged.
    unsigned shifted = shift >= 8 ? 0u : static_cast<unsigned>(value) << shift;
    b = static_cast<std::uint8_t>((b & ~mask) | shifted);
}

int InRangeOr(int value, int min, int max, int def) {
    return (value >= min && value <= max) ? value : def;
}

void SettingCheck(TALL& all, std::uint8_t n, std::uint8_t mask, std::uint8_t min, std::uint8_t max,
                  std::uint8_t def) {
    // The field is read, clamped and written back in place. Bits outside the mask are kept, so a
    // nibble can be fixed without touching its neighbour.
    int v = SettingGet(all, n, mask);
    SettingSet(all, n, mask, static_cast<std::uint8_t>(InRangeOr(v, min, max, def)));
}

void WriteModelHeader(TALL& all) {
    auto& img = all.Image;
    img[kModelHeaderOffset] = 0x50;
    // ModelIdent is padded with spaces up to kModelIdentLength, and any characters past that
    // length are dropped.
    for (int i = 0; i < kModelIdentLength; ++i)
        img[kModelIdentOffset + i] =
            i < static_cast<int>(all.ModelIdent.size()) ? static_cast<std::uint8_t>(all.ModelIdent[i]) : ' ';
    img[kVariantOffset] = all.VariantCode;
    img[kBandCodeOffset] = BandList().CodeOf(all.BandText);
}

void WriteDateStamp(std::span<std::uint8_t, kDateStampLength> dest, std::string_view text) {
    // Character positions of year, month, day, hour, minute and second in "yyyy-MM-dd HH:mm:ss".
    struct Piece {
        std::size_t pos, len;
    };
    constexpr Piece pieces[] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    // All six pieces are parsed before any byte is written, so a bad piece leaves dest entirely
    // 0xFF rather than half written.
    std::array<long long, 6> values{};
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        auto v = text.size() >= pieces[i].pos + pieces[i].len
                     ? ParseInteger(text.substr(pieces[i].pos, pieces[i].len))
                     : std::nullopt;
        // The year must fit its 16 bits and the others their byte, or the stamp would lie.
        long long limit = i == 0 ? 0xFFFF : 0xFF;
        if (!v || *v < 0 || *v > limit) {
            std::fill(dest.begin(), dest.end(), 0xFF);
            return;
        }
        values[i] = *v;
    }
    // The year is stored low byte first: a year of 258 gives 0x02 and then 0x01. Month through
    // second follow in dest[2] to dest[6].
    dest[0] = static_cast<std::uint8_t>(values[0] & 0xFF);
    dest[1] = static_cast<std::uint8_t>((values[0] >> 8) & 0xFF);
    for (int i = 1; i < 6; ++i)
        dest[1 + i] = static_cast<std::uint8_t>(values[i]);
}

std::string NowStampText() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[80];
    // tm_year counts from 1900 and tm_mon from 0, so both are corrected to match the text format
    // that WriteDateStamp parses.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void StampImageNow(TALL& all) {
    WriteDateStamp(
        std::span<std::uint8_t, kDateStampLength>(all.Image.data() + kDateStampOffset, kDateStampLength),
        NowStampText());
}

void NewImage(TALL& all, bool keepServiceRegions) {
    auto& img = all.Image;
    std::fill(img.begin() + kMainStart, img.begin() + kMainEnd + 1, 0xFF);
    // The defaults are copied after the fill, so the fill cannot overwrite them.
    std::copy(kSettingDefaults.begin(), kSettingDefaults.end(), img.begin() + kSettingsOffset);
    if (!keepServiceRegions) std::fill(img.begin() + kAlignStart, img.end(), 0xFF);
    WriteModelHeader(all);
    StampImageNow(all);
    // Validation runs last, so the defaults and any kept bytes are forced into range, and the band
    // code is written once more.
    ValidateSettings(all);
}

void ValidateSettings(TALL& all) {
    for (const auto& r : kValidation)
        SettingCheck(all, r.n, r.mask, 0, r.max, r.def);
    // The high nibble of byte 59 may be at most 1, and its low nibble and the high nibble of byte
    // 60 at most 9. If any of them is off, both bytes are cleared together.
    if (SettingGet(all, 59, 0xF0) > 1 || SettingGet(all, 59, 0x0F) > 9 || SettingGet(all, 60, 0xF0) > 9) {
        SettingByte(all, 59) = 0;
        SettingByte(all, 60) = 0;
    }
    // With a single key, bytes 28 to 31 are made to repeat the pair at bytes 26 and 27, so the
    // unused entries match the first one.
    if (all.KeyCount == 1) {
        SettingByte(all, 28) = SettingByte(all, 26);
        SettingByte(all, 29) = SettingByte(all, 27);
        SettingByte(all, 30) = SettingByte(all, 26);
        SettingByte(all, 31) = SettingByte(all, 27);
    }
    // Bit 0x08 of byte 20 is set on every pass, whatever it held before.
    SettingSet(all, 20, 0x08, 1);
    all.Image[kBandCodeOffset] = BandList().CodeOf(all.BandText);
}

} // namespace kv
