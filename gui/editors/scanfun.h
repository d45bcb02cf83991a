// The scan window: priority channel, revert channel, scan speed and the dropout delays.
#pragma once

#include "editors/editor_common.h"

namespace kv::gui {

class TfScanFun : public TfFieldEditor {
    Q_OBJECT
  public:
    TfScanFun(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ChildKind kind() const override { return ChildKind::ScanFun; }

  protected:
    void LoadSettings() override;

  private:
    // The five lists are enabled only while the (never shown) scan function flag is set.
    void cxScanSPropertiesChange();
    // "Off" as translated, then "1" ... the model's channel count.
    void FillPriorityList();
};

} // namespace kv::gui
