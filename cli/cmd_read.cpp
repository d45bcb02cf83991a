// kv5208-cli read: reads the whole radio into a new data file.
#include "common.h"
#include "radio_exchange.h"

#include "config/folders.h"
#include "io/backups.h"
#include "protocol/handshake.h"
#include "protocol/read_engine.h"

#include <iostream>

namespace kvcli {

int CmdRead(const Args& input) {
    Args args = input;
    const char* usage = "read --port PORT -o FILE.dat [--alignment] [--no-backup] [--trace FILE]";
    auto port = TakeOption(args, "--port", "-p");
    auto out = TakeOption(args, "-o", "--output");
    const bool alignment = TakeFlag(args, "--alignment");
    const bool backup = !TakeFlag(args, "--no-backup");
    TakeTraceOption(args);
    ExpectPositional(args, 0, usage);
    if (!port || !out) throw Failure{std::string("usage: kv5208-cli ") + usage, kExitUsage};
    // A file that cannot be written is found out before the radio is kept busy with a reading.
    CheckWritable(*out);

    kv::TALL all = NewState();
    all.PortName = *port;
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(all.HostTag));
    all.AlignmentIncluded = alignment ? 1 : 0;
    kv::protocol::ReadEngine engine(all);
    const std::string done = RunRadioExchange(*port, engine, "Reading");
    // The reading as it came from the radio is kept among the backups before anything else.
    if (backup) {
        const kv::BackupResult saved =
            kv::SaveBackup(all, kv::BackupFolder(kv::CurrentFolderEnvironment()), kv::LocalTimeNow());
        if (saved.ok)
            std::cerr << "backup: " << saved.path << "\n";
        else
            std::cerr << "kv5208-cli read: no backup saved (" << saved.error << ")\n";
    }
    // Only a complete reading reaches the file, and the reading is reported complete only once the
    // file holds it.
    SaveImage(all, *out);
    if (!done.empty()) std::cout << done << "\n";
    return 0;
}

} // namespace kvcli
