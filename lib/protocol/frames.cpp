/*
 * Builds the byte frames of the programming protocol: the hello, the addressed block and alignment
 * commands, and the factory record commands, all as free functions with no shared state. Write
 * frames are a 4-byte header followed by exactly 16 data bytes. Record headers come from
 * BuildRecordCommand, which the factory engine also uses to check a reply's echo. The file also
 * turns port names into the number that the hello carries, and converts between byte fields and
 * text, with 0xFF as the filler.
 */
#include "protocol/frames.h"

#include "codec/numtext.h"

#include <algorithm>
#include <memory>
#include <random>

namespace kv::protocol {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal value of a run of digits; ConversionError when it is empty or too large for a port.
int DigitsValue(std::string_view digits, std::string_view name) {
    // More than 9 digits could overflow int, while nine always fit, e.g. "999999999".
    if (digits.empty() || digits.size() > 9)
        throw ConversionError("'" + std::string(name) + "' is not a port number");
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

constexpr std::string_view kHelloText = "PROGRAM";

void Append(Bytes& frame, std::span<const std::uint8_t> data16) {
    // A write frame always carries 16 data bytes; a shorter source is padded with 0xFF.
    for (int i = 0; i < 16; ++i)
        frame.push_back(i < static_cast<int>(data16.size()) ? data16[static_cast<std::size_t>(i)] : 0xFF);
}

Bytes AddressedCommand(std::uint8_t letter, int block) {
    // e.g. block 3 gives address 48, so the frame is the letter, then 0x00, 0x30 and 0x10.
    auto a = BlockAddress(block);
    return {letter, a[0], a[1], kBlockLengthByte};
}

} // namespace

RandomInt SystemRandom() {
    // Held by shared_ptr so that copies of the returned function share one engine and draw from
    // one sequence, and so the const lambda can advance it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*engine); };
}

int PortNumber(std::string_view portName) {
    // Needs more than 3 characters: a bare "COM" falls through to the trailing-digits rule, finds
    // no digits and throws.
    if (portName.size() > 3) {
        std::string head = UpperAscii(portName.substr(0, 3));
        std::string_view tail = portName.substr(3);
        // e.g. "com7" gives 7 without the + 1, while "COM7a" fails the all-digits test and goes to
        // the rule below, which throws because the name ends in a letter.
        if (head == "COM" && std::all_of(tail.begin(), tail.end(), IsDigit))
            return DigitsValue(tail, portName);
    }
    std::size_t start = portName.size();
    while (start > 0 && IsDigit(portName[start - 1]))
        --start;
    // A name without trailing digits passes an empty run, which DigitsValue rejects.
    return DigitsValue(portName.substr(start), portName) + 1;
}

Bytes BuildHello(int portNumber, bool forRead, const RandomInt& random) {
    Bytes frame(kHelloText.begin(), kHelloText.end());
    // e.g. port 3 gives 0x63, while port 0 or 12 draws 0..4 and gives one of 0x65..0x69.
    std::uint8_t letter = portNumber >= 1 && portNumber <= 9 ? static_cast<std::uint8_t>(0x60 + portNumber)
                                                             : static_cast<std::uint8_t>(0x65 + random(0, 4));
    frame.push_back(letter);
    frame.push_back(forRead ? 'R' : 'W');
    return frame;
}

std::array<std::uint8_t, 2> BlockAddress(int block) {
    // Masked to 16 bits, so block 4096 wraps to address 0; e.g. block 0x123 gives 0x1230, bytes
    // 0x12 0x30.
    int address = (block * 16) & 0xFFFF;
    return {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF)};
}

int BuildRecordCommand(int record, std::span<std::uint8_t, kCommandLength> bytes, bool forRead) {
    // Set before the range check, so byte 3 is defined even when the record number is rejected.
    bytes[3] = kRecordReadTag;
    if (record < 0 || record >= kRecordCount) return 0;
    static constexpr const char* kNames[] = {"CTW", "CTO", "CST", "CAV", "CPD"};
    if (record <= 4) {
        for (int i = 0; i < 3; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kNames[record][i]);
    } else {
        // Records 5..8 share the 'C','E' prefix and differ only in byte 2, which holds the raw
        // values 0..3.
        bytes[0] = kRecordCommand;
        bytes[1] = 'E';
        bytes[2] = static_cast<std::uint8_t>(record - 5);
    }
    // Only record 0 uses 'W'; records 1..8 use 0xAA.
    if (!forRead) bytes[3] = record == 0 ? kRecordWriteTag0 : kRecordWriteTag;
    return record + 1;
}

Bytes BlockReadCommand(int radioBlock) {
    return AddressedCommand(kBlockRead, radioBlock);
}
Bytes AlignReadCommand(int index) {
    return AddressedCommand(kAlignRead, index);
}

Bytes RecordReadCommand(int record) {
    // Value-initialised, so bytes 0..2 stay zero if BuildRecordCommand rejects the record.
    Bytes frame(kCommandLength);
    BuildRecordCommand(record, std::span<std::uint8_t, kCommandLength>(frame.data(), kCommandLength), true);
    return frame;
}

Bytes BlockWriteCommand(int radioBlock, std::span<const std::uint8_t> data16) {
    Bytes frame = AddressedCommand(kBlockWrite, radioBlock);
    Append(frame, data16);
    return frame;
}

Bytes AlignWriteCommand(int index, std::span<const std::uint8_t> data16) {
    Bytes frame = AddressedCommand(kAlignWrite, index);
    Append(frame, data16);
    return frame;
}

Bytes RecordWriteCommand(int record, std::span<const std::uint8_t> data16) {
    Bytes frame(kCommandLength);
    BuildRecordCommand(record, std::span<std::uint8_t, kCommandLength>(frame.data(), kCommandLength), false);
    Append(frame, data16);
    return frame;
}

void CopyBytes(std::span<const std::uint8_t> source, int sourceOffset, std::span<std::uint8_t> target,
               int targetOffset, int n) {
    // Never beyond either end: a request that does not fit copies what does.
    if (n <= 0 || sourceOffset < 0 || targetOffset < 0) return;
    // An offset past an end counts as zero bytes available; e.g. a 10-byte source at offset 8
    // copied into a 5-byte target at offset 0 with n 4 copies 2 bytes.
    auto avail = std::min<std::size_t>(source.size() - std::min<std::size_t>(source.size(), sourceOffset),
                                       target.size() - std::min<std::size_t>(target.size(), targetOffset));
    auto count = std::min<std::size_t>(avail, static_cast<std::size_t>(n));
    std::copy_n(source.begin() + sourceOffset, count, target.begin() + targetOffset);
}

std::string BytesToText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (auto b : bytes)
        if (b != 0xFF) text.push_back(static_cast<char>(b));
    return text;
}

void TextToField(std::span<std::uint8_t> field, std::string_view text) {
    // Filling first leaves 0xFF after a short text, which BytesToText then drops, so a text
    // without 0xFF bytes comes back unchanged.
    std::fill(field.begin(), field.end(), 0xFF);
    auto n = std::min(field.size(), text.size());
    for (std::size_t i = 0; i < n; ++i)
        field[i] = static_cast<std::uint8_t>(text[i]);
}

} // namespace kv::protocol
