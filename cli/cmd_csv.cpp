// kv5208-cli export / import: the channel list as a comma-separated file.
#include "common.h"

#include "interchange/channel_csv.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace kvcli {

namespace {

// Exit status of an import that skipped rows without --skip-bad (nothing is written then).
constexpr int kRowsSkippedStatus = 3;

// The file is read whole in binary mode, so no line endings are translated; an empty file gives an
// empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + path};
    std::stringstream ss;
    ss << in.rdbuf();
    // Only a read error counts as a failure here.
    if (in.bad()) throw Failure{"cannot read " + path};
    return ss.str();
}

struct CsvOptions {
    std::string file, csv, out;
    // All three flags are off by default: the default import mode, channel numbers as given, and
    // any skipped row stops the import.
    bool replace = false, renumber = false, skipBad = false;
};

// With no --out the CSV goes to standard output, and nothing is written to disk.
int RunExport(const CsvOptions& o) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    const std::string csv = kv::ExportChannelsCsv(all);
    if (o.out.empty()) {
        std::cout << csv;
        return 0;
    }
    std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
    file << csv;
    // Closing before the check catches a failure that only shows up when the last bytes are
    // flushed.
    file.close();
    if (!file) throw Failure{"cannot write " + o.out};
    return 0;
}

int RunImport(const CsvOptions& o) {
    kv::CsvImportOptions options;
    // Only --replace changes the mode; otherwise the default of CsvImportOptions applies.
    if (o.replace) options.mode = kv::CsvImportMode::ReplaceAll;
    options.renumber = o.renumber;
    const bool skipBad = o.skipBad;
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    const std::string text = ReadText(o.csv);

    // The plan is worked out against the loaded image without changing it; only ApplyChannelImport
    // below edits the image.
    const kv::CsvImportPlan plan = kv::PlanChannelImport(all, text, options);
    const auto report = kv::CsvReportLines(plan);
    // When the plan fails, its first report line becomes the error message, and nothing is printed
    // or saved.
    if (!plan.ok) throw Failure{o.csv + ": " + report.front()};
    for (const auto& line : report)
        std::cout << line << "\n";
    // The report is printed first so the user can see which rows were dropped, then the command
    // exits with status 3 and leaves every file untouched.
    if (plan.Skipped() > 0 && !skipBad) {
        std::cerr
            << "kv5208-cli import: rows were skipped; nothing written (--skip-bad writes the rows taken)\n";
        return kRowsSkippedStatus;
    }
    kv::ApplyChannelImport(all, plan);
    // Without --out the data file itself is overwritten.
    SaveImage(all, o.out.empty() ? o.file : o.out);
    return 0;
}

} // namespace

Runner DefineExport(CLI::App& parser) {
    auto o = std::make_shared<CsvOptions>();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    AddOutputOption(parser, o->out, "the channel list to write (standard output when left out)");
    return [o] { return RunExport(*o); };
}

Runner DefineImport(CLI::App& parser) {
    auto o = std::make_shared<CsvOptions>();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    parser.add_option("channels.csv", o->csv, "the channel list to read")->required();
    AddOutputOption(parser, o->out, "save into this file instead (the data file stays as it is)");
    parser.add_flag("--replace", o->replace, "replace all channels: a channel no row fills is left unused");
    parser.add_flag("--renumber", o->renumber, "put a row beyond the channels into the first free channel");
    parser.add_flag("--skip-bad", o->skipBad, "write the rows taken even when rows were skipped");
    return [o] { return RunImport(*o); };
}

} // namespace kvcli
