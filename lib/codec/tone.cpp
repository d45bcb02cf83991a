/*
 * Converts CTCSS tones and DCS codes between their two stored bytes and the texts the grid shows.
 * A CTCSS tone is four packed BCD digits of tenths of a hertz. A DCS code sets bit 0x80 of the
 * high byte, holds its first digit in that byte's low nibble and the other two in the low byte,
 * with bit 0x40 for I. The Normalise and Exact functions shape typed text for EncodeTone.
 */
#include "codec/tone.h"

#include "codec/numtext.h"

#include <cmath>
#include <cstdio>

namespace kv {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string Hex2(std::uint8_t b) {
    return {kHex[b >> 4], kHex[b & 0x0F]};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte whose two hexadecimal digits are given.
std::uint8_t HexByteValue(char high, char low) {
    int h = HexDigit(high), l = HexDigit(low);
    if (h < 0 || l < 0) throw ConversionError(std::string("'") + high + low + "' is not a hexadecimal byte");
    return static_cast<std::uint8_t>(h * 16 + l);
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

std::string DcsText(int code, char polarity) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "D%03d%c", code, polarity);
    return buf;
}

} // namespace

const std::vector<double>& CtcssTones() {
    static const std::vector<double> tones = {
        67.0,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,  97.4,  100.0, 103.5,
        107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8, 136.5, 141.3, 146.2, 151.4, 156.7, 162.2,
        167.9, 173.8, 179.9, 186.2, 192.8, 203.5, 210.7, 218.1, 225.7, 233.6, 241.8, 250.3};
    return tones;
}

const std::vector<int>& DcsCodes() {
    static const std::vector<int> codes = {
        23,  25,  26,  31,  32,  36,  43,  47,  51,  54,  65,  71,  72,  73,  74,  114, 115,
        116, 125, 131, 132, 134, 143, 152, 155, 156, 162, 165, 172, 174, 205, 223, 226, 243,
        244, 245, 251, 261, 263, 265, 271, 306, 311, 315, 331, 343, 346, 351, 364, 365, 371,
        411, 412, 413, 423, 431, 432, 445, 464, 465, 466, 503, 506, 516, 532, 546, 565, 606,
        612, 624, 627, 631, 632, 654, 662, 664, 703, 712, 723, 732, 734, 743, 754};
    return codes;
}

std::string DecodeTone(std::uint8_t lo, std::uint8_t hi, bool special) {
    if (lo == 0xFF && hi == 0xFF) return {};
    if (hi & 0x80) {
        std::uint8_t d = hi & 0x0F;
        if (special) {
            if (hi & 0x10) hi &= 0xA0; // clears the polarity bit
            d &= 0x07;
            lo &= 0x77;
        }
        // lo 0x23 and hi 0x80 give "0023"; the leading 0 is dropped and the result is "D023N",
        // while hi 0xC0 gives "D023I".
        std::string t = (Hex2(d) + Hex2(lo)).substr(1);
        return "D" + t + ((hi & 0x40) ? "I" : "N");
    }
    std::string s = Hex2(hi) + Hex2(lo);
    if (s.find_first_of("ABCDEF") != std::string::npos) return {}; // not packed BCD: no tone
    // The hex digits of the two bytes are read as a decimal count of tenths: hi 0x08 and lo 0x85
    // give "0885", which is 88.5.
    return FormatFixed(std::stoi(s) / 10.0, 1);
}

ToneWord EncodeTone(std::string_view text) {
    std::string t = UpperAscii(text);
    if (t.empty()) return {};
    if (t[0] == 'D') {
        if (t.size() < 5) throw ConversionError("'" + t + "' is not a DCS code");
        if (t[4] == 'N')
            t[4] = '8';
        else if (t[4] == 'I')
            t[4] = 'C';
        return {HexByteValue(t[2], t[3]), HexByteValue(t[4], t[1])};
    }
    double hz = ToDecimal(t);
    // 88.5 gives 885, printed "0885", so lo is 0x85 and hi is 0x08. The 0..9999 limit keeps the
    // value to four digits.
    long long tenths = RoundHalfAway(hz * 10);
    if (tenths < 0 || tenths > 9999) throw ConversionError("'" + t + "' is not a CTCSS tone");
    char s[8];
    std::snprintf(s, sizeof s, "%04lld", tenths);
    return {HexByteValue(s[2], s[3]), HexByteValue(s[0], s[1])};
}

