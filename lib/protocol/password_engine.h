// Changing the radio's password without a full writing: the handshake, the sales-area record, the
// password record (the old password must match it), and the new password record. The window stays
// open after every ending, ready for another attempt.
#pragma once

#include "protocol/exchange.h"

#include <string>

namespace kv::protocol {

// After every ending the window is ready (Write enabled) again this long after the message.
inline constexpr int kPasswordReadyAgainMs = 300;

// The three password edits of the window.
struct PasswordChangeTexts {
    std::string oldPassword;
    std::string newPassword;
    std::string again;
};

// Message keys of the window's own texts (captions of its hidden labels), reported by Finished.
inline constexpr const char* kPasswordsDifferKey = "L2s"; // "The new password is not one to."
inline constexpr const char* kPasswordChangedKey = "L3s"; // "Password modification success!"

// Every ending is Finished(..., closeWindow false). New and repeated password must agree (else
// Finished(Failed, kPasswordsDifferKey) with nothing sent) and be digits only (else "PwdError" with
// nothing sent); an empty new password erases the radio's password. On success the image holds the
// new password record; CurrentPassword and Modified are not changed.
class PasswordChangeEngine : public FrameExchange {
  public:
    explicit PasswordChangeEngine(TALL& all, PasswordChangeTexts texts = {}, ExchangeHooks hooks = {});

    void setTexts(PasswordChangeTexts texts) { texts_ = std::move(texts); }
    // The radio's sales-area text, read during the exchange.
    const std::string& salesArea() const { return salesArea_; }

  protected:
    void OnUserStart() override;
    void OnReply() override;
    void AfterIdentAccepted() override;
    int ProgressMaxFor(int) const override { return 0; }

  private:
    PasswordChangeTexts texts_;
    std::string salesArea_;
};

} // namespace kv::protocol
