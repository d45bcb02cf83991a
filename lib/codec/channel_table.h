// Work on many channels at once: the channel table as tab-separated text (copy and paste, also to
// and from a spreadsheet), and clearing, moving, inserting and removing channels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;

// One column of the channel table as text.
struct TextColumn {
    int id = 0;                                  // column ID: 1 number, 2..19 field codes
    std::vector<std::string> titles;             // names of the column; titles[0] is written
    std::vector<std::vector<std::string>> items; // list columns: names of item i; items[i][0] is written
};

// The words of the table in every language the paste accepts.
struct TableTexts {
    std::vector<TextColumn> columns;    // copy writes these, in order; paste knows them in any order
    std::vector<std::string> noneTexts; // no tone, no call; [0] is written
    std::vector<std::string> toneList;  // the tone list, item 0 the none text
};

// Tab-separated text of the channels: a line of column titles, then one line per channel, cells
// as the grid shows them (a channel not in use has only its number).
std::string ChannelsToText(TALL& all, const std::vector<int>& channels, const TableTexts& texts);

// Why a paste applied nothing.
struct PasteProblem {
    enum class Kind { NoTitles, UnknownColumn, BadCell, BeyondLastChannel };
    Kind kind = Kind::BadCell;
    int channel = 0;   // BadCell: the channel the row goes into
    int column = 0;    // UnknownColumn, BadCell: column of the text, from 1
    std::string title; // UnknownColumn, BadCell: the column's title in the text
    std::string text;  // BadCell: the cell's text
    int rows = 0;      // BeyondLastChannel: channel rows of the text
};

struct PasteResult {
    bool applied = false;
    int channels = 0;                   // channel rows applied
    bool outOfBand = false;             // a frequency outside the band was stored (the grid warns)
    std::vector<PasteProblem> problems; // empty when applied
};

// Pastes text (a line of column titles, then one line per channel) into channels first, first + 1,
// ... . Every cell goes through the rules of typing into that cell of the grid; a cell the grid
// would refuse, an unknown column or a row beyond the last channel applies nothing at all.
// An empty cell removes a tone or the transmit frequency, keeps a list field, and in the receive
// frequency column clears the channel (its other cells are then not read).
PasteResult PasteChannels(TALL& all, int first, std::string_view text, const TableTexts& texts);

// Clears the channels (not in use, record erased).
void ClearChannels(TALL& all, const std::vector<int>& channels);
// Exchanges two channels: records, in-use and scan bits. Call references travel with the record,
// so they keep naming the same autodial memories.
void SwapChannels(TALL& all, int a, int b);
// Inserts an empty channel at n, moving n .. last one down. False (nothing changed) when the last
// channel is in use and would be lost.
bool InsertChannel(TALL& all, int n);
// Removes channel n, moving the channels after it one up; the last channel becomes empty.
void RemoveChannel(TALL& all, int n);

} // namespace kv
