/*
 * Saves timestamped copies of the image into a backup folder and trims the oldest. BackupFolderOf
 * chooses the folder from where the settings live and from the environment's data and home
 * folders. SaveBackup names a copy from the local time and the image's serial text, finds a path
 * not yet taken, writes a copy of the image there, then calls PruneBackups. PruneBackups keeps
 * only the newest files whose names match the backup pattern. Since the stamp follows a fixed
 * prefix, the order of the names is the order of time.
 */
#include "io/backups.h"

#include "files/datafile.h"
#include "state/image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "kv5208-";
constexpr const char* kExtension = ".dat";
// "YYYYMMDD-HHMMSS"
constexpr std::size_t kStampLength = 15;

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string BackupFolder(const FolderEnvironment& env) {
    return BackupFolderOf(SettingsFolder(env), env);
}

std::string BackupFolderOf(const std::string& settingsFolder, const FolderEnvironment& env) {
    const std::string settings = WithSlash(settingsFolder);
    // Settings in the user's configuration folder: the backups are the user's data. Settings in a
    // folder of the program's own: the backups stay with them.
    FolderEnvironment user = env;
    user.programHome.clear();
    user.executableFolder = "/nonexistent/"; // no settings beside a program here
    // The settings folder is compared with the one SettingsFolder gives a user environment with no
    // program home and an executable folder that holds no settings. If they differ, or a program
    // home is set, the settings belong to the program, so the backups go beside them.
    if (!env.programHome.empty() || settings != SettingsFolder(user)) return settings + "backups/";
    std::string base;
    if (!env.dataHome.empty() && env.dataHome.front() == '/')
        base = WithSlash(env.dataHome);
    else if (!env.home.empty() && env.home.front() == '/')
        base = WithSlash(env.home) + ".local/share/";
    // Reached when neither the data home nor the home is an absolute path.
    if (base.empty()) return settings + "backups/";
    return base + kUserFolderName + "/backups/";
}

std::string BackupSerial(const TALL& all) {
    std::string serial;
    // At most kTextFieldLength bytes are read, stopping at 0x00 or 0xFF. Letters, digits, '-', '_'
    // and spaces are kept and other bytes are dropped.
    for (int i = 0; i < kTextFieldLength; ++i) {
        const auto c = static_cast<unsigned char>(all.Image[static_cast<std::size_t>(kSerialOffset + i)]);
        if (c == 0x00 || c == 0xFF) break;
        if (c == ' ')
            serial += ' ';
        else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_')
            serial += static_cast<char>(c);
    }
    const auto first = serial.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Outer spaces are trimmed and inner ones become '_', so "  AB 12 " yields "AB_12"; all blanks
    // yield an empty serial, and the name then has no serial part.
    serial = serial.substr(first, serial.find_last_not_of(' ') - first + 1);
    std::replace(serial.begin(), serial.end(), ' ', '_');
    return serial;
}

std::string BackupFileName(const std::tm& when, const std::string& serial) {
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = std::string(kPrefix) + stamp;
    if (!serial.empty()) name += "-" + serial;
    return name + kExtension;
}

bool IsBackupFileName(const std::string& name) {
    const std::string prefix = kPrefix, extension = kExtension;
    // A name must be the prefix, eight digits, '-', six digits, then either the extension or '-'
    // followed by a serial or counter.
    if (name.size() < prefix.size() + kStampLength + extension.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) return false;
    const std::string stamp = name.substr(prefix.size(), kStampLength);
    for (std::size_t i = 0; i < kStampLength; ++i)
        if (i == 8 ? stamp[i] != '-' : !IsDigit(stamp[i])) return false;
    const std::size_t rest = prefix.size() + kStampLength;
    return rest == name.size() - extension.size() || name[rest] == '-';
}

BackupResult SaveBackup(const TALL& all, const std::string& folder, const std::tm& when, int keep) {
    BackupResult result;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        result.error = folder + ": " + ec.message();
        return result;
    }
    const std::string name = BackupFileName(when, BackupSerial(all));
    const std::string stem = name.substr(0, name.size() - std::string(kExtension).size());
    std::string path = WithSlash(folder) + name;
    // Adds "-2", "-3", ... to the stem until the path does not exist.
    for (int n = 2; fs::exists(path, ec); ++n)
        path = WithSlash(folder) + stem + "-" + std::to_string(n) + kExtension;
    // Saving renews the copy's stamp and clears its changed mark: the program's image stays as it is.
    TALL copy = all;
    // On failure SaveDataFile's message is left in result.error, and no pruning happens.
    if (!SaveDataFile(copy, path, &result.error)) return result;
    result.ok = true;
    result.path = path;
    PruneBackups(folder, keep);
    return result;
}

std::vector<std::string> PruneBackups(const std::string& folder, int keep) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (IsBackupFileName(name) && entry.is_regular_file(ec)) names.push_back(name);
    }
    // The stamp follows the common prefix, so the order of the names is the order of time; a name
    // taken twice in one second ("-2") sorts after its first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Only the prefix and stamp are compared first. Within one second the shorter name sorts
        // first, so "-10" comes after "-9".
        const std::size_t n = std::string(kPrefix).size() + kStampLength;
        const int byTime = a.compare(0, n, b, 0, n);
        if (byTime != 0) return byTime < 0;
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    std::vector<std::string> removed;
    // A negative keep counts as 0 and removes every backup. With 7 names and keep 5, the first 2
    // (oldest) are removed. A file that fails to be removed is left out of the returned list.
    const std::size_t kept = static_cast<std::size_t>(std::max(keep, 0));
    for (std::size_t i = 0; i + kept < names.size(); ++i) {
        if (fs::remove(fs::path(folder) / names[i], ec)) removed.push_back(names[i]);
    }
    return removed;
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

} // namespace kv
