// kv5208-cli show: model, band, the channel table as the channel grid shows it, the settings in words.
#include "common.h"
#include "view.h"

#include "codec/columns.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace kvcli {

namespace {

// Builds every row as strings first, with the header as row zero, so each column's width can be
// measured over all rows before anything is printed. Cells are padded to that width and joined by
// two spaces. For example, titles "No" and "Name" over cells "12" and "Home" give widths 2 and 4.
void PrintChannels(kv::TALL& all, std::ostream& out) {
    std::vector<const kv::ColumnSpec*> shown;
    for (const auto& col : kv::ChannelColumns())
        if (col.Shown()) shown.push_back(&col);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header;
    for (const auto* col : shown) {
        std::string title = kv::ColumnTitle(col->value);
        header.push_back(title);
    }
    rows.push_back(header);
    // One channel record is reused for every number. Its contents are read only when DecodeChannel
    // reports the channel in use.
    kv::TChannel c;
    // Every number from 1 to ChannelCount gets a row. An unused channel keeps only its number
    // column filled, and its other cells are empty.
    for (int n = 1; n <= all.ChannelCount; ++n) {
        std::vector<std::string> row;
        bool used = kv::DecodeChannel(all, n, c);
        for (const auto* col : shown)
            row.push_back(col->id == kv::kColumnNumber ? std::to_string(n)
                          : used                       ? CellText(all, c, col->id)
                                                       : "");
        rows.push_back(row);
    }
    std::vector<std::size_t> width(shown.size(), 0);
    for (const auto& r : rows)
        for (std::size_t i = 0; i < r.size(); ++i)
            width[i] = std::max(width[i], r[i].size());
    for (const auto& r : rows) {
        std::string line;
        for (std::size_t i = 0; i < r.size(); ++i) {
            std::string cell = r[i];
            cell.resize(width[i], ' ');
            line += cell + (i + 1 < r.size() ? "  " : "");
        }
        // Trailing spaces are cut, so the row of an unused channel ends right after its number.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
    }
}

void PrintSettings(const kv::TALL& all, std::ostream& out) {
    out << "\nKey Function\n";
    out << "  " << std::left << std::setw(30) << "Long Press[s]";
    std::uint8_t ts = kv::SettingGet(all, 25, 0xFF);
    out << (ts < LongPressItems().size() ? LongPressItems()[ts] : "(value " + std::to_string(ts) + ")")
        << "\n";
    for (const auto& k : kv::KeyFields())
        if (KeyShown(all, k)) out << "  " << std::left << std::setw(30) << k.label << KeyText(all, k) << "\n";
    std::string window;
    // A caption is printed whenever a field's window differs from the previous one, so the fields
    // of a window should be adjacent. Hidden fields are skipped and never print a caption.
    for (const auto& f : kv::SettingFields()) {
        if (f.hidden) continue;
        if (window != f.window) {
            window = f.window;
            out << "\n" << WindowCaption(window) << "\n";
        }
        out << "  " << std::left << std::setw(30) << f.label << FieldText(all, f) << "\n";
    }
}

// The whole text is built in a string stream and written at the end, so a failure while building
// it prints none of it.
int RunShow(const std::string& file) {
    kv::TALL all = NewState();
    OpenImage(all, file);
    std::ostringstream out;
    out << "Model: " << all.ModelName << "\nBand:  " << all.BandText << "\n";
    std::string serial = ImageText(all, kv::kSerialOffset, kv::kTextFieldLength);
    // The serial line is printed only when the image holds a non-empty text there.
    if (!serial.empty()) out << "Serial number: " << serial << "\n";
    out << "\n";
    PrintChannels(all, out);
    PrintSettings(all, out);
    std::cout << out.str();
    return 0;
}

} // namespace

// The shared path outlives DefineShow: the parser writes into it while parsing, and the runner
// reads it afterwards.
Runner DefineShow(CLI::App& parser) {
    auto file = std::make_shared<std::string>();
    parser.add_option("FILE.dat", *file, "the data file")->required();
    return [file] { return RunShow(*file); };
}

} // namespace kvcli
