/*
 * Converts channel lists between the radio image and a CSV layout made of common columns followed
 * by this radio's own columns. ExportChannelsCsv decodes each channel and writes one row per
 * channel. Import runs in two stages. PlanChannelImport only reads: it parses the text with
 * ReadCsv, resolves the header once in a RowReader, and turns each row into a CsvRowPlan through
 * ReadRow. A thrown Refusal discards the whole plan, while a thrown RowSkip marks just that row. A
 * second pass then places rows whose location is beyond the channels. ApplyChannelImport writes a
 * plan into a copy of the state, and CsvReportLines renders a plan as text through CsvTexts.
 */
#include "interchange/channel_csv.h"

#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/freq.h"
#include "codec/numtext.h"
#include "interchange/csv_reader.h"
#include "state/tall.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace kv {

namespace {

// Columns of the common layout, in order.
enum StdColumn : int {
    kLocation,
    kName,
    kFrequency,
    kDuplex,
    kOffset,
    kTone,
    kRToneFreq,
    kCToneFreq,
    kDtcsCode,
    kDtcsPolarity,
    kRxDtcsCode,
    kCrossMode,
    kMode,
    kTStep,
    kSkip,
    kPower,
    kComment,
    // kStdColumnCount must stay last, because it sizes kStdNames and RowReader's column table; a
    // new column goes before it, with its name at the same place in kStdNames.
    kStdColumnCount
};

// Indexed by StdColumn. These are the export's header texts and the names matched, ignoring ASCII
// case, against an imported header.
constexpr const char* kStdNames[kStdColumnCount] = {
    "Location",  "Name",      "Frequency", "Duplex",       "Offset",     "Tone",
    "rToneFreq", "cToneFreq", "DtcsCode",  "DtcsPolarity", "RxDtcsCode", "CrossMode",
    "Mode",      "TStep",     "Skip",      "Power",        "Comment"};

// This radio's own channel fields after the common columns: column name and field code. The cells
// hold the channel grid's English item texts of that field.
struct ExtraColumn {
    const char* name;
    int code;
};
// This order is the order of the extra cells after Comment in an export, and the index used by
// RowReader::Extra and ReadExtra.
constexpr ExtraColumn kExtraColumns[] = {
    {"BusyLock", kFieldBusyLock},
    {"TailElimination", kFieldTailElim},
    {"Compander", kFieldCompander},
    {"Scrambler", kFieldScrambler},
    {"VOX", kFieldVox},
    {"PTTID", kFieldPttId},
    {"ANI", kFieldAni},
    {"Call1", kFieldCall1},
    {"Call2", kFieldCall2},
    {"SignalType", kFieldDqtType},
};

// The byte fields of a decoded channel by field code; the order is the order an import writes them.
struct FieldMember {
    int code;
    std::uint8_t TChannel::*member;
};
// Every code in kExtraColumns must appear here, or FieldOf throws. Spacing and Scan are listed
// too, although they are not extra columns, because Mode and Skip set Bandwidth and Scan and the
// import writes them back through this table.
constexpr FieldMember kFieldMembers[] = {
    {kFieldDqtType, &TChannel::DqtType},
    {kFieldPower, &TChannel::Power},
    {kFieldSpacing, &TChannel::Bandwidth},
    {kFieldVox, &TChannel::Vox},
    {kFieldScan, &TChannel::Scan},
    {kFieldBusyLock, &TChannel::BusyLock},
    {kFieldCompander, &TChannel::Compander},
    {kFieldScrambler, &TChannel::Scrambler},
    {kFieldTailElim, &TChannel::TailElim},
    {kFieldPttId, &TChannel::PttId},
    {kFieldAni, &TChannel::Ani},
    {kFieldCall1, &TChannel::Call1},
    {kFieldCall2, &TChannel::Call2},
};

// A linear search by field code that returns a reference into the channel, so callers can both
// read and assign the byte.
std::uint8_t& FieldOf(TChannel& c, int code) {
    for (const auto& f : kFieldMembers)
        if (f.code == code) return c.*f.member;
    throw std::logic_error("no channel field " + std::to_string(code));
}

// A channel as CreateChannel makes it: the values of absent columns and empty cells.
TChannel NewChannelDefaults() {
    // Any field that ReadRow or ReadExtra does not assign keeps these values. For example, a row
    // without a Power cell ends up with Power 1.
    TChannel c;
    c.BusyLock = 1;
    c.Power = 1;
    c.Scan = 0;
    c.Compander = 1;
    c.Scrambler = 1;
    c.Bandwidth = 1;
    c.PttId = 0;
    c.Ani = 1;
    c.Call1 = 0;
    c.Call2 = 0;
    c.DqtType = 1;
    c.TailElim = 1;
    c.Vox = 1;
    return c;
}

// Values the common layout expects in tone columns a channel does not use.
constexpr const char* kUnusedTone = "88.5";
// Export fills the tone columns a channel does not use with these. Import reads a tone column only
// when the Tone or CrossMode cell calls for it, so the values are ignored on the way back.
constexpr const char* kUnusedCode = "023";

// Power values given in watts: this radio's low and high power are taken as 1 W and 5 W, so a value
// from 3 W up is high.
constexpr double kHighPowerFromWatts = 3.0;

constexpr long long kUnitsPerMHz = 100000; // stored frequencies count 10 Hz units

// Tone texts beginning with 'D' are DCS codes such as "D023N"; any other non-empty text is a CTCSS
// frequency, and an empty text is neither.
bool IsDcs(const std::string& tone) {
    return !tone.empty() && tone[0] == 'D';
}
bool IsCtcss(const std::string& tone) {
    return !tone.empty() && tone[0] != 'D';
}
// "D023N" gives "023"; a text shorter than four characters is returned unchanged.
std::string DcsCodeOf(const std::string& tone) {
    return tone.size() >= 4 ? tone.substr(1, 3) : tone;
}
// Only a DCS tone with 'I' as its fifth character gives R. CTCSS tones and empty tones give N.
char PolarityLetter(const std::string& tone) {
    return IsDcs(tone) && tone.size() >= 5 && tone[4] == 'I' ? 'R' : 'N';
}
// Name of one side of a Cross mode; an empty tone gives "", so an RX-only DCS channel is written
// "->DTCS".
const char* SideName(const std::string& tone) {
    return IsDcs(tone) ? "DTCS" : IsCtcss(tone) ? "Tone" : "";
}

// Frequencies are held within +-10 GHz while a row is read, far beyond any model's range, so that
// sums of huge values from a file stay within range.
constexpr double kFreqLimitMHz = 1e7;

// 145.5 MHz becomes 14,550,000 units. The clamp caps a value at 1e12 units, so an RX plus an
// offset can never overflow long long.
long long Units(double mhz) {
    return RoundHalfAway(std::clamp(mhz, -kFreqLimitMHz, kFreqLimitMHz) * kUnitsPerMHz);
}
// 14,550,000 units with 6 decimals gives "145.500000".
std::string MHzText(long long units, int decimals) {
    return FormatFixed(static_cast<double>(units) / kUnitsPerMHz, decimals);
}

// Call1 and Call2 are written as "None" or as the memory number. The other fields index the grid's
// item list at code - 1, and a value outside that list is written as its number.
std::string ListItem(int code, int value) {
    if (code == kFieldCall1 || code == kFieldCall2) return value == 0 ? "None" : std::to_string(value);
    const auto& items = ChannelColumns()[code - 1].items;
    return value >= 0 && value < static_cast<int>(items.size()) ? items[value] : std::to_string(value);
}

// For example, ModelMinMHz 136 and ModelMaxMHz 174 give "136 - 174 MHz".
std::string ModelRangeText(const TALL& all) {
    return FormatFixed(all.ModelMinMHz, 0) + " - " + FormatFixed(all.ModelMaxMHz, 0) + " MHz";
}

// Replaces only the first occurrence, so each message text uses %1 and %2 at most once.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
    if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// Equal but for the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b) {
    // Bytes outside a-z are compared exactly, and texts of different lengths are never equal.
    auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// Thrown while a row is read: the whole file is refused (Refusal) or the row is skipped (RowSkip).
struct Refusal {
    // The issue with its parameters; PlanChannelImport adds the row's line when it refuses the
    // file.
    CsvNote note;
    int column; // index into the header's columns, -1 when not in a cell
};
// The note becomes the row's reason, and any remarks gathered before the throw are cleared.
struct RowSkip {
    CsvNote note;
};

// The header's columns and the cells of one row.
class RowReader {
  public:
    // Header names are trimmed, and each common and extra column is looked up once here rather
    // than per row.
    RowReader(const CsvRecord& header, char delimiter) : delimiter_(delimiter) {
        for (std::size_t i = 0; i < header.fields.size(); ++i)
            names_.emplace_back(Trim(header.fields[i]));
        for (int s = 0; s < kStdColumnCount; ++s)
            std_[s] = Find(kStdNames[s]);
        for (const auto& x : kExtraColumns)
            extra_.push_back(Find(x.name));
    }

