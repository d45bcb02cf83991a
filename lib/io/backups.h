// Backups of the radio's memory: every successful reading is also kept, untouched, as a data file
// named with the date, the time and the radio's serial number, in a folder of the user's; the newest
// ones are kept, older ones are removed.
#pragma once

#include "config/folders.h"
#include "state/tall.h"

#include <ctime>
#include <string>
#include <vector>

namespace kv {

// How many backups a folder keeps.
inline constexpr int kBackupsKept = 200;

// The backups folder, ending with '/': "backups/" in the settings folder when the program keeps its
// settings in a folder of its own ($KV5208_HOME, or beside the program in portable use); otherwise
// $XDG_DATA_HOME/kv5208/backups/ (default ~/.local/share/kv5208/backups/). It need not exist yet.
std::string BackupFolder(const FolderEnvironment& env);
// The same for a program that keeps its settings in `settingsFolder` (ending with '/').
std::string BackupFolderOf(const std::string& settingsFolder, const FolderEnvironment& env);

// The radio's serial number as it may stand in a file name: the printable characters of the
// serial-number record, others left out, blanks at both ends removed and inner ones made '_';
// empty when the record holds none.
std::string BackupSerial(const TALL& all);

// The file name of a backup taken at local time `when`: "kv5208-20261213-055806.dat", with
// "-SERIAL" before ".dat" when the serial number is known.
std::string BackupFileName(const std::tm& when, const std::string& serial);

// Whether `name` is the name of a backup (so pruning never removes another file).
bool IsBackupFileName(const std::string& name);

struct BackupResult {
    bool ok = false;
    std::string path;  // the file written
    std::string error; // the system's reason when !ok
};

// Saves the image `all` as a data file in `folder` (created when missing) under the name of
// BackupFileName(when, BackupSerial(all)) (with "-2", "-3" ... added when that name is taken),
// then keeps only the newest `keep` backups there. The image itself is not changed.
BackupResult SaveBackup(const TALL& all, const std::string& folder, const std::tm& when, int keep = kBackupsKept);

// Removes the oldest backups of `folder` beyond the newest `keep` (by the time in their names);
// other files are left alone. Returns the names removed.
std::vector<std::string> PruneBackups(const std::string& folder, int keep = kBackupsKept);

// The local time now, for SaveBackup.
std::tm LocalTimeNow();

} // namespace kv
