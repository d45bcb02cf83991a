// Model and band tables: the built-in models, the band texts with their one-byte codes, ApplyModel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

struct TALL;

// One radio model.
class TModelType {
  public:
    TModelType(std::string ident, std::string displayName, std::int32_t channels, std::int32_t sideKeys);
    void SetLimits(double minMHz, double maxMHz);
    void AddBand(std::string text);
    void SetDefaultBand(std::string text);

    std::string Ident;              // model identification string, 7 characters
    std::string DisplayName;        // name shown to the user, unique in the table
    std::int32_t Channels = 0;      // number of channels
    std::int32_t SideKeys = 0;      // number of programmable side keys
    double MaxMHz = 0;              // highest frequency accepted at all
    double MinMHz = 0;              // lowest frequency accepted at all
    std::vector<std::string> Bands; // band texts this model can be set to, in order
    std::string DefaultBand;        // band chosen with the model
};

// The model table; owns its models.
class TModelList {
  public:
    void Add(std::unique_ptr<TModelType> model);
    // Model at index, or nullptr beyond the last entry.
    const TModelType* ModelAt(std::size_t index) const;
    // First model whose DisplayName equals the text exactly.
    const TModelType* FindByName(std::string_view displayName) const;
    // Channels of the first model with this ident; 0 when there is none.
    std::int32_t ChannelsOf(std::string_view ident) const;
    // First model with this ident whose bands contain bandText.
    const TModelType* FindByIdentAndBand(std::string_view ident, std::string_view bandText) const;
    // Every model's DisplayName, in table order.
    std::vector<std::string> FillNames() const;
    std::size_t Count() const { return models_.size(); }

  private:
    std::vector<std::unique_ptr<TModelType>> models_;
};

// The band list: band texts with their band codes.
class TRANGEList {
  public:
    struct Entry {
        std::string text;
        std::uint8_t code;
    };
    void Add(std::string text, std::uint8_t code);
    // Code of the first entry with exactly this text; entry 0's code (0xFD) when none.
    std::uint8_t CodeOf(std::string_view text) const;
    // Text of the first entry with this code; entry 9's text ("400 - 480MHz") when none.
    std::string TextOf(std::uint8_t code) const;
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

// Fills a band list with the 15 built-in bands in table order.
void BuildBandList(TRANGEList& list);
// Fills the model table and sets the product fields of the state record.
void BuildModelTable(TALL& all, TModelList& list);

// The built-in band list (immutable product data).
const TRANGEList& BandList();
// The built-in model table (immutable product data).
const TModelList& ModelTable();

// Copies model and band into the state record; see the callers' arguments in the main window,
// data-file opening and the read exchange.
void ApplyModel(TALL& all, std::string_view ident, std::uint8_t bandCode, bool setBand);
// A state record with the product fields, the first built-in model in its default band, and a new
// image: what a program without windows starts from.
TALL NewDefaultState();
// Lower and upper band edges in MHz from a band text such as "400 - 480MHz".
std::pair<double, double> ParseBandText(std::string_view text);

} // namespace kv
