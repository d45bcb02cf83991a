// kv5208-cli export / import: the channel list as a comma-separated file.
#include "common.h"

#include "interchange/channel_csv.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace kvcli {

namespace {

constexpr const char* kExportUsage = "export FILE.dat [-o channels.csv]";
constexpr const char* kImportUsage =
    "import FILE.dat channels.csv [-o OUT.dat] [--replace] [--renumber] [--skip-bad]";

// Exit status of an import that skipped rows without --skip-bad (nothing is written then).
constexpr int kRowsSkippedStatus = 3;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + path};
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw Failure{"cannot read " + path};
    return ss.str();
}

} // namespace

int CmdExport(const Args& input) {
    Args args = input;
    auto out = TakeOption(args, "-o", "--output");
    ExpectPositional(args, 1, kExportUsage);
    kv::TALL all = NewState();
    OpenImage(all, args[0]);
    const std::string csv = kv::ExportChannelsCsv(all);
    if (!out) {
        std::cout << csv;
        return 0;
    }
    std::ofstream file(*out, std::ios::binary | std::ios::trunc);
    file << csv;
    file.close();
    if (!file) throw Failure{"cannot write " + *out};
    return 0;
}

int CmdImport(const Args& input) {
    Args args = input;
    auto out = TakeOption(args, "-o", "--output");
    kv::CsvImportOptions options;
    if (TakeFlag(args, "--replace")) options.mode = kv::CsvImportMode::ReplaceAll;
    options.renumber = TakeFlag(args, "--renumber");
    const bool skipBad = TakeFlag(args, "--skip-bad");
    ExpectPositional(args, 2, kImportUsage);
    kv::TALL all = NewState();
    OpenImage(all, args[0]);
    const std::string text = ReadText(args[1]);

    const kv::CsvImportPlan plan = kv::PlanChannelImport(all, text, options);
    const auto report = kv::CsvReportLines(plan);
    if (!plan.ok) throw Failure{args[1] + ": " + report.front()};
    for (const auto& line : report)
        std::cout << line << "\n";
    if (plan.Skipped() > 0 && !skipBad) {
        std::cerr
            << "kv5208-cli import: rows were skipped; nothing written (--skip-bad writes the rows taken)\n";
        return kRowsSkippedStatus;
    }
    kv::ApplyChannelImport(all, plan);
    SaveImage(all, out.value_or(args[0]));
    return 0;
}

} // namespace kvcli
