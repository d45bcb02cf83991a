// Channel lists as comma-separated files in the layout common to open-source programming tools
// (Location, Name, Frequency, Duplex, Offset, Tone, ... Comment), followed by this radio's own
// channel fields. Export writes the channels in use; import reads such a file into a plan that
// names, for each row, the channel it fills or why it is skipped, and applies the plan in one go.
#pragma once

#include "codec/channel.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;

// The columns of an exported file, in order: the common ones, then this radio's own.
const std::vector<std::string>& ChannelCsvColumns();

// The channels in use as a comma-separated file (header line, CRLF line ends). Decoding may repair
// broken call references in the image, as it does for every editor.
std::string ExportChannelsCsv(TALL& all);

// Everything an import reports, each with up to two parameters (%1, %2) in its text.
enum class CsvIssue : int {
    // The file as a whole is refused; the image stays as it was.
    NoData,    // nothing but blanks
    Binary,    // not text
    Quoting,   // a quote out of place or a quoted field not closed
    NoColumn,  // %1: a column the header must have
    NoRows,    // a header and no channel rows
    NotNumber, // %1: the text found in a number column
    Duplicate, // %1: location, %2: the line that gave it first
    // A row is skipped.
    OutOfModel,     // %1: frequency, %2: the model's range
    TxOutOfModel,   // %1: transmit frequency, %2: the model's range
    UnknownTone,    // %1: the tone mode or tone text
    UnknownDuplex,  // %1: the duplex text
    UnknownMode,    // %1: the mode text
    UnknownValue,   // %1: the text, %2: its column
    BeyondChannels, // %1: location, %2: the channel count
    NoFreeChannel,  // %1: location
    // A row is taken with a remark.
    OutOfBand,   // %1: frequency, %2: the band
    TxOutOfBand, // %1: transmit frequency, %2: the band
    CallDropped, // %1: column, %2: memory number
    Renumbered,  // %1: location, %2: channel
    // Lines of the report.
    RowTaken,   // %1: location, %2: channel
    RowSkipped, // %1: location, %2: the reason
    Summary,    // %1: rows taken, %2: rows skipped
    AtLine,     // %1: line
    AtCell,     // %1: line, %2: column number and name
};
inline constexpr int kCsvIssueCount = static_cast<int>(CsvIssue::AtCell) + 1;

// One issue with its parameters.
struct CsvNote {
    CsvIssue issue;
    std::string p1, p2;
};

// The texts of the issues, English by default; a window puts its translated texts in.
struct CsvTexts {
    std::array<std::string, kCsvIssueCount> text;
    CsvTexts();
};
// The English text of an issue.
const char* CsvIssueEnglish(CsvIssue issue);
// A note as text: its issue's text with %1 and %2 replaced.
std::string CsvNoteText(const CsvNote& note, const CsvTexts& texts = {});

// Which channels an import changes.
enum class CsvImportMode {
    OnlyFileRows, // the channels the file's rows name; all others stay as they are
    ReplaceAll,   // every channel: those the file does not fill end up not in use
};

struct CsvImportOptions {
    CsvImportMode mode = CsvImportMode::OnlyFileRows;
    bool renumber = false; // rows whose location lies beyond the channels go into free channels
};

// One channel row of the file and what becomes of it.
struct CsvRowPlan {
    int line = 0;         // line of the file the row starts on
    std::string location; // Location as written
    int channel = 0;      // channel the row fills; 0 when skipped
    bool skipped = false; // true: reason says why
    CsvNote reason{CsvIssue::NoData, {}, {}};
    std::vector<CsvNote> remarks; // notes on a row taken (outside the band, renumbered, ...)
    TChannel values;              // the channel as the row states it (frequencies, tones, fields)
};

// The result of reading a file: refused as a whole (ok false, error and where), or one plan per row.
struct CsvImportPlan {
    bool ok = false;
    CsvNote error{CsvIssue::NoData, {}, {}};
    int errorLine = 0;
    int errorColumn = 0;         // 1-based; 0 when the error is not in a cell
    std::string errorColumnName; // the header's name of that column
    CsvImportOptions options;
    std::vector<CsvRowPlan> rows;

    int Taken() const;
    int Skipped() const;
};

// Reads a file's text against the current model, band and channel count. Never throws for bad
// input; the image is not touched.
CsvImportPlan PlanChannelImport(const TALL& all, std::string_view text, const CsvImportOptions& options);

// Applies a plan (ok true) to the image, all or nothing: the channels the plan fills are written
// with the channel record codec, and in ReplaceAll mode all others are deleted. Modified is left
// to the caller. False, with the image unchanged, for a plan that is not ok.
bool ApplyChannelImport(TALL& all, const CsvImportPlan& plan);

// Plan and apply in one step (text and image in, report out); the image is unchanged when the plan
// is refused.
CsvImportPlan ImportChannelsCsv(TALL& all, std::string_view text, const CsvImportOptions& options);

// The report of a plan as lines of text: the refusal with its line and column, or one line per row
// and a summary.
std::vector<std::string> CsvReportLines(const CsvImportPlan& plan, const CsvTexts& texts = {});

} // namespace kv
