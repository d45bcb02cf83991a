// The communication port choice (Setup menu): the existing serial ports, or a device path typed in
// (a simulated radio's pseudo-terminal, for example). OK stores the choice in PortName.
#pragma once

#include "common/appstate.h"
#include "exchange/portchoice.h"

#include <QDialog>

#include <vector>

class QComboBox;

namespace kv::gui {

class TfSetPort : public QDialog {
  public:
    TfSetPort(AppState& state, QWidget* parent = nullptr);
    void btnOkClick();

  private:
    AppState& state_;
    QComboBox* cbCom_;
    std::vector<PortEntry> entries_;
};

} // namespace kv::gui
