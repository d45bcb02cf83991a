// Tone codec: the 2-byte tone word (CTCSS in packed BCD tenths, DCS octal with polarity) and its texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A tone word: low byte first in the image.
struct ToneWord {
    std::uint8_t lo = 0xFF;
    std::uint8_t hi = 0xFF;
    friend bool operator==(const ToneWord&, const ToneWord&) = default;
};

// Text of a stored tone: "" for none, "67.0" for CTCSS, "D023N"/"D754I" for DCS.
// special is true for a channel whose QT/DQT type is "Special".
std::string DecodeTone(std::uint8_t lo, std::uint8_t hi, bool special);
// Tone word of a normalised tone text; "" gives FF FF. Raises ConversionError on unreadable text.
ToneWord EncodeTone(std::string_view text);
// The channel grid's normalisation of typed tone text.
std::string NormaliseToneText(std::string_view text);
// The tone a user's text names, when it names exactly one: "" for no tone (empty text, "none" or "off",
// case ignored); a CTCSS tone of 30.0 ... 290.0 Hz with at most one significant decimal as "0.0" text;
// "D" with three octal digits and an optional "N" or "I" as "D023N" text. nullopt for text that the
// grid's normalisation would turn into a different tone (D999N, 12, 67.05, d23, X).
std::optional<std::string> ExactToneText(std::string_view text);
// The alignment window's normalisation of typed DCS text; only kind "D" changes anything.
std::string NormaliseDcsText(std::string_view text, std::string_view kind);
// The 205 items offered by tone lists: the none text, 38 CTCSS tones, 83 DCS codes N, then I.
std::vector<std::string> FillToneList(std::string_view noneText);
// The text itself, or item 0 of the list when it is empty.
std::string ToneOrNone(const std::vector<std::string>& list, std::string_view text);

// The built-in CTCSS tones in hertz.
const std::vector<double>& CtcssTones();
// The built-in DCS codes, as decimal numbers whose digits are the octal digits (23 for 023).
const std::vector<int>& DcsCodes();

} // namespace kv
