// Channel lists in the common comma-separated layout: export and import against the channel codec.
#include "codec/channel.h"
#include "interchange/channel_csv.h"
#include "state/tall.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using kvtest::Hex;
using kvtest::MakeAll;
using kvtest::Slice;

namespace {

// The channel records and the in-use and scan bitmaps: everything an import may change.
std::vector<std::uint8_t> ChannelBytes(const kv::TALL& all) {
    // Sixteen 16-byte records from offset 16, as the byte checks below place channel 1 at 16 and
    // channel 2 at 32, followed by the four bitmap bytes at 288.
    auto out = Slice(all, 16, 256);
    auto maps = Slice(all, 288, 4);
    out.insert(out.end(), maps.begin(), maps.end());
    return out;
}

std::string ReadFixture(const std::string& name) {
    // KV_SOURCE_DIR locates the source tree; a file that cannot be opened gives an empty string.
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/interchange/fixtures/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The cells of an exported row by column name.
std::map<std::string, std::string> ExportedRow(const std::string& csv, int row) {
    // Splits every line at each comma, with no quote handling; lines[0] is the header, so row n is
    // the nth data line.
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        // Strips the CR left by CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream cs(line);
        std::string cell;
        while (std::getline(cs, cell, ','))
            cells.push_back(cell);
        // getline drops a trailing empty cell, so a line ending in a comma gets one back; e.g.
        // "a,b," gives three cells.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        lines.push_back(cells);
    }
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i < lines[0].size(); ++i)
        out[lines[0][i]] = i < lines[row].size() ? lines[row][i] : "";
    return out;
}

// One channel of the round-trip table: its fields as the grid would store them, and the columns
// the export must choose for it.
struct RoundTripCase {
    const char* rx;
    const char* tx;
    const char* rxTone;
    const char* txTone;
    // Further fields given by code as (field, text) pairs, for columns this radio adds.
    std::vector<std::pair<int, const char*>> fields;
    const char* duplex;
    // Expected Offset with six decimals, the gap between the frequencies; e.g. 442.5 and 447.5
    // give 5.000000 with Duplex +, and split gives the transmit frequency itself.
    const char* offset;
    const char* tone;
    const char* cross; // checked when tone is "Cross"
    // Expected DtcsPolarity, transmit code first and receive second; e.g. receive D023I with
    // transmit D023N gives NR.
    const char* polarity;
};

// Case i becomes channel i+1 and CSV row i+1; the cases cover simplex, both shifts, split, receive
// only, each tone kind and every cross pairing.
const std::vector<RoundTripCase> kRoundTrip = {
    {"446.00625", "446.00625", "", "", {}, "", "0.000000", "", "", "NN"},
    {"442.50000", "447.50000", "", "100.0", {}, "+", "5.000000", "Tone", "", "NN"},
    {"447.50000", "442.50000", "67.0", "67.0", {}, "-", "5.000000", "TSQL", "", "NN"},
    {"433.00000", "433.00000", "D023N", "D023N", {}, "", "0.000000", "DTCS", "", "NN"},
    {"433.00000", "433.00000", "D023I", "D023N", {}, "", "0.000000", "DTCS", "", "NR"},
    {"433.00000", "433.00000", "D754N", "D754I", {}, "", "0.000000", "DTCS", "", "RN"},
    {"440.00000", "440.00000", "88.5", "100.0", {}, "", "0.000000", "Cross", "Tone->Tone", "NN"},
    {"440.00000", "440.00000", "D071I", "100.0", {}, "", "0.000000", "Cross", "Tone->DTCS", "NR"},
    {"440.00000", "440.00000", "250.3", "D465I", {}, "", "0.000000", "Cross", "DTCS->Tone", "RN"},
    {"440.00000", "440.00000", "67.0", "", {}, "", "0.000000", "Cross", "->Tone", "NN"},
    {"440.00000", "440.00000", "D023I", "", {}, "", "0.000000", "Cross", "->DTCS", "NR"},
    {"440.00000", "440.00000", "", "D023N", {}, "", "0.000000", "Cross", "DTCS->", "NN"},
    {"440.00000", "440.00000", "D023N", "D754N", {}, "", "0.000000", "Cross", "DTCS->DTCS", "NN"},
    // Transmit outside the band: split; no transmit frequency: off.
    {"470.00000", "520.00000", "", "", {}, "split", "520.000000", "", "", "NN"},
    {"470.00000", "", "", "", {}, "off", "0.000000", "", "", "NN"},
    // Narrow, low, scan delete and every field of this radio's own columns away from its default.
    {"462.56250",
     "462.56250",
     "",
     "",
     {{kv::kFieldSpacing, "0"},
      {kv::kFieldPower, "0"},
      {kv::kFieldScan, "1"},
      {kv::kFieldBusyLock, "0"},
      {kv::kFieldTailElim, "0"},
      {kv::kFieldCompander, "0"},
      {kv::kFieldScrambler, "0"},
      {kv::kFieldVox, "0"},
      {kv::kFieldPttId, "3"},
      {kv::kFieldAni, "0"},
      {kv::kFieldCall1, "3"},
      {kv::kFieldCall2, "16"},
      {kv::kFieldDqtType, "0"}},
     "",
     "0.000000",
     "",
     "",
     "NN"},
};

