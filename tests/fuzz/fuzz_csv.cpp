// CSV text -> channel import. The first byte picks the options (bit 0: every channel is replaced,
// bit 1: rows beyond the channels are renumbered), six bytes set up the image before the import
// (channels in use, autodial memories); the rest is the file's text.
//   - A refused file changes nothing, in two steps (plan, apply) or in one.
//   - The report agrees with the file: one row per channel row, each taken into a channel of its
//     own or skipped, the summary counting them; without renumbering a row goes to its location.
//   - An applied import changes only the channels it takes (with every channel replaced: the
//     others end up not in use), and each holds the frequencies and fields the row stated.
//   - Exporting the result and importing that file (every channel replaced) into a new image gives
//     the same channels byte for byte, none skipped (an export of no channels is only a header,
//     which the import refuses).
#include "channel_setup.h"
#include "fuzz_support.h"

#include "codec/channel.h"
#include "codec/freq.h"
#include "codec/numtext.h"
#include "interchange/channel_csv.h"
#include "interchange/csv_reader.h"
#include "state/tall.h"

#include <set>
#include <string>

namespace {

using kvfuzz::Input;

void CheckRefused(const kv::TALL& before, std::string_view text, const kv::CsvImportOptions& options,
                  const kv::CsvImportPlan& plan) {
    KV_FUZZ_CHECK(plan.rows.empty() && plan.errorLine >= 1, "a refused file names its line and plans no rows");
    KV_FUZZ_CHECK(kv::CsvReportLines(plan).size() == 1, "a refused file reports one line");
    kv::TALL tried = before;
    KV_FUZZ_CHECK(!kv::ApplyChannelImport(tried, plan) && tried.Image == before.Image,
                  "a refused plan applies nothing");
    kv::TALL once = before;
    const kv::CsvImportPlan again = kv::ImportChannelsCsv(once, text, options);
    KV_FUZZ_CHECK(!again.ok && once.Image == before.Image, "a refused file imported in one step changes nothing");
}

// Every row either taken into a channel no other row takes, or skipped; the report says so.
void CheckReport(const kv::TALL& before, std::string_view text, const kv::CsvImportPlan& plan) {
    const kv::CsvTable table = kv::ReadCsv(text);
    KV_FUZZ_CHECK(table.error == kv::CsvReadError::None && plan.rows.size() + 1 == table.records.size(),
                  "the plan has one row per channel row of the file");
    std::set<int> channels;
    int taken = 0, skipped = 0, lastLine = table.records.front().line;
    for (const kv::CsvRowPlan& row : plan.rows) {
        KV_FUZZ_CHECK(row.line > lastLine, "rows keep the file's order and lines");
        lastLine = row.line;
        if (row.skipped) {
            KV_FUZZ_CHECK(row.channel == 0 && row.remarks.empty(), "a skipped row fills no channel");
            ++skipped;
            continue;
        }
        ++taken;
        KV_FUZZ_CHECK(row.channel >= 1 && row.channel <= before.ChannelCount, "a taken row fills a channel");
        KV_FUZZ_CHECK(channels.insert(row.channel).second, "no two rows fill the same channel");
        const auto location = kv::ParseInteger(row.location);
        KV_FUZZ_CHECK(location.has_value(), "a taken row has a numeric location");
        const bool inRange = *location >= 1 && *location <= before.ChannelCount;
        KV_FUZZ_CHECK(inRange ? row.channel == *location : plan.options.renumber,
                      "a row goes to its location unless it is renumbered");
        if (!inRange && plan.options.mode == kv::CsvImportMode::OnlyFileRows)
            KV_FUZZ_CHECK(!kv::ChannelFlag(before, row.channel, kv::kInUseMap),
                          "a renumbered row takes a channel not in use");
    }
    KV_FUZZ_CHECK(taken + skipped == static_cast<int>(plan.rows.size()) && plan.Taken() == taken &&
                      plan.Skipped() == skipped,
                  "rows taken and skipped add up to the rows");
    const std::vector<std::string> lines = kv::CsvReportLines(plan);
    KV_FUZZ_CHECK(lines.size() == plan.rows.size() + 1 &&
                      lines.back() == kv::CsvNoteText({kv::CsvIssue::Summary, std::to_string(taken),
                                                       std::to_string(skipped)}),
                  "the report has a line per row and a summary that counts them");
}

// The channels of the applied import hold what the rows stated.
void CheckApplied(const kv::TALL& before, kv::TALL& after, const kv::CsvImportPlan& plan) {
    std::vector<bool> taken(static_cast<std::size_t>(after.ChannelCount) + 1, false);
    for (const kv::CsvRowPlan& row : plan.rows) {
        if (row.skipped) continue;
        taken[static_cast<std::size_t>(row.channel)] = true;
        kv::TChannel c;
        KV_FUZZ_CHECK(kv::DecodeChannel(after, row.channel, c), "a taken row's channel is in use");
        const kv::TChannel& want = row.values;
        KV_FUZZ_CHECK(kv::FreqToText(c.RxFreq) == kv::FreqToText(want.RxFreq) &&
                          kv::FreqToText(c.TxFreq) == kv::FreqToText(want.TxFreq),
                      "a taken channel has the row's frequencies");
        KV_FUZZ_CHECK(c.Power == want.Power && c.Bandwidth == want.Bandwidth && c.Scan == want.Scan &&
                          c.BusyLock == want.BusyLock && c.Vox == want.Vox && c.PttId == want.PttId &&
                          c.Call1 == want.Call1 && c.Call2 == want.Call2,
                      "a taken channel has the row's fields");
    }
    if (plan.options.mode == kv::CsvImportMode::ReplaceAll) {
        for (int n = 1; n <= after.ChannelCount; ++n)
            KV_FUZZ_CHECK(taken[static_cast<std::size_t>(n)] || !kv::ChannelFlag(after, n, kv::kInUseMap),
                          "replacing every channel leaves the others not in use");
        std::vector<bool> all(taken.size(), true);
        KV_FUZZ_CHECK(kvfuzz::SameOutsideChannels(after, before, all), "an import changes only channels");
    } else {
        KV_FUZZ_CHECK(kvfuzz::SameOutsideChannels(after, before, taken),
                      "an import of the file's rows changes only the channels they fill");
    }
}

void CheckRoundTrip(kv::TALL& after, const kvfuzz::ChannelPreset& preset) {
    const std::string exported = kv::ExportChannelsCsv(after);
    // A new image with the same autodial memories, so that the calls can be kept.
    kvfuzz::ChannelPreset memoriesOnly = preset;
    memoriesOnly.inUse = 0;
    kv::TALL fresh = kvfuzz::NewState();
    memoriesOnly.Apply(fresh);
    const kv::CsvImportPlan plan =
        kv::ImportChannelsCsv(fresh, exported, {kv::CsvImportMode::ReplaceAll, false});
    const int inUse = kv::CountChannels(after, after.ChannelCount, kv::kInUseMap);
    if (inUse == 0) {
        // A file of only a header is refused: the export of no channels does not empty an image.
        KV_FUZZ_CHECK(!plan.ok && plan.error.issue == kv::CsvIssue::NoRows,
                      "an export of no channels is a header the import refuses");
        return;
    }
    KV_FUZZ_CHECK(plan.ok, "an exported file can be imported: " + kv::CsvReportLines(plan).front());
    KV_FUZZ_CHECK(plan.Skipped() == 0 && plan.Taken() == inUse, "an exported file imports every channel");
    for (int n = 1; n <= after.ChannelCount; ++n)
        KV_FUZZ_CHECK(kvfuzz::SameChannel(fresh, after, n),
                      "an exported file imports to the same channel bytes (channel " + std::to_string(n) + ")");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t flags = in.byte();
    kv::CsvImportOptions options;
    options.mode = (flags & 1) ? kv::CsvImportMode::ReplaceAll : kv::CsvImportMode::OnlyFileRows;
    options.renumber = (flags & 2) != 0;
    kvfuzz::ChannelPreset preset;
    preset.Read(in);
    const std::string text = in.text(SIZE_MAX);

    kv::TALL before = kvfuzz::NewState();
    preset.Apply(before);
    const kv::CsvImportPlan plan = kv::PlanChannelImport(before, text, options);
    if (!plan.ok) {
        CheckRefused(before, text, options, plan);
        return 0;
    }
    CheckReport(before, text, plan);
    kv::TALL after = before;
    KV_FUZZ_CHECK(kv::ApplyChannelImport(after, plan), "a plan that is ok applies");
    kv::TALL once = before;
    kv::ImportChannelsCsv(once, text, options);
    KV_FUZZ_CHECK(once.Image == after.Image, "importing in one step is planning and applying");
    CheckApplied(before, after, plan);
    CheckRoundTrip(after, preset);
    return 0;
}
