// The alignment exchange: command scripts that open with the entry code, carry alignment reads,
// writes, samples or the transmitter switch, and close with 'B' (stay in alignment mode) or 'E'
// (leave it). One engine serves the whole life of the parameter adjustment window: the window asks
// for a script, the engine sends it frame by frame and tells the window what to show through Notice
// actions, in order with its other actions.
#pragma once

#include "protocol/engine.h"
#include "state/alignment.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv {
struct TALL;
}

namespace kv::protocol {

enum class ScriptKind : int {
    None = 0,
    Read = 1,      // the whole local copy from the radio
    Write = 2,     // the whole local copy into the radio
    Enter = 3,     // read, then the test frequency and flags; the radio stays in alignment mode
    Parameter = 4, // none, one or two value writes
    Battery = 5,   // battery sample
    Vox = 6,       // VOX sample
    Ptt = 10,      // transmitter on or off
};

// Timers of the alignment exchange besides the reply timer.
enum AlignTimerId : int {
    kYesTimer = kFirstOwnTimer, // script completion, 500 ms after the closing frame
    kDisTimer,                  // aftermath of a failure, 1000 ms
    kAlignExitTimer,            // closing the window, 500 ms
};
inline constexpr int kYesTimerMs = 500;
inline constexpr int kDisTimerMs = 1000;
inline constexpr int kAlignExitMs = 500;

// Receive buffer of the alignment exchange: at most 78 bytes are read per event and stored.
inline constexpr int kAlignRxLimit = 78;
// Bulk scripts move blocks 0..17 of the local copy.
inline constexpr int kAlignLastBlock = kAlignBlockCount - 1;

// Single-byte frames and the sample commands of the alignment mode.
inline constexpr std::uint8_t kStayCommand = 'B';
inline constexpr std::uint8_t kPttCommand = 0x05;
inline constexpr std::uint8_t kPttOn = 0xAA;
inline constexpr std::uint8_t kPttOff = 0x55;
inline constexpr std::array<std::uint8_t, 4> kBatterySample = {'Z', 'B', 'A', 'T'};
inline constexpr std::array<std::uint8_t, 4> kVoxSample = {'V', 'O', 'X', 'V'};
// Data bytes of the enter script's last write: test frequency, test tone, flags.
inline constexpr int kEnterWriteLength = 7;

// What the presenting window shows or does, told as it happens: the payload of the engine's Notice
// actions.
struct AlignNotice {
    enum class Kind {
        ProgressShown,     // a script started: progress bar at 0 of `value`
        ProgressPos,       // progress bar position `value`
        ProgressHidden,    // the progress bar goes away
        AdjustmentEnabled, // adjustment controls enabled (`value` 1) or disabled (0)
        MainPanelEnabled,  // the window's main panel is enabled again
        Reload,            // reload every control from the local copy, first receive/transmit page
        AlignMode,         // `value` 1: in alignment mode (indicator red, "End Debug" usable); 0: left
        BatterySample,     // the two sampled battery bytes `value`, `value2` (asked with tag 0)
        BatteryValue,      // the battery value at address `value` took a sample; its bar reloads
        VoxSample,         // the two sampled VOX bytes `value`, `value2`
        Transmit,          // transmit indicator on (`value` 1) or off
        Message,           // show the message of `key`
        PortClosed,        // "Closed": close the port, show the first page, disable adjustment
        CloseWindow,       // the window closes now
    };
    Kind kind;
    int value = 0;
    int value2 = 0;
    std::string key;

    // The Notice action that carries it, and the notice carried by one.
    Action ToAction() const;
    static AlignNotice Of(const Notice& notice);
};

// The link as the alignment exchange sees it: the exchange field LinkState.
enum class AlignLink : int {
    Closing = 0,       // the window is closing, or the port goes after a failure
    Normal = 1,        // the radio is not in alignment mode
    AlignmentMode = 2, // the radio is kept in alignment mode between scripts
};

// One frame of a command script.
struct ScriptFrame {
    Bytes bytes;
    int replyLength = 0; // bytes awaited, 0 for none
    int check = -1;      // reply byte checked (0x06), -1 for none
};

class AlignEngine : public Engine {
  public:
    // `extras` holds the values above the local copy that this window sent.
    AlignEngine(TALL& all, AlignExtras& extras);