    // When the header repeats a name, the first matching column wins.
    int Find(std::string_view name) const {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (SameText(names_[i], name)) return static_cast<int>(i);
        return -1;
    }
    int Std(StdColumn s) const { return std_[s]; }
    // Column of kExtraColumns[i], -1 when absent.
    int Extra(std::size_t i) const { return extra_[i]; }
    // The column must be a valid header index; callers pass only indices obtained from Find.
    const std::string& NameOf(int column) const { return names_[column]; }

    // Cell dereferences this pointer, so a row must be set before any read. The reader does not
    // own the record, which must outlive the reads of that row.
    void SetRow(const CsvRecord* row) { row_ = row; }
    // Cell text, trimmed; empty when the column is absent or the row is short.
    std::string Cell(int column) const {
        // A row shorter than the header reads as empty cells, so its missing fields take their
        // defaults.
        if (column < 0 || column >= static_cast<int>(row_->fields.size())) return {};
        return std::string(Trim(row_->fields[column]));
    }
    std::string Cell(StdColumn s) const { return Cell(std_[s]); }

    // A decimal number in the file's way; a file with ';' between fields may use ',' as decimal
    // separator.
    std::optional<double> Decimal(std::string text) const {
        // "145,5" in a ';'-separated file reads as 145.5. In a ','-separated file a comma cannot
        // reach this point inside an unquoted number.
        if (delimiter_ == ';') std::replace(text.begin(), text.end(), ',', '.');
        return ParseDecimal(text);
    }
    // An empty or non-numeric cell refuses the whole file, and the column index goes into the
    // report.
    double Number(int column) const {
        if (auto v = Decimal(Cell(column))) return *v;
        throw Refusal{{CsvIssue::NotNumber, Cell(column), {}}, column};
    }
    // A number from a column the row needs; a file without that column is refused.
    double Number(StdColumn s) const {
        // The column is -1 here, so the report shows the line without a column.
        if (std_[s] < 0) throw Refusal{{CsvIssue::NoColumn, kStdNames[s], {}}, -1};
        return Number(std_[s]);
    }

