// The trace log of the radio traffic, for bug reports: every frame sent and received, one line
// each, with a millisecond time stamp, the direction and the bytes in hexadecimal. The bytes of a
// password never appear: the identification frame (it carries this computer's code; its first byte
// stays) and the 16 bytes of the password record, read or written, are masked.
#pragma once

#include "protocol/engine.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace kv {

struct TALL;

// The program's trace log setting: the file named by "TraceLog" in section [SysInfo] of SysInfo.Ini
// in the settings folder; empty: no trace log.
std::string TraceLogSetting(const TALL& all);
// Sets it (empty: no trace log), keeping every other line of SysInfo.Ini; false with the reason.
bool SaveTraceLogSetting(const TALL& all, const std::string& path, std::string* error = nullptr);

// The frame's bytes in hexadecimal, "50 52 4F", with "**" for each byte that carries a password.
// `sent`: the frame goes from the computer to the radio.
std::string TraceBytes(const protocol::Bytes& frame, bool sent);

class TrafficTrace {
  public:
    using Sink = std::function<void(const std::string& line)>;
    // Milliseconds since 1970 (UTC); lines show them as local date and time.
    using Clock = std::function<std::int64_t()>;

    explicit TrafficTrace(Sink sink, Clock clock = {});
    // A trace written into the file `path` (appended to); nullptr with the system's reason when it
    // cannot be opened.
    static std::unique_ptr<TrafficTrace> ToFile(const std::string& path, std::string* error = nullptr);

    // An exchange starts; `what` says which. A non-empty `port` names the port on every line, so
    // that the exchanges of several ports can share one log.
    void begin(const std::string& what, const std::string& port = "");
    // A frame goes to the radio; `replyLength` bytes are the reply it awaits (0: none).
    void sent(const protocol::Bytes& frame, int replyLength);
    // Bytes came from the radio. They are gathered into the reply awaited and written as one line
    // when it is complete; bytes beyond it or without a request are written as they come.
    void received(const protocol::Bytes& bytes);
    // The exchange is over: bytes still gathered are written, then the ending.
    void end(const std::string& how);

  private:
    void flush();
    void line(const std::string& direction, const protocol::Bytes& bytes, bool sent);
    std::string stamp() const;

    Sink sink_;
    Clock clock_;
    std::string port_;
    protocol::Bytes pending_;
    std::size_t awaited_ = 0;
    std::shared_ptr<std::ofstream> file_;
};

} // namespace kv
