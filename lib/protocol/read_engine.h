// Reading from the radio: the handshake, then every block of the main region, the factory records
// and (when AlignmentIncluded is set) the alignment region, each into a private buffer. Only a
// complete reading replaces the image.
#pragma once

#include "protocol/exchange.h"
#include "state/image.h"

#include <string>

namespace kv::protocol {

// Puts a complete reading into the state record: image blocks 0..34 and the factory region from the
// buffer (the alignment region too when AlignmentIncluded is set), the radio's model and band
// (ApplyModel with the band code of the buffer), CurrentPassword := password, ValidateSettings and
// Modified := 1.
void CommitReadData(TALL& all, const RadioImage& buffer, const std::string& radioIdent,
                    const std::string& password);

// The reading exchange. On success the engine commits the reading into the state record itself
// (CommitReadData) before it reports Finished(Success, "ReadOk", close); every other ending leaves
// the image, the model and CurrentPassword as they were (a password refused after the dialog clears
// CurrentPassword, as the refusal says).
class ReadEngine : public FrameExchange {
  public:
    // The password tried first is the state record's CurrentPassword.
    explicit ReadEngine(TALL& all, ExchangeHooks hooks = {});

    // The password to try (the window's password edit).
    void setPassword(std::string text) { PasswordText = std::move(text); }
    const std::string& password() const { return PasswordText; }
    // True once a reading completed and was committed.
    bool readDone() const { return ReadDone; }
    // The blocks read so far (0xFF where nothing was read).
    const RadioImage& readBuffer() const { return ReadBuffer; }

  protected:
    void OnUserStart() override;
    void OnExchangeStart() override;
    void OnReply() override;
    int ProgressMaxFor(int channels) const override;
    BlockPlan PlanBlocks() const override;

  private:
    void OnReadData();
    // True when the data reply's header names the block or record asked for.
    bool HeaderMatches() const;
    // Sends the last request (or acknowledge) once more; after too many, ends with ComError.
    void AskAgain();
    void SendRequest(Bytes frame, int replyLength);
    void Complete();

    RadioImage ReadBuffer{};
    bool ReadDone = false;
    Bytes LastRequest; // the request or acknowledge whose answer is awaited
    int Repeats = 0;   // wrong answers in a row to it
};

} // namespace kv::protocol
