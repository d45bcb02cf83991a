// Frequency codec: stored frequency (4 bytes, 10 Hz units, little-endian), MHz numbers and texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

struct TALL;

// Four stored bytes of a frequency, least significant first; FF FF FF FF is "no frequency".
using FreqBytes = std::array<std::uint8_t, 4>;

// Result of ParseFreq.
enum class FreqCheck : int {
    Ok = 0,        // accepted
    NotUsable = 1, // message key ErrRange; number replaced or kept as described
    OutOfBand = 2, // message key OutRange; inside the model's limits, outside the band
};

// "" for -1, otherwise the number with five decimals ("446.00625").
std::string FreqToText(double mhz);
// Reads typed text into mhz and checks it against the model and band limits of the state record.
FreqCheck ParseFreq(const TALL& all, std::string_view text, double& mhz);
// Snaps a frequency down onto the nearer of the two channel rasters (unchanged when on either).
double RoundToStep(const TALL& all, double mhz);
// Stored bytes of a frequency text (a trailing "MHz" is stripped); empty text gives FF FF FF FF.
// Raises ConversionError for text that is not a number.
FreqBytes EncodeFreq(std::string_view text);
// MHz of four stored bytes taken as a signed 32-bit count of 10 Hz units.
double DecodeFreq(std::span<const std::uint8_t, 4> bytes);
// "000.00000" form of four stored bytes, as the alignment data shows them.
std::string FreqBytesToText(std::span<const std::uint8_t, 4> bytes);

} // namespace kv
