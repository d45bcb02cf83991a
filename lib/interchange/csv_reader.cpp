#include "interchange/csv_reader.h"

#include <csv.h>

#include <memory>
#include <optional>

namespace kv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What the parser's callbacks build up while the text is fed to it one line at a time.
struct Collector {
    CsvTable* table = nullptr;
    int currentLine = 0;             // line being fed
    std::optional<int> pendingStart; // first non-blank line fed since the last record ended
    bool recordOpen = false;
    CsvRecord record;
};

void OnField(void* data, std::size_t length, void* context) {
    auto* c = static_cast<Collector*>(context);
    if (!c->recordOpen) {
        c->recordOpen = true;
        c->record.line = c->pendingStart.value_or(c->currentLine);
        c->record.fields.clear();
    }
    c->record.fields.emplace_back(data ? static_cast<const char*>(data) : "", data ? length : 0);
}

void OnRecordEnd(int, void* context) {
    auto* c = static_cast<Collector*>(context);
    if (c->recordOpen) c->table->records.push_back(std::move(c->record));
    c->record = {};
    c->recordOpen = false;
    c->pendingStart.reset();
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Control characters other than tab and line ends mark data that is not text.
bool IsBinaryByte(unsigned char ch) {
    return (ch < 0x20 && ch != '\t' && ch != '\r' && ch != '\n') || ch == 0x7F;
}

// Where the line starting at pos ends, after its line end (LF, CRLF or a CR alone), or the end.
std::size_t LineEnd(std::string_view text, std::size_t pos) {
    const std::size_t at = text.find_first_of("\r\n", pos);
    if (at == std::string_view::npos) return text.size();
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

struct ParserDeleter {
    void operator()(csv_parser* p) const {
        csv_free(p);
        delete p;
    }
};

} // namespace

char DetectDelimiter(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char ch : text) {
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        if (ch == '\n' || ch == '\r') break;
        if (ch == ',') ++commas;
        if (ch == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

CsvTable ReadCsv(std::string_view text) {
    CsvTable table;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    table.delimiter = DetectDelimiter(text);

    int line = 1;
    for (std::size_t pos = 0; pos < text.size(); ++line) {
        const std::size_t end = LineEnd(text, pos);
        for (unsigned char ch : text.substr(pos, end - pos))
            if (IsBinaryByte(ch)) {
                table.error = CsvReadError::Binary;
                table.errorLine = line;
                return table;
            }
        pos = end;
    }

    std::unique_ptr<csv_parser, ParserDeleter> parser(new csv_parser{});
    if (csv_init(parser.get(), CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) throw std::bad_alloc();
    csv_set_delim(parser.get(), static_cast<unsigned char>(table.delimiter));

    Collector c;
    c.table = &table;
    auto fail = [&](bool atEnd) {
        table.error = CsvReadError::Quoting;
        // A quoted field left open is reported where its record starts.
        table.errorLine =
            !atEnd ? c.currentLine : (c.recordOpen ? c.record.line : c.pendingStart.value_or(c.currentLine));
        table.errorColumn = static_cast<int>(c.recordOpen ? c.record.fields.size() : 0) + 1;
        return table;
    };
    // Fed one line at a time so that the callbacks know the line they are on.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = LineEnd(text, pos);
        std::string_view chunk = text.substr(pos, end - pos);
        ++c.currentLine;
        if (!c.recordOpen && !c.pendingStart && !IsBlank(chunk)) c.pendingStart = c.currentLine;
        if (csv_parse(parser.get(), chunk.data(), chunk.size(), OnField, OnRecordEnd, &c) != chunk.size()) {
            if (csv_error(parser.get()) == CSV_ENOMEM) throw std::bad_alloc();
            return fail(false);
        }
        pos = end;
    }
    if (csv_fini(parser.get(), OnField, OnRecordEnd, &c) != 0) return fail(true);
    return table;
}

std::string CsvField(std::string_view value, char delimiter) {
    if (value.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(value);
    // csv_write quotes the whole field and doubles every quote inside it.
    std::string out(value.size() * 2 + 2, '\0');
    out.resize(csv_write(out.data(), out.size(), value.data(), value.size()));
    return out;
}

} // namespace kv
