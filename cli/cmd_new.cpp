// kv5208-cli new: a new image for a model and band, saved as a data file.
#include "common.h"

#include "state/models.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

namespace kvcli {

namespace {

struct NewOptions {
    std::string model, band, out;
};

int RunNew(const NewOptions& o) {
    // With no --model the first entry of the model table is used.
    const kv::TModelType* model = kv::ModelTable().ModelAt(0);
    if (!o.model.empty()) {
        model = kv::ModelTable().FindByName(o.model);
        if (!model) {
            std::string names;
            for (const auto& n : kv::ModelTable().FillNames())
                names += "\n  " + n;
            // The error lists every model name, one per line, so the user can pick a valid one.
            throw Failure{Texts().ModError + " Models:" + names};
        }
    }
    const std::string bandText = o.band.empty() ? model->DefaultBand : o.band;
    // The band must match one of the model's band texts exactly, case included; an unlisted band
    // is refused along with the model's own list.
    if (std::find(model->Bands.begin(), model->Bands.end(), bandText) == model->Bands.end()) {
        std::string bands;
        for (const auto& b : model->Bands)
            bands += "\n  " + b;
        throw Failure{"band \"" + bandText + "\" is not offered by " + model->DisplayName +
                      "; its bands:" + bands};
    }
    kv::TALL all = NewState();
    kv::ApplyModel(all, model->Ident, kv::BandList().CodeOf(bandText), true);
    kv::NewImage(all, false);
    // The output path is required by the parser, so it is never empty here.
    SaveImage(all, o.out);
    return 0;
}

} // namespace

Runner DefineNew(CLI::App& parser) {
    auto o = std::make_shared<NewOptions>();
    parser
        .add_option("--model", o->model,
                    "the model, as the model list names it (the first model when left out)")
        ->type_name("NAME");
    parser.add_option("--band", o->band, "the frequency band (the model's default band when left out)")
        ->type_name("BAND");
    AddOutputOption(parser, o->out, "the data file to write")->required();
    return [o] { return RunNew(*o); };
}

} // namespace kvcli
