// The channel grid's column specification: one line per possible column, the line number is the
// column ID (IDs 2..19 are the field codes of the channel record codec).
#pragma once

#include <string>
#include <vector>

namespace kv {

struct TChannel;

struct ColumnSpec {
    int id;                         // line number, 1-based
    const char* key;                // "S-M-R": shown flag, alignment, kind
    const char* value;              // "095@RX Frequency": width, '@', title
    const char* listControl;        // hidden list holding the items ("" for none)
    std::vector<std::string> items; // English items of a list column (item index = field value)

    bool Shown() const { return key[0] == 'S'; }
    char Alignment() const { return key[2]; } // 'L', 'M', 'R'
    char Kind() const { return key[4]; }      // 'N' number, 'M' more, 'R' editable when free
};

inline constexpr int kColumnNumber = 1;
inline constexpr int kColumnMore = 20;

// The 20 specification lines in order.
const std::vector<ColumnSpec>& ChannelColumns();
// Field value a list column (IDs 6..19) shows for a decoded channel: its item index, or for the
// call columns the memory number (0 for none); -1 for other IDs.
int ColumnValue(const TChannel& c, int id);

// Width in pixels and title of a specification value "095@RX Frequency".
int ColumnWidth(const std::string& value);
std::string ColumnTitle(const std::string& value);

} // namespace kv
