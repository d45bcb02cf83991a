// DTMF digit codec: digit strings stored one digit per nibble in the setting bytes.
#pragma once

#include "state/settings_table.h"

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

// The codes as the DTMF window shows and stores them. Texts given to the Store functions hold only
// upper-case DTMF characters (ID code: decimal digits), as the window's key filters let through;
// longer texts are cut to the field.

// A PTT ID or stun/kill code: empty when its absent flag is set, else its length's digits.
std::string DtmfCodeText(const TALL& all, const DtmfCode& code);
// Empty text sets only the absent flag (the digits and length stay in the image); other text clears
// the flag and stores the length and the digits. Sets Modified.
void StoreDtmfCode(TALL& all, const DtmfCode& code, std::string_view text);
// The ID code: its decimal digits up to the first other nibble (at most 10), padded with "0" to 3.
std::string IdCodeText(const TALL& all);
// Stores up to 6 digits; fewer than 3 are padded with "0" on the right. Returns the text stored.
std::string StoreIdCode(TALL& all, std::string_view digits);
// Autodial memory m (1..16): its digits, empty when its length byte is 0 or above 16.
std::string AutodialText(const TALL& all, int m);
// Stores memory m: its length byte (0 for empty text: not in use) and its digits. Sets Modified.
void StoreAutodial(TALL& all, int m, std::string_view text);

} // namespace kv