  private:
    char delimiter_;
    std::vector<std::string> names_;
    int std_[kStdColumnCount];
    std::vector<int> extra_;
    const CsvRecord* row_ = nullptr;
};

// A CTCSS tone text from a tone column; the grid takes 30.0 ... 290.0 Hz.
std::string CtcssFrom(const RowReader& r, StdColumn s) {
    // 88.5 gives "88.5" and 100 gives "100.0". A number outside the range skips the row, while a
    // non-number refuses the file.
    const double hz = r.Number(s);
    if (hz < 30.0 || hz > 290.0) throw RowSkip{{CsvIssue::UnknownTone, r.Cell(s), {}}};
    return FormatFixed(hz, 1);
}

// A DCS tone text ("D023N") from a code column and a polarity letter N or R.
std::string DcsFrom(const RowReader& r, int column, char polarity) {
    if (column < 0) throw Refusal{{CsvIssue::NoColumn, kStdNames[kDtcsCode], {}}, -1};
    std::string code = r.Cell(column);
    if (!ParseInteger(code)) throw Refusal{{CsvIssue::NotNumber, code, {}}, column};
    // Only one to three octal digits pass: "23" gives "D023N", while "8" or "0023" parse as
    // integers but skip the row.
    const bool octal = !code.empty() && code.size() <= 3 &&
                       std::all_of(code.begin(), code.end(), [](char ch) { return ch >= '0' && ch <= '7'; });
    if (!octal) throw RowSkip{{CsvIssue::UnknownTone, "D" + code, {}}};
    // Polarity R is written as the suffix "I", and N as "N".
    return "D" + std::string(3 - code.size(), '0') + code + (polarity == 'R' ? "I" : "N");
}

// The two polarity letters, TX first, each N or R.
std::string Polarities(const RowReader& r) {
    // Lowercase is accepted, so "nr" means TX normal and RX inverted. An empty cell means both
    // normal.
    std::string p = UpperAscii(r.Cell(kDtcsPolarity));
    if (p.empty()) return "NN";
    if (p.size() != 2 || (p[0] != 'N' && p[0] != 'R') || (p[1] != 'N' && p[1] != 'R'))
        throw RowSkip{{CsvIssue::UnknownValue, r.Cell(kDtcsPolarity), "DtcsPolarity"}};
    return p;
}

// Sets c.TxTone and c.RxTone from the tone columns.
void ReadTones(const RowReader& r, TChannel& c) {
    // Both tones are cleared first, so an empty Tone cell gives a channel without tones.
    const std::string mode = r.Cell(kTone);
    c.TxTone.clear();
    c.RxTone.clear();
    if (mode.empty()) return;
    // Tone sets TX only, from rToneFreq; RX stays open.
    if (SameText(mode, "Tone")) {
        c.TxTone = CtcssFrom(r, kRToneFreq);
        return;
    }
    // TSQL uses the cToneFreq value for both directions.
    if (SameText(mode, "TSQL")) {
        c.TxTone = c.RxTone = CtcssFrom(r, kCToneFreq);
        return;
    }
    // DTCS uses one code for both directions, each with its own polarity letter. RxDtcsCode is
    // read only in Cross mode.
    if (SameText(mode, "DTCS")) {
        const std::string pol = Polarities(r);
        c.TxTone = DcsFrom(r, r.Std(kDtcsCode), pol[0]);
        c.RxTone = DcsFrom(r, r.Std(kDtcsCode), pol[1]);
        return;
    }
    if (!SameText(mode, "Cross")) throw RowSkip{{CsvIssue::UnknownTone, mode, {}}};
    const std::string cross = r.Cell(kCrossMode);
    // The cell takes the form "TX->RX", for example "Tone->DTCS"; either side may be empty, but
    // not both.
    const auto arrow = cross.find("->");
    if (arrow == std::string::npos) throw RowSkip{{CsvIssue::UnknownTone, "Cross " + cross, {}}};
    const std::string tx(Trim(std::string_view(cross).substr(0, arrow)));
    const std::string rx(Trim(std::string_view(cross).substr(arrow + 2)));
    auto known = [](const std::string& side) {
        return side.empty() || SameText(side, "Tone") || SameText(side, "DTCS");
    };
    if (!known(tx) || !known(rx) || (tx.empty() && rx.empty()))
        throw RowSkip{{CsvIssue::UnknownTone, "Cross " + cross, {}}};
    const std::string pol = Polarities(r);
    // Files without an RxDtcsCode column state one code for both ways.
    const int rxCodeColumn = r.Std(kRxDtcsCode) >= 0 ? r.Std(kRxDtcsCode) : r.Std(kDtcsCode);
    // A side left empty keeps that tone empty, so "DTCS->" gives a DCS tone on TX only.
    if (SameText(tx, "Tone")) c.TxTone = CtcssFrom(r, kRToneFreq);
    if (SameText(tx, "DTCS")) c.TxTone = DcsFrom(r, r.Std(kDtcsCode), pol[0]);
    if (SameText(rx, "Tone")) c.RxTone = CtcssFrom(r, kCToneFreq);
    if (SameText(rx, "DTCS")) c.RxTone = DcsFrom(r, rxCodeColumn, pol[1]);
}

// Checks a frequency in 10 Hz units against the model and band: skipped outside the model's range,
// a remark outside the band. Returns its text with five decimals.
std::string CheckedFreq(const TALL& all, long long units, bool tx, std::vector<CsvNote>& remarks) {
    // 14,550,000 units give "145.50000", and that text is checked as if it had been typed. Zero or
    // negative units count as unusable without a check. A frequency outside the band is still
    // accepted, with a remark.
    const std::string text = MHzText(units, 5);
    const FreqCheck check = units > 0 ? CheckTypedFreq(all, text).check : FreqCheck::NotUsable;
    if (check == FreqCheck::NotUsable)
        throw RowSkip{{tx ? CsvIssue::TxOutOfModel : CsvIssue::OutOfModel, text, ModelRangeText(all)}};
    if (check == FreqCheck::OutOfBand)
        remarks.push_back(
            {tx ? CsvIssue::TxOutOfBand : CsvIssue::OutOfBand, text, std::string(Trim(all.BandText))});
    return text;
}

// An item of this radio's own columns; empty cells keep the default.
void ReadExtra(const TALL& all, const RowReader& r, std::size_t index, TChannel& c,
               std::vector<CsvNote>& remarks) {
    const ExtraColumn& x = kExtraColumns[index];
    const std::string text = r.Cell(r.Extra(index));
    // An empty cell keeps the NewChannelDefaults value.
    if (text.empty()) return;
    std::uint8_t& field = FieldOf(c, x.code);
    if (x.code == kFieldCall1 || x.code == kFieldCall2) {
        if (SameText(text, "None") || text == "0") {
            field = 0;
            return;
        }
        auto m = ParseInteger(text);
        if (!m || *m < 1 || *m > 16) throw RowSkip{{CsvIssue::UnknownValue, text, x.name}};
        // The radio keeps a call whose memory has a length the decoder accepts (at most 16).
        const bool kept = all.Image[kSettingsOffset + AutodialLengthByte(static_cast<int>(*m))] <= 16;
        // A call whose memory length byte exceeds 16 is stored as 0 with a CallDropped remark, and
        // the row itself is still taken.
        field = kept ? static_cast<std::uint8_t>(*m) : 0;
        if (!kept) remarks.push_back({CsvIssue::CallDropped, x.name, text});
        return;
    }
    // Other fields match their English item text, ignoring case, and store the item's index.
    const auto& items = ChannelColumns()[x.code - 1].items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SameText(items[i], text)) {
            field = static_cast<std::uint8_t>(i);
            return;
        }
    throw RowSkip{{CsvIssue::UnknownValue, text, x.name}};
}

