#include "files/datafile.h"

#include "state/models.h"
#include "state/tall.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kv {

namespace {

constexpr int kMainBytes = (kLastMainBlock - 1 + 1) * kBlockSize;                        // blocks 1..34: 544
constexpr int kAlignBytes = (kLastAlignBlock - kFirstAlignBlock + 1) * kBlockSize;       // 288
constexpr int kFactoryBytes = (kLastFactoryBlock - kFirstFactoryBlock + 1) * kBlockSize; // 224
constexpr int kFirstStoredOffset = BlockOffset(1);
constexpr char kAlignMark = 'D';
constexpr char kFactoryMark = 'F';
// A data file larger than the largest layout plus slack is not one of ours.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;

} // namespace

void FillFF(std::uint8_t* bytes, int lastIndex) {
    std::fill(bytes, bytes + lastIndex + 1, 0xFF);
}

std::vector<std::uint8_t> BuildDataFile(TALL& all) {
    std::vector<std::uint8_t> out;
    std::uint8_t header[kDataHeaderSize];
    FillFF(header, kDataHeaderSize - 1);
    for (int i = 0; i < kModelIdentLength && i < static_cast<int>(all.ModelIdent.size()); ++i)
        header[i] = static_cast<std::uint8_t>(all.ModelIdent[i]);
    int mark = kModelIdentLength;
    if (all.AlignmentIncluded == 1) header[mark++] = kAlignMark;
    if (all.FactoryIncluded == 1) header[mark++] = kFactoryMark;
    out.insert(out.end(), header, header + kDataHeaderSize);

    const auto& img = all.Image;
    auto append = [&](int offset, int count) {
        out.insert(out.end(), img.begin() + offset, img.begin() + offset + count);
    };
    append(kFirstStoredOffset, kMainBytes);
    if (all.AlignmentIncluded == 1) append(kAlignStart, kAlignBytes);
    if (all.FactoryIncluded == 1) append(kFactoryStart, kFactoryBytes);
    StampImageNow(all);
    append(kDateStampOffset, kBlockSize);
    return out;
}

bool SaveDataFile(TALL& all, const std::string& path, std::string* error) {
    // Written beside the target and renamed over it, so a failed save never leaves a half file.
    // The temporary file is created before the image's stamp is renewed: a file that cannot be
    // created leaves the image exactly as it was.
    // A link is followed, so the file it names is replaced and the link stays; the new file gets
    // the permissions of the one it replaces.
    std::error_code ec;
    std::string target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    const auto oldStatus = std::filesystem::status(target, ec);
    const bool replacing = !ec && std::filesystem::is_regular_file(oldStatus);
    std::string temp = target + ".kv5208-tmp";
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    };
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> bytes = BuildDataFile(all);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) return fail(path);
    if (replacing) std::filesystem::permissions(temp, oldStatus.permissions(), ec);
    if (std::rename(temp.c_str(), target.c_str()) != 0) return fail(path);
    all.Modified = 0;
    return true;
}

LoadOutcome LoadDataFileBytes(TALL& all, const std::vector<std::uint8_t>& bytes) {
    // The header buffer starts as zeros; a short file leaves the rest of it so.
    std::uint8_t header[kDataHeaderSize] = {};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kDataHeaderSize), header);
    std::string ident(reinterpret_cast<const char*>(header), kModelIdentLength);
    if (ModelTable().ChannelsOf(ident) == 0) {
        std::string found;
        for (unsigned char c : ident)
            found += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
        return {LoadResult::ModelWrong, "model ident \"" + found + "\" is not a known model"};
    }
    const auto* marks = header + kModelIdentLength;
    const auto* marksEnd = header + kDataHeaderSize;
    bool align = std::find(marks, marksEnd, kAlignMark) != marksEnd;
    bool factory = std::find(marks, marksEnd, kFactoryMark) != marksEnd;

    // A file shorter than its marks promise would leave a mix of old and new data in the image:
    // refuse it whole instead.
    std::size_t needed =
        kDataHeaderSize + kMainBytes + (align ? kAlignBytes : 0) + (factory ? kFactoryBytes : 0);
    if (bytes.size() < needed)
        return {LoadResult::Truncated, "expected at least " + std::to_string(needed) + " bytes, found " +
                                           std::to_string(bytes.size())};

    all.CurrentChannel = 1;
    all.AlignmentIncluded = align ? 1 : 0;
    all.FactoryIncluded = factory ? 1 : 0;
    auto from = bytes.begin() + kDataHeaderSize;
    auto take = [&](int offset, int count) {
        std::copy_n(from, count, all.Image.begin() + offset);
        from += count;
    };
    take(kFirstStoredOffset, kMainBytes);
    if (align) take(kAlignStart, kAlignBytes);
    if (factory) take(kFactoryStart, kFactoryBytes);
    ApplyModel(all, ident, all.Image[kBandCodeOffset], true);
    ValidateSettings(all);
    all.Modified = 0;
    return {};
}

LoadOutcome LoadDataFile(TALL& all, const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {LoadResult::CannotOpen, path + ": " + std::strerror(errno)};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2048);
    char buf[4096];
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        bytes.insert(bytes.end(), buf, buf + f.gcount());
        if (static_cast<std::streamsize>(bytes.size()) > kMaxFileBytes)
            break; // only the front is read anyway
    }
    if (f.bad()) return {LoadResult::CannotOpen, path + ": " + std::strerror(errno)};
    return LoadDataFileBytes(all, bytes);
}

} // namespace kv
