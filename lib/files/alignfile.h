// Alignment files: 320 bytes, the entry code block, the 18 blocks of the local alignment copy and a
// closing block of 0xFF.
#pragma once

#include "files/datafile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct TALL;

// Size of an alignment file: 20 blocks of 16.
inline constexpr int kAlignFileSize = 320;
// Bytes a file needs for the local copy to be taken: block 0 and blocks 1..18.
inline constexpr int kAlignFileNeeded = 19 * 16;

// The 320 bytes of an alignment file for the local copy.
std::vector<std::uint8_t> BuildAlignmentFile(const TALL& all);
// Writes the alignment file (created or replaced). False with the system's reason on failure.
bool SaveAlignmentFile(const TALL& all, const std::string& path, std::string* error = nullptr);
// Takes the local copy from the bytes of an alignment file: ModelWrong (message key ModError) when
// the first 8 bytes are not the entry code, Truncated (FileError) when the copy is incomplete. On
// any failure the local copy is unchanged.
LoadOutcome LoadAlignmentFileBytes(TALL& all, const std::vector<std::uint8_t>& bytes);
LoadOutcome OpenAlignmentFile(TALL& all, const std::string& path);

} // namespace kv