// Reads every cell of one row into plan.values; throws Refusal or RowSkip.
void ReadRow(const TALL& all, const RowReader& r, CsvRowPlan& plan) {
    // Frequency is read first, so a row without a usable frequency refuses the file or skips the
    // row before any other cell is read.
    TChannel c = NewChannelDefaults();
    const long long rx = Units(r.Number(kFrequency));
    // RxFreq is taken from the checked text, so it is rounded to 5 decimals; an unparsable text
    // stores -1.
    c.RxFreq = ParseDecimal(CheckedFreq(all, rx, false, plan.remarks)).value_or(-1);

    // An empty duplex cell gives TX = RX. With "+" or "-", Offset is added or subtracted: 145.5
    // "-" 0.6 gives 144.9. With "split", Offset is the TX frequency itself. "off" leaves TX at -1.
    const std::string duplex = r.Cell(kDuplex);
    std::optional<long long> tx;
    if (duplex.empty())
        tx = rx;
    else if (duplex == "+" || duplex == "-")
        tx = rx + (duplex == "+" ? 1 : -1) * Units(r.Number(kOffset));
    else if (SameText(duplex, "split"))
        tx = Units(r.Number(kOffset));
    else if (!SameText(duplex, "off"))
        throw RowSkip{{CsvIssue::UnknownDuplex, duplex, {}}};
    // A TX frequency outside the model's range skips the row, just as an RX frequency does.
    c.TxFreq = tx ? ParseDecimal(CheckedFreq(all, *tx, true, plan.remarks)).value_or(-1) : -1;

    ReadTones(r, c);

    const std::string mode = r.Cell(kMode);
    // FM sets Bandwidth 1 and NFM sets 0; an empty cell counts as FM.
    if (mode.empty() || SameText(mode, "FM"))
        c.Bandwidth = 1;
    else if (SameText(mode, "NFM"))
        c.Bandwidth = 0;
    else
        throw RowSkip{{CsvIssue::UnknownMode, mode, {}}};

    const std::string skip = r.Cell(kSkip);
    // An empty cell or "P" gives Scan 0 and "S" gives Scan 1, mirroring the export.
    if (skip.empty() || SameText(skip, "P"))
        c.Scan = 0;
    else if (SameText(skip, "S"))
        c.Scan = 1;
    else
        throw RowSkip{{CsvIssue::UnknownValue, skip, "Skip"}};

    std::string power = r.Cell(kPower);
    if (power.empty() || SameText(power, "High")) {
        c.Power = 1;
    } else if (SameText(power, "Low")) {
        c.Power = 0;
    } else {
        // "4W" gives 4, which is high; "0.5w" is low; "2,5W" in a ';' file gives 2.5, which is
        // low.
        std::string watts = power;
        if (!watts.empty() && (watts.back() == 'W' || watts.back() == 'w')) watts.pop_back();
        auto w = r.Decimal(watts);
        if (!w) throw RowSkip{{CsvIssue::UnknownValue, power, "Power"}};
        c.Power = *w >= kHighPowerFromWatts ? 1 : 0;
    }

    // The extra columns come last, so their errors are seen only after every common cell has
    // passed.
    for (std::size_t i = 0; i < std::size(kExtraColumns); ++i)
        ReadExtra(all, r, i, c, plan.remarks);
    // The plan's values are assigned only when every cell passed; any throw above leaves them
    // untouched.
    plan.values = c;
}

} // namespace

