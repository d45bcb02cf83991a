/*
 * Packs DTMF digit strings into the nibbles of the image's settings area and unpacks them again.
 * ReadDigits and WriteDigits do the nibble work, high nibble first. The functions above them add
 * the absent flag and length field of PTT ID and stun/kill codes, the zero padding of the ID code,
 * and the length byte in front of each autodial memory's digits.
 */
#include "codec/dtmf.h"

#include "codec/channel.h"
#include "state/image.h"
#include "state/tall.h"

namespace kv {

namespace {
constexpr char kDigitChars[] = "0123456789ABCD#*";
} // namespace

std::uint8_t DigitCode(char c) {
    // An unknown character gives 0, the same code as "0".
    for (std::uint8_t i = 0; i < 16; ++i)
        if (kDigitChars[i] == c) return i;
    return 0;
}

char DigitChar(std::uint8_t code) {
    return kDigitChars[code & 0x0F];
}

bool IsDtmfChar(char c) {
    for (int i = 0; i < 16; ++i)
        if (kDigitChars[i] == c) return true;
    return false;
}

std::string ReadDigits(const TALL& all, int base, int count, int max) {
    std::string text;
    // With max 9, bytes 12 3F and count 10 give "123", stopping at the F. With max kDigitFiller no
    // nibble is above max, so exactly count characters come back, filler included.
    for (int n = base; n < kSettingsSize && static_cast<int>(text.size()) < count; ++n) {
        std::uint8_t byte = all.Image[kSettingsOffset + n];
        std::uint8_t high = byte >> 4, low = byte & 0x0F;
        if (high > max) break;
        text += DigitChar(high);
        if (low > max || static_cast<int>(text.size()) >= count) break;
        text += DigitChar(low);
    }
    return text;
}

void WriteDigits(TALL& all, int base, int count, std::string_view text) {
    for (int i = 0; i < count; ++i) {
        int n = base + i / 2;
        if (n < 0 || n >= kSettingsSize) break;
        // Positions past the text get the filler code, so the whole field of count nibbles is
        // overwritten. With an odd count, the low nibble of the last byte keeps its old value.
        std::uint8_t code = i < static_cast<int>(text.size()) ? DigitCode(text[i]) : kDigitFiller;
        std::uint8_t& byte = all.Image[kSettingsOffset + n];
        if (i % 2 == 0)
            byte = static_cast<std::uint8_t>((byte & 0x0F) | (code << 4));
        else
            byte = static_cast<std::uint8_t>((byte & 0xF0) | code);
    }
    all.Modified = 1;
}

std::vector<int> AutodialInUse(const TALL& all) {
    std::vector<int> memories;
    for (int m = 1; m <= 16; ++m) {
        std::uint8_t length = all.Image[kSettingsOffset + AutodialLengthByte(m)];
        if (length >= 1 && length <= 16) memories.push_back(m);
    }
    return memories;
}

std::string DtmfCodeText(const TALL& all, const DtmfCode& code) {
    if (SettingGet(all, code.absentByte, code.absentMask) == 1) return {};
    // The stored length is one less than the digit count, so 0 means one digit.
    const int length = SettingGet(all, code.lengthByte, code.lengthMask) + 1;
    return ReadDigits(all, code.digitBase, length, kDigitFiller);
}

void StoreDtmfCode(TALL& all, const DtmfCode& code, std::string_view text) {
    if (text.empty()) {
        // The radio sends no code; the old digits and length stay.
        SettingSet(all, code.absentByte, code.absentMask, 1);
    } else {
        text = text.substr(0, kDtmfCodeDigits);
        SettingSet(all, code.absentByte, code.absentMask, 0);
        SettingSet(all, code.lengthByte, code.lengthMask, static_cast<std::uint8_t>(text.size() - 1));
        WriteDigits(all, code.digitBase, kDtmfCodeDigits, text);
    }
    all.Modified = 1;
}

std::string IdCodeText(const TALL& all) {
    std::string id = ReadDigits(all, kIdCodeByte, kIdCodeDigits, kLastDecimalDigit);
    while (static_cast<int>(id.size()) < kIdCodeMinDigits)
        id += '0';
    return id;
}

std::string StoreIdCode(TALL& all, std::string_view digits) {
    std::string t(digits.substr(0, kIdCodeMaxTyped));
    // A typed "7" becomes "7000", cut to "700"; empty text becomes "000".
    if (static_cast<int>(t.size()) < kIdCodeMinDigits) t = (t + "000").substr(0, kIdCodeMinDigits);
    WriteDigits(all, kIdCodeByte, kIdCodeDigits, t);
    return t;
}

std::string AutodialText(const TALL& all, int m) {
    const int length = all.Image[kSettingsOffset + AutodialLengthByte(m)];
    // Length 0 reads nothing and so gives empty text. The digits start in the byte after the
    // length byte.
    return length > kDtmfCodeDigits ? std::string()
                                    : ReadDigits(all, AutodialLengthByte(m) + 1, length, kDigitFiller);
}

void StoreAutodial(TALL& all, int m, std::string_view text) {
    text = text.substr(0, kDtmfCodeDigits);
    SettingSet(all, static_cast<std::uint8_t>(AutodialLengthByte(m)), 0xFF,
               static_cast<std::uint8_t>(text.size()));
    WriteDigits(all, AutodialLengthByte(m) + 1, kDtmfCodeDigits, text);
}

} // namespace kv
