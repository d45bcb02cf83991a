#include "config/ini.h"

#include "codec/numtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <system_error>

namespace kv {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string SystemReason(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// A line break inside a name or value would split it into two lines of the file.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Closes a file descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the result (a write error may only show at close).
    int close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    if (text.starts_with(kBom)) {
        ini.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    auto firstBreak = text.find_first_of("\r\n");
    ini.crlf_ = firstBreak != std::string_view::npos && text.substr(firstBreak).starts_with("\r\n");

    Section* current = nullptr;
    while (!text.empty()) {
        // One line; CR LF, LF and a lone CR all end it.
        auto end = text.find_first_of("\r\n");
        std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
        }

        std::string_view line = Trim(raw);
        if (line.starts_with('[')) {
            auto close = line.find(']');
            if (close != std::string_view::npos) {
                ini.sections_.push_back({std::string(Trim(line.substr(1, close - 1))), {}, true});
                current = &ini.sections_.back();
                continue;
            }
        }
        if (!current) {
            ini.sections_.push_back({std::string(), {}, false});
            current = &ini.sections_.back();
        }
        auto eq = line.find('=');
        bool isKey = !line.starts_with(';') && !line.starts_with('#') && eq != std::string_view::npos &&
                     !Trim(line.substr(0, eq)).empty();
        if (isKey)
            current->entries.push_back(
                {std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1)))});
        else
            current->entries.push_back({std::string(), std::string(raw)});
    }
    return ini;
}

IniFile IniFile::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = path + ": " + reason;
        return IniFile{};
    };
    if (error) error->clear();
    // Non-blocking, so that a pipe or device placed under the file's name cannot hang the program.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return IniFile{};
        return fail(SystemReason(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(SystemReason(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) return fail("file too large");

    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(SystemReason(errno));
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        // The file may have grown since fstat.
        if (data.size() > kMaxFileBytes) return fail("file too large");
    }
    if (data.find('\0') != std::string::npos) return fail("not a text file");
    return Parse(data);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    // Like Windows, only the first section of a name counts.
    for (const auto& s : sections_)
        if (s.hasHeader && EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s || key.empty()) return std::nullopt;
    // Like Windows, the first of duplicate keys wins.
    for (const auto& e : s->entries)
        if (!e.key.empty() && EqualsNoCase(e.key, key)) return e.value;
    return std::nullopt;
}

std::string IniFile::Get(std::string_view section, std::string_view key, std::string_view def) const {
    auto value = Get(section, key);
    return value ? *value : std::string(def);
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string name = OneLine(Trim(section));
    std::string k = OneLine(Trim(key));
    std::string v = OneLine(Trim(value));
    if (k.empty()) return;

    // The section to change is the one Get reads: the first of that name.
    Section* s = nullptr;
    for (auto& candidate : sections_)
        if (candidate.hasHeader && EqualsNoCase(candidate.name, name)) {
            s = &candidate;
            break;
        }
    if (!s) {
        // Keep a blank line between the last section and the new one.
        if (!sections_.empty()) {
            auto& last = sections_.back().entries;
            if (last.empty() || !last.back().key.empty() || !Trim(last.back().value).empty())
                last.push_back({std::string(), std::string()});
        }
        sections_.push_back({name, {}, true});
        s = &sections_.back();
    }
    for (auto& e : s->entries) {
        if (!e.key.empty() && EqualsNoCase(e.key, k)) {
            e.value = v;
            return;
        }
    }
    // A new key goes after the section's last non-blank line, ahead of the blank lines that
    // separate it from the next section.
    auto pos = s->entries.end();
    while (pos != s->entries.begin()) {
        auto prev = std::prev(pos);
        if (!prev->key.empty() || !Trim(prev->value).empty()) break;
        pos = prev;
    }
    s->entries.insert(pos, {k, v});
}

std::string IniFile::ToText() const {
    const char* eol = crlf_ ? "\r\n" : "\n";
    std::string out;
    if (bom_) out += kBom;
    for (const auto& s : sections_) {
        if (s.hasHeader) out += "[" + s.name + "]" + eol;
        for (const auto& e : s.entries) {
            if (e.key.empty())
                out += e.value;
            else
                out += e.key + "=" + e.value;
            out += eol;
        }
    }
    return out;
}

bool IniFile::Save(const std::string& path, std::string* error) const {
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + ": " + SystemReason(err);
        return false;
    };
    const std::string text = ToText();

    // Write a new file beside the old one and rename it over the old one, so that a failure part
    // way leaves the old file whole. O_EXCL with a process-specific name avoids clobbering
    // another writer's file; a stale name left by a crash is skipped.
    std::string temp;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) return fail(path, errno);
    }
    if (rawFd < 0) return fail(path, EEXIST);
    Fd fd(rawFd);
    auto abandon = [&](int err) {
        ::unlink(temp.c_str());
        return fail(path, err);
    };

    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd.get(), st.st_mode & 07777);

    std::string_view rest = text;
    while (!rest.empty()) {
        ssize_t n = ::write(fd.get(), rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd.get()) != 0) return abandon(errno);
    if (fd.close() != 0) return abandon(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
    return true;
}

} // namespace kv