// A new image whose autodial memories 3 and 16 hold a code, so that calls may name them.
kv::TALL WithMemories() {
    kv::TALL all = MakeAll();
    // A non-zero length byte is what lets a call name the memory; memory 5 is left without one for
    // the dropped-call test.
    all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(3)] = 4;
    all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(16)] = 16;
    return all;
}

TEST(ChannelCsv, RoundTripGivesTheSameChannelBytes) {
    kv::TALL source = WithMemories();
    for (std::size_t i = 0; i < kRoundTrip.size(); ++i) {
        const auto& rt = kRoundTrip[i];
        const int n = static_cast<int>(i) + 1;
        // Each channel is built field by field as text, the way the grid would store it.
        kv::CreateChannel(source, n, rt.rx);
        kv::SetChannelField(source, n, kv::kFieldTxFreq, rt.tx);
        kv::SetChannelField(source, n, kv::kFieldRxTone, rt.rxTone);
        kv::SetChannelField(source, n, kv::kFieldTxTone, rt.txTone);
        for (const auto& [code, text] : rt.fields)
            kv::SetChannelField(source, n, code, text);
    }
    const std::string csv = kv::ExportChannelsCsv(source);

    for (std::size_t i = 0; i < kRoundTrip.size(); ++i) {
        SCOPED_TRACE("channel " + std::to_string(i + 1));
        const auto& rt = kRoundTrip[i];
        auto row = ExportedRow(csv, static_cast<int>(i) + 1);
        EXPECT_EQ(row["Location"], std::to_string(i + 1));
        EXPECT_EQ(row["Duplex"], rt.duplex);
        EXPECT_EQ(row["Offset"], rt.offset);
        EXPECT_EQ(row["Tone"], rt.tone);
        EXPECT_EQ(row["DtcsPolarity"], rt.polarity);
        if (std::string(rt.tone) == "Cross") {
            EXPECT_EQ(row["CrossMode"], rt.cross);
        }
    }
    // Row 16 is the last case, which has all of this radio's own fields set away from their
    // defaults.
    auto narrow = ExportedRow(csv, 16);
    EXPECT_EQ(narrow["Mode"], "NFM");
    EXPECT_EQ(narrow["Power"], "Low");
    EXPECT_EQ(narrow["Skip"], "S");
    EXPECT_EQ(narrow["TStep"], "6.25");
    EXPECT_EQ(narrow["BusyLock"], "On");
    EXPECT_EQ(narrow["PTTID"], "Both");
    EXPECT_EQ(narrow["Call2"], "16");
    EXPECT_EQ(narrow["SignalType"], "Special");
    // The step follows the frequency: 446.00625 exports 6.25 and 442.5 exports 5.00.
    EXPECT_EQ(ExportedRow(csv, 1)["TStep"], "6.25");
    EXPECT_EQ(ExportedRow(csv, 2)["TStep"], "5.00");

    kv::TALL target = WithMemories();
    const kv::TALL untouched = target; // as it was before the import, date stamp and all
    // ReplaceAll without renumbering; all sixteen rows must be taken and the channel bytes must
    // match the source exactly.
    auto plan = kv::ImportChannelsCsv(target, csv, {kv::CsvImportMode::ReplaceAll, false});
    ASSERT_TRUE(plan.ok) << kv::CsvReportLines(plan)[0];
    EXPECT_EQ(plan.Taken(), 16);
    EXPECT_EQ(plan.Skipped(), 0);
    EXPECT_EQ(ChannelBytes(target), ChannelBytes(source));
    // Nothing but the channels changed.
    EXPECT_EQ(Slice(target, 292, 1072 - 292 - 7), Slice(untouched, 292, 1072 - 292 - 7));
}

