// Data files (*.dat): header with model ident and marks, image blocks 1..34, optional alignment and
// factory regions, and a closing date-stamp block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct TALL;

inline constexpr int kDataHeaderSize = 16;

// Outcome of opening a data file.
enum class LoadResult {
    Ok,
    CannotOpen, // the file could not be read (detail carries the system's reason)
    ModelWrong, // no built-in model has the file's ident: message key ModError
    Truncated,  // shorter than its marks promise: message key FileError
};

struct LoadOutcome {
    LoadResult result = LoadResult::Ok;
    std::string detail; // system reason or what was expected and found, for the CLI
};

// Sets bytes 0..lastIndex to 0xFF.
void FillFF(std::uint8_t* bytes, int lastIndex);
// The bytes of a data file for the image, renewing the image's date stamp first; Modified untouched.
std::vector<std::uint8_t> BuildDataFile(TALL& all);
// Writes the image to path (stamp renewed, Modified := 0). False with the system's reason on failure;
// the image is then unchanged apart from the stamp.
bool SaveDataFile(TALL& all, const std::string& path, std::string* error = nullptr);
// Reads a data file into the image: model check, marks, blocks, ApplyModel, ValidateSettings,
// CurrentChannel := 1, Modified := 0. On any failure the image and the flags are unchanged.
LoadOutcome LoadDataFileBytes(TALL& all, const std::vector<std::uint8_t>& bytes);
LoadOutcome LoadDataFile(TALL& all, const std::string& path);

} // namespace kv
