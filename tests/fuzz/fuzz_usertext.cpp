// User text for the fields the grid, the editors and the command line parse. The first byte picks
// the field (and for some an argument byte follows); the rest is the text. Each text is parsed,
// encoded and decoded back:
//   0 frequency typed into the grid   1 tone   2 DTMF digits   3 port name   4 band text
//   5 any channel field (all or nothing)   6 decimal and whole numbers
//   7 the factory window's fields (each a length byte and its text; all or nothing)
#include "fuzz_support.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/dtmf.h"
#include "codec/factory.h"
#include "codec/freq.h"
#include "codec/numtext.h"
#include "codec/tone.h"
#include "protocol/frames.h"
#include "state/models.h"
#include "state/tall.h"

#include <algorithm>
#include <cmath>

namespace {

using kvfuzz::Input;

// The first byte picks channel n and the rest of the input is the text. Two properties are
// checked: stored frequency bytes re-encode unchanged, and text the grid check accepts stores and
// shows exactly as checked.
void Frequency(Input& in) {
    // Channel 1..16; for example byte 0x13 is 19, 19 % 16 = 3, so channel 4.
    const int n = 1 + in.byte() % 16;
    const std::string text = in.text(SIZE_MAX);
    kv::TALL all = kvfuzz::NewState();
    // A ConversionError here only means the text is no frequency, so the round trip is skipped;
    // any other exception still reaches the fuzzer.
    try {
        // Stored bytes mean a frequency when they hold a positive count below 2^31; the rest
        // (-1 is "no frequency") never passes the editors' checks.
        const kv::FreqBytes bytes = kv::EncodeFreq(text);
        // Only a positive decoded value is turned back into text, so only those bytes must encode
        // to themselves again.
        if (const double mhz = kv::DecodeFreq(bytes); mhz > 0) {
            const std::string decoded = kv::FreqToText(mhz);
            KV_FUZZ_CHECK(kv::EncodeFreq(decoded) == bytes, "a stored frequency reads back to the same bytes");
        }
    } catch (const kv::ConversionError&) {
    }
    // Text that trims to nothing never reaches the model check.
    if (kv::Trim(text).empty()) return;
    const kv::TypedFreq typed = kv::CheckTypedFreq(all, text);
    // Text the check does not mark storable ends the run with nothing more to hold.
    if (!typed.storable) return;
    KV_FUZZ_CHECK(typed.mhz >= all.ModelMinMHz && typed.mhz <= all.ModelMaxMHz,
                  "a checked frequency lies within the model's limits");
    // The checked text is stored, not the raw input, so the decoded channel must be in use and
    // show that same text.
    kv::StoreRxFreq(all, n, typed.text);
    kv::TChannel c;
    KV_FUZZ_CHECK(kv::DecodeChannel(all, n, c), "a stored frequency puts the channel in use");
    KV_FUZZ_CHECK(kv::FreqToText(c.RxFreq) == typed.text, "a stored frequency shows as it was checked");
}

// Tries the raw text and its tone and DCS normalisations. Each that encodes is decoded under both
// values of the special flag, and each non-empty decoded text must encode and decode back to
// itself.
void Tone(Input& in) {
    const std::string text = in.text(SIZE_MAX);
    for (const std::string& t : {text, kv::NormaliseToneText(text), kv::NormaliseDcsText(text, "D")}) {
        kv::ToneWord word;
        try {
            word = kv::EncodeTone(t);
        } catch (const kv::ConversionError&) {
            continue;
        }
        for (bool special : {false, true}) {
            const std::string decoded = kv::DecodeTone(word.lo, word.hi, special);
            if (decoded.empty()) continue;
            kv::ToneWord again;
            try {
                again = kv::EncodeTone(decoded);
            } catch (const kv::ConversionError&) {
                // Fail is called directly because the ConversionError itself is the broken
                // property, and KV_FUZZ_CHECK cannot catch an exception.
                kvfuzz::Fail("EncodeTone(decoded)", "a shown tone can be typed back: " + decoded, __FILE__, __LINE__);
            }
            KV_FUZZ_CHECK(kv::DecodeTone(again.lo, again.hi, special) == decoded, "a shown tone reads back the same");
        }
    }
}

void Digits(Input& in) {
    // Two bytes give the settings offset and a digit count of 0..32, then the rest is the text.
    const int base = in.byte() % (kv::kSettingsSize - kv::kBlockSize);
    const int count = in.byte() % 33;
    const std::string text = in.text(SIZE_MAX);
    kv::TALL all = kvfuzz::NewState();
    const kv::TALL before = all;
    kv::WriteDigits(all, base, count, text);
    // Each typed character is mapped through DigitCode and DigitChar; positions past the end of
    // the text expect '*'.
    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += i < static_cast<int>(text.size()) ? kv::DigitChar(kv::DigitCode(text[static_cast<std::size_t>(i)]))
                                                      : '*';
    KV_FUZZ_CHECK(kv::ReadDigits(all, base, count, kv::kDigitFiller) == expected,
                  "digits read back as stored, unknown characters as 0, padded with *");
    // Two digits share a byte, so count digits take (count + 1) / 2 bytes: count 5 gives
    // first..first+2. With count 0 there is no range and the whole image must stay as it was.
    const int first = kv::kSettingsOffset + base;
    const int last = first + (count + 1) / 2 - 1;
    KV_FUZZ_CHECK(count == 0 ? all.Image == before.Image
                             : kvfuzz::SameImageOutside(all.Image, before.Image, {{first, last}}),
                  "digits change only their own setting bytes");
}

void Port(Input& in) {
    const std::string name = in.text(SIZE_MAX);
    int port = 0;
    try {
        port = kv::protocol::PortNumber(name);
    } catch (const kv::ConversionError&) {
        return;
    }
    // The callback always returns its first argument, so the hello bytes depend only on the port
    // number.
    const kv::protocol::Bytes hello = kv::protocol::BuildHello(port, true, [](int lo, int) { return lo; });
    KV_FUZZ_CHECK(hello.size() == 9 && std::string(hello.begin(), hello.begin() + 7) == "PROGRAM" &&
                      hello[7] >= 'a' && hello[7] <= 'i' && hello[8] == 'R',
                  "every port number makes a hello the radio knows");
}

void Band(Input& in) {
    const std::string text = in.text(SIZE_MAX);
    try {
        // The parse only has to return or throw ConversionError; its result is not checked.
        const auto [lower, upper] = kv::ParseBandText(text);
        (void)lower;
        (void)upper;
    } catch (const kv::ConversionError&) {
    }
    // Whatever code CodeOf gives for arbitrary text, that code's own text must name it again.
    const std::uint8_t code = kv::BandList().CodeOf(text);
    KV_FUZZ_CHECK(kv::BandList().CodeOf(kv::BandList().TextOf(code)) == code, "a band's text names its code");
}

void ChannelField(Input& in) {
    const int n = 1 + in.byte() % 16;
    // The field id is kept inside kFieldRxFreq..kFieldApro inclusive, and the low bit of the next
    // byte decides whether channel n is first put in use.
    const int code = kv::kFieldRxFreq + in.byte() % (kv::kFieldApro - kv::kFieldRxFreq + 1);
    const bool inUse = (in.byte() & 1) != 0;
    const std::string text = in.text(SIZE_MAX);
    kv::TALL all = kvfuzz::NewState();
    if (inUse) kv::CreateChannel(all, n, "446.00625");
    const kv::TALL before = all;
    try {
        kv::SetChannelField(all, n, code, text);
    } catch (const kv::ConversionError&) {
        // A field that throws must leave every image byte as it was, even in a channel that was in
        // use.
        KV_FUZZ_CHECK(all.Image == before.Image, "a field that cannot be read leaves the image");
        return;
    }
    kv::TChannel c;
    // The result is not checked; every cell of the decoded channel is then rendered and only has
    // to return without failing.
    kv::DecodeChannel(all, n, c);
    for (int id = kv::kFieldRxFreq; id <= kv::kFieldApro; ++id)
        kv::ChannelCell(c, id, kv::GridTexts{"None", nullptr, nullptr});
}

void Numbers(Input& in) {
    const std::string text = in.text(SIZE_MAX);
    // Only finite values below 1e12 in magnitude are written back. The tolerance grows with the
    // value: for 12.5 it is 0.000005 × 13.5 = 0.0000675.
    if (const auto value = kv::ParseDecimal(text); value && std::isfinite(*value) && std::fabs(*value) < 1e12) {
        const auto again = kv::ParseDecimal(kv::FormatFixed(*value, 5));
        KV_FUZZ_CHECK(again && std::fabs(*again - *value) <= 0.000005 * (1 + std::fabs(*value)),
                      "a number written with five decimals reads back");
    }
    if (const auto whole = kv::ParseInteger(text))
        KV_FUZZ_CHECK(kv::ParseInteger(std::to_string(*whole)) == whole, "a whole number reads back");
}

// The text a field of n bytes shows for typed text: what fits, without the 0xFF bytes of an empty cell.
std::string Shown(std::string_view typed, std::size_t n) {
    // Cut to n bytes, then every 0xFF byte removed; for example "AB\xFF" with n = 2 gives "AB".
    std::string out(typed.substr(0, std::min(n, typed.size())));
    out.erase(std::remove(out.begin(), out.end(), '\xFF'), out.end());
    return out;
}

void FactoryFields(Input& in) {
    kv::FactoryFields fields;
    // Reads salesArea, userPassword, serial and factoryTime in turn, each as a length byte and up
    // to that many bytes; the message takes the rest.
    for (std::string* f : {&fields.salesArea, &fields.userPassword, &fields.serial, &fields.factoryTime})
        *f = in.text(in.byte());
    fields.message = in.text(SIZE_MAX);
    kv::FactoryRecords records;
    // The 0xA5 fill makes any byte written before a ConversionError show up in the comparison.
    records.fill(0xA5);
    const kv::FactoryRecords before = records;
    try {
        kv::GatherFactoryFields(fields, records, [](int lo, int) { return lo; });
    } catch (const kv::ConversionError&) {
        KV_FUZZ_CHECK(records == before, "factory fields that cannot be stored change no record");
        return;
    }
    const kv::FactoryFields shown = kv::FieldsOfRecords(records);
    KV_FUZZ_CHECK(shown.salesArea == Shown(fields.salesArea, kv::kFactoryRecordSize) &&
                      shown.serial == Shown(fields.serial, kv::kFactoryRecordSize) &&
                      shown.message == Shown(fields.message, kv::kMessageLength),
                  "factory texts read back as typed, cut to their fields");
    // The password alone is trimmed before it is cut, unlike the other texts.
    KV_FUZZ_CHECK(shown.userPassword == kv::Trim(fields.userPassword).substr(0, kv::kUserPasswordLength),
                  "the user password reads back (as much as the record holds)");
    // A year of other than four digits shows in a form that does not read back (left as it is).
    if (shown.factoryTime.size() == 19) {
        // A copy, so the comparison sees only what writing the shown time changes.
        kv::FactoryRecords again = records;
        kv::WriteDateStamp(kv::Record(again, kv::record::kFactoryTime).first<kv::kDateStampLength>(),
                           shown.factoryTime);
        KV_FUZZ_CHECK(again == records, "a shown factory time stores the same bytes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // Byte values 0..6 pick their field and 7 falls to the factory fields. Each part reads the
    // rest of the same Input, and 0 is returned for every input.
    switch (in.byte() % 8) {
    case 0:
        Frequency(in);
        break;
    case 1:
        Tone(in);
        break;
    case 2:
        Digits(in);
        break;
    case 3:
        Port(in);
        break;
    case 4:
        Band(in);
        break;
    case 5:
        ChannelField(in);
        break;
    case 6:
        Numbers(in);
        break;
    default:
        FactoryFields(in);
        break;
    }
    return 0;
}
