/*
 * Formats radio traffic into trace lines and keeps the trace log setting in SysInfo.Ini.
 * TraceBytes turns a frame into hexadecimal and masks everything from the first password byte on.
 * TrafficTrace stamps each line with its clock and port and hands it to its sink. Between sent()
 * and received(), pending_ gathers reply bytes until awaited_ is reached, so a reply split over
 * several reads still comes out as one line. flush() writes any leftover bytes, and begin()/end()
 * reset and close an exchange.
 */
#include "io/trace.h"

#include "config/ini.h"
#include "config/sysinfo.h"
#include "protocol/frames.h"
#include "state/tall.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kv {

namespace {

using protocol::Bytes;

// The identification frame: the host code and its check byte, 16 bytes; no other frame the
// computer sends has that length.
bool IsIdentFrame(const Bytes& frame, bool sent) {
    // Only frames the computer sends can be the identification frame; a received frame of the same
    // length prints unmasked.
    return sent && frame.size() == static_cast<std::size_t>(protocol::kIdentFrameLength);
}

// A frame of the password record: its read command's reply or its write command, both a 4-byte
// header starting with the record's command "CPD" and the 16 bytes of the record.
bool IsPasswordRecord(const Bytes& frame) {
    // Only the first three bytes of the built header are compared, so the fourth header byte may
    // differ between the read reply and the write command.
    std::uint8_t header[protocol::kCommandLength] = {};
    protocol::BuildRecordCommand(protocol::kPasswordRecord, header, true);
    return frame.size() == static_cast<std::size_t>(protocol::kDataFrameLength) && frame[0] == header[0] &&
           frame[1] == header[1] && frame[2] == header[2];
}

std::int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::string TraceLogSetting(const TALL& all) {
    return IniFile::Load(all.ProgramFolder + kSysInfoFile).Get(kSysInfoSection, "TraceLog", "");
}

bool SaveTraceLogSetting(const TALL& all, const std::string& path, std::string* error) {
    const std::string file = all.ProgramFolder + kSysInfoFile;
    std::string loadError;
    IniFile ini = IniFile::Load(file, &loadError);
    if (!loadError.empty()) {
        if (error) *error = loadError;
        return false;
    }
    ini.Set(kSysInfoSection, "TraceLog", path);
    return ini.Save(file, error);
}

std::string TraceBytes(const Bytes& frame, bool sent) {
    // maskFrom equal to the size masks nothing, 1 keeps only the identification frame's first
    // byte, and kCommandLength keeps the record header: a 20-byte record frame prints four hex
    // bytes, then sixteen "**".
    std::size_t maskFrom = frame.size();
    if (IsIdentFrame(frame, sent))
        maskFrom = 1;
    else if (IsPasswordRecord(frame))
        maskFrom = protocol::kCommandLength;
    std::string text;
    // Two hex digits and the terminating null fit.
    char hex[4];
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i) text += ' ';
        if (i >= maskFrom) {
            text += "**";
        } else {
            std::snprintf(hex, sizeof hex, "%02X", frame[i]);
            text += hex;
        }
    }
    return text;
}

TrafficTrace::TrafficTrace(Sink sink, Clock clock) : sink_(std::move(sink)), clock_(std::move(clock)) {
    // An empty clock falls back to the system clock, so stamp() can always call clock_.
    if (!clock_) clock_ = SystemMs;
}

std::unique_ptr<TrafficTrace> TrafficTrace::ToFile(const std::string& path, std::string* error) {
    // The stream is shared between the sink's lambda and file_, so it stays open while either
    // holds it; std::ios::app appends to an existing log.
    auto file = std::make_shared<std::ofstream>(path, std::ios::app);
    if (!*file) {
        if (error) *error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto trace = std::make_unique<TrafficTrace>([file](const std::string& text) {
        *file << text << '\n';
        // Flushing each line keeps the file complete up to the last line written.
        file->flush();
    });
    trace->file_ = file;
    return trace;
}

std::string TrafficTrace::stamp() const {
    const std::int64_t ms = clock_();
    // The milliseconds split into whole seconds for localtime_r and a remainder for the ".mmm"
    // field: 1700000000123 gives 1700000000 s and 123 ms.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

void TrafficTrace::line(const std::string& direction, const Bytes& bytes, bool sent) {
    sink_(stamp() + (port_.empty() ? "" : " " + port_) + " " + direction + " " + TraceBytes(bytes, sent));
}

void TrafficTrace::begin(const std::string& what, const std::string& port) {
    // Bytes left from an earlier exchange are dropped unwritten.
    pending_.clear();
    awaited_ = 0;
    port_ = port;
    sink_(stamp() + (port_.empty() ? "" : " " + port_) + " -- " + what);
}

void TrafficTrace::sent(const Bytes& frame, int replyLength) {
    // Bytes still pending from before this frame are written first, so the lines keep the order of
    // the traffic.
    flush();
    line("PC>radio", frame, true);
    // A zero or negative reply length awaits nothing, so received bytes are written at once.
    awaited_ = replyLength > 0 ? static_cast<std::size_t>(replyLength) : 0;
}

void TrafficTrace::received(const Bytes& bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (awaited_ == 0) {
        flush();
        return;
    }
    // Awaiting 20 bytes and receiving 8, then 15: the first call writes nothing, and the second
    // writes the 20-byte reply, after which flush() writes the other 3 as their own line.
    if (pending_.size() < awaited_) return;
    const Bytes reply(pending_.begin(), pending_.begin() + static_cast<long>(awaited_));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(awaited_));
    awaited_ = 0;
    line("radio>PC", reply, false);
    flush();
}

void TrafficTrace::flush() {
    if (pending_.empty()) return;
    line("radio>PC", pending_, false);
    pending_.clear();
}

void TrafficTrace::end(const std::string& how) {
    flush();
    // Resetting awaited_ keeps bytes that arrive after the end from being gathered into an earlier
    // reply.
    awaited_ = 0;
    sink_(stamp() + (port_.empty() ? "" : " " + port_) + " -- " + how);
}

} // namespace kv