TEST(ChannelCsv, FileOfAnotherToolGivesExactChannelsAndReport) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 9, "450.00000"); // in use: kept when only the file's rows change
    const std::string text = ReadFixture("other_tool.csv");
    // Default options: rows keep their locations, frequencies outside the band are kept with a
    // remark, and frequencies outside the model's range are skipped.
    auto plan = kv::ImportChannelsCsv(all, text, {});
    ASSERT_TRUE(plan.ok) << kv::CsvReportLines(plan)[0];

    const std::vector<std::string> expected = {
        "line 2: location 1 -> channel 1",
        "line 3: location 2 -> channel 2",
        "line 4: location 3 -> channel 3",
        "line 6: location 4 -> channel 4",
        "line 7: location 5 -> channel 5 (frequency 500.00000 MHz is outside the band 400 - 480MHz, kept)",
        "line 8: location 6 skipped: frequency 146.52000 MHz is outside the model's range 300 - 650 MHz",
        "line 9: location 7 skipped: unknown tone \"DTCS-R\"",
        "line 10: location 17 skipped: location 17 is beyond the radio's 16 channels",
        "5 rows taken, 3 skipped.",
    };
    EXPECT_EQ(kv::CsvReportLines(plan), expected);

    // 1: simplex, narrow, low: the new channel's record otherwise.
    EXPECT_EQ(Slice(all, 16, 16), Hex("31 8D A8 02 31 8D A8 02 FF FF FF FF BE BF FF FF"));
    // 2: +5 MHz, TX tone 100.0 only.
    EXPECT_EQ(Slice(all, 32, 16), Hex("90 33 A3 02 B0 D4 AA 02 FF FF 00 10 FF BF FF FF"));
    // 3: split to 434.5, DCS 023 sent normal and received inverted, scan delete, 4 W is high.
    EXPECT_EQ(Slice(all, 48, 16), Hex("A0 B4 94 02 90 FE 96 02 23 C0 23 80 FF FF FF FF"));
    // 4: -5 MHz, sends D754I, receives 88.5 Hz, 0.5 W is low.
    EXPECT_EQ(Slice(all, 64, 16), Hex("00 63 9F 02 E0 C1 97 02 85 08 54 C7 FE BF FF FF"));
    // 5: receive only with 67.0 Hz both ways (P reads as scanned).
    EXPECT_EQ(Slice(all, 80, 16), Hex("80 F0 FA 02 FF FF FF FF 70 06 70 06 FF BF FF FF"));
    // Skipped rows leave their channels as they were; channel 9 is kept.
    EXPECT_EQ(Slice(all, 96, 32), std::vector<std::uint8_t>(32, 0xFF));
    // Under the default mode, channel 9 stays in use although the file has no row for it.
    EXPECT_TRUE(kv::ChannelFlag(all, 9, kv::kInUseMap));
    EXPECT_EQ(all.Image[288], 0xE0); // channels 1..5 in use
    EXPECT_EQ(all.Image[289], 0xFE); // and 9
    EXPECT_EQ(all.Image[290], 0xE4); // channels 1, 2, 4, 5 scanned, 3 not
}

