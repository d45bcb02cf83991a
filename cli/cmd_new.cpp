// kv5208-cli new: a new image for a model and band, saved as a data file.
#include "common.h"

#include "state/models.h"

#include <algorithm>

namespace kvcli {

int CmdNew(const Args& input) {
    Args args = input;
    const char* usage = "new [--model NAME] [--band BAND] -o FILE.dat";
    auto modelName = TakeOption(args, "--model");
    auto band = TakeOption(args, "--band");
    auto out = TakeOption(args, "-o", "--output");
    ExpectPositional(args, 0, usage);
    if (!out) throw Failure{std::string("usage: kv5208-cli ") + usage};

    const kv::TModelType* model = kv::ModelTable().ModelAt(0);
    if (modelName) {
        model = kv::ModelTable().FindByName(*modelName);
        if (!model) {
            std::string names;
            for (const auto& n : kv::ModelTable().FillNames())
                names += "\n  " + n;
            throw Failure{Texts().ModError + " Models:" + names};
        }
    }
    std::string bandText = band.value_or(model->DefaultBand);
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
    SaveImage(all, *out);
    return 0;
}

} // namespace kvcli
