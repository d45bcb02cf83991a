/*
 * Copies channels to and from tab-separated text with a title row, and moves whole channel records
 * along with their bitmap bits. ChannelsToText writes the cells the grid shows. PasteChannels
 * reads them back through PasteCell, which applies the same checks as typing into the grid. It
 * works on a copy of the state and replaces the original only when every cell passes. Clear, swap,
 * insert and remove work on the image directly, keeping each record together with its in-use and
 * scan bits.
 */
#include "codec/channel_table.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>
#include <exception>

namespace kv {

namespace {

constexpr int kRecordSize = 16;

bool SameText(std::string_view a, std::string_view b) {
    return UpperAscii(Trim(a)) == UpperAscii(Trim(b));
}

// Empty pieces are kept, so "a\t\tb" gives three cells and empty text gives one empty cell; this
// keeps column positions aligned.
std::vector<std::string> Split(std::string_view text, char at) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(at, start);
        out.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

bool IsFreq(int id) {
    return id == kFieldRxFreq || id == kFieldTxFreq;
}
bool IsTone(int id) {
    return id == kFieldRxTone || id == kFieldTxTone;
}
bool IsCall(int id) {
    return id == kFieldCall1 || id == kFieldCall2;
}

// The text as the grid's key filter lets it be typed ("," enters "."); nothing when the cell drops
// one of its characters.
bool Typeable(int id, std::string& text) {
    // Each byte goes through the grid's key filter as if typed. A ',' comes back as '.', and any
    // byte that is dropped or above 0x7F fails the whole cell.
    for (char& ch : text) {
        const auto entered = FilterGridKey(id, static_cast<unsigned char>(ch));
        if (!entered || *entered > 0x7F) return false;
        ch = static_cast<char>(*entered);
    }
    return true;
}

// Stores one cell as typing it into the grid does; false when the grid would refuse the text.
bool PasteCell(TALL& all, int n, const TextColumn& col, std::string text, const TableTexts& texts,
               bool& outOfBand) {
    const int id = col.id;
    text = std::string(Trim(text));
    if (IsFreq(id)) {
        std::string stored;
        // An empty frequency skips the check and is stored empty, which deletes the channel in the
        // receive column.
        if (!text.empty()) {
            if (!Typeable(id, text)) return false;
            const TypedFreq f = CheckTypedFreq(all, text);
            // Unusable or non-positive values fail the cell. An out-of-band value is stored and
            // only raises the shared flag.
            if (f.check == FreqCheck::NotUsable || !f.storable) return false;
            outOfBand = outOfBand || f.check == FreqCheck::OutOfBand;
            stored = f.text;
        }
        if (id == kFieldRxFreq)
            StoreRxFreq(all, n, stored);
        else
            SetChannelField(all, n, id, stored);
        return true;
    }
    if (IsTone(id)) {
        // Any of the none texts, compared trimmed and case-insensitively, means no tone.
        // ToneTextToStore is then given the first none text.
        for (const std::string& none : texts.noneTexts)
            if (SameText(none, text)) text.clear();
        if (!Typeable(id, text)) return false;
        const std::string none = texts.noneTexts.empty() ? std::string() : texts.noneTexts[0];
        SetChannelField(all, n, id, ToneTextToStore(text, texts.toneList, none));
        return true;
    }
    if (text.empty()) return true; // a list field keeps its value
    if (IsCall(id)) {
        std::string memory;
        for (const std::string& none : texts.noneTexts)
            if (SameText(none, text)) memory = "0";
        // The number must match a listed memory exactly as text, so "03" is refused; a none text
        // gives "0".
        for (int m : CallMemories(all))
            if (text == std::to_string(m)) memory = text;
        if (memory.empty()) return false;
        SetChannelField(all, n, id, memory);
        return true;
    }
    // Any name of an item selects it, and the item's position is what is stored.
    for (std::size_t i = 0; i < col.items.size(); ++i) {
        for (const std::string& name : col.items[i]) {
            if (!SameText(name, text)) continue;
            SetChannelField(all, n, id, std::to_string(i));
            return true;
        }
    }
    return false;
}

void CopyRecord(TALL& all, int from, int to) {
    // Copies the record and both bitmap bits, so the target takes over the source's in-use and
    // scan state.
    std::copy_n(all.Image.begin() + ChannelOffset(from), kRecordSize, all.Image.begin() + ChannelOffset(to));
    for (int map : {kInUseMap, kScanMap})
        SetChannelFlag(all, to, map, ChannelFlag(all, from, map));
}

void EraseRecord(TALL& all, int n) {
    // An erased slot is all 0xFF with both bits off.
    std::fill_n(all.Image.begin() + ChannelOffset(n), kRecordSize, std::uint8_t{0xFF});
    SetChannelFlag(all, n, kInUseMap, false);
    SetChannelFlag(all, n, kScanMap, false);
}

} // namespace

std::string ChannelsToText(TALL& all, const std::vector<int>& channels, const TableTexts& texts) {
    std::string out;
    for (std::size_t c = 0; c < texts.columns.size(); ++c) {
        // The header row holds each column's first title.
        if (c) out += '\t';
        if (!texts.columns[c].titles.empty()) out += texts.columns[c].titles[0];
    }
    out += '\n';
    const std::vector<int> memories = CallMemories(all);
    const std::string none = texts.noneTexts.empty() ? std::string() : texts.noneTexts[0];
    for (int n : channels) {
        TChannel ch;
        const bool used = DecodeChannel(all, n, ch);
        for (std::size_t c = 0; c < texts.columns.size(); ++c) {
            const TextColumn& col = texts.columns[c];
            if (c) out += '\t';
            // The number column is filled even for channels not in use; their other cells stay
            // empty between the tabs.
            if (col.id == kColumnNumber) {
                out += std::to_string(n);
                continue;
            }
            if (!used || col.id < kFieldRxFreq || col.id > kFieldApro) continue;
            std::vector<std::string> items;
            // List columns show each item's first name.
            for (const auto& names : col.items)
                items.push_back(names.empty() ? std::string() : names[0]);
            out += ChannelCell(ch, col.id, GridTexts{none, &items, &memories}).text;
        }
        out += '\n';
    }
    return out;
}

PasteResult PasteChannels(TALL& all, int first, std::string_view text, const TableTexts& texts) {
    PasteResult result;
    std::vector<std::string> lines = Split(text, '\n');
    // Line ends lose their '\r', and trailing blank lines are dropped so they are not counted as
    // rows.
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();

    // The titles name the columns; a column without a title is not read.
    std::vector<const TextColumn*> columns;
    bool known = false;
    const std::vector<std::string> titles =
        lines.empty() ? std::vector<std::string>{} : Split(lines[0], '\t');
    for (std::size_t c = 0; c < titles.size(); ++c) {
        const TextColumn* found = nullptr;
        for (const TextColumn& col : texts.columns)
            for (const std::string& title : col.titles)
                if (!found && SameText(title, titles[c])) found = &col;
        columns.push_back(found);
        known = known || found;
        if (!found && !Trim(titles[c]).empty())
            result.problems.push_back({PasteProblem::Kind::UnknownColumn,
                                       0,
                                       static_cast<int>(c) + 1,
                                       std::string(Trim(titles[c])),
                                       {},
                                       0});
    }
    // When no title is recognised, only the NoTitles problem is reported, replacing any
    // unknown-column problems.
    if (!known) {
        result.problems.assign(1, {PasteProblem::Kind::NoTitles, 0, 0, {}, {}, 0});
        return result;
    }
    // Any unknown column stops the paste before rows are read.
    if (!result.problems.empty()) return result;
    const int rows = static_cast<int>(lines.size()) - 1;
    // The rows must fit from first onward. With first 15 and three rows, channel 17 is needed, so
    // a 16-channel state refuses the paste.
    if (first < 1 || first + rows - 1 > all.ChannelCount) {
        result.problems.push_back({PasteProblem::Kind::BeyondLastChannel, first, 0, {}, {}, rows});
        return result;
    }

    // All edits go to a copy; the original changes only at the end, with all rows or none.
    TALL trial = all;
    for (int r = 0; r < rows; ++r) {
        const int n = first + r;
        const std::vector<std::string> cells = Split(lines[static_cast<std::size_t>(r) + 1], '\t');
        auto bad = [&](std::size_t c) {
            result.problems.push_back({PasteProblem::Kind::BadCell, n, static_cast<int>(c) + 1,
                                       std::string(Trim(titles[c])), std::string(Trim(cells[c])), 0});
        };
        // The receive frequency first: it makes the channel, or clears it.
        std::size_t rx = cells.size();
        // Takes the last receive-frequency column. Cells beyond the title row's width are ignored.
        for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c)
            if (columns[c] && columns[c]->id == kFieldRxFreq) rx = c;
        if (rx < cells.size()) {
            try {
                if (!PasteCell(trial, n, *columns[rx], cells[rx], texts, result.outOfBand)) bad(rx);
            } catch (const std::exception&) {
                bad(rx);
            }
            // An empty receive cell has just cleared the channel, so the rest of the row is not
            // read.
            if (Trim(cells[rx]).empty()) continue;
        }
        const bool used = ChannelFlag(trial, n, kInUseMap);
        for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
            const TextColumn* col = columns[c];
            // Skips untitled columns, the receive column already handled, and IDs outside 3..19,
            // such as the number column.
            if (!col || c == rx || col->id < kFieldTxFreq || col->id > kFieldApro) continue;
            if (!used) {
                // The cells of a channel not in use take nothing.
                if (!Trim(cells[c]).empty()) bad(c);
                continue;
            }
            try {
                if (!PasteCell(trial, n, *col, cells[c], texts, result.outOfBand)) bad(c);
            } catch (const std::exception&) {
                bad(c);
            }
        }
    }
    if (!result.problems.empty()) {
        // A refused paste reports no out-of-band warning, since nothing was stored.
        result.outOfBand = false;
        return result;
    }
    all = std::move(trial);
    result.applied = true;
    result.channels = rows;
    return result;
}