// Built once, on the first call: the common names followed by the extra names. This is the
// export's header row.
const std::vector<std::string>& ChannelCsvColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> out(std::begin(kStdNames), std::end(kStdNames));
        for (const auto& x : kExtraColumns)
            out.emplace_back(x.name);
        return out;
    }();
    return columns;
}

// Channels 1..ChannelCount are written in order, and those DecodeChannel rejects are left out.
// Location is the channel number, while Name and Comment stay empty.
std::string ExportChannelsCsv(TALL& all) {
    std::string out;
    auto line = [&out](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += (i ? "," : "") + CsvField(cells[i]);
        out += "\r\n";
    };
    line(ChannelCsvColumns());
    TChannel c;
    for (int n = 1; n <= all.ChannelCount; ++n) {
        if (!DecodeChannel(all, n, c)) continue;
        const long long rx = Units(c.RxFreq);
        std::string duplex, offset = MHzText(0, 6);
        // A missing TX frequency (negative) is written as duplex "off".
        if (c.TxFreq < 0) {
            duplex = "off";
        } else if (const long long tx = Units(c.TxFreq); tx != rx) {
            // Inside the band, the difference becomes "+" or "-": RX 145.5 with TX 145.0 gives "-"
            // and "0.500000". Outside the band, "split" carries the TX frequency itself in Offset.
            const bool inBand = c.TxFreq >= all.BandLowerMHz && c.TxFreq <= all.BandUpperMHz;
            duplex = inBand ? (tx > rx ? "+" : "-") : "split";
            offset = MHzText(inBand ? std::llabs(tx - rx) : tx, 6);
        }

        // The simplest tone mode that states the channel exactly.
        std::string tone, rTone = kUnusedTone, cTone = kUnusedTone, code = kUnusedCode, rxCode = kUnusedCode,
                          cross = "Tone->Tone";
        const std::string& t = c.TxTone;
        const std::string& r = c.RxTone;
        // Always two letters, TX first: "D023N" with "D023I" gives "NR".
        const std::string polarity{PolarityLetter(t), PolarityLetter(r)};
        // Without tones, the Tone cell stays empty and the other tone columns keep their filler
        // values.
        if (t.empty() && r.empty()) {
        } else if (IsCtcss(t) && r.empty()) {
            tone = "Tone";
            rTone = t;
        } else if (IsCtcss(t) && t == r) {
            tone = "TSQL";
            rTone = cTone = t;
        } else if (IsDcs(t) && IsDcs(r) && DcsCodeOf(t) == DcsCodeOf(r)) {
            tone = "DTCS";
            code = rxCode = DcsCodeOf(t);
        } else {
            tone = "Cross";
            cross = std::string(SideName(t)) + "->" + SideName(r);
            if (IsCtcss(t)) rTone = t;
            if (IsCtcss(r)) cTone = r;
            if (IsDcs(t)) code = DcsCodeOf(t);
            if (IsDcs(r)) rxCode = DcsCodeOf(r);
        }

        // The raster the receive frequency lies on.
        auto onRaster = [rx](int step) { return step > 0 && rx % step == 0; };
        // An RX divisible by FreqStepA gives "5.00", otherwise one divisible by FreqStepB gives
        // "6.25", and anything else gives "5.00". A step of zero or less never matches.
        const char* step = onRaster(all.FreqStepA) ? "5.00" : onRaster(all.FreqStepB) ? "6.25" : "5.00";

        // The cell order must follow ChannelCsvColumns exactly.
        std::vector<std::string> cells = {std::to_string(n),
                                          "",
                                          MHzText(rx, 6),
                                          duplex,
                                          offset,
                                          tone,
                                          rTone,
                                          cTone,
                                          code,
                                          polarity,
                                          rxCode,
                                          cross,
                                          c.Bandwidth ? "FM" : "NFM",
                                          step,
                                          c.Scan ? "S" : "",
                                          c.Power ? "High" : "Low",
                                          ""};
        for (const auto& x : kExtraColumns)
            cells.push_back(ListItem(x.code, FieldOf(c, x.code)));
        line(cells);
    }
    return out;
}