TEST(ChannelCsv, RenumberPutsRowsBeyondTheChannelsIntoFreeOnes) {
    // Locations 20 and 21 are beyond the sixteen channels, so renumbering moves them to free
    // channels, and location 1 stays on channel 1.
    const std::string text = "Location,Frequency\n20,440.0\n1,441.0\n21,442.0\n";
    struct Case {
        kv::CsvImportMode mode;
        std::vector<int> channels; // of the three rows
    };
    // Channel 2 is in use before the import.
    for (const Case& c :
         {Case{kv::CsvImportMode::OnlyFileRows, {3, 1, 4}}, Case{kv::CsvImportMode::ReplaceAll, {2, 1, 3}}}) {
        kv::TALL all = MakeAll();
        kv::CreateChannel(all, 2, "450.00000");
        auto plan = kv::ImportChannelsCsv(all, text, {c.mode, true});
        ASSERT_TRUE(plan.ok);
        std::vector<int> got;
        for (const auto& row : plan.rows)
            got.push_back(row.channel);
        EXPECT_EQ(got, c.channels);
        EXPECT_EQ(kv::CsvReportLines(plan)[0],
                  "line 2: location 20 -> channel " + std::to_string(c.channels[0]) +
                      " (location 20 renumbered to channel " + std::to_string(c.channels[0]) + ")");
        // Under ReplaceAll only the three rows are in use; otherwise the kept channel 2 makes
        // four.
        EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), c.mode == kv::CsvImportMode::ReplaceAll ? 3 : 4);
    }

    // No free channel left.
    std::string full = "Location,Frequency\n";
    // Locations 1 to 16 fill every channel, so location 99 finds none free and is the only row
    // skipped.
    for (int n = 1; n <= 17; ++n)
        full += std::to_string(n == 17 ? 99 : n) + ",440.0\n";
    kv::TALL all = MakeAll();
    auto plan = kv::ImportChannelsCsv(all, full, {kv::CsvImportMode::ReplaceAll, true});
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(plan.Skipped(), 1);
    EXPECT_EQ(kv::CsvReportLines(plan)[16],
              "line 18: location 99 skipped: no free channel is left for location 99");
}

