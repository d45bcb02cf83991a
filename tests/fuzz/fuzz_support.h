// Shared pieces of the fuzz targets: the input read as a stream of small decisions (and its
// writing side for seed generators), the stop on a broken property, a state record as the program
// starts with, and a scratch folder for targets that go through files.
#pragma once

#include "state/tall.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every target's entry point, as libFuzzer calls it and as the corpus replayer calls it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kvfuzz {

// Stops the run when a property does not hold: the fuzzer keeps the input that broke it.
[[noreturn]] void Fail(const char* condition, std::string_view what, const char* file, int line);
#define KV_FUZZ_CHECK(condition, what)                                                              \
    ((condition) ? void(0) : ::kvfuzz::Fail(#condition, (what), __FILE__, __LINE__))

// The fuzz input, consumed from the front. Past the end every read gives zeros / nothing.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    // Up to n bytes (fewer at the end of the input).
    std::span<const std::uint8_t> take(std::size_t n);
    std::string text(std::size_t n);
    // Everything not read yet.
    std::span<const std::uint8_t> rest() { return take(size_ - at_); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The writing side of Input, for the seed generator.
class Output {
  public:
    void byte(std::uint8_t b) { bytes_.push_back(b); }
    void bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    const std::vector<std::uint8_t>& data() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A state record as the program sets it up at start: product fields, a model in its band, a new
// image, port COM3 and the host code of a fixed machine.
kv::TALL NewState(const std::string& modelName = "KV-5208(UHF)", const std::string& band = "400 - 480MHz");

// Offsets first..last of the image.
struct ImageRange {
    int first, last;
};
// True when the two images differ at most inside the given ranges. (One comparison of whole
// copies: a byte loop would feed the fuzzer thousands of comparisons that say nothing.)
bool SameImageOutside(const kv::RadioImage& a, const kv::RadioImage& b, std::initializer_list<ImageRange> ranges);

// A folder of this process for files the targets write, ending with '/'. Made on first use.
const std::string& ScratchFolder();
// Writes a whole file (created or replaced); stops the run when it cannot.
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteFile(const std::string& path, std::string_view text);

} // namespace kvfuzz
