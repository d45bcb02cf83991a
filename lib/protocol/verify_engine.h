// Writing with a verify: a writing, and after it succeeded a reading session that reads the radio
// back and compares every block the writing sent. The reading runs on a copy of the state record:
// a verify never changes the program's image. A difference counts as a failed writing.
#pragma once

#include "protocol/read_engine.h"
#include "protocol/write_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace kv {
struct TLanguage;
}

namespace kv::protocol {

// A part of the radio that read back otherwise than it was written.
struct VerifyDifference {
    enum class Area {
        Channel,   // channel `number` (1..16)
        Block,     // main-region block `number` that no editor uses (17)
        Setting,   // setting byte `number` (0..255)
        Record,    // factory record `number` (0..8)
        Alignment, // alignment block `number` (0..16)
    };
    Area area = Area::Channel;
    int number = 0;

    bool operator==(const VerifyDifference&) const = default;
};

// The parts of the written blocks whose bytes differ in the read-back image, in image order, each
// named once.
std::vector<VerifyDifference> CompareWritten(const std::vector<WrittenBlock>& written,
                                             const RadioImage& readBack);
// The differences as one text in the given language ("Channel 3, Setting byte 7").
std::string DescribeDifferences(const std::vector<VerifyDifference>& differences, const TLanguage& texts);

// A writing followed by a verify. Endings: the writing's own failures as the writing reports them;
// after a successful writing a failed read-back ends Failed with the reading's message; a read-back
// that differs ends Failed with "VerifyError" (differences() names what differs); a read-back that
// matches ends Success with "VerifyOk". Verify endings keep the window open.
class VerifiedWriteEngine : public Engine {
  public:
    explicit VerifiedWriteEngine(TALL& all, WriteOptions options = {}, ExchangeHooks hooks = {});
    ~VerifiedWriteEngine() override;

    Actions start() override;
    Actions onBytes(std::span<const std::uint8_t> bytes) override;
    Actions onTimer(int timer) override;
    Actions onLineError() override;
    Actions cancel() override;
    bool finished() const override { return done_; }
    // The writing's password dialog; the read-back never asks (its question counts as dismissed).
    Actions onPassword(std::optional<std::string> typed) override;

    WriteEngine& writer() { return write_; }
    // True once the writing succeeded and its read-back began (also after it ended).
    bool readBackStarted() const { return read_ != nullptr; }
    // True while the read-back runs.
    bool verifying() const { return read_ != nullptr && !done_; }
    const std::vector<VerifyDifference>& differences() const { return differences_; }
    // The radio's memory as read back, once the read-back completed; null before.
    const RadioImage* readBack() const { return read_ && read_->readDone() ? &read_->readBuffer() : nullptr; }

  private:
    Actions Pass(Actions actions);

    TALL& all_;
    ExchangeHooks hooks_;
    WriteEngine write_;
    std::unique_ptr<TALL> readAll_;
    std::unique_ptr<ReadEngine> read_;
    std::vector<VerifyDifference> differences_;
    bool done_ = false;
};

} // namespace kv::protocol
