// Number and text helpers shared by the codecs: locale-independent parsing and formatting with '.'.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

// Raised when a text that should be a number or a code cannot be converted.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Text with leading and trailing blanks and control characters removed.
std::string_view Trim(std::string_view text);
// Decimal number with '.' as separator (blanks around it allowed); nullopt when not a number.
std::optional<double> ParseDecimal(std::string_view text);
// Whole decimal number (optional sign, blanks around it allowed); nullopt when not one.
std::optional<long long> ParseInteger(std::string_view text);
// Like ParseDecimal / ParseInteger but raising ConversionError with the offending text.
double ToDecimal(std::string_view text);
long long ToInteger(std::string_view text);
// value with exactly `decimals` decimals and '.' as separator, rounded half away from zero.
std::string FormatFixed(double value, int decimals);
// value rounded half away from zero to a whole number.
long long RoundHalfAway(double value);
// Upper-cased ASCII copy.
std::string UpperAscii(std::string_view text);

} // namespace kv