void ClearChannels(TALL& all, const std::vector<int>& channels) {
    for (int n : channels)
        SetChannelField(all, n, kFieldRxFreq, "");
}

void SwapChannels(TALL& all, int a, int b) {
    if (a == b) return;
    std::swap_ranges(all.Image.begin() + ChannelOffset(a), all.Image.begin() + ChannelOffset(a) + kRecordSize,
                     all.Image.begin() + ChannelOffset(b));
    for (int map : {kInUseMap, kScanMap}) {
        // A's bit is read before it is overwritten with B's.
        const bool onA = ChannelFlag(all, a, map);
        SetChannelFlag(all, a, map, ChannelFlag(all, b, map));
        SetChannelFlag(all, b, map, onA);
    }
}

bool InsertChannel(TALL& all, int n) {
    const int last = all.ChannelCount;
    // Insertion is refused when the last channel is in use, since the shift would drop it. With
    // last 16 and n 5, records 15 down to 5 each move one slot later, and slot 5 is erased.
    if (n < 1 || n > last || ChannelFlag(all, last, kInUseMap)) return false;
    for (int k = last; k > n; --k)
        CopyRecord(all, k - 1, k);
    EraseRecord(all, n);
    return true;
}

void RemoveChannel(TALL& all, int n) {
    const int last = all.ChannelCount;
    if (n < 1 || n > last) return;
    // Each later record moves one slot earlier and the last slot is erased, so the number of slots
    // never changes.
    for (int k = n; k < last; ++k)
        CopyRecord(all, k + 1, k);
    EraseRecord(all, last);
}

} // namespace kv
