#include "ptylink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kv::io {

namespace {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

PtyLink::PtyLink(std::string linkPath, int lineRate, Responder responder)
    : linkPath_(std::move(linkPath)), lineRate_(lineRate), responder_(std::move(responder)) {
    try {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0) throw SystemError("cannot create a pseudo-terminal");
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw SystemError("cannot unlock the pseudo-terminal");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0)
            throw SystemError("cannot name the pseudo-terminal");
        devicePath_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY);
        if (slave_ < 0) throw SystemError("cannot open " + devicePath_);
        // Raw bytes from the start: no echo, no line editing, before any client sets its own mode.
        termios tio{};
        if (::tcgetattr(slave_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(slave_, TCSANOW, &tio);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw SystemError("cannot create a pipe");

        struct stat st {};
        if (::lstat(linkPath_.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                errno = EEXIST;
                throw SystemError("cannot create the link " + linkPath_);
            }
            ::unlink(linkPath_.c_str());
        }
        if (::symlink(devicePath_.c_str(), linkPath_.c_str()) != 0)
            throw SystemError("cannot create the link " + linkPath_);
    } catch (...) {
        CloseFd(master_);
        CloseFd(slave_);
        CloseFd(stopPipe_[0]);
        CloseFd(stopPipe_[1]);
        throw;
    }
}

PtyLink::~PtyLink() {
    // Remove the link only while it still leads to our device.
    char target[256];
    const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == devicePath_) ::unlink(linkPath_.c_str());
    CloseFd(master_);
    CloseFd(slave_);
    CloseFd(stopPipe_[0]);
    CloseFd(stopPipe_[1]);
}

void PtyLink::stop() {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &c, 1);
}

PtyLink::Clock::duration PtyLink::lineTime(std::size_t bytes) const {
    if (lineRate_ <= 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<long long>(bytes) * 10LL * 1'000'000'000LL / lineRate_));
}

void PtyLink::serve() {
    for (;;) {
        const Clock::time_point now = Clock::now();
        deliverDue(now);

        Clock::time_point next = Clock::time_point::max();
        if (!toRadio_.empty()) next = std::min(next, toRadio_.front().due);
        if (!toHost_.empty()) next = std::min(next, toHost_.front().due);
        // Idle: look again now and then to lift a lock left by a client that died (below).
        if (next == Clock::time_point::max()) next = now + std::chrono::seconds(1);
        const auto ns = std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()).count());
        timespec timeout{static_cast<time_t>(ns / 1'000'000'000LL), static_cast<long>(ns % 1'000'000'000LL)};
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        const int r = ::ppoll(fds, 2, &timeout, nullptr);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw SystemError("waiting for the line failed");
        }
        if (fds[1].revents != 0) return;
        if (fds[0].revents & POLLIN) {
            lastActivity_ = Clock::now();
            receive(lastActivity_);
        } else if (toRadio_.empty() && toHost_.empty() &&
                   Clock::now() - lastActivity_ > std::chrono::seconds(1)) {
            // A serial port is opened for exclusive use; a client killed before it could close the
            // port leaves that lock behind, and the line stays open through our own descriptor, so
            // nobody else could open it again. An idle line is therefore released.
            ::ioctl(slave_, TIOCNXCL);
        }
    }
}

void PtyLink::receive(Clock::time_point now) {
    std::uint8_t buf[512];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return; // EAGAIN: all read
        Chunk c;
        c.bytes.assign(buf, buf + n);
        // The bytes reach the radio one after another at the line's speed.
        inFree_ = std::max(inFree_, now) + lineTime(c.bytes.size());
        c.due = inFree_;
        toRadio_.push_back(std::move(c));
    }
}

void PtyLink::deliverDue(Clock::time_point now) {
    bool progressed = true;
    while (progressed) {
        progressed = false;
        if (!toRadio_.empty() && toRadio_.front().due <= now) {
            Chunk c = std::move(toRadio_.front());
            toRadio_.pop_front();
            for (Answer& answer : responder_(c.bytes)) {
                if (answer.bytes.empty()) continue;
                // An answer starts once the request is in (and the radio's own delay has passed) and
                // arrives when its last byte is through.
                const Clock::time_point ready = c.due + std::chrono::milliseconds(answer.delayMs);
                const Clock::time_point start = std::max(outFree_, ready);
                outFree_ = start + lineTime(answer.bytes.size());
                toHost_.push_back({outFree_, std::move(answer.bytes)});
            }
            progressed = true;
        }
        if (!toHost_.empty() && toHost_.front().due <= now) {
            Chunk c = std::move(toHost_.front());
            toHost_.pop_front();
            std::size_t done = 0;
            while (done < c.bytes.size()) {
                const ssize_t n = ::write(master_, c.bytes.data() + done, c.bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break; // the line is full: a real radio's bytes would be lost as well
                done += static_cast<std::size_t>(n);
            }
            progressed = true;
        }
    }
}

} // namespace kv::io
