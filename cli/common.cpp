#include "common.h"

#include "codec/numtext.h"
#include "files/datafile.h"
#include "state/models.h"

namespace kvcli {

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
        if (i + 1 >= args.size()) throw Failure{"option " + args[i] + " needs a value"};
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
            throw Failure{"unknown option " + a + "\nusage: kv5208-cli " + usage};
    if (args.size() != count) throw Failure{std::string("usage: kv5208-cli ") + usage};
}

void OpenImage(kv::TALL& all, const std::string& path) {
    kv::LoadOutcome r = kv::LoadDataFile(all, path);
    switch (r.result) {
    case kv::LoadResult::Ok:
        return;
    case kv::LoadResult::ModelWrong:
        throw Failure{Texts().ModError + " (" + path + ": " + r.detail + ")"};
    case kv::LoadResult::Truncated:
        throw Failure{Texts().FileError + " (" + path + ": " + r.detail + ")"};
    case kv::LoadResult::CannotOpen:
        throw Failure{r.detail};
    }
}

void SaveImage(kv::TALL& all, const std::string& path) {
    std::string error;
    if (!kv::SaveDataFile(all, path, &error)) throw Failure{error};
}

int ChannelNumber(const kv::TALL& all, const std::string& text) {
    auto n = kv::ParseInteger(text);
    if (!n || *n < 1 || *n > all.ChannelCount)
        throw Failure{"channel must be a number from 1 to " + std::to_string(all.ChannelCount) +
                      ", found \"" + text + "\""};
    return static_cast<int>(*n);
}

} // namespace kvcli
