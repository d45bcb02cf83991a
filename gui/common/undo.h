// The undo history of the radio image. Each step holds the image, and what travels with it, as it
// was before and after one change, with a label that names the change for the Edit menu.
#pragma once

#include "state/tall.h"

#include <QString>

#include <vector>

namespace kv::gui {

// The state a change can touch: the radio image, the regions that travel with it, and the model
// and band it belongs to. Settings such as the port or the language are not part of it.
struct ImageState {
    RadioImage image{};
    std::uint8_t alignmentIncluded = 0;
    std::uint8_t factoryIncluded = 0;
    std::string modelName, bandText, modelIdent;
    double modelMaxMHz = 0, modelMinMHz = 0, bandUpperMHz = 0, bandLowerMHz = 0;
    std::int32_t channelCount = 0, keyCount = 0;

    static ImageState Of(const TALL& all);
    void RestoreInto(TALL& all) const;
    // True when the model or band differs (the windows then need a full refresh).
    bool SameModel(const ImageState& other) const;
    bool operator==(const ImageState& other) const = default;
};

class UndoHistory {
  public:
    // Starts a fresh history at the current state, which counts as the saved one.
    void Reset(const TALL& all);
    // The current state is what the data file or the radio now holds.
    void MarkSaved();
    // Records what changed since the last recorded state as one step; a step with the same
    // non-empty merge key as the step just before it extends that step instead. Returns false when
    // nothing changed.
    bool Record(const TALL& all, const QString& label, const QString& mergeKey = {});
    // Takes the current state as the recorded one without a step of its own (the write time stamped
    // into the image by a save or a write to the radio belongs to the state the user made).
    void Absorb(const TALL& all);
    // Puts back the state before the last step / after the next undone step, sets Modified (clear
    // exactly at the saved state) and returns the state that was left; false when there is none.
    bool Undo(TALL& all);
    bool Redo(TALL& all);

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    QString UndoLabel() const { return CanUndo() ? steps_[position_ - 1].label : QString(); }
    QString RedoLabel() const { return CanRedo() ? steps_[position_].label : QString(); }
    // The last recorded state (after the last step or the last undo or redo).
    const ImageState& Current() const { return current_; }

    // At most this many steps are kept; the oldest go first.
    static constexpr std::size_t kMaxSteps = 200;

  private:
    struct Step {
        QString label, mergeKey;
        ImageState before, after;
    };
    void SetModified(TALL& all) const;

    std::vector<Step> steps_;
    std::size_t position_ = 0; // steps before this are done, from it on undone
    // Position of the saved state; -1 when it can no longer be reached.
    long saved_ = 0;
    ImageState current_;
};

} // namespace kv::gui
