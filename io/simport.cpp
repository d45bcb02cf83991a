/*
 * Plays a radio on a pseudo-terminal. The constructor makes a private folder, creates a PtyLink
 * whose symbolic link radio0 sits in it, and serves that link on a thread of its own. Every chunk
 * the link receives goes through Respond, which feeds the radio model and turns its replies into
 * answers with their delays. The destructor stops and joins the serving thread, then removes the
 * link before the folder.
 */
#include "simport.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kv::io {

namespace {

// A new folder only this user can enter.
std::string MakePrivateFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base;
    // XDG_RUNTIME_DIR is used only when set, non-empty and a directory; otherwise the temporary
    // folder, and /tmp when that lookup fails with an empty path.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && fs::is_directory(runtime, ec))
        base = runtime;
    else
        base = fs::temp_directory_path(ec);
    if (base.empty()) base = "/tmp";
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable NUL-terminated copy of
    // the pattern; it creates the folder with mode 0700.
    std::string pattern = (base / "kv5208-sim-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a folder in " + base.string() + ": " + std::strerror(errno));
    return buffer.data();
}

} // namespace

SimulatedRadio::SimulatedRadio(const RadioImage& memory, const std::string& ident, int lineRate)
    : folder_(MakePrivateFolder()), radio_(memory) {
    radio_.setIdent(ident);
    try {
        link_ = std::make_unique<PtyLink>(folder_ + "/radio0", lineRate,
                                          [this](std::span<const std::uint8_t> in) { return Respond(in); });
        thread_ = std::thread([this] { link_->serve(); });
    } catch (...) {
        // The link is removed first because rmdir only removes an empty folder.
        link_.reset();
        ::rmdir(folder_.c_str());
        throw;
    }
}

SimulatedRadio::~SimulatedRadio() {
    // serve() returns only after stop(), so join() would otherwise block forever.
    link_->stop();
    if (thread_.joinable()) thread_.join();
    link_.reset();
    ::rmdir(folder_.c_str());
}

std::vector<PtyLink::Answer> SimulatedRadio::Respond(std::span<const std::uint8_t> received) {
    // Respond runs on the serving thread; the mutex serializes access to radio_ and lastByte_.
    std::lock_guard lock(mutex_);
    // A radio forgets a partial frame after a pause on the line (the program went away mid-frame).
    const auto now = std::chrono::steady_clock::now();
    // If the program sends half a frame and then stays silent for 1.5 s, the next chunk starts a
    // fresh frame.
    if (now - lastByte_ > std::chrono::seconds(1)) radio_.resetLine();
    lastByte_ = now;
    std::vector<PtyLink::Answer> answers;
    for (sim::SimReply& r : radio_.onBytes(received))
        answers.push_back({std::move(r.bytes), r.delayMs});
    return answers;
}

} // namespace kv::io
