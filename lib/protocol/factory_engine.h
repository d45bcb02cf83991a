// The factory exchange: two hellos, the radio's MCU clock, then the nine factory records read or
// written in order, and the end command.
#pragma once

#include "codec/factory.h"
#include "protocol/exchange.h"

#include <optional>
#include <string>

namespace kv::protocol {

// The MCU time query and the length of its reply.
inline constexpr std::array<std::uint8_t, 4> kMcuTimeQuery = {'T', 'M', 'C', 'U'};
inline constexpr int kMcuReplyLength = 20;

class FactoryEngine : public FrameExchange {
  public:
    // reading: read the records (and, with askMcuTime, the MCU clock first); otherwise write
    // `records` 0..8.
    FactoryEngine(TALL& all, bool reading, bool askMcuTime, const FactoryRecords& records,
                  ExchangeHooks hooks = {});

    Actions start() override;
    Actions onTimer(int timer) override;

    // The engine's copy of the records: what was read (records not yet received keep the contents
    // they had when the exchange started) or what is written. Commit it only on success.
    const FactoryRecords& records() const { return records_; }
    // The MCU clock text of this exchange, when one was read.
    const std::optional<std::string>& mcuTime() const { return mcuTime_; }
    // Record commands sent in this exchange.
    int recordCounter() const { return RecordCounter; }

  protected:
    void OnReply() override;
    void OnReplyTimeout() override;
    int ProgressMaxFor(int) const override { return 0; }

  private:
    // Sends the command of the next record; false (and the end command sent) when all are done.
    bool SendNextRecord();
    Bytes Hello() const;

    bool reading_;
    bool askMcuTime_;
    FactoryRecords records_;
    std::optional<std::string> mcuTime_;
    int RecordCounter = 0;
};

} // namespace kv::protocol
