// The shared machinery of the exchange engines: the receive buffer and its evaluation rule, the
// send step, the opening handshake (hellos, model query, identification, password) and the ways an
// exchange ends. Each engine adds its own data stage.
#pragma once

#include "protocol/block_plan.h"
#include "protocol/engine.h"
#include "protocol/frames.h"
#include "protocol/handshake.h"

#include <array>
#include <functional>
#include <string>

namespace kv {
struct TALL;
}

namespace kv::protocol {

// What an exchange asks of the world besides the line.
struct ExchangeHooks {
    // Port letters of hellos and password masks; unset: SystemRandom().
    RandomInt random;
    // The current local time as "yyyy-MM-dd HH:mm:ss" (the writing's date stamp); unset: NowStampText.
    std::function<std::string()> now;
};

// What an exchange awaits: the exchange field Stage.
enum class ExchangeStage : int {
    Idle = 0,           // no reply is evaluated
    HelloReply = 1,     // the acknowledge of the second hello
    ModelRecord = 2,    // the radio's model record
    AnswerByte = 3,     // the answer to the identification frame
    PasswordRecord = 4, // the password record, when a universal password is set
    Data = 5,           // the data stage of reading and writing
    // The password change, after the handshake: the sales area record, the password record, and
    // the acknowledge of the new password record.
    SalesAreaRecord = 4,
    CurrentPassword = 5,
    NewPasswordAck = 6,
    // The factory records, after the hello: the MCU time, then the records.
    McuTime = 2,
    FactoryRecords = 3,
};

// Base of the read, write and password-change engines.
class FrameExchange : public Engine {
  public:
    Actions start() override;
    Actions onBytes(std::span<const std::uint8_t> bytes) override;
    Actions onTimer(int timer) override;
    Actions onLineError() override;
    Actions cancel() override;
    bool finished() const override { return done_; }
    // The password dialog's answer, asked with AskPassword when the radio refused the password the
    // first time: an entry (trimmed; empty counts as dismissed) starts the exchange anew with it
    // after kHelloGapMs, a dismissed dialog ends the exchange Cancelled with no message.
    Actions onPassword(std::optional<std::string> typed) override;
    // True from AskPassword until its answer.
    bool awaitingPassword() const { return AwaitingPassword; }

    // The exchange fields, visible for tests and presenting windows.
    ExchangeStage stage() const { return Stage; }
    int progressPos() const { return pos_; }
    int progressMax() const { return max_; }

  protected:
    FrameExchange(TALL& all, ExchangeHooks hooks, bool helloForRead, int helloGapMs);

    // Called by start() before the handshake (a new exchange started by the user).
    virtual void OnUserStart() {}
    // Resets the engine's own fields at every start of an exchange (also the restart after the
    // password dialog).
    virtual void OnExchangeStart() {}
    // The step logic: evaluates RxBuffer by Stage. A conversion error raised here leaves the reply to
    // the reply timer; any other error ends the exchange through the driver.
    virtual void OnReply() = 0;
    // The reply timer expired while no error had been shown.
    virtual void OnReplyTimeout();
    // The port number the hello names; PortNumber of the state record's PortName (raising
    // ConversionError for a name without a number). An exchange that always names port 1 overrides it.
    virtual int HelloPortNumber() const;

    // Sending: pause, reply length, RxCount := 0, purge, write.
    void SendFrame(Bytes bytes, int replyLength);
    void SendHello();
    // Acknowledge awaiting 1 byte, reply timer started.
    void SendAck();
    void StartReplyTimer() { Emit(act::StartTimer(kReplyTimer, kReplyTimeoutMs)); }
    void StopReplyTimer() { Emit(act::StopTimer(kReplyTimer)); }
    void SetProgress(int pos, int max);
    void AdvanceProgress() { SetProgress(std::min(pos_ + 1, max_), max_); }
    void Emit(Action a) { out_.push_back(std::move(a)); }
    // Ends with the end command, the message and the given outcome.
    void FinishExchange(const std::string& messageKey, Outcome outcome, bool closeWindow);
    void Finish(Outcome outcome, const std::string& messageKey, bool closeWindow);
    // The whole exchange anew from the hellos.
    void StartExchange();

    // Stages 1..4 shared by reading and writing: the hello reply, the model record, the answer byte
    // and the password record. Stage 5 is the data stage.
    void OnHandshakeReply(ModelCheck kind);
    // Progress maximum once the model is known.
    virtual int ProgressMaxFor(int channels) const = 0;
    // The data stage's first step: plans the blocks (PlanBlocks) and sends an acknowledge; the walk
    // stands before the first step.
    void EnterDataStage();
    // The blocks of the data stage, planned when it begins.
    virtual BlockPlan PlanBlocks() const { return {}; }
    // Moves the walk to the next planned step; false once every step is done.
    bool NextStep() { return ++Step < static_cast<int>(Plan.size()); }
    // The step the walk stands at; only while it stands at one.
    const BlockStep& CurrentStep() const { return Plan[static_cast<std::size_t>(Step)]; }
    bool AtStep() const { return Step >= 0 && Step < static_cast<int>(Plan.size()); }
    // After a right answer byte: the password step when a universal password is set, else the data
    // stage.
    virtual void AfterIdentAccepted();

    Bytes Reply(int from, int count) const;

    TALL& all_;
    ExchangeHooks hooks_;
    bool closeOnEnd_ = true;    // the presenting window closes after a refusal or a time-out
    bool showsProgress_ = true; // the presenting window has a progress bar
    bool helloForRead_;
    int helloGapMs_;

    // Exchange fields.
    ExchangeStage Stage = ExchangeStage::Idle;
    int ReplyLength = 0;
    std::array<std::uint8_t, kRxBufferSize> RxBuffer{};
    int RxCount = 0;
    bool ErrorShown = false;

    // Handshake fields.
    std::string PasswordText; // the password to try (what the password edit shows)
    int PasswordTag = 0;      // 0: the password dialog may still be offered
    std::string PasswordHint; // the dialog's last result
    bool AwaitingPassword = false; // the password dialog is asked; no reply or timer counts
    std::string RadioIdent;   // model identifier of the radio
    int ChannelBlocks = 0;    // channel blocks of the radio, from its model record
    BlockPlan Plan;           // the data stage's blocks
    int Step = -1;            // index into Plan; -1 before the first step
    std::uint8_t ExpectedAnswer = 0;

    int pos_ = 0;
    int max_ = 0;
    bool done_ = false;
    Actions out_;
};

} // namespace kv::protocol