TEST(ChannelCsv, SpreadsheetFilesAreRead) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> lines; // line of each row
    };
    const Case cases[] = {
        {"BOM and CRLF", "\xEF\xBB\xBFLocation,Frequency,Mode\r\n1,446.5,NFM\r\n2,447.0,FM\r\n", {2, 3}},
        {"CR line ends", "Location,Frequency,Mode\r\r1,446.5,NFM\r2,447.0,FM\r", {3, 4}},
        {"semicolons with decimal commas",
         "Location;Frequency;Duplex;Offset;Mode\n1;446,5;+;0,5;NFM\n2;447;;0;FM\n",
         {2, 3}},
        {"quoted fields across lines, blank lines",
         "Location,Name,Frequency,Comment,Mode\n\n1,\"a, "
         "b\",446.5,\"x\ny\nz\",NFM\n\n2,\"q\"\"uote\",447.0,,FM",
         {3, 7}},
        {"missing and extra columns, short rows",
         "Frequency,Extra,Location,Mode\n446.5,zz,1,NFM\n447.0,,2\n",
         {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv::TALL all = MakeAll();
        auto plan = kv::ImportChannelsCsv(all, c.text, {});
        ASSERT_TRUE(plan.ok) << kv::CsvReportLines(plan)[0];
        ASSERT_EQ(plan.rows.size(), 2u);
        EXPECT_EQ(plan.rows[0].line, c.lines[0]);
        EXPECT_EQ(plan.rows[1].line, c.lines[1]);
        kv::TChannel ch;
        ASSERT_TRUE(kv::DecodeChannel(all, 1, ch));
        // NFM is stored as bandwidth 0 and FM as 1.
        EXPECT_EQ(ch.RxFreq, 446.5);
        EXPECT_EQ(ch.Bandwidth, 0);
        ASSERT_TRUE(kv::DecodeChannel(all, 2, ch));
        EXPECT_EQ(ch.RxFreq, 447.0);
        EXPECT_EQ(ch.Bandwidth, 1);
    }
    kv::TALL all = MakeAll();
    // With semicolon separators, commas are decimal points: 446,5 with an offset of 0,5 upward
    // gives 447.0.
    kv::ImportChannelsCsv(all, "Location;Frequency;Duplex;Offset\n1;446,5;+;0,5\n", {});
    kv::TChannel ch;
    ASSERT_TRUE(kv::DecodeChannel(all, 1, ch));
    EXPECT_EQ(ch.TxFreq, 447.0);

    // Power in watts takes the decimal comma of such a file too.
    auto plan = kv::ImportChannelsCsv(all, "Location;Frequency;Power\n1;446,5;4,0W\n2;447;0,5W\n", {});
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(plan.Skipped(), 0) << kv::CsvReportLines(plan)[0];
    ASSERT_TRUE(kv::DecodeChannel(all, 1, ch));
    EXPECT_EQ(ch.Power, 1);
    ASSERT_TRUE(kv::DecodeChannel(all, 2, ch));
    EXPECT_EQ(ch.Power, 0);
}

TEST(ChannelCsv, BadFilesAreRefusedWithLineAndColumnAndTheImageUnchanged) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Seven columns, so column 3 is Frequency and column 7 is rToneFreq in the messages.
    const std::string header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq\n";
    const Case cases[] = {
        {"empty", "", "line 1: the file holds no channel list"},
        {"blanks only", " \r\n\n", "line 1: the file holds no channel list"},
        {"only a header", header, "line 2: the file holds no channel rows after its header"},
        {"no Location column", "Name,Frequency\nx,446.0\n", "line 1: the header has no Location column"},
        {"no Frequency column", "\xEF\xBB\xBFLocation;Freq\n1;446\n",
         "line 1: the header has no Frequency column"},
        {"text in the frequency", header + "1,,446.0\n2,,abc\n",
         "line 3, column 3 (Frequency): \"abc\" is not a number"},
        {"text in the frequency, CR line ends", "Location,Frequency\r1,446.0\r2,abc\r",
         "line 3, column 2 (Frequency): \"abc\" is not a number"},
        {"empty frequency", header + "1,,\n", "line 2, column 3 (Frequency): \"\" is not a number"},
        {"text in the location", header + "one,,446.0\n",
         "line 2, column 1 (Location): \"one\" is not a number"},
        {"text in the offset", header + "1,,446.0,+,five\n",
         "line 2, column 5 (Offset): \"five\" is not a number"},
        {"a column the row needs is missing", "Location,Frequency,Duplex\n1,446.0,+\n",
         "line 2: the header has no Offset column"},
        {"text in a used tone", header + "1,,446.0,,,Tone,x\n",
         "line 2, column 7 (rToneFreq): \"x\" is not a number"},
        {"duplicate location", header + "1,,446.0\n2,,446.0\n\n1,,447.0\n",
         "line 5, column 1 (Location): location 1 was already given on line 2"},
        {"open quote", header + "1,\"abc,446.0\n2,,446.0\n",
         "line 2, column 2: a quote is out of place or a quoted field is not closed"},
        {"quote inside a field", header + "1,ab\"c,446.0\n",
         "line 2, column 2: a quote is out of place or a quoted field is not closed"},
        {"binary junk",
         header + "1,,446.0\n" +
             std::string("\x7F"
                         "ELF\x02\x01\x01\0\0\0",
                         10),
         "line 3: the file holds binary data, not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv::TALL all = MakeAll();
        // A channel in use before the import, so any change made by a refused file would show in
        // the image.
        kv::CreateChannel(all, 5, "450.00000");
        const auto before = all.Image;
        // ReplaceAll with renumbering changes the most when a file is accepted, yet a refused file
        // must still change nothing.
        auto plan = kv::ImportChannelsCsv(all, c.text, {kv::CsvImportMode::ReplaceAll, true});
        EXPECT_FALSE(plan.ok);
        EXPECT_TRUE(plan.rows.empty());
        EXPECT_EQ(kv::CsvReportLines(plan), std::vector<std::string>{c.message});
        EXPECT_EQ(all.Image, before);
        // Applying a refused plan fails and writes nothing.
        EXPECT_FALSE(kv::ApplyChannelImport(all, plan));
        EXPECT_EQ(all.Image, before);
    }
}

TEST(ChannelCsv, RowsTheRadioCannotTakeAreSkippedWithTheirReason) {
    struct Case {
        const char* row; // after "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,..."
        const char* reason;
    };
    // Columns past the row's end are empty; e.g. "+,300" from 446 gives 746 and "-,446" gives 0,
    // and 1e300 is reported as -10000000.00000 MHz, so 446 minus it reads -9999554.00000.
    const Case cases[] = {
        {"1,700.0", "frequency 700.00000 MHz is outside the model's range 300 - 650 MHz"},
        {"1,446.0,+,300", "transmit frequency 746.00000 MHz is outside the model's range 300 - 650 MHz"},
        {"1,446.0,-,446", "transmit frequency 0.00000 MHz is outside the model's range 300 - 650 MHz"},
        {"1,-1e300", "frequency -10000000.00000 MHz is outside the model's range 300 - 650 MHz"},
        {"1,446.0,-,1e300", "transmit frequency -9999554.00000 MHz is outside the model's range 300 - 650 MHz"},
        {"1,446.0,,,Tone,1e300", "unknown tone \"1e300\""},
        {"1,446.0,x", "unknown duplex \"x\""},
        {"1,446.0,,,TSQL-R", "unknown tone \"TSQL-R\""},
        {"1,446.0,,,Tone,5.0", "unknown tone \"5.0\""},
        {"1,446.0,,,DTCS,,,089", "unknown tone \"D089\""},
        {"1,446.0,,,DTCS,,,1234", "unknown tone \"D1234\""},
        {"1,446.0,,,DTCS,,,023,NX", "\"NX\" is not a value of DtcsPolarity"},
        {"1,446.0,,,Cross,,,023,NN,023,Tone->DCS", "unknown tone \"Cross Tone->DCS\""},
        {"1,446.0,,,,,,,,,,AM", "mode \"AM\" is neither FM nor NFM"},
        {"1,446.0,,,,,,,,,,,X", "\"X\" is not a value of Skip"},
        {"1,446.0,,,,,,,,,,,,Medium", "\"Medium\" is not a value of Power"},
        {"1,446.0,,,,,,,,,,,,,Maybe", "\"Maybe\" is not a value of BusyLock"},
        {"1,446.0,,,,,,,,,,,,,,,17", "\"17\" is not a value of Call1"},
    };
    const std::string header =
        "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
        "RxDtcsCode,CrossMode,Mode,Skip,Power,BusyLock,TailElimination,Call1\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        kv::TALL all = MakeAll();
        const auto before = all.Image;
        // The file itself parses, so plan.ok holds and its one row is only skipped.
        auto plan = kv::ImportChannelsCsv(all, header + c.row + "\n", {});
        ASSERT_TRUE(plan.ok) << kv::CsvReportLines(plan)[0];
        ASSERT_EQ(plan.rows.size(), 1u);
        EXPECT_TRUE(plan.rows[0].skipped);
        EXPECT_EQ(kv::CsvNoteText(plan.rows[0].reason), c.reason);
        // A skipped row leaves the image as it was.
        EXPECT_EQ(all.Image, before);
    }
}

