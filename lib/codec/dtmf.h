// DTMF digit codec: digit strings stored one digit per nibble in the setting bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;

// Nibble code of the filler after a digit string ("*").
inline constexpr std::uint8_t kDigitFiller = 15;
// Highest code of a decimal digit; ID codes stop at the first nibble above it.
inline constexpr std::uint8_t kLastDecimalDigit = 9;

// Code of a DTMF character: "0"-"9" 0-9, "A"-"D" 10-13, "#" 14, "*" 15; anything else gives 0.
std::uint8_t DigitCode(char c);
// Character of a nibble code (only the low four bits are used).
char DigitChar(std::uint8_t code);
// True for the characters of the DTMF alphabet in upper case: 0-9, A-D, # and *.
bool IsDtmfChar(char c);

// Reads up to count digits from setting byte base on, high nibble first; stops before the first
// nibble above max. Never reads beyond the settings area.
std::string ReadDigits(const TALL& all, int base, int count, int max);
// Stores text, padded with "*" and cut to count characters, from setting byte base on, two digits
// per byte, the first of each pair in the high nibble; sets Modified.
void WriteDigits(TALL& all, int base, int count, std::string_view text);

// Numbers (1..16) of the autodial memories in use: those whose length byte is 1..16.
std::vector<int> AutodialInUse(const TALL& all);

} // namespace kv
