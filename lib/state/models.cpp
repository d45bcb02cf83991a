/*
 * Builds the built-in band list and model table from static rows and copies a chosen model into
 * the state record. BandList and ModelTable each build their table once, on first call, and return
 * the same object afterwards. ModelTable runs BuildModelTable against a throwaway TALL, so only
 * the list survives. ApplyModel turns a band code into band text with TRANGEList::TextOf, finds
 * the model by ident plus that text, and copies the model's fields. NewDefaultState chains
 * BuildModelTable, ApplyModel with the first model's default band, and then NewImage.
 */
#include "state/models.h"

#include "codec/numtext.h"
#include "state/tall.h"

#include <algorithm>

namespace kv {

TModelType::TModelType(std::string ident, std::string displayName, std::int32_t channels,
                       std::int32_t sideKeys)
    : Ident(std::move(ident)), DisplayName(std::move(displayName)), Channels(channels), SideKeys(sideKeys) {}

void TModelType::SetLimits(double minMHz, double maxMHz) {
    MinMHz = minMHz;
    MaxMHz = maxMHz;
}
void TModelType::AddBand(std::string text) {
    Bands.push_back(std::move(text));
}
void TModelType::SetDefaultBand(std::string text) {
    DefaultBand = std::move(text);
}

void TModelList::Add(std::unique_ptr<TModelType> model) {
    models_.push_back(std::move(model));
}

const TModelType* TModelList::ModelAt(std::size_t index) const {
    // The index is unsigned, so only values at or past the end give nullptr.
    return index < models_.size() ? models_[index].get() : nullptr;
}

const TModelType* TModelList::FindByName(std::string_view displayName) const {
    // Linear scan in insertion order; the first exact match wins.
    for (const auto& m : models_)
        if (m->DisplayName == displayName) return m.get();
    return nullptr;
}

std::int32_t TModelList::ChannelsOf(std::string_view ident) const {
    for (const auto& m : models_)
        if (m->Ident == ident) return m->Channels;
    return 0;
}

// Both built-in rows share the ident "KV5208B", so the band text is what separates them. "400 -
// 480MHz" finds KV-5208(UHF) and "136 - 174MHz" finds KV-5208(VHF). Comparison is exact, spaces
// included.
const TModelType* TModelList::FindByIdentAndBand(std::string_view ident, std::string_view bandText) const {
    for (const auto& m : models_)
        if (m->Ident == ident && std::find(m->Bands.begin(), m->Bands.end(), bandText) != m->Bands.end())
            return m.get();
    return nullptr;
}

std::vector<std::string> TModelList::FillNames() const {
    std::vector<std::string> names;
    for (const auto& m : models_)
        names.push_back(m->DisplayName);
    return names;
}

void TRANGEList::Add(std::string text, std::uint8_t code) {
    entries_.push_back({std::move(text), code});
}

std::uint8_t TRANGEList::CodeOf(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.text == text) return e.code;
    // Unknown text falls back to entry 0, which is " 27 -  72MHz" (0xFD) in the built-in list. An
    // empty list gives 0.
    return entries_.empty() ? 0 : entries_[0].code;
}

std::string TRANGEList::TextOf(std::uint8_t code) const {
    for (const auto& e : entries_)
        if (e.code == code) return e.text;
    // Counting from 0 in kBands, entry 9 is "400 - 480MHz" (0xF7). A list with 9 or fewer entries
    // gives an empty string instead.
    constexpr std::size_t kFallback = 9; // "400 - 480MHz"
    return entries_.size() > kFallback ? entries_[kFallback].text : std::string{};
}

namespace {

struct BandRow {
    const char* text;
    std::uint8_t code;
};
// These texts must match the model rows' band strings character for character, because CodeOf,
// TextOf and FindByIdentAndBand compare them exactly.
constexpr BandRow kBands[] = {
    {" 27 -  72MHz", 0xFD}, {"136 - 150MHz", 0xF1}, {"136 - 174MHz", 0xF2}, {"150 - 174MHz", 0xF0},
    {"216 - 223MHz", 0xF3}, {"350 - 370MHz", 0xFA}, {"350 - 390MHz", 0xFB}, {"370 - 390MHz", 0xFC},
    {"400 - 420MHz", 0xF8}, {"400 - 480MHz", 0xF7}, {"440 - 480MHz", 0xF9}, {"450 - 470MHz", 0xF4},
    {"450 - 520MHz", 0xF5}, {"470 - 650MHz", 0xF6}, {"430 - 500MHz", 0xEF},
};

struct ModelRow {
    const char* ident;
    const char* displayName;
    std::int32_t channels, sideKeys;
    double minMHz, maxMHz;
    std::vector<const char*> bands;
    const char* defaultBand;
};

// The rows hold std::vector members, so they are kept in a static built on first call rather than
// in a constexpr array.
const std::vector<ModelRow>& ModelRows() {
    static const std::vector<ModelRow> rows = {
        {"KV5208B",
         "KV-5208(UHF)",
         16,
         3,
         300.0,
         650.0,
         {"350 - 370MHz", "350 - 390MHz", "370 - 390MHz", "400 - 420MHz", "400 - 480MHz", "440 - 480MHz",
          "450 - 470MHz", "430 - 500MHz", "450 - 520MHz"},
         "400 - 480MHz"},
        {"KV5208B",
         "KV-5208(VHF)",
         16,
         3,
         27.0,
         300.0,
         {"136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz"},
         "136 - 174MHz"},
    };
    return rows;
}

} // namespace

