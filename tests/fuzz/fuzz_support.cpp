/*
 * Shared helpers for the fuzz targets. Every broken check ends in Fail, which aborts. Input hands
 * out the fuzz bytes front to back and gives short or empty reads once they run out. NewState
 * builds the same starting record on each run. SameImageOutside compares two images while ignoring
 * chosen ranges. ScratchFolder and WriteFile serve the targets that load from files.
 */
#include "fuzz_support.h"

#include "protocol/handshake.h"
#include "state/models.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kvfuzz {

void Fail(const char* condition, std::string_view what, const char* file, int line) {
    std::fprintf(stderr, "\n*** broken property at %s:%d: %.*s\n    (%s)\n", file, line,
                 static_cast<int>(what.size()), what.data(), condition);
    // abort rather than exit, so the fuzz engine counts the run as a crash and keeps the input.
    std::abort();
}

std::span<const std::uint8_t> Input::take(std::size_t n) {
    // The inner min keeps at_ past size_ from underflowing. With size 10, at 8 and n 5, count is
    // 2; at 10, count is 0.
    const std::size_t count = std::min(n, size_ - std::min(at_, size_));
    std::span<const std::uint8_t> out(data_ + at_, count);
    at_ += count;
    return out;
}

std::string Input::text(std::size_t n) {
    const auto b = take(n);
    return std::string(b.begin(), b.end());
}

kv::TALL NewState(const std::string& modelName, const std::string& band) {
    kv::TALL all;
    kv::TModelList scratch;
    kv::BuildModelTable(all, scratch);
    const kv::TModelType* m = kv::ModelTable().FindByName(modelName);
    // A model name not found in the table falls back to KV5208B.
    kv::ApplyModel(all, m ? m->Ident : std::string("KV5208B"), kv::BandList().CodeOf(band), true);
    kv::NewImage(all, false);
    all.PortName = "COM3";
    // Fixed host sources make HostCode the same on every run, so a saved input replays alike.
    kv::protocol::HostSources src{
        [] { return std::string("WD-12345XYZ"); },
        [] { return kv::protocol::CpuSignature{0x000906EA, 0x01100800, 0x7FFAFBBF, 0xBFEBFBFF}; }};
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier("KV52", src));
    // Cleared after the set-up calls, so each target starts from an unmodified record.
    all.Modified = 0;
    return all;
}

bool SameImageOutside(const kv::RadioImage& a, const kv::RadioImage& b, std::initializer_list<ImageRange> ranges) {
    kv::RadioImage x = a;
    kv::RadioImage y = b;
    for (const ImageRange& r : ranges) {
        // Both copies are zeroed over each inclusive range, so any difference there is ignored.
        // Each range must lie inside the image.
        std::fill(x.begin() + r.first, x.begin() + r.last + 1, 0);
        std::fill(y.begin() + r.first, y.begin() + r.last + 1, 0);
    }
    return x == y;
}

const std::string& ScratchFolder() {
    // A static local, so the folder is made once per process and all calls share it.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv5208-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) Fail("mkdtemp", "cannot make a scratch folder", __FILE__, __LINE__);
        // Removed when the run ends normally; a run stopped by a finding leaves it for a look.
        static std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            // The error_code overload keeps a failed removal at exit from throwing.
            std::filesystem::remove_all(made, ignored);
        });
        return pattern + "/";
    }();
    return folder;
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failed flush also counts as a failure.
    KV_FUZZ_CHECK(!out.fail(), "the scratch file " + path + " can be written");
}

void WriteFile(const std::string& path, std::string_view text) {
    WriteFile(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                  text.size()));
}

} // namespace kvfuzz
