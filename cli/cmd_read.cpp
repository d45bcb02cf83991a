// kv5208-cli read: reads the whole radio into a new data file.
#include "common.h"
#include "radio_exchange.h"

#include "config/folders.h"
#include "io/backups.h"
#include "protocol/handshake.h"
#include "protocol/read_engine.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace kvcli {

namespace {

struct ReadOptions {
    std::string port, out, trace;
    bool alignment = false, noBackup = false;
};

int RunRead(const ReadOptions& o) {
    OpenTrace(o.trace);
    // A file that cannot be written is found out before the radio is kept busy with a reading.
    CheckWritable(o.out);

    kv::TALL all = NewState();
    all.PortName = o.port;
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(all.HostTag));
    all.AlignmentIncluded = o.alignment ? 1 : 0;
    kv::protocol::ReadEngine engine(all);
    const std::string done = RunRadioExchange(o.port, engine, "Reading");
    // The reading as it came from the radio is kept among the backups before anything else.
    if (!o.noBackup) {
        const kv::BackupResult saved =
            kv::SaveBackup(all, kv::BackupFolder(kv::CurrentFolderEnvironment()), kv::LocalTimeNow());
        if (saved.ok)
            std::cerr << "backup: " << saved.path << "\n";
        else
            std::cerr << "kv5208-cli read: no backup saved (" << saved.error << ")\n";
    }
    // Only a complete reading reaches the file, and the reading is reported complete only once the
    // file holds it.
    SaveImage(all, o.out);
    if (!done.empty()) std::cout << done << "\n";
    return 0;
}

} // namespace

Runner DefineRead(CLI::App& parser) {
    auto o = std::make_shared<ReadOptions>();
    AddPortOption(parser, o->port)->required();
    AddOutputOption(parser, o->out, "the data file to write once the whole reading succeeded")->required();
    parser.add_flag("--alignment", o->alignment, "read the alignment data too");
    parser.add_flag("--no-backup", o->noBackup, "keep no backup of the reading");
    AddTraceOption(parser, o->trace);
    return [o] { return RunRead(*o); };
}

} // namespace kvcli