// Indexed by CsvIssue value, so this order must follow the enum. %1 and %2 stand for the note's
// parameters.
const char* CsvIssueEnglish(CsvIssue issue) {
    static constexpr const char* texts[kCsvIssueCount] = {
        "the file holds no channel list",
        "the file holds binary data, not text",
        "a quote is out of place or a quoted field is not closed",
        "the header has no %1 column",
        "the file holds no channel rows after its header",
        "\"%1\" is not a number",
        "location %1 was already given on line %2",
        "frequency %1 MHz is outside the model's range %2",
        "transmit frequency %1 MHz is outside the model's range %2",
        "unknown tone \"%1\"",
        "unknown duplex \"%1\"",
        "mode \"%1\" is neither FM nor NFM",
        "\"%1\" is not a value of %2",
        "location %1 is beyond the radio's %2 channels",
        "no free channel is left for location %1",
        "frequency %1 MHz is outside the band %2, kept",
        "transmit frequency %1 MHz is outside the band %2, kept",
        "%1 names autodial memory %2, which holds no code: no call stored",
        "location %1 renumbered to channel %2",
        "location %1 -> channel %2",
        "location %1 skipped: %2",
        "%1 rows taken, %2 skipped.",
        "line %1",
        "line %1, column %2",
    };
    return texts[static_cast<int>(issue)];
}

