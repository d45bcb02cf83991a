/*
 * Keeps every subcommand in one table: its name, its usage line, its summary and the function that
 * declares its options. The table is a function-local static built on the first call and returned
 * by reference. The help printer and the command lookup in main therefore walk the same entries in
 * the same order.
 */
#include "commands.h"

namespace kvcli {

// The order here is the order the help prints. main takes the first entry whose name equals the
// first word, so a second entry with a repeated name could never run.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"new", "new [--model NAME] [--band BAND] -o FILE.dat", "create a data file for a model and band",
         DefineNew},
        {"show", "show FILE.dat", "print the channels and settings as the windows show them", DefineShow},
        {"dump", "dump --json FILE.dat", "print the whole image as a JSON document", DefineDump},
        {"set-channel", "set-channel FILE.dat N field=value ... [-o OUT.dat]",
         "change fields of a channel with the channel grid's rules", DefineSetChannel},
        {"clear-channel", "clear-channel FILE.dat N [-o OUT.dat]", "take a channel out of use",
         DefineClearChannel},
        {"set", "set FILE.dat id=value ... [-o OUT.dat]", "change settings by their ids", DefineSet},
        {"get", "get FILE.dat id ...", "print settings by their ids, one line each", DefineGet},
        {"ports", "ports", "list the serial ports of this computer", DefinePorts},
        {"read", "read --port PORT -o FILE.dat [--alignment] [--no-backup] [--trace FILE]",
         "read a radio into a new data file", DefineRead},
        {"write",
         "write --port PORT [--port PORT ...] FILE.dat [--verify] [--factory] [--alignment] [--trace FILE]",
         "write a data file into one radio or several at once", DefineWrite},
        {"export", "export FILE.dat [-o channels.csv]", "write the channels as a comma-separated list",
         DefineExport},
        {"import", "import FILE.dat channels.csv [-o OUT.dat] [--replace] [--renumber] [--skip-bad]",
         "take channels from a comma-separated list", DefineImport},
        {"print", "print FILE.dat -o sheet.pdf [--language NAME]",
         "write the programming sheet as a PDF file", DefinePrint},
    };
    // The static lives for the whole program, so the reference returned stays valid for every
    // caller.
    return commands;
}

} // namespace kvcli
