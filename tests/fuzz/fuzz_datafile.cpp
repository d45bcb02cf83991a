// Data file bytes -> opening. A file that cannot be opened changes nothing of the state record; one
// that opens is saved again, and that file opens to the same image, model and regions. Saving
// renews the image's date stamp after the regions are written, so the saved file opens to the
// image as it was before the save.
#include "fuzz_support.h"

#include "files/datafile.h"
#include "state/tall.h"

#include <algorithm>

namespace {

bool SameRange(const kv::TALL& a, const kv::TALL& b, int first, int last) {
    return std::equal(a.Image.begin() + first, a.Image.begin() + last + 1, b.Image.begin() + first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    kv::TALL all = kvfuzz::NewState();
    all.CurrentChannel = 7;
    all.Modified = 1;
    const kv::TALL before = all;

    if (kv::LoadDataFileBytes(all, file).result != kv::LoadResult::Ok) {
        KV_FUZZ_CHECK(all.Image == before.Image, "a file that does not open leaves the image");
        KV_FUZZ_CHECK(all.ModelName == before.ModelName && all.BandText == before.BandText &&
                          all.ChannelCount == before.ChannelCount,
                      "a file that does not open leaves model and band");
        KV_FUZZ_CHECK(all.Modified == 1 && all.CurrentChannel == 7 &&
                          all.AlignmentIncluded == before.AlignmentIncluded &&
                          all.FactoryIncluded == before.FactoryIncluded,
                      "a file that does not open leaves the flags");
        return 0;
    }
    KV_FUZZ_CHECK(all.Modified == 0 && all.CurrentChannel == 1, "an opened file starts unmodified at channel 1");
    kv::TALL validated = all;
    kv::ValidateSettings(validated);
    KV_FUZZ_CHECK(validated.Image == all.Image, "an opened file's settings are already in their ranges");

    const kv::TALL opened = all;
    const std::vector<std::uint8_t> saved = kv::BuildDataFile(all);
    KV_FUZZ_CHECK(kvfuzz::SameImageOutside(all.Image, opened.Image,
                                           {{kv::kDateStampOffset, kv::kDateStampOffset + kv::kDateStampLength - 1}}),
                  "saving changes only the date stamp of the image");
    kv::TALL again = kvfuzz::NewState();
    KV_FUZZ_CHECK(kv::LoadDataFileBytes(again, saved).result == kv::LoadResult::Ok, "a saved file opens");
    KV_FUZZ_CHECK(again.ModelName == all.ModelName && again.BandText == all.BandText &&
                      again.ChannelCount == all.ChannelCount,
                  "a saved file opens to the same model and band");
    KV_FUZZ_CHECK(again.AlignmentIncluded == all.AlignmentIncluded && again.FactoryIncluded == all.FactoryIncluded,
                  "a saved file carries the same regions");
    KV_FUZZ_CHECK(SameRange(again, opened, kv::kBlockSize, kv::kMainEnd),
                  "a saved file opens to the same main region");
    if (all.AlignmentIncluded)
        KV_FUZZ_CHECK(SameRange(again, opened, kv::kAlignStart, kv::kAlignEnd),
                      "a saved file opens to the same alignment region");
    if (all.FactoryIncluded)
        KV_FUZZ_CHECK(SameRange(again, opened, kv::kFactoryStart, kv::kFactoryEnd),
                      "a saved file opens to the same factory region");
    return 0;
}
