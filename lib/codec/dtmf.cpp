#include "codec/dtmf.h"

#include "codec/channel.h"
#include "state/image.h"
#include "state/tall.h"

namespace kv {

namespace {
constexpr char kDigitChars[] = "0123456789ABCD#*";
} // namespace

std::uint8_t DigitCode(char c) {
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

} // namespace kv
