#include "commands.h"

namespace kvcli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"new", "new [--model NAME] [--band BAND] -o FILE.dat", CmdNew},
        {"show", "show FILE.dat", CmdShow},
        {"dump", "dump --json FILE.dat", CmdDump},
        {"set-channel", "set-channel FILE.dat N field=value ... [-o OUT.dat]", CmdSetChannel},
        {"clear-channel", "clear-channel FILE.dat N [-o OUT.dat]", CmdClearChannel},
        {"set", "set FILE.dat id=value ... [-o OUT.dat]", CmdSet},
        {"get", "get FILE.dat id ...", CmdGet},
        {"ports", "ports", CmdPorts},
        {"read", "read --port PORT -o FILE.dat [--alignment] [--no-backup] [--trace FILE]", CmdRead},
        {"write", "write --port PORT [--port PORT ...] FILE.dat [--verify] [--factory] [--alignment] [--trace FILE]",
         CmdWrite},
        {"export", "export FILE.dat [-o channels.csv]", CmdExport},
        {"import", "import FILE.dat channels.csv [-o OUT.dat] [--replace] [--renumber] [--skip-bad]", CmdImport},
        {"print", "print FILE.dat -o sheet.pdf [--language NAME]", CmdPrint},
    };
    return commands;
}

} // namespace kvcli