TEST(ChannelCsv, CallToAMemoryWithoutCodeIsDroppedWithARemark) {
    kv::TALL all = WithMemories();
    // WithMemories gives memory 3 a code but not memory 5.
    auto plan = kv::ImportChannelsCsv(all, "Location,Frequency,Call1,Call2\n1,446.0,3,5\n", {});
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(kv::CsvReportLines(plan)[0], "line 2: location 1 -> channel 1 (Call2 names autodial memory 5, "
                                           "which holds no code: no call stored)");
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(all, 1, c));
    EXPECT_EQ(c.Call1, 3);
    // The dropped call is stored as 0, while Call1 keeps memory 3.
    EXPECT_EQ(c.Call2, 0);
}

TEST(ChannelCsv, ManyRowsAreReadWhole) {
    std::string text = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n";
    // A hundred thousand valid rows check that reading goes on past the channel count.
    constexpr int kRows = 100000;
    for (int i = 1; i <= kRows; ++i)
        text +=
            std::to_string(i) + ",CH" + std::to_string(i) + ",446.006250,+,1.000000,Tone,88.5,88.5,NFM,Low\n";
    kv::TALL all = MakeAll();
    // Without renumbering only locations 1 to 16 fit and the rest are skipped; the last row sits
    // on line kRows + 1 because of the header.
    auto plan = kv::ImportChannelsCsv(all, text, {kv::CsvImportMode::ReplaceAll, false});
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(plan.Taken(), 16);
    EXPECT_EQ(plan.Skipped(), kRows - 16);
    EXPECT_EQ(plan.rows.back().line, kRows + 1);
    EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), 16);
}

} // namespace
