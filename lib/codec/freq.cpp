/*
 * Converts frequencies between the four stored bytes, MHz doubles and texts, and checks typed
 * values against the model and band limits held in TALL. Stored values are signed 32-bit
 * little-endian counts of 10 Hz units. EncodeFreq and DecodeFreq cross that boundary, while
 * ParseFreq and RoundToStep work on the MHz value the grid edits.
 */
#include "codec/freq.h"

#include "codec/numtext.h"
#include "state/tall.h"

#include <cstdlib>
#include <limits>

namespace kv {

namespace {

constexpr double kUnitsPerMHz = 100000.0; // stored frequencies count 10 Hz units

std::int32_t BytesToInt(std::span<const std::uint8_t, 4> b) {
    // The top byte's high bit makes the result negative.
    std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(u);
}

} // namespace

std::string FreqToText(double mhz) {
    if (mhz == -1) return {};
    return FormatFixed(mhz, 5);
}

FreqCheck ParseFreq(const TALL& all, std::string_view text, double& mhz) {
    // Empty text leaves mhz as given and only checks it. Text that is not a number sets mhz to the
    // band's lower limit.
    if (!text.empty()) {
        auto v = ParseDecimal(text);
        if (!v) {
            mhz = all.BandLowerMHz;
            return FreqCheck::NotUsable;
        }
        mhz = *v;
    }
    // The order matters: first zero or below, then above the model maximum (replaced by the band
    // top), then below the model minimum (replaced by the band bottom). Only then come the band
    // limits, which keep the number.
    if (mhz <= 0) return FreqCheck::NotUsable;
    if (mhz > all.ModelMaxMHz) {
        mhz = all.BandUpperMHz;
        return FreqCheck::NotUsable;
    }
    if (mhz < all.ModelMinMHz) {
        mhz = all.BandLowerMHz;
        return FreqCheck::NotUsable;
    }
    if (mhz > all.BandUpperMHz || mhz < all.BandLowerMHz) return FreqCheck::OutOfBand;
    return FreqCheck::Ok;
}

double RoundToStep(const TALL& all, double mhz) {
    long long a = RoundHalfAway(mhz * kUnitsPerMHz);
    if (all.FreqStepA <= 0 || all.FreqStepB <= 0) return mhz;
    long long r1 = a % all.FreqStepA;
    long long r2 = a % all.FreqStepB;
    if (r1 == 0 || r2 == 0) return mhz;
    // Always downwards, onto whichever raster lies nearer below; a tie takes the 6.25 kHz raster.
    return static_cast<double>(r1 < r2 ? a - r1 : a - r2) / kUnitsPerMHz;
}

FreqBytes EncodeFreq(std::string_view text) {
    if (auto cut = text.find("MHz"); cut != std::string_view::npos) text = text.substr(0, cut);
    if (text.empty()) return {0xFF, 0xFF, 0xFF, 0xFF};
    double mhz = ToDecimal(text);
    long long v = RoundHalfAway(mhz * kUnitsPerMHz);
    // A value that does not fit the four stored bytes would be written wrapped: refuse it.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
        throw ConversionError("'" + std::string(text) + "' is not a storable frequency");
    auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

double DecodeFreq(std::span<const std::uint8_t, 4> bytes) {
    return BytesToInt(bytes) / kUnitsPerMHz;
}

std::string FreqBytesToText(std::span<const std::uint8_t, 4> bytes) {
    long long v = BytesToInt(bytes);
    if (v > 99999999) v = 40552500;
    std::string sign = v < 0 ? "-" : "";
    long long a = std::llabs(v);
    std::string whole = std::to_string(a / 100000);
    std::string frac = std::to_string(a % 100000);
    // Whole MHz are padded to three digits and the fraction to five: 44600625 gives "446.00625",
    // and -150 gives "-000.00150".
    return sign + std::string(whole.size() < 3 ? 3 - whole.size() : 0, '0') + whole + "." +
           std::string(5 - frac.size(), '0') + frac;
}

} // namespace kv
