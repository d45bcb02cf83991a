// Reading comma-separated text into records, with the line each record starts on, so that a
// message about a bad cell can name its line and column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One record of the file: its fields and the line (1-based) it starts on.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// Why a text could not be read as comma-separated records.
enum class CsvReadError {
    None,
    Binary,  // control characters such as NUL: the file is not text
    Quoting, // a quote inside an unquoted field, after a closing quote, or a quoted field never closed
};

// The records of a text, or where reading stopped.
struct CsvTable {
    char delimiter = ',';
    std::vector<CsvRecord> records;
    CsvReadError error = CsvReadError::None;
    int errorLine = 0;   // line of the fault
    int errorColumn = 0; // 1-based field of the record where the fault is; 0 when not in a field
};

// The field delimiter of a file: ';' when its first line holds more semicolons than commas outside
// quotes (spreadsheets in comma-decimal locales write so), else ','.
char DetectDelimiter(std::string_view text);

// Reads the whole text (a leading UTF-8 byte order mark is skipped; LF, CRLF and CR line ends;
// RFC 4180 quoting with fields across lines). Blank lines are left out.
CsvTable ReadCsv(std::string_view text);

// One field written for a comma-separated file: quoted (with doubled quotes) when it holds the
// delimiter, a quote or a line break.
std::string CsvField(std::string_view value, char delimiter = ',');

} // namespace kv
