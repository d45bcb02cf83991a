// kv5208-cli read: reads the whole radio into a new data file.
#include "common.h"
#include "radio_exchange.h"

#include "protocol/handshake.h"
#include "protocol/read_engine.h"

#include <iostream>

namespace kvcli {

int CmdRead(const Args& input) {
    Args args = input;
    const char* usage = "read --port PORT -o FILE.dat [--alignment]";
    auto port = TakeOption(args, "--port", "-p");
    auto out = TakeOption(args, "-o", "--output");
    const bool alignment = TakeFlag(args, "--alignment");
    ExpectPositional(args, 0, usage);
    if (!port || !out) throw Failure{std::string("usage: kv5208-cli ") + usage};

    kv::TALL all = NewState();
    all.PortName = *port;
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(all.HostTag));
    all.AlignmentIncluded = alignment ? 1 : 0;
    kv::protocol::ReadEngine engine(all);
    const std::string done = RunRadioExchange(*port, engine, "Reading");
    // Only a complete reading reaches the file, and the reading is reported complete only once the
    // file holds it.
    SaveImage(all, *out);
    if (!done.empty()) std::cout << done << "\n";
    return 0;
}

} // namespace kvcli
