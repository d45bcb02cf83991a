#include "common.h"

#include "codec/numtext.h"
#include "files/datafile.h"
#include "state/models.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kvcli {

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

const kv::TLanguage& Texts() {
    static const kv::TLanguage texts;
    return texts;
}

kv::TALL NewState() {
    return kv::NewDefaultState();
}

std::optional<std::string> TakeOption(Args& args, const std::string& name, const std::string& alias) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name && (alias.empty() || args[i] != alias)) continue;
        if (i + 1 >= args.size()) throw Failure{"option " + args[i] + " needs a value", kExitUsage};
        std::string value = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return value;
    }
    return std::nullopt;
}

bool TakeFlag(Args& args, const std::string& name) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

void ExpectPositional(const Args& args, std::size_t count, const char* usage) {
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-' && !kv::ParseDecimal(a))
            throw Failure{"unknown option " + a + "\nusage: kv5208-cli " + usage, kExitUsage};
    if (args.size() != count) throw Failure{std::string("usage: kv5208-cli ") + usage, kExitUsage};
}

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
std::string& TracePath() {
    static std::string path;
    return path;
}
} // namespace

void TakeTraceOption(Args& args) {
    auto path = TakeOption(args, "--trace");
    if (!path) return;
    std::ofstream file(*path, std::ios::trunc);
    if (!file) throw Failure{*path + ": " + std::strerror(errno), kExitFile};
    TracePath() = *path;
}

const std::string& TraceFile() {
    return TracePath();
}

int ChannelNumber(const kv::TALL& all, const std::string& text) {
    auto n = kv::ParseInteger(text);
    if (!n || *n < 1 || *n > all.ChannelCount)
        throw Failure{"channel must be a number from 1 to " + std::to_string(all.ChannelCount) +
                      ", found \"" + text + "\""};
    return static_cast<int>(*n);
}

} // namespace kvcli
