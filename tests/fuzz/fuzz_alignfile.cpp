// Alignment file bytes -> opening. Only the alignment region of the image can change, and only when
// the file opens; the file saved from the result opens to the same alignment values.
#include "fuzz_support.h"

#include "files/alignfile.h"
#include "state/alignment.h"
#include "state/tall.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    kv::TALL all = kvfuzz::NewState();
    // The snapshot is taken after the defaults are stored, so a file that does not open must leave
    // those stored values as well.
    kv::StoreAlignmentDefaults(all);
    const kv::TALL before = all;

    // Only an Ok result counts as opened. Any other result must leave the whole image as it was.
    const bool opened = kv::LoadAlignmentFileBytes(all, file).result == kv::LoadResult::Ok;
    if (opened)
        KV_FUZZ_CHECK(kvfuzz::SameImageOutside(all.Image, before.Image, {{kv::kAlignStart, kv::kAlignEnd}}),
                      "an alignment file changes only the alignment region");
    else
        KV_FUZZ_CHECK(all.Image == before.Image, "an alignment file that does not open changes nothing");
    KV_FUZZ_CHECK(all.Modified == before.Modified && all.ModelName == before.ModelName,
                  "an alignment file leaves the flags and the model");
    // A file that does not open gives nothing to save, so the round trip is checked only for
    // opened files.
    if (!opened) return 0;

    const std::vector<std::uint8_t> saved = kv::BuildAlignmentFile(all);
    KV_FUZZ_CHECK(static_cast<int>(saved.size()) == kv::kAlignFileSize, "a saved alignment file has its size");
    // A new state that never saw the fuzzed file, so matching values can only come from the saved
    // bytes.
    kv::TALL again = kvfuzz::NewState();
    KV_FUZZ_CHECK(kv::LoadAlignmentFileBytes(again, saved).result == kv::LoadResult::Ok,
                  "a saved alignment file opens");
    // kAlignEnd is inclusive, hence the +1. Only the alignment region is compared, since the rest
    // of `again` is a new image.
    KV_FUZZ_CHECK(std::equal(again.Image.begin() + kv::kAlignStart, again.Image.begin() + kv::kAlignEnd + 1,
                             all.Image.begin() + kv::kAlignStart),
                  "a saved alignment file opens to the same values");
    return 0;
}