void BuildBandList(TRANGEList& list) {
    for (const auto& b : kBands)
        list.Add(b.text, b.code);
}

// Appends to list without clearing it, so calling this twice on the same list duplicates every
// model.
void BuildModelTable(TALL& all, TModelList& list) {
    all.ProductName = "KV-5208";
    all.Version = "V1.0.0";
    for (const auto& row : ModelRows()) {
        auto m = std::make_unique<TModelType>(row.ident, row.displayName, row.channels, row.sideKeys);
        m->SetLimits(row.minMHz, row.maxMHz);
        for (const char* band : row.bands)
            m->AddBand(band);
        m->SetDefaultBand(row.defaultBand);
        list.Add(std::move(m));
    }
    all.BaudRate = 6; // 4800 baud
    all.HostTag = "KV52";
    all.UniversalPassword.clear();
    all.ShowSalesArea = 0;
    all.FreqStepA = 500;
    all.FreqStepB = 625;
}

const TRANGEList& BandList() {
    // The lambda runs once, under C++ function-local static initialization; later calls return the
    // same list.
    static const TRANGEList list = [] {
        TRANGEList l;
        BuildBandList(l);
        return l;
    }();
    return list;
}

const TModelList& ModelTable() {
    static const TModelList list = [] {
        // The product fields written into scratch are discarded; only the model list is kept.
        TALL scratch;
        TModelList l;
        BuildModelTable(scratch, l);
        return l;
    }();
    return list;
}

// Splits at the first '-' and trims both sides before conversion. For "400 - 480MHz", lower is
// "400", rest is " 480MHz", "MHz" sits at 4, and upper is " 480", which gives {400, 480}. If "MHz"
// is missing, find returns npos and the whole rest is used. A text with no dash throws
// ConversionError.
std::pair<double, double> ParseBandText(std::string_view text) {
    auto dash = text.find('-');
    if (dash == std::string_view::npos) throw ConversionError("'" + std::string(text) + "' is not a band");
    double lower = ToDecimal(Trim(text.substr(0, dash)));
    auto rest = text.substr(dash + 1);
    auto mhz = rest.find("MHz");
    double upper = ToDecimal(Trim(rest.substr(0, mhz)));
    return {lower, upper};
}

// An unknown bandCode first becomes "400 - 480MHz" through TextOf's fallback, so with ident
// "KV5208B" it lands on the UHF model. When no model matches, the model fields keep their previous
// values, but the band is still set if setBand is true.
void ApplyModel(TALL& all, std::string_view ident, std::uint8_t bandCode, bool setBand) {
    std::string band = BandList().TextOf(bandCode);
    if (const TModelType* m = ModelTable().FindByIdentAndBand(ident, band)) {
        all.ModelName = m->DisplayName;
        all.ModelIdent = m->Ident;
        all.KeyCount = m->SideKeys;
        all.ModelMaxMHz = m->MaxMHz;
        all.ModelMinMHz = m->MinMHz;
        all.ChannelCount = m->Channels;
        // This takes the model's default band first; with setBand, the decoded band replaces it
        // below.
        all.BandText = m->DefaultBand;
    }
    if (setBand) {
        all.BandText = band;
        // The band edges are always re-derived from the text just stored, so BandText and the MHz
        // limits stay in step.
        std::tie(all.BandLowerMHz, all.BandUpperMHz) = ParseBandText(all.BandText);
    }
}

// The product fields go into all, and the model list built alongside them is thrown away. The
// model comes from the cached ModelTable, whose first row (KV-5208(UHF)) always exists, so first
// is non-null. Its default "400 - 480MHz" round-trips through CodeOf to 0xF7 and back through
// TextOf.
TALL NewDefaultState() {
    TALL all;
    TModelList scratch;
    BuildModelTable(all, scratch);
    const TModelType* first = ModelTable().ModelAt(0);
    ApplyModel(all, first->Ident, BandList().CodeOf(first->DefaultBand), true);
    NewImage(all, false);
    return all;
}

} // namespace kv
