/*
 * Parses and formats numbers with '.' whatever the locale, using std::from_chars and
 * std::to_chars, and trims and upper-cases texts. The Parse functions report failure as nullopt,
 * and the To functions turn it into ConversionError.
 */
#include "codec/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kv {

std::string_view Trim(std::string_view text) {
    // Every byte up to the space counts as blank; bytes 0x80 and above do not, because of the
    // unsigned cast.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> ParseDecimal(std::string_view text) {
    text = Trim(text);
    // from_chars refuses a leading '+', so one is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text fails the parse. "inf" and "nan", which from_chars accepts, are refused as not
    // finite.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value outside long long gives an error code and so nullopt.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double ToDecimal(std::string_view text) {
    if (auto v = ParseDecimal(text)) return *v;
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

long long ToInteger(std::string_view text) {
    if (auto v = ParseInteger(text)) return *v;
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

long long RoundHalfAway(double value) {
    return std::llround(value);
}

std::string FormatFixed(double value, int decimals) {
    // Scale and round half away from zero first, so a value typed with the shown number of
    // decimals comes back exactly as typed rather than by its binary representation.
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale);
    char buf[64];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, rounded / scale, std::chars_format::fixed, decimals);
    // Happens only when the buffer is too small, for very large values.
    if (ec != std::errc{}) return "0";
    std::string out(buf, end);
    // Catches values that round to zero from below: -0.004 with two decimals rounds to -0.0 and
    // would print "-0.00".
    if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos)
        out.erase(0, 1); // no "-0.00"
    return out;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace kv
