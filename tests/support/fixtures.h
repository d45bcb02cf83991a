// Test fixtures shared by the library tests: a state record set up as the program does at start.
#pragma once

#include "state/models.h"
#include "state/tall.h"

#include <string>
#include <vector>

namespace kvtest {

// A state record with the product fields, the given model and band applied and a new image.
inline kv::TALL MakeAll(const std::string& modelName = "KV-5208(UHF)",
                        const std::string& band = "400 - 480MHz") {
    kv::TALL all;
    kv::TModelList scratch;
    kv::BuildModelTable(all, scratch);
    const kv::TModelType* m = kv::ModelTable().FindByName(modelName);
    kv::ApplyModel(all, m ? m->Ident : std::string("KV5208B"), kv::BandList().CodeOf(band), true);
    kv::NewImage(all, false);
    return all;
}

// Parses "FF 4F 00" into bytes.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size() + 1;) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size()) break;
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Bytes of the image from offset, count long.
inline std::vector<std::uint8_t> Slice(const kv::TALL& all, int offset, int count) {
    return {all.Image.begin() + offset, all.Image.begin() + offset + count};
}

} // namespace kvtest
