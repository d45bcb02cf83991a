// The VOX window: voice-operated transmit on/off, gain level, delay time and inhibit on receive.
#pragma once

#include "editors/editor_common.h"

namespace kv::gui {

class TfVoxFun : public TfFieldEditor {
    Q_OBJECT
  public:
    TfVoxFun(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ChildKind kind() const override { return ChildKind::VoxFun; }

  protected:
    void LoadSettings() override;

  private:
    // The three lists are enabled only while VOX is switched on.
    void cxVoxSPropertiesChange();
};

} // namespace kv::gui
