#include "files/alignfile.h"

#include "state/alignment.h"
#include "state/tall.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace kv {

std::vector<std::uint8_t> BuildAlignmentFile(const TALL& all) {
    std::vector<std::uint8_t> out(kAlignFileSize, 0xFF);
    const auto code = EntryCode();
    std::copy(code.begin(), code.end(), out.begin());
    // Bytes 8..14 of the first block carry nothing; they are written as 0xFF like byte 15.
    std::copy(all.Image.begin() + kAlignStart, all.Image.begin() + kAlignEnd + 1, out.begin() + kBlockSize);
    return out;
}

bool SaveAlignmentFile(const TALL& all, const std::string& path, std::string* error) {
    // Written beside the target and renamed over it, so a failed save never leaves a half file.
    const std::string temp = path + ".kv5208-tmp";
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    const auto bytes = BuildAlignmentFile(all);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

LoadOutcome LoadAlignmentFileBytes(TALL& all, const std::vector<std::uint8_t>& bytes) {
    const auto code = EntryCode();
    if (bytes.size() < code.size() || !std::equal(code.begin(), code.end(), bytes.begin()))
        return {LoadResult::ModelWrong, "the first 8 bytes are not an alignment file's code"};
    // A short file would leave a mix of two alignments in the local copy: refuse it whole.
    if (bytes.size() < static_cast<std::size_t>(kAlignFileNeeded))
        return {LoadResult::Truncated, "expected at least " + std::to_string(kAlignFileNeeded) +
                                           " bytes, found " + std::to_string(bytes.size())};
    std::copy_n(bytes.begin() + kBlockSize, kAlignCopySize, all.Image.begin() + kAlignStart);
    return {};
}

LoadOutcome OpenAlignmentFile(TALL& all, const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {LoadResult::CannotOpen, path + ": " + std::strerror(errno)};
    std::vector<std::uint8_t> bytes(kAlignFileSize);
    f.read(reinterpret_cast<char*>(bytes.data()), kAlignFileSize);
    if (f.bad()) return {LoadResult::CannotOpen, path + ": " + std::strerror(errno)};
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    return LoadAlignmentFileBytes(all, bytes);
}

} // namespace kv