std::string NormaliseToneText(std::string_view text) {
    if (text.empty()) return {};
    if (text[0] >= '0' && text[0] <= '9') {
        auto x = ParseDecimal(text);
        if (!x) return "67.0";
        // Numbers are clamped to 30..290 Hz; a leading digit that fails to parse gives "67.0".
        double hz = *x < 30.0 ? 30.0 : (*x > 290.0 ? 290.0 : *x);
        return FormatFixed(hz, 1);
    }
    std::string t = UpperAscii(text);
    if (t[0] != 'D') return "D777N";
    t += "000N";
    for (int i = 1; i <= 3; ++i)
        if (!IsOctalDigit(t[i])) t[i] = '7';
    if (t[4] != 'N' && t[4] != 'I') t[4] = 'N';
    return t.substr(0, 5);
}

std::optional<std::string> ExactToneText(std::string_view text) {
    const std::string t = UpperAscii(Trim(text));
    // An empty string means no tone; nullopt means text that NormaliseToneText would change.
    if (t.empty() || t == "NONE" || t == "OFF") return std::string();
    if (t[0] >= '0' && t[0] <= '9') {
        // Digits with at most one decimal point, and a value the normalisation keeps.
        if (t.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
        if (t.find('.') != t.rfind('.')) return std::nullopt;
        auto hz = ParseDecimal(t);
        if (!hz || *hz < 30.0 || *hz > 290.0) return std::nullopt;
        const double tenths = *hz * 10;
        // Refuses finer than tenths, such as "88.55".
        if (std::abs(tenths - static_cast<double>(RoundHalfAway(tenths))) > 1e-6) return std::nullopt;
        return NormaliseToneText(t);
    }
    if (t[0] != 'D' || t.size() < 4 || t.size() > 5) return std::nullopt;
    for (int i = 1; i <= 3; ++i)
        if (!IsOctalDigit(t[i])) return std::nullopt;
    if (t.size() == 5 && t[4] != 'N' && t[4] != 'I') return std::nullopt;
    return NormaliseToneText(t);
}

std::string NormaliseDcsText(std::string_view text, std::string_view kind) {
    if (kind != "D" || text.empty()) return std::string(text);
    std::string t = UpperAscii(text);
    // "23" becomes "D23N", which is too short, so it falls back to "D023N"; "023" becomes "D023N".
    if (t[0] != 'D') t = "D" + t;
    if (t.back() != 'N' && t.back() != 'I') t += 'N';
    if (t.size() < 5) return "D023N";
    for (int i = 1; i <= 3; ++i)
        if (!IsOctalDigit(t[i])) return "D023N";
    return t;
}

std::vector<std::string> FillToneList(std::string_view noneText) {
    std::vector<std::string> list;
    // The order fixes each item's index: the none text at 0, then the CTCSS tones, then every DCS
    // code with N, then every code again with I.
    list.reserve(1 + CtcssTones().size() + 2 * DcsCodes().size());
    list.emplace_back(noneText);
    for (double hz : CtcssTones())
        list.push_back(FormatFixed(hz, 1));
    for (int code : DcsCodes())
        list.push_back(DcsText(code, 'N'));
    for (int code : DcsCodes())
        list.push_back(DcsText(code, 'I'));
    return list;
}

std::string ToneOrNone(const std::vector<std::string>& list, std::string_view text) {
    // Empty text maps to the list's first item, the none text that FillToneList puts there.
    if (!text.empty()) return std::string(text);
    return list.empty() ? std::string{} : list.front();
}

} // namespace kv
