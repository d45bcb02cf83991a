// kv5208-cli write: writes a data file into the radio.
#include "common.h"
#include "radio_exchange.h"

#include "protocol/handshake.h"
#include "protocol/write_engine.h"

#include <iostream>

namespace kvcli {

int CmdWrite(const Args& input) {
    Args args = input;
    const char* usage = "write --port PORT FILE.dat [--factory] [--alignment] [--trace FILE]";
    auto port = TakeOption(args, "--port", "-p");
    const bool factory = TakeFlag(args, "--factory");
    const bool alignment = TakeFlag(args, "--alignment");
    TakeTraceOption(args);
    ExpectPositional(args, 1, usage);
    if (!port) throw Failure{std::string("usage: kv5208-cli ") + usage};
    const std::string file = args[0];

    kv::TALL all = NewState();
    OpenImage(all, file);
    // A service region goes to the radio only when asked for, and only from a file that holds it:
    // the radio must never receive a region the file does not have.
    if (factory && !all.FactoryIncluded) throw Failure{file + " holds no factory records to write"};
    if (alignment && !all.AlignmentIncluded) throw Failure{file + " holds no alignment data to write"};
    all.FactoryIncluded = factory ? 1 : 0;
    all.AlignmentIncluded = alignment ? 1 : 0;
    all.PortName = *port;
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(all.HostTag));
    kv::protocol::WriteEngine engine(all);
    // The writing stamps the time into the image it sends; the file itself stays as it is.
    const std::string done = RunRadioExchange(*port, engine, "Writing");
    if (!done.empty()) std::cout << done << "\n";
    return 0;
}

} // namespace kvcli