    // Engine contract. start() answers nothing: the window's commands below answer the scripts,
    // which the driver carries out as the engine's answer to an event.
    Actions start() override;
    Actions onBytes(std::span<const std::uint8_t> bytes) override;
    Actions onTimer(int timer) override;
    Actions onLineError() override;
    Actions cancel() override;
    bool finished() const override { return finished_; }

    // Whether the port is open; scripts run only over an open port.
    void setPortOpen(bool open) { portOpen_ = open; }
    bool portOpen() const { return portOpen_; }
    // The current test frequency ("405.52500MHz"), written by the enter script.
    void setTestFrequency(std::string text) { testFreq_ = std::move(text); }
    const std::string& testFrequency() const { return testFreq_; }
    // The presenting window's busy flag (set while it loads its controls).
    void setBusy(bool busy) { busy_ = busy; }

    // Commands; each answers the actions to perform now, nothing once the exchange is over or while
    // the window closes. A script that runs replaces what the one before it left pending (its reply,
    // completion and failure timers).
    Actions EnterAlignment();
    Actions ReadAlignment();
    Actions WriteAlignment();
    Actions LeaveAlignment();
    Actions SampleBattery(int tag);
    Actions SampleVox();
    Actions Ptt();
    // One value write: n bytes at address a; sent unless `run` is false or the engine is busy.
    Actions WriteValues(int a, std::span<const std::uint8_t> bytes, bool run = true);
    // Two value writes in one script (level under adjustment, then the value).
    Actions WriteTwo(int a1, std::span<const std::uint8_t> bytes1, int a2,
                     std::span<const std::uint8_t> bytes2);
    // The window wants to close. When the engine has finished() after it, the window may close now
    // (the answer is the end of the exchange). Otherwise the answer takes the radio out of alignment
    // mode first and ends the exchange 500 ms later, closing the window; while that runs, asking
    // again answers nothing.
    Actions CloseQuery();

    // State, for the window and for tests.
    AlignLink linkState() const { return LinkState; }
    bool busy() const { return busy_; }
    bool transmitting() const { return transmitting_; }
    bool running() const { return active_; }
    bool progressVisible() const { return progressVisible_; }
    ScriptKind scriptKind() const { return kind_; }
    const std::vector<ScriptFrame>& script() const { return frames_; }

  private:
    // A bulk script (enter, read, write), and a single-command script (sample, transmitter).
    Actions Bulk(ScriptKind kind);
    Actions Sample(ScriptKind kind);
    void BuildScript(ScriptKind kind, int writeFrames = 0);
    void PutWrite(int a, std::span<const std::uint8_t> bytes, int i);
    bool RunScript();
    void SendStep(const ScriptFrame& frame);
    void SendCurrent();
    void OnReply();
    void Completion();
    void Timeout();
    void Notify(AlignNotice::Kind kind, int value = 0, int value2 = 0, std::string key = {});
    // Starts answering an event or a command: false once the exchange is over, when the engine
    // answers nothing more.
    bool Begin() {
        out_.clear();
        return !finished_;
    }
    // Starts answering a command of the window: false also while the window closes (the radio
    // leaves alignment mode and the window goes; nothing new starts).
    bool BeginCommand() { return Begin() && !exiting_; }
    void Emit(Action a) { out_.push_back(std::move(a)); }
    void Progress(int pos);
    Actions Take() { return std::move(out_); }

    TALL& all_;
    AlignView view_;

    // Exchange fields.
    int Stage = 0;
    int ReplyLength = 0;
    std::array<std::uint8_t, kAlignRxLimit + 1> RxBuffer{};
    int RxCount = 0;
    AlignLink LinkState = AlignLink::Normal;

    // The script.
    ScriptKind kind_ = ScriptKind::None;
    std::vector<ScriptFrame> frames_;
    int block_ = 0;
    int sampleTag_ = 0;
    std::array<std::uint8_t, 3> sample_{};

    bool busy_ = false;
    bool portOpen_ = true;
    bool active_ = false;      // a script awaits replies
    bool closingSent_ = false; // the closing frame of the current script has been sent
    bool lastSentEnd_ = false; // the last frame sent was the end command
    bool transmitting_ = false;
    bool progressVisible_ = false;
    bool exiting_ = false;
    bool finished_ = false;
    int progressPos_ = 0;
    int progressMax_ = 0;
    std::string testFreq_;
    Actions out_;
};

} // namespace kv::protocol
