// Writing to the radio: the handshake, then the channels in use, the setting blocks, and the tail
// (factory records and alignment region when the state record includes them, else the password
// record when it is being changed and the write-time record). The writing stamps the current time
// into the image and puts the model header into it at its start.
#pragma once

#include "protocol/exchange.h"

#include <string>
#include <vector>

namespace kv::protocol {

// After a successful writing the window sets its progress bar to 0 and is ready (Ok enabled) again
// this long after the message.
inline constexpr int kWriteReadyAgainMs = 500;

// One 16-byte block a writing sent: its image offset and the bytes sent.
struct WrittenBlock {
    int offset = 0;
    Bytes data;

    bool operator==(const WrittenBlock&) const = default;
};

// What the writing window's password panel says.
struct WriteOptions {
    // The password panel is open: a password the radio refuses is not retried through the dialog.
    bool passwordPanelOpen = false;
    // Set a new radio password with this writing (honoured only with a universal password).
    bool updatePassword = false;
    std::string newPassword; // digits only; blanks around it are ignored
};

// The writing exchange. It changes the image itself as the writing does: the model header at the
// start, the date stamp (and the password record when updating it) once the main region is sent.
// Success ends with Finished(Success, "WriteOk", closeWindow false): the window stays open and a
// new start() runs a complete new writing. Refusals and time-outs close the window; a new password
// that is not made of digits is refused with "PwdError" before anything is sent.
class WriteEngine : public FrameExchange {
  public:
    // The password tried first is the state record's CurrentPassword.
    explicit WriteEngine(TALL& all, WriteOptions options = {}, ExchangeHooks hooks = {});

    void setOptions(WriteOptions options) { options_ = std::move(options); }
    const WriteOptions& options() const { return options_; }
    // The radio's current password to try (the panel's password edit).
    void setPassword(std::string text) { PasswordText = std::move(text); }
    const std::string& password() const { return PasswordText; }
    // Every block the last writing sent, in order (what a verify compares).
    const std::vector<WrittenBlock>& written() const { return written_; }

  protected:
    void OnUserStart() override;
    void OnExchangeStart() override { written_.clear(); }
    void OnReply() override;
    int ProgressMaxFor(int channels) const override;
    BlockPlan PlanBlocks() const override;

  private:
    void OnWriteAck();
    // Sends the write command of the step, carrying the image bytes at its offset.
    void SendStep(const BlockStep& step);
    // Once the main region is in the radio: the date stamp of this writing, and the new password.
    void StampWriting();
    void Complete();
    bool UpdatingPassword() const;

    WriteOptions options_;
    std::vector<WrittenBlock> written_;
};

} // namespace kv::protocol
