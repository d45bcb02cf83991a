// A pseudo-terminal that plays the radio's end of the programming cable: the program opens the
// pseudo-terminal's device (through a symbolic link at a chosen path) as if it were the serial
// port, and every byte it sends is handed to a responder whose answer goes back over the line.
// Optionally the line's speed is imitated: bytes take their line time in both directions.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kv::io {

class PtyLink {
  public:
    using Bytes = std::vector<std::uint8_t>;
    // One answer of the radio, leaving it `delayMs` after the request is in.
    struct Answer {
        Bytes bytes;
        int delayMs = 0;
    };
    // The radio: receives what the PC sent (in the pieces the line delivers) and returns its answers
    // in order (none: silence).
    using Responder = std::function<std::vector<Answer>(std::span<const std::uint8_t> received)>;

    // Creates the pseudo-terminal and the symbolic link `linkPath` to its device (an existing link
    // there is replaced; any other existing file is kept and the creation fails). `lineRate` 0
    // delivers bytes at once; otherwise every byte takes 10 bit times of that rate on the line.
    // Throws std::runtime_error with the system's reason.
    PtyLink(std::string linkPath, int lineRate, Responder responder);
    ~PtyLink(); // removes the link
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    const std::string& linkPath() const { return linkPath_; }
    const std::string& devicePath() const { return devicePath_; }

    // Serves the line until stop() is called. Clients may close and reopen the device meanwhile.
    void serve();
    // Ends serve(); safe from another thread and from a signal handler.
    void stop();

  private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        Bytes bytes;
    };

    Clock::duration lineTime(std::size_t bytes) const;
    void receive(Clock::time_point now);
    void deliverDue(Clock::time_point now);

    std::string linkPath_;
    std::string devicePath_;
    int lineRate_ = 0;
    Responder responder_;
    int master_ = -1;
    int slave_ = -1; // held open so that a client's closing does not hang up the line
    int stopPipe_[2] = {-1, -1};
    std::deque<Chunk> toRadio_;
    std::deque<Chunk> toHost_;
    Clock::time_point inFree_{};  // the line from the PC is busy until then
    Clock::time_point outFree_{}; // the line to the PC is busy until then
    Clock::time_point lastActivity_{};
};

} // namespace kv::io
