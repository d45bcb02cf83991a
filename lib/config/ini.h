// A small INI reader/writer: sections in brackets, key=value lines, names compared case-insensitively.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class IniFile {
  public:
    // Files larger than this are treated as unreadable (a settings or language file is a few KiB).
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // Parses INI text; malformed lines are skipped (and kept as they are when the text is written).
    static IniFile Parse(std::string_view text);
    // Loads a file; a missing, unreadable, oversized or binary file gives an empty IniFile. When the
    // file exists but cannot be used, error receives the reason; it stays empty for a missing file.
    static IniFile Load(const std::string& path, std::string* error = nullptr);

    // The value of a key, or nullopt when section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // The value of a key, or def.
    std::string Get(std::string_view section, std::string_view key, std::string_view def) const;
    // Sets a key, creating the section and key as needed (existing order kept).
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // The text of the whole file.
    std::string ToText() const;
    // Writes the file; false with a reason on failure.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    bool Empty() const { return sections_.empty(); }

  private:
    // A key and its value; an empty key marks a line kept as it stands (comment, blank or
    // unreadable line), whose text is in value.
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        bool hasHeader = true; // false for the lines before the first section header
    };
    const Section* FindSection(std::string_view name) const;
    std::vector<Section> sections_;
    bool bom_ = false;  // the text started with a UTF-8 byte order mark
    bool crlf_ = false; // the text used CR LF line ends
};

// Case-insensitive ASCII comparison.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace kv
