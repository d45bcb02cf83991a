// The optional function window: beep and roger tones, squelch, time-out timer, battery saving,
// voice prompts, 1750 Hz timer, transmit inhibit by volume and light control.
#pragma once

#include "editors/editor_common.h"

namespace kv::gui {

class TfOptFun : public TfFieldEditor {
    Q_OBJECT
  public:
    TfOptFun(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ChildKind kind() const override { return ChildKind::OptFun; }
};

} // namespace kv::gui
