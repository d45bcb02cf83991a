/*
 * Gathers the helpers every subcommand shares: they turn the library's load and save results into
 * a Failure with an exit status, and they declare the common port, output and trace options on a
 * CLI11 parser. State that lasts for one run lives in function-local statics, namely the message
 * texts and the trace path. OpenTrace must run before a radio exchange for TraceFile to name the
 * log.
 */
#include "common.h"

#include "codec/numtext.h"
#include "files/datafile.h"
#include "state/models.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kvcli {

// Entries follow the enum's order, and the help prints them in this order.
const std::vector<ExitStatusInfo>& ExitStatuses() {
    static const std::vector<ExitStatusInfo> statuses = {
        {kExitOk, "success"},
        {kExitFailure, "other failure (a value or file content the command refuses)"},
        {kExitUsage, "usage: unknown command or option, missing argument"},
        {kExitPort, "the port cannot be opened (missing, no access, in use by another program)"},
        {kExitRadio, "no answer or a wrong answer from the radio, or a wrong radio password"},
        {kExitModel, "the radio is of a wrong model"},
        {kExitVerify, "verify after writing found a difference"},
        {kExitFile, "a data file cannot be read or written"},
    };
    return statuses;
}

// One default-constructed text set is shared by every caller.
const kv::TLanguage& Texts() {
    static const kv::TLanguage texts;
    return texts;
}

kv::TALL NewState() {
    return kv::NewDefaultState();
}

CLI::Option* AddOutputOption(CLI::App& parser, std::string& path, const std::string& description) {
    return parser.add_option("-o,--output", path, description)->type_name("FILE");
}

// Every failing load ends with kExitFile. ModelWrong and Truncated put the program's own message
// first and then the path and detail; CannotOpen prints the detail alone.
void OpenImage(kv::TALL& all, const std::string& path) {
    kv::LoadOutcome r = kv::LoadDataFile(all, path);
    switch (r.result) {
    case kv::LoadResult::Ok:
        return;
    case kv::LoadResult::ModelWrong:
        throw Failure{Texts().ModError + " (" + path + ": " + r.detail + ")", kExitFile};
    case kv::LoadResult::Truncated:
        throw Failure{Texts().FileError + " (" + path + ": " + r.detail + ")", kExitFile};
    case kv::LoadResult::CannotOpen:
        throw Failure{r.detail, kExitFile};
    }
}

void SaveImage(kv::TALL& all, const std::string& path) {
    std::string error;
    if (!kv::SaveDataFile(all, path, &error)) throw Failure{error, kExitFile};
}

// For an existing path, a directory is refused with EISDIR, and otherwise only write access is
// checked; the file is neither opened nor changed.
void CheckWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw Failure{path + ": " + std::strerror(EISDIR), kExitFile};
        if (::access(path.c_str(), W_OK) != 0) throw Failure{path + ": " + std::strerror(errno), kExitFile};
        return;
    }
    // A new file: create it to learn whether the folder takes it, then take it away again.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw Failure{path + ": " + std::strerror(errno), kExitFile};
    ::close(fd);
    ::unlink(path.c_str());
}

namespace {
// The trace path set by OpenTrace and read by TraceFile; an empty path means no trace.
std::string& TracePath() {
    static std::string path;
    return path;
}
} // namespace

namespace {
constexpr const char* kPortText =
    "the radio's port: a port name such as ttyUSB0 (taken from /dev) or a device path";
} // namespace

CLI::Option* AddPortOption(CLI::App& parser, std::string& port) {
    return parser.add_option("-p,--port", port, kPortText)->type_name("PORT");
}

CLI::Option* AddPortOption(CLI::App& parser, std::vector<std::string>& ports) {
    // One value each time the option is given, so that the data file after it stays an argument.
    return parser
        .add_option("-p,--port", ports, std::string(kPortText) + "; once per radio for several radios")
        ->type_name("PORT")
        ->allow_extra_args(false);
}

void AddTraceOption(CLI::App& parser, std::string& path) {
    parser.add_option("--trace", path, "write every frame sent and received into FILE (emptied first)")
        ->type_name("FILE");
}

// The path is recorded only after the file opened and was emptied, so a failed open leaves no
// trace set.
void OpenTrace(const std::string& path) {
    if (path.empty()) return;
    std::ofstream file(path, std::ios::trunc);
    if (!file) throw Failure{path + ": " + std::strerror(errno), kExitFile};
    TracePath() = path;
}

const std::string& TraceFile() {
    return TracePath();
}

// With ChannelCount 100, "5" gives 5, while "0", "101" and "abc" fail. The range check keeps the
// value within int before the cast.
int ChannelNumber(const kv::TALL& all, const std::string& text) {
    auto n = kv::ParseInteger(text);
    if (!n || *n < 1 || *n > all.ChannelCount)
        throw Failure{"channel must be a number from 1 to " + std::to_string(all.ChannelCount) +
                      ", found \"" + text + "\""};
    return static_cast<int>(*n);
}

} // namespace kvcli
