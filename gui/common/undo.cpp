/*
 * Copies the image state out of and back into TALL, and keeps a linear history of before/after
 * snapshots around a position index. Record appends or merges steps and drops the undone ones.
 * Undo and Redo move the position, restore a snapshot and then derive Modified from the saved
 * position. Absorb keeps current_ and the neighbouring steps in line with changes made outside
 * Record.
 */
#include "common/undo.h"

namespace kv::gui {

ImageState ImageState::Of(const TALL& all) {
    ImageState s;
    s.image = all.Image;
    s.alignmentIncluded = all.AlignmentIncluded;
    s.factoryIncluded = all.FactoryIncluded;
    s.modelName = all.ModelName;
    s.bandText = all.BandText;
    s.modelIdent = all.ModelIdent;
    s.modelMaxMHz = all.ModelMaxMHz;
    s.modelMinMHz = all.ModelMinMHz;
    s.bandUpperMHz = all.BandUpperMHz;
    s.bandLowerMHz = all.BandLowerMHz;
    s.channelCount = all.ChannelCount;
    s.keyCount = all.KeyCount;
    return s;
}

void ImageState::RestoreInto(TALL& all) const {
    all.Image = image;
    all.AlignmentIncluded = alignmentIncluded;
    all.FactoryIncluded = factoryIncluded;
    all.ModelName = modelName;
    all.BandText = bandText;
    all.ModelIdent = modelIdent;
    all.ModelMaxMHz = modelMaxMHz;
    all.ModelMinMHz = modelMinMHz;
    all.BandUpperMHz = bandUpperMHz;
    all.BandLowerMHz = bandLowerMHz;
    all.ChannelCount = channelCount;
    all.KeyCount = keyCount;
    // Keeps the current channel within the restored count: channel 50 with 30 channels becomes 1,
    // and with 0 channels it becomes 0.
    if (all.CurrentChannel > channelCount) all.CurrentChannel = channelCount > 0 ? 1 : 0;
}

bool ImageState::SameModel(const ImageState& other) const {
    return modelName == other.modelName && bandText == other.bandText && modelIdent == other.modelIdent &&
           channelCount == other.channelCount && keyCount == other.keyCount;
}

void UndoHistory::Reset(const TALL& all) {
    steps_.clear();
    position_ = 0;
    saved_ = 0;
    current_ = ImageState::Of(all);
}

void UndoHistory::Absorb(const TALL& all) {
    current_ = ImageState::Of(all);
    // Patches both neighbouring steps so that a later undo or redo restores the absorbed state,
    // not the state before it.
    if (position_ > 0) steps_[position_ - 1].after = current_;
    if (position_ < steps_.size()) steps_[position_].before = current_;
}

void UndoHistory::MarkSaved() {
    saved_ = static_cast<long>(position_);
}

bool UndoHistory::Record(const TALL& all, const QString& label, const QString& mergeKey) {
    ImageState now = ImageState::Of(all);
    if (now == current_) return false;
    // A new change makes the undone steps unreachable.
    if (position_ < steps_.size()) {
        steps_.resize(position_);
        // The saved state lay among the dropped steps, so no undo or redo can clear Modified any
        // more.
        if (saved_ > static_cast<long>(position_)) saved_ = -1;
    }
    // There is no merge into a step that ends at the saved state, because changing its after state
    // would lose the saved state.
    const bool merge = !mergeKey.isEmpty() && position_ > 0 && steps_.back().mergeKey == mergeKey &&
                       saved_ != static_cast<long>(position_);
    if (merge) {
        steps_.back().after = now;
        steps_.back().label = label;
        // A control that went back to where it started leaves no step.
        if (steps_.back().after == steps_.back().before) {
            steps_.pop_back();
            --position_;
        }
    } else {
        steps_.push_back({label, mergeKey, current_, now});
        ++position_;
        if (steps_.size() > kMaxSteps) {
            steps_.erase(steps_.begin());
            --position_;
            // Positions shift down by one; a saved position of 0 pointed at the dropped step's
            // before state and becomes unreachable.
            saved_ = saved_ > 0 ? saved_ - 1 : -1;
        }
    }
    current_ = std::move(now);
    return true;
}

void UndoHistory::SetModified(TALL& all) const {
    // Saved at 3 and undone to 2 gives Modified 1; redoing back to 3 gives 0.
    all.Modified = saved_ == static_cast<long>(position_) ? 0 : 1;
}

bool UndoHistory::Undo(TALL& all) {
    if (!CanUndo()) return false;
    --position_;
    current_ = steps_[position_].before;
    current_.RestoreInto(all);
    SetModified(all);
    return true;
}

bool UndoHistory::Redo(TALL& all) {
    if (!CanRedo()) return false;
    current_ = steps_[position_].after;
    ++position_;
    current_.RestoreInto(all);
    SetModified(all);
    return true;
}

} // namespace kv::gui
