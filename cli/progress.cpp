/*
 * Builds a one-line text progress bar and wraps it in a callback that redraws it in place,
 * returning to the line's start with a carriage return. TerminalProgressBar puts one Bar behind a
 * shared_ptr that every copy of the returned callback holds, so the newline that ends the bar's
 * line is written only when the last copy is destroyed.
 */
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace kvcli {

std::string ProgressLine(const std::string& activity, int pos, int max, int width) {
    // pos is clamped first so the bar never overfills, and 100LL keeps the multiplication from
    // overflowing int; e.g. width 30, pos 7, max 20 gives percent 700/20 = 35 and filled 210/20 =
    // 10 after integer division.
    const int held = max > 0 ? std::clamp(pos, 0, max) : 0;
    const int percent = max > 0 ? static_cast<int>(100LL * held / max) : 0;
    const int filled = max > 0 ? static_cast<int>(static_cast<long long>(width) * held / max) : 0;
    std::string digits = std::to_string(percent);
    return activity + " [" + std::string(filled, '#') + std::string(width - filled, '.') + "] " +
           std::string(3 - digits.size(), ' ') + digits + "%";
}

namespace {

// The bar's state, shared by the copies of the callback; its end closes the bar's line.
class Bar {
  public:
    Bar(std::string activity, std::ostream& out) : activity_(std::move(activity)), out_(out) {}
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;
    ~Bar() {
        if (!shown_.empty()) out_ << "\n" << std::flush;
    }
    void Draw(int pos, int max) {
        std::string line = ProgressLine(activity_, pos, max);
        // An unchanged line is not rewritten, so the many callbacks of a long exchange only touch
        // the terminal when a cell or the percentage moves.
        if (line == shown_) return;
        out_ << "\r" << line << std::flush;
        shown_ = std::move(line);
    }

  private:
    std::string activity_;
    std::ostream& out_;
    std::string shown_;
};

} // namespace

std::function<void(int pos, int max)> TerminalProgressBar(const std::string& activity, std::ostream& out,
                                                          bool terminal) {
    if (!terminal) return [](int, int) {};
    auto bar = std::make_shared<Bar>(activity, out);
    return [bar](int pos, int max) { bar->Draw(pos, max); };
}

std::function<void(int pos, int max)> TerminalProgressBar(const std::string& activity) {
    return TerminalProgressBar(activity, std::cerr, ::isatty(STDERR_FILENO) == 1);
}

} // namespace kvcli