// Starts every issue with its English text.
CsvTexts::CsvTexts() {
    for (int i = 0; i < kCsvIssueCount; ++i)
        text[i] = CsvIssueEnglish(static_cast<CsvIssue>(i));
}

std::string CsvNoteText(const CsvNote& note, const CsvTexts& texts) {
    // %2 first, so that a %2 inside the first parameter is left alone.
    return Replace(Replace(texts.text[static_cast<int>(note.issue)], "%2", note.p2), "%1", note.p1);
}

int CsvImportPlan::Taken() const {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const auto& r) { return !r.skipped; }));
}
int CsvImportPlan::Skipped() const {
    return static_cast<int>(rows.size()) - Taken();
}

// Reads the state without changing it; the outcome is carried wholly in the returned plan.
CsvImportPlan PlanChannelImport(const TALL& all, std::string_view text, const CsvImportOptions& options) {
    CsvImportPlan plan;
    plan.options = options;
    // A refusal drops every row already planned, and the plan is returned holding only the error.
    auto refuse = [&plan](CsvNote note, int line, int column = 0, std::string columnName = {}) {
        plan.ok = false;
        plan.rows.clear();
        plan.error = std::move(note);
        plan.errorLine = line;
        plan.errorColumn = column;
        plan.errorColumnName = std::move(columnName);
        return plan;
    };

    const CsvTable table = ReadCsv(text);
    if (table.error == CsvReadError::Binary) return refuse({CsvIssue::Binary, {}, {}}, table.errorLine);
    if (table.error == CsvReadError::Quoting)
        return refuse({CsvIssue::Quoting, {}, {}}, table.errorLine, table.errorColumn);
    if (table.records.empty()) return refuse({CsvIssue::NoData, {}, {}}, 1);

    const CsvRecord& header = table.records.front();
    RowReader reader(header, table.delimiter);
    // Only Location and Frequency are required. Missing optional columns read as empty cells.
    for (StdColumn required : {kLocation, kFrequency})
        if (reader.Std(required) < 0)
            return refuse({CsvIssue::NoColumn, kStdNames[required], {}}, header.line);
    // A header with no rows below it is reported on the line after the header.
    if (table.records.size() == 1) return refuse({CsvIssue::NoRows, {}, {}}, header.line + 1);

    // Maps a location number to the line where it first appeared. The entry is made before the row
    // is read, so a repeat refuses the file even when the earlier row was skipped.
    std::unordered_map<long long, int> firstLineOf;
    plan.rows.reserve(table.records.size() - 1);
    for (std::size_t i = 1; i < table.records.size(); ++i) {
        const CsvRecord& record = table.records[i];
        reader.SetRow(&record);
        CsvRowPlan row;
        row.line = record.line;
        row.location = reader.Cell(kLocation);
        try {
            // A non-integer location refuses the whole file, not just the row.
            const auto location = ParseInteger(row.location);
            if (!location) throw Refusal{{CsvIssue::NotNumber, row.location, {}}, reader.Std(kLocation)};
            if (auto [at, fresh] = firstLineOf.emplace(*location, record.line); !fresh)
                throw Refusal{{CsvIssue::Duplicate, row.location, std::to_string(at->second)},
                              reader.Std(kLocation)};
            ReadRow(all, reader, row);
            // With renumbering on, an out-of-range location leaves channel unset for the second
            // pass below.
            if (*location >= 1 && *location <= all.ChannelCount) {
                row.channel = static_cast<int>(*location);
            } else if (!options.renumber) {
                row.skipped = true;
                row.reason = {CsvIssue::BeyondChannels, row.location, std::to_string(all.ChannelCount)};
                row.remarks.clear();
            }
        } catch (const Refusal& r) {
            // The column is shifted to count from 1, so -1 becomes 0, which the report shows
            // without a column.
            return refuse(r.note, record.line, r.column + 1, r.column >= 0 ? reader.NameOf(r.column) : "");
        } catch (const RowSkip& s) {
            row.skipped = true;
            row.reason = s.note;
            row.remarks.clear();
        }
        plan.rows.push_back(std::move(row));
    }

    // Rows beyond the channels go, in file order, into the channels no row fills (and, when only the
    // file's rows change, that are not in use).
    std::vector<bool> taken(all.ChannelCount + 1, false);
    for (const auto& row : plan.rows)
        if (!row.skipped && row.channel > 0) taken[row.channel] = true;
    // next only moves forward, so placed rows fill free channels in ascending order, following
    // file order. With 3 channels and locations 2 and 7, location 7 goes to channel 1.
    int next = 1;
    for (auto& row : plan.rows) {
        if (row.skipped || row.channel > 0) continue;
        while (next <= all.ChannelCount && (taken[next] || (options.mode == CsvImportMode::OnlyFileRows &&
                                                            ChannelFlag(all, next, kInUseMap))))
            ++next;
        // Once the channels are exhausted, every remaining out-of-range row is skipped.
        if (next > all.ChannelCount) {
            row.skipped = true;
            row.reason = {CsvIssue::NoFreeChannel, row.location, {}};
            row.remarks.clear();
            continue;
        }
        row.channel = next;
        taken[next] = true;
        row.remarks.push_back({CsvIssue::Renumbered, row.location, std::to_string(next)});
    }
    plan.ok = true;
    return plan;
}

