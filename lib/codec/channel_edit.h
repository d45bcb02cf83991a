// Editing rules of the channel table shared by the channel grid and the command-line tool: what a
// cell shows, how typed frequencies and tones are checked and stored, which keys a cell accepts,
// and the call list built from the autodial memories.
#pragma once

#include "codec/channel.h"
#include "codec/freq.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;

// Text and hidden value of one cell of a channel in use.
struct GridCell {
    std::string text;   // what the cell shows
    std::string hidden; // "1"/"0" for frequencies and tones, the item index, or the memory number
};

// The texts a cell may show besides the channel's own values.
struct GridTexts {
    std::string none;                      // shown for no tone and no call
    const std::vector<std::string>* items; // items of the column's list (list columns), may be null
    const std::vector<int>* callMemories;  // autodial memories of the call list (call columns), may be null
};

// What the cell of column id shows for a decoded channel in use (IDs 2..19; other IDs give an empty cell).
GridCell ChannelCell(const TChannel& c, int id, const GridTexts& texts);

// Autodial memories (1..16) that a call may name: those whose length byte is 1..16, ascending.
std::vector<int> CallMemories(const TALL& all);
// The call list: the none text, then each memory of CallMemories as its number.
std::vector<std::string> CallListItems(const std::vector<int>& memories, std::string_view noneText);
// Text SetChannelField takes for a list column when item `index` is picked: the item index, or for
// the call columns the memory number of the item ("0" for the none item). Empty when out of range.
std::string ListFieldText(int id, int index, const std::vector<int>& callMemories);

// A typed frequency after the band check.
struct TypedFreq {
    FreqCheck check = FreqCheck::Ok; // which message the user is shown (ErrRange / OutRange) if any
    double mhz = 0;                  // the value as checked (replaced when outside the model's range)
    std::string text;                // mhz with five decimals
    bool storable = false;           // false when no usable value remained (zero or negative)
};
// Checks typed frequency text (not empty) against the model and band limits.
TypedFreq CheckTypedFreq(const TALL& all, std::string_view typed);

// Stores a formatted receive frequency: empty text deletes the channel, a channel not in use is
// created with the default fields, a channel in use gets the new frequency.
void StoreRxFreq(TALL& all, int n, std::string_view text);

// Tone text to store for typed text: an item of the tone list (case ignored) is taken as listed;
// empty text and the none text give "" (no tone); anything else is normalised.
std::string ToneTextToStore(std::string_view typed, const std::vector<std::string>& toneList,
                            std::string_view noneText);

// Key filter of the grid's text cells: the character to enter for a typed character, or nullopt
// when the column drops it. Frequencies take digits and the decimal separator ("," enters "."),
// tones also D, I and N; control characters Backspace, Tab, Enter and Escape always pass.
std::optional<char32_t> FilterGridKey(int id, char32_t typed);

// After the call list changed from oldMemories to newMemories: removes from every channel in use
// the references of that call field (17 or 18) to a memory that was listed and no longer is.
// Returns how many references were removed.
int DropStaleCallReferences(TALL& all, int code, const std::vector<int>& oldMemories,
                            const std::vector<int>& newMemories);

} // namespace kv
