/*
 * Changes the radio's password after the shared handshake. OnUserStart validates the typed texts,
 * and AfterIdentAccepted requests the sales-area record. OnReply then reads the password record,
 * checks the old password, and writes the new one scrambled. Replies during the handshake go to
 * OnHandshakeReply with the reading model check.
 */
#include "protocol/password_engine.h"

#include "codec/numtext.h"
#include "state/tall.h"

namespace kv::protocol {

namespace {
constexpr int kSecondHelloMs = 300;
}

PasswordChangeEngine::PasswordChangeEngine(TALL& all, PasswordChangeTexts texts, ExchangeHooks hooks)
    : FrameExchange(all, std::move(hooks), true, kSecondHelloMs), texts_(std::move(texts)) {
    closeOnEnd_ = false;
    showsProgress_ = false;
}

void PasswordChangeEngine::OnUserStart() {
    const std::string_view fresh = Trim(texts_.newPassword);
    // Compared after trimming, so surrounding blanks do not make two entries differ.
    if (fresh != Trim(texts_.again)) {
        Finish(Outcome::Failed, kPasswordsDifferKey, false);
    } else if (!IsStorablePassword(fresh)) {
        Finish(Outcome::Failed, "PwdError", false);
    }
}

void PasswordChangeEngine::AfterIdentAccepted() {
    Stage = ExchangeStage::SalesAreaRecord;
    SendFrame(RecordReadCommand(kSalesAreaRecord), kDataFrameLength);
    StartReplyTimer();
}

void PasswordChangeEngine::OnReply() {
    switch (Stage) {
    case ExchangeStage::SalesAreaRecord:
        Stage = ExchangeStage::Idle;
        StopReplyTimer();
        // Kept as text, with the 0xFF filler dropped.
        salesArea_ = BytesToText(Reply(4, 16));
        Stage = ExchangeStage::CurrentPassword;
        SendFrame(RecordReadCommand(kPasswordRecord), kDataFrameLength);
        StartReplyTimer();
        break;
    case ExchangeStage::CurrentPassword: {
        Stage = ExchangeStage::Idle;
        StopReplyTimer();
        const Bytes record = Reply(4, 16);
        // The old password is trimmed like the new one, and a configured universal password also
        // passes.
        if (!PasswordMatches(record, Trim(texts_.oldPassword), all_.UniversalPassword)) {
            FinishExchange("PwdError", Outcome::Failed, false);
            break;
        }
        Stage = ExchangeStage::NewPasswordAck;
        // The scrambled password is written into the image first, and the write frame then carries
        // those 16 image bytes.
        ScramblePassword(all_.Image, kPasswordOffset, Trim(texts_.newPassword), hooks_.random);
        SendFrame(RecordWriteCommand(kPasswordRecord,
                                     std::span<const std::uint8_t>(all_.Image).subspan(kPasswordOffset, 16)),
                  1);
        StartReplyTimer();
        break;
    }
    case ExchangeStage::NewPasswordAck:
        Stage = ExchangeStage::Idle;
        if (RxBuffer[0] == kAck || RxBuffer[1] == kAck) {
            StopReplyTimer();
            FinishExchange(kPasswordChangedKey, Outcome::Success, false);
        }
        break;
    default:
        OnHandshakeReply(ModelCheck::Reading);
        break;
    }
}

} // namespace kv::protocol