bool ApplyChannelImport(TALL& all, const CsvImportPlan& plan) {
    if (!plan.ok) return false;
    // Written into a copy first: the image changes only when every channel was written.
    TALL scratch = all;
    // ReplaceAll first empties every channel by clearing its RX frequency.
    if (plan.options.mode == CsvImportMode::ReplaceAll)
        for (int n = 1; n <= scratch.ChannelCount; ++n)
            SetChannelField(scratch, n, kFieldRxFreq, "");
    for (const auto& row : plan.rows) {
        if (row.skipped) continue;
        const int n = row.channel;
        const TChannel& c = row.values;
        // Deleted first, so that the record holds nothing of the channel it replaces.
        SetChannelField(scratch, n, kFieldRxFreq, "");
        // The channel is created from its RX frequency, then TX, tones and the byte fields are
        // written over it.
        CreateChannel(scratch, n, FormatFixed(c.RxFreq, 5));
        SetChannelField(scratch, n, kFieldTxFreq, FreqToText(c.TxFreq));
        SetChannelField(scratch, n, kFieldRxTone, c.RxTone);
        SetChannelField(scratch, n, kFieldTxTone, c.TxTone);
        for (const auto& f : kFieldMembers)
            SetChannelField(scratch, n, f.code, std::to_string(c.*f.member));
    }
    // Only the image is copied back; every other field of the copy is discarded.
    all.Image = scratch.Image;
    return true;
}

// The plan is returned even when it was refused and nothing was written, so the caller can report
// it.
CsvImportPlan ImportChannelsCsv(TALL& all, std::string_view text, const CsvImportOptions& options) {
    CsvImportPlan plan = PlanChannelImport(all, text, options);
    ApplyChannelImport(all, plan);
    return plan;
}

// A refused plan gives one line. Otherwise there is one line per row, followed by the summary.
std::vector<std::string> CsvReportLines(const CsvImportPlan& plan, const CsvTexts& texts) {
    std::vector<std::string> lines;
    auto at = [&texts](int line) { return CsvNoteText({CsvIssue::AtLine, std::to_string(line), {}}, texts); };
    if (!plan.ok) {
        std::string where = at(plan.errorLine);
        if (plan.errorColumn > 0) {
            std::string column = std::to_string(plan.errorColumn);
            if (!plan.errorColumnName.empty()) column += " (" + plan.errorColumnName + ")";
            where = CsvNoteText({CsvIssue::AtCell, std::to_string(plan.errorLine), column}, texts);
        }
        lines.push_back(where + ": " + CsvNoteText(plan.error, texts));
        return lines;
    }
    lines.reserve(plan.rows.size() + 1);
    for (const auto& row : plan.rows) {
        std::string text = at(row.line) + ": ";
        if (row.skipped) {
            // The row's own reason is rendered first and then used as %2 of the skipped-row text.
            text += CsvNoteText({CsvIssue::RowSkipped, row.location, CsvNoteText(row.reason, texts)}, texts);
        } else {
            text += CsvNoteText({CsvIssue::RowTaken, row.location, std::to_string(row.channel)}, texts);
            // Remarks follow in parentheses, separated by "; ".
            for (std::size_t i = 0; i < row.remarks.size(); ++i)
                text += (i ? "; " : " (") + CsvNoteText(row.remarks[i], texts);
            if (!row.remarks.empty()) text += ")";
        }
        lines.push_back(std::move(text));
    }
    lines.push_back(CsvNoteText(
        {CsvIssue::Summary, std::to_string(plan.Taken()), std::to_string(plan.Skipped())}, texts));
    return lines;
}

} // namespace kv
